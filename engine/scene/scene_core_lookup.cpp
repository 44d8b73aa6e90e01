// TZelmarSceneCore: node, field and event lookup by name, compiled-script handlers, the
// caption of the scene, cloning, font changes and the design-file support.

#include <span>

#include "engine/base/component.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/scene/callable_delegate.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_node_names.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

// Lookup ---------------------------------------------------------------------------------------

TX3DNode *TZelmarSceneCore::FindNode(TX3DNodeClass NodeClass, const std::string &Name,
                                     TFindNodeOptions Options)
{
  // With a graph loaded, Options go on to the root, whose search decides what a miss does. With
  // none, the choice is made here: null under fnNilOnMissing, otherwise EX3DNotFound.
  if (FRootNode != nullptr)
    return FRootNode->FindNode(NodeClass, Name, Options);
  if (Options.Contains(TFindNodeOption::fnNilOnMissing))
    return nullptr;
  throw EX3DNotFound(Format("Cannot find node \"%s\" because no model is loaded", {Name}));
}

TX3DNode *TZelmarSceneCore::Node(const std::string &Name)
{
  return FindNode(TX3DNode::StaticClass(), Name);
}

// Looks up the node first, then the field within it. The result is never null, since a missing
// field raises EX3DNotFound, so callers can use it without a check.
TX3DField *TZelmarSceneCore::Field(const std::string &NodeName, const std::string &FieldName)
{
  TX3DField *Result = Node(NodeName)->FieldByName(FieldName, false);
  if (Result == nullptr)
    throw EX3DNotFound(Format("Field name \"%s\" not found", {FieldName}));
  return Result;
}

// Works as Field does, but searches the events of the node; here too a miss raises EX3DNotFound
// instead of returning null.
TX3DEvent *TZelmarSceneCore::Event(const std::string &NodeName, const std::string &EventName)
{
  TX3DEvent *Result = Node(NodeName)->EventByName(EventName, false);
  if (Result == nullptr)
    throw EX3DNotFound(Format("Event name \"%s\" not found", {EventName}));
  return Result;
}

// Compiled scripts -------------------------------------------------------------------------------

void TZelmarSceneCore::RegisterCompiledScript(const std::string &HandlerName,
                                              const TCompiledScriptHandler &Handler)
{
  // Names are not checked for duplicates. ExecuteCompiledScript stops at the first match, so with
  // two handlers under one name only the one registered first runs.
  FCompiledScriptHandlers.push_back({Handler, HandlerName});
}

// Runs the first handler whose name equals HandlerName exactly, case included. A name that nobody
// registered is passed over silently.
void TZelmarSceneCore::ExecuteCompiledScript(const std::string &HandlerName, TX3DField *Value)
{
  for (const TCompiledScriptHandlerInfo &Info : FCompiledScriptHandlers)
    if (Info.Name == HandlerName) {
      // A copy: the handler may register more handlers.
      const TCompiledScriptHandler Handler = Info.Handler;
      Handler(Value, NextEventTime());
      // Leaving at once matters beyond running a single handler: a registration made during the
      // call may have moved the vector's storage, and the loop could not go on over it.
      return;
    }
}

// Caption ---------------------------------------------------------------------------------------

std::string TZelmarSceneCore::DisplayCaption() const
{
  // Only the first WorldInfo visited counts. If its title is empty, the caption falls back to the
  // URL, even when a later WorldInfo has a title.
  TWorldInfoNode *First = nullptr;
  if (FRootNode != nullptr) {
    auto Visit = CallableDelegate<void(TX3DNode *)>([&First](TX3DNode *Node) {
      // The enumeration continues after the first match, so this test keeps later nodes from
      // replacing it. The cast holds because the enumeration is limited to TWorldInfoNode.
      if (First == nullptr)
        First = static_cast<TWorldInfoNode *>(Node);
    });
    FRootNode->EnumerateNodesOfClass(TWorldInfoNode::StaticClass(), Visit.Delegate(), false);
  }
  if (First != nullptr && !First->Title().empty())
    return First->Title();
  return UriDisplay(FUrl);
}

// Cloning and fonts -----------------------------------------------------------------------------

TZelmarSceneCore *TZelmarSceneCore::Clone(TComponent *NewOwner)
{
  // This method carries over just the URL and a copy of the graph; it sets no other property on
  // the clone. A scene without a graph gives a clone that has the URL but no root.
  auto *Result = static_cast<TZelmarSceneCore *>(ClassInfo().CreateComponent(NewOwner));
  try {
    // The same Url, watched, but not loaded again: the clone shows a copy of this graph.
    Result->FUrlWatch.ChangeUrl(Result->FUrl, FUrl);
    if (FRootNode != nullptr) {
      TX3DNode *Copy = FRootNode->DeepCopy();
      auto *Root = dynamic_cast<TX3DRootNode *>(Copy);
      // The copy belongs to no scene until Load takes it, so it has to be released here before the
      // exception leaves. The handler below then deletes the clone.
      if (Root == nullptr) {
        Copy->FreeIfUnused();
        throw EInvalidCast("Invalid type cast");
      }
      Result->Load(Root, true);
    }
  } catch (...) {
    // A failure in any step removes the half-built clone, so the caller gets either a finished
    // scene or the exception.
    delete Result;
    throw;
  }
  return Result;
}

void TZelmarSceneCore::FontChanged()
{
  if (FRootNode == nullptr)
    return;
  // The rendering resources hold the glyphs of the old font.
  GLContextClose();
  ChangedAll(false);
  FRootNode->EnumerateNodesOfClass(TTextNode::StaticClass(), TX3DNodeProc::Function([](TX3DNode *Node) {
                                     static_cast<TTextNode *>(Node)->ReleaseFontTexture();
                                   }),
                                   false);
  // VRML 1 text is a class of its own with its own release method, so it needs a second pass
  // beside the one for TTextNode.
  FRootNode->EnumerateNodesOfClass(TAsciiTextNode_1::StaticClass(),
                                   TX3DNodeProc::Function([](TX3DNode *Node) {
                                     static_cast<TAsciiTextNode_1 *>(Node)->FreeFontTexture();
                                   }),
                                   false);
  VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
}

// Design files ----------------------------------------------------------------------------------

void TZelmarSceneCore::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarTransform::SerializeExtras(SerializationProcess);
  // Old design files may still hold the Spatial set. Any non-empty set turns PreciseCollisions on,
  // whichever elements it has; an empty or absent one leaves the property as it was read.
  if (SerializationProcess.InternalHasNonEmptySet("Spatial")) {
    WriteWarningUncategorizedFormat("Scene %s: Spatial property is deprecated, use PreciseCollisions instead",
                                    {Name()});
    SetPreciseCollisions(true);
  }
}

// Names are compared exactly, and a name not in the list gets the answer of TZelmarTransform. A
// new scene property meant for the basic section must therefore be added to the list.
TPropertySections TZelmarSceneCore::PropertySections(const std::string &PropertyName) const
{
  static const char *const Basic[] = {"Url",
                                      "ProcessEvents",
                                      "AutoAnimation",
                                      "DefaultAnimationTransition",
                                      "PreciseCollisions",
                                      "ExposeTransforms",
                                      "TimePlaying",
                                      "TimePlayingSpeed",
                                      "Cache"};
  for (const char *Name : Basic)
    if (PropertyName == Name)
      return TPropertySections{psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

// Describes the scene as nodes that refer to its URL, without copying the loaded graph. The result
// is null without a URL, a plain Inline when there is no animation to import, and otherwise a
// Group with the Inline and an import of that animation.
TX3DNode *TZelmarSceneCore::InternalBuildNodeInside()
{
  if (FUrl.empty())
    return nullptr;
  bool AnimationExported = false;
  if (!FAutoAnimation.empty() && FRootNode != nullptr && FRootNode->ExportedNames)
    for (Integer I = 0; I < FRootNode->ExportedNames->Count(); ++I) {
      const TX3DExport *Export = FRootNode->ExportedNames->Items(I);
      // An export is known by its alias if it has one, else by the name of its node. A node Walk
      // exported under the alias Run thus matches the AutoAnimation "Run" but not "Walk". The
      // empty fallback cannot match, because FAutoAnimation is not empty here.
      const std::string Exported = !Export->ExportedAlias.empty()      ? Export->ExportedAlias
                                   : Export->ExportedNode() != nullptr ? Export->ExportedNode()->X3DName()
                                                                       : std::string();
      AnimationExported = AnimationExported || Exported == FAutoAnimation;
    }
  // The Inline needs a name because the import below refers to it by name. For a scene named Hero
  // it is Hero_Scene.
  TInlineNode *Inline = TInlineNode::Create(Name() + "_Scene");
  Inline->SetUrl(std::span<const std::string>(&FUrl, 1));
  if (!AnimationExported)
    return Inline;
  TGroupNode *Group = TGroupNode::Create(Name() + "_Group");
  Group->FdChildren->Add(Inline);
  auto *Import = new TX3DImport();
  Import->InlineNodeName = Inline->X3DName();
  Import->ImportedNodeName = FAutoAnimation;
  // The scene name as prefix keeps apart equal animation names from several scenes: Walk in Hero
  // becomes Hero_Walk, and in Orc it becomes Orc_Walk.
  Import->ImportedNodeAlias = Name() + "_" + FAutoAnimation;
  Group->AddImport(Import);
  return Group;
}

} // namespace zelmar
