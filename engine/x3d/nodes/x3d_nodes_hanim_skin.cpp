/*
 * Deforms skinned shapes by their joints, either on the CPU or by preparing the data for shaders.
 * On each update the Skin node chooses one way for all its shapes, computes one matrix per joint,
 * and then handles the shapes. The CPU path keeps a copy of the bind pose and writes skinned
 * points, normals and tangents into the geometry's own lists. The GPU path puts the bind pose back
 * in those lists and, where a texture carries the joints, uploads the matrices. The chosen way and
 * the matrices stay in the node, so that boxes can be computed from the same pose afterwards.
 */
#include "engine/x3d/nodes/x3d_nodes_hanim.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/boxes.h"
#include "engine/math/transformation.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"
#include "engine/gl/render_options.h"
#include "engine/images/images.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

namespace {

/* The columns of a 4x4 matrix as vectors of the compiler's extension: each lane does the
   scalar formula's operations in its order, so the results are the same. */
using TColumn = float __attribute__((vector_size(16)));
struct TBlended {
  TColumn C[4];
};

[[gnu::always_inline]] inline TColumn LoadColumn(const TMatrix4 &M, int Column)
{
  TColumn Result;
  // Copying the four floats works for any alignment of the matrix, whereas a TColumn access
  // through a cast pointer would require 16 bytes.
  std::memcpy(&Result, M.Data[Column], sizeof(Result));
  return Result;
}

/* J3 * W.W + J2 * W.Z + J1 * W.Y + J0 * W.X summed in that order (as the matrix operators
   sum them), the terms of zero weight left out (adding a zero product changes nothing but
   the sign of a zero). At least one weight is not zero. */
[[gnu::always_inline]] inline void AddJoint(TBlended &R, bool &First, const TMatrix4 &M, Single Weight)
{
  if (Weight == 0)
    return;
  const TColumn C0 = LoadColumn(M, 0) * Weight, C1 = LoadColumn(M, 1) * Weight,
                C2 = LoadColumn(M, 2) * Weight, C3 = LoadColumn(M, 3) * Weight;
  // R has no values until the first weight that is not zero, so that joint is assigned and only
  // later ones are added.
  if (First) {
    R.C[0] = C0;
    R.C[1] = C1;
    R.C[2] = C2;
    R.C[3] = C3;
    First = false;
  } else {
    R.C[0] += C0;
    R.C[1] += C1;
    R.C[2] += C2;
    R.C[3] += C3;
  }
}

// The caller must rule out four zero weights, which would return R without values, and joint
// indices out of range, which are not checked here. With weights (0.75, 0.25, 0, 0) only J[1] and
// then J[0] contribute.
[[gnu::always_inline]] inline TBlended BlendJoints(std::span<const TMatrix4> JointMatrices,
                                                   const std::int32_t *J, const TVector4 &W)
{
  TBlended R;
  bool First = true;
  AddJoint(R, First, JointMatrices[std::size_t(J[3])], W.W);
  AddJoint(R, First, JointMatrices[std::size_t(J[2])], W.Z);
  AddJoint(R, First, JointMatrices[std::size_t(J[1])], W.Y);
  AddJoint(R, First, JointMatrices[std::size_t(J[0])], W.X);
  return R;
}

/* TMatrix4::MultPoint of the blended matrix, inline: the division by W only when row 3 is
   not exactly (0, 0, 0, 1), and then through MultPoint itself (which raises on W zero). */
[[gnu::always_inline]] inline TVector3 BlendedPoint(const TBlended &M, const TVector3 &P)
{
  // A point counts with a fourth component of 1, so column 3 is added whole.
  const TColumn H = ((M.C[0] * P.X + M.C[1] * P.Y) + M.C[2] * P.Z) + M.C[3];
  // Affine joint matrices pass this test only if their weights sum to exactly 1. Weights 0.5 and
  // 0.25 leave 0.75 in the corner, and the division in MultPoint then evens out the missing
  // weight.
  if ((M.C[0][3] == 0) & (M.C[1][3] == 0) & (M.C[2][3] == 0) & (M.C[3][3] == 1))
    return TVector3(H[0], H[1], H[2]);
  TMatrix4 Full;
  for (int C = 0; C < 4; ++C)
    std::memcpy(Full.Data[C], &M.C[C], sizeof(M.C[C]));
  return Full.MultPoint(P);
}

/* MultDirection3x3 of the blended matrix. */
[[gnu::always_inline]] inline TVector3 BlendedDirection(const TBlended &M, const TVector3 &D)
{
  // Column 3 is left out because a translation does not turn a direction. Nothing is divided here,
  // so weights summing to 0.75 give a shorter vector.
  const TColumn H = (M.C[0] * D.X + M.C[1] * D.Y) + M.C[2] * D.Z;
  return TVector3(H[0], H[1], H[2]);
}

} // namespace

// Default directions are four empty spans, which are accepted for any number of points and switch
// that part off.
bool SkinPointsOnCpu(std::span<const TMatrix4> JointMatrices, std::span<const TVector4> Weights,
                     std::span<const std::int32_t> Joints, std::span<const TVector3> BindPose,
                     std::span<TVector3> Out, const std::string &GeometryName, bool &ZeroWeightsWarned)
{
  return SkinVerticesOnCpu(JointMatrices, Weights, Joints, BindPose, Out, TSkinnedDirections{}, GeometryName,
                           ZeroWeightsWarned);
}

// Works in two stages: all sizes and indices are checked before the first write, so a false result
// leaves every output as it was. Then each vertex gets one blended matrix, shared by its point,
// normal and tangent.
bool SkinVerticesOnCpu(std::span<const TMatrix4> JointMatrices, std::span<const TVector4> Weights,
                       std::span<const std::int32_t> Joints, std::span<const TVector3> BindPose,
                       std::span<TVector3> Out, const TSkinnedDirections &Directions,
                       const std::string &GeometryName, bool &ZeroWeightsWarned)
{
  const std::size_t Count = BindPose.size();
  // For 100 points a pair may hold 100 and 100 items or none at all; 100 inputs with an empty
  // output are refused.
  const auto PairFits = [Count](std::size_t Bind, std::size_t Result) {
    return (Bind == 0 && Result == 0) || (Bind == Count && Result == Count);
  };
  if (!PairFits(Directions.BindNormals.size(), Directions.Normals.size()) ||
      !PairFits(Directions.BindTangents.size(), Directions.Tangents.size())) {
    WriteWarning("", Format("Cannot animate using skin geometry %s, its normals or tangents do not match "
                            "its coordinates",
                            {GeometryName}));
    return false;
  }
  // One side of each pair is enough to look at, since the check above made both sides equal in
  // size.
  const bool WithNormals = !Directions.Normals.empty(), WithTangents = !Directions.Tangents.empty();
  // The remainder matters as well as the quotient: 10 indices for 2 vertices divide to 2 but leave
  // 2 over. An empty geometry passes even without joint matrices.
  if (Weights.size() != Count || Joints.size() / 4 != Count || Joints.size() % 4 != 0 ||
      Out.size() != Count || (Count != 0 && JointMatrices.empty())) {
    WriteWarning(
        "", Format("Cannot animate using skin geometry %s, JOINTS_0 and WEIGHTS_0 information for the mesh "
                   "not provided or has invalid size",
                   {GeometryName}));
    return false;
  }
  // All indices first, so that a bad one leaves the whole geometry untouched.
  const auto JointCount = static_cast<std::int64_t>(JointMatrices.size());
  // Indices with zero weight are checked too, because BlendJoints forms the reference to each of
  // the four matrices before the weight is looked at.
  for (std::size_t I = 0; I < Joints.size(); ++I)
    if (Joints[I] < 0 || Joints[I] >= JointCount) {
      // Four indices belong to one vertex, so a bad entry at position 9 is reported for vertex 2.
      WriteWarning(
          "", Format("Cannot animate using skin geometry %s, joint index %d (of vertex %d) is outside the "
                     "%d joints",
                     {GeometryName, Joints[I], static_cast<Int64>(I / 4), JointCount}));
      return false;
    }
  for (std::size_t I = 0; I < Count; ++I) {
    const TVector4 &W = Weights[I];
    TBlended M;
    // BlendJoints cannot take this case. Matrix 0 exists here, as a geometry with vertices was
    // refused above when there were no joint matrices.
    if (W.X == 0 && W.Y == 0 && W.Z == 0 && W.W == 0) [[unlikely]] {
      for (int C = 0; C < 4; ++C)
        M.C[C] = LoadColumn(JointMatrices[0], C);
      // The flag belongs to the caller, which decides how long the warning stays silent; Skin
      // nodes keep one flag for all their shapes.
      if (!ZeroWeightsWarned) {
        ZeroWeightsWarned = true;
        WriteWarning(
            "", "Encountered a vertex with zero weights, transforming it with weight 1 by the joint number "
                "0. This is workarounding known Blender < 3.2 bug. We recommend to upgrade to Blender 3.2 "
                "or newer and use \"Vertex Groups\" instead of \"Bone Envelopes\" at \"Armature\" modifier "
                "to avoid this issue.");
      }
    } else {
      M = BlendJoints(JointMatrices, &Joints[4 * I], W);
    }
    Out[I] = BlendedPoint(M, BindPose[I]);
    if (WithNormals)
      Directions.Normals[I] = BlendedDirection(M, Directions.BindNormals[I]);
    if (WithTangents) {
      const TVector4 &T = Directions.BindTangents[I];
      const TVector3 D = BlendedDirection(M, TVector3(T.X, T.Y, T.Z));
      Directions.Tangents[I] = TVector4(D.X, D.Y, D.Z, T.W);
    }
  }
  return true;
}

// Mesh calculation choice ----------------------------------------------------------------------

namespace {

// Shared by all Skin nodes in the process. It is read again at every skin update, so a new value
// takes effect at the next UpdateSkin. Access is not locked.
TSkinningCapabilities GlobalSkinningCapabilities;

} // namespace

const TSkinningCapabilities &SkinningCapabilities()
{
  return GlobalSkinningCapabilities;
}

void SetSkinningCapabilities(const TSkinningCapabilities &Value)
{
  GlobalSkinningCapabilities = Value;
}

// Reasons to stay on the CPU come first, then the texture is preferred to uniforms. If uniforms
// hold 64 joints and a texture 1024, then 65 joints go to the texture, or to the CPU when float
// textures are not available.
TInternalMeshCalculation ChooseSkinMeshCalculation(const TSkinningCapabilities &Capabilities,
                                                   const TSkinMeshCalculationInput &Input,
                                                   bool &TooManyJoints)
{
  TooManyJoints = false;
  // Returns with TooManyJoints still false, so that the joint count is not blamed when shaders
  // were ruled out for another reason.
  if (!Capabilities.ShadersCanSkin || !Input.OptionsAllowShaders || Input.ShadowVolumeCaster)
    return mcCpu;
  if (Capabilities.FloatJointTextures && Input.JointCount <= Capabilities.MaxJointsInTexture)
    return mcGpuTexture;
  if (Input.JointCount <= Capabilities.MaxJointsInUniforms)
    return mcGpuUniforms;
  // Reached only when shaders could be used but neither storage has room for the joints.
  TooManyJoints = true;
  return mcCpu;
}

// Skin node ------------------------------------------------------------------------------------

namespace {

/* Node's parent in the graph that places it: the first parent field that is not a Skin's
   joints list (a joint listed there is placed by the skeleton); null without one. Count
   gets the number of such parents. */
TX3DNode *PlacingParent(const TX3DNode &Node, Integer *Count = nullptr)
{
  TX3DNode *First = nullptr;
  Integer Found = 0;
  for (Integer I = 0; I < Node.ParentFieldsCount(); ++I) {
    TX3DNode *Parent = Node.ParentFieldsNode(I);
    if (Parent == nullptr)
      continue;
    // The field is compared, not just the class of the parent: a node that is also this Skin's
    // skeleton is still placed through that other field.
    if (auto *Skin = dynamic_cast<TSkinNode *>(Parent);
        Skin != nullptr && Node.ParentFields(I) == Skin->FdJoints)
      continue;
    if (First == nullptr)
      First = Parent;
    // Fields are counted, not distinct nodes, so two fields of the same parent count as two
    // places.
    ++Found;
  }
  if (Count != nullptr)
    *Count = Found;
  return First;
}

/* The transformation at which Node stands: the transform functionalities of its chain of
   placing parents, from the outermost down, and Node's own when WithOwn. */
TTransformation PlacementOf(TX3DNode &Node, bool WithOwn)
{
  std::vector<TX3DNode *> Chain;
  // The chain runs from the node outwards. Without WithOwn it starts at the parent, which gives
  // the space in which the node itself is placed.
  for (TX3DNode *N = WithOwn ? &Node : PlacingParent(Node); N != nullptr; N = PlacingParent(*N)) {
    bool Seen = false;
    for (const TX3DNode *Earlier : Chain)
      Seen = Seen || Earlier == N;
    if (Seen) // a cycle in the parent links: stop at its first repetition
      break;
    Chain.push_back(N);
  }
  TTransformation Result;
  Result.Init();
  // Walked backwards, from the outermost node inwards, because each transform is applied within
  // the space made by its ancestors. Nodes without a transform functionality change nothing.
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
    if (TTransformFunctionality *Transform = (*It)->TransformFunctionality())
      Transform->ApplyTransform(Result);
  return Result;
}

void *EnumerateSkinItems(TX3DNode *Parent, const TMFNode &Nodes, const TEnumerateChildrenFunction &Func)
{
  for (Integer I = 0; I < Nodes.Count(); ++I)
    if (TX3DNode *Child = Nodes.Items(I))
      if (void *Result = Func(Parent, Child))
        return Result;
  return nullptr;
}

} // namespace

// Joints are not offered from the joints list, since the skeleton is what places them. The first
// result that is not null ends the enumeration.
void *TSkinNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *Result = TAbstractChildNode::EnumerateActiveChildren(Func))
    return Result;
  if (TX3DNode *Skeleton = FdSkeleton->Value())
    if (void *Result = Func(this, Skeleton))
      return Result;
  return EnumerateSkinItems(this, *FdShapes, Func);
}

// Lets the nodes below find this Skin in the state. The push is undone in AfterTraverse before the
// base class finishes, mirroring the order here.
void TSkinNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  StateStack.Push();
  StateStack.Top().Skin = this;
}

void TSkinNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  StateStack.Pop();
  TAbstractChildNode::AfterTraverse(StateStack);
}

// Each matrix is inverse skeleton placement * joint placement * inverse bind matrix, leading from
// the bind pose to the space in which the skeleton stands. With translations only, a skeleton
// placed at height 2, a joint at 5 and an inverse bind of -3 give 0: the vertex is still in its
// bind position.
void TSkinNode::UpdateJointMatrices()
{
  TMatrix4 SkeletonInverse = TMatrix4::Identity();
  if (TX3DNode *Skeleton = FdSkeleton->Value();
      Skeleton != nullptr && Skeleton->TransformFunctionality() != nullptr)
    SkeletonInverse = PlacementOf(*Skeleton, false).InverseTransform;

  const Integer JointCount = FdJoints->Count();
  const TMatrix4List &InverseBind = FdInverseBindMatrices->Items();
  // The list is used whole or not at all. An empty one is accepted silently, and any other count
  // that does not match gives a warning and is ignored.
  const bool UseInverseBind = InverseBind.Count() == JointCount;
  if (!UseInverseBind && !InverseBind.Empty())
    WriteWarningOnceFormat(
        FInverseBindCountWarned,
        "Count of TSkinNode.inverseBindMatrices (%d) does not match count of TSkinNode.joints (%d)",
        {InverseBind.Count(), JointCount});
  // Every joint keeps its slot, even a null one, because the vertex data refers to joints by their
  // position in the list.
  FJointMatrices.resize(static_cast<std::size_t>(JointCount));
  for (Integer J = 0; J < JointCount; ++J) {
    TMatrix4 JointGlobal = TMatrix4::Identity();
    if (TX3DNode *Joint = FdJoints->Items(J)) {
      // A joint with no place in the graph counts as an identity transformation; with several
      // places the first placing parent is followed.
      Integer Places = 0;
      PlacingParent(*Joint, &Places);
      if (Places == 0)
        WriteWarningOnceFormat(FJointMissingWarned,
                               "Joint %s is not present in the scene, cannot determine transformation",
                               {Joint->X3DName()});
      else if (Places > 1)
        WriteWarningOnceFormat(FJointTwiceWarned,
                               "Joint %s is present in the scene more than once, using random transformation",
                               {Joint->X3DName()});
      if (Joint->TransformFunctionality() == nullptr)
        WriteWarningOnceFormat(
            FJointNoTransformWarned,
            "Joint %s does not support TTransformFunctionality, cannot determine transformation",
            {Joint->X3DName()});
      // Depends on the place alone: a joint without a transform functionality still follows its
      // ancestors.
      if (Places != 0)
        JointGlobal = PlacementOf(*Joint, true).Transform;
    }
    TMatrix4 M = SkeletonInverse * JointGlobal;
    if (UseInverseBind)
      M = M * InverseBind.Items(J);
    FJointMatrices[static_cast<std::size_t>(J)] = M;
  }
}

// Skinning always reads the stored bind pose and writes into the geometry's live lists, so errors
// do not build up from frame to frame. A shape lacking coordinates, weights or joints is left as
// it is.
void TSkinNode::UpdateShapeOnCpu(TX3DNode *ShapeNode)
{
  auto *Shape = dynamic_cast<TAbstractShapeNode *>(ShapeNode);
  if (Shape == nullptr)
    return;
  TAbstractGeometryNode *Geometry = Shape->Geometry();
  if (Geometry == nullptr)
    return;
  TSFNode *CoordField = Geometry->CoordField();
  if (CoordField == nullptr) {
    WriteWarningOnceFormat(FNoCoordWarned,
                           "Cannot animate using skin geometry %s, it does not have coordinates",
                           {Geometry->DescriptiveName()});
    return;
  }
  auto *Coord = dynamic_cast<TCoordinateNode *>(CoordField->Value());
  if (Coord == nullptr) {
    WriteWarningOnceFormat(
        FCoordKindWarned,
        "Cannot animate using skin geometry %s, the coordinates are not expressed as Coordinate node",
        {Geometry->DescriptiveName()});
    return;
  }
  TMFVec4f *Weights = nullptr;
  TMFInt32 *Joints = nullptr;
  if (!Geometry->SkinWeightsJoints(Weights, Joints) || Weights == nullptr || Joints == nullptr) {
    WriteWarningOnceFormat(
        FNoWeightsWarned,
        "Cannot animate using skin geometry %s, JOINTS_0 and WEIGHTS_0 information for the mesh "
        "not provided or has invalid size",
        {Geometry->DescriptiveName()});
    return;
  }

  // This list is the source of the bind pose when it is stored and the target of every skinning
  // after that.
  TVector3List &Points = Coord->FdPoint->Items();

  // Normals and tangents go with the points when there is one per point.
  auto *OneSided = dynamic_cast<TAbstractOneSidedMaterialNode *>(Shape->Material());
  const bool Lit = dynamic_cast<TMaterialNode *>(OneSided) != nullptr ||
                   dynamic_cast<TPhysicalMaterialNode *>(OneSided) != nullptr;
  // A count that does not match drops only the normals, while the points are still animated;
  // tangents are treated alike.
  TMFVec3f *Normals = Geometry->NormalList();
  if (Normals != nullptr && Normals->Items().Count() != Points.Count()) {
    WriteWarningOnceFormat(FNormalsCountWarned,
                           "When animating using skin geometry %s, coords and normals counts different",
                           {Geometry->DescriptiveName()});
    Normals = nullptr;
  }
  if (Normals == nullptr && Lit)
    WriteWarningOnce(FNoNormalsWarned,
                     "TODO: Normal vectors are not provided for a skinned geometry (using lit material), and "
                     "in effect the resulting animation will be slow as we'll recalculate normals more often "
                     "than necessary. For now it is adviced to generate models with normals included for "
                     "skinned meshes.");
  TMFVec4f *Tangents = Geometry->TangentList();
  if (Tangents != nullptr && Tangents->Items().Count() != Points.Count()) {
    WriteWarningOnceFormat(FTangentsCountWarned,
                           "When animating using skin geometry %s, coords and tangents counts different",
                           {Geometry->DescriptiveName()});
    Tangents = nullptr;
  }
  // Lit implies that OneSided is not null, so the order of the conditions matters here.
  if (Tangents == nullptr && Lit && OneSided->NormalTexture() != nullptr)
    WriteWarningOnce(FNoTangentsWarned,
                     "TODO: Tangent vectors are not provided for a skinned geometry (using lit material with "
                     "normalmap), and in effect the resulting animation will be slow as we'll recalculate "
                     "tangents more often than necessary. For now it is adviced to generate models with "
                     "tangents included for skinned meshes.");

  // Poses are found by geometry node, so two shapes with the same geometry share one.
  TBindPose *Pose = nullptr;
  for (TBindPose &Candidate : FBindPoses)
    if (Candidate.Geometry == Geometry)
      Pose = &Candidate;
  if (Pose == nullptr) {
    // The -1 stands for no recorded failure, as a joint count cannot be negative. The pointer to
    // the new entry stays valid, since nothing more is added during this call.
    FBindPoses.push_back(TBindPose{Geometry, {}, {}, {}, -1});
    Pose = &FBindPoses.back();
  }
  // The first update stores the bind pose; a changed count stores it again. A kind that
  // is absent frees its copy.
  if (Pose->Points.size() != static_cast<std::size_t>(Points.Count())) {
    Pose->Points.assign(Points.Span().begin(), Points.Span().end());
    // New points may fit the weights again, so an earlier failure is forgotten and skinning is
    // tried once more.
    Pose->FailedJointCount = -1;
  }
  // After the first update the sizes are equal, which keeps the deformed normals from being stored
  // over the bind pose.
  if (Normals == nullptr)
    Pose->Normals = {};
  else if (Pose->Normals.size() != static_cast<std::size_t>(Normals->Items().Count()))
    Pose->Normals.assign(Normals->Items().Span().begin(), Normals->Items().Span().end());
  if (Tangents == nullptr)
    Pose->Tangents = {};
  else if (Pose->Tangents.size() != static_cast<std::size_t>(Tangents->Items().Count()))
    Pose->Tangents.assign(Tangents->Items().Span().begin(), Tangents->Items().Span().end());

  const auto JointCount = static_cast<std::int64_t>(FJointMatrices.size());
  // After a failure with 20 joints the shape is passed over at each update until the joint count
  // or the point count changes.
  if (Pose->FailedJointCount == JointCount)
    return; // already warned, nothing changed that could mend it
  TSkinnedDirections Directions;
  if (Normals != nullptr) {
    Directions.BindNormals = Pose->Normals;
    Directions.Normals = Normals->Items().Span();
  }
  if (Tangents != nullptr) {
    Directions.BindTangents = Pose->Tangents;
    Directions.Tangents = Tangents->Items().Span();
  }
  // Input comes from the stored pose and output goes to the geometry, which keeps the two apart.
  if (!SkinVerticesOnCpu(FJointMatrices, Weights->Items().Span(), Joints->Items().Span(), Pose->Points,
                         Points.Span(), Directions, Geometry->DescriptiveName(), FZeroWeightsWarned)) {
    Pose->FailedJointCount = JointCount;
    return;
  }
  ++FCpuShapeUpdates;
  // Changes are announced only after success, and only for the lists that were written.
  Coord->FdPoint->Changed();
  if (Normals != nullptr)
    Normals->Changed();
  if (Tangents != nullptr)
    Tangents->Changed();
}

// Without a scene or render options the defaults of the input stand. The answer holds for the
// whole node, so a single shape that casts shadow volumes puts all its shapes on the CPU.
TInternalMeshCalculation TSkinNode::SkinningMode()
{
  TSkinMeshCalculationInput Input;
  Input.JointCount = FdJoints->Count();
  if (TX3DEventsEngine *Events = Scene()) {
    if (const TZelmarRenderOptions *Options = Events->EffectiveRenderOptions())
      Input.OptionsAllowShaders = Options->SkinnedAnimationShaders();
    // The loop ends at the first caster, and a shape without an appearance counts as one.
    if (Events->CastsShadowVolumes())
      for (Integer I = 0; I < FdShapes->Count() && !Input.ShadowVolumeCaster; ++I)
        if (auto *Shape = dynamic_cast<TAbstractShapeNode *>(FdShapes->Items(I))) {
          TAppearanceNode *Appearance = Shape->Appearance();
          Input.ShadowVolumeCaster = Appearance == nullptr || Appearance->ShadowCaster();
        }
  }
  bool TooManyJoints = false;
  const TInternalMeshCalculation Result =
      ChooseSkinMeshCalculation(SkinningCapabilities(), Input, TooManyJoints);
  if (TooManyJoints)
    WriteWarningOnceFormat(
        FTooManyJointsWarned,
        "Too many joints (%d) to perform skinning on GPU using shaders. The current GPU "
        "capabilities allow only %d joints in uniforms, and %d joints in texture. Consider "
        "adjusting your animation to use less joints. ",
        {Input.JointCount, SkinningCapabilities().MaxJointsInUniforms,
         SkinningCapabilities().MaxJointsInTexture});
  return Result;
}

// Undoes earlier CPU skinning when the node switches to shaders, which would otherwise deform
// points that are deformed already. The stored pose tells that this is needed, and it is removed
// at the end, so the work and the log message come once per switch.
void TSkinNode::UpdateShapeOnGpu(TX3DNode *ShapeNode)
{
  auto *Shape = dynamic_cast<TAbstractShapeNode *>(ShapeNode);
  if (Shape == nullptr || Shape->Geometry() == nullptr)
    return;
  TAbstractGeometryNode *Geometry = Shape->Geometry();
  const auto Pose = std::find_if(FBindPoses.begin(), FBindPoses.end(),
                                 [Geometry](const TBindPose &P) { return P.Geometry == Geometry; });
  if (Pose == FBindPoses.end())
    return; // never deformed on the CPU: the geometry holds its bind pose
  std::string SceneName = "nil";
  if (auto *SceneComponent = dynamic_cast<TComponent *>(Scene()))
    SceneName = SceneComponent->Name() + ":" + SceneComponent->ClassName();
  WriteLog("", Format("Shape %s (geometry: %s, scene: %s) was doing skinned animation on CPU, now it will do "
                      "it on GPU.\n  This may happen if you started animating it before rendering context "
                      "was initialized, or if you toggle CastShadows at run-time.\n  This requires to "
                      "reinitialize the Geometry.InternalXxx data, and shaders, so avoid changing this too "
                      "often at run-time to avoid performance hit.",
                      {Shape->DescriptiveName(), Geometry->DescriptiveName(), SceneName}));
  // The bind pose goes back into every list that still has its count.
  TSFNode *CoordField = Geometry->CoordField();
  // A list whose length changed since the pose was stored is left alone, as the old values no
  // longer belong to its items.
  if (auto *Coord = CoordField ? dynamic_cast<TCoordinateNode *>(CoordField->Value()) : nullptr;
      Coord != nullptr && static_cast<std::size_t>(Coord->FdPoint->Items().Count()) == Pose->Points.size()) {
    std::copy(Pose->Points.begin(), Pose->Points.end(), Coord->FdPoint->Items().Span().begin());
    Coord->FdPoint->Changed();
  }
  if (TMFVec3f *Normals = Geometry->NormalList();
      Normals != nullptr && !Pose->Normals.empty() &&
      static_cast<std::size_t>(Normals->Items().Count()) == Pose->Normals.size()) {
    std::copy(Pose->Normals.begin(), Pose->Normals.end(), Normals->Items().Span().begin());
    Normals->Changed();
  }
  if (TMFVec4f *Tangents = Geometry->TangentList();
      Tangents != nullptr && !Pose->Tangents.empty() &&
      static_cast<std::size_t>(Tangents->Items().Count()) == Pose->Tangents.size()) {
    std::copy(Pose->Tangents.begin(), Pose->Tangents.end(), Tangents->Items().Span().begin());
    Tangents->Changed();
  }
  // Has to be last, because erasing invalidates Pose. A later return to the CPU stores the pose
  // afresh from the geometry's lists.
  FBindPoses.erase(Pose);
}

// Ends the hold that AfterCreate took on the texture node with WaitForRelease.
TSkinNode::TOwnedJointTexture::~TOwnedJointTexture()
{
  if (Node != nullptr)
    NodeRelease(Node);
}

void TSkinNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  auto *Texture = TX3DNode::CreateNode<TPixelTextureNode>("", "");
  Texture->WaitForRelease();
  auto *Properties = TX3DNode::CreateNode<TTexturePropertiesNode>("", "");
  // Texels are matrix columns, not colours: filtering between neighbours would mix columns or the
  // matrices of different joints.
  Properties->FdMagnificationFilter->SetValue("NEAREST_PIXEL");
  Properties->FdMinificationFilter->SetValue("NEAREST_PIXEL");
  Properties->FdBoundaryModeS->SetValue("CLAMP_TO_EDGE");
  Properties->FdBoundaryModeT->SetValue("CLAMP_TO_EDGE");
  Properties->FdGuiTexture->SetValue(true);
  Texture->FdTextureProperties->SetValue(Properties);
  // A placeholder until the first UpdateJointTexture, which replaces it because its width is not
  // 4.
  Texture->FdImage->SetValue(std::make_unique<TRGBAlphaFloatImage>(1, 1, 1));
  FJointTexture.Node = Texture;
}

// Row J of the texture holds joint J, one matrix column per texel, so column 2 of joint 2 is texel
// 2 * 4 + 2 = 10. The texture has a new size only when the number of joints changes.
void TSkinNode::UpdateJointTexture()
{
  TPixelTextureNode *Texture = FJointTexture.Node;
  if (Texture == nullptr)
    return;
  const auto Count = Integer(FJointMatrices.size());
  static_assert(sizeof(TMatrix4) == 4 * sizeof(TVector4), "a joint matrix is four RGBA float texels");
  const std::span<const TVector4> Texels(reinterpret_cast<const TVector4 *>(FJointMatrices.data()),
                                         FJointMatrices.size() * 4);
  auto *Image = dynamic_cast<TRGBAlphaFloatImage *>(&Texture->FdImage->Value());
  if (Image == nullptr || Image->Width() != 4 || Image->Height() != Cardinal(Count)) {
    Texture->FdImage->SetValue(std::make_unique<TRGBAlphaFloatImage>(4, Cardinal(Count), 1));
    // The pointer is fetched again because SetValue put another image in the place of the one seen
    // before.
    Image = dynamic_cast<TRGBAlphaFloatImage *>(&Texture->FdImage->Value());
  }
  ++FJointTextureUpdates;
  // With a renderer resource the matrices go straight to it, and the pixels of the image are not
  // touched.
  if (TInternalRendererResource *Resource = Texture->InternalRendererResource()) {
    Resource->UpdateTextureContentsRgbaFloat(4, Count, Texels);
    return;
  }
  if (Image != nullptr && !Texels.empty())
    std::copy(Texels.begin(), Texels.end(), Image->Pixels());
  // No resource exists yet, so the matrices wait in the image and the texture is marked for
  // loading from there.
  Texture->SetIsTextureLoaded(false);
}

// Repeats the skinning on the CPU just to find the extent of the pose, since on the GPU the
// coordinates stay in the bind pose. It uses the matrices of the last UpdateSkin and visits every
// point. Box is set only when the result is true; false means the data does not fit or the node
// skins on the CPU.
bool TSkinNode::GpuSkinnedPoseBox(TAbstractGeometryNode &Geometry, const TMatrix4 *Transform,
                                  TBox3D &Box) const
{
  if (FMeshCalculation == mcCpu || FJointMatrices.empty())
    return false;
  TSFNode *CoordField = Geometry.CoordField();
  auto *Coord = CoordField != nullptr ? dynamic_cast<TCoordinateNode *>(CoordField->Value()) : nullptr;
  TMFVec4f *Weights = nullptr;
  TMFInt32 *Joints = nullptr;
  if (Coord == nullptr || !Geometry.SkinWeightsJoints(Weights, Joints) || Weights == nullptr ||
      Joints == nullptr)
    return false;
  const std::span<const TVector3> Points = Coord->FdPoint->Items().Span();
  const std::span<const TVector4> W = Weights->Items().Span();
  const std::span<const std::int32_t> J = Joints->Items().Span();
  if (W.size() != Points.size() || J.size() != Points.size() * 4)
    return false;
  const auto JointCount = static_cast<std::int64_t>(FJointMatrices.size());
  // Checked before blending, which uses the indices without a test of its own.
  for (const std::int32_t Index : J)
    if (Index < 0 || Index >= JointCount)
      return false;
  TBox3D Result = TBox3D::Empty();
  for (std::size_t I = 0; I < Points.size(); ++I) {
    const TVector4 &V = W[I];
    const std::int32_t *K = &J[I * 4];
    // The same rules as in SkinVerticesOnCpu: the same order of the sum, and joint 0 for a vertex
    // whose weights are all zero.
    const TMatrix4 M =
        V.X == 0 && V.Y == 0 && V.Z == 0 && V.W == 0
            ? FJointMatrices[0]
            : FJointMatrices[std::size_t(K[3])] * V.W + FJointMatrices[std::size_t(K[2])] * V.Z +
                  FJointMatrices[std::size_t(K[1])] * V.Y + FJointMatrices[std::size_t(K[0])] * V.X;
    TVector3 P = M.MultPoint(Points[I]);
    // Transforming each point, and not the finished box, keeps the box tight in the target space.
    // Without points the box stays empty and the result is still true.
    if (Transform != nullptr)
      P = Transform->MultPoint(P);
    Result.Include(P);
  }
  Box = Result;
  return true;
}

// The order matters: the mode is chosen first, as it decides how shapes are treated and what
// GpuSkinnedPoseBox answers, and the matrices come before the shapes and the texture that read
// them. At the end, shapes without a box of their own are told that their bounds changed, because
// on the GPU no coordinate change would say so.
void TSkinNode::UpdateSkin()
{
  if (FdShapes->Count() == 0)
    return;
  FMeshCalculation = SkinningMode();
  UpdateJointMatrices();
  // Forget the bind poses of geometries no longer among the shapes.
  std::vector<const TX3DNode *> Current;
  for (Integer I = 0; I < FdShapes->Count(); ++I)
    if (auto *Shape = dynamic_cast<TAbstractShapeNode *>(FdShapes->Items(I)))
      Current.push_back(Shape->Geometry());
  // Poses are keyed by node pointer, so dropping the unused ones also keeps the list from growing
  // as shapes come and go.
  std::erase_if(FBindPoses, [&Current](const TBindPose &Pose) {
    return std::find(Current.begin(), Current.end(), Pose.Geometry) == Current.end();
  });
  for (Integer I = 0; I < FdShapes->Count(); ++I)
    if (FMeshCalculation == mcCpu)
      UpdateShapeOnCpu(FdShapes->Items(I));
    else
      UpdateShapeOnGpu(FdShapes->Items(I));
  // With uniforms nothing is uploaded here, and the matrices simply remain in FJointMatrices.
  if (FMeshCalculation == mcGpuTexture)
    UpdateJointTexture();
  // The coordinates keep their bind pose on the GPU: the boxes of the shapes (made from
  // the skinned pose, GpuSkinnedPoseBox) follow the joints.
  if (FMeshCalculation != mcCpu && Scene() != nullptr)
    for (Integer I = 0; I < FdShapes->Count(); ++I)
      if (auto *Shape = dynamic_cast<TAbstractShapeNode *>(FdShapes->Items(I));
          Shape && Shape->BBox().IsEmpty())
        Scene()->InternalChangedField(*Shape->FdBboxSize, chBBox);
}

} // namespace zelmar
