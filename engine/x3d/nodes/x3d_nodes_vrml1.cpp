/*
 * Gives the VRML 1.0 nodes their behaviour in traversal, rendering and loading. In VRML 1.0 a
 * property node acts on the shapes after it, so nodes change the top traverse state and separators
 * push and pop it to limit the effect. Shapes then read coordinates, normals, bindings and fonts
 * from that state instead of from their own fields. Primitives and text are turned into an indexed
 * face set by Proxy, which also replaces the caller's state with a copy holding the generated
 * property nodes. The boxes and triangle counts of the primitives are worked out without a proxy,
 * so they have to agree with the mesh builders.
 */
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "engine/x3d/fields/x3d_lexer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/gl/texture_images.h"
#include "engine/images/composite_image.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_formats.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/math/boxes.h"
#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

/* A VRML 1.0 grouping node holds the child nodes written in its body. */
void AllowVRML1Children(TX3DNode &Node)
{
  // Two separate permissions: the first lets the node hold such children at all, the second lets a
  // file supply them. TWWWInlineNode_1 grants only the first.
  Node.SetVRML1ChildrenAllowed(true);
  Node.SetVRML1ChildrenParsingAllowed(true);
}

} // namespace

void TPointLightNode_1::AfterCreate()
{
  TAbstractPointLightNode::AfterCreate();
  // The default is copied from the current value, so the value has to be set first. The spot light
  // below follows the same order.
  FdLocation->SetValue(TVector3(0, 0, 1));
  FdLocation->AssignDefaultValueFromValue();
}

void TSpotLightNode_1::AfterCreate()
{
  TAbstractPositionalLightNode::AfterCreate();
  FdLocation->SetValue(TVector3(0, 0, 1));
  FdLocation->AssignDefaultValueFromValue();
}

void TGroupNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TSeparatorNode_1::AfterCreate()
{
  TAbstractSeparatorNode_1::AfterCreate();
  AllowVRML1Children(*this);
}

void TSwitchNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TTransformSeparatorNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TLODNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TWWWAnchorNode_1::AfterCreate()
{
  TAbstractSeparatorNode_1::AfterCreate();
  AllowVRML1Children(*this);
}

void TWWWInlineNode_1::AfterCreate()
{
  TInlineNode::AfterCreate();
  // Holds the loaded model as its VRML 1.0 child, but a file cannot put children here.
  SetVRML1ChildrenAllowed(true);
  FdUrl->AddAlternativeName(ZELMAR_X3D_NAME("name"), 1);
  // The list is emptied first so that the new default has exactly one item, whatever the base
  // class put there.
  FdUrl->Items().Clear();
  FdUrl->Items().Add("");
  FdUrl->AssignDefaultValueFromValue();
  FdBboxSize->SetValue(TVector3(0, 0, 0));
  FdBboxSize->AssignDefaultValueFromValue();
}

// Cameras ------------------------------------------------------------------------------------

TSFVec3f *TAbstractCameraNode_1::PositionField() const
{
  return FdPosition;
}

// Grouping ----------------------------------------------------------------------------------

void TAbstractSeparatorNode_1::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  StateStack.Push();
  TX3DGraphTraverseState &Top = StateStack.Top();
  struct TFindFog {
    TX3DGraphTraverseState *State;
    void *Visit(TX3DNode *, TX3DNode *Child)
    {
      // A fog visited later replaces an earlier one. Only the pushed state is written, so the fog
      // ends with the separator.
      if (auto *Fog = dynamic_cast<TLocalFogNode *>(Child))
        State->LocalFog = Fog;
      return nullptr;
    }
  } FindFog{&Top};
  EnumerateActiveChildren(TEnumerateChildrenFunction::Method<&TFindFog::Visit>(&FindFog));
}

void TAbstractSeparatorNode_1::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  // Undoes the Push of BeforeTraverse; the two calls must stay paired, or the states of the
  // enclosing nodes get out of step.
  StateStack.Pop();
  TAbstractChildNode::AfterTraverse(StateStack);
}

// Keeps only the transformation. Unlike a separator it pushes no state, so a material or texture
// set inside stays in force after the node.
void TTransformSeparatorNode_1::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  // There is one slot per node, so a visit must reach AfterTraverse before the same node is
  // entered again.
  FSavedTransformation = StateStack.Top().Transformation;
}

void TTransformSeparatorNode_1::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  StateStack.Top().Transformation = FSavedTransformation;
  TAbstractChildNode::AfterTraverse(StateStack);
}

// Chooses the children that take part in traversal. With three children, whichChild 1 visits the
// second, -3 visits all of them, and -1 or 3 visits none.
void *TSwitchNode_1::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  const Integer Which = FdWhichChild->Value();
  if (Which == -3)
    return TAbstractChildNode::EnumerateActiveChildren(Func);
  if (Which >= 0 && Which < VRML1ChildrenCount())
    return Func(this, VRML1Children(Which));
  return nullptr;
}

void *TLODNode_1::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (VRML1ChildrenCount() == 0) {
    WriteWarning("VRML/X3D", "LOD node must have at least one child");
    return nullptr;
  }
  // The first child is used at any distance; the choice does not depend on the viewer.
  return Func(this, VRML1Children(0));
}

// Transformations ----------------------------------------------------------------------------

void TAbstractTransformationNode_1::DuringTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::DuringTraverse(StateStack);
  MultiplyTransformation(StateStack.Top().Transformation);
}

// The neutral case: a node that does not override this leaves the transformation as it is.
void TAbstractTransformationNode_1::MultiplyTransformation(TTransformation &) const {}

void TMatrixTransformNode_1::MultiplyTransformation(TTransformation &Transformation) const
{
  Transformation.Multiply(FdMatrix->Value());
}

void TRotationNode_1::MultiplyTransformation(TTransformation &Transformation) const
{
  // The arguments are rotation, scale and translation, so a scale of 1 and a translation of 0
  // leave only the rotation.
  Transformation.Multiply(FdRotation->Value(), TVector3(1, 1, 1), TVector3(0, 0, 0));
}

void TRotationXYZNode_1::MultiplyTransformation(TTransformation &Transformation) const
{
  static const TVector3 Axes[3] = {TVector3(1, 0, 0), TVector3(0, 1, 0), TVector3(0, 0, 1)};
  // The axis indexes the table above, so it is forced into 0 to 2: a value of 7 turns about Z, and
  // -1 about X.
  const Integer Axis = std::clamp<Integer>(FdAxis->Value(), 0, 2);
  const TVector3 &A = Axes[Axis];
  Transformation.Multiply(TVector4(A.X, A.Y, A.Z, FdAngle->Value()), TVector3(1, 1, 1), TVector3(0, 0, 0));
}

void TScaleNode_1::MultiplyTransformation(TTransformation &Transformation) const
{
  // An angle of 0 about Z stands for no rotation; the translation node does the same.
  Transformation.Multiply(TVector4(0, 0, 1, 0), FdScaleFactor->Value(), TVector3(0, 0, 0));
}

void TTransformNode_1::MultiplyTransformation(TTransformation &Transformation) const
{
  Transformation.Multiply(FdCenter->Value(), FdRotation->Value(), FdScaleFactor->Value(),
                          FdScaleOrientation->Value(), FdTranslation->Value());
}

void TTranslationNode_1::MultiplyTransformation(TTransformation &Transformation) const
{
  Transformation.Multiply(TVector4(0, 0, 1, 0), TVector3(1, 1, 1), FdTranslation->Value());
}

void TTexture2TransformNode_1::DuringTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::DuringTraverse(StateStack);
  const TVector2 Translation = FdTranslation->Value();
  const TVector2 Center = FdCenter->Value();
  const TVector2 Scale = FdScaleFactor->Value();
  // Read from right to left: move the center to the origin, scale, rotate, then move back and
  // translate. With center (0.5, 0.5), scale 2 and neither rotation nor translation, the point (1,
  // 0.5) becomes (0.5, 0), then (1, 0), then (1.5, 0.5).
  const TMatrix4 M = TranslationMatrix(TVector3(Translation.X + Center.X, Translation.Y + Center.Y, 0)) *
                     RotationMatrixRad(FdRotation->Value(), TVector3(0, 0, 1)) *
                     ScalingMatrix(TVector3(Scale.X, Scale.Y, 1)) *
                     TranslationMatrix(TVector3(-Center.X, -Center.Y, 0));
  TX3DGraphTraverseState &Top = StateStack.Top();
  // Multiplied on the right, so the newest transform acts first on a texture coordinate and the
  // earlier ones act on its result.
  Top.TextureTransformation = Top.TextureTransformation * M;
}

// Lights -------------------------------------------------------------------------------------

TLightScope TDirectionalLightNode_1::Scope() const
{
  return Global() ? lsGlobal : lsLocalVRML1;
}

TLightScope TPointLightNode_1::Scope() const
{
  return Global() ? lsGlobal : lsLocalVRML1;
}

TLightScope TSpotLightNode_1::Scope() const
{
  return Global() ? lsGlobal : lsLocalVRML1;
}

// Maps a drop-off rate of 0 to 1 onto an exponent of 0 to 128, so 0.5 gives 64. Rates outside that
// range end at the nearer limit.
Single TSpotLightNode_1::SpotExponent() const
{
  return std::clamp(FdDropOffRate->Value() * 128.0f, 0.0f, 128.0f);
}

// The field is in radians. An angle of 0.7854 gives about 45 degrees, while 2 radians, about 115
// degrees, is cut to 90.
Single TSpotLightNode_1::CutOffAngleDegrees() const
{
  const Single Result = FdCutOffAngle->Value() * 180.0f / std::numbers::pi_v<Single>;
  return Result > 90 ? 90 : Result;
}

Single TSpotLightNode_1::CutOffAngleCosine() const
{
  return std::cos(FdCutOffAngle->Value());
}

// Material -----------------------------------------------------------------------------------

namespace {

// Reads a per-index list leniently: an index past the end takes the last item, and an empty list
// gives Fallback. With three colors, index 5 reads item 2. Index must not be negative, which
// MaterialInfo ensures.
template <typename TList, typename TValue>
TValue ItemOr(const TList &Items, Integer Index, const TValue &Fallback)
{
  const Int64 Count = Items.Count();
  if (Count == 0)
    return Fallback;
  return Items[std::min<Int64>(Index, Count - 1)];
}

/* The material of one index of a VRML 1.0 Material. */
class TMaterialInfo_1 final : public TPhongMaterialInfo {
public:
  // Reads the node's lists on each call instead of copying them, so later changes to the fields
  // show up at once.
  TMaterialInfo_1(TMaterialNode_1 *Node, Integer Index) : TPhongMaterialInfo(Node), FNode(Node), FIndex(Index)
  {
  }

  TVector3 AmbientColor() override
  {
    return ItemOr(FNode->FdAmbientColor->Items(), FIndex, TVector3(0.2f, 0.2f, 0.2f));
  }
  TVector3 DiffuseColor() override
  {
    return ItemOr(FNode->FdDiffuseColor->Items(), FIndex, TVector3(0.8f, 0.8f, 0.8f));
  }
  TVector3 SpecularColor() override
  {
    return ItemOr(FNode->FdSpecularColor->Items(), FIndex, TVector3(0, 0, 0));
  }
  TVector3 EmissiveColor() override
  {
    return ItemOr(FNode->FdEmissiveColor->Items(), FIndex, TVector3(0, 0, 0));
  }
  Single Shininess() override { return ItemOr(FNode->FdShininess->Items(), FIndex, 0.2f); }
  Single Transparency() override { return ItemOr(FNode->FdTransparency->Items(), FIndex, 0.0f); }
  // VRML 1.0 keeps one mirror number per material; it is repeated in all three channels to give a
  // grey.
  TVector3 MirrorColor() override
  {
    const Single M = ItemOr(FNode->FdMirror->Items(), FIndex, 0.0f);
    return TVector3(M, M, M);
  }
  // An empty list falls back to what the base class derives. The qualified call is needed, since a
  // plain one would come back into this override. The five methods below follow the same pattern.
  TVector3 ReflSpecular() override
  {
    return ItemOr(FNode->FdReflSpecular->Items(), FIndex, TPhongMaterialInfo::ReflSpecular());
  }
  TVector3 ReflDiffuse() override
  {
    return ItemOr(FNode->FdReflDiffuse->Items(), FIndex, TPhongMaterialInfo::ReflDiffuse());
  }
  TVector3 TransSpecular() override
  {
    return ItemOr(FNode->FdTransSpecular->Items(), FIndex, TPhongMaterialInfo::TransSpecular());
  }
  TVector3 TransDiffuse() override
  {
    return ItemOr(FNode->FdTransDiffuse->Items(), FIndex, TPhongMaterialInfo::TransDiffuse());
  }
  Single ReflSpecularExp() override
  {
    return ItemOr(FNode->FdReflSpecularExp->Items(), FIndex, TPhongMaterialInfo::ReflSpecularExp());
  }
  Single TransSpecularExp() override
  {
    return ItemOr(FNode->FdTransSpecularExp->Items(), FIndex, TPhongMaterialInfo::TransSpecularExp());
  }

  // The setters ignore the index: the whole list becomes one value.
  void SetDiffuseColor(const TVector3 &Value) override
  {
    // After this the list has one item, and ItemOr returns that item for any index, so the
    // materials of the other indexes change too.
    FNode->SetDiffuseColor(std::span<const TVector3>(&Value, 1));
  }
  void SetSpecularColor(const TVector3 &Value) override
  {
    FNode->SetSpecularColor(std::span<const TVector3>(&Value, 1));
  }
  void SetEmissiveColor(const TVector3 &Value) override
  {
    FNode->SetEmissiveColor(std::span<const TVector3>(&Value, 1));
  }
  void SetTransparency(Single Value) override { FNode->SetTransparency(std::span<const Single>(&Value, 1)); }

  // In VRML 1.0 the texture comes from the traverse state and not from an appearance, which is
  // therefore ignored. Without a state, or with a node of another type in its place, there is no
  // texture.
  TAbstractTextureNode *MainTexture(TAppearanceNode *, const TVRML1State *VRML1State) override
  {
    return VRML1State ? dynamic_cast<TAbstractTextureNode *>(VRML1State->Texture2()) : nullptr;
  }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *VRML1State,
                                    TAbstractGeometryNode *, Integer &TexCoordIndex) override
  {
    TexCoordIndex = -1;
    return MainTexture(Appearance, VRML1State);
  }

private:
  // Not owned: the node holds this object in FMaterialInfos.
  TMaterialNode_1 *FNode;
  // Zero or greater, as MaterialInfo clamps it before creating the object.
  Integer FIndex;
};

} // namespace

// Creates the material of an index on first use and keeps it for later calls. Negative indexes
// share slot 0. Asking for index 4 first makes five slots but fills only the last.
TPhongMaterialInfo *TMaterialNode_1::MaterialInfo(Integer Index)
{
  Index = std::max<Integer>(Index, 0);
  // Growing the list moves only the owning pointers, so material infos returned earlier stay where
  // they are.
  if (static_cast<size_t>(Index) >= FMaterialInfos.size())
    FMaterialInfos.resize(static_cast<size_t>(Index) + 1);
  auto &Slot = FMaterialInfos[static_cast<size_t>(Index)];
  if (!Slot)
    Slot = std::make_unique<TMaterialInfo_1>(this, Index);
  return Slot.get();
}

// True when the ambient, diffuse and specular lists are all empty. The color getters cannot show
// this, because for an empty diffuse list they return the 0.8 grey fallback. MakeEmissiveOnly sets
// up exactly this condition.
bool TMaterialNode_1::EmissiveOnly() const
{
  return FdAmbientColor->Items().Count() == 0 && FdDiffuseColor->Items().Count() == 0 &&
         FdSpecularColor->Items().Count() == 0;
}

void TMaterialNode_1::MakeEmissiveOnly()
{
  SetAmbientColor(std::span<const TVector3>());
  SetDiffuseColor(std::span<const TVector3>());
  SetSpecularColor(std::span<const TVector3>());
}

// Shapes -------------------------------------------------------------------------------------

bool TAbstractIndexedNode_1::InternalCoord(TX3DGraphTraverseState &State, TMFVec3f *&Coord)
{
  Coord = static_cast<TCoordinate3Node_1 *>(State.VRML1State().Coordinate3())->FdPoint;
  return true;
}

namespace {

bool CurrentTextureCoordinate2(TX3DGraphTraverseState &State, TX3DNode *&TexCoord)
{
  TexCoord = State.VRML1State().TextureCoordinate2();
  return true;
}

} // namespace

namespace {

/* Triangles of the faces of coordIndex (separated by negative indexes) of a VRML 1.0
   indexed node, with the points of the state's current Coordinate3. */
Cardinal IndexedFacesTrianglesCount(TAbstractIndexedNode_1 &Node, TX3DGraphTraverseState &State)
{
  TMFVec3f *Coord = nullptr;
  // Coord is looked at only after InternalCoord has succeeded. No points means no triangles, even
  // if coordIndex is filled.
  if (!Node.InternalCoord(State, Coord) || Coord == nullptr || Coord->Count() == 0)
    return 0;
  const auto &Index = Node.FdCoordIndex->Items();
  Cardinal Result = 0, Run = 0;
  // The loop runs one step past the end, so a last face without a closing negative index is still
  // counted. The indexes 0 1 2 3 -1 4 5 6 give 2 + 1 = 3 triangles.
  for (Integer I = 0; I <= Index.Count(); ++I) {
    if (I == Index.Count() || Index[I] < 0) {
      // A run of n indexes makes n - 2 triangles both as a polygon and as a strip, which is why
      // face sets and triangle meshes can share this count. Shorter runs add nothing.
      if (Run > 2)
        Result += Run - 2;
      Run = 0;
    } else
      ++Run;
  }
  return Result;
}

} // namespace

Cardinal TIndexedFaceSetNode_1::TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                               TX3DGraphTraverseState *)
{
  return IndexedFacesTrianglesCount(*this, State);
}

Cardinal TIndexedTriangleMeshNode_1::TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                                    TX3DGraphTraverseState *)
{
  return IndexedFacesTrianglesCount(*this, State);
}

namespace {

/* The runs of a VRML 1.0 indexed node's coordIndex (split at negative indexes, empty runs
   skipped), told to Range; nothing without the state's coordinates. */
void IndexedRanges1(TAbstractIndexedNode_1 &Node, TX3DGraphTraverseState &State,
                    const TCoordRangeHandler &Range)
{
  TMFVec3f *Coord = nullptr;
  if (!Node.InternalCoord(State, Coord) || Coord == nullptr)
    return;
  const auto &Index = Node.FdCoordIndex->Items();
  const Cardinal Count = static_cast<Cardinal>(Index.Count());
  Integer RangeNumber = 0;
  Cardinal Begin = 0;
  for (Cardinal I = 0; I <= Count; ++I)
    if (I == Count || Index[static_cast<Integer>(I)] < 0) {
      if (I > Begin)
        Range(RangeNumber++, Begin, I);
      Begin = I + 1;
    }
}

} // namespace

void TIndexedFaceSetNode_1::CoordPolygons(TX3DGraphTraverseState &State,
                                          const TPolygonHandler &PolygonHandler)
{
  // The delegate below refers to this local object, so it must not be kept beyond the call.
  TCoordRangePolygonizer Polygonizer(PolygonHandler);
  IndexedRanges1(*this, State, TCoordRangeHandler::Method<&TCoordRangePolygonizer::Polygon>(&Polygonizer));
}

void TIndexedTriangleMeshNode_1::CoordPolygons(TX3DGraphTraverseState &State,
                                               const TPolygonHandler &PolygonHandler)
{
  TCoordRangePolygonizer Polygonizer(PolygonHandler);
  // Each run is a triangle strip here, where the face set takes a run as one polygon.
  IndexedRanges1(*this, State, TCoordRangeHandler::Method<&TCoordRangePolygonizer::Strip>(&Polygonizer));
}

bool TIndexedFaceSetNode_1::InternalTexCoord(TX3DGraphTraverseState &State, TX3DNode *&TexCoord)
{
  return CurrentTextureCoordinate2(State, TexCoord);
}

bool TIndexedTriangleMeshNode_1::InternalTexCoord(TX3DGraphTraverseState &State, TX3DNode *&TexCoord)
{
  return CurrentTextureCoordinate2(State, TexCoord);
}

bool TIndexedLineSetNode_1::InternalTexCoord(TX3DGraphTraverseState &State, TX3DNode *&TexCoord)
{
  return CurrentTextureCoordinate2(State, TexCoord);
}

// Lines are lit only when the state offers usable normals; otherwise they are drawn without
// lighting. The normal node must exist and have vectors, and an indexed binding also needs a
// normalIndex.
bool TIndexedLineSetNode_1::Lit(TX3DGraphTraverseState &State) const
{
  enum { bDefault = 0, bPerPartIndexed = 3, bPerFaceIndexed = 5, bPerVertexIndexed = 7 };
  const auto *Binding = static_cast<TNormalBindingNode_1 *>(State.VRML1State().NormalBinding());
  const Integer B = Binding->FdValue->Value();
  bool Result = true;
  // These bindings look normals up through normalIndex. A list that is empty or starts with a
  // negative index names no normal for the first vertex, so it counts as absent. The other
  // bindings do not need the list.
  if (B == bDefault || B == bPerPartIndexed || B == bPerFaceIndexed || B == bPerVertexIndexed)
    Result = FdNormalIndex->Items().Count() > 0 && FdNormalIndex->Items()[0] >= 0;
  const TX3DNode *Normal = State.VRML1State().Normal();
  const auto *NormalNode = dynamic_cast<const TNormalNode *>(Normal);
  return Result && NormalNode && NormalNode->FdVector->Items().Count() > 0;
}

// Picks the points from startIndex on, numPoints of them, out of the state's coordinates. The work
// is done in Int64 so that the sum of start and count cannot overflow.
bool TPointSetNode_1::InternalCoord(TX3DGraphTraverseState &State, TMFVec3f *&Coord)
{
  TMFVec3f *Points = static_cast<TCoordinate3Node_1 *>(State.VRML1State().Coordinate3())->FdPoint;
  const Int64 Total = Points->Items().Count();
  Int64 First = FdStartIndex->Value();
  Int64 Count = FdNumPoints->Value();
  // A start at or past the end selects no points. Empty coordinates also come here, since 0 >= 0.
  if (First >= Total) {
    First = 0;
    Count = 0;
  } else if (First < 0) {
    // The part of the range before point 0 is cut off: start -2 with count 5 leaves the three
    // points 0 to 2.
    if (Count >= 0)
      Count += First;
    First = 0;
  }
  // A negative count asks for everything up to the end, and a count that is too large is cut:
  // start 8 and count 5 of 10 points give 2.
  if (Count < 0 || First + Count > Total)
    Count = Total - First;
  // The whole list is handed out as the state's own field, which avoids a copy.
  if (First == 0 && Count == Total) {
    Coord = Points;
    return true;
  }
  // A partial range is copied into a field that this node owns. The next call with a partial range
  // refills it, so a caller must not rely on the old contents after that.
  if (!FRangePoints)
    FRangePoints = std::make_unique<TMFVec3f>(nullptr, false, "");
  FRangePoints->Items().Clear();
  for (Int64 I = First; I < First + Count; ++I)
    FRangePoints->Items().Add(Points->Items()[I]);
  Coord = FRangePoints.get();
  return true;
}

// Fonts and text -------------------------------------------------------------------------

TZelmarFont *TFontStyleNode_1::SelectedFont() const
{
  const Integer FamilyValue = FdFamily->Value();
  const TX3DFontFamily Family =
      FamilyValue == ffSans ? ffSans : (FamilyValue == ffTypeWriter ? ffTypeWriter : ffSerif);
  return TFontStyleNode::DefaultFont(Family, FdStyle->GetFlags(0), FdStyle->GetFlags(1));
}

// Values other than 1 and 2 align the text at its beginning.
TX3DFontJustify TAsciiTextNode_1::Justify() const
{
  switch (FdJustification->Value()) {
  case 1:
    return fjMiddle;
  case 2:
    return fjEnd;
  default:
    return fjBegin;
  }
}

void TAsciiTextNode_1::FreeFontTexture()
{
  FFontTexture.Release();
}

TAbstractTexture2DNode *TAsciiTextNode_1::FontTextureNode()
{
  return FFontTexture.Texture;
}

// Builds the text as textured quads. State is replaced by a copy that the caller then owns, and
// the incoming state object is not changed. If building the geometry throws, State still points to
// the old object.
TAbstractGeometryNode *TAsciiTextNode_1::Proxy(TX3DGraphTraverseState *&State)
{
  auto *Style = dynamic_cast<TFontStyleNode_1 *>(State->VRML1State().FontStyle());
  // Without a font style the text uses plain serif, size 10 and blending. LocalBoundingBox must
  // choose the same font and size, or its box would not fit the drawn text.
  TZelmarFont *Font = Style ? Style->SelectedFont()
                            : TFontStyleNode::DefaultFont(ffSerif, /*ABold=*/false, /*AItalic=*/false);

  TIndexedFaceSetNode_1 *Result = TIndexedFaceSetNode_1::Create(X3DName(), BaseUrl());
  std::unique_ptr<TX3DGraphTraverseState> ProxyState;
  try {
    ProxyState = std::make_unique<TX3DGraphTraverseState>(*State);
    TCoordinate3Node_1 *Coord = TCoordinate3Node_1::Create("", BaseUrl());
    // Each new node is handed to the state as soon as it exists, so it has an owner if a later
    // step throws.
    ProxyState->VRML1State().SetOwnNode(TVRML1StateNode::vsCoordinate3, Coord);
    Coord->FdPoint->Items().Clear();
    TTextureCoordinate2Node_1 *TexCoord = TTextureCoordinate2Node_1::Create("", BaseUrl());
    ProxyState->VRML1State().SetOwnNode(TVRML1StateNode::vsTextureCoordinate2, TexCoord);
    TexCoord->FdPoint->Items().Clear();

    std::vector<std::string> Lines;
    const TZelmarStringList &Items = FdString->Items();
    for (Integer I = 0; I < Items.Count(); ++I)
      Lines.push_back(Items[I]);
    BuildTextGeometry(this, Justify(), fjFirst, Lines, /*MaxDisplayChars=*/-1, Font,
                      Style ? Style->Size() : 10.0f, FdSpacing->Value(), /*Solid=*/false,
                      /*LineBoundsEvent=*/nullptr, /*OriginEvent=*/nullptr, /*TextBoundsEvent=*/nullptr,
                      Coord->FdPoint->Items(), TexCoord->FdPoint->Items(), /*BoundsTexCoords=*/nullptr);

    TInt32List &CoordIndex = Result->FdCoordIndex->Items();
    CoordIndex.Clear();
    const Integer PointCount = Coord->FdPoint->Items().Count();
    // The points come in fours, one quad per group, so a -1 closes the face after each fourth: 0 1
    // 2 3 -1 4 5 6 7 -1.
    for (Integer I = 0; I < PointCount; ++I) {
      CoordIndex.Add(I);
      if (I % 4 == 3)
        CoordIndex.Add(-1);
    }
    // Points and texture coordinates are built in step, so one index list serves both.
    Result->FdTextureCoordIndex->Items().Assign(CoordIndex);
  } catch (...) {
    // The helper resets the pointer it is given and takes it as a TX3DNode pointer, hence the
    // local copy of the base type.
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }

  // Loaded once and kept for later proxies; a texture already held is used again. Without the
  // shared cache the text gets no font texture.
  if (!FFontTexture.Texture)
    if (TX3DFontTexturesCache *Cache = SharedX3DCache())
      FFontTexture.Texture = Cache->LoadFontTexture(Font, Style ? Style->Blending() : true);
  // Ownership passes to the caller only here, after the last step that can fail, so until then
  // ProxyState frees the copy.
  State = ProxyState.release();
  return Result;
}

TBox3D TAsciiTextNode_1::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                          TX3DGraphTraverseState *)
{
  // From the font's metrics, as the X3D Text's box (the world box stays the proxy's).
  auto *Style = dynamic_cast<TFontStyleNode_1 *>(State.VRML1State().FontStyle());
  TZelmarFont *Font = Style ? Style->SelectedFont()
                            : TFontStyleNode::DefaultFont(ffSerif, /*ABold=*/false, /*AItalic=*/false);
  return TextLocalBoundingBox(Font, FdString->Items(), Style ? Style->Size() : 10.0f, FdSpacing->Value(),
                              Justify(), fjFirst);
}

// Uses the proxy's geometry, while the local box above comes from the font alone.
TBox3D TAsciiTextNode_1::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                     TX3DGraphTraverseState *ProxyState)
{
  return BoundingBoxOfProxy(State, ProxyGeometry, ProxyState);
}

Cardinal TAsciiTextNode_1::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                         TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

Cardinal TAsciiTextNode_1::TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                          TX3DGraphTraverseState *ProxyState)
{
  return TrianglesCountOfProxy(State, ProxyGeometry, ProxyState);
}

// VRML 1.0 primitives: boxes, counts and proxies ---------------------------------------------

namespace {

/* Part numbers of the primitives, used as material indexes. */
constexpr std::int32_t PartSides = 0, PartCylinderTop = 1, PartCylinderBottom = 2, PartConeBottom = 1;

/* The mesh a VRML 1.0 primitive's proxy is built into. */
struct TPrimitiveMesh1 {
  // Points, Normals and TexCoords run in parallel: one index names a vertex in all three.
  // CoordIndex ends each face with -1, and MaterialIndex has one entry per face, not per vertex.
  TVector3List Points, Normals;
  TVector2List TexCoords;
  TInt32List CoordIndex, MaterialIndex;
  // Must be set before the first Face call, as faces added earlier would have no material entry.
  bool WithMaterials = false;

  std::int32_t Vertex(const TVector3 &P, const TVector3 &N, const TVector2 &T)
  {
    Points.Add(P);
    Normals.Add(N);
    TexCoords.Add(T);
    return std::int32_t(Points.Count() - 1);
  }
  // The indexes must run counterclockwise as seen from outside, because the proxy's shape hints
  // promise that order.
  void Face(std::initializer_list<std::int32_t> Indexes, std::int32_t Part)
  {
    for (std::int32_t I : Indexes)
      CoordIndex.Add(I);
    CoordIndex.Add(-1);
    if (WithMaterials)
      MaterialIndex.Add(Part);
  }
};

/* The point of column I of a circle of Count columns (the angle I / Count of a turn). */
TVector3 CirclePoint(Integer I, Integer Count, Single Radius, Single Y)
{
  if (Radius == 0)
    return TVector3(0, Y, 0);
  const Double A = Double(I) / Double(Count) * 2 * std::numbers::pi;
  return TVector3(Single(-std::sin(A) * Radius), Y, Single(-std::cos(A) * Radius));
}

// Places the circle in the unit square around (0.5, 0.5). V is mirrored between the caps: column 0
// has V 1 on the top and V 0 on the bottom.
TVector2 CircleTexCoord(Integer I, Integer Count, bool Top)
{
  const Double A = Double(I) / Double(Count) * 2 * std::numbers::pi;
  return TVector2(Single((1 - std::sin(A)) / 2), Single(Top ? (1 + std::cos(A)) / 2 : (1 - std::cos(A)) / 2));
}

// Adds the chosen parts to M; a TopRadius of 0 means a cone. S is the number of columns and must
// be above 0, T the number of rows of the side. Caps and side have their own vertices, since their
// normals differ along the shared rim.
void BuildConeOrCylinder1(TPrimitiveMesh1 &M, bool Bottom, bool Side, bool Top, Single BottomRadius,
                          Single TopRadius, Single Height, Integer S, Integer T)
{
  const Single H2 = Height / 2;
  if (Bottom) {
    // Indexes count from what the mesh already holds, so parts can be added one after another.
    const std::int32_t B = std::int32_t(M.Points.Count());
    for (Integer I = 0; I < S; ++I)
      M.Vertex(CirclePoint(I, S, BottomRadius, -H2), TVector3(0, -1, 0), CircleTexCoord(I, S, false));
    const std::int32_t Middle = M.Vertex(TVector3(0, -H2, 0), TVector3(0, -1, 0), TVector2(0.5f, 0.5f));
    // A fan around the middle vertex. The next column comes first here and second in the top cap,
    // so that each cap faces outwards. The remainder joins the last column to column 0.
    for (Integer I = 0; I < S; ++I)
      M.Face({B + std::int32_t((I + 1) % S), B + std::int32_t(I), Middle},
             TopRadius == 0 ? PartConeBottom : PartCylinderBottom);
  }
  if (Top && TopRadius != 0) {
    const std::int32_t B = std::int32_t(M.Points.Count());
    for (Integer I = 0; I < S; ++I)
      M.Vertex(CirclePoint(I, S, TopRadius, H2), TVector3(0, 1, 0), CircleTexCoord(I, S, true));
    const std::int32_t Middle = M.Vertex(TVector3(0, H2, 0), TVector3(0, 1, 0), TVector2(0.5f, 0.5f));
    for (Integer I = 0; I < S; ++I)
      M.Face({B + std::int32_t(I), B + std::int32_t((I + 1) % S), Middle}, PartCylinderTop);
  }
  if (!Side)
    return;
  // T + 1 rings of S + 1 columns; the last column repeats the first (the texture seam).
  const Single Slope = (TopRadius == 0 && Height != 0) ? BottomRadius / Height : 0;
  std::vector<TVector3> RingNormals(std::size_t(S) + 1);
  for (Integer I = 0; I <= S; ++I) {
    // The remainder gives the seam column exactly the angle of column 0, so no gap opens through
    // rounding. Only its texture U differs, 1 instead of 0.
    const Double A = Double(I % S) / Double(S) * 2 * std::numbers::pi;
    TVector3 N(Single(-std::sin(A)), Slope, Single(-std::cos(A)));
    if (Slope != 0)
      N = N.Normalize();
    RingNormals[std::size_t(I)] = N;
  }
  std::int32_t Previous = std::int32_t(M.Points.Count());
  for (Integer I = 0; I <= S; ++I)
    M.Vertex(CirclePoint(I % S, S, BottomRadius, -H2), RingNormals[std::size_t(I)],
             TVector2(Single(I) / Single(S), 0));
  for (Integer K = 1; K <= T; ++K) {
    const Single Fraction = Single(K) / Single(T);
    // The last ring takes the exact radius and height instead of computed ones. For a cone the
    // radius must be exactly 0, so that CirclePoint puts the whole ring on the apex.
    const Single Radius = K == T ? TopRadius : BottomRadius + (TopRadius - BottomRadius) * Fraction;
    const Single Y = K == T ? H2 : -H2 + Height * Fraction;
    const std::int32_t Ring = std::int32_t(M.Points.Count());
    for (Integer I = 0; I <= S; ++I)
      M.Vertex(CirclePoint(I % S, S, Radius, Y), RingNormals[std::size_t(I)],
               TVector2(Single(I) / Single(S), Fraction));
    // On the last row of a cone the upper edge has no length, so a triangle takes the place of the
    // quad. With 8 columns and 3 rows this gives 2 * 8 * 2 + 8 = 40 triangles, as
    // TConeNode_1::TrianglesCount computes.
    for (std::int32_t I = 0; I < std::int32_t(S); ++I)
      if (K == T && TopRadius == 0)
        M.Face({Previous + I, Previous + I + 1, Ring + I + 1}, PartSides);
      else
        M.Face({Ring + I, Previous + I, Previous + I + 1, Ring + I + 1}, PartSides);
    Previous = Ring;
  }
}

// Builds from the south pole up: a fan, rows of quads between the rings, and a fan at the north
// pole. Each pole is stored S + 1 times, because every column needs its own texture U there.
void BuildSphere1(TPrimitiveMesh1 &M, Single Radius, Integer S, Integer T)
{
  const std::int32_t South = std::int32_t(M.Points.Count());
  for (Integer I = 0; I <= S; ++I)
    M.Vertex(TVector3(0, -Radius, 0), TVector3(0, -1, 0), TVector2(Single(I) / Single(S), 0));
  std::int32_t Previous = South;
  // Rings 1 to T - 1 lie between the poles. The limit of at least 2 makes sure there is a ring for
  // the fans to join.
  for (Integer K = 1; K < std::max<Integer>(T, 2); ++K) {
    // The angle from the south pole: with T of 4, ring 2 has a quarter turn, which puts it on the
    // equator with the full radius.
    const Double Theta = Double(K) * std::numbers::pi / Double(T);
    const std::int32_t Ring = std::int32_t(M.Points.Count());
    for (Integer I = 0; I <= S; ++I) {
      const TVector3 P =
          CirclePoint(I % S, S, Single(std::sin(Theta) * Radius), Single(-std::cos(Theta) * Radius));
      // The sphere is centered on the origin, so the direction of a point is its normal. A point
      // at the origin has no direction and takes +Y.
      M.Vertex(P, P.IsZero() ? TVector3(0, 1, 0) : P.Normalize(),
               TVector2(Single(I) / Single(S), Single(K) / Single(T)));
    }
    for (std::int32_t I = 0; I < std::int32_t(S); ++I)
      if (K == 1)
        M.Face({Ring + I + 1, Ring + I, South + I}, 0);
      else
        M.Face({Previous + I, Previous + I + 1, Ring + I + 1, Ring + I}, 0);
    Previous = Ring;
  }
  const std::int32_t North = std::int32_t(M.Points.Count());
  for (Integer I = 0; I <= S; ++I)
    M.Vertex(TVector3(0, Radius, 0), TVector3(0, 1, 0), TVector2(Single(I) / Single(S), 1));
  for (std::int32_t I = 0; I < std::int32_t(S); ++I)
    M.Face({Previous + I, Previous + I + 1, North + I}, 0);
}

// Each face gets four vertices of its own, 24 in all, so that the edges keep separate flat normals
// and texture coordinates.
void BuildBox1(TPrimitiveMesh1 &M, const TVector3 &Size)
{
  const TVector3 H = Size * 0.5f;
  struct TFace {
    TVector3 Normal;
    TVector3 Corners[4];
    TVector2 Tex[4];
    // The material number of the face, kept explicitly because the table below is in another
    // order: +Z is 0, -Z is 1, -X is 2, +X is 3, +Y is 4 and -Y is 5.
    std::int32_t Part;
  };
  const TFace Faces[6] = {
      {TVector3(-1, 0, 0),
       {TVector3(-H.X, H.Y, -H.Z), TVector3(-H.X, -H.Y, -H.Z), TVector3(-H.X, -H.Y, H.Z),
        TVector3(-H.X, H.Y, H.Z)},
       {TVector2(0, 1), TVector2(0, 0), TVector2(1, 0), TVector2(1, 1)},
       2},
      {TVector3(1, 0, 0),
       {TVector3(H.X, -H.Y, -H.Z), TVector3(H.X, H.Y, -H.Z), TVector3(H.X, H.Y, H.Z),
        TVector3(H.X, -H.Y, H.Z)},
       {TVector2(1, 0), TVector2(1, 1), TVector2(0, 1), TVector2(0, 0)},
       3},
      {TVector3(0, -1, 0),
       {TVector3(-H.X, -H.Y, -H.Z), TVector3(H.X, -H.Y, -H.Z), TVector3(H.X, -H.Y, H.Z),
        TVector3(-H.X, -H.Y, H.Z)},
       {TVector2(0, 0), TVector2(1, 0), TVector2(1, 1), TVector2(0, 1)},
       5},
      {TVector3(0, 1, 0),
       {TVector3(H.X, H.Y, -H.Z), TVector3(-H.X, H.Y, -H.Z), TVector3(-H.X, H.Y, H.Z),
        TVector3(H.X, H.Y, H.Z)},
       {TVector2(1, 1), TVector2(0, 1), TVector2(0, 0), TVector2(1, 0)},
       4},
      {TVector3(0, 0, -1),
       {TVector3(H.X, -H.Y, -H.Z), TVector3(-H.X, -H.Y, -H.Z), TVector3(-H.X, H.Y, -H.Z),
        TVector3(H.X, H.Y, -H.Z)},
       {TVector2(0, 0), TVector2(1, 0), TVector2(1, 1), TVector2(0, 1)},
       1},
      {TVector3(0, 0, 1),
       {TVector3(-H.X, -H.Y, H.Z), TVector3(H.X, -H.Y, H.Z), TVector3(H.X, H.Y, H.Z),
        TVector3(-H.X, H.Y, H.Z)},
       {TVector2(0, 0), TVector2(1, 0), TVector2(1, 1), TVector2(0, 1)},
       0},
  };
  for (const TFace &F : Faces) {
    std::int32_t V[4];
    for (Integer C = 0; C < 4; ++C)
      V[C] = M.Vertex(F.Corners[C], F.Normal, F.Tex[C]);
    M.Face({V[0], V[1], V[2], V[3]}, F.Part);
  }
}

/* The incoming state's MaterialBinding value (DEFAULT 0 ... PER_VERTEX_INDEXED 7). */
Integer IncomingMaterialBinding(TX3DGraphTraverseState &State)
{
  // A state without such a node counts as DEFAULT.
  const auto *Binding = dynamic_cast<TMaterialBindingNode_1 *>(State.VRML1State().MaterialBinding());
  return Binding ? Binding->FdValue->Value() : 0;
}

/* The proxy of a VRML 1.0 primitive: Build fills the mesh; State becomes a copy owning the
   new property nodes. */
template <class TBuild>
TAbstractGeometryNode *PrimitiveProxy1(TAbstractGeometryNode &Primitive, TX3DGraphTraverseState *&State,
                                       bool WithMaterials, Single CreaseAngle, TBuild Build)
{
  TIndexedFaceSetNode_1 *Result = TIndexedFaceSetNode_1::Create(Primitive.X3DName(), Primitive.BaseUrl());
  std::unique_ptr<TX3DGraphTraverseState> ProxyState;
  try {
    TPrimitiveMesh1 Mesh;
    Mesh.WithMaterials = WithMaterials;
    // Runs before the state is copied, so if Build throws, only the empty face set has to be
    // freed.
    Build(Mesh);
    ProxyState = std::make_unique<TX3DGraphTraverseState>(*State);
    // The nodes set from here on take the place of the incoming ones in the copy. Normals or hints
    // meant for other shapes therefore do not reach the generated mesh.
    TVRML1State &V = ProxyState->VRML1State();
    const std::string &Url = Primitive.BaseUrl();
    auto *Coord = TCoordinate3Node_1::Create("", Url);
    V.SetOwnNode(TVRML1StateNode::vsCoordinate3, Coord);
    Coord->FdPoint->Items().Assign(Mesh.Points);
    auto *Normal = TNormalNode::Create("", Url);
    V.SetOwnNode(TVRML1StateNode::vsNormal, Normal);
    Normal->FdVector->Items().Assign(Mesh.Normals);
    auto *NormalBinding = TNormalBindingNode_1::Create("", Url);
    V.SetOwnNode(TVRML1StateNode::vsNormalBinding, NormalBinding);
    NormalBinding->FdValue->SetValue(6); // PER_VERTEX
    auto *TexCoord = TTextureCoordinate2Node_1::Create("", Url);
    V.SetOwnNode(TVRML1StateNode::vsTextureCoordinate2, TexCoord);
    TexCoord->FdPoint->Items().Assign(Mesh.TexCoords);
    auto *Hints = TShapeHintsNode_1::Create("", Url);
    V.SetOwnNode(TVRML1StateNode::vsShapeHints, Hints);
    Hints->FdVertexOrdering->SetValue(2); // COUNTERCLOCKWISE
    // No shape type is claimed, since a cone or cylinder with parts switched off is not closed.
    Hints->FdShapeType->SetValue(0);      // UNKNOWN_SHAPE_TYPE
    Hints->FdCreaseAngle->SetValue(CreaseAngle);
    auto *MaterialBinding = TMaterialBindingNode_1::Create("", Url);
    V.SetOwnNode(TVRML1StateNode::vsMaterialBinding, MaterialBinding);
    // With materials, each face picks its own through MaterialIndex; otherwise one material covers
    // the whole shape.
    MaterialBinding->FdValue->SetValue(WithMaterials ? 5 : 1); // PER_FACE_INDEXED or OVERALL
    Result->FdCoordIndex->Items().Assign(Mesh.CoordIndex);
    // Each mesh vertex has its own texture coordinate at the same index, so the coordinate indexes
    // fit here too.
    Result->FdTextureCoordIndex->Items().Assign(Mesh.CoordIndex);
    if (WithMaterials)
      Result->FdMaterialIndex->Items().Assign(Mesh.MaterialIndex);
  } catch (...) {
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }
  // Last, so that a failure above leaves the caller's state in place. From here on the caller owns
  // the copy.
  State = ProxyState.release();
  return Result;
}

// Equal YMin and YMax give a flat box for a single cap, which is not the same as an empty one.
TBox3D FlatOrFullBox(Single R, Single YMin, Single YMax)
{
  return TBox3D{{TVector3(-R, YMin, -R), TVector3(R, YMax, R)}};
}

TBox3D Cylinder1Box(bool Bottom, bool Side, bool Top, Single H, Single R)
{
  // The side alone, or both caps together, reach over the full height. With height 2 and only the
  // top, the box is flat at Y 1.
  if (Side || (Top && Bottom))
    return FlatOrFullBox(R, -H / 2, H / 2);
  if (Top)
    return FlatOrFullBox(R, H / 2, H / 2);
  if (Bottom)
    return FlatOrFullBox(R, -H / 2, -H / 2);
  return TBox3D::Empty();
}

/* The characteristic points of a cone (apex and base corners) that its box holds. */
std::vector<TVector3> Cone1Points(bool Side, bool Bottom, Single R, Single H)
{
  std::vector<TVector3> Points;
  if (Side)
    Points.push_back(TVector3(0, H / 2, 0));
  if (Side || Bottom)
    for (const TVector3 &P :
         {TVector3(-R, -H / 2, -R), TVector3(-R, -H / 2, R), TVector3(R, -H / 2, -R), TVector3(R, -H / 2, R)})
      Points.push_back(P);
  return Points;
}

TBox3D BoxOfPoints(const std::vector<TVector3> &Points)
{
  TBox3D Box = TBox3D::Empty();
  for (const TVector3 &P : Points)
    Box.Include(P);
  return Box;
}

} // namespace

// Cube

TBox3D TCubeNode_1::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                     TX3DGraphTraverseState *)
{
  const TVector3 H(Width() / 2, Height() / 2, Depth() / 2);
  return TBox3D{{-H, H}};
}

// The local box needs no proxy, so neither does this one; the proxy arguments are only passed on.
TBox3D TCubeNode_1::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                TX3DGraphTraverseState *ProxyState)
{
  return LocalBoundingBox(State, ProxyGeometry, ProxyState).Transform(State.Transform());
}

Cardinal TCubeNode_1::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                     TX3DGraphTraverseState *)
{
  // Six faces of two triangles each, as BuildBox1 makes them.
  return 12;
}

Cardinal TCubeNode_1::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                    TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

TAbstractGeometryNode *TCubeNode_1::Proxy(TX3DGraphTraverseState *&State)
{
  const Integer Binding = IncomingMaterialBinding(*State);
  // Values 2 to 5 are the per-part and per-face bindings, plain and indexed. On a cube each face
  // is a part, so all four select a material per face.
  const bool WithMaterials = Binding >= 2 && Binding <= 5;
  return PrimitiveProxy1(*this, State, WithMaterials, 0,
                         [this](TPrimitiveMesh1 &M) { BuildBox1(M, TVector3(Width(), Height(), Depth())); });
}

// Cone

TBox3D TConeNode_1::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                     TX3DGraphTraverseState *)
{
  return BoxOfPoints(Cone1Points(FdParts->GetFlags(0), FdParts->GetFlags(1), BottomRadius(), Height()));
}

// Transforms the points themselves instead of the finished local box. The apex stays a single
// point, so a rotated cone gets a tighter box than the eight corners of its local box would give.
TBox3D TConeNode_1::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                TX3DGraphTraverseState *)
{
  std::vector<TVector3> Points =
      Cone1Points(FdParts->GetFlags(0), FdParts->GetFlags(1), BottomRadius(), Height());
  const TMatrix4 &M = State.Transform();
  for (TVector3 &P : Points)
    P = M.MultPoint(P);
  return BoxOfPoints(Points);
}

Cardinal TConeNode_1::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                     TX3DGraphTraverseState *)
{
  const Cardinal Sl = Cardinal(DefaultPrimitiveSlices), St = Cardinal(DefaultPrimitiveStacks);
  // Must follow BuildConeOrCylinder1: the top row of the side has one triangle per column, the
  // other rows two, and the bottom is a fan of one per column.
  return (FdParts->GetFlags(0) ? Sl * (2 * St - 1) : 0) + (FdParts->GetFlags(1) ? Sl : 0);
}

Cardinal TConeNode_1::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                    TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

TAbstractGeometryNode *TConeNode_1::Proxy(TX3DGraphTraverseState *&State)
{
  const Integer Binding = IncomingMaterialBinding(*State);
  // Only the per-part bindings, 2 and 3, give the side and the bottom different materials. A
  // crease angle of 4 radians is above pi, so no edge within the surface counts as sharp.
  return PrimitiveProxy1(*this, State, Binding == 2 || Binding == 3, 4, [this](TPrimitiveMesh1 &M) {
    BuildConeOrCylinder1(M, FdParts->GetFlags(1), FdParts->GetFlags(0), false, BottomRadius(), 0, Height(),
                         DefaultPrimitiveSlices, DefaultPrimitiveStacks);
  });
}

// Cylinder

TBox3D TCylinderNode_1::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                         TX3DGraphTraverseState *)
{
  // The part flags are in the order sides, top, bottom, while the helper takes bottom, side, top.
  return Cylinder1Box(FdParts->GetFlags(2), FdParts->GetFlags(0), FdParts->GetFlags(1), Height(), Radius());
}

TBox3D TCylinderNode_1::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                    TX3DGraphTraverseState *ProxyState)
{
  return LocalBoundingBox(State, ProxyGeometry, ProxyState).Transform(State.Transform());
}

Cardinal TCylinderNode_1::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                         TX3DGraphTraverseState *)
{
  const Cardinal Sl = Cardinal(DefaultPrimitiveSlices);
  // The side is a single row of quads, so it has two triangles per column, and each cap is a fan
  // with one per column.
  return (FdParts->GetFlags(0) ? 2 * Sl : 0) + (FdParts->GetFlags(1) ? Sl : 0) +
         (FdParts->GetFlags(2) ? Sl : 0);
}

Cardinal TCylinderNode_1::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                        TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

TAbstractGeometryNode *TCylinderNode_1::Proxy(TX3DGraphTraverseState *&State)
{
  const Integer Binding = IncomingMaterialBinding(*State);
  return PrimitiveProxy1(*this, State, Binding == 2 || Binding == 3, 4, [this](TPrimitiveMesh1 &M) {
    // Equal radii make a cylinder. One row is enough, since a straight side needs no rings in
    // between.
    BuildConeOrCylinder1(M, FdParts->GetFlags(2), FdParts->GetFlags(0), FdParts->GetFlags(1), Radius(),
                         Radius(), Height(), DefaultPrimitiveSlices, 1);
  });
}

// Sphere

TBox3D TSphereNode_1::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
  const Single R = Radius();
  return TBox3D{{TVector3(-R, -R, -R), TVector3(R, R, R)}};
}

TBox3D TSphereNode_1::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                  TX3DGraphTraverseState *ProxyState)
{
  return LocalBoundingBox(State, ProxyGeometry, ProxyState).Transform(State.Transform());
}

Cardinal TSphereNode_1::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
  // Two fans of one triangle per column and T - 2 rows of two, together 2T - 2 per column. With 8
  // columns and 4 stacks that is 48, matching BuildSphere1.
  return Cardinal((2 * DefaultPrimitiveStacks - 2) * DefaultPrimitiveSlices);
}

Cardinal TSphereNode_1::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                      TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

TAbstractGeometryNode *TSphereNode_1::Proxy(TX3DGraphTraverseState *&State)
{
  // A sphere has a single part, so the incoming material binding makes no difference and one
  // material covers it.
  return PrimitiveProxy1(*this, State, false, 4, [this](TPrimitiveMesh1 &M) {
    BuildSphere1(M, Radius(), DefaultPrimitiveSlices, DefaultPrimitiveStacks);
  });
}

// Takes what the base class does not know: the combined hints field of files with major version 0.
// Its flags are spread over the three separate fields. For anything else the lexer is not moved
// here, and false tells the caller that the item was not recognized.
bool TShapeHintsNode_1::ParseBodyItem(TX3DLexer &Lexer, TX3DReaderNames &Reader, Integer PositionInParent)
{
  if (TAbstractChildNode::ParseBodyItem(Lexer, Reader, PositionInParent))
    return true;
  if (Lexer.Version().Major != 0 || Lexer.Token() != vtName || Lexer.TokenName() != "hints")
    return false;
  static constexpr const char *FlagNames[] = {"SOLID", "ORDERED", "CONVEX"};
  static constexpr bool InitialFlags[] = {false, true, true};
  // A temporary field without a parent node, used only for its parser. It starts with ORDERED and
  // CONVEX set.
  TSFBitMask Hints(nullptr, false, "hints", FlagNames, "NONE", "", InitialFlags);
  // Steps over the field name, so that ParseValue starts at the value.
  Lexer.NextToken();
  Hints.ParseValue(Lexer, Reader);
  // For example, SOLID and ORDERED without CONVEX become shape type 1, vertex ordering 2 and face
  // type 0.
  FdShapeType->SetValue(Hints.GetFlags(0) ? 1 : 0);      // SOLID or UNKNOWN_SHAPE_TYPE
  FdVertexOrdering->SetValue(Hints.GetFlags(1) ? 2 : 0); // COUNTERCLOCKWISE or UNKNOWN_ORDERING
  FdFaceType->SetValue(Hints.GetFlags(2) ? 1 : 0);       // CONVEX or UNKNOWN_FACE_TYPE
  return true;
}

namespace {

std::string InlineImageDescription(const TEncodedImage &Image)
{
  return Format("inlined (width = %d; height = %d; with alpha = %s)",
                {Integer(Image.Width()), Integer(Image.Height()), Image.HasAlpha() ? "True" : "False"});
}

} // namespace

void TTexture2Node_1::AfterParse(TX3DReaderNames &Reader)
{
  TAbstractTexture2DNode::AfterParse(Reader);
  // The wrap fields have their final values only once the node has been parsed, so the repeat
  // flags are derived here. Any value other than 0 turns repeating off.
  SetRepeatS(FdWrapS->Value() == 0); // REPEAT
  SetRepeatT(FdWrapT->Value() == 0);
}

// Follows the priority of LoadTextureData: the file is named first, and an inline image is added
// in brackets as the second choice.
std::string TTexture2Node_1::TextureDescription() const
{
  const TEncodedImage &Inline = FdImage->Value();
  if (!FdFilename->Value().empty()) {
    std::string Result = "file \"" + ResolveRelativeUrl(FdFilename->Value()) + "\"";
    if (!Inline.IsEmpty())
      Result += " (and " + InlineImageDescription(Inline) + ")";
    return Result;
  }
  return Inline.IsEmpty() ? "none" : InlineImageDescription(Inline);
}

// Tries the file first and the inline image second. WasCacheUsed and FTextureUsedFullUrl are reset
// at the start, so they describe only the outcome of this call.
void TTexture2Node_1::LoadTextureData(bool &WasCacheUsed)
{
  WasCacheUsed = false;
  FTextureUsedFullUrl.clear();
  if (!FdFilename->Value().empty()) {
    const std::string FullUrl = ResolveRelativeUrl(FdFilename->Value());
    // A refused URL ends the loading altogether; the inline image is not used in its place.
    if (UrlRefused(FullUrl))
      return;
    try {
      TX3DFontTexturesCache *Cache = SharedX3DCache();
      if (!Cache)
        throw EInternalError("The X3D node cache does not exist (X3D library not started)");
      TAlphaChannel Alpha = acNone;
      TCompositeImage *Composite = nullptr;
      // The cache counts this reference, so the image remains shared with other users of the same
      // URL. The inline image below is instead a copy owned by the texture data.
      FTextureData.Image = Cache->TextureImage_IncReference(FullUrl, Composite, Alpha, TLoadImageOptions());
      FTextureData.Composite = Composite;
      FAlphaChannelData = Alpha;
      // Recorded only after the load has succeeded, so a set URL means that a cache reference is
      // held.
      FTextureUsedFullUrl = FullUrl;
      WasCacheUsed = true;
      return;
    } catch (const Exception &E) {
      // A failed load is only a warning, and control goes on to the inline image.
      WriteWarning("Texture", Format("Error %s when loading %s from URL \"%s\": %s",
                                     {E.ClassName(), "texture", UriDisplay(FullUrl), E.what()}));
    }
  }
  // Reached without a file name or after a failed load. If the inline image is empty too, no image
  // is set.
  const TEncodedImage &Inline = FdImage->Value();
  if (!Inline.IsEmpty()) {
    FTextureData.SetOwnedImage(Inline.MakeCopy());
    FAlphaChannelData = Inline.AlphaChannel(5);
  }
}

} // namespace zelmar
