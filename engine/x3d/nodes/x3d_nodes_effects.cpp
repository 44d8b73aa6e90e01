// The engine's Effect and EffectPart nodes: GLSL pieces that the shader generator plugs
// into the programs of the shapes they reach.
#include <memory>
#include <string>

#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"

namespace zelmar {

void TEffectNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  // Lets an effect declare interface fields of all four access types listed here.
  SetAllowedInterfaceDeclarations(
      TX3DAccessTypes{atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput});
}

void TEffectNode::GroupBeforeTraverse(TX3DGraphTraverseState &State, bool &SensorListStarted)
{
  TAbstractChildNode::GroupBeforeTraverse(State, SensorListStarted);
  // Registers the effect in the traversal state it is given, after the base class has done its
  // part.
  State.AddEffect(this);
}

void TEffectPartNode::AfterCreate()
{
  TAbstractNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  // Contents caches the loaded source, so a change of url has to reach UrlChanged, which marks the
  // cache as stale.
  FdUrl->EventOut()->AddNotification(TX3DEventReceive::Method<&TEffectPartNode::UrlChanged>(this));
  SetCDataField(FdUrl);
}

void TEffectPartNode::UrlChanged(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  FContentsCached = false;
}

// Loads the source on first use and again after a url change. The returned reference is to the
// cached string, so a later reload or SetContents alters what it shows.
const std::string &TEffectPartNode::Contents()
{
  if (!FContentsCached) {
    FContents = LoadShaderSource(*this, FdUrl->Items());
    FContentsCached = true;
  }
  return FContents;
}

void TEffectPartNode::SetContents(const std::string &Value)
{
  const std::string Items[] = {"data:text/plain," + Value};
  // The url is sent before the cache is filled, because its notification runs UrlChanged and
  // clears the flag. In the opposite order the text just stored would be marked stale.
  FdUrl->SendArray(Items);
  FContents = Value;
  FContentsCached = true;
}

} // namespace zelmar
