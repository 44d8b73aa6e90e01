/*
 * Turns the url fields of nodes into loaded models. An anchor tries its URLs in order and answers
 * with a new world, a viewpoint, or the news that another program took the document. An inline
 * keeps a whole model as its child, while an inline geometry picks one geometry node out of a
 * model held through the shared node cache. Both inline kinds load after parsing or before a
 * traversal, remember the attempt in FLoaded, and load again when load or url changes. Models
 * being loaded are tracked to stop a file from including itself, and counters bound how much
 * inlines pull in.
 */
#include "engine/x3d/nodes/x3d_nodes_networking.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/open_document.h"
#include "engine/base/registry.h"
#include "engine/files/uri.h"
#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_load_budget.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"

namespace zelmar {

// The base class is set up first; the URL functionality is then handed over to the node, which
// owns it from here on.
void TAnchorNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

namespace {

/* Url without its fragment, and the fragment (after the first "#", without it). */
void SplitFragment(const std::string &Url, std::string &Proper, std::string &Fragment)
{
  // "a.x3dv#Top" gives "a.x3dv" and "Top", and "#Top" gives an empty Proper. Without a "#" the
  // position is npos: substr then takes the whole text, but Fragment needs its own case, because
  // npos + 1 wraps to 0 and would copy the whole URL.
  const size_t Hash = Url.find('#');
  Proper = Url.substr(0, Hash);
  Fragment = Hash == std::string::npos ? std::string() : Url.substr(Hash + 1);
}

/* Whether Url (without its fragment and query) ends with the extension of a model
   format that loads. */
bool IsModelFormatUrl(const std::string &Url)
{
  // Without a registry no URL counts as a model, and LoadAnchor then treats it as a document for
  // another program.
  const TRegistry<TModelFormat> *Formats = ModelFormats();
  if (!Formats)
    return false;
  // "Scene.X3DV?v=2" is compared as "scene.x3dv". The cast to unsigned char is needed because
  // tolower is undefined for negative char values.
  std::string Path = Url.substr(0, Url.find_first_of("#?"));
  for (char &C : Path)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  for (const auto &F : *Formats) {
    if (!F->OnLoad)
      continue;
    // E is a copy, so lowercasing it leaves the extension list of the registry as it was.
    for (std::string E : F->Extensions) {
      for (char &C : E)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
      // The path must be longer than the extension, so a bare extension does not count as a file.
      // The size test also keeps the subtraction from wrapping below zero.
      if (Path.size() > E.size() && Path.compare(Path.size() - E.size(), E.size(), E) == 0)
        return true;
    }
  }
  return false;
}

// A null Root and an unknown name end alike, with a warning and a null result, so callers need to
// test just the pointer.
TAbstractViewpointNode *FindViewpoint(TX3DRootNode *Root, const std::string &Name)
{
  TAbstractViewpointNode *Result = Root ? dynamic_cast<TAbstractViewpointNode *>(Root->TryFindNodeByName(
                                              TAbstractViewpointNode::StaticClass(), Name, true))
                                        : nullptr;
  if (!Result)
    WriteWarningFormat("X3D", "Viewpoint \"%s\" specified by Anchor not found", {Name});
  return Result;
}

} // namespace

// Stops at the first URL that works. True with NewRootNode set means a new world, perhaps with a
// viewpoint in it; true with NewViewpoint alone means a move inside the current world; true with
// both null means that the URL was empty or another program took the document. False means that no
// URL worked, and both outputs are null then.
bool TAnchorNode::LoadAnchor(TX3DRootNode *&NewRootNode, TAbstractViewpointNode *&NewViewpoint,
                             TX3DRootNode *CurrentRootNode)
{
  NewRootNode = nullptr;
  NewViewpoint = nullptr;
  const TZelmarStringList &Urls = FdUrl->Items();
  for (Integer I = 0; I < Urls.Count(); ++I) {
    std::string Proper, Fragment;
    SplitFragment(Urls[I], Proper, Fragment);
    NewRootNode = nullptr;
    NewViewpoint = nullptr;
    if (Proper.empty()) {
      if (Fragment.empty())
        return true;
      // A bare fragment such as "#Top" names a viewpoint of the current world, so nothing is
      // loaded. If that viewpoint is missing, the next URL gets its turn.
      NewViewpoint = FindViewpoint(CurrentRootNode, Fragment);
      if (NewViewpoint)
        return true;
      continue;
    }
    const std::string FullUrl = ResolveRelativeUrl(Proper);
    if (IsModelFormatUrl(FullUrl) && UrlRefused(FullUrl))
      continue;
    if (!IsModelFormatUrl(FullUrl)) {
      // The fragment was cut off before the address was resolved, so it is put back here for the
      // program that opens the document.
      const std::string Document = Fragment.empty() ? FullUrl : FullUrl + "#" + Fragment;
      // A scene may only send the user to the web or to a mail program: local files,
      // programs and desktop entries are never handed to another program.
      const std::string Scheme = UriProtocol(Document);
      if (Scheme != "http" && Scheme != "https" && Scheme != "mailto") {
        WriteWarningFormat(
            "X3D", "Anchor URL not opened: only http, https and mailto URLs go to another program: %s",
            {UriDisplay(Document)});
        continue;
      }
      if (OpenUrl(Document))
        return true;
      WriteWarningFormat("X3D", "Cannot open browser to handle document on this URL: %s", {Document});
      continue;
    }
    try {
      NewRootNode = LoadNode(FullUrl);
    } catch (const Exception &E) {
      WriteWarningFormat("X3D", "Loading world from Anchor URL \"%s\" failed: %s",
                         {UriDisplay(FullUrl), E.what()});
      continue;
    }
    // A viewpoint missing from a world that did load is no failure: the warning is written,
    // NewViewpoint stays null and the world still counts.
    if (!Fragment.empty())
      NewViewpoint = FindViewpoint(NewRootNode, Fragment);
    return true;
  }
  NewRootNode = nullptr;
  NewViewpoint = nullptr;
  return false;
}

void TInlineNode::AfterCreate()
{
  TAbstractInternalGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  // The loaded model is held as the only VRML 1.0 child; files cannot put one here.
  SetVRML1ChildrenAllowed(true);
  // From here on a change of load or url reaches the Receive methods, which load, drop or replace
  // the model.
  FdLoad->AddNotification(TX3DEventReceive::Method<&TInlineNode::ReceiveLoadChanged>(this));
  FdUrl->AddNotification(TX3DEventReceive::Method<&TInlineNode::ReceiveUrlChanged>(this));
}

void TInlineNode::AfterLoadInlined() {}

namespace {

/* The canonical URLs that Inline nodes are loading now, outermost first. */
std::vector<std::string> GInlinesBeingLoaded;

/* Keeps Url in GInlinesBeingLoaded while one Inline loads it. */
class TInlineLoadingGuard {
public:
  // Entries must nest: pop_back drops the newest one, which fits because an inner load ends,
  // normally or by an exception, before the outer one. Copying is barred since a copy would pop a
  // second time.
  explicit TInlineLoadingGuard(const std::string &Url) { GInlinesBeingLoaded.push_back(Url); }
  ~TInlineLoadingGuard() { GInlinesBeingLoaded.pop_back(); }
  TInlineLoadingGuard(const TInlineLoadingGuard &) = delete;
  TInlineLoadingGuard &operator=(const TInlineLoadingGuard &) = delete;
};

/* Raises EX3DError when the model at FullUrl includes itself (Inline, EXTERNPROTO or
   InlineGeometry up the chain, or the including file itself) or nests beyond the
   load-depth budget. Answers the canonical form of FullUrl. */
std::string CheckNotIncludingItself(const std::string &FullUrl, const std::string &IncludingUrl)
{
  // Both sides are compared in canonical form, so two spellings of one address can match. An empty
  // IncludingUrl gives no including file to compare with and is passed over.
  const std::string Canonical = CanonicalModelUrl(FullUrl);
  bool Cycle = !IncludingUrl.empty() && CanonicalModelUrl(IncludingUrl) == Canonical;
  for (const std::string &Loading : GInlinesBeingLoaded)
    Cycle = Cycle || Loading == Canonical;
  for (const std::string &Loading : UrlsBeingLoaded())
    Cycle = Cycle || Loading == Canonical;
  if (Cycle)
    throw EX3DError(FormatWithDot("Model references itself (through Inline), cannot load: %s", {FullUrl}));
  // The depth is the sum of both lists. With a limit of 3, a load that finds three entries already
  // there is refused.
  if (Integer(GInlinesBeingLoaded.size() + UrlsBeingLoaded().size()) >= Limits().X3DMaxLoadDepth)
    throw EX3DError(
        FormatWithDot("Models nested deeper than %d levels (Limits().X3DMaxLoadDepth), cannot load: %s",
                      {Limits().X3DMaxLoadDepth, FullUrl}));
  return Canonical;
}

/* Loads the model of an Inline at FullUrl, refusing a model that includes itself, and
   any model once the models loaded by the Inlines of one outermost document (nested
   in each other or side by side) number Limits().X3DMaxInlinedFiles, or made more
   than Limits().X3DMaxNodes nodes (a file including many copies of a file that does
   the same would otherwise grow without bound). */
TX3DRootNode *LoadInlineModel(const std::string &FullUrl, const std::string &IncludingUrl)
{
  const TX3DLoadBudgetScope Scope;
  TX3DLoadCounts &Counts = X3DLoadCounts();
  // Both limits are tested before the load, so a model that starts just below the node limit may
  // end above it, and the next one is refused. The file is counted before it is read, so a URL
  // that fails to load uses up one of the allowed files too.
  if (Counts.Files >= Limits().X3DMaxInlinedFiles)
    throw EX3DError(FormatWithDot("Inline nodes of one model load more than %d files "
                                  "(Limits().X3DMaxInlinedFiles), cannot load: %s",
                                  {Limits().X3DMaxInlinedFiles, FullUrl}));
  const Int64 Limit = Limits().X3DMaxNodes;
  if (Counts.Nodes >= Limit)
    throw EX3DError(FormatWithDot("Inline models of one model make more than %d nodes "
                                  "(Limits().X3DMaxNodes), cannot load: %s",
                                  {Limits().X3DMaxNodes, FullUrl}));
  ++Counts.Files;
  const Int64 Before = Counts.Nodes;
  TX3DRootNode *Root = nullptr;
  {
    // The check runs before the guard is built, so the URL is not compared with its own entry, and
    // a throw leaves the list as it was.
    TInlineLoadingGuard Guard(CheckNotIncludingItself(FullUrl, IncludingUrl));
    Root = LoadNode(FullUrl);
  }
  // The loaded subtree, nested models included (their loads counted themselves before),
  // each node once (USE does not walk a subtree again: nested USE would double it at
  // every level).
  Counts.Nodes = Before + CountDistinctNodes(Root);
  return Root;
}

} // namespace

// Loads the first URL that works. FLoaded records that the URLs were tried, not that a model is
// there: it is set even if all of them failed, so a traversal does not try them again. With load
// off or no URLs it stays false, and a later call can still load.
void TInlineNode::LoadInlined(bool CanReload, TX3DNodeNames *ImportNames, Extended ParentUnitLength)
{
  // Cleared before the early returns, so the caller does not read names left from an earlier
  // model.
  if (ImportNames)
    ImportNames->SetRecords({});
  if (FLoaded) {
    if (!CanReload)
      return;
    UnloadInlined();
  }
  if (!Load() || FdUrl->Items().Count() == 0)
    return;
  const TZelmarStringList &Urls = FdUrl->Items();
  for (Integer I = 0; I < Urls.Count() && !FInlined; ++I) {
    if (Urls[I].empty())
      continue;
    const std::string FullUrl = ResolveRelativeUrl(Urls[I]);
    if (UrlRefused(FullUrl))
      continue;
    try {
      FInlined = LoadInlineModel(FullUrl, BaseUrl());
      if (ImportNames && FInlined->ExportedNames)
        CopyExportsToImportNames(*ImportNames);
    } catch (const Exception &E) {
      WriteWarningFormat("X3D", "Error %s when loading %s from URL \"%s\": %s",
                         {E.ClassName(), "inline file", UriDisplay(FullUrl), E.what()});
    }
  }
  if (FInlined) {
    // In the division below, a ParentUnitLength of 0.5 turns a Scale of 1 into 2.
    FInlined->SaveAsRootNode = false;
    // A unit length that is not positive (or not a number) would scale without bound:
    // it counts as 1.
    if (ParentUnitLength > 0 && ParentUnitLength != 1.0)
      FInlined->Scale = Single(FInlined->Scale / ParentUnitLength);
    // The hook is called just when a model was loaded, and after it became a child, so an override
    // finds it in place.
    VRML1ChildAdd(FInlined);
    AfterLoadInlined();
  }
  FLoaded = true;
}

// Needs FInlined and its ExportedNames to be set, which LoadInlined tests first. An export without
// a node is passed over, and one without an alias is bound under the node's own name.
void TInlineNode::CopyExportsToImportNames(TX3DNodeNames &ImportNames)
{
  const TX3DExportList &Exports = *FInlined->ExportedNames;
  for (Integer I = 0; I < Exports.Count(); ++I) {
    const TX3DExport *Export = Exports.Items(I);
    if (!Export->ExportedNode())
      continue;
    ImportNames.Bind(Export->ExportedNode(), true,
                     Export->ExportedAlias.empty() ? Export->ExportedNode()->X3DName()
                                                   : Export->ExportedAlias);
  }
}

// FInlined is reset before the child list lets the model go, so it does not outlive what it points
// to. With FLoaded false, the next LoadInlined tries the URLs again.
void TInlineNode::UnloadInlined()
{
  FInlined = nullptr;
  VRML1ChildrenClear();
  FLoaded = false;
}

// Takes a child that is already in place as the loaded model. FLoaded is set even without a child,
// so no URL is loaded afterwards unless the node is unloaded or reloaded.
void TInlineNode::InternalLoadedFromChildren()
{
  FLoaded = true;
  FInlined = VRML1ChildrenCount() > 0 ? dynamic_cast<TX3DRootNode *>(VRML1Children(0)) : nullptr;
}

// Import names are gathered just for a named Inline, since they are bound under its name. They are
// handed to the reader when at least one export was found; otherwise the list is dropped here.
void TInlineNode::AfterParse(TX3DReaderNames &Reader)
{
  TAbstractInternalGroupingNode::AfterParse(Reader);
  std::unique_ptr<TX3DNodeNames> ImportNames;
  if (!X3DName().empty())
    ImportNames = std::make_unique<TX3DNodeNames>(false);
  LoadInlined(false, ImportNames.get(), Reader.LengthConversionFactor());
  if (ImportNames && ImportNames->Count() > 0)
    Reader.Importable().Bind(X3DName(), std::move(ImportNames));
}

// Loads now if parsing did not, as for a node built in code. If the load throws, the base class
// step is undone before the exception goes on; InsideInline was not raised yet and needs no
// undoing.
void TInlineNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractInternalGroupingNode::BeforeTraverse(StateStack);
  try {
    LoadInlined(false);
  } catch (...) {
    TAbstractInternalGroupingNode::AfterTraverse(StateStack);
    throw;
  }
  ++StateStack.Top().InsideInline;
}

// Runs in the reverse order of BeforeTraverse, so the counter is lowered on the same stack entry
// that was raised.
void TInlineNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  --StateStack.Top().InsideInline;
  TAbstractInternalGroupingNode::AfterTraverse(StateStack);
}

// The base class copies the children, the loaded model among them. FInlined must then point to the
// child of the copy, not to that of the original, and FLoaded is carried over so that the copy
// does not load the model again.
TX3DNode *TInlineNode::DeepCopyWithState(TX3DNodeDeepCopyState &CopyState)
{
  TX3DNode *Result = TAbstractInternalGroupingNode::DeepCopyWithState(CopyState);
  if (auto *Copy = dynamic_cast<TInlineNode *>(Result)) {
    Copy->FLoaded = FLoaded;
    Copy->FInlined =
        Copy->VRML1ChildrenCount() > 0 ? dynamic_cast<TX3DRootNode *>(Copy->VRML1Children(0)) : nullptr;
  }
  return Result;
}

// The scene is told before nodes can be freed and again once the new tree stands; without a scene
// both calls are left out. If the model is already loaded, setting load to true again keeps it.
void TInlineNode::ReceiveLoadChanged(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  TX3DEventsEngine *S = Scene();
  if (S)
    S->BeforeNodesFree();
  if (Load())
    LoadInlined(false);
  else
    UnloadInlined();
  if (S)
    S->ChangedAll();
}

// With load off there is nothing to replace, and the new URLs are read when load is turned on. The
// unload must come first, because LoadInlined(false) returns at once while FLoaded is set.
void TInlineNode::ReceiveUrlChanged(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  if (!Load())
    return;
  TX3DEventsEngine *S = Scene();
  if (S)
    S->BeforeNodesFree();
  UnloadInlined();
  LoadInlined(false);
  if (S)
    S->ChangedAll();
}

// Sends the loaded root as the children event. It needs a scene, which supplies the event time,
// and is skipped when the event has no use for a value.
void TInlineLoadControlNode::AfterLoadInlined()
{
  TInlineNode::AfterLoadInlined();
  TX3DEventsEngine *S = Scene();
  if (S == nullptr || Inlined() == nullptr || !EventChildren->SendNeeded())
    return;
  TMFNode Value(static_cast<TX3DFileItem *>(nullptr), false, "children");
  Value.Add(Inlined());
  EventChildren->Send(Value, S->NextEventTime());
}

void TInlineGeometryNode::AfterCreate()
{
  TAbstractGeometryNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  FdLoad->AddNotification(TX3DEventReceive::Method<&TInlineGeometryNode::ReceiveLoadChanged>(this));
  FdUrl->AddNotification(TX3DEventReceive::Method<&TInlineGeometryNode::ReceiveUrlChanged>(this));
}

// The model belongs to the shared cache, so it is given back there instead of being deleted. A
// second call does nothing, because Root is null by then.
void TInlineGeometryNode::TCachedModel::Release()
{
  if (Root && SharedX3DCache())
    SharedX3DCache()->FreeNode(Root);
  Root = nullptr;
}

// Works as LoadInlined does, but takes the model from the shared cache. If the model holds no
// geometry node and nothing throws, the model is kept with FGeometry null and no further URL is
// tried.
void TInlineGeometryNode::LoadInlineGeometry(bool CanReload)
{
  if (FLoaded) {
    if (!CanReload)
      return;
    UnloadInlineGeometry();
  }
  if (!Load() || FdUrl->Items().Count() == 0)
    return;
  TX3DNodesCache *Cache = SharedX3DCache();
  const TZelmarStringList &Urls = FdUrl->Items();
  for (Integer I = 0; I < Urls.Count() && !FModel.Root; ++I) {
    if (Urls[I].empty())
      continue;
    std::string Proper, Fragment;
    SplitFragment(Urls[I], Proper, Fragment);
    const std::string FullUrl = ResolveRelativeUrl(Proper);
    if (UrlRefused(FullUrl))
      continue;
    try {
      if (!Cache)
        throw EX3DError("No node cache to load models (X3D library not started)");
      // Called for its exception alone; the canonical URL it answers is not used here.
      CheckNotIncludingItself(FullUrl, BaseUrl());
      FModel.Root = Cache->LoadNode(FullUrl);
      if (!Fragment.empty())
        FGeometry = dynamic_cast<TAbstractGeometryNode *>(
            FModel.Root->FindNodeByName(TAbstractGeometryNode::StaticClass(), Fragment, true));
      else
        FGeometry = dynamic_cast<TAbstractGeometryNode *>(
            FModel.Root->TryFindNode(TAbstractGeometryNode::StaticClass(), false));
    } catch (const Exception &E) {
      // FGeometry points into the model, so it is reset before the model is given back. Release
      // leaves Root null, which lets the loop go on to the next URL.
      FGeometry = nullptr;
      FModel.Release();
      WriteWarningFormat("X3D", "Error %s when loading %s from URL \"%s\": %s",
                         {E.ClassName(), "inline file", UriDisplay(Urls[I]), E.what()});
    }
  }
  FLoaded = true;
}

void TInlineGeometryNode::UnloadInlineGeometry()
{
  FGeometry = nullptr;
  FModel.Release();
  FLoaded = false;
}

// X3D gives creaseAngle in radians, and two normals differ by at most pi, about 3.14, so 4 smooths
// across all edges and 0 leaves flat faces. The nodes with a creaseAngle are tested before the
// general composed type, to which X3D also assigns some of them. A composed node that brings its
// own normals keeps its normalPerVertex.
void TInlineGeometryNode::ApplySmooth(TAbstractGeometryNode &Geometry) const
{
  const bool SmoothValue = Smooth();
  const Single Crease = SmoothValue ? 4.0f : 0.0f;
  if (auto *Grid = dynamic_cast<TElevationGridNode *>(&Geometry))
    Grid->FdCreaseAngle->SetValue(Crease);
  else if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(&Geometry))
    Faces->FdCreaseAngle->SetValue(Crease);
  else if (auto *Extrusion = dynamic_cast<TExtrusionNode *>(&Geometry))
    Extrusion->FdCreaseAngle->SetValue(Crease);
  else if (Geometry.X3DType() == "GeoElevationGrid") {
    if (auto *Field = dynamic_cast<TSFFloat *>(Geometry.FieldByName("creaseAngle", false)))
      Field->SetValue(Crease);
  } else if (auto *Composed = dynamic_cast<TAbstractComposedGeometryNode *>(&Geometry)) {
    if (!Composed->FdNormal->Value())
      Composed->FdNormalPerVertex->SetValue(SmoothValue);
  }
}

// The smoothing is set on a deep copy, because the loaded model is shared through the cache and
// other users would see the change. Without geometry the answer is null, which the box and count
// methods below read as empty.
TAbstractGeometryNode *TInlineGeometryNode::Proxy(TX3DGraphTraverseState *&)
{
  if (!FGeometry)
    return nullptr;
  auto *Result = dynamic_cast<TAbstractGeometryNode *>(FGeometry->DeepCopy());
  if (Result)
    ApplySmooth(*Result);
  return Result;
}

// The node has no shape of its own, so this and the next three methods ask the proxy. A null
// ProxyState means that the proxy uses the state of this node.
TBox3D TInlineGeometryNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                        TX3DGraphTraverseState *ProxyState)
{
  return ProxyGeometry ? ProxyGeometry->BoundingBox(ProxyState ? *ProxyState : State, nullptr, nullptr)
                       : TBox3D::Empty();
}

TBox3D TInlineGeometryNode::LocalBoundingBox(TX3DGraphTraverseState &State,
                                             TAbstractGeometryNode *ProxyGeometry,
                                             TX3DGraphTraverseState *ProxyState)
{
  return ProxyGeometry ? ProxyGeometry->LocalBoundingBox(ProxyState ? *ProxyState : State, nullptr, nullptr)
                       : TBox3D::Empty();
}

Cardinal TInlineGeometryNode::VerticesCount(TX3DGraphTraverseState &State,
                                            TAbstractGeometryNode *ProxyGeometry,
                                            TX3DGraphTraverseState *ProxyState)
{
  return ProxyGeometry ? ProxyGeometry->VerticesCount(ProxyState ? *ProxyState : State, nullptr, nullptr) : 0;
}

Cardinal TInlineGeometryNode::TrianglesCount(TX3DGraphTraverseState &State,
                                             TAbstractGeometryNode *ProxyGeometry,
                                             TX3DGraphTraverseState *ProxyState)
{
  return ProxyGeometry ? ProxyGeometry->TrianglesCount(ProxyState ? *ProxyState : State, nullptr, nullptr)
                       : 0;
}

void TInlineGeometryNode::AfterParse(TX3DReaderNames &Reader)
{
  TAbstractGeometryNode::AfterParse(Reader);
  LoadInlineGeometry(false);
}

// Loads here if AfterParse did not, then raises InsideInline, which AfterTraverse lowers again.
void TInlineGeometryNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractGeometryNode::BeforeTraverse(StateStack);
  LoadInlineGeometry(false);
  ++StateStack.Top().InsideInline;
}

void TInlineGeometryNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  --StateStack.Top().InsideInline;
  TAbstractGeometryNode::AfterTraverse(StateStack);
}

void TInlineGeometryNode::ReceiveLoadChanged(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  TX3DEventsEngine *S = Scene();
  if (S)
    S->BeforeNodesFree();
  if (Load())
    LoadInlineGeometry(false);
  else
    UnloadInlineGeometry();
  if (S)
    S->ChangedAll();
}

// Same order as in TInlineNode: warn the scene, unload so that FLoaded no longer blocks the load,
// load, then report the change.
void TInlineGeometryNode::ReceiveUrlChanged(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  if (!Load())
    return;
  TX3DEventsEngine *S = Scene();
  if (S)
    S->BeforeNodesFree();
  UnloadInlineGeometry();
  LoadInlineGeometry(false);
  if (S)
    S->ChangedAll();
}

void TLoadSensorNode::AfterCreate()
{
  TAbstractNetworkSensorNode::AfterCreate();
  // Lets the watchList field answer to the name "children" as well.
  FdWatchList->AddAlternativeName(ZELMAR_X3D_NAME("children"), 4);
}

} // namespace zelmar
