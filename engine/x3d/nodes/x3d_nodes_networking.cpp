#include "engine/x3d/nodes/x3d_nodes_networking.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

void TAnchorNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TInlineNode::AfterCreate()
{
  TAbstractInternalGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  // The loaded model is held as the only VRML 1.0 child; files cannot put one here.
  SetVRML1ChildrenAllowed(true);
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
  explicit TInlineLoadingGuard(const std::string &Url) { GInlinesBeingLoaded.push_back(Url); }
  ~TInlineLoadingGuard() { GInlinesBeingLoaded.pop_back(); }
  TInlineLoadingGuard(const TInlineLoadingGuard &) = delete;
  TInlineLoadingGuard &operator=(const TInlineLoadingGuard &) = delete;
};

/* Loads the model of an Inline at FullUrl, refusing a model that includes itself
   (Inline, EXTERNPROTO or InlineGeometry up the chain, or the including file itself)
   and nesting beyond the load-depth budget. */
TX3DRootNode *LoadInlineModel(const std::string &FullUrl, const std::string &IncludingUrl)
{
  const std::string Canonical = CanonicalModelUrl(FullUrl);
  bool Cycle = !IncludingUrl.empty() && CanonicalModelUrl(IncludingUrl) == Canonical;
  for (const std::string &Loading : GInlinesBeingLoaded)
    Cycle = Cycle || Loading == Canonical;
  for (const std::string &Loading : UrlsBeingLoaded())
    Cycle = Cycle || Loading == Canonical;
  if (Cycle)
    throw EX3DError(FormatWithDot("Model references itself (through Inline), cannot load: %s", {FullUrl}));
  if (Integer(GInlinesBeingLoaded.size() + UrlsBeingLoaded().size()) >= Limits().X3DMaxLoadDepth)
    throw EX3DError(
        FormatWithDot("Models nested deeper than %d levels (Limits().X3DMaxLoadDepth), cannot load: %s",
                      {Limits().X3DMaxLoadDepth, FullUrl}));
  TInlineLoadingGuard Guard(Canonical);
  return LoadNode(FullUrl);
}

} // namespace

void TInlineNode::LoadInlined(bool CanReload, TX3DNodeNames *ImportNames, Extended ParentUnitLength)
{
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
    FInlined->SaveAsRootNode = false;
    if (ParentUnitLength != 1.0)
      FInlined->Scale = Single(FInlined->Scale / ParentUnitLength);
    VRML1ChildAdd(FInlined);
    AfterLoadInlined();
  }
  FLoaded = true;
}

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

void TInlineNode::UnloadInlined()
{
  FInlined = nullptr;
  VRML1ChildrenClear();
  FLoaded = false;
}

void TInlineNode::InternalLoadedFromChildren()
{
  FLoaded = true;
  FInlined = VRML1ChildrenCount() > 0 ? dynamic_cast<TX3DRootNode *>(VRML1Children(0)) : nullptr;
}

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

void TInlineNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  --StateStack.Top().InsideInline;
  TAbstractInternalGroupingNode::AfterTraverse(StateStack);
}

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

void TInlineGeometryNode::AfterCreate()
{
  TAbstractGeometryNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TLoadSensorNode::AfterCreate()
{
  TAbstractNetworkSensorNode::AfterCreate();
  FdWatchList->AddAlternativeName("children", 4);
}

} // namespace zelmar
