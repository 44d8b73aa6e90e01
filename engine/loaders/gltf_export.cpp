/*
 * Turns an X3D node graph into a glTF model in memory, then hands the finished text or GLB bytes
 * to the stream. SaveGltf drives one TGltfSaveContext: groups are walked recursively, shapes
 * become primitives of a mesh, and their geometry is gathered in TMeshArrays before
 * TGltfBufferBuilder appends it as bytes with views and accessors. Parts of the model refer to one
 * another by index, with -1 for nothing, so entries must keep their place once added. The bytes
 * stay in the builder during the walk and are moved into buffer 0 after it, before
 * GltfWriteDocument is called.
 */
#include "engine/loaders/gltf_export.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/loaders/gltf_document.h"
#include "engine/math/quaternions.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

const std::string Category = "glTF";
// The two values written as a buffer view's target: this one for vertex attributes, the next for
// triangle indexes.
constexpr int ArrayBuffer = 34962;
constexpr int ElementArrayBuffer = 34963;
/* Node trees deeper than this are not followed (a guard against cycles). */
constexpr int MaxDepth = 256;

// Replaces NaN or an infinity by 0 and raises Fixed. Fixed is never cleared here, so one flag can
// run through a whole shape or transform and give a single warning at the end. JSON has no
// notation for such numbers.
float Finite(float V, bool &Fixed)
{
  if (std::isfinite(V))
    return V;
  Fixed = true;
  return 0.f;
}

/* Appends blocks to buffer 0 with one view and one accessor each. */
class TGltfBufferBuilder {
public:
  // Keeps a reference to the document, which must outlive the builder and stay at the same
  // address.
  explicit TGltfBufferBuilder(tinygltf::Model &Doc) : FDoc(Doc) {}

  /* Components floats per item; the accessor index, or -1 for no items. */
  int AddFloats(const std::vector<float> &Values, int Components, int Target)
  {
    if (Values.empty())
      return -1;
    // Whole items only: a trailing partial item would be left out of the bounds, the view and the
    // count alike.
    const size_t Count = Values.size() / static_cast<size_t>(Components);
    std::vector<double> Min(Components, std::numeric_limits<double>::infinity());
    std::vector<double> Max(Components, -std::numeric_limits<double>::infinity());
    for (size_t I = 0; I < Count * Components; ++I) {
      const int C = static_cast<int>(I % Components);
      Min[C] = std::min<double>(Min[C], Values[I]);
      Max[C] = std::max<double>(Max[C], Values[I]);
    }
    const int View = AddView(Values.data(), Count * Components * sizeof(float), Target);
    tinygltf::Accessor A;
    A.bufferView = View;
    A.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    A.count = Count;
    A.type = Components == 2 ? TINYGLTF_TYPE_VEC2 : Components == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4;
    A.minValues = Min;
    A.maxValues = Max;
    FDoc.accessors.push_back(A);
    return static_cast<int>(FDoc.accessors.size()) - 1;
  }

  /* Indexes as unsigned 16-bit when the largest fits, else 32-bit. */
  int AddIndexes(const std::vector<std::uint32_t> &Indexes)
  {
    if (Indexes.empty())
      return -1;
    // The bounds start from the first index, which is there because an empty list has returned
    // above.
    std::uint32_t Min = Indexes[0], Max = Indexes[0];
    for (std::uint32_t I : Indexes) {
      Min = std::min(Min, I);
      Max = std::max(Max, I);
    }
    tinygltf::Accessor A;
    if (Max <= 65535) {
      std::vector<std::uint16_t> Short(Indexes.begin(), Indexes.end());
      A.bufferView = AddView(Short.data(), Short.size() * 2, ElementArrayBuffer);
      A.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    } else {
      A.bufferView = AddView(Indexes.data(), Indexes.size() * 4, ElementArrayBuffer);
      A.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }
    A.count = Indexes.size();
    A.type = TINYGLTF_TYPE_SCALAR;
    A.minValues = {static_cast<double>(Min)};
    A.maxValues = {static_cast<double>(Max)};
    FDoc.accessors.push_back(A);
    return static_cast<int>(FDoc.accessors.size()) - 1;
  }

  // Mutable so that SaveGltf can move the bytes out; nothing may be added after that, as later
  // offsets would start again from an empty array.
  std::vector<unsigned char> &Data() { return FData; }

private:
  tinygltf::Model &FDoc;
  std::vector<unsigned char> FData;

  // Copies Size bytes to the end of the data and describes them by a new view, whose index is
  // returned. The source is not kept, so a temporary array such as Short in AddIndexes may be
  // passed.
  int AddView(const void *Bytes, size_t Size, int Target)
  {
    // Each view starts at a multiple of 4, as glTF wants offsets aligned to the component size and
    // the largest used here is 4 bytes. Three 16-bit indexes take 6 bytes, so the next view gets 2
    // zero bytes first and starts at 8. The padding belongs to no view, since byteLength is the
    // unpadded Size.
    while (FData.size() % 4 != 0)
      FData.push_back(0);
    tinygltf::BufferView V;
    // The buffer itself does not exist yet: SaveGltf adds it as the first and only one once all
    // views are made.
    V.buffer = 0;
    V.byteOffset = FData.size();
    V.byteLength = Size;
    V.target = Target;
    const auto *B = static_cast<const unsigned char *>(Bytes);
    FData.insert(FData.end(), B, B + Size);
    FDoc.bufferViews.push_back(V);
    return static_cast<int>(FDoc.bufferViews.size()) - 1;
  }
};

/* The arrays of one primitive before they are written. */
struct TMeshArrays {
  // Flat arrays: 3 floats per position and normal, 2 per texture coordinate. Normals and TexCoords
  // are either empty or have one entry for each position.
  std::vector<float> Positions, Normals, TexCoords;
  std::vector<std::uint32_t> Indexes;
  // When false, the vertices are drawn in their order, three to a triangle, and no index accessor
  // is written.
  bool Indexed = false;
};

// The state of one export. Doc must be declared before Buffer, which is bound to it, and the
// context must not be copied: the copy's Buffer would still write into the first one's Doc.
class TGltfSaveContext {
public:
  tinygltf::Model Doc;
  TGltfBufferBuilder Buffer{Doc};
  // Material index by appearance node, so shapes sharing an appearance share one material. The
  // pointers are just keys here; the nodes stay owned by the graph.
  std::map<TAppearanceNode *, int> Materials;

  /* Exports Node (and its children); appends the created node indexes to Into. An
     unnamed plain Group at the top (the importer's scene group) is flattened. */
  void ExportTop(TX3DNode *Node, std::vector<int> &Into)
  {
    auto *Group = dynamic_cast<TGroupNode *>(Node);
    // A group of shapes only is not flattened, because ExportNode makes it a single node with one
    // mesh. An unnamed empty group is flattened to nothing.
    if (Group && Group->X3DName().empty() && !ShapesOnly(Group)) {
      for (Integer I = 0; I < Group->FdChildren->GetCount(); ++I)
        ExportTop(Group->FdChildren->Items(I), Into);
      return;
    }
    const int Index = ExportNode(Node, 0);
    if (Index >= 0)
      Into.push_back(Index);
  }

  // Returns the index of the new node, or -1 for a null node, one too deep, or one that is neither
  // a shape nor a grouping node; callers then skip it. A node is added before its children, so
  // parents have lower indexes than their descendants.
  int ExportNode(TX3DNode *Node, int Depth)
  {
    if (!Node || Depth > MaxDepth)
      return -1;
    if (auto *Shape = dynamic_cast<TShapeNode *>(Node)) {
      const int Index = NewNode(Shape->X3DName());
      // The node stays even if the shape gives no primitive; its mesh is then -1, which means no
      // mesh.
      Doc.nodes[Index].mesh = ExportMesh(Shape->X3DName(), {Shape});
      return Index;
    }
    auto *Group = dynamic_cast<TAbstractGroupingNode *>(Node);
    if (!Group)
      return -1;
    const int Index = NewNode(Node->X3DName());
    // A group of shapes only is one mesh of several primitives; a transform takes the
    // first such group as its own mesh (the layout the importer makes of a glTF node).
    auto *T = dynamic_cast<TTransformNode *>(Node);
    if (T)
      SetTransform(Doc.nodes[Index], *T);
    else if (ShapesOnly(Group)) {
      Doc.nodes[Index].mesh = ExportMesh(Group->X3DName(), ShapesOf(Group));
      return Index;
    }
    bool MeshTaken = false;
    for (Integer I = 0; I < Group->FdChildren->GetCount(); ++I) {
      TX3DNode *ChildNode = Group->FdChildren->Items(I);
      auto *MeshGroup = dynamic_cast<TGroupNode *>(ChildNode);
      // Only the first such group is folded into the transform, as a glTF node has room for one
      // mesh. A Transform with two shape groups gives a node with the first as its mesh and the
      // second as a child node with its own mesh.
      if (T && !MeshTaken && MeshGroup && ShapesOnly(MeshGroup)) {
        MeshTaken = true;
        Doc.nodes[Index].mesh = ExportMesh(MeshGroup->X3DName(), ShapesOf(MeshGroup));
        continue;
      }
      // The child's index is taken before Doc.nodes[Index] is looked up again: the recursive call
      // appends to Doc.nodes and may reallocate it, so a reference to this node held across the
      // call would dangle.
      const int Child = ExportNode(ChildNode, Depth + 1);
      if (Child >= 0)
        Doc.nodes[Index].children.push_back(Child);
    }
    return Index;
  }

private:
  // Appends a node and returns its index. The size is read before the append, so an unnamed node
  // is numbered by its own index: the first node in the document becomes "Node0".
  int NewNode(const std::string &Name)
  {
    tinygltf::Node N;
    // Never an empty JSON object (the kit writes that as null).
    N.name = Name.empty() ? "Node" + std::to_string(Doc.nodes.size()) : Name;
    Doc.nodes.push_back(N);
    return static_cast<int>(Doc.nodes.size()) - 1;
  }

  // True for a TGroupNode with at least one child and no child but shapes. An empty group is
  // false, so it does not ask for a mesh without primitives.
  static bool ShapesOnly(TAbstractGroupingNode *Group)
  {
    if (Group->FdChildren->GetCount() == 0 || !dynamic_cast<TGroupNode *>(Group))
      return false;
    for (Integer I = 0; I < Group->FdChildren->GetCount(); ++I)
      if (!dynamic_cast<TShapeNode *>(Group->FdChildren->Items(I)))
        return false;
    return true;
  }

  // The unchecked casts rely on ShapesOnly having returned true for the same group; call it first.
  static std::vector<TShapeNode *> ShapesOf(TAbstractGroupingNode *Group)
  {
    std::vector<TShapeNode *> Shapes;
    for (Integer I = 0; I < Group->FdChildren->GetCount(); ++I)
      Shapes.push_back(static_cast<TShapeNode *>(Group->FdChildren->Items(I)));
    return Shapes;
  }

  /* One mesh with a primitive per exportable shape; -1 when none is. */
  int ExportMesh(const std::string &Name, const std::vector<TShapeNode *> &Shapes)
  {
    tinygltf::Mesh M;
    M.name = Name;
    for (TShapeNode *Shape : Shapes) {
      tinygltf::Primitive P;
      if (ExportShape(Shape, P))
        M.primitives.push_back(P);
    }
    // glTF does not allow a mesh without primitives, so none is added and the node is left without
    // one.
    if (M.primitives.empty())
      return -1;
    Doc.meshes.push_back(M);
    return static_cast<int>(Doc.meshes.size()) - 1;
  }

  // Writes only what differs from the glTF defaults: translation 0, scale 1, no rotation. A NaN
  // compares unequal to any number, so it passes these tests and reaches Finite.
  void SetTransform(tinygltf::Node &N, TTransformNode &T)
  {
    bool Fixed = false;
    const TVector3 Tr = T.FdTranslation->Value();
    const TVector3 Sc = T.FdScale->Value();
    if (Tr.X != 0 || Tr.Y != 0 || Tr.Z != 0)
      N.translation = {Finite(Tr.X, Fixed), Finite(Tr.Y, Fixed), Finite(Tr.Z, Fixed)};
    if (Sc.X != 1 || Sc.Y != 1 || Sc.Z != 1)
      N.scale = {Finite(Sc.X, Fixed), Finite(Sc.Y, Fixed), Finite(Sc.Z, Fixed)};
    // A unit quaternion always: the axis normalised, a zero or broken axis the identity.
    const TVector3 Axis = T.FdRotation->Axis();
    const float Angle = T.FdRotation->RotationRad();
    const double Length =
        std::sqrt(double(Axis.X) * Axis.X + double(Axis.Y) * Axis.Y + double(Axis.Z) * Axis.Z);
    // The small lower limit keeps the division below from blowing up on a zero axis. If any test
    // fails the rotation is left out, which a reader takes as the identity.
    if (std::isfinite(Length) && Length > 1e-12 && std::isfinite(Angle) && Angle != 0) {
      // Dividing by Length here normalises the axis and scales it in one step. A quarter turn
      // about (0, 0, 2) has Length 2 and S = 0.353553, giving the quaternion (0, 0, 0.707107,
      // 0.707107) with the real part last, as glTF orders it.
      const double S = std::sin(Angle / 2.0) / Length;
      double Q[4] = {Axis.X * S, Axis.Y * S, Axis.Z * S, std::cos(Angle / 2.0)};
      const double QLength = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
      // Six decimals: unit within a reader's tolerance, and the same after an
      // import (axis-angle in single precision) and a new export.
      for (double &C : Q)
        C = std::nearbyint(C / QLength * 1e6) / 1e6;
      N.rotation = {Q[0], Q[1], Q[2], Q[3]};
    }
    if (Fixed)
      WriteWarningFormat(Category, "Transform \"%s\" has non-finite values, written as 0", {T.X3DName()});
  }

  // Fills Primitive from the shape's geometry, trying the node itself and then its proxy. Returns
  // false when nothing was written, and ExportMesh then drops the primitive.
  bool ExportShape(TShapeNode *Shape, tinygltf::Primitive &Primitive)
  {
    TX3DNode *GeometryNode = Shape->FdGeometry->Value();
    auto *Geometry = dynamic_cast<TAbstractGeometryNode *>(GeometryNode);
    if (!Geometry)
      return false;
    const int Material = ExportMaterial(dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value()));
    int Mesh = ExportGeometry(Geometry, Material, Primitive);
    // A supported class ends here, even when it had nothing to write (-1); only -2 goes on to the
    // proxy. ExportGeometry returns -1 or -2 before it touches the primitive or the buffer, so the
    // second attempt starts clean.
    if (Mesh != -2)
      return Mesh == 0;
    // Not supported: through the proxy.
    auto *State = new TX3DGraphTraverseState();
    State->ShapeNode = Shape;
    // A separate pointer, since Proxy may put another state in it; the comparison at the end keeps
    // one state from being deleted twice.
    TX3DGraphTraverseState *ProxyState = State;
    TAbstractGeometryNode *Proxy = Geometry->Proxy(ProxyState);
    Mesh = -1;
    if (Proxy) {
      Mesh = ExportGeometry(Proxy, Material, Primitive);
      if (Mesh == -2) {
        WriteWarningFormat(Category, "Unsupported geometry: %s, proxy to %s",
                           {Geometry->X3DType(), Proxy->X3DType()});
        Mesh = -1;
      }
      // Comes after the export and the warning, both of which read the proxy.
      Proxy->FreeIfUnused();
    } else
      WriteWarningFormat(Category, "Unsupported geometry: %s, no proxy", {Geometry->X3DType()});
    if (ProxyState != State)
      delete ProxyState;
    delete State;
    return Mesh == 0;
  }

  // This and the two functions below return a pointer into the node's own list, valid while the
  // node lives and is unchanged, or null when the field is empty or holds another class. Null
  // points make ExportGeometry return -2, so the proxy gets its chance.
  static const TVector3List *PointsOf(TX3DNode *Coord)
  {
    auto *C = dynamic_cast<TCoordinateNode *>(Coord);
    return C ? &C->FdPoint->Items() : nullptr;
  }
  static const TVector3List *NormalsOf(TX3DNode *Normal)
  {
    auto *N = dynamic_cast<TNormalNode *>(Normal);
    return N ? &N->FdVector->Items() : nullptr;
  }
  static const TVector2List *TexCoordsOf(TX3DNode *TexCoord)
  {
    auto *T = dynamic_cast<TTextureCoordinateNode *>(TexCoord);
    return T ? &T->FdPoint->Items() : nullptr;
  }

  /* 0 when the primitive was made, -1 when nothing could be written, -2 for an
     unsupported class. */
  int ExportGeometry(TAbstractGeometryNode *Geometry, int Material, tinygltf::Primitive &P)
  {
    TMeshArrays Arrays;
    bool Fixed = false;
    if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
      const TVector3List *Points = PointsOf(Faces->FdCoord->Value());
      if (!Points)
        return -2;
      // Triangle corners as positions in coordIndex; out-of-range values are dropped.
      std::vector<Int64> Corners;
      const TInt32List &CoordIndex = Faces->FdCoordIndex->Items();
      Int64 Dropped = 0;
      std::vector<Int64> Face;
      // Runs one step past the end so that a last face without a closing -1 is finished too; the
      // count is tested first, so that step reads no element.
      for (Int64 I = 0; I <= CoordIndex.Count(); ++I) {
        if (I == CoordIndex.Count() || CoordIndex[I] < 0) {
          // Splits the face into a fan around its first corner. With coordIndex 5 6 7 8 -1 Face
          // holds the positions 0 1 2 3, giving the corners 0 1 2 and 0 2 3. A face left with
          // fewer than three corners gives nothing.
          for (size_t K = 0; K + 2 < Face.size(); ++K)
            Corners.insert(Corners.end(), {Face[0], Face[K + 1], Face[K + 2]});
          Face.clear();
        } else if (CoordIndex[I] >= Points->Count())
          ++Dropped;
        else
          Face.push_back(I);
      }
      if (Dropped > 0)
        WriteWarningFormat(Category, "%s: %d coordIndex values out of range, dropped",
                           {Geometry->DescriptiveName(), Dropped});
      if (Corners.empty())
        return -1;
      const TVector3List *Normals = NormalsOf(Faces->FdNormal->Value());
      const TVector2List *TexCoords = TexCoordsOf(Faces->FdTexCoord->Value());
      const TInt32List &NormalIndex = Faces->FdNormalIndex->Items();
      const TInt32List &TexIndex = Faces->FdTexCoordIndex->Items();
      // An attribute with its own indexes is read per corner (then every array is
      // unwelded); without them it must have one value per position.
      const auto CornerIndexOk = [&](const TInt32List &Index, Int64 Size) {
        // The own index list runs parallel to coordIndex, -1 entries included. In 0 1 2 -1 2 1 3
        // -1 the second face has corners 4 to 6, so the list needs at least 7 entries. One bad
        // corner rejects the whole attribute, as it must have a value for each vertex.
        for (Int64 C : Corners)
          if (C >= Index.Count() || Index[C] < 0 || Index[C] >= Size)
            return false;
        return true;
      };
      bool NormalsOwn = false, TexOwn = false;
      if (Normals && !Faces->FdNormalPerVertex->Value()) {
        WriteWarningFormat(Category, "%s: normals per face are not written", {Geometry->DescriptiveName()});
        Normals = nullptr;
      }
      if (Normals && NormalIndex.Count() > 0) {
        NormalsOwn = CornerIndexOk(NormalIndex, Normals->Count());
        if (!NormalsOwn) {
          WriteWarningFormat(Category, "%s: normalIndex does not match the faces, normals omitted",
                             {Geometry->DescriptiveName()});
          Normals = nullptr;
        }
      } else if (Normals && Normals->Count() != Points->Count()) {
        WriteWarningFormat(Category, "%s: %d normals for %d positions, normals omitted",
                           {Geometry->DescriptiveName(), Normals->Count(), Points->Count()});
        Normals = nullptr;
      }
      if (TexCoords && TexIndex.Count() > 0) {
        TexOwn = CornerIndexOk(TexIndex, TexCoords->Count());
        if (!TexOwn) {
          WriteWarningFormat(Category,
                             "%s: texCoordIndex does not match the faces, texture coordinates omitted",
                             {Geometry->DescriptiveName()});
          TexCoords = nullptr;
        }
      } else if (TexCoords && TexCoords->Count() != Points->Count()) {
        WriteWarningFormat(Category, "%s: %d texture coordinates for %d positions, omitted",
                           {Geometry->DescriptiveName(), TexCoords->Count(), Points->Count()});
        TexCoords = nullptr;
      }
      // glTF has a single index list for all attributes, so one with its own indexes forces a
      // vertex per corner. Two triangles sharing an edge then take 6 vertices instead of 4, and no
      // indexes are written.
      const bool Unweld = NormalsOwn || TexOwn;
      if (Unweld) {
        for (Int64 C : Corners) {
          const TVector3 &P = (*Points)[CoordIndex[C]];
          Arrays.Positions.insert(Arrays.Positions.end(),
                                  {Finite(P.X, Fixed), Finite(P.Y, Fixed), Finite(P.Z, Fixed)});
          if (Normals) {
            // The other attribute may have no indexes of its own; it then follows coordIndex,
            // which is in range because its count was checked against the positions.
            const TVector3 &N = (*Normals)[NormalsOwn ? NormalIndex[C] : CoordIndex[C]];
            Arrays.Normals.insert(Arrays.Normals.end(),
                                  {Finite(N.X, Fixed), Finite(N.Y, Fixed), Finite(N.Z, Fixed)});
          }
          if (TexCoords) {
            const TVector2 &T = (*TexCoords)[TexOwn ? TexIndex[C] : CoordIndex[C]];
            Arrays.TexCoords.insert(Arrays.TexCoords.end(), {Finite(T.X, Fixed), Finite(T.Y, Fixed)});
          }
        }
      } else {
        // All points are written in their own order, even those no face uses, so the coordIndex
        // values stay right as vertex indexes.
        AppendAll(Arrays, *Points, Normals, TexCoords, Fixed);
        Arrays.Indexed = true;
        for (Int64 C : Corners)
          Arrays.Indexes.push_back(static_cast<std::uint32_t>(CoordIndex[C]));
      }
    } else if (auto *Indexed = dynamic_cast<TIndexedTriangleSetNode *>(Geometry)) {
      const TVector3List *Points = PointsOf(Indexed->FdCoord->Value());
      if (!Points)
        return -2;
      const TInt32List &Index = Indexed->FdIndex->Items();
      Int64 Dropped = 0;
      // Leftover indexes that make no full triangle are ignored: of 7 indexes, the triangles at 0
      // and 3 are read and the last index is not. One bad index drops its whole triangle, so the
      // others stay in step.
      for (Int64 I = 0; I + 2 < Index.Count(); I += 3) {
        bool Ok = true;
        for (Int64 K = I; K < I + 3; ++K)
          Ok = Ok && Index[K] >= 0 && Index[K] < Points->Count();
        if (!Ok) {
          ++Dropped;
          continue;
        }
        for (Int64 K = I; K < I + 3; ++K)
          Arrays.Indexes.push_back(static_cast<std::uint32_t>(Index[K]));
      }
      if (Dropped > 0)
        WriteWarningFormat(Category, "%s: %d triangles with indexes out of range, dropped",
                           {Geometry->DescriptiveName(), Dropped});
      if (Arrays.Indexes.empty())
        return -1;
      Arrays.Indexed = true;
      AppendAll(
          Arrays, *Points, CheckedNormals(Geometry, NormalsOf(Indexed->FdNormal->Value()), Points->Count()),
          CheckedTexCoords(Geometry, TexCoordsOf(Indexed->FdTexCoord->Value()), Points->Count()), Fixed);
    } else if (auto *Triangles = dynamic_cast<TTriangleSetNode *>(Geometry)) {
      const TVector3List *Points = PointsOf(Triangles->FdCoord->Value());
      if (!Points)
        return -2;
      if (Points->Count() < 3)
        return -1;
      AppendAll(
          Arrays, *Points, CheckedNormals(Geometry, NormalsOf(Triangles->FdNormal->Value()), Points->Count()),
          CheckedTexCoords(Geometry, TexCoordsOf(Triangles->FdTexCoord->Value()), Points->Count()), Fixed);
      // Whole triangles only.
      const size_t Vertices = static_cast<size_t>(Points->Count() / 3 * 3);
      Arrays.Positions.resize(Vertices * 3);
      if (!Arrays.Normals.empty())
        Arrays.Normals.resize(Vertices * 3);
      if (!Arrays.TexCoords.empty())
        Arrays.TexCoords.resize(Vertices * 2);
    } else
      return -2;
    if (Fixed)
      WriteWarningFormat(Category, "%s: non-finite values written as 0", {Geometry->DescriptiveName()});

    // From here on the export succeeds. The arrays hold at least one triangle, so POSITION gets a
    // real accessor and not -1.
    P.mode = TINYGLTF_MODE_TRIANGLES;
    P.material = Material;
    P.attributes["POSITION"] = Buffer.AddFloats(Arrays.Positions, 3, ArrayBuffer);
    // An attribute that was omitted must have no entry at all, as -1 is not a valid accessor index
    // in the file.
    if (!Arrays.Normals.empty())
      P.attributes["NORMAL"] = Buffer.AddFloats(Arrays.Normals, 3, ArrayBuffer);
    if (!Arrays.TexCoords.empty())
      P.attributes["TEXCOORD_0"] = Buffer.AddFloats(Arrays.TexCoords, 2, ArrayBuffer);
    if (Arrays.Indexed)
      P.indices = Buffer.AddIndexes(Arrays.Indexes);
    return 0;
  }

  // Passes the list through when it has one value per position, else warns and returns null. Null
  // input stays null without a warning. AppendAll depends on this check, as it reads both
  // attribute lists at the position's index.
  static const TVector3List *CheckedNormals(TAbstractGeometryNode *Geometry, const TVector3List *Normals,
                                            Int64 Count)
  {
    if (Normals && Normals->Count() != Count) {
      WriteWarningFormat(Category, "%s: %d normals for %d positions, normals omitted",
                         {Geometry->DescriptiveName(), Normals->Count(), Count});
      return nullptr;
    }
    return Normals;
  }
  static const TVector2List *CheckedTexCoords(TAbstractGeometryNode *Geometry, const TVector2List *TexCoords,
                                              Int64 Count)
  {
    if (TexCoords && TexCoords->Count() != Count) {
      WriteWarningFormat(Category, "%s: %d texture coordinates for %d positions, omitted",
                         {Geometry->DescriptiveName(), TexCoords->Count(), Count});
      return nullptr;
    }
    return TexCoords;
  }

  static void AppendAll(TMeshArrays &Arrays, const TVector3List &Points, const TVector3List *Normals,
                        const TVector2List *TexCoords, bool &Fixed)
  {
    for (Int64 I = 0; I < Points.Count(); ++I) {
      const TVector3 &P = Points[I];
      Arrays.Positions.insert(Arrays.Positions.end(),
                              {Finite(P.X, Fixed), Finite(P.Y, Fixed), Finite(P.Z, Fixed)});
      if (Normals) {
        const TVector3 &N = (*Normals)[I];
        Arrays.Normals.insert(Arrays.Normals.end(),
                              {Finite(N.X, Fixed), Finite(N.Y, Fixed), Finite(N.Z, Fixed)});
      }
      if (TexCoords) {
        const TVector2 &T = (*TexCoords)[I];
        Arrays.TexCoords.insert(Arrays.TexCoords.end(), {Finite(T.X, Fixed), Finite(T.Y, Fixed)});
      }
    }
  }

  // Returns the material index for an appearance, or -1 for the glTF default material when there
  // is no appearance, no material node or an unsupported one. Those -1 results are not remembered
  // in Materials.
  int ExportMaterial(TAppearanceNode *Appearance)
  {
    if (!Appearance)
      return -1;
    auto Found = Materials.find(Appearance);
    if (Found != Materials.end())
      return Found->second;
    TX3DNode *MaterialNode = Appearance->FdMaterial->Value();
    if (!MaterialNode)
      return -1;
    tinygltf::Material M;
    M.name = MaterialNode->X3DName();
    float Transparency = 0;
    const auto Color = [](const TVector3 &C, float Alpha) {
      return std::vector<double>{C.X, C.Y, C.Z, Alpha};
    };
    if (auto *Physical = dynamic_cast<TPhysicalMaterialNode *>(MaterialNode)) {
      Transparency = Physical->FdTransparency->Value();
      M.pbrMetallicRoughness.baseColorFactor = Color(Physical->FdBaseColor->Value(), 1 - Transparency);
      M.pbrMetallicRoughness.metallicFactor = Physical->FdMetallic->Value();
      M.pbrMetallicRoughness.roughnessFactor = Physical->FdRoughness->Value();
      const TVector3 E = Physical->FdEmissiveColor->Value();
      M.emissiveFactor = {E.X, E.Y, E.Z};
    } else if (auto *Unlit = dynamic_cast<TUnlitMaterialNode *>(MaterialNode)) {
      Transparency = Unlit->FdTransparency->Value();
      const TVector3 E = Unlit->FdEmissiveColor->Value();
      // The unlit extension takes its colour from the base colour, so the emissive colour goes
      // there. The metallic and roughness values matter just to readers without the extension,
      // which fall back to ordinary shading.
      M.pbrMetallicRoughness.baseColorFactor = Color(E, 1 - Transparency);
      M.pbrMetallicRoughness.metallicFactor = 0;
      M.pbrMetallicRoughness.roughnessFactor = 0.9;
      M.emissiveFactor = {E.X, E.Y, E.Z};
      M.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
      // The name may be listed once only, however many unlit materials there are.
      if (std::find(Doc.extensionsUsed.begin(), Doc.extensionsUsed.end(), "KHR_materials_unlit") ==
          Doc.extensionsUsed.end())
        Doc.extensionsUsed.push_back("KHR_materials_unlit");
    } else if (auto *Phong = dynamic_cast<TMaterialNode *>(MaterialNode)) {
      Transparency = Phong->FdTransparency->Value();
      M.pbrMetallicRoughness.baseColorFactor = Color(Phong->FdDiffuseColor->Value(), 1 - Transparency);
      M.pbrMetallicRoughness.metallicFactor = 0;
      const float Shininess = Phong->FdShininess->Value();
      // Shininess runs opposite to roughness: 0.25 gives 1 - 0.5 = 0.5, and 1 or more gives 0.
      // Zero, negative and NaN values take the other branch and give 1, so the root never sees a
      // negative number.
      M.pbrMetallicRoughness.roughnessFactor = Shininess > 0 ? 1 - std::sqrt(std::min(Shininess, 1.f)) : 1;
      const TVector3 E = Phong->FdEmissiveColor->Value();
      M.emissiveFactor = {E.X, E.Y, E.Z};
    } else {
      WriteWarningFormat(Category, "Unsupported material X3D type: %s", {MaterialNode->DescriptiveName()});
      return -1;
    }
    // Values a reader accepts: factors in 0..1.
    const auto Clamp01 = [](double &V) { V = std::isfinite(V) ? std::clamp(V, 0.0, 1.0) : 1.0; };
    for (double &V : M.pbrMetallicRoughness.baseColorFactor)
      Clamp01(V);
    for (double &V : M.emissiveFactor)
      Clamp01(V);
    Clamp01(M.pbrMetallicRoughness.metallicFactor);
    Clamp01(M.pbrMetallicRoughness.roughnessFactor);
    // A mode set on the appearance wins; in the default case, any transparency above 0 asks for
    // blending. Transparency is the value before clamping.
    switch (Appearance->AlphaMode()) {
    case amOpaque:
      M.alphaMode = "OPAQUE";
      break;
    case amMask:
      M.alphaMode = "MASK";
      break;
    case amBlend:
      M.alphaMode = "BLEND";
      break;
    default:
      M.alphaMode = Transparency > 0 ? "BLEND" : "OPAQUE";
      break;
    }
    Doc.materials.push_back(M);
    const int Index = static_cast<int>(Doc.materials.size()) - 1;
    Materials[Appearance] = Index;
    return Index;
  }
};

} // namespace

void SaveGltf(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options, bool Binary)
{
  TGltfSaveContext Context;
  tinygltf::Model &Doc = Context.Doc;
  Doc.asset.version = "2.0";
  Doc.asset.generator =
      Options && !Options->Generator.empty() ? Options->Generator : std::string("Zelmar Game Engine");
  tinygltf::Scene Scene;
  Scene.name = "Scene";
  Doc.scenes.push_back(Scene);
  Doc.defaultScene = 0;
  // ExportTop appends to the scene's node list through a reference, which holds because no scene
  // is added during the walk.
  for (Integer I = 0; I < Node.FdChildren->GetCount(); ++I)
    Context.ExportTop(Node.FdChildren->Items(I), Doc.scenes[0].nodes);
  // Without geometry no buffer is written, since glTF does not allow one of zero length. Otherwise
  // this is index 0, which the views already name.
  if (!Context.Buffer.Data().empty()) {
    tinygltf::Buffer B;
    B.data = std::move(Context.Buffer.Data());
    Doc.buffers.push_back(std::move(B));
  }
  const std::string Text = GltfWriteDocument(Doc, Options && Options->GltfJsonFormatted, Binary);
  // The size is passed explicitly because GLB data may hold zero bytes.
  Stream.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

} // namespace zelmar
