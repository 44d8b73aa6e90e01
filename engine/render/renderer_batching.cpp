/*
 * Decides whether shapes can be drawn as one and carries out that merge within a render pass.
 * ShapeMergePipeline assigns a shape to one of four kinds of merge target, ShapesLookEqual
 * compares the look, and Collect uses both to join a shape to an earlier one. The first shape of a
 * slot is only remembered; a target is filled when a second one arrives, and Commit lists the
 * shapes that stayed alone. FreeCollected belongs after the drawing and before the next pass,
 * since it resets the slots and drops what the targets borrowed from the scene.
 */
#include "engine/render/renderer_batching.h"

#include <typeinfo>

#include "engine/base/log.h"
#include "engine/base/format.h"
#include "engine/render/renderer.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

/* Appearance, material, texture, texture properties, and one more level. */
constexpr int MaxLookDepth = 6;

// Depth is 0 for the outermost pair and grows by one with each node field followed. Pairs at depth
// 0 to 6 are compared field by field; at depth 7 only one and the same node, or two nulls, still
// count as equal. The limit also ends the walk if nodes refer back to each other.
bool NodesLookEqualAt(const TX3DNode *A, const TX3DNode *B, int Depth)
{
  // Testing identity first makes two nulls equal, so the next test may treat a single null as a
  // difference.
  if (A == B)
    return true;
  // typeid demands the same exact class, not just a common base.
  if (A == nullptr || B == nullptr || Depth > MaxLookDepth || typeid(*A) != typeid(*B) ||
      A->FieldsCount() != B->FieldsCount())
    return false;
  for (Integer i = 0; i < A->FieldsCount(); ++i) {
    TX3DField *FA, *FB;
    // A field for which FieldsToCompare returns false has no say in the result.
    if (!A->FieldsToCompare(*B, i, FA, FB))
      continue;
    // Node fields are compared by what the nodes contain, so two separate materials with equal
    // fields match. Other fields go to Equals below.
    if (const auto *SA = dynamic_cast<const TSFNode *>(FA)) {
      const auto *SB = dynamic_cast<const TSFNode *>(FB);
      if (SB == nullptr || !NodesLookEqualAt(SA->Value(), SB->Value(), Depth + 1))
        return false;
    } else if (const auto *MA = dynamic_cast<const TMFNode *>(FA)) {
      const auto *MB = dynamic_cast<const TMFNode *>(FB);
      if (MB == nullptr || MA->Count() != MB->Count())
        return false;
      // Order counts: the lists (a, b) and (b, a) differ unless a and b look equal themselves.
      for (Integer j = 0; j < MA->Count(); ++j)
        if (!NodesLookEqualAt(MA->Items(j), MB->Items(j), Depth + 1))
          return false;
    } else if (!FA->Equals(*FB))
      return false;
  }
  return true;
}

// Its constant false lets a caller store the reason and leave in one return statement. Reason may
// be null, as it is when Batchable asks.
bool Refuse(std::string *Reason, const char *Text)
{
  if (Reason != nullptr)
    *Reason = Text;
  return false;
}

} // namespace

const char *MergePipelineName(TMergePipeline Pipeline)
{
  // Indexed by the enum's value, so the order here must follow TMergePipeline.
  static const char *const Names[] = {"FacesNoTexCoord", "FacesTexCoord", "TrianglesNoTexCoord",
                                      "TrianglesTexCoord"};
  return Names[Pipeline];
}

// Pipeline is written only just before returning true; after a refusal it still holds whatever the
// caller had in it.
bool ShapeMergePipeline(TShape &Shape, TMergePipeline &Pipeline, std::string *Reason)
{
  TX3DGraphTraverseState &State = Shape.State();
  if (State.ShapeNode == nullptr)
    return Refuse(Reason, "no Shape node");
  // The cast also gives null for a shape with no geometry, so that case is refused here too.
  auto *Geometry = dynamic_cast<TAbstractComposedGeometryNode *>(Shape.Geometry());
  if (Geometry == nullptr)
    return Refuse(Reason, "not a composed geometry");
  // Merge carries over points, texture coordinates and one index list. Anything these fields hold
  // would be lost in the target.
  if (Geometry->FdAttrib->Count() != 0 || Geometry->FdFogCoord->Value() != nullptr ||
      Geometry->FdColor->Value() != nullptr || Geometry->FdNormal->Value() != nullptr)
    return Refuse(Reason, "attrib, fogCoord, color or normal");
  bool Faces;
  if (auto *Ifs = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
    // Merge shifts coordIndex alone, and the target has no second index list to receive these.
    if (Ifs->FdColorIndex->Count() != 0 || Ifs->FdNormalIndex->Count() != 0 ||
        Ifs->FdTexCoordIndex->Count() != 0)
      return Refuse(Reason, "colorIndex, normalIndex or texCoordIndex");
    Faces = true;
  } else if (dynamic_cast<TIndexedTriangleSetNode *>(Geometry) != nullptr)
    Faces = false;
  else
    return Refuse(Reason, "neither IndexedFaceSet nor IndexedTriangleSet");
  auto *Coord = dynamic_cast<TCoordinateNode *>(Geometry->FdCoord->Value());
  if (Coord == nullptr)
    return Refuse(Reason, "no Coordinate node");
  TX3DNode *TexCoord = Geometry->FdTexCoord->Value();
  // Without explicit coordinates X3D derives them from the shape's bounding box, and a merged
  // shape has a different box from its parts, so the texture would shift.
  const bool Textured = State.Appearance != nullptr && State.Appearance->Texture() != nullptr;
  if (TexCoord == nullptr) {
    if (Textured)
      return Refuse(Reason, "a texture without texture coordinates");
    Pipeline = Faces ? mpFacesNoTexCoord : mpTrianglesNoTexCoord;
    return true;
  }
  auto *Plain = dynamic_cast<TTextureCoordinateNode *>(TexCoord);
  if (Plain == nullptr)
    return Refuse(Reason, "texture coordinates that are not a TextureCoordinate");
  // A merge appends both lists as they are: they must pair up one to one.
  if (Plain->FdPoint->Count() != Coord->FdPoint->Count())
    return Refuse(Reason, "texture coordinate count differs from coordinate count");
  // Depends on the coordinates being there, not on a texture: an untextured shape that has them
  // still goes to a target with a TexCoord node.
  Pipeline = Faces ? mpFacesTexCoord : mpTrianglesTexCoord;
  return true;
}

bool NodesLookEqual(const TX3DNode *A, const TX3DNode *B)
{
  return NodesLookEqualAt(A, B, 0);
}

// Placement is left out, because Merge moves the points into scene space. The pipeline is left out
// as well, so a caller must compare only shapes of the same one, as Collect does.
bool ShapesLookEqual(TShape &A, TShape &B)
{
  TX3DGraphTraverseState &SA = A.State(), &SB = B.State();
  if (!NodesLookEqual(SA.Appearance, SB.Appearance))
    return false;
  TAbstractGeometryNode *GA = A.Geometry(), *GB = B.Geometry();
  // Two shapes that use the same geometry node skip this block, since its fields can't differ from
  // themselves.
  if (GA != GB) {
    if (GA == nullptr || GB == nullptr || typeid(*GA) != typeid(*GB))
      return false;
    auto *CA = dynamic_cast<TAbstractComposedGeometryNode *>(GA);
    auto *CB = dynamic_cast<TAbstractComposedGeometryNode *>(GB);
    // These are the settings Merge takes from the first shape alone. If they differed, later
    // shapes would be drawn with the first one's values.
    if (CA == nullptr || CB == nullptr || CA->FdCcw->Value() != CB->FdCcw->Value() ||
        CA->FdSolid->Value() != CB->FdSolid->Value() ||
        CA->FdNormalPerVertex->Value() != CB->FdNormalPerVertex->Value())
      return false;
    // FB can't be null when FA is set, because the typeid test above has already established one
    // class for both.
    if (auto *FA = dynamic_cast<TIndexedFaceSetNode *>(GA)) {
      auto *FB = dynamic_cast<TIndexedFaceSetNode *>(GB);
      if (FA->FdConvex->Value() != FB->FdConvex->Value() || !FA->FdCreaseAngle->Equals(*FB->FdCreaseAngle))
        return false;
    }
  }
  // Compared by pointer: two fog nodes with equal fields still keep shapes apart.
  if (SA.LocalFog != SB.LocalFog)
    return false;
  // The first half settles that both nodes are null or both are set, so the second half may read
  // SB.ShapeNode after testing only SA.ShapeNode.
  if ((SA.ShapeNode == nullptr) != (SB.ShapeNode == nullptr) ||
      (SA.ShapeNode != nullptr && SA.ShapeNode->Shading() != SB.ShapeNode->Shading()))
    return false;
  // One shared list, or null on both sides, passes at once. A null list against an empty one
  // counts as a difference.
  if (SA.Lights() != SB.Lights() &&
      (SA.Lights() == nullptr || SB.Lights() == nullptr || !SA.Lights()->Equals(SB.Lights())))
    return false;
  const auto None = [](auto *List) { return List == nullptr || List->Count() == 0; };
  // Merge copies neither clip planes nor effects to the target, so having them on either side
  // rules the pair out, even when both sides have the same ones.
  return None(SA.ClipPlanes()) && None(SB.ClipPlanes()) && None(SA.Effects()) && None(SB.Effects());
}

// ---- TBatchShapes ----------------------------------------------------------------------------

namespace {

// Takes an int because the constructor walks the pipelines by number.
bool PipelineFaces(int Pipeline)
{
  return Pipeline == mpFacesNoTexCoord || Pipeline == mpFacesTexCoord;
}

bool PipelineTextured(int Pipeline)
{
  return Pipeline == mpFacesTexCoord || Pipeline == mpTrianglesTexCoord;
}

// The static_cast relies on the geometry being one of two classes. ShapeMergePipeline ensures that
// for sources, and the constructor for the pool.
TInt32List &IndexList(TAbstractComposedGeometryNode &Geometry)
{
  if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(&Geometry))
    return Faces->FdCoordIndex->Items();
  return static_cast<TIndexedTriangleSetNode &>(Geometry).FdIndex->Items();
}

const char *const SlotsMessage = "Consider increasing MergeSlots, to allow more batching";

} // namespace

// Makes all 4 * 8 = 32 targets at once. Their nodes are linked beneath FPoolGroup, the one node
// the destructor frees.
TBatchShapes::TBatchShapes()
{
  FPoolGroup = TGroupNode::Create("", "");
  for (int P = 0; P < PipelineCount; ++P)
    for (Integer T = 0; T < MergeSlots; ++T) {
      TPoolEntry &E = FPool[P][T];
      E.Node = TShapeNode::Create("", "");
      if (PipelineFaces(P))
        E.Geometry = TIndexedFaceSetNode::Create("", "");
      else
        E.Geometry = TIndexedTriangleSetNode::Create("", "");
      E.Coord = TCoordinateNode::Create("", "");
      E.Geometry->SetCoord(E.Coord);
      // A null TexCoord marks the targets without texture coordinates; StartMerge and Merge test
      // for it instead of looking at the pipeline.
      if (PipelineTextured(P)) {
        E.TexCoord = TTextureCoordinateNode::Create("", "");
        E.Geometry->SetTexCoord(E.TexCoord);
      }
      E.Node->SetGeometry(E.Geometry);
      FPoolGroup->AddChildren(E.Node);
      auto State = std::make_unique<TX3DGraphTraverseState>();
      State->ShapeNode = E.Node;
      E.Shape = std::make_unique<TGLShape>(nullptr, E.Geometry, std::move(State), nullptr);
      // Its arrays change every pass: never share them with other shapes.
      E.Shape->DisableSharedCache = true;
    }
}

// The order matters: the borrowed scene nodes are let go first, GLContextClose needs the shapes
// still in place, and the shapes go before the nodes they point to.
TBatchShapes::~TBatchShapes()
{
  FreeCollected();
  GLContextClose();
  for (auto &Row : FPool)
    for (TPoolEntry &E : Row)
      E.Shape.reset();
  FPoolGroup->FreeIfUnused();
}

// Counts through the slots of one pipeline before the next: Index 19 is row 19 / 8 = 2,
// mpTrianglesNoTexCoord, slot 19 % 8 = 3.
TGLShape &TBatchShapes::PoolShapes(Integer Index)
{
  return *FPool[std::size_t(Index / MergeSlots)][std::size_t(Index % MergeSlots)].Shape;
}

void TBatchShapes::GLContextClose()
{
  for (auto &Row : FPool)
    for (TPoolEntry &E : Row)
      E.Shape->GLContextClose();
}

bool TBatchShapes::Batchable(TGLShape &Shape, const TMatrix4 &SceneTransform, TMergePipeline &Pipeline)
{
  if (!ShapeMergePipeline(Shape, Pipeline))
    return false;
  // A program of the author's is made per appearance: such shapes are drawn alone.
  if (TAppearanceNode *Appearance = Shape.State().Appearance)
    if (Appearance->FdShaders->Count() != 0)
      return false;
  // A skinned shape may be deformed by its own joint matrices in the vertex shader.
  if (Shape.State().IsSkinnedShape())
    return false;
  // A mirroring placement turns the faces' winding over: merged, it would flip ccw.
  const Single Det = (SceneTransform * Shape.State().Transform()).Determinant();
  // A scale of (-1, 1, 1) has determinant -1 and is refused, while (-1, -1, 1) gives 1 and may
  // merge. Zero, from a placement that flattens the shape, is refused too.
  return Det > 0;
}

// Slots are handed out from 0 to 7 and none comes back before FreeCollected. The ninth request for
// a pipeline gets false and leaves Slot untouched.
bool TBatchShapes::AllocateSlot(TMergePipeline Pipeline, Integer &Slot)
{
  if (FPoolUsed[Pipeline] >= MergeSlots)
    return false;
  Slot = FPoolUsed[Pipeline]++;
  return true;
}

// Warns once in the life of the object; FreeCollected leaves the flag set, so the log isn't filled
// pass after pass.
void TBatchShapes::WarnSlots()
{
  if (!FWarnedMergeSlots) {
    FWarnedMergeSlots = true;
    WriteLogUncategorized(SlotsMessage);
  }
}

// Needs Slot.First to be set. The target enters FCollected here while still being filled, so its
// place in the drawing order is fixed now and later merges only extend its arrays.
void TBatchShapes::StartMerge(TSlot &Slot, TGLShape &Shape, const TMatrix4 &SceneTransform,
                              TPoolEntry &Target)
{
  Slot.Merging = &Target;
  // The merged shape takes the place of the first one.
  FCollected.push_back({Target.Shape.get(), TMatrix4::Identity(), true});
  // The target still holds the arrays of its last use, which FreeCollected doesn't empty. Without
  // clearing, the old points would be drawn again.
  Target.Coord->FdPoint->Items().Clear();
  IndexList(*Target.Geometry).Clear();
  if (Target.TexCoord != nullptr)
    Target.TexCoord->FdPoint->Items().Clear();
  // The first shape goes in first, with IsFirst set, so that it provides the look and its indexes
  // start at 0.
  Merge(Target, *Slot.First, Slot.FirstTransform, true);
  Merge(Target, Shape, SceneTransform, false);
}

void TBatchShapes::Merge(TPoolEntry &Target, TGLShape &Source, const TMatrix4 &SceneTransform, bool IsFirst)
{
  // Valid only for a Source that passed Batchable, which has checked the geometry's class.
  auto *Geometry = static_cast<TAbstractComposedGeometryNode *>(Source.Geometry());
  auto *Coord = dynamic_cast<TCoordinateNode *>(Geometry->FdCoord->Value());
  if (Coord == nullptr)
    return;
  TX3DGraphTraverseState &SourceState = Source.State();
  if (IsFirst) {
    // The look of the merged shape is the first shape's (the others look the same).
    TX3DGraphTraverseState &State = Target.Shape->State();
    State.Clear();
    State.ShapeNode = Target.Node;
    // This is the scene's own node, not a copy, which is why FreeCollected has to let it go after
    // the pass.
    State.Appearance = SourceState.Appearance;
    State.LocalFog = SourceState.LocalFog;
    if (const TLightInstancesList *Lights = SourceState.Lights())
      for (const TLightInstance &Light : Lights->Items)
        State.AddLight(Light);
    Target.Node->SetShading(SourceState.ShapeNode->Shading());
    Target.Geometry->FdNormalPerVertex->Send(Geometry->FdNormalPerVertex->Value());
    Target.Geometry->FdSolid->Send(Geometry->FdSolid->Value());
    Target.Geometry->FdCcw->Send(Geometry->FdCcw->Value());
    // Faces come only into faces targets, as Collect picks the target by pipeline, so the
    // static_cast below holds.
    if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
      auto &TargetFaces = static_cast<TIndexedFaceSetNode &>(*Target.Geometry);
      TargetFaces.FdConvex->Send(Faces->FdConvex->Value());
      TargetFaces.SetCreaseAngle(Faces->FdCreaseAngle->Value());
    }
  }
  // Coordinates into scene space; normals are made from them, so they follow.
  TVector3List &Points = Target.Coord->FdPoint->Items();
  // Taken before any point is added: if the target has 4 points already, index 2 of the new shape
  // becomes 6.
  const Int64 Base = Points.Count();
  // Combines the shape's own placement with the scene's, so the finished target can be drawn with
  // the identity transform that StartMerge stored.
  const TMatrix4 M = SceneTransform * SourceState.Transform();
  const TVector3List &SourcePoints = Coord->FdPoint->Items();
  for (Int64 i = 0; i < SourcePoints.Count(); ++i)
    Points.Add(M.MultPoint(SourcePoints[i]));
  // Both lists must stay the same length after each merge, because one index serves both.
  // ShapeMergePipeline compared the counts beforehand, so the exceptions here guard against a
  // caller that skipped it.
  if (Target.TexCoord != nullptr) {
    auto *TexCoord = dynamic_cast<TTextureCoordinateNode *>(Geometry->FdTexCoord->Value());
    if (TexCoord == nullptr)
      throw Exception(Format("Node %s does not have texture coordinates", {Geometry->DescriptiveName()}));
    Target.TexCoord->FdPoint->Items().AddList(TexCoord->FdPoint->Items());
    if (Target.TexCoord->FdPoint->Items().Count() != Points.Count())
      throw EInternalError("Check failed");
  }
  TInt32List &Indexes = IndexList(*Target.Geometry);
  const TInt32List &SourceIndexes = IndexList(*Geometry);
  // A face list may end without -1. Joining (0, 1, 2) and (0, 1, 2) must give 0, 1, 2, -1, 3, 4,
  // 5; without the separator the two faces would become one polygon.
  if (dynamic_cast<TIndexedFaceSetNode *>(Geometry) != nullptr && Indexes.Count() != 0 && Indexes.Last() >= 0)
    Indexes.Add(-1);
  for (Int64 i = 0; i < SourceIndexes.Count(); ++i) {
    const std::int32_t Index = SourceIndexes[i];
    // Negative entries end a face and are copied unchanged: -1 shifted by a Base of 4 would turn
    // into vertex 3.
    Indexes.Add(Index < 0 ? Index : std::int32_t(Index + Base));
  }
}

// By default a shape joins any slot of its pipeline that looks alike, else opens a new slot, else
// is declined. With PreserveShapeOrder it can join only the run of alike shapes directly before
// it.
bool TBatchShapes::Collect(TGLShape &Shape, const TMatrix4 &SceneTransform)
{
  TMergePipeline P;
  const bool CanBatch = Batchable(Shape, SceneTransform, P);
  if (!PreserveShapeOrder) {
    if (!CanBatch)
      return false;
    for (Integer T = 0; T < FPoolUsed[P]; ++T) {
      TSlot &Slot = FSlots[P][std::size_t(T)];
      if (Slot.First == nullptr || !ShapesLookEqual(*Slot.First, Shape))
        continue;
      // The second shape of a slot starts the merge and later ones are appended. T numbers both
      // the slot and its pool entry, so two slots can't fill the same target.
      if (Slot.Merging != nullptr)
        Merge(*Slot.Merging, Shape, SceneTransform, false);
      else
        StartMerge(Slot, Shape, SceneTransform, FPool[P][std::size_t(T)]);
      return true;
    }
    Integer T;
    if (AllocateSlot(P, T)) {
      // The shape isn't in FCollected yet; Commit adds it if no partner comes. Its transform is
      // kept for StartMerge, which may need it many calls later.
      FSlots[P][std::size_t(T)] = {&Shape, SceneTransform, nullptr};
      return true;
    }
    WarnSlots();
    return false;
  }

  // Preserve-order mode: only neighbours merge; every shape is taken.
  const auto FlushPrevious = [this] {
    // A previous shape that was merged is in FCollected already, through its target; only one
    // still alone has to be added.
    if (FPrevious.First != nullptr && FPrevious.Merging == nullptr)
      FCollected.push_back({FPrevious.First, FPrevious.FirstTransform, false});
    FPrevious = {};
  };
  if (!CanBatch) {
    // Flushing first keeps the earlier shape ahead of this one and ends the run. For alike shapes
    // A and C with an unbatchable B between them, the result is A, B, C, unmerged.
    FlushPrevious();
    FCollected.push_back({&Shape, SceneTransform, false});
    return true;
  }
  // The pipelines are compared too, because ShapesLookEqual doesn't notice that only one shape has
  // texture coordinates.
  if (FPrevious.First != nullptr && FPreviousPipeline == P && ShapesLookEqual(*FPrevious.First, Shape)) {
    if (FPrevious.Merging != nullptr) {
      Merge(*FPrevious.Merging, Shape, SceneTransform, false);
      return true;
    }
    Integer T;
    // A slot is taken only once a second alike shape arrives, so lone shapes use none. FSlots
    // stays unused in this mode.
    if (AllocateSlot(P, T)) {
      StartMerge(FPrevious, Shape, SceneTransform, FPool[P][std::size_t(T)]);
      return true;
    }
    // With no slot left, the code goes on below: the previous shape is listed alone and this one
    // starts a new run.
    WarnSlots();
  }
  FlushPrevious();
  FPrevious = {&Shape, SceneTransform, nullptr};
  FPreviousPipeline = P;
  return true;
}

void TBatchShapes::Commit()
{
  for (int P = 0; P < PipelineCount; ++P)
    for (TSlot &Slot : FSlots[P]) {
      if (Slot.First != nullptr && Slot.Merging == nullptr)
        FCollected.push_back({Slot.First, Slot.FirstTransform, false}); // found no partner
      // Clearing First keeps a second Commit from listing the shape again.
      Slot.First = nullptr;
    }
  if (FPrevious.First != nullptr && FPrevious.Merging == nullptr)
    FCollected.push_back({FPrevious.First, FPrevious.FirstTransform, false});
  FPrevious = {};
  // The merge targets' arrays are made again from their new coordinates.
  for (const TBatchedShape &Item : FCollected)
    if (Item.Merged) {
      // Done once per target after all merges, not after each Merge. Unmerged scene shapes are
      // left as they are, since their geometry didn't change.
      Item.Shape->Changed(true, TX3DChanges{chCoordinate, chTextureCoordinate, chGeometry});
      if (TShapeCache *Cache = Item.Shape->Cache())
        Cache->Arrays.reset();
    }
}

// FCollected and the slots hold plain pointers, so clearing them frees no shape. The targets keep
// their coordinates until StartMerge needs them again.
void TBatchShapes::FreeCollected()
{
  // What the merge targets borrowed from the scene (appearance, fog, lights) for this pass.
  for (auto &Row : FPool)
    for (TPoolEntry &E : Row) {
      TX3DGraphTraverseState &State = E.Shape->State();
      State.Clear();
      State.ShapeNode = E.Node;
    }
  FCollected.clear();
  for (auto &Row : FSlots)
    for (TSlot &Slot : Row)
      Slot = {};
  FPrevious = {};
  FPoolUsed = {};
  // The mode lasts for one pass, so it has to be set again before each ordered one.
  PreserveShapeOrder = false;
}

// Useful between Commit and FreeCollected, while the list is filled. Item.Transform isn't written,
// so merged shapes are saved in scene space and the others in their own.
void TBatchShapes::DumpCollected(const std::string &Url)
{
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ""));
  std::vector<TX3DNode *> Kept;
  for (const TBatchedShape &Item : FCollected) {
    TShape &Shape = *Item.Shape;
    TAbstractShapeNode *Node = Shape.State().ShapeNode;
    WriteLogUncategorized(
        Format("Collected shape: %s, geometry: %s, bbox: %s",
               {Node != nullptr ? Node->X3DName() : std::string(),
                Shape.Geometry() != nullptr ? Shape.Geometry()->DescriptiveName() : std::string(),
                Shape.BoundingBox().ToString()}));
    if (Node != nullptr) {
      // The nodes belong to the scene or the pool. KeepAliveBegin holds them while the temporary
      // root has them as children.
      Node->KeepAliveBegin();
      Kept.push_back(Node);
      Root->AddChildren(Node);
    }
  }
  if (Root->FdChildren->Count() != 0)
    SaveNode(*Root, Url);
  // The children are detached before the holds end and before Root is destroyed, so that the nodes
  // outlive it.
  Root->FdChildren->Clear();
  for (TX3DNode *Node : Kept)
    Node->KeepAliveEnd();
}

} // namespace zelmar
