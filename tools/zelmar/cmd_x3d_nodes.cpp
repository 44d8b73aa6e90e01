// zelmar x3d nodes: the registered node classes with their fields (type, access,
// name, default, change kind) and events; --all: one line per class with its counts.

#include <algorithm>
#include <cstdio>
#include <string>

#include <iterator>

#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* The access type of a field in the X3D standard's words. */
const char *AccessName(const TX3DField &Field)
{
  return Field.Exposed() ? "inputOutput" : "initializeOnly";
}

/* The change kinds by their enumeration names, as the node tables write them. */
constexpr const char *ChangeNames[] = {"chNone",
                                       "chVisibleGeometry",
                                       "chVisibleNonGeometry",
                                       "chRedisplay",
                                       "chTransform",
                                       "chCoordinate",
                                       "chNormal",
                                       "chTangent",
                                       "chVisibleVRML1State",
                                       "chGeometryVRML1State",
                                       "chLightInstanceProperty",
                                       "chLightLocationDirection",
                                       "chLightForShadowVolumes",
                                       "chSwitch2",
                                       "chColorNode",
                                       "chTextureCoordinate",
                                       "chTextureTransform",
                                       "chGeometry",
                                       "chGeometryFontChanged",
                                       "chEnvironmentalSensorBounds",
                                       "chTimeStopStart",
                                       "chViewpointVectors",
                                       "chViewpointProjection",
                                       "chTextureImage",
                                       "chTextureRendererProperties",
                                       "chTexturePropertiesNode",
                                       "chShadowCasters",
                                       "chGeneratedTextureUpdateNeeded",
                                       "chFontStyle",
                                       "chFontStyleFontChanged",
                                       "chHeadLightOn",
                                       "chClipPlane",
                                       "chDragSensorEnabled",
                                       "chNavigationInfo",
                                       "chScreenEffectEnabled",
                                       "chBackground",
                                       "chEverything",
                                       "chShadowMaps",
                                       "chWireframe",
                                       "chGroupChildren",
                                       "chGroupChildrenAdd",
                                       "chBBox",
                                       "chShapeTreeVisible"};
static_assert(std::size(ChangeNames) == chShapeTreeVisible + 1);

/* The value of Field in the classic encoding of X3D 4.0, on one line. */
std::string DefaultText(TX3DField &Field)
{
  TStringStream S;
  TX3DWriter W(S, TX3DVersion{4, 0}, xeClassic);
  Field.SaveToStreamValue(W);
  std::string Text = S.DataString();
  std::string Line;
  for (const char C : Text) {
    const char Blank = (C == '\n' || C == '\t') ? ' ' : C;
    if (!(Blank == ' ' && !Line.empty() && Line.back() == ' '))
      Line += Blank;
  }
  return Line;
}

/* A new node of a class, freed when this goes. */
struct TNewNode {
  TX3DNode *Node;
  explicit TNewNode(TX3DNodeClass Class) : Node(CreateX3DNode(Class)) {}
  TNewNode(const TNewNode &) = delete;
  TNewNode &operator=(const TNewNode &) = delete;
  ~TNewNode() { Node->FreeIfUnused(); }
};

/* One registered class: its type name, class, base class and default container field,
   then its fields (with the value of a new node and the change kind as the last word)
   and its events, in creation order. */
void PrintNodeClass(TX3DNodeClass Class)
{
  const TNewNode New(Class);
  TX3DNode *Node = New.Node;
  std::printf("%s %s < %s", X3DNodeClassType(Class).c_str(), Class->Name().c_str(),
              Class->Parent()->Name().c_str());
  if (!Node->DefaultContainerField().empty())
    std::printf(" containerField=%s", Node->DefaultContainerField().c_str());
  std::printf("\n");
  for (Integer I = 0; I < Node->FieldsCount(); ++I) {
    TX3DField &Field = *Node->Fields(I);
    std::printf("  field %s %s %s %s %s\n", Field.X3DType(), AccessName(Field), Field.Name().c_str(),
                DefaultText(Field).c_str(), ChangeNames[Field.ChangeKind()]);
  }
  for (Integer I = 0; I < Node->EventsCount(); ++I) {
    const TX3DEvent &Event = *Node->Events(I);
    std::printf("  event %s %s %s\n", X3DTypeOf(Event.FieldClass()),
                Event.InEvent() ? "inputOnly" : "outputOnly", Event.Name().c_str());
  }
}

/* Every registered node class (or those of the given type names) in registration order. */
int PrintNodeClasses(const TArgs &TypeNames)
{
  const TNodesManager &Manager = *NodesManager();
  for (const std::string &Name : TypeNames) {
    bool Found = false;
    for (Integer I = 0; I < Manager.RegisteredCount(); ++I)
      Found = Found || X3DNodeClassType(Manager.Registered(I)) == Name;
    if (!Found)
      return Fail("no node class is registered under the type name \"" + Name + "\"");
  }
  for (Integer I = 0; I < Manager.RegisteredCount(); ++I) {
    const TX3DNodeClass Class = Manager.Registered(I);
    if (TypeNames.empty() ||
        std::find(TypeNames.begin(), TypeNames.end(), X3DNodeClassType(Class)) != TypeNames.end())
      PrintNodeClass(Class);
  }
  return 0;
}

/* One line per registered class in registration order (type name, class, field and event
   counts), then the number of classes. */
int PrintNodeClassCounts()
{
  const TNodesManager &Manager = *NodesManager();
  for (Integer I = 0; I < Manager.RegisteredCount(); ++I) {
    const TX3DNodeClass Class = Manager.Registered(I);
    const TNewNode New(Class);
    std::printf("%s %s fields %d events %d\n", X3DNodeClassType(Class).c_str(), Class->Name().c_str(),
                int(New.Node->FieldsCount()), int(New.Node->EventsCount()));
  }
  std::printf("classes %d\n", int(Manager.RegisteredCount()));
  return 0;
}

} // namespace

int RunX3DNodes(const TArgs &Args)
{
  if (Args.size() == 1 && Args[0] == "--all")
    return PrintNodeClassCounts();
  for (const std::string &Arg : Args)
    if (Arg.starts_with("-"))
      return Fail("usage: zelmar x3d nodes [TYPE...] | --all");
  return PrintNodeClasses(Args);
}

} // namespace zelmar::tool
