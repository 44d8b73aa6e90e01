/*
 * Turns a Spine or Dragon Bones JSON skeleton into an X3D graph: a Transform per bone, a Transform
 * with a Switch per slot, a node per attachment, and a TimeSensor with interpolators per
 * animation. LoadSpine picks the texture source and parses the text; TSkeleton::Parse then reads
 * bones, slots, skins and animations in that order, because each step looks up what the earlier
 * ones made. TSkeleton::BuildNodes follows the same dependency with nodes: bones, attachments,
 * slots, animations. Weighted meshes are sampled while parsing, by posing the shared TBone objects
 * for a moment and restoring them. Errors in the data raise ESpineReadError, while many smaller
 * defects only warn.
 */
#include "engine/loaders/spine_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/files/json_access.h"
#include "engine/files/uri.h"
#include "engine/loaders/model_references.h"
#include "engine/math/colors.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

const char *const Category = "Spine";
const char *const SkeletonCategory = "Spine JSON skeleton";
const Double Pi = 3.14159265358979323846;

/* Sample times of one weighted-mesh animation (key times plus the 0.15 s grid). */
const std::size_t MaxWeightedMeshSamples = 10000;
/* Numbers (sample count x vertex data) one weighted-mesh or deform resampling may hold. */
const std::size_t MaxWeightedMeshNumbers = std::size_t(16) * 1024 * 1024;

// JSON access with defaults -------------------------------------------------------

const TJson *Member(const TJson &J, const char *Name)
{
  return JsonMember(J, Name);
}

// A member of the wrong type reads as missing, so callers have one null case to handle.
// ArrayMember does the same for arrays.
const TJson *ObjectMember(const TJson &J, const char *Name)
{
  const TJson *M = Member(J, Name);
  return M && JsonIsObject(*M) ? M : nullptr;
}

const TJson *ArrayMember(const TJson &J, const char *Name)
{
  const TJson *M = Member(J, Name);
  return M && JsonIsArray(*M) ? M : nullptr;
}

Double NumberValue(const TJson &J, Double Default)
{
  return JsonIsNumber(J) ? JsonDouble(J) : Default;
}

Single Num(const TJson &J, const char *Name, Single Default)
{
  const TJson *M = Member(J, Name);
  return M ? Single(NumberValue(*M, Default)) : Default;
}

// Brings any JSON number into Integer's range instead of letting the cast overflow: 3.9 becomes 3,
// -3.9 becomes -3, and a value beyond either end becomes that end. Anything that is no number
// gives Default.
Integer IntValue(const TJson &J, Integer Default)
{
  if (JsonIsNumberInteger(J)) {
    // Unsigned values are handled apart, since one above the largest Int64 would not survive
    // JsonInt64.
    if (JsonIsNumberUnsigned(J))
      return Integer(std::min<std::uint64_t>(JsonQWord(J), std::numeric_limits<Integer>::max()));
    return Integer(std::clamp<Int64>(JsonInt64(J), std::numeric_limits<Integer>::min(),
                                     std::numeric_limits<Integer>::max()));
  }
  if (JsonIsNumberFloat(J)) {
    const Double D = JsonDouble(J);
    // Infinity and NaN have no integer value, and converting NaN is undefined, so they count as
    // absent.
    if (!std::isfinite(D))
      return Default;
    return Integer(std::clamp<Double>(std::trunc(D), std::numeric_limits<Integer>::min(),
                                      std::numeric_limits<Integer>::max()));
  }
  return Default;
}

Integer Int(const TJson &J, const char *Name, Integer Default)
{
  const TJson *M = Member(J, Name);
  return M ? IntValue(*M, Default) : Default;
}

std::string Str(const TJson &J, const char *Name, const std::string &Default)
{
  const TJson *M = Member(J, Name);
  return M && JsonIsString(*M) ? JsonString(*M) : Default;
}

bool Bool(const TJson &J, const char *Name, bool Default)
{
  const TJson *M = Member(J, Name);
  return M && JsonIsBoolean(*M) ? JsonBool(*M) : Default;
}

/* A key's "time": refused when not finite (it would stall the sampling). */
Single KeyTime(const TJson &Key)
{
  const Single T = Num(Key, "time", 0);
  if (!std::isfinite(T))
    throw ESpineReadError("Timeline time is not a finite number");
  return T;
}

// The tolerance is 0.0001 of the smaller magnitude, but at least 0.0001. So 1000 and 1000.05 are
// the same (tolerance 0.1), while 1 and 1.05 are not.
bool SameSingle(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 0.0001f, 0.0001f);
}

// Where Value lies between Start and End: 1.5 between 1 and 3 gives 0.25. Nearly equal ends give 0
// instead of a division by almost nothing. The result is not limited to 0..1.
Single RangeFraction(Single Value, Single Start, Single End)
{
  if (SameSingle(Start, End))
    return 0;
  return (Value - Start) / (End - Start);
}

// Appends the numbers of an array to List two at a time. Items that are no numbers are passed over
// without breaking the pair: [1, "a", 2] gives (1, 2). A number left over at the end is dropped,
// and NoOddWarning silences the warning for mesh "vertices", whose weighted layout may well have
// an odd length.
void ReadVector2List(const TJson &J, const char *Name, std::vector<TVector2> &List, bool NoOddWarning)
{
  const TJson *A = ArrayMember(J, Name);
  if (!A)
    return;
  bool HasX = false;
  Single X = 0;
  for (const TJson &Item : JsonItems(*A)) {
    if (!JsonIsNumber(Item))
      continue;
    if (!HasX) {
      X = JsonSingle(Item);
      HasX = true;
    } else {
      List.emplace_back(X, JsonSingle(Item));
      HasX = false;
    }
  }
  if (HasX && !NoOddWarning)
    WriteWarning(Category, "Vector2 list (like uvs or vertices) ends in the middle of the vector.");
}

// Bones ------------------------------------------------------------------------------

struct TBone {
  std::string Name;
  Single Length = 0, X = 0, Y = 0, ScaleX = 1, ScaleY = 1, Rotation = 0;
  bool InheritScale = true, InheritRotation = true;
  // Points into the skeleton's bone list, where the parent stands before its children; null for
  // the root.
  TBone *Parent = nullptr;
  TVector2 WorldPosition, WorldScale;
  Single WorldRotation = 0;
  // M turns and scales bone space into skeleton space, and Inv undoes it. The shift is kept apart
  // in WorldPosition.
  Single M[2][2] = {{1, 0}, {0, 1}}, Inv[2][2] = {{1, 0}, {0, 1}};
  // The setup pose, put aside while Calculate poses the bones. SetupSaved tells whether it holds
  // anything.
  TVector2 SavedPosition, SavedScale;
  Single SavedRotation = 0;
  bool SetupSaved = false;
  TTransformNode *Node = nullptr; // in the graph once built

  // Reads the parent's world values, so the parent must be updated first; callers get this by
  // walking the bone list in order. Angles add and scales multiply separately, which lets each be
  // inherited or not. With a parent at (10, 0) turned by 90 degrees, a child at (5, 0) lands at
  // (10, 5), and its own 30 degrees become 120.
  void UpdateWorldTransform()
  {
    WorldPosition = TVector2(X, Y);
    WorldScale = TVector2(ScaleX, ScaleY);
    WorldRotation = Rotation;
    if (Parent) {
      WorldPosition = Parent->ToWorldSpace(TVector2(X, Y));
      if (InheritScale)
        WorldScale = TVector2(ScaleX * Parent->WorldScale[0], ScaleY * Parent->WorldScale[1]);
      if (InheritRotation)
        WorldRotation = Rotation + Parent->WorldRotation;
    }
    const Single A = Single(WorldRotation * Pi / 180);
    const Single CA = std::cos(A), SA = std::sin(A), SX = WorldScale[0], SY = WorldScale[1];
    M[0][0] = CA * SX;
    M[0][1] = -SA * SY;
    M[1][0] = SA * SX;
    M[1][1] = CA * SY;
    // A zero scale has no inverse: that row maps everything to 0 instead of dividing by 0.
    Inv[0][0] = SX != 0 ? CA / SX : 0;
    Inv[0][1] = SX != 0 ? SA / SX : 0;
    Inv[1][0] = SY != 0 ? -SA / SY : 0;
    Inv[1][1] = SY != 0 ? CA / SY : 0;
  }
  TVector2 ToWorldSpace(const TVector2 &P) const
  {
    return TVector2(M[0][0] * P[0] + M[0][1] * P[1] + WorldPosition[0],
                    M[1][0] * P[0] + M[1][1] * P[1] + WorldPosition[1]);
  }
  // The reverse of ToWorldSpace: take off the position first, then undo turn and scale. On an axis
  // of zero scale the result is 0.
  TVector2 ToLocalSpace(const TVector2 &P) const
  {
    const TVector2 D(P[0] - WorldPosition[0], P[1] - WorldPosition[1]);
    return TVector2(Inv[0][0] * D[0] + Inv[0][1] * D[1], Inv[1][0] * D[0] + Inv[1][1] * D[1]);
  }
  // A second call before the restore does nothing, so the setup pose can't be overwritten by an
  // animated one.
  void SaveSetupPose()
  {
    if (SetupSaved)
      return;
    SavedPosition = TVector2(X, Y);
    SavedScale = TVector2(ScaleX, ScaleY);
    SavedRotation = Rotation;
    SetupSaved = true;
  }
  // Brings back only the local values; the caller must run UpdateWorldTransform for the matrices
  // to follow.
  void RestoreSetupPose()
  {
    if (!SetupSaved)
      return;
    X = SavedPosition[0];
    Y = SavedPosition[1];
    ScaleX = SavedScale[0];
    ScaleY = SavedScale[1];
    Rotation = SavedRotation;
    SetupSaved = false;
  }
};

using TBoneList = std::vector<std::unique_ptr<TBone>>;

/* The first bone of that name among the first Count bones of the list. */
TBone *FindBone(const TBoneList &Bones, const std::string &Name, std::size_t Count)
{
  for (std::size_t I = 0; I < Count && I < Bones.size(); ++I)
    if (Bones[I]->Name == Name)
      return Bones[I].get();
  throw ESpineReadError("Bone name \"" + Name + "\" not found");
}

TBone *FindBone(const TBoneList &Bones, const std::string &Name)
{
  return FindBone(Bones, Name, Bones.size());
}

// Skeleton-wide state --------------------------------------------------------------------

struct TContext {
  std::string BaseUrl; // the model URL without anchor: base of every node
  TX3DRootNode *Root = nullptr;
  Int64 Nodes = 0;
  /* Counts N new nodes against the node budget. */
  void Count(Int64 N = 1)
  {
    // Callers count before they create, so a file over the budget stops before the next nodes are
    // made. Reaching the limit exactly is still allowed.
    Nodes += N;
    if (Nodes > Limits().X3DMaxNodes)
      throw ESpineReadError("Too many nodes (more than " + std::to_string(Limits().X3DMaxNodes) + ")");
  }
};

// Attachments -------------------------------------------------------------------------

enum class TAttachmentKind { Region, Mesh, SkinnedMesh, Path, Clipping };

// One bone's pull on a mesh vertex: the vertex position in that bone's own space and the share it
// has in the blend.
struct TMeshVertexBone {
  TBone *Bone = nullptr;
  Single X = 0, Y = 0, Weight = 0;
};

struct TMeshVertex {
  // Where this vertex starts in a deform key's flat number list, which holds an x and a y for each
  // bone of each vertex. After a first vertex with 3 bones the next one starts at 6.
  Integer DeformIndex = 0;
  std::vector<TMeshVertexBone> Bones;
};

// One struct serves all five kinds, and Kind decides which fields are filled. SlotName and
// AttachmentName are the key FindAttachment searches by, while Name is used for node names and,
// without a Path, for the texture.
struct TAttachment {
  TAttachmentKind Kind = TAttachmentKind::Region;
  std::string SlotName, AttachmentName, Name;
  TX3DNodeOwner<TTransformNode> Node;
  // Set once a slot has taken the node as a child, so that a second slot using it can be noticed.
  bool NodeUsedAsChild = false;
  TUnlitMaterialNode *Material = nullptr;
  TX3DNodeOwner<TAppearanceNode> Appearance;
  // region and meshes
  Single X = 0, Y = 0, ScaleX = 1, ScaleY = 1, Rotation = 0;
  Integer Width = 0, Height = 0;
  std::string Path;
  // meshes
  TCoordinateNode *Coord = nullptr;
  // For a weighted mesh, Vertices holds the setup pose in skeleton space, worked out from Weights.
  // For a plain mesh it holds the positions as read.
  std::vector<TVector2> UVs, Vertices;
  std::vector<std::int32_t> Triangles, Edges;
  Integer Hull = 0;
  std::vector<TMeshVertex> Weights;
  // path
  std::vector<Single> Lengths;

  bool IsMesh() const { return Kind == TAttachmentKind::Mesh || Kind == TAttachmentKind::SkinnedMesh; }
  std::string ClassName() const
  {
    switch (Kind) {
    case TAttachmentKind::Region:
      return "TRegionAttachment";
    case TAttachmentKind::Mesh:
      return "TMeshAttachment";
    case TAttachmentKind::SkinnedMesh:
      return "TSkinnedMeshAttachment";
    case TAttachmentKind::Path:
      return "TPathAttachment";
    case TAttachmentKind::Clipping:
      return "TClippingAttachment";
    }
    return "TAttachment";
  }
  std::string NodeSuffix() const { return "Slot_" + SlotName + "_Attachment_" + Name; }

  void Parse(const TJson &J, const TBoneList &Bones);
  void ParseWeights(const TJson &Array, const TBoneList &Bones);
  void BuildNodes(TContext &C, TSpineTextureLoader &Loader);
  void BuildMaterial(TContext &C);
  TAbstractGeometryNode *BuildRegionGeometry(TContext &C, const TSpineTextureInfo &Info);
  TAbstractGeometryNode *BuildMeshGeometry(TContext &C, const TSpineTextureInfo &Info);
  void BuildPath(TContext &C);
  void BuildClipping(TContext &C);
  void AttachToBone(const TBone &Bone);
};

// Kind, SlotName and AttachmentName must be set before the call: Kind selects the fields to read,
// and AttachmentName stands in for a missing "name". The bones must have their world transforms,
// since weighted vertices are placed with them.
void TAttachment::Parse(const TJson &J, const TBoneList &Bones)
{
  Name = Str(J, "name", AttachmentName);
  if (Kind == TAttachmentKind::Path || Kind == TAttachmentKind::Clipping) {
    const Integer VertexCount = Int(J, "vertexCount", 0);
    ReadVector2List(J, "vertices", Vertices, false);
    const char *What = Kind == TAttachmentKind::Path ? "path" : "clipping";
    // The count is raised to at least 0 before the cast, as a negative one would turn into a huge
    // size. The second test then still reports it.
    if (std::size_t(std::max(VertexCount, 0)) != Vertices.size() || VertexCount < 0)
      WriteWarningUncategorized(std::string("Spine \"") + What +
                                "\" attachment has unexpected \"vertices\" count: expected " +
                                std::to_string(VertexCount) + ", has " + std::to_string(Vertices.size()));
    if (Kind == TAttachmentKind::Path) {
      if (const TJson *A = ArrayMember(J, "lengths"))
        for (const TJson &Item : JsonItems(*A))
          Lengths.push_back(Single(NumberValue(Item, 0)));
      // One length is expected for every three vertices: a "vertexCount" of 9 calls for 3 lengths.
      if (std::size_t(std::max(VertexCount / 3, 0)) != Lengths.size() || VertexCount < 0)
        WriteWarningUncategorized("Spine \"path\" attachment has unexpected \"lengths\" count: expected " +
                                  std::to_string(VertexCount / 3) + ", has " +
                                  std::to_string(Lengths.size()));
    }
    return;
  }
  X = Num(J, "x", 0);
  Y = Num(J, "y", 0);
  ScaleX = Num(J, "scaleX", 1);
  ScaleY = Num(J, "scaleY", 1);
  Rotation = Num(J, "rotation", 0);
  Width = Int(J, "width", 0);
  Height = Int(J, "height", 0);
  Path = Str(J, "path", "");
  if (!IsMesh())
    return;
  ReadVector2List(J, "uvs", UVs, false);
  if (const TJson *A = ArrayMember(J, "triangles"))
    for (const TJson &Item : JsonItems(*A))
      Triangles.push_back(IntValue(Item, 0));
  if (Triangles.size() % 3 != 0)
    WriteWarning(Category, "Triangles list ends in the middle of the triangle");
  if (Triangles.empty())
    WriteWarning(Category, "Triangles empty, mesh is empty");
  if (const TJson *A = ArrayMember(J, "edges"))
    for (const TJson &Item : JsonItems(*A))
      Edges.push_back(IntValue(Item, 0));
  Hull = Int(J, "hull", 0);
  ReadVector2List(J, "vertices", Vertices, true);
  // Tells the two layouts of "vertices" apart by length. A plain mesh of 4 vertices has 4 UVs and
  // 8 numbers, so 4 pairs. Weighted with one bone each it has 4 x 5 = 20 numbers, which read as 10
  // pairs; those mean nothing as positions, so they are thrown away and the array is read again.
  if (Vertices.size() <= UVs.size())
    return;
  Vertices.clear();
  if (const TJson *A = ArrayMember(J, "vertices"))
    ParseWeights(*A, Bones);
  // Each vertex is the sum of what its bones make of it, times their weights. Two bones of weight
  // 0.5 that place it at (0, 0) and (2, 4) give (1, 2).
  for (const TMeshVertex &V : Weights) {
    TVector2 P(0, 0);
    for (const TMeshVertexBone &B : V.Bones) {
      const TVector2 W = B.Bone->ToWorldSpace(TVector2(B.X, B.Y));
      P = TVector2(P[0] + B.Weight * W[0], P[1] + B.Weight * W[1]);
    }
    Vertices.push_back(P);
  }
}

void TAttachment::ParseWeights(const TJson &Array, const TBoneList &Bones)
{
  const Int64 Length = Int64(JsonSize(Array));
  Int64 I = 0, D = 0;
  while (I < Length) {
    const Int64 N = std::max<Integer>(IntValue(JsonItem(Array, std::size_t(I)), 0), 0);
    // The record's last number sits at I + 4 * N and must be inside the array. With 5 items and N
    // = 1 that is index 4, which fits. On a short record reading ends, and the vertices before it
    // are kept.
    if (I + 4 * N >= Length) {
      WriteWarning(Category,
                   "mesh weights (called \"vertices\" in JSON) do not have enough items (last bonesCount = " +
                       std::to_string(N) + ", but array does not have enough floats)");
      break;
    }
    // A vertex without bones is kept, since triangles and UVs count vertices by position; its
    // weighted sum is (0, 0).
    if (N == 0)
      WriteWarning(Category, "mesh bonesCount is <= 0");
    TMeshVertex Vertex;
    for (Int64 B = 0; B < N; ++B) {
      const std::size_t First = std::size_t(I + 1 + 4 * B);
      const Integer BoneIndex = IntValue(JsonItem(Array, First), -1);
      // The index becomes a pointer that is followed later, so a bad one raises instead of being
      // passed over.
      if (BoneIndex < 0 || std::size_t(BoneIndex) >= Bones.size())
        throw ESpineReadError("Invalid bone index in mesh.vertices: " + std::to_string(BoneIndex));
      TMeshVertexBone VB;
      VB.Bone = Bones[std::size_t(BoneIndex)].get();
      VB.X = Single(NumberValue(JsonItem(Array, First + 1), 0));
      VB.Y = Single(NumberValue(JsonItem(Array, First + 2), 0));
      VB.Weight = Single(NumberValue(JsonItem(Array, First + 3), 0));
      Vertex.Bones.push_back(VB);
    }
    Vertex.DeformIndex = Integer(std::min<Int64>(D, std::numeric_limits<Integer>::max()));
    Weights.push_back(std::move(Vertex));
    I += 4 * N + 1;
    D += 2 * N;
  }
}

// Unlit white, so the texture shows in its own colours. TSlot::BuildNodes later writes the slot's
// colour and transparency into Material, and colour timelines are routed to it.
void TAttachment::BuildMaterial(TContext &C)
{
  C.Count(2);
  Material = TUnlitMaterialNode::Create("Material_" + NodeSuffix(), C.BaseUrl);
  Material->SetEmissiveColor(TVector3(1, 1, 1));
  Appearance.reset(TAppearanceNode::Create("Appearance_" + NodeSuffix(), C.BaseUrl));
  Appearance->SetMaterial(Material);
}

// The transform set here is relative to the slot, which hangs below its bone. Afterwards Node,
// Material and, for a textured region or mesh, Coord are ready for slots and animations to use.
void TAttachment::BuildNodes(TContext &C, TSpineTextureLoader &Loader)
{
  if (Kind == TAttachmentKind::Path) {
    BuildPath(C);
    return;
  }
  if (Kind == TAttachmentKind::Clipping) {
    BuildClipping(C);
    return;
  }
  if (Node)
    WriteWarning(Category, "TRegionAttachment.BuildNodes multiple times on same node");
  C.Count(2);
  Node.reset(TTransformNode::Create(NodeSuffix(), C.BaseUrl));
  Node->SetTranslation(TVector3(X, Y, 0));
  Node->SetScale(TVector3(ScaleX, ScaleY, 1));
  Node->SetRotation(TVector4(0, 0, 1, Single(Rotation * Pi / 180)));
  TShapeNode *Shape = TShapeNode::Create("", C.BaseUrl);
  Node->FdChildren->Add(Shape);
  BuildMaterial(C);
  Shape->SetAppearance(Appearance.get());
  TSpineTextureInfo Info;
  // "path" wins over the name when given, so several attachments can show the same image.
  TImageTextureNode *Texture = Loader.TextureNodeFor(Path.empty() ? Name : Path, Info);
  if (Texture)
    Appearance->SetTexture(Texture);
  Appearance->SetAlphaMode(amBlend);
  // The texture coordinates come from Info, which is only valid with a texture. Without one the
  // shape stays without geometry and Coord stays null, which AttachToBone and
  // TAnimation::BuildNodes test for.
  if (Texture)
    Shape->SetGeometry(IsMesh() ? BuildMeshGeometry(C, Info) : BuildRegionGeometry(C, Info));
}

// Makes a rectangle centred on the attachment's origin and shrunk to the part of the image that
// was kept after trimming. At a width of 100 with TexRect from 0.1 to 0.9, x runs from -40 to 40,
// so the picture stays where the untrimmed one would be.
TAbstractGeometryNode *TAttachment::BuildRegionGeometry(TContext &C, const TSpineTextureInfo &Info)
{
  C.Count(3);
  TIndexedTriangleSetNode *Geometry = TIndexedTriangleSetNode::Create("", C.BaseUrl);
  Geometry->SetNormalPerVertex(false);
  Geometry->SetSolid(false);
  // Two triangles over corners 0 to 3. The points below and Info.TexCoord use the same order:
  // bottom-left, bottom-right, top-right, top-left.
  const std::int32_t Index[6] = {0, 1, 2, 0, 2, 3};
  Geometry->SetIndex(std::span<const std::int32_t>(Index, 6));
  const auto Map = [](Single F, Integer Size) { return Single(-Double(Size) / 2 + Double(F) * Size); };
  const Single X0 = Map(Info.TexRect[0][0], Width), X1 = Map(Info.TexRect[1][0], Width);
  const Single Y0 = Map(Info.TexRect[0][1], Height), Y1 = Map(Info.TexRect[1][1], Height);
  const TVector3 Points[4] = {TVector3(X0, Y0, 0), TVector3(X1, Y0, 0), TVector3(X1, Y1, 0),
                              TVector3(X0, Y1, 0)};
  Coord = TCoordinateNode::Create("Coordinate_" + NodeSuffix(), C.BaseUrl);
  Coord->SetPoint(std::span<const TVector3>(Points, 4));
  TTextureCoordinateNode *TexCoord = TTextureCoordinateNode::Create("", C.BaseUrl);
  TexCoord->SetPoint(std::span<const TVector2>(Info.TexCoord.data(), 4));
  Geometry->SetCoord(Coord);
  Geometry->SetTexCoord(TexCoord);
  return Geometry;
}

// Builds the triangles from the file's index list and moves the UVs, which span the attachment's
// own image, into the part of the page its region takes.
TAbstractGeometryNode *TAttachment::BuildMeshGeometry(TContext &C, const TSpineTextureInfo &Info)
{
  C.Count(3);
  TIndexedTriangleSetNode *Geometry = TIndexedTriangleSetNode::Create("", C.BaseUrl);
  Geometry->SetNormalPerVertex(false);
  Geometry->SetSolid(false);
  // Every index of a triangle must name a vertex with a position and a texture coordinate.
  const std::size_t VertexCount = std::min(Vertices.size(), UVs.size());
  std::vector<std::int32_t> Index;
  std::size_t Dropped = 0;
  // A triangle with one bad index is dropped whole. One or two indexes left at the end of the list
  // never form a group and are not looked at.
  for (std::size_t T = 0; T + 2 < Triangles.size(); T += 3) {
    const bool Valid =
        std::all_of(Triangles.begin() + std::ptrdiff_t(T), Triangles.begin() + std::ptrdiff_t(T + 3),
                    [VertexCount](std::int32_t I) { return I >= 0 && std::size_t(I) < VertexCount; });
    if (Valid)
      Index.insert(Index.end(), Triangles.begin() + std::ptrdiff_t(T),
                   Triangles.begin() + std::ptrdiff_t(T + 3));
    else
      ++Dropped;
  }
  if (Dropped > 0)
    WriteWarning(Category, "Mesh \"" + NodeSuffix() + "\" has " + std::to_string(Dropped) +
                               " triangles with indexes outside its " + std::to_string(VertexCount) +
                               " vertices; they are dropped");
  Geometry->SetIndex(std::span<const std::int32_t>(Index));
  std::vector<TVector3> Points;
  Points.reserve(Vertices.size());
  // All positions go in, also those beyond the UV count, so point numbers stay equal to vertex
  // numbers; the animated point lists rely on that.
  for (const TVector2 &V : Vertices)
    Points.emplace_back(V[0], V[1], 0);
  Coord = TCoordinateNode::Create("Coordinate_" + NodeSuffix(), C.BaseUrl);
  Coord->SetPoint(std::span<const TVector3>(Points));
  Geometry->SetCoord(Coord);
  if (Info.TexRotated)
    WriteWarning(std::string("Spine ") + UriDisplay(C.BaseUrl),
                 "Atlas region used for mesh attachment is rotated. This is not supported, texture will be "
                 "applied incorrectly. Export with \"Rotation\" turned off in \"Texture Packer Settings\".");
  // Corners 0 and 2 are opposite ones, also in the rotated order, so their minimum and maximum
  // span the region.
  const Single MinU = std::min(Info.TexCoord[0][0], Info.TexCoord[2][0]);
  const Single MaxU = std::max(Info.TexCoord[0][0], Info.TexCoord[2][0]);
  const Single MinV = std::min(Info.TexCoord[0][1], Info.TexCoord[2][1]);
  const Single MaxV = std::max(Info.TexCoord[0][1], Info.TexCoord[2][1]);
  std::vector<TVector2> TexPoints;
  TexPoints.reserve(UVs.size());
  // The file's v runs down and the texture's runs up, hence 1 - v. In a region spanning 0.25 to
  // 0.5 both ways, the UV (0.5, 0) becomes (0.375, 0.5).
  for (const TVector2 &UV : UVs)
    TexPoints.emplace_back(Single(MinU + Double(UV[0]) * (MaxU - MinU)),
                           Single(MinV + (1 - Double(UV[1])) * (MaxV - MinV)));
  TTextureCoordinateNode *TexCoord = TTextureCoordinateNode::Create("", C.BaseUrl);
  TexCoord->SetPoint(std::span<const TVector2>(TexPoints));
  Geometry->SetTexCoord(TexCoord);
  return Geometry;
}

// Turns the path into one NURBS curve equal to a chain of cubic Bezier segments.
void TAttachment::BuildPath(TContext &C)
{
  if (Node)
    WriteWarning(Category, "TPathAttachment.BuildNodes multiple times on same node");
  C.Count(4);
  Node.reset(TTransformNode::Create(NodeSuffix(), C.BaseUrl));
  TShapeNode *Shape = TShapeNode::Create("", C.BaseUrl);
  Node->FdChildren->Add(Shape);
  BuildMaterial(C);
  Shape->SetAppearance(Appearance.get());
  // The curve is in the graph but is not drawn.
  Shape->FdVisible->SetValue(false);
  std::vector<TVector3> Points;
  // Leaves out the first and the last vertex: they are the outer handles of the end points, which
  // no segment uses. Of 6 vertices, 4 remain and make one segment.
  for (std::size_t I = 1; I + 1 < Vertices.size(); ++I)
    Points.emplace_back(Vertices[I][0], Vertices[I][1], 0);
  const Integer Count = Integer(Points.size());
  // A chain of cubic segments has 3 x segments + 1 points, so 4 and 7 pass while 5 raises. So does
  // 0, which is what a path of up to two vertices leaves.
  if (Count < 1 || (Count - 1) % 3 != 0)
    throw ESpineReadError("Invalid NURBS curve control points count (" + std::to_string(Count) +
                          ") for a piecewise Bezier curve with order 4");
  TCoordinateNode *Coordinate = TCoordinateNode::Create("", C.BaseUrl);
  Coordinate->SetPoint(std::span<const TVector3>(Points));
  TNurbsCurveNode *Curve = TNurbsCurveNode::Create("", C.BaseUrl);
  Curve->SetControlPoint(Coordinate);
  Curve->SetOrder(4);
  Curve->SetTessellation(10 * Count);
  // Piecewise Bezier knots: 0 four times, each inner segment end three times, the end four times.
  const Integer Segments = (Count - 1) / 3;
  std::vector<Double> Knot(4, 0.0);
  for (Integer S = 1; S < Segments; ++S)
    Knot.insert(Knot.end(), 3, Double(S) / Segments);
  // The knots must number the points plus the order. Seven points make 2 segments and 4 + 3 + 4 =
  // 11 knots. A single point makes no segment and gets five zeros.
  if (Segments > 0)
    Knot.insert(Knot.end(), 4, 1.0);
  else
    Knot.push_back(0);
  Curve->SetKnot(std::span<const Double>(Knot));
  Shape->SetGeometry(Curve);
}

void TAttachment::BuildClipping(TContext &C)
{
  if (Node)
    WriteWarning(Category, "TClippingAttachment.BuildNodes multiple times on same node");
  C.Count(1 + Int64(Vertices.size()));
  Node.reset(TTransformNode::Create(NodeSuffix(), C.BaseUrl));
  // No shape shows this material, but TSlot::BuildNodes reads and writes the material of each
  // attachment that has a node, so it must exist.
  BuildMaterial(C);
  for (std::size_t I = 0; I < Vertices.size(); ++I) {
    // The modulo closes the outline: with 4 vertices the last edge runs from 3 back to 0.
    const TVector2 A = Vertices[I], B = Vertices[(I + 1) % Vertices.size()];
    // The vertical plane through the edge, facing away from the polygon's left side.
    const Double DX = Double(B[0]) - A[0], DY = Double(B[1]) - A[1];
    const Double L = std::sqrt(DX * DX + DY * DY);
    TVector4 Plane(0, 0, 0, 0);
    // Two equal neighbours have no direction; their plane stays all zero instead of dividing by a
    // zero length. An edge from (0, 0) to (10, 0) gives the normal (0, -1).
    if (L > 0) {
      const Double NX = DY / L, NY = -DX / L;
      Plane = TVector4(Single(NX), Single(NY), 0, Single(-(NX * A[0] + NY * A[1])));
    }
    TClipPlaneNode *Clip = TClipPlaneNode::Create("", C.BaseUrl);
    Clip->SetPlane(Plane);
    Node->FdChildren->Add(Clip);
  }
  WriteWarning(Category, "Spine \"clipping\" region type is not yet implemented");
}

// Rewrites the points from skeleton space into the space of the bone the slot hangs on, because
// the bone's Transform will be applied to them again. The other kinds are left alone, and Coord is
// null if no texture was found.
void TAttachment::AttachToBone(const TBone &Bone)
{
  if (Kind != TAttachmentKind::SkinnedMesh || !Coord)
    return;
  std::vector<TVector3> Points(Coord->FdPoint->Items().begin(), Coord->FdPoint->Items().end());
  for (TVector3 &P : Points) {
    const TVector2 L = Bone.ToLocalSpace(TVector2(P[0], P[1]));
    P = TVector3(L[0], L[1], P[2]);
  }
  Coord->SetPoint(std::span<const TVector3>(Points));
}

using TAttachmentList = std::vector<std::unique_ptr<TAttachment>>;

// Searches by slot and name, first in List, then in Fallback, the default skin. The second search
// gets no fallback of its own, so it ends there. When nothing matches, NilWhenNotFound chooses
// between a log line with null and an error.
TAttachment *FindAttachment(const TAttachmentList &List, const std::string &SlotName, const std::string &Name,
                            const TAttachmentList *Fallback, bool NilWhenNotFound)
{
  for (const std::unique_ptr<TAttachment> &A : List)
    if (A->SlotName == SlotName && A->AttachmentName == Name)
      return A.get();
  if (Fallback)
    return FindAttachment(*Fallback, SlotName, Name, nullptr, NilWhenNotFound);
  const std::string Message =
      "Attachment values for slot \"" + SlotName + "\" and attachment name \"" + Name + "\" not found";
  if (!NilWhenNotFound)
    throw ESpineReadError(Message);
  WriteLog(Category, Message);
  return nullptr;
}

std::unique_ptr<TAttachment> CreateAttachment(const TJson &J, const std::string &SlotName,
                                              const std::string &AttachmentName, const TBoneList &Bones)
{
  // An attachment without a "type" is a region.
  const std::string Type = Str(J, "type", "region");
  auto A = std::make_unique<TAttachment>();
  if (Type == "mesh")
    A->Kind = TAttachmentKind::Mesh;
  else if (Type == "region" || Type == "regionsequence") {
    if (Type == "regionsequence")
      WriteWarning(Category,
                   "Spine region type \"regionsequence\" is for now rendered just like normal \"region\"");
    A->Kind = TAttachmentKind::Region;
  } else if (Type == "path")
    A->Kind = TAttachmentKind::Path;
  else if (Type == "clipping")
    A->Kind = TAttachmentKind::Clipping;
  else if (Type == "skinnedmesh") {
    WriteWarning(Category,
                 "Region type skinnedmesh may not be supported in future TGE versions, please export "
                 "your model again from latest Spine version");
    A->Kind = TAttachmentKind::SkinnedMesh;
  } else {
    WriteWarning(Category, "Spine region (attachment) type \"" + Type + "\" is not supported");
    // Null makes TSkin::Parse leave the attachment out. A slot that names it later gets an empty
    // group in its place.
    return nullptr;
  }
  A->SlotName = SlotName;
  A->AttachmentName = AttachmentName;
  A->Parse(J, Bones);
  return A;
}

struct TSkin {
  std::string Name;
  TAttachmentList Attachments;

  void Parse(const TJson &J, const TBoneList &Bones)
  {
    // The data is a map of slot names to maps of attachment names. Entries that are no objects are
    // passed over, which also skips the "name" text when a Dragon Bones skin object is given
    // whole.
    for (const auto &[SlotName, SlotMap] : JsonMembers(J)) {
      if (!JsonIsObject(SlotMap))
        continue;
      for (const auto &[Key, Value] : JsonMembers(SlotMap))
        if (JsonIsObject(Value))
          if (std::unique_ptr<TAttachment> A = CreateAttachment(Value, SlotName, Key, Bones))
            Attachments.push_back(std::move(A));
    }
  }
};

// Slots ------------------------------------------------------------------------------

struct TSlot {
  std::string Name;
  // The bone whose node carries the slot. BuildNodes moves it up to the root when the slot shows a
  // weighted mesh.
  TBone *Bone = nullptr;
  TVector4 Color = TVector4(1, 1, 1, 1);
  // The position in this list is the child number in SwitchNode. Entry 0 is the setup attachment,
  // maybe empty; TSlotTimeline::Parse adds the names its keys use, so animations must be parsed
  // before BuildNodes runs.
  std::vector<std::string> AttachmentNames;
  Integer DrawOrder = 0;
  TTransformNode *Node = nullptr;
  TSwitchNode *SwitchNode = nullptr;
  // The materials of this slot's attachments, each once; the colour timelines are routed to them.
  std::vector<TUnlitMaterialNode *> Materials;

  void Parse(const TJson &J, const TBoneList &Bones, bool DragonBones)
  {
    Name = Str(J, "name", "");
    Bone = FindBone(Bones, Str(J, DragonBones ? "parent" : "bone", ""));
    AttachmentNames.push_back(Str(J, "attachment", ""));
    Color = HexToColor(Str(J, "color", "ffffffff"));
  }
  void BuildNodes(TContext &C, const TAttachmentList &Skin, const TAttachmentList &Default);
};

// Adds one Switch child for each entry of AttachmentNames, repeated and empty ones included, so
// that a name's index is also the index of its child. Needs the bones' and the attachments' nodes.
void TSlot::BuildNodes(TContext &C, const TAttachmentList &Skin, const TAttachmentList &Default)
{
  bool HasWeightedMesh = false, HasOtherAttachment = false;
  C.Count(2);
  TX3DNodeOwner<TTransformNode> SlotNode(TTransformNode::Create("SlotTransform_" + Name, C.BaseUrl));
  // Draw order becomes depth, 0.01 for each step, so slot 3 lies at z = 0.03. The draw order
  // timelines use the same scale.
  SlotNode->SetTranslation(TVector3(0, 0, Single(DrawOrder * 0.01L)));
  SwitchNode = TSwitchNode::Create("SlotSwitch_" + Name, C.BaseUrl);
  SwitchNode->SetWhichChoice(0);
  SlotNode->FdChildren->Add(SwitchNode);
  Materials.clear();
  for (const std::string &AttachmentName : AttachmentNames) {
    TAttachment *A = nullptr;
    // When the chosen skin is the default one there is nothing else to search, so no fallback is
    // passed.
    if (!AttachmentName.empty())
      A = FindAttachment(Skin, Name, AttachmentName, &Skin == &Default ? nullptr : &Default, true);
    if (A && A->Node) {
      const TVector3 Emissive = A->Material->FdEmissiveColor->Value();
      const bool EmissiveWhite = Emissive[0] == 1 && Emissive[1] == 1 && Emissive[2] == 1;
      const bool ColorWhite = Color[0] == 1 && Color[1] == 1 && Color[2] == 1 && Color[3] == 1;
      if (A->NodeUsedAsChild && !EmissiveWhite && A->Material->FdTransparency->Value() == 1 && !ColorWhite)
        WriteWarning(Category,
                     "Attachment \"" + A->Node->X3DName() +
                         "\" used by multiple slots with different (not opaque white) colors. This is "
                         "not supported, instead make the slot colors to be applied during animations.");
      // Weighted points are already in skeleton space with each bone's movement in them. Below its
      // own bone the slot would be moved a second time, so it goes to the root bone, and the other
      // attachments of the slot go with it.
      if (A->IsMesh() && !A->Weights.empty()) {
        HasWeightedMesh = true;
        while (Bone->Parent)
          Bone = Bone->Parent;
      } else
        HasOtherAttachment = true;
      // Must come after the bone may have been changed above, as the points are converted for the
      // bone the slot ends up on.
      A->AttachToBone(*Bone);
      A->NodeUsedAsChild = true;
      SwitchNode->FdChildren->Add(A->Node.get());
      // An attachment has one material, so if several slots show it, the slot built last sets the
      // colour.
      A->Material->SetEmissiveColor(TVector3(Color[0], Color[1], Color[2]));
      A->Material->SetTransparency(1 - Color[3]);
      // Two names can lead to the same attachment; listing its material twice would route the
      // colour to it twice.
      if (std::find(Materials.begin(), Materials.end(), A->Material) == Materials.end())
        Materials.push_back(A->Material);
    } else {
      C.Count();
      // An empty group keeps the numbering: without it every later child would move down by one
      // and the attachment timelines would pick the wrong one.
      SwitchNode->FdChildren->Add(TStaticGroupNode::Create("SlotEmptyAttachment_" + Name, C.BaseUrl));
    }
  }
  if (HasWeightedMesh && HasOtherAttachment)
    WriteWarning(Category, "Weighted mesh attachment alongside with other types of attachment in the same "
                           "slot is not supported");
  // From here Node is a plain pointer; the graph holds the slot through the bone's node.
  Node = SlotNode.get();
  Bone->Node->FdChildren->Add(SlotNode.release());
}

using TSlotList = std::vector<std::unique_ptr<TSlot>>;

TSlot *FindSlot(const TSlotList &Slots, const std::string &Name)
{
  for (const std::unique_ptr<TSlot> &S : Slots)
    if (S->Name == Name)
      return S.get();
  throw ESpineReadError("Slot name \"" + Name + "\" not found");
}

// Curves -----------------------------------------------------------------------------

TVector4 ReadCurve(const std::string &Name, const TJson &Key, bool Spine4, int Components, Single TimeStart,
                   Single TimeEnd, const TVector4 &ValueStart, const TVector4 &ValueEnd)
{
  // The result is the two inner control points x1, y1, x2, y2 of an easing curve from (0, 0) to
  // (1, 1). These values make a straight line. A key without "curve", or with one that is no
  // array, gets it.
  const TVector4 Linear(0, 0, 1, 1);
  const TJson *Curve = Member(Key, "curve");
  if (!Curve || !JsonIsArray(*Curve))
    return Linear;
  // Spine 4 files give control points as real times and values, and older ones as fractions, so
  // only the former are scaled. Between keys at 1 and 3 seconds, a control time of 1.5 becomes
  // 0.25.
  const auto Time = [&](std::size_t I) {
    const Single X = Single(NumberValue(JsonItem(*Curve, I), 0));
    return Spine4 ? RangeFraction(X, TimeStart, TimeEnd) : X;
  };
  const auto Value = [&](std::size_t I, int P) {
    const Single Y = Single(NumberValue(JsonItem(*Curve, I), 0));
    // Measured against the change of component P between the two keys. A component that does not
    // change gives 0.
    return Spine4 ? RangeFraction(Y, ValueStart[P], ValueEnd[P]) : Y;
  };
  const std::size_t N = JsonSize(*Curve);
  if (N == 4)
    return TVector4(Time(0), Value(1, 0), Time(2), Value(3, 0));
  // Four numbers for each component, one component after the other: with two components, items 0
  // to 3 belong to x and 4 to 7 to y.
  if (Components > 1 && N == std::size_t(4 * Components)) {
    // The components share one curve when their times agree; when they do not, the
    // average of every component's control points stands for all of them.
    Double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool SameKeys = true;
    for (int P = 0; P < Components; ++P) {
      const Single PX1 = Time(4 * P), PX2 = Time(4 * P + 2);
      if (P > 0 && (!SameSingle(PX1, Time(0)) || !SameSingle(PX2, Time(2))))
        SameKeys = false;
      X1 += PX1;
      X2 += PX2;
      Y1 += Value(4 * P + 1, P);
      Y2 += Value(4 * P + 3, P);
    }
    if (!SameKeys)
      WriteWarning(Category, "Curve interpolation of \"" + Name + "\" has different keys for " +
                                 std::to_string(Components) + " components");
    // One curve must serve all components. Times are taken from the first when they agree and
    // averaged when not; the values are averaged either way.
    return TVector4(SameKeys ? Time(0) : Single(X1 / Components), Single(Y1 / Components),
                    SameKeys ? Time(2) : Single(X2 / Components), Single(Y2 / Components));
  }
  WriteWarning(Category, "Curve interpolation of \"" + Name + "\" is an array with " + std::to_string(N) +
                             " elements (expected 4 or " + std::to_string(4 * Components) + ")");
  return Linear;
}

// The curve of a deform key. It moves many numbers at once, so there is no single value range to
// scale by: the times are turned into fractions for Spine 4, and items 1 and 3 are used as they
// are.
TVector4 ReadSimpleCurve(const TJson &Key, bool Spine4, Single TimeStart, Single TimeEnd)
{
  const TJson *Curve = Member(Key, "curve");
  if (!Curve || !JsonIsArray(*Curve) || JsonSize(*Curve) < 4)
    return TVector4(0, 0, 1, 1);
  const auto Time = [&](std::size_t I) {
    const Single X = Single(NumberValue(JsonItem(*Curve, I), 0));
    return Spine4 ? RangeFraction(X, TimeStart, TimeEnd) : X;
  };
  return TVector4(Time(0), Single(NumberValue(JsonItem(*Curve, 1), 0)), Time(2),
                  Single(NumberValue(JsonItem(*Curve, 3), 0)));
}

/* Curves of a timeline with Count keys read from Keys: false (after a warning) when the
   JSON keys do not match one to one. */
template <class TReadOne>
bool ReadCurves(const TJson &Keys, std::size_t Count, std::vector<TVector4> &Curves, TReadOne ReadOne)
{
  if (JsonSize(Keys) != Count) {
    WriteWarningUncategorized(
        "Invalid Spine JSON: Curve support requires that timeline JSON count is correct");
    return false;
  }
  for (std::size_t I = 0; I + 1 < Count; ++I) {
    if (!JsonIsObject(JsonItem(Keys, I))) {
      WriteWarningUncategorized(
          "Invalid Spine JSON: Curve support requires that all JSON timeline chldren are object");
      Curves.clear();
      return false;
    }
    Curves.push_back(ReadOne(I));
  }
  Curves.emplace_back(0, 0, 1, 1);
  return true;
}

/* The 20-point table of the easing curve (0, 0), (x1, y1), (x2, y2), (1, 1), and f eased by it. */
Single EaseFraction(const TVector4 &C, Single F)
{
  // Samples the curve at 20 points and reads between them in straight lines. The end points are
  // (0, 0) and (1, 1), so the first Bezier term vanishes and the last one is just B3. With the
  // inner points on (0, 0) and (1, 1), x and y are equal everywhere, and an F of 0.5 comes back as
  // 0.5.
  TVector2 Table[20];
  for (int J = 0; J < 20; ++J) {
    const Double T = J / 19.0, U = 1 - T;
    const Double B1 = 3 * U * U * T, B2 = 3 * U * T * T, B3 = T * T * T;
    Table[J] = TVector2(Single(B1 * C[0] + B2 * C[2] + B3), Single(B1 * C[1] + B2 * C[3] + B3));
  }
  for (int J = 1; J < 20; ++J)
    if (Table[J][0] > F) {
      const Single DX = Table[J][0] - Table[J - 1][0];
      const Single A = DX != 0 ? (F - Table[J - 1][0]) / DX : 0;
      return Table[J - 1][1] + (Table[J][1] - Table[J - 1][1]) * A;
    }
  // Reached when no sample lies beyond F, as with F = 1, which then maps to 1.
  return F;
}

// Timelines --------------------------------------------------------------------------

enum class TBoneTimelineKind { Translate, Scale, Rotate };

TVector2 Lerp(const TVector2 &A, const TVector2 &B, Single F)
{
  return TVector2(A[0] + (B[0] - A[0]) * F, A[1] + (B[1] - A[1]) * F);
}

// The result has A's length; where B is shorter, A's numbers stay unchanged.
std::vector<Single> Lerp(const std::vector<Single> &A, const std::vector<Single> &B, Single F)
{
  std::vector<Single> R(A);
  for (std::size_t I = 0; I < R.size() && I < B.size(); ++I)
    R[I] = A[I] + (B[I] - A[I]) * F;
  return R;
}

/* Gives the timeline a key at every sample time it lacks (the weighted-mesh resampling). */
template <class TValue>
void Resample(std::vector<Single> &Time, std::vector<TValue> &Values, std::vector<Single> &BackupTime,
              std::vector<TValue> &BackupValues, std::vector<TVector4> &Curves, bool Curve,
              const std::vector<Single> &Samples)
{
  // Time and Values take in all the samples, while the backup lists keep the original keys and
  // grow only at the ends. Curved stretches are eased over the original keys, because a curve
  // describes the whole stretch between two of them and not the pieces cut out of it.
  for (const Single T : Samples) {
    if (Time.empty() || Values.size() != Time.size())
      return;
    // Compared exactly; a sample that is already a key must not be added twice.
    if (std::find(Time.begin(), Time.end(), T) != Time.end())
      continue;
    const std::size_t E = std::size_t(std::upper_bound(Time.begin(), Time.end(), T) - Time.begin());
    // Before the first key its value is held, and after the last key the last one. In both cases
    // the backup lists and Curves grow too, so that curve K still belongs to backup key K.
    if (E == 0) {
      Time.insert(Time.begin(), T);
      BackupTime.insert(BackupTime.begin(), T);
      const TValue First = Values.front();
      Values.insert(Values.begin(), First);
      BackupValues.insert(BackupValues.begin(), First);
      Curves.insert(Curves.begin(), TVector4(0, 0, 1, 1));
    } else if (E == Time.size()) {
      Time.push_back(T);
      BackupTime.push_back(T);
      const TValue Last = Values.back();
      Values.push_back(Last);
      BackupValues.push_back(Last);
      Curves.emplace_back(0, 0, 1, 1);
    } else if (Curve) {
      // K ends as the last original key before T. With keys at 0 and 1 a sample at 0.15 gives F =
      // 0.15, which is eased before the values are mixed.
      std::size_t K = 0;
      for (std::size_t I = 0; I < BackupTime.size(); ++I)
        if (BackupTime[I] < T)
          K = I;
      // Used if there is no original key after K or no curve for it: the previous value is held.
      TValue Value = Values[E - 1];
      if (K + 1 < BackupTime.size() && K + 1 < BackupValues.size() && K < Curves.size()) {
        const Single Span = BackupTime[K + 1] - BackupTime[K];
        const Single F = Span != 0 ? (T - BackupTime[K]) / Span : 0;
        Value = Lerp(BackupValues[K], BackupValues[K + 1], EaseFraction(Curves[K], F));
      }
      Time.insert(Time.begin() + std::ptrdiff_t(E), T);
      Values.insert(Values.begin() + std::ptrdiff_t(E), Value);
    } else {
      Time.insert(Time.begin() + std::ptrdiff_t(E), T);
      // T is already in Time at E, so its neighbours are E - 1 and E + 1. Values has not grown
      // yet, so the next value is still at E. Between 0 at time 0 and 10 at time 1, a sample at
      // 0.3 gets 3.
      const Single Span = Time[E + 1] - Time[E - 1];
      const Single F = Span != 0 ? (T - Time[E - 1]) / Span : 0;
      const TValue Value = Lerp(Values[E - 1], Values[E], F);
      Values.insert(Values.begin() + std::ptrdiff_t(E), Value);
    }
  }
}

/* Index of the first key at exactly time T, or -1. */
std::ptrdiff_t KeyAt(const std::vector<Single> &Time, Single T)
{
  // Exact comparison is enough, because Resample put the very same Single values into the
  // timeline.
  const auto It = std::find(Time.begin(), Time.end(), T);
  return It == Time.end() ? -1 : It - Time.begin();
}

// The keys of one property of one bone. Values are changes to the setup pose and not poses:
// translate and rotate are added to it, scale is multiplied with it.
struct TBoneTimeline {
  TBoneTimelineKind Kind = TBoneTimelineKind::Translate;
  TBone *Bone = nullptr;
  Single MaxTime = 0;
  std::vector<Single> Time, BackupTime;
  std::vector<TVector2> Values, BackupValues; // the angle in x for rotate
  bool HasBackup = false, Curve = false;
  std::vector<TVector4> Curves;

  const char *KindName() const
  {
    return Kind == TBoneTimelineKind::Translate ? "translate"
           : Kind == TBoneTimelineKind::Scale   ? "scale"
                                                : "rotate";
  }

  // Kind and Bone must be set first. Equal times in a row are accepted, and a time that goes back
  // raises, because the searches in Resample need sorted keys.
  void Parse(const TJson &Keys, bool Spine4)
  {
    for (const TJson &Key : JsonItems(Keys)) {
      if (!JsonIsObject(Key))
        continue;
      const Single T = KeyTime(Key);
      if (!Time.empty() && T < Time.back())
        throw ESpineReadError("Timeline must have increasing time values");
      Time.push_back(T);
      MaxTime = T;
      // One key with a curve array makes the whole timeline curved; keys without one get straight
      // lines from ReadCurve.
      if (!Curve)
        Curve = Member(Key, "curve") && JsonIsArray(*Member(Key, "curve"));
      // The angle is read from "angle", or from "value" when that is missing.
      if (Kind == TBoneTimelineKind::Rotate)
        Values.emplace_back(Member(Key, "angle") ? Num(Key, "angle", 0) : Num(Key, "value", 0), 0);
      else {
        // A missing component means no change, which is 1 for a scale and 0 for a shift.
        const Single D = Kind == TBoneTimelineKind::Scale ? 1 : 0;
        Values.emplace_back(Num(Key, "x", D), Num(Key, "y", D));
      }
    }
    if (Curve) {
      const bool Rotate = Kind == TBoneTimelineKind::Rotate;
      Curve = ReadCurves(Keys, Time.size(), Curves, [&](std::size_t I) {
        return ReadCurve(Rotate ? "bone(rotation)" : "bone(2D)", JsonItem(Keys, I), Spine4, Rotate ? 1 : 2,
                         Time[I], Time[I + 1], TVector4(Values[I][0], Values[I][1], 0, 0),
                         TVector4(Values[I + 1][0], Values[I + 1][1], 0, 0));
      });
    }
  }
  // False if every key leaves the setup pose alone. TAnimation::Parse drops such a timeline, which
  // saves an interpolator; its times then do not count for the animation's length either.
  bool HasEffect() const
  {
    for (const TVector2 &V : Values)
      if (Kind == TBoneTimelineKind::Translate ? (V[0] != 0 || V[1] != 0)
          : Kind == TBoneTimelineKind::Scale   ? (V[0] != 1 || V[1] != 1)
                                               : V[0] != 0)
        return true;
    return false;
  }
  // Must run before Resample, which reads the original keys from the copies. While a backup exists
  // further calls do nothing, so resampled keys never replace it.
  void BackupTimes()
  {
    if (HasBackup)
      return;
    BackupTime = Time;
    BackupValues = Values;
    HasBackup = true;
  }
  // Drops the samples added between the keys. Keys that Resample added at the ends are in the
  // backup and in Curves alike, so both still have matching lengths.
  void RestoreTimes()
  {
    if (!HasBackup)
      return;
    Time = BackupTime;
    Values = BackupValues;
    HasBackup = false;
  }
};

// Interpolators want keys as fractions of the cycle: 0.5 s of a 2 s animation is 0.25. Duration
// must not be 0, which TAnimation::BuildNodes sees to.
std::vector<Single> KeyFractions(const std::vector<Single> &Time, Single Duration)
{
  std::vector<Single> Keys;
  Keys.reserve(Time.size());
  for (const Single T : Time)
    Keys.push_back(T / Duration);
  return Keys;
}

// Changes of a slot's attachment or of its colour. IsColor and Slot must be set before Parse:
// IsColor decides whether Colors or AttachmentNames gets one entry per key.
struct TSlotTimeline {
  bool IsColor = false;
  TSlot *Slot = nullptr;
  Single MaxTime = 0;
  std::vector<Single> Time;
  std::vector<std::string> AttachmentNames;
  std::vector<TVector4> Colors;
  bool Curve = false;
  std::vector<TVector4> Curves;

  void Parse(const TJson &Keys, bool Spine4)
  {
    for (const TJson &Key : JsonItems(Keys)) {
      if (!JsonIsObject(Key))
        continue;
      const Single T = KeyTime(Key);
      if (!Time.empty() && T < Time.back())
        throw ESpineReadError("Timeline must have increasing time values");
      Time.push_back(T);
      MaxTime = T;
      if (!Curve)
        Curve = Member(Key, "curve") && JsonIsArray(*Member(Key, "curve"));
      if (IsColor)
        Colors.push_back(HexToColor(Str(Key, "color", "ffffffff")));
      else {
        AttachmentNames.push_back(Str(Key, "name", ""));
        // The slot must learn each name shown by an animation, or it would build no Switch child
        // for it. Repeats do no harm, as the index search takes the first match.
        Slot->AttachmentNames.push_back(AttachmentNames.back());
      }
    }
    if (!Curve)
      return;
    // There is nothing between two attachments to blend, so the curve is dropped and the timeline
    // switches in steps.
    if (!IsColor) {
      WriteWarningUncategorized(
          "Invalid Spine JSON: Curve interpolation for slot attachments animation is not possible");
      Curve = false;
      return;
    }
    Curve = ReadCurves(Keys, Time.size(), Curves, [&](std::size_t I) {
      return ReadCurve("slot(color)", JsonItem(Keys, I), Spine4, 4, Time[I], Time[I + 1], Colors[I],
                       Colors[I + 1]);
    });
  }
};

struct TDrawOrderTimeline {
  TSlot *Slot = nullptr;
  // One entry for each key in the list's shared Time, also for keys that do not move this slot.
  std::vector<Single> DrawOrder;
};

// All draw order changes of one animation. The keys apply to all slots together, so the times are
// stored once here, and each moved slot has its own row of depths.
struct TDrawOrderTimelineList {
  std::vector<std::unique_ptr<TDrawOrderTimeline>> Timelines;
  std::vector<Single> Time;
  Single MaxTime = 0;

  TDrawOrderTimeline *FindBySlot(const TSlot *Slot)
  {
    for (const std::unique_ptr<TDrawOrderTimeline> &T : Timelines)
      if (T->Slot == Slot)
        return T.get();
    return nullptr;
  }
  void Parse(const TJson &Keys, const TSlotList &Slots);
};

// Goes through the keys twice. The first pass makes a timeline for every slot that any key moves,
// so that the second can give each of them a value at each key, from the first on.
void TDrawOrderTimelineList::Parse(const TJson &Keys, const TSlotList &Slots)
{
  for (const TJson &Key : JsonItems(Keys))
    if (const TJson *Offsets = ArrayMember(Key, "offsets"))
      for (const TJson &Offset : JsonItems(*Offsets)) {
        TSlot *Slot = FindSlot(Slots, Str(Offset, "slot", ""));
        if (!FindBySlot(Slot)) {
          Timelines.push_back(std::make_unique<TDrawOrderTimeline>());
          Timelines.back()->Slot = Slot;
        }
      }
  const Integer SlotCount = Integer(Slots.size());
  for (const TJson &Key : JsonItems(Keys)) {
    if (!JsonIsObject(Key))
      continue;
    const Single T = KeyTime(Key);
    if (!Time.empty() && Time.back() > T)
      throw ESpineReadError("Timeline must have increasing time values");
    Time.push_back(T);
    MaxTime = T;
    std::vector<TSlot *> Placed(Slots.size(), nullptr);
    std::vector<std::pair<TSlot *, Single>> NewOrder;
    bool AnyPlaced = false;
    if (const TJson *Offsets = ArrayMember(Key, "offsets")) {
      for (const TJson &Offset : JsonItems(*Offsets)) {
        if (!JsonIsObject(Offset))
          throw ESpineReadError("Draw order offset is not an object");
        TSlot *Slot = FindSlot(Slots, Str(Offset, "slot", ""));
        // An offset counts from the setup order: slot 2 with offset -2 goes to place 0. The sum is
        // made in Int64, so an extreme offset can't overflow before the range check.
        const Int64 Index = Int64(Slot->DrawOrder) + Int(Offset, "offset", 0);
        if (Index < 0 || Index >= SlotCount) {
          WriteWarning(Category,
                       "Animated draworder offset incorrect, goes outside draw order range: slot \"" +
                           Slot->Name + "\" with draw order " + std::to_string(Index));
          continue;
        }
        if (Placed[std::size_t(Index)])
          WriteWarning(Category,
                       "Animated draworder offset incorrect, multiple slots try to take the same draw "
                       "order: \"" +
                           Placed[std::size_t(Index)]->Name + "\" and \"" + Slot->Name + "\"");
        // A slot placed twice keeps only its last place.
        for (TSlot *&P : Placed)
          if (P == Slot)
            P = nullptr;
        Placed[std::size_t(Index)] = Slot;
        AnyPlaced = true;
      }
      // Unmoved slots keep their whole-number depth, and a moved slot gets a fraction between its
      // new neighbours, so only moved slots need a timeline. With A, B, C, D at 0 to 3 and D at
      // offset -2, D takes place 1 between A (0) and B (1) and gets 0.5.
      if (AnyPlaced) {
        std::vector<TSlot *> Rest;
        for (const std::unique_ptr<TSlot> &S : Slots)
          if (std::find(Placed.begin(), Placed.end(), S.get()) == Placed.end())
            Rest.push_back(S.get());
        std::size_t I = 0, J = 0;
        Int64 Prev = -1;
        while (I < Placed.size()) {
          // Free places are filled by the unmoved slots in their old order. Prev ends as the depth
          // of the last one before the moved run, or -1 at the very start.
          while (I < Placed.size() && !Placed[I]) {
            Prev = J < Rest.size() ? Rest[J]->DrawOrder : Prev + 1;
            ++J;
            ++I;
          }
          const std::size_t Start = I;
          while (I < Placed.size() && Placed[I])
            ++I;
          const Int64 Next = J < Rest.size() ? Rest[J]->DrawOrder : SlotCount;
          // Divides the gap evenly among the run: one slot gets 1/2 of it, two get 1/3 and 2/3.
          // Start is cast to signed, because Start - 1 is -1 for a run at place 0.
          for (std::size_t K = Start; K < I; ++K) {
            const long double F = (static_cast<long double>(K) - (Int64(Start) - 1)) /
                                  (static_cast<long double>(I) - (Int64(Start) - 1));
            NewOrder.emplace_back(Placed[K], Single(F * (Next - Prev) + Prev));
          }
        }
      }
    }
    for (const auto &[Slot, Order] : NewOrder) {
      TDrawOrderTimeline *Timeline = FindBySlot(Slot);
      if (!Timeline)
        continue;
      if (Time.size() != Timeline->DrawOrder.size() + 1)
        WriteWarning(Category,
                     "draworder timeline count incorrect, it seems that the same slot name was specified "
                     "multiple times for an offset during the same time for slot: " +
                         Slot->Name);
      Timeline->DrawOrder.push_back(Order);
    }
    // A slot this key does not place returns to its setup depth. This also keeps each row in step
    // with Time, and a key without offsets resets all of them.
    for (const std::unique_ptr<TDrawOrderTimeline> &Timeline : Timelines)
      if (std::none_of(NewOrder.begin(), NewOrder.end(),
                       [&](const auto &P) { return P.first == Timeline->Slot; }))
        Timeline->DrawOrder.push_back(Single(Timeline->Slot->DrawOrder));
  }
}

// Keys that move the points of one mesh. Each entry of Vertices is a complete list of numbers, the
// setup values plus that key's changes, so a key can be used without looking at the others.
struct TDeformTimeline {
  TSlot *Slot = nullptr;
  TAttachment *Attachment = nullptr;
  Single MaxTime = 0;
  bool HasBackup = false, HandledByWeightedMesh = false, Curve = false;
  std::vector<Single> Time, BackupTime;
  std::vector<std::vector<Single>> Vertices, BackupVertices;
  std::vector<TVector4> Curves;

  void Parse(const TJson &Keys, bool Spine4)
  {
    // The starting list all keys add to. A weighted mesh has an x and y for each bone of each
    // vertex, in bone space; a plain one has an x and y for each vertex.
    std::vector<Single> Setup;
    if (!Attachment->Weights.empty()) {
      const TMeshVertex &Last = Attachment->Weights.back();
      // The last vertex shows where the list ends. With 2 bones on the first vertex and 1 on the
      // second, the latter starts at 4 and the size is 4 + 2 = 6.
      Setup.assign(std::size_t(Last.DeformIndex) + 2 * Last.Bones.size(), 0);
      for (const TMeshVertex &V : Attachment->Weights)
        for (std::size_t B = 0; B < V.Bones.size(); ++B) {
          const std::size_t I = std::size_t(V.DeformIndex) + 2 * B;
          if (I + 1 < Setup.size()) {
            Setup[I] = V.Bones[B].X;
            Setup[I + 1] = V.Bones[B].Y;
          }
        }
    } else
      for (const TVector2 &V : Attachment->Vertices) {
        Setup.push_back(V[0]);
        Setup.push_back(V[1]);
      }
    for (const TJson &Key : JsonItems(Keys)) {
      if (!JsonIsObject(Key))
        throw ESpineReadError("Deform timeline key is not an object");
      Time.push_back(KeyTime(Key));
      const Integer Offset = Int(Key, "offset", 0);
      if (!Curve)
        Curve = Member(Key, "curve") && JsonIsArray(*Member(Key, "curve"));
      std::vector<Single> List = Setup;
      if (const TJson *A = ArrayMember(Key, "vertices")) {
        // "offset" is the place of the first changed number, so an offset of 4 with two numbers
        // changes entries 4 and 5. A list that would run past the end raises before anything is
        // written.
        if (Offset < 0 || std::size_t(Offset) + JsonSize(*A) > List.size())
          throw ESpineReadError("Deform \"vertices\" of slot \"" + Slot->Name +
                                "\" reach past the mesh data");
        for (std::size_t K = 0; K < JsonSize(*A); ++K)
          List[std::size_t(Offset) + K] += Single(NumberValue(JsonItem(*A, K), 0));
      }
      // A key without "vertices" is stored as the plain setup shape.
      Vertices.push_back(std::move(List));
    }
    MaxTime = Time.empty() ? 0 : Time.back();
    if (Curve)
      Curve = ReadCurves(Keys, Time.size(), Curves, [&](std::size_t I) {
        return ReadSimpleCurve(JsonItem(Keys, I), Spine4, Time[I], Time[I + 1]);
      });
  }
  void BackupTimes()
  {
    if (HasBackup)
      return;
    BackupTime = Time;
    BackupVertices = Vertices;
    HasBackup = true;
  }
  void RestoreTimes()
  {
    if (!HasBackup)
      return;
    Time = BackupTime;
    Vertices = BackupVertices;
    HasBackup = false;
  }
};

// A weighted mesh's movement worked out in advance: for every time in Times one list with the x
// and y of each vertex in skeleton space. Playing it back is then plain interpolation of points.
struct TWeightedMeshTimeline {
  std::string Name;
  TAttachment *Attachment = nullptr;
  std::vector<std::unique_ptr<TBoneTimeline>> *BoneTimelines = nullptr;
  TDeformTimeline *DeformTimeline = nullptr;
  std::vector<Single> Times;
  std::vector<std::vector<Single>> Vertices;

  /* False (after a warning) when the sampling would exceed its budget. */
  bool Calculate(const TBoneList &Bones);
};

// Gathers all key times, adds samples between them, gives every timeline a key at each sample,
// then poses the skeleton once per sample and records the points. Call BackupTimes on the
// timelines first, since their keys are changed here. The bones are back in the setup pose at the
// end.
bool TWeightedMeshTimeline::Calculate(const TBoneList &Bones)
{
  const auto AddTime = [this](Single T) {
    if (std::find(Times.begin(), Times.end(), T) == Times.end())
      Times.push_back(T);
  };
  for (const std::unique_ptr<TBoneTimeline> &B : *BoneTimelines)
    for (const Single T : B->Time)
      AddTime(T);
  if (DeformTimeline)
    for (const Single T : DeformTimeline->Time)
      AddTime(T);
  std::sort(Times.begin(), Times.end());
  // Turning bones move points along arcs, so straight lines between keys would be wrong and more
  // samples are needed. With only an uncurved deformation the points do move in straight lines,
  // and the keys alone are enough.
  if (!(BoneTimelines->empty() && DeformTimeline && !DeformTimeline->Curve) && !Times.empty()) {
    const Single Last = Times.back();
    // A copy, because Times grows in the loop and the distance test is meant for the real keys.
    const std::vector<Single> Keys = Times;
    Single T = 0;
    while (T < Last) {
      if (Times.size() >= MaxWeightedMeshSamples) {
        WriteWarning(Category,
                     "Weighted mesh \"" + Attachment->NodeSuffix() + "\" animation sampling stopped at " +
                         std::to_string(MaxWeightedMeshSamples) + " samples (the animation is too long)");
        break;
      }
      // Grid times close to a key add little and are left out. Keys at 0 and 1 get samples at
      // 0.15, 0.3, 0.45, 0.6 and 0.75; 0.9 is too near to 1.
      if (std::none_of(Keys.begin(), Keys.end(), [T](Single S) { return std::fabs(S - T) < 0.15f; }))
        Times.push_back(T);
      const Single Next = Single(static_cast<long double>(T) + 0.15L);
      // For a very large T the step is lost in Single's rounding and T would stay the same for
      // ever.
      if (!(Next > T))
        break;
      T = Next;
    }
    std::sort(Times.begin(), Times.end());
  }
  const std::size_t Floats =
      2 * Attachment->Weights.size() +
      (DeformTimeline && !DeformTimeline->Vertices.empty() ? DeformTimeline->Vertices[0].size() : 0);
  // Divides the budget instead of multiplying the counts, which could overflow.
  if (Floats > 0 && Times.size() > MaxWeightedMeshNumbers / Floats) {
    WriteWarning(Category,
                 "Weighted mesh \"" + Attachment->NodeSuffix() + "\" animation is too large; not animated");
    return false;
  }
  // After this each timeline that has keys also has one at exactly each sample time, so KeyAt can
  // find it below.
  for (const std::unique_ptr<TBoneTimeline> &B : *BoneTimelines)
    Resample(B->Time, B->Values, B->BackupTime, B->BackupValues, B->Curves, B->Curve, Times);
  if (DeformTimeline)
    Resample(DeformTimeline->Time, DeformTimeline->Vertices, DeformTimeline->BackupTime,
             DeformTimeline->BackupVertices, DeformTimeline->Curves, DeformTimeline->Curve, Times);

  for (const Single S : Times) {
    // The pose at S: setup values changed by every bone timeline, world transforms from the root down.
    for (const std::unique_ptr<TBone> &Bone : Bones)
      Bone->SaveSetupPose();
    for (const std::unique_ptr<TBoneTimeline> &B : *BoneTimelines) {
      const std::ptrdiff_t K = KeyAt(B->Time, S);
      if (K < 0 || std::size_t(K) >= B->Values.size())
        continue;
      const TVector2 V = B->Values[std::size_t(K)];
      for (const std::unique_ptr<TBone> &Bone : Bones)
        if (Bone->Name == B->Bone->Name) {
          // Changes go on top of the setup values: X = 10 with a shift of 5 becomes 15, and a
          // scale of 2 with a key of 0.5 becomes 1.
          if (B->Kind == TBoneTimelineKind::Translate) {
            Bone->X += V[0];
            Bone->Y += V[1];
          } else if (B->Kind == TBoneTimelineKind::Rotate)
            Bone->Rotation += V[0];
          else {
            Bone->ScaleX *= V[0];
            Bone->ScaleY *= V[1];
          }
        }
    }
    // Works in list order because parents stand before their children.
    for (const std::unique_ptr<TBone> &Bone : Bones)
      Bone->UpdateWorldTransform();
    const std::vector<Single> *Local = nullptr;
    if (DeformTimeline) {
      const std::ptrdiff_t K = KeyAt(DeformTimeline->Time, S);
      if (K >= 0 && std::size_t(K) < DeformTimeline->Vertices.size())
        Local = &DeformTimeline->Vertices[std::size_t(K)];
    }
    std::vector<Single> List;
    List.reserve(2 * Attachment->Weights.size());
    for (const TMeshVertex &V : Attachment->Weights) {
      Double PX = 0, PY = 0;
      for (std::size_t B = 0; B < V.Bones.size(); ++B) {
        const TMeshVertexBone &VB = V.Bones[B];
        TVector2 P(VB.X, VB.Y);
        const std::size_t I = std::size_t(V.DeformIndex) + 2 * B;
        // A deform list replaces the vertex position in bone space, while the weights stay those
        // of the setup.
        if (Local && I + 1 < Local->size())
          P = TVector2((*Local)[I], (*Local)[I + 1]);
        const TVector2 W = VB.Bone->ToWorldSpace(P);
        PX += Double(VB.Weight) * W[0];
        PY += Double(VB.Weight) * W[1];
      }
      List.push_back(Single(PX));
      List.push_back(Single(PY));
    }
    Vertices.push_back(std::move(List));
    // Each sample must start from the setup pose, or the changes would add up from one to the
    // next. Restoring and updating can share a loop, since a bone's parent has been restored by
    // the time the bone is updated.
    for (const std::unique_ptr<TBone> &Bone : Bones) {
      Bone->RestoreSetupPose();
      Bone->UpdateWorldTransform();
    }
  }
  return true;
}

// Animations -------------------------------------------------------------------------

struct TSkeleton;

struct TAnimation {
  std::string Name;
  std::vector<std::unique_ptr<TBoneTimeline>> BoneTimelines;
  std::vector<std::unique_ptr<TSlotTimeline>> SlotTimelines;
  TDrawOrderTimelineList DrawOrderTimelines;
  std::vector<std::unique_ptr<TDeformTimeline>> DeformTimelines;
  std::vector<std::unique_ptr<TWeightedMeshTimeline>> WeightedMeshTimelines;
  TTimeSensorNode *TimeSensor = nullptr;

  void Parse(const TJson &J, const TBoneList &Bones, const TSlotList &Slots, TSkin &CurrentSkin, bool Spine4);
  void BuildNodes(TContext &C);
};

// Reads the timelines of one animation and then samples the weighted meshes, which must come last
// because they combine the bone and deform timelines read before. Unknown bone or slot names
// raise; an attachment missing from the skin only costs its own deformation.
void TAnimation::Parse(const TJson &J, const TBoneList &Bones, const TSlotList &Slots, TSkin &CurrentSkin,
                       bool Spine4)
{
  if (const TJson *BonesJson = ObjectMember(J, "bones"))
    for (const auto &[BoneName, Entry] : JsonMembers(*BonesJson)) {
      if (!JsonIsObject(Entry))
        continue;
      TBone *Bone = FindBone(Bones, BoneName);
      const std::pair<const char *, TBoneTimelineKind> Kinds[] = {{"translate", TBoneTimelineKind::Translate},
                                                                  {"scale", TBoneTimelineKind::Scale},
                                                                  {"rotate", TBoneTimelineKind::Rotate}};
      for (const auto &[KindName, Kind] : Kinds)
        if (const TJson *Keys = ArrayMember(Entry, KindName)) {
          auto Timeline = std::make_unique<TBoneTimeline>();
          Timeline->Kind = Kind;
          Timeline->Bone = Bone;
          Timeline->Parse(*Keys, Spine4);
          if (Timeline->HasEffect())
            BoneTimelines.push_back(std::move(Timeline));
        }
    }
  if (const TJson *SlotsJson = ObjectMember(J, "slots"))
    for (const auto &[SlotName, Entry] : JsonMembers(*SlotsJson)) {
      if (!JsonIsObject(Entry))
        continue;
      TSlot *Slot = FindSlot(Slots, SlotName);
      if (const TJson *Keys = ArrayMember(Entry, "attachment")) {
        SlotTimelines.push_back(std::make_unique<TSlotTimeline>());
        SlotTimelines.back()->Slot = Slot;
        SlotTimelines.back()->Parse(*Keys, Spine4);
      }
      // The colour keys are under "color" or, when there is no such member, under "rgba".
      const TJson *Keys = ArrayMember(Entry, "color");
      if (!Keys && !Member(Entry, "color"))
        Keys = ArrayMember(Entry, "rgba");
      if (Keys) {
        SlotTimelines.push_back(std::make_unique<TSlotTimeline>());
        SlotTimelines.back()->IsColor = true;
        SlotTimelines.back()->Slot = Slot;
        SlotTimelines.back()->Parse(*Keys, Spine4);
      }
    }
  // Both spellings occur as keys; the lower-case one is preferred when present.
  const TJson *DrawOrder = Member(J, "draworder") ? ArrayMember(J, "draworder") : ArrayMember(J, "drawOrder");
  if (DrawOrder)
    DrawOrderTimelines.Parse(*DrawOrder, Slots);
  if (const TJson *Deform = ObjectMember(J, "deform"))
    if (const TJson *SkinDeform = ObjectMember(*Deform, CurrentSkin.Name.c_str()))
      for (const auto &[SlotName, SlotEntry] : JsonMembers(*SkinDeform)) {
        if (!JsonIsObject(SlotEntry))
          continue;
        for (const auto &[AttachmentName, Keys] : JsonMembers(SlotEntry)) {
          TAttachment *A = FindAttachment(CurrentSkin.Attachments, SlotName, AttachmentName, nullptr, true);
          if (!A) {
            WriteWarningUncategorized("Cannot find attachment \"" + AttachmentName + "\" in slot \"" +
                                      SlotName + "\" to animate using deformation");
            continue;
          }
          if (A->Kind != TAttachmentKind::Mesh && A->Kind != TAttachmentKind::SkinnedMesh) {
            WriteWarningUncategorized(
                "Attachment \"" + AttachmentName + "\" in slot \"" + SlotName +
                "\" cannot be animated using deformation, as it is not a mesh attachment, it is " +
                A->ClassName());
            continue;
          }
          if (!JsonIsArray(Keys)) {
            WriteWarningUncategorized("Attachment \"" + AttachmentName + "\" in slot \"" + SlotName +
                                      "\" cannot be animated: JSON error, expected array");
            continue;
          }
          if (JsonSize(Keys) == 0) {
            WriteWarningUncategorized("Attachment \"" + AttachmentName + "\" in slot \"" + SlotName +
                                      "\" has no deformation keys; ignored");
            continue;
          }
          auto Timeline = std::make_unique<TDeformTimeline>();
          Timeline->Slot = FindSlot(Slots, SlotName);
          Timeline->Attachment = A;
          Timeline->Parse(Keys, Spine4);
          DeformTimelines.push_back(std::move(Timeline));
        }
      }
  for (std::size_t I = 0; I < CurrentSkin.Attachments.size(); ++I) {
    TAttachment *A = CurrentSkin.Attachments[I].get();
    if (!A->IsMesh() || A->Weights.empty())
      continue;
    // Each weighted mesh resamples the shared bone timelines. Saving them before and restoring
    // them after keeps one mesh's samples out of the next mesh and out of the bone interpolators.
    for (const std::unique_ptr<TBoneTimeline> &B : BoneTimelines)
      B->BackupTimes();
    TDeformTimeline *Deform = nullptr;
    for (const std::unique_ptr<TDeformTimeline> &D : DeformTimelines)
      if (D->Attachment->Name == A->Name) {
        Deform = D.get();
        break;
      }
    if (Deform) {
      // Its effect is part of the sampled points from now on, so BuildNodes must not also make a
      // deform interpolator for the same Coord.
      Deform->HandledByWeightedMesh = true;
      Deform->BackupTimes();
    }
    if (!BoneTimelines.empty() || Deform) {
      auto Timeline = std::make_unique<TWeightedMeshTimeline>();
      Timeline->DeformTimeline = Deform;
      Timeline->Name = std::to_string(I);
      Timeline->Attachment = A;
      Timeline->BoneTimelines = &BoneTimelines;
      if (Timeline->Calculate(Bones))
        WeightedMeshTimelines.push_back(std::move(Timeline));
    }
    for (const std::unique_ptr<TBoneTimeline> &B : BoneTimelines)
      B->RestoreTimes();
  }
}

// Makes one TimeSensor for the animation and, for each timeline, interpolators routed from it to
// the nodes they move. Bones, attachments and slots must have been built, as their nodes,
// materials and coordinates are the targets.
void TAnimation::BuildNodes(TContext &C)
{
  Single D = 0;
  for (const auto &B : BoneTimelines)
    D = std::max(D, B->MaxTime);
  for (const auto &S : SlotTimelines)
    D = std::max(D, S->MaxTime);
  for (const auto &T : DeformTimelines)
    D = std::max(D, T->MaxTime);
  D = std::max(D, DrawOrderTimelines.MaxTime);
  // With a single key at 0, or none, the length would be 0 and KeyFractions would divide by it.
  if (D <= 0)
    D = 1;
  C.Count();
  TimeSensor = TTimeSensorNode::Create(Name, C.BaseUrl);
  TimeSensor->SetCycleInterval(D);
  C.Root->FdChildren->Add(TimeSensor);
  const std::string Prefix = Name + "_";
  // Adds Node (an interpolator or sequencer) to the root, driven by the time sensor.
  const auto Drive = [&](auto *Node) {
    C.Root->FdChildren->Add(Node);
    C.Root->AddRouteBetween(TimeSensor->EventFraction_changed, Node->EventSet_fraction);
  };

  for (const auto &B : BoneTimelines) {
    C.Count();
    TTransformNode *Target = B->Bone->Node;
    const std::string NodeName = Prefix + "BoneTimeline_" + B->KindName() + "_" + B->Bone->Name;
    const std::vector<Single> Keys = KeyFractions(B->Time, D);
    if (B->Kind == TBoneTimelineKind::Rotate) {
      // The interpolator replaces the whole rotation, so the setup angle must be part of every
      // key. It is in radians and the keys are in degrees: a setup of 90 degrees and a key of 30
      // give 2.094, which is 120 degrees.
      const Single R = Target->FdRotation->Value()[3];
      std::vector<Single> Angles;
      for (const TVector2 &V : B->Values)
        Angles.push_back(Single(static_cast<long double>(R) + V[0] * static_cast<long double>(Pi) / 180));
      if (B->Curve) {
        auto *Node = TCubicBezier2DOrientationInterpolatorNode::Create(NodeName, C.BaseUrl);
        Node->SetKeyValue(std::span<const Single>(Angles));
        Node->SetAxis(TVector3(0, 0, 1));
        Node->SetKey(std::span<const Single>(Keys));
        Node->SetControlPoints(std::span<const TVector4>(B->Curves));
        Node->OptimizeControlPoints();
        Drive(Node);
        C.Root->AddRouteBetween(Node->EventValue_changed, Target->FdRotation);
      } else {
        auto *Node = TOrientationInterpolator2DNode::Create(NodeName, C.BaseUrl);
        Node->SetKeyValue(std::span<const Single>(Angles));
        Node->SetKey(std::span<const Single>(Keys));
        Drive(Node);
        C.Root->AddRouteBetween(Node->EventValue_changed, Target->FdRotation);
      }
      continue;
    }
    const bool Translate = B->Kind == TBoneTimelineKind::Translate;
    const TVector3 Setup = Translate ? Target->FdTranslation->Value() : Target->FdScale->Value();
    std::vector<TVector3> Values;
    // The same holds here: with a setup position of (10, 0) the key (5, 2) becomes (15, 2), and
    // with a setup scale of 2 the key 0.5 becomes 1.
    for (const TVector2 &V : B->Values)
      Values.push_back(Translate ? TVector3(V[0] + Setup[0], V[1] + Setup[1], 0)
                                 : TVector3(Setup[0] * V[0], Setup[1] * V[1], 1));
    TX3DFieldOrEvent *Field =
        Translate ? static_cast<TX3DFieldOrEvent *>(Target->FdTranslation) : Target->FdScale;
    if (B->Curve) {
      auto *Node = TCubicBezierPositionInterpolatorNode::Create(NodeName, C.BaseUrl);
      Node->SetKeyValue(std::span<const TVector3>(Values));
      Node->SetKey(std::span<const Single>(Keys));
      Node->SetControlPoints(std::span<const TVector4>(B->Curves));
      Node->OptimizeControlPoints();
      Drive(Node);
      C.Root->AddRouteBetween(Node->EventValue_changed, Field);
    } else {
      auto *Node = TPositionInterpolatorNode::Create(NodeName, C.BaseUrl);
      Node->SetKeyValue(std::span<const TVector3>(Values));
      Node->SetKey(std::span<const Single>(Keys));
      Drive(Node);
      C.Root->AddRouteBetween(Node->EventValue_changed, Field);
    }
  }

  for (const auto &S : SlotTimelines) {
    const std::vector<Single> Keys = KeyFractions(S->Time, D);
    if (!S->IsColor) {
      C.Count();
      auto *Node =
          TIntegerSequencerNode::Create(Prefix + "SlotTimeline_attachment_" + S->Slot->Name, C.BaseUrl);
      Node->SetForceContinuousValue_changed(true);
      std::vector<std::int32_t> Values;
      for (const std::string &N : S->AttachmentNames) {
        const auto &Names = S->Slot->AttachmentNames;
        // The first match is a valid child number, since Parse put every name into the slot's
        // list. With setup "a" and keys "b", "a" the list is a, b, a and the values are 1, 0.
        Values.push_back(std::int32_t(std::find(Names.begin(), Names.end(), N) - Names.begin()));
      }
      Node->SetKeyValue(std::span<const std::int32_t>(Values));
      Node->SetKey(std::span<const Single>(Keys));
      Drive(Node);
      C.Root->AddRouteBetween(Node->EventValue_changed, S->Slot->SwitchNode->FdWhichChoice);
      continue;
    }
    C.Count(2);
    std::vector<TVector3> Colors;
    std::vector<Single> Alphas;
    // The material has colour and transparency as separate fields, so one timeline becomes two
    // interpolators. Alpha is turned round: 0.25 becomes a transparency of 0.75.
    for (const TVector4 &Color : S->Colors) {
      Colors.emplace_back(Color[0], Color[1], Color[2]);
      Alphas.push_back(1 - Color[3]);
    }
    auto *ColorNode =
        TColorInterpolatorNode::Create(Prefix + "SlotTimeline_color_" + S->Slot->Name, C.BaseUrl);
    ColorNode->SetKeyValue(std::span<const TVector3>(Colors));
    ColorNode->SetKey(std::span<const Single>(Keys));
    auto *AlphaNode =
        TScalarInterpolatorNode::Create(Prefix + "SlotTimeline_alpha_" + S->Slot->Name, C.BaseUrl);
    AlphaNode->SetKeyValue(std::span<const Single>(Alphas));
    AlphaNode->SetKey(std::span<const Single>(Keys));
    Drive(ColorNode);
    Drive(AlphaNode);
    // Needs the list that TSlot::BuildNodes fills, which is one reason why slots are built before
    // animations.
    for (TUnlitMaterialNode *Material : S->Slot->Materials) {
      C.Root->AddRouteBetween(ColorNode->EventValue_changed, Material->FdEmissiveColor);
      C.Root->AddRouteBetween(AlphaNode->EventValue_changed, Material->FdTransparency);
    }
  }

  for (const auto &T : DrawOrderTimelines.Timelines) {
    C.Count();
    auto *Node = TPositionInterpolatorNode::Create(Prefix + "DrawOrderTimeline_" + T->Slot->Name, C.BaseUrl);
    std::vector<Single> Keys;
    std::vector<TVector3> Values;
    const std::vector<Single> &Times = DrawOrderTimelines.Time;
    for (std::size_t I = 0; I < Times.size() && I < T->DrawOrder.size(); ++I) {
      // The order must jump and not glide, but the interpolator is linear. So each key after time
      // 0 is written twice at the same fraction, first with the old depth and then with the new
      // one. Before the first key the old depth is the slot's setup translation. Keys at 0 and 1 s
      // in 2 s give 0, 0.5, 0.5.
      if (Times[I] != 0) {
        Keys.push_back(Times[I] / D);
        Values.push_back(I == 0 ? T->Slot->Node->FdTranslation->Value() : Values.back());
      }
      Keys.push_back(Times[I] / D);
      Values.emplace_back(0, 0, Single(T->DrawOrder[I] * 0.01L));
    }
    Node->SetKeyValue(std::span<const TVector3>(Values));
    Node->SetKey(std::span<const Single>(Keys));
    Drive(Node);
    C.Root->AddRouteBetween(Node->EventValue_changed, T->Slot->Node->FdTranslation);
  }

  for (const auto &T : DeformTimelines) {
    // Left out when the weighted mesh timeline covers it, or when the mesh had no texture and so
    // has no points to move.
    if (T->HandledByWeightedMesh || !T->Attachment->Coord)
      continue;
    C.Count();
    std::vector<TVector3> Values;
    // The point lists of all keys follow one another: 3 keys for a mesh of 4 points make 12
    // values.
    for (const std::vector<Single> &List : T->Vertices)
      for (std::size_t I = 0; I + 1 < List.size(); I += 2)
        Values.emplace_back(List[I], List[I + 1], 0);
    const std::vector<Single> Keys = KeyFractions(T->Time, D);
    const std::string NodeName = Prefix + "DeformTimeline_" + T->Slot->Name;
    if (T->Curve) {
      auto *Node = TCubicBezierCoordinateInterpolatorNode::Create(NodeName, C.BaseUrl);
      Node->SetKeyValue(std::span<const TVector3>(Values));
      Node->SetKey(std::span<const Single>(Keys));
      Node->SetControlPoints(std::span<const TVector4>(T->Curves));
      Node->OptimizeControlPoints();
      Drive(Node);
      C.Root->AddRouteBetween(Node->EventValue_changed, T->Attachment->Coord->FdPoint);
    } else {
      auto *Node = TCoordinateInterpolatorNode::Create(NodeName, C.BaseUrl);
      Node->SetKeyValue(std::span<const TVector3>(Values));
      Node->SetKey(std::span<const Single>(Keys));
      Drive(Node);
      C.Root->AddRouteBetween(Node->EventValue_changed, T->Attachment->Coord->FdPoint);
    }
  }

  for (const auto &W : WeightedMeshTimelines) {
    if (!W->Attachment->Coord)
      continue;
    C.Count();
    auto *Node = TCoordinateInterpolatorNode::Create(Prefix + "WeightedMeshTimeline_" + W->Name, C.BaseUrl);
    std::vector<TVector3> Values;
    // One block of points per sample, in the order of the mesh's vertices, as with the deform
    // timelines above.
    for (const std::vector<Single> &List : W->Vertices)
      for (std::size_t I = 0; I + 1 < List.size(); I += 2)
        Values.emplace_back(List[I], List[I + 1], 0);
    Node->SetKeyValue(std::span<const TVector3>(Values));
    Node->SetKey(std::span<const Single>(KeyFractions(W->Times, D)));
    Drive(Node);
    C.Root->AddRouteBetween(Node->EventValue_changed, W->Attachment->Coord->FdPoint);
  }
}

// Skeleton ---------------------------------------------------------------------------

struct TSkeleton {
  // Bones, slots and skins are held by unique_ptr, so the plain pointers between them stay valid
  // while the lists grow.
  TBoneList Bones;
  TSlotList Slots;
  std::vector<std::unique_ptr<TSkin>> Skins;
  std::vector<std::unique_ptr<TAnimation>> Animations;
  TBone *Root = nullptr;
  // CurrentSkin is searched first and DefaultSkin after it. They may be the same, and both point
  // into Skins.
  TSkin *DefaultSkin = nullptr, *CurrentSkin = nullptr;

  void Parse(const std::string &BaseUrl, const TJson &Json, const std::string &SkinName);
  void ParseBones(const TJson &J, bool DragonBones);
  void ParseSkins(const TJson &J, bool DragonBones);
  void BuildNodes(TContext &C, TSpineTextureLoader &Loader);
};

// Reads the bones in file order, with every parent before its children. The rest of the loader
// leans on that order for world transforms and for nodes.
void TSkeleton::ParseBones(const TJson &J, bool DragonBones)
{
  const char *ArrayName = DragonBones ? "bone" : "bones";
  const TJson *Array = ArrayMember(J, ArrayName);
  if (!Array)
    throw ESpineReadError(std::string("Spine / Dragon Bones JSON skeleton: Missing \"") + ArrayName +
                          "\" array");
  for (const TJson &Item : JsonItems(*Array)) {
    if (!JsonIsObject(Item))
      continue;
    Bones.push_back(std::make_unique<TBone>());
    TBone &B = *Bones.back();
    B.Name = Str(Item, "name", "");
    B.Length = Num(Item, "length", 0);
    const TJson *Transform = &Item;
    // Dragon Bones keeps position and scale in an inner object under other names; Spine has them
    // on the bone itself.
    if (DragonBones) {
      Transform = ObjectMember(Item, "transform");
      if (!Transform)
        throw ESpineReadError("Missing \"transform\" of Dragon Bones bone \"" + B.Name + "\"");
    }
    B.X = Num(*Transform, "x", 0);
    B.Y = Num(*Transform, "y", 0);
    B.ScaleX = Num(*Transform, DragonBones ? "scX" : "scaleX", 1);
    B.ScaleY = Num(*Transform, DragonBones ? "scY" : "scaleY", 1);
    B.Rotation = Num(Item, "rotation", 0);
    B.InheritScale = Bool(Item, "inheritScale", true);
    B.InheritRotation = Bool(Item, "inheritRotation", true);
    const std::string ParentName = Str(Item, "parent", "");
    if (!ParentName.empty()) {
      if (ParentName == B.Name)
        throw ESpineReadError("Bone " + B.Name + " cannot be its own parent");
      // Only bones read before this one: parents come first, and no cycle can form.
      B.Parent = FindBone(Bones, ParentName, Bones.size() - 1);
    }
    // There is one root: the first bone read. A later bone without a parent raises.
    if (Root && !B.Parent)
      throw ESpineReadError("Parent for bone \"" + B.Name + "\" expected, but not specified");
    if (!Root && B.Parent)
      throw ESpineReadError("Parent for bone \"" + B.Name + "\" not expected, but specified");
    // Done at once, since children read next use this world transform, and weighted vertices are
    // placed with it in ParseSkins.
    B.UpdateWorldTransform();
    if (!Root)
      Root = &B;
  }
}

// Knows three layouts: a Dragon Bones array, a Spine object that maps skin names to slots, and a
// Spine array whose items hold a name and "attachments". For Dragon Bones the first skin is the
// default; for Spine it is the one named "default".
void TSkeleton::ParseSkins(const TJson &J, bool DragonBones)
{
  if (DragonBones) {
    const TJson *Array = ArrayMember(J, "skin");
    if (!Array)
      throw ESpineReadError("Dragon Bones JSON skeleton: Missing \"skin\" array");
    for (const TJson &Item : JsonItems(*Array)) {
      if (!JsonIsObject(Item))
        throw ESpineReadError("Dragon Bones skin is not an object");
      Skins.push_back(std::make_unique<TSkin>());
      Skins.back()->Name = Str(Item, "name", "");
      Skins.back()->Parse(Item, Bones);
      if (!DefaultSkin)
        DefaultSkin = Skins.back().get();
    }
  } else {
    const TJson *SkinsJson = Member(J, "skins");
    if (!SkinsJson)
      WriteWarning(SkeletonCategory, "Missing \"skins\" data, Spine JSON is empty");
    else if (JsonIsObject(*SkinsJson)) {
      for (const auto &[Name, Value] : JsonMembers(*SkinsJson)) {
        if (!JsonIsObject(Value))
          continue;
        Skins.push_back(std::make_unique<TSkin>());
        Skins.back()->Name = Name;
        Skins.back()->Parse(Value, Bones);
        if (Name == "default")
          DefaultSkin = Skins.back().get();
      }
    } else if (JsonIsArray(*SkinsJson)) {
      for (const TJson &Item : JsonItems(*SkinsJson)) {
        if (!JsonIsObject(Item))
          throw ESpineReadError("Spine skin is not an object");
        Skins.push_back(std::make_unique<TSkin>());
        TSkin &Skin = *Skins.back();
        Skin.Name = Str(Item, "name", "");
        if (const TJson *Attachments = ObjectMember(Item, "attachments")) {
          Skin.Parse(*Attachments, Bones);
          if (Skin.Name == "default")
            DefaultSkin = &Skin;
        } else
          WriteWarning(SkeletonCategory, "No \"attachments\" within skin \"" + Skin.Name + "\"");
      }
    } else
      WriteWarning(SkeletonCategory, "\"skins\" data is neither object nor array, not supported");
  }
  // Only a warning here, but without a default skin BuildNodes makes no nodes at all.
  if (!DefaultSkin)
    WriteWarning(SkeletonCategory, "Missing \"default\" skin definition, Spine JSON is empty");
}

// Finds out the format and version, then reads bones, slots, skins and animations. Animations come
// last, as they need the chosen skin and add attachment names to the slots.
void TSkeleton::Parse(const std::string &BaseUrl, const TJson &Json, const std::string &SkinName)
{
  if (!JsonIsObject(Json))
    throw ESpineReadError("Spine JSON skeleton: Expected JSONObject at root");
  Integer Version[3] = {0, 0, 0};
  const TJson *Skeleton = ObjectMember(Json, "skeleton");
  if (Skeleton) {
    const std::string Text = Str(*Skeleton, "spine", "0.0.0");
    std::size_t Pos = 0;
    // Reads up to three numbers between dots and stops at the first part that is not wholly a
    // number: "3.8.99" gives 3, 8, 99, while "4.1-beta" gives 4, 0, 0. A missing version counts as
    // 0.
    for (int I = 0; I < 3; ++I) {
      const std::size_t Dot = Text.find('.', Pos);
      const std::string Part = Text.substr(Pos, Dot == std::string::npos ? std::string::npos : Dot - Pos);
      Integer N = 0;
      const char *End = Part.data() + Part.size();
      const auto R = std::from_chars(Part.data(), End, N);
      if (Part.empty() || R.ec != std::errc() || R.ptr != End)
        break;
      Version[I] = N;
      if (Dot == std::string::npos)
        break;
      Pos = Dot + 1;
    }
  }
  const bool Spine4 = Version[0] > 3;
  const TJson *Root = &Json;
  const TJson *Armature = ArrayMember(Json, "armature");
  // Taken as Dragon Bones only without a "skeleton" object. Just the first armature is read.
  const bool DragonBones = !Skeleton && Armature;
  if (DragonBones) {
    if (JsonSize(*Armature) == 0)
      throw ESpineReadError("Dragon Bones JSON skeleton: no armatures");
    if (!JsonIsObject(JsonItem(*Armature, 0)))
      throw ESpineReadError("Dragon Bones JSON skeleton: the armature is not an object");
    Root = &JsonItem(*Armature, 0);
  }
  ParseBones(*Root, DragonBones);
  const char *SlotsName = DragonBones ? "slot" : "slots";
  const TJson *SlotsArray = ArrayMember(*Root, SlotsName);
  if (!SlotsArray)
    throw ESpineReadError(std::string("Spine / Dragon Bones JSON skeleton: Missing \"") + SlotsName +
                          "\" array");
  for (const TJson &Item : JsonItems(*SlotsArray)) {
    if (!JsonIsObject(Item))
      continue;
    Slots.push_back(std::make_unique<TSlot>());
    // The slot's place in the list after skipping bad items, so the numbers have no gaps; the draw
    // order code uses them as indexes.
    Slots.back()->DrawOrder = Integer(Slots.size() - 1);
    Slots.back()->Parse(Item, Bones, DragonBones);
  }
  ParseSkins(*Root, DragonBones);
  if (!SkinName.empty()) {
    for (const std::unique_ptr<TSkin> &S : Skins)
      if (S->Name == SkinName) {
        CurrentSkin = S.get();
        break;
      }
    if (!CurrentSkin)
      WriteWarning(Category, "Skin name \"" + SkinName + "\" not found");
  }
  // An unknown skin name falls back to the default skin after the warning. If that is missing too,
  // no animations are read.
  if (!CurrentSkin)
    CurrentSkin = DefaultSkin;
  if (!CurrentSkin)
    return;
  if (Skins.size() != 1) {
    std::string Text = BaseUrl + " available skins: " + std::to_string(Skins.size()) + "\n";
    for (std::size_t I = 0; I < Skins.size(); ++I)
      Text += "  Available skin " + std::to_string(I) + ": " + Skins[I]->Name + "\n";
    Text += "Using skin: " + CurrentSkin->Name;
    WriteLogMultiline(Category, Text);
  }
  if (const TJson *AnimationsJson = ObjectMember(*Root, "animations"))
    for (const auto &[Name, Value] : JsonMembers(*AnimationsJson)) {
      if (!JsonIsObject(Value))
        continue;
      Animations.push_back(std::make_unique<TAnimation>());
      Animations.back()->Name = Name;
      Animations.back()->Parse(Value, Bones, Slots, *CurrentSkin, Spine4);
    }
}

// Creates the nodes in the order they depend on each other: slots hang below bone nodes and hold
// attachment nodes, and animations route to all three.
void TSkeleton::BuildNodes(TContext &C, TSpineTextureLoader &Loader)
{
  // From here on CurrentSkin is set too, because Parse falls back to the default skin.
  if (!DefaultSkin)
    return;
  C.Count();
  TNavigationInfoNode *Navigation = TNavigationInfoNode::Create("", C.BaseUrl);
  Navigation->SetBlendingSort(bs2D);
  C.Root->FdChildren->Add(Navigation);
  for (const std::unique_ptr<TBone> &B : Bones) {
    C.Count();
    B->Node = TTransformNode::Create("Bone_" + B->Name, C.BaseUrl);
    B->Node->SetTranslation(TVector3(B->X, B->Y, 0));
    B->Node->SetScale(TVector3(B->ScaleX, B->ScaleY, 1));
    B->Node->SetRotation(TVector4(0, 0, 1, Single(B->Rotation * Pi / 180)));
    (B->Parent ? B->Parent->Node : static_cast<TAbstractGroupingNode *>(C.Root))->FdChildren->Add(B->Node);
  }
  // Attachments of every skin are built, since a slot may take one from the chosen skin or from
  // the default one.
  for (const std::unique_ptr<TSkin> &Skin : Skins)
    for (const std::unique_ptr<TAttachment> &A : Skin->Attachments)
      A->BuildNodes(C, Loader);
  for (const std::unique_ptr<TSlot> &Slot : Slots)
    Slot->BuildNodes(C, CurrentSkin->Attachments, DefaultSkin->Attachments);
  for (const std::unique_ptr<TAnimation> &A : Animations)
    A->BuildNodes(C);
}

// Loading ----------------------------------------------------------------------------

void ParseAnchor(const std::string &Url, std::string &SkinName, std::string &AtlasName)
{
  SkinName.clear();
  AtlasName.clear();
  const std::string Anchor = UriGetAnchor(Url);
  const std::string Display = UriDisplay(Url);
  std::size_t Pos = 0;
  // Reads a list such as "skin:red,atlas:hero". Empty parts are skipped, and when a name is given
  // twice the later one wins after a warning. The last part sets Pos beyond the end, which stops
  // the loop.
  while (Pos <= Anchor.size()) {
    std::size_t Comma = Anchor.find(',', Pos);
    if (Comma == std::string::npos)
      Comma = Anchor.size();
    const std::string Token = Anchor.substr(Pos, Comma - Pos);
    Pos = Comma + 1;
    if (Token.empty())
      continue;
    const std::size_t Colon = Token.find(':');
    // A part without a colon is the older way to name the skin; it still works but warns.
    if (Colon == std::string::npos) {
      WriteWarningUncategorized(
          "Spine URL anchor is not empty, and it does not contain a semicolon: \"" + Display +
          "\". To specify Spine skin, use the new syntax \"xxx.json#skin:my_skin_name\" "
          "instead of \"xxx.json#my_skin_name\", IOW add the \"skin:\" specifier.");
      if (!SkinName.empty())
        WriteWarningUncategorized("Multiple skin names given in Spine URL \"" + Display + "\"");
      SkinName = Token;
      continue;
    }
    const std::string Name = Token.substr(0, Colon), Value = Token.substr(Colon + 1);
    if (Name == "skin") {
      if (!SkinName.empty())
        WriteWarningUncategorized("Multiple skin names given in Spine URL \"" + Display + "\"");
      SkinName = Value;
    } else if (Name == "atlas") {
      if (!AtlasName.empty())
        WriteWarningUncategorized("Multiple atlas names given in Spine URL \"" + Display + "\"");
      AtlasName = Value;
    } else
      WriteWarningUncategorized("Not recognized part name \"" + Name + "\" in Spine URL \"" + Display + "\"");
  }
}

// Lowers only the letters A to Z, and only in S, so Suffix must be passed in lower case.
bool EndsWithIgnoringCase(const std::string &S, const std::string &Suffix)
{
  if (S.size() < Suffix.size())
    return false;
  for (std::size_t I = 0; I < Suffix.size(); ++I) {
    char C = S[S.size() - Suffix.size() + I];
    if (C >= 'A' && C <= 'Z')
      C = char(C - 'A' + 'a');
    if (C != Suffix[I])
      return false;
  }
  return true;
}

// Uses the first atlas file that exists, else single images. For "hero-pro.json" it tries
// "hero-pro.atlas", "hero-pro_tex.atlas" and "hero.atlas". An atlas named in the URL takes the
// first place, unless it is refused.
std::unique_ptr<TSpineTextureLoader> CreateTextureLoader(const std::string &ModelUrl,
                                                         const std::string &AtlasName)
{
  std::string AtlasUrl;
  if (!AtlasName.empty()) {
    AtlasUrl = ModelRelativeReference(ModelUrl, AtlasName + ".atlas");
    if (AtlasUrl.empty())
      WriteWarning(Category, "Atlas \"" + AtlasName + "\" refused (" +
                                 ModelReferenceRefusal(ModelUrl, AtlasName + ".atlas") + "); ignored");
  }
  if (AtlasUrl.empty())
    AtlasUrl = UriChangeExt(ModelUrl, ".atlas");
  const std::string B = UriChangeExt(ModelUrl, "");
  std::vector<std::string> Candidates = {AtlasUrl, B + "_tex.atlas"};
  // Both endings are four characters long, which is what the substr below cuts off.
  if (EndsWithIgnoringCase(B, "-pro") || EndsWithIgnoringCase(B, "-ess"))
    Candidates.push_back(B.substr(0, B.size() - 4) + ".atlas");
  for (const std::string &Url : Candidates)
    if (UriFileExists(Url)) {
      auto Atlas = std::make_unique<TSpineAtlas>();
      Atlas->Parse(Url);
      // Must follow Parse and come before the skeleton asks for textures. The model's URL is the
      // base, so page images are found beside the model.
      Atlas->BuildNodes(ModelUrl);
      return Atlas;
    }
  WriteLog(Category, "Atlas not found under URL \"" + AtlasUrl +
                         "\" (and some alternative URLs we tried), will load images without atlas, using "
                         "\"images/xxx.png\" filenames");
  return std::make_unique<TSpineSimpleTextureLoader>(ModelUrl);
}

void RaiseTooDeep(Integer MaxDepth)
{
  throw ESpineReadError("Spine JSON is nested deeper than " + std::to_string(MaxDepth));
}

// Turns the JSON library's error into an ESpineReadError that names the file, so callers have one
// type to catch.
TJsonDocument ParseJson(const std::string &Text, const std::string &DisplayUrl)
{
  try {
    return ParseJsonDocument(Text, Limits().JsonMaxNestingDepth, &RaiseTooDeep);
  } catch (const EJsonError &E) {
    throw ESpineReadError("Invalid JSON in \"" + DisplayUrl + "\": " + E.Message());
  }
}

} // namespace

TX3DRootNode *LoadSpine(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  // Declared first so that it goes last: the texture loader lets go of its textures while
  // the graph still holds the ones it handed out.
  TX3DNodeOwner<TX3DRootNode> Root;
  std::string SkinName, AtlasName;
  ParseAnchor(BaseUrl, SkinName, AtlasName);
  // Nodes and textures need the address without the skin and atlas part; messages and the skin log
  // keep the full one.
  const std::string ModelUrl = UriDeleteAnchor(BaseUrl);
  const std::string DisplayUrl = UriDisplay(BaseUrl);
  const std::unique_ptr<TSpineTextureLoader> Loader = CreateTextureLoader(ModelUrl, AtlasName);
  const std::string Text = ReadStreamToString(Stream);
  const TJsonDocument Document = ParseJson(Text, DisplayUrl);
  const TJson &Json = Document.Root();
  Root.reset(TX3DRootNode::Create("", ModelUrl));
  // An empty document gives an empty scene and not an error.
  if (JsonIsDiscarded(Json) || JsonIsNull(Json))
    return Root.release();
  try {
    TSkeleton Skeleton;
    TContext Context;
    Context.BaseUrl = ModelUrl;
    Context.Root = Root.get();
    Skeleton.Parse(BaseUrl, Json, SkinName);
    Skeleton.BuildNodes(Context, *Loader);
    // Without a default skin no nodes were built and TimeSensor is still null, so there is nothing
    // to export. Otherwise each animation can be reached by its own name.
    if (Skeleton.DefaultSkin)
      for (const std::unique_ptr<TAnimation> &A : Skeleton.Animations)
        Root->ExportNodeAs(A->TimeSensor, A->Name);
  } catch (const ESpineReadError &E) {
    throw ESpineReadError(E.Message() + " (inside " + DisplayUrl + ")");
  } catch (const EJsonError &E) {
    throw ESpineReadError("Invalid Spine JSON: " + E.Message() + " (inside " + DisplayUrl + ")");
  }
  // Hands the finished graph to the caller.
  return Root.release();
}

// Claims the ".json" extension and the general JSON type. No memory stream is asked for, as
// LoadSpine reads the stream into a string once.
void RegisterSpineFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadSpine;
  Format->OnLoadForceMemoryStream = false;
  Format->MimeTypes = {"application/json"};
  Format->FileFilters = "Spine animation (*.json)";
  Format->Extensions = {".json"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
