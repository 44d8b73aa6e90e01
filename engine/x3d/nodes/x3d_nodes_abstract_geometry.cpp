/*
 * Implements the shared behaviour of the abstract X3D geometry nodes and of the property nodes
 * they refer to, such as colors, coordinates, normals and texture coordinates. A concrete geometry
 * describes itself through small virtual hooks (InternalCoord, the ...Field methods,
 * InternalCoordRangesCounts, Proxy), and the general methods build bounding boxes, counts,
 * polygons and texture mapping lookups from the hooks' answers. Boxes and counts try the node's
 * own data first and then a proxy geometry, with a flag in the node stopping the two box methods
 * from calling each other without end. Splitting into polygons runs from InternalMakeCoordRanges
 * through a TCoordRangePolygonizer to the caller's handler. The composed and NURBS surface classes
 * create the X3D fields and read and write them through typed accessors; the composed class also
 * answers the hooks from those fields.
 */
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

#include "engine/x3d/nodes/x3d_nodes_extensions.h"

#include "engine/base/log.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

namespace zelmar {

namespace {
// Mode() and SetMode() cast between a position in this array and TColorMode, so the order here
// must match the enum: position 0 is "REPLACE", which is also the default given to the field.
const char *const ColorModeNames[] = {"REPLACE", "MODULATE"};
} // namespace

ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractFontStyleNode, TAbstractNode, "X3DFontStyleNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractGeometricPropertyNode, TAbstractNode, "X3DGeometricPropertyNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractColorNode, TAbstractGeometricPropertyNode, "X3DColorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractCoordinateNode, TAbstractGeometricPropertyNode,
                                    "X3DCoordinateNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractNormalNode, TAbstractGeometricPropertyNode, "X3DNormalNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTextureCoordinateNode, TAbstractGeometricPropertyNode,
                                    "X3DTextureCoordinateNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSingleTextureCoordinateNode, TAbstractTextureCoordinateNode,
                                    "X3DSingleTextureCoordinateNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractVertexAttributeNode, TAbstractGeometricPropertyNode,
                                    "X3DVertexAttributeNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractGeometryNode, TAbstractNode, "X3DGeometryNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractComposedGeometryNode, TAbstractGeometryNode,
                                    "X3DComposedGeometryNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractParametricGeometryNode, TAbstractGeometryNode,
                                    "X3DParametricGeometryNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractNurbsSurfaceGeometryNode, TAbstractParametricGeometryNode,
                                    "X3DNurbsSurfaceGeometryNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractNurbsControlCurveNode, TAbstractNode, "X3DNurbsControlCurveNode")

void TAbstractFontStyleNode::CreateFieldsAndEvents()
{
  // The inherited fields come first. The container field is set after this call, so that the name
  // chosen here replaces whatever a parent class has set.
  TAbstractNode::CreateFieldsAndEvents();
  // The container field is the field of the parent node that this node goes into when an XML file
  // names no containerField.
  SetDefaultContainerField(ZELMAR_X3D_NAME("fontStyle"));
}

void TAbstractColorNode::CreateFieldsAndEvents()
{
  TAbstractGeometricPropertyNode::CreateFieldsAndEvents();
  // The bool after &N tells an inputOutput field (true) from an initializeOnly one (false), here
  // and in the field creations below. The macro supplies N and Name to the creating expression,
  // which therefore uses them instead of this.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdMode, "mode",
      X3DFieldWithChange(new TSFStringEnum(&N, false, Name, ColorModeNames, 0), chVisibleNonGeometry));
  SetDefaultContainerField(ZELMAR_X3D_NAME("color"));
}

TColorMode TAbstractColorNode::Mode() const
{
  return static_cast<TColorMode>(FdMode->EnumValue());
}

void TAbstractColorNode::SetMode(TColorMode Value)
{
  FdMode->SendEnumValue(static_cast<Integer>(Value));
}

void TAbstractCoordinateNode::CreateFieldsAndEvents()
{
  TAbstractGeometricPropertyNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("coord"));
}

Integer TAbstractCoordinateNode::CoordCount() const
{
  // The function has no return statement after this call, so it depends on RaiseAbstract leaving
  // by an exception. A coordinate node that can be asked for its count must override the method.
  RaiseAbstract("CoordCount");
}

void TAbstractNormalNode::CreateFieldsAndEvents()
{
  TAbstractGeometricPropertyNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("normal"));
}

void TAbstractTextureCoordinateNode::CreateFieldsAndEvents()
{
  TAbstractGeometricPropertyNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("texCoord"));
}

void TAbstractSingleTextureCoordinateNode::CreateFieldsAndEvents()
{
  // No container field is set in this method, so the "texCoord" of the parent class stays in force
  // for single texture coordinates.
  TAbstractTextureCoordinateNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdMapping, "mapping",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chTextureCoordinate));
}

std::string TAbstractSingleTextureCoordinateNode::Mapping() const
{
  return FdMapping->Value();
}

void TAbstractSingleTextureCoordinateNode::SetMapping(const std::string &Value)
{
  FdMapping->Send(Value);
}

void TAbstractVertexAttributeNode::CreateFieldsAndEvents()
{
  TAbstractGeometricPropertyNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdName, "name",
                              X3DFieldWithChange(new TSFString(&N, false, Name, ""), chVisibleNonGeometry));
  SetDefaultContainerField(ZELMAR_X3D_NAME("attrib"));
}

std::string TAbstractVertexAttributeNode::Name() const
{
  return FdName->Value();
}

void TAbstractVertexAttributeNode::SetName(const std::string &Value)
{
  FdName->Send(Value);
}

void TAbstractGeometryNode::CreateFieldsAndEvents()
{
  TAbstractNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("geometry"));
}

// Assigns first and reports second, so that whatever reacts to Changed() already reads the new
// value from the field.
void TAbstractGeometryNode::AssignAndReport(TX3DField *Field, const TX3DField &Value)
{
  Field->AssignValue(Value);
  Field->Changed();
}

// False means the node does not split its coordinates by counts. InternalMakeCoordRanges then
// needs an index field, and raises EInternalError when there is none either.
bool TAbstractGeometryNode::InternalCoordRangesCounts(const TInt32List *&RangeCount, std::string &,
                                                      std::string &, Integer &)
{
  RangeCount = nullptr;
  return false;
}

// Gives the box of the coordinate points alone, without looking at an explicit shape box, a skin
// or a proxy. The result of InternalCoord is not checked: a node without coordinates leaves Coord
// null and gets the empty box, the same as an empty list.
TBox3D TAbstractGeometryNode::CoordinatesBox(TX3DGraphTraverseState &State, bool World)
{
  TMFVec3f *Coord = nullptr;
  InternalCoord(State, Coord);
  if (Coord == nullptr || Coord->Items().Count() == 0)
    return TBox3D::Empty();
  // The transform goes in with the points instead of being applied to a finished box, as that
  // would be looser. Points (-1,-1,0) and (1,1,0) turned by 45 degrees around Z have no extent in
  // X, while their turned local box would be about 2.83 wide.
  if (World)
    return CalculateBoundingBox(Coord->Items(), State.Transform());
  return CalculateBoundingBox(Coord->Items());
}

namespace {
/* The shape's own bboxCenter/bboxSize box when the state holds a shape that has one. */
bool ShapeExplicitBox(const TX3DGraphTraverseState &State, TBox3D &Box)
{
  // A state without a shape has no explicit box, so the caller goes on to measure the geometry.
  if (State.ShapeNode == nullptr)
    return false;
  // An empty box counts as "not given". Box is overwritten even when the result is false, so
  // callers must not read it then.
  Box = State.ShapeNode->BBox();
  return !Box.IsEmpty();
}
/* The skinned pose's box of a shape whose Skin deforms it on the GPU (its coordinates
   stay in the bind pose). */
bool GpuSkinnedBox(TAbstractGeometryNode &Geometry, const TX3DGraphTraverseState &State, bool World,
                   TBox3D &Box)
{
  if (State.Skin == nullptr || !State.IsSkinnedShape())
    return false;
  // A local copy, because the pose box takes the matrix by pointer and the null pointer is what
  // selects the untransformed box.
  const TMatrix4 Transform = State.Transform();
  return State.Skin->GpuSkinnedPoseBox(Geometry, World ? &Transform : nullptr, Box);
}
} // namespace

// Takes the first source that applies: the shape's explicit box, the skinned pose, the node's
// coordinates, the proxy, and last the local box. The explicit box is stored in local space and so
// is transformed here; the skinned and coordinate boxes are asked for in world space directly.
TBox3D TAbstractGeometryNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                          TX3DGraphTraverseState *ProxyState)
{
  TBox3D Box;
  if (ShapeExplicitBox(State, Box))
    return Box.Transform(State.Transform());
  if (GpuSkinnedBox(*this, State, true, Box))
    return Box;
  TMFVec3f *Coord = nullptr;
  // A coordinate-based node stops here even when its coordinate list is null or empty. It then
  // gets an empty box and the proxy is not consulted.
  if (InternalCoord(State, Coord))
    return CoordinatesBox(State, true);
  // The proxy is measured with no proxy of its own, which limits the hand-over to one level. A
  // null ProxyState means that the proxy shares the state of this node.
  if (ProxyGeometry != nullptr)
    return ProxyGeometry->BoundingBox(ProxyState != nullptr ? *ProxyState : State, nullptr, nullptr);
  // The call is virtual: a class that overrides just LocalBoundingBox gets its world box from
  // here. When neither method is overridden, LocalBoundingBox calls back once, finds
  // FLocalBoxFromWorldBox set and ends with an empty box.
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

// Follows the same order of sources as BoundingBox, but leaves out the state's transform at each
// step.
TBox3D TAbstractGeometryNode::LocalBoundingBox(TX3DGraphTraverseState &State,
                                               TAbstractGeometryNode *ProxyGeometry,
                                               TX3DGraphTraverseState *ProxyState)
{
  TBox3D Box;
  if (ShapeExplicitBox(State, Box))
    return Box;
  if (GpuSkinnedBox(*this, State, false, Box))
    return Box;
  TMFVec3f *Coord = nullptr;
  if (InternalCoord(State, Coord))
    return CoordinatesBox(State, false);
  if (ProxyGeometry != nullptr)
    return ProxyGeometry->LocalBoundingBox(ProxyState != nullptr ? *ProxyState : State, nullptr, nullptr);
  // Each box operation hands over to the other: a node that overrides neither (and is
  // neither coordinate-based nor given its proxy) has no geometry to measure.
  if (FLocalBoxFromWorldBox)
    return TBox3D::Empty();
  // With an identity transform the world box and the local box are the same, so an overridden
  // BoundingBox can answer for local space. The state is copied because the caller's transform
  // must stay as it is.
  TX3DGraphTraverseState Identity(State);
  Identity.Transformation.Init();
  // The flag must be set before the call below. BoundingBox of this class comes back to
  // LocalBoundingBox, and the flag is what ends that loop.
  FLocalBoxFromWorldBox = true;
  try {
    const TBox3D Result = BoundingBox(Identity, nullptr, nullptr);
    FLocalBoxFromWorldBox = false;
    return Result;
  } catch (...) {
    // The flag is also cleared on an exception. If it stayed set, later calls that reach the check
    // above would return an empty box for a node that can be measured.
    FLocalBoxFromWorldBox = false;
    throw;
  }
}

// For a coordinate-based node this is the length of the coordinate list, whether or not an index
// refers to every point. A null list counts as 0; a node with neither coordinates nor a given
// proxy raises EInternalError.
Cardinal TAbstractGeometryNode::VerticesCount(TX3DGraphTraverseState &State,
                                              TAbstractGeometryNode *ProxyGeometry,
                                              TX3DGraphTraverseState *ProxyState)
{
  TMFVec3f *Coord = nullptr;
  if (InternalCoord(State, Coord))
    return Coord != nullptr ? static_cast<Cardinal>(Coord->Items().Count()) : 0;
  if (ProxyGeometry != nullptr)
    return ProxyGeometry->VerticesCount(ProxyState != nullptr ? *ProxyState : State, nullptr, nullptr);
  throw EInternalError(
      ClassName() + ": TAbstractGeometryNode.VerticesCount not overridden, and node not coordinate-based and "
                    "without a Proxy");
}

// Coordinates alone do not tell how the points are joined, so there is no coordinate-based answer
// as in VerticesCount. A node must override this method or be given its proxy.
Cardinal TAbstractGeometryNode::TrianglesCount(TX3DGraphTraverseState &State,
                                               TAbstractGeometryNode *ProxyGeometry,
                                               TX3DGraphTraverseState *ProxyState)
{
  if (ProxyGeometry != nullptr)
    return ProxyGeometry->TrianglesCount(ProxyState != nullptr ? *ProxyState : State, nullptr, nullptr);
  throw EInternalError(ClassName() +
                       ": TAbstractGeometryNode.TrianglesCount not overridden, and node without a Proxy");
}

namespace {

/* Calls Measure(Proxy, ProxyState) with the given proxy, or with the node's own proxy made
   for the call; Empty when the node has none. */
template <class TResult, class TMeasure>
TResult MeasureOfProxy(TAbstractGeometryNode *Node, TX3DGraphTraverseState &State,
                       TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState,
                       const TResult &Empty, const TMeasure &Measure)
{
  // A proxy passed in stays the property of the caller and is not released here. ProxyState goes
  // on unchanged and may be null.
  if (ProxyGeometry != nullptr)
    return Measure(ProxyGeometry, ProxyState);
  // Proxy() receives the state pointer by reference and may point it at a new state. Comparing it
  // with &State afterwards tells whether there is a second state that must be deleted.
  TX3DGraphTraverseState *OwnState = &State;
  TAbstractGeometryNode *Own = Node->Proxy(OwnState);
  if (Own == nullptr) {
    // Proxy() may have replaced the state and still returned no geometry, so the state is released
    // on this path too.
    if (OwnState != &State)
      delete OwnState;
    return Empty;
  }
  // Releases the temporary proxy and its state when the function ends, also when Measure raises.
  // The return value is built before this destructor runs, so TResult must not refer to anything
  // inside the proxy.
  struct TRelease {
    TAbstractGeometryNode *Own;
    TX3DGraphTraverseState *OwnState, *State;
    ~TRelease()
    {
      // FreeIfUnusedAndNil takes a reference to a TX3DNode pointer, which a pointer to the derived
      // class cannot bind to, hence this second variable. The state is deleted only after the
      // proxy is dealt with.
      TX3DNode *Node = Own;
      FreeIfUnusedAndNil(Node);
      if (OwnState != State)
        delete OwnState;
    }
  } Release{Own, OwnState, &State};
  // Null stands for "same state as the node", which is how the methods called by Measure read it.
  return Measure(Own, OwnState != &State ? OwnState : nullptr);
}

} // namespace

// Meant for classes that override BoundingBox and want the measure of their proxy even when the
// caller passed none. The three methods after it do the same for the local box and the two counts.
TBox3D TAbstractGeometryNode::BoundingBoxOfProxy(TX3DGraphTraverseState &State,
                                                 TAbstractGeometryNode *ProxyGeometry,
                                                 TX3DGraphTraverseState *ProxyState)
{
  return MeasureOfProxy(this, State, ProxyGeometry, ProxyState, TBox3D::Empty(),
                        [&](TAbstractGeometryNode *P, TX3DGraphTraverseState *S) {
                          // The qualified name makes this a non-virtual call. A virtual call would
                          // return to an override that uses BoundingBoxOfProxy, and the two would
                          // call each other without end.
                          return TAbstractGeometryNode::BoundingBox(State, P, S);
                        });
}

TBox3D TAbstractGeometryNode::LocalBoundingBoxOfProxy(TX3DGraphTraverseState &State,
                                                      TAbstractGeometryNode *ProxyGeometry,
                                                      TX3DGraphTraverseState *ProxyState)
{
  return MeasureOfProxy(this, State, ProxyGeometry, ProxyState, TBox3D::Empty(),
                        [&](TAbstractGeometryNode *P, TX3DGraphTraverseState *S) {
                          return TAbstractGeometryNode::LocalBoundingBox(State, P, S);
                        });
}

Cardinal TAbstractGeometryNode::VerticesCountOfProxy(TX3DGraphTraverseState &State,
                                                     TAbstractGeometryNode *ProxyGeometry,
                                                     TX3DGraphTraverseState *ProxyState)
{
  // A node without a proxy counts 0 vertices here, where VerticesCount of this class, called
  // without a proxy, would raise for a node that has no coordinates.
  return MeasureOfProxy(this, State, ProxyGeometry, ProxyState, Cardinal(0),
                        [&](TAbstractGeometryNode *P, TX3DGraphTraverseState *S) {
                          return TAbstractGeometryNode::VerticesCount(State, P, S);
                        });
}

Cardinal TAbstractGeometryNode::TrianglesCountOfProxy(TX3DGraphTraverseState &State,
                                                      TAbstractGeometryNode *ProxyGeometry,
                                                      TX3DGraphTraverseState *ProxyState)
{
  return MeasureOfProxy(this, State, ProxyGeometry, ProxyState, Cardinal(0),
                        [&](TAbstractGeometryNode *P, TX3DGraphTraverseState *S) {
                          return TAbstractGeometryNode::TrianglesCount(State, P, S);
                        });
}

// The result and Coord answer different questions. False means that the node is not
// coordinate-based; true with a null Coord means that it is, but has no coordinates at present.
// Callers must handle both cases.
bool TAbstractGeometryNode::InternalCoord(TX3DGraphTraverseState &, TMFVec3f *&Coord)
{
  Coord = nullptr;
  return false;
}

TSFNode *TAbstractGeometryNode::CoordField() const
{
  return nullptr;
}

// False tells that the node kind has no skinning fields at all; both pointers are cleared so that
// a caller does not read old values.
bool TAbstractGeometryNode::SkinWeightsJoints(TMFVec4f *&SkinWeights, TMFInt32 *&SkinJoints) const
{
  SkinWeights = nullptr;
  SkinJoints = nullptr;
  return false;
}

TSFNode *TAbstractGeometryNode::NormalField() const
{
  return nullptr;
}

TSFNode *TAbstractGeometryNode::TangentField() const
{
  return nullptr;
}

// Without an index field, InternalMakeCoordRanges turns to InternalCoordRangesCounts and the
// ranges run over the coordinates directly.
TMFInt32 *TAbstractGeometryNode::CoordIndexField() const
{
  return nullptr;
}

// A node that does not override this reports no polygons; the handler is not called.
void TAbstractGeometryNode::CoordPolygons(TX3DGraphTraverseState &, const TPolygonHandler &) {}

// The three numbers live in a local array, so the handler must copy them if it needs them after it
// returns.
void TCoordRangePolygonizer::Triangle(Cardinal A, Cardinal B, Cardinal C) const
{
  const Cardinal Polygon[3] = {A, B, C};
  (*FHandler)(std::span<const Cardinal>(Polygon, 3));
}

void TCoordRangePolygonizer::Fan(Integer, Cardinal Begin, Cardinal End)
{
  // Written as I + 2 < End because the numbers are unsigned and End - 2 would wrap for a very
  // short range. Range 4 to 8 gives the triangles (4,5,6) and (4,6,7); fewer than three points
  // give none.
  for (Cardinal I = Begin; I + 2 < End; ++I)
    Triangle(Begin, I + 1, I + 2);
}

void TCoordRangePolygonizer::Strip(Integer, Cardinal Begin, Cardinal End)
{
  // In a strip every second triangle runs the other way round, so its first two corners are
  // swapped to keep one winding. Range 0 to 5 gives (0,1,2), (2,1,3) and (2,3,4).
  bool Swap = false;
  for (Cardinal I = Begin; I + 2 < End; ++I) {
    if (Swap)
      Triangle(I + 1, I, I + 2);
    else
      Triangle(I, I + 1, I + 2);
    Swap = !Swap;
  }
}

void TCoordRangePolygonizer::Polygon(Integer, Cardinal Begin, Cardinal End)
{
  // FFace is cleared and filled again for each range to reuse its memory. The span given to the
  // handler is therefore valid only until the next range. Ranges of one or two points are passed
  // on as they are.
  FFace.clear();
  for (Cardinal I = Begin; I < End; ++I)
    FFace.push_back(I);
  (*FHandler)(std::span<const Cardinal>(FFace.data(), FFace.size()));
}

void FanRangesPolygons(TAbstractGeometryNode &Node, TX3DGraphTraverseState &State,
                       const TPolygonHandler &Handler)
{
  // The polygonizer lives on the stack and the range callback holds a pointer to it, so the
  // callback must not be kept beyond this call. The strip and face versions below work the same
  // way.
  TCoordRangePolygonizer Polygonizer(Handler);
  Node.InternalMakeCoordRanges(State, TCoordRangeHandler::Method<&TCoordRangePolygonizer::Fan>(&Polygonizer));
}

void StripRangesPolygons(TAbstractGeometryNode &Node, TX3DGraphTraverseState &State,
                         const TPolygonHandler &Handler)
{
  TCoordRangePolygonizer Polygonizer(Handler);
  Node.InternalMakeCoordRanges(State,
                               TCoordRangeHandler::Method<&TCoordRangePolygonizer::Strip>(&Polygonizer));
}

void FaceRangesPolygons(TAbstractGeometryNode &Node, TX3DGraphTraverseState &State,
                        const TPolygonHandler &Handler)
{
  TCoordRangePolygonizer Polygonizer(Handler);
  Node.InternalMakeCoordRanges(State,
                               TCoordRangeHandler::Method<&TCoordRangePolygonizer::Polygon>(&Polygonizer));
}

// The result says whether the node has a texture coordinate field at all; TexCoord says what is in
// it. A node with an empty field returns true with TexCoord null.
bool TAbstractGeometryNode::InternalTexCoord(TX3DGraphTraverseState &, TX3DNode *&TexCoord)
{
  TexCoord = nullptr;
  TSFNode *Field = TexCoordField();
  if (Field == nullptr)
    return false;
  // A child of a type that the field does not accept is treated like an empty field.
  if (Field->Value() != nullptr && Field->CurrentChildAllowed())
    TexCoord = Field->Value();
  return true;
}

TSFNode *TAbstractGeometryNode::TexCoordField() const
{
  return nullptr;
}

// An override returns a simpler geometry that stands in for the node, and may point the state at a
// new one. MeasureOfProxy shows the duties that follow: release the proxy, and delete the state if
// the pointer has changed.
TAbstractGeometryNode *TAbstractGeometryNode::Proxy(TX3DGraphTraverseState *&)
{
  return nullptr;
}

TMFFloat *TAbstractGeometryNode::FogCoord() const
{
  return nullptr;
}

TMFNode *TAbstractGeometryNode::AttribField() const
{
  return nullptr;
}

TSFNode *TAbstractGeometryNode::ColorField() const
{
  return nullptr;
}

TSFBool *TAbstractGeometryNode::SolidField() const
{
  return nullptr;
}

TSFBool *TAbstractGeometryNode::ConvexField() const
{
  return nullptr;
}

bool TAbstractGeometryNode::AutoGenerate3DTexCoords() const
{
  return false;
}

bool TAbstractGeometryNode::Lit(TX3DGraphTraverseState &) const
{
  return true;
}

TAbstractTexture2DNode *TAbstractGeometryNode::FontTextureNode()
{
  return nullptr;
}

// Raises ENotCoordinateBasedNode when the node has no coordinates by its kind. The result can
// still be null, for a coordinate-based node whose coordinate field is empty, so callers must
// check it.
TMFVec3f *TAbstractGeometryNode::Coordinates(TX3DGraphTraverseState &State)
{
  TMFVec3f *Coord = nullptr;
  if (!InternalCoord(State, Coord))
    throw ENotCoordinateBasedNode(Format("Node %s is not a coordinate-based node", {X3DType()}));
  return Coord;
}

// Returns a separate list by value, so changing it does not change the node. No coordinates give
// an empty list instead of a null pointer, but a node that is not coordinate-based still raises.
TVector3List TAbstractGeometryNode::CoordinatesList(TX3DGraphTraverseState &State)
{
  TMFVec3f *Coord = Coordinates(State);
  return Coord != nullptr ? Coord->Items() : TVector3List();
}

// Reads the node's solid field when SolidField() offers one, and otherwise the plain member
// FSolidDefault. SetSolid makes the same choice, so a value written is read back from the same
// place.
bool TAbstractGeometryNode::Solid() const
{
  TSFBool *Field = SolidField();
  return Field != nullptr ? Field->Value() : FSolidDefault;
}

void TAbstractGeometryNode::SetSolid(bool Value)
{
  // With a field the value is sent through it; without one it is just stored, and no field takes
  // part in the change.
  if (TSFBool *Field = SolidField())
    Field->Send(Value);
  else
    FSolidDefault = Value;
}

// Works like Solid(), with ConvexField() and FConvexDefault as the two possible places.
bool TAbstractGeometryNode::Convex() const
{
  TSFBool *Field = ConvexField();
  return Field != nullptr ? Field->Value() : FConvexDefault;
}

void TAbstractGeometryNode::SetConvex(bool Value)
{
  if (TSFBool *Field = ConvexField())
    Field->Send(Value);
  else
    FConvexDefault = Value;
}

bool TAbstractGeometryNode::CcwOrDefault() const
{
  // There is no hook for this field, so it is looked up by name. The cast gives null both when the
  // node has no such field and when the field is of another type, and the answer is then true.
  auto *Field = dynamic_cast<TSFBool *>(FieldByName("ccw", false));
  return Field != nullptr ? Field->Value() : true;
}

TAbstractColorNode *TAbstractGeometryNode::ColorNode() const
{
  TSFNode *Field = ColorField();
  return Field != nullptr ? dynamic_cast<TAbstractColorNode *>(Field->Value()) : nullptr;
}

// Null covers several cases: no color field, an empty one, or a color node that is not a
// TColorNode. A caller that wants colors of either kind must also ask ColorRGBA().
TMFColor *TAbstractGeometryNode::Color() const
{
  auto *Node = dynamic_cast<TColorNode *>(ColorNode());
  return Node != nullptr ? Node->FdColor.Get() : nullptr;
}

TMFColorRGBA *TAbstractGeometryNode::ColorRGBA() const
{
  auto *Node = dynamic_cast<TColorRGBANode *>(ColorNode());
  return Node != nullptr ? Node->FdColor.Get() : nullptr;
}

// Goes from the field to the node to its list, with null at any step ending in null. The returned
// list still belongs to the normal node.
TMFVec3f *TAbstractGeometryNode::NormalList() const
{
  TSFNode *Field = NormalField();
  auto *Node = Field != nullptr ? dynamic_cast<TNormalNode *>(Field->Value()) : nullptr;
  return Node != nullptr ? Node->FdVector.Get() : nullptr;
}

TMFVec4f *TAbstractGeometryNode::TangentList() const
{
  TSFNode *Field = TangentField();
  auto *Node = Field != nullptr ? dynamic_cast<TTangentNode *>(Field->Value()) : nullptr;
  return Node != nullptr ? Node->FdVector.Get() : nullptr;
}

// Splits the points into ranges and calls RangeCallback(number, begin, end) for each, end being
// exclusive. With an index field the bounds are positions in the index list; without one they are
// positions in the coordinate list. The callback has to know which applies.
void TAbstractGeometryNode::InternalMakeCoordRanges(TX3DGraphTraverseState &State,
                                                    const TCoordRangeHandler &RangeCallback)
{
  TMFVec3f *Coord = Coordinates(State);
  if (Coord == nullptr)
    return;
  if (TMFInt32 *Index = CoordIndexField()) {
    const TInt32List &Items = Index->Items();
    const Cardinal Count = static_cast<Cardinal>(Items.Count());
    // Negative items end a range and belong to none. The index 0 1 2 -1 3 4 5 6 -1 gives range 0
    // from 0 to 3 and range 1 from 4 to 8.
    Integer RangeNumber = 0;
    Cardinal Begin = 0;
    // The loop runs one step past the last item, so that a final range without a closing -1 is
    // reported too.
    for (Cardinal I = 0; I <= Count; ++I) {
      // I == Count must be tested first, because there is no item to read at that position.
      if (I == Count || Items[static_cast<Integer>(I)] < 0) {
        // Two separators in a row, or one at the start, make no range and use up no number:
        // RangeNumber counts the ranges actually reported.
        if (I > Begin)
          RangeCallback(RangeNumber++, Begin, I);
        Begin = I + 1;
      }
    }
    return;
  }
  const TInt32List *Counts = nullptr;
  std::string RangesName, RangeCountName;
  Integer MinimumCount = 0;
  // The call also fills in the two names used in the warnings and the smallest count allowed.
  if (!InternalCoordRangesCounts(Counts, RangesName, RangeCountName, MinimumCount))
    throw EInternalError(ClassName() +
                         ".InternalMakeCoordRanges: either CoordIndex or InternalCoordRangesCounts "
                         "must be defined to split coordinates");
  if (Counts == nullptr)
    return;
  // The sums are kept in 64 bits, so large counts cannot overflow before they are compared with
  // the number of coordinates.
  const std::int64_t CoordCount = Coord->Items().Count();
  std::int64_t Begin = 0;
  // Range K keeps the number of its count even if others are skipped. Counts 3, 1, 4 with a
  // minimum of 3 and 8 coordinates give range 0 from 0 to 3 and range 2 from 4 to 8.
  for (Integer K = 0; K < Counts->Count(); ++K) {
    const std::int64_t RangeCount = (*Counts)[K];
    // The ranges are split at every use of the geometry (arrays, polygons, collisions):
    // their warnings are given once per node.
    if (Begin + RangeCount > CoordCount) {
      // Once a range reaches past the coordinates, the splitting ends, and the ranges already
      // reported stand. The flag is shared with the warning below, so a node gives just one of the
      // two.
      if (!FRangesWarningGiven)
        WriteWarningFormat("VRML/X3D", "Too much %s (not enough coordinates) in %s", {RangesName, X3DType()});
      FRangesWarningGiven = true;
      return;
    }
    if (RangeCount < MinimumCount) {
      if (!FRangesWarningGiven)
        WriteWarningFormat("VRML/X3D", "%s is less than %d in %s", {RangeCountName, MinimumCount, X3DType()});
      FRangesWarningGiven = true;
    } else
      RangeCallback(K, static_cast<Cardinal>(Begin), static_cast<Cardinal>(Begin + RangeCount));
    // A range that was too short still takes up its coordinates, which keeps the following ranges
    // on their own points. A negative count must not move Begin backwards.
    if (RangeCount > 0)
      Begin += RangeCount;
  }
}

// Finds the texture coordinate node that a texture's mapping name refers to. An empty Mapping
// accepts the first single node. TexCoordIndex receives its position, or -1 whenever the result is
// null.
TX3DNode *TAbstractGeometryNode::FindTextureMapping(const std::string &Mapping, Integer &TexCoordIndex,
                                                    bool MakeWarning)
{
  TexCoordIndex = -1;
  TSFNode *Field = TexCoordField();
  if (Field == nullptr || Field->Value() == nullptr)
    return nullptr;
  // An empty mapping asks for no particular node, so finding none is not worth a warning.
  const bool Warn = MakeWarning && !Mapping.empty();
  if (auto *Multi = dynamic_cast<TMultiTextureCoordinateNode *>(Field->Value())) {
    for (Integer I = 0; I < Multi->FdTexCoord->Count(); ++I) {
      // Entries that are not single texture coordinates are passed over but still count in I, so
      // the index stays valid as a position in the list.
      auto *Single = dynamic_cast<TAbstractSingleTextureCoordinateNode *>(Multi->FdTexCoord->Items(I));
      if (Single != nullptr && (Mapping.empty() || Single->Mapping() == Mapping)) {
        TexCoordIndex = I;
        return Single;
      }
    }
    if (Warn)
      WriteWarningOnce(
          FMappingWarningGiven,
          Format("Texture mapping \"%s\" not found within MultiTextureCoordinate list", {Mapping}));
    return nullptr;
  }
  if (auto *Single = dynamic_cast<TAbstractSingleTextureCoordinateNode *>(Field->Value())) {
    if (Mapping.empty() || Single->Mapping() == Mapping) {
      // A node placed directly in the field acts as a list of one, so its index is 0.
      TexCoordIndex = 0;
      return Single;
    }
    if (Warn)
      WriteWarningOnce(
          FMappingWarningGiven,
          Format("Texture mapping \"%s\" not matching the only texture coordinate node possible", {Mapping}));
  }
  // Reached without a warning when the field holds a node that is neither a multiple nor a single
  // texture coordinate.
  return nullptr;
}

TX3DNode *TAbstractGeometryNode::FindTextureMapping(const std::string &Mapping, bool MakeWarning)
{
  Integer Ignored = -1;
  return FindTextureMapping(Mapping, Ignored, MakeWarning);
}

// Limits the upper end only: zero and negative values come back unchanged, for the caller to
// interpret. With a maximum of 200, a value of 500 warns once for this node and returns 200, and
// 200 itself passes silently.
Integer TAbstractGeometryNode::ClampedTessellation(Integer Value, Integer Maximum,
                                                   const char *FieldName) const
{
  if (Value <= Maximum)
    return Value;
  WarningOnce(FTessellationWarningGiven,
              Format("%s %d is more than %d, using %d", {std::string(FieldName), Value, Maximum, Maximum}));
  return Maximum;
}

// Checks a planned vertex count before anything is built; on false the caller is expected to make
// no geometry. The count is 64-bit so that a product such as 70000 * 70000 = 4900000000 can be
// judged, provided the caller also multiplies in 64 bits. A count equal to the limit is accepted.
bool TAbstractGeometryNode::WithinVertexBudget(Int64 Vertices, const char *What) const
{
  if (Vertices <= Limits().X3DMaxGeometryVertices)
    return true;
  WarningOnce(FVertexBudgetWarningGiven,
              Format("%s would make %d vertices, more than %d (Limits().X3DMaxGeometryVertices): "
                     "no geometry",
                     {std::string(What), Vertices, Limits().X3DMaxGeometryVertices}));
  return false;
}

// Picks the longest side of the box for S and the second longest for T. On equal sides the lower
// axis wins, because the comparisons are strict. Size (2,5,3) gives S = 1 (Y) and T = 2 (Z); a
// cube gives S = 0 and T = 1.
void TAbstractGeometryNode::TextureGenerationAxes(const TVector3 &BoxSize, Integer &SAxis, Integer &TAxis)
{
  Integer S = 0;
  for (Integer A = 1; A < 3; ++A)
    if (BoxSize[A] > BoxSize[S])
      S = A;
  // Other1 and Other2 are the two axes left after S, in rising order: 1 and 2 for S = 0, 0 and 2
  // for S = 1, 0 and 1 for S = 2.
  const Integer Other1 = S == 0 ? 1 : 0;
  const Integer Other2 = S == 2 ? 1 : 2;
  SAxis = S;
  TAxis = BoxSize[Other2] > BoxSize[Other1] ? Other2 : Other1;
}

// Overwrites the caller's pointer with a new shape without freeing what it pointed to before.
void TAbstractGeometryNode::InternalPutIntoNewShape(TShapeNode *&Shape)
{
  Shape = TShapeNode::Create();
  Shape->SetGeometry(this);
}

void TAbstractGeometryNode::InternalPutIntoNewTransform(TShapeNode *Shape, TTransformNode *&Transform)
{
  Transform = TTransformNode::Create();
  Transform->FdChildren->Add(Shape);
}

namespace {
/* A node field of a composed geometry whose change moves the scene's shape
   associations from the old child node to the new one. */
TSFNode *MovingShapes(TSFNode *Field, TX3DNode &Node)
{
  // The handler is attached to the moment before the change, while the field still holds the old
  // child. Returning the field lets the call wrap the expression that creates it.
  Field->SetOnBeforeValueChange(TNodeChangeEvent::Method<&TX3DNode::MoveShapeAssociationsOnChange>(&Node));
  return Field;
}
} // namespace

void TAbstractComposedGeometryNode::CreateFieldsAndEvents()
{
  TAbstractGeometryNode::CreateFieldsAndEvents();
  // The attributes and the fog coordinate below are created without MovingShapes, unlike the
  // color, coord, normal, tangent and texCoord fields.
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdAttrib, "attrib", TX3DFieldOnRequest::fkMFNode,
      X3DFieldWithChange(
          new TMFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TAbstractVertexAttributeNode::StaticClass())),
          chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdColor, "color", TX3DFieldOnRequest::fkSFNode,
      MovingShapes(X3DFieldWithChange(new TSFNode(&N, true, Name,
                                                  ZELMAR_X3D_NODE_CLASSES(TAbstractColorNode::StaticClass())),
                                      chGeometry),
                   N));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdCoord, "coord", TX3DFieldOnRequest::fkSFNode,
      MovingShapes(
          X3DFieldWithChange(
              new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TAbstractCoordinateNode::StaticClass())),
              chGeometry),
          N));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdFogCoord, "fogCoord", TX3DFieldOnRequest::fkSFNode,
      X3DFieldWithChange(
          new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TFogCoordinateNode::StaticClass())),
          chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdNormal, "normal", TX3DFieldOnRequest::fkSFNode,
      MovingShapes(
          X3DFieldWithChange(
              new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TAbstractNormalNode::StaticClass())),
              chGeometry),
          N));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdTangent, "tangent", TX3DFieldOnRequest::fkSFNode,
      MovingShapes(
          X3DFieldWithChange(
              new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TTangentNode::StaticClass())), chGeometry),
          N));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdTexCoord, "texCoord", TX3DFieldOnRequest::fkSFNode,
      MovingShapes(X3DFieldWithChange(
                       new TSFNode(&N, true, Name,
                                   ZELMAR_X3D_NODE_CLASSES(TAbstractTextureCoordinateNode::StaticClass())),
                       chGeometry),
                   N));
  // From here on the scalar fields ccw, colorPerVertex, normalPerVertex and solid are
  // initializeOnly and start as true, while the node fields above are inputOutput.
  ZELMAR_X3D_FIELD_ON_REQUEST(FdCcw, "ccw",
                              X3DFieldWithChange(new TSFBool(&N, false, Name, true), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdColorPerVertex, "colorPerVertex",
                              X3DFieldWithChange(new TSFBool(&N, false, Name, true), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdNormalPerVertex, "normalPerVertex",
                              X3DFieldWithChange(new TSFBool(&N, false, Name, true), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdSolid, "solid",
                              X3DFieldWithChange(new TSFBool(&N, false, Name, true), chGeometry));
  // This field and the two skinning fields are the ones that ListUsedExtensions passes on as
  // extensions; a further extension field would have to be added there as well.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdRadianceTransfer, "radianceTransfer",
      X3DFieldWithChange(new TMFVec3f(&N, true, Name, std::initializer_list<TVector3>{}), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdSkinWeights0, "skinWeights0",
      X3DFieldWithChange(new TMFVec4f(&N, true, Name, std::initializer_list<TVector4>{}), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdSkinJoints0, "skinJoints0",
      X3DFieldWithChange(new TMFInt32(&N, true, Name, std::initializer_list<std::int32_t>{}), chGeometry));
}

void TAbstractComposedGeometryNode::SetAttrib(std::span<TX3DNode *const> Value)
{
  FdAttrib->SendArray(Value);
}

// Hides Color() of TAbstractGeometryNode, which returns the color list and not the node. Which of
// the two is called depends on the static type of the pointer, so code that needs the list from
// this class must name the base method.
TAbstractColorNode *TAbstractComposedGeometryNode::Color() const
{
  return dynamic_cast<TAbstractColorNode *>(FdColor->Value());
}

void TAbstractComposedGeometryNode::SetColor(TAbstractColorNode *Value)
{
  FdColor->Send(Value);
}

// Null when the field is empty, and also when it holds a node of another type.
TAbstractCoordinateNode *TAbstractComposedGeometryNode::Coord() const
{
  return dynamic_cast<TAbstractCoordinateNode *>(FdCoord->Value());
}

void TAbstractComposedGeometryNode::SetCoord(TAbstractCoordinateNode *Value)
{
  FdCoord->Send(Value);
}

TAbstractNormalNode *TAbstractComposedGeometryNode::Normal() const
{
  return dynamic_cast<TAbstractNormalNode *>(FdNormal->Value());
}

void TAbstractComposedGeometryNode::SetNormal(TAbstractNormalNode *Value)
{
  FdNormal->Send(Value);
}

TTangentNode *TAbstractComposedGeometryNode::Tangent() const
{
  return dynamic_cast<TTangentNode *>(FdTangent->Value());
}

void TAbstractComposedGeometryNode::SetTangent(TTangentNode *Value)
{
  FdTangent->Send(Value);
}

TAbstractTextureCoordinateNode *TAbstractComposedGeometryNode::TexCoord() const
{
  return dynamic_cast<TAbstractTextureCoordinateNode *>(FdTexCoord->Value());
}

void TAbstractComposedGeometryNode::SetTexCoord(TAbstractTextureCoordinateNode *Value)
{
  FdTexCoord->Send(Value);
}

bool TAbstractComposedGeometryNode::Ccw() const
{
  return FdCcw->Value();
}

void TAbstractComposedGeometryNode::SetCcw(bool Value)
{
  FdCcw->Send(Value);
}

bool TAbstractComposedGeometryNode::ColorPerVertex() const
{
  return FdColorPerVertex->Value();
}

void TAbstractComposedGeometryNode::SetColorPerVertex(bool Value)
{
  FdColorPerVertex->Send(Value);
}

bool TAbstractComposedGeometryNode::NormalPerVertex() const
{
  return FdNormalPerVertex->Value();
}

void TAbstractComposedGeometryNode::SetNormalPerVertex(bool Value)
{
  FdNormalPerVertex->Send(Value);
}

void TAbstractComposedGeometryNode::SetRadianceTransfer(std::span<const TVector3> Value)
{
  FdRadianceTransfer->SendArray(Value);
}

void TAbstractComposedGeometryNode::SetRadianceTransfer(const TVector3List &Value)
{
  FdRadianceTransfer->SendList(Value);
}

void TAbstractComposedGeometryNode::SetSkinWeights0(std::span<const TVector4> Value)
{
  FdSkinWeights0->SendArray(Value);
}

void TAbstractComposedGeometryNode::SetSkinWeights0(const TVector4List &Value)
{
  FdSkinWeights0->SendList(Value);
}

void TAbstractComposedGeometryNode::SetSkinJoints0(std::span<const std::int32_t> Value)
{
  FdSkinJoints0->SendArray(Value);
}

void TAbstractComposedGeometryNode::SetSkinJoints0(const TInt32List &Value)
{
  FdSkinJoints0->SendList(Value);
}

// Knows just TCoordinateNode: another kind of coordinate node in the field gives null, as do an
// empty field and a null Field. The list returned belongs to the coordinate node.
TMFVec3f *CoordinatePointsOf(const TSFNode *Field)
{
  auto *Node = Field != nullptr ? dynamic_cast<TCoordinateNode *>(Field->Value()) : nullptr;
  return Node != nullptr ? Node->FdPoint.Get() : nullptr;
}

TMFFloat *FogCoordinateDepthsOf(const TSFNode *Field)
{
  auto *Node = Field != nullptr ? dynamic_cast<TFogCoordinateNode *>(Field->Value()) : nullptr;
  return Node != nullptr ? Node->FdDepth.Get() : nullptr;
}

// Visits the attributes first and then the fields in the order given, skipping empty ones. The
// first non-null result of Func ends the walk and is returned, so null means that every child was
// visited.
void *EnumerateGeometryChildren(TX3DNode *Parent, const TMFNode *Attrib,
                                std::initializer_list<const TSFNode *> Fields,
                                const TEnumerateChildrenFunction &Func)
{
  if (Attrib != nullptr)
    for (Integer I = 0; I < Attrib->Count(); ++I)
      if (TX3DNode *Child = Attrib->Items(I))
        if (void *Result = Func(Parent, Child))
          return Result;
  for (const TSFNode *Field : Fields)
    if (Field != nullptr && Field->Value() != nullptr)
      if (void *Result = Func(Parent, Field->Value()))
        return Result;
  return nullptr;
}

// True even when Coord is null: the node is coordinate-based by its kind, whatever its field holds
// at the moment. The boxes and the vertex count then come out empty or 0 instead of going to a
// proxy.
bool TAbstractComposedGeometryNode::InternalCoord(TX3DGraphTraverseState &, TMFVec3f *&Coord)
{
  Coord = CoordinatePointsOf(FdCoord);
  return true;
}

TSFNode *TAbstractComposedGeometryNode::CoordField() const
{
  return FdCoord;
}

// True says that the node has the two fields, not that they hold data. Both lists start empty, so
// callers must check their lengths.
bool TAbstractComposedGeometryNode::SkinWeightsJoints(TMFVec4f *&SkinWeights, TMFInt32 *&SkinJoints) const
{
  SkinWeights = FdSkinWeights0;
  SkinJoints = FdSkinJoints0;
  return true;
}

TSFNode *TAbstractComposedGeometryNode::NormalField() const
{
  return FdNormal;
}

TSFNode *TAbstractComposedGeometryNode::TangentField() const
{
  return FdTangent;
}

TSFNode *TAbstractComposedGeometryNode::TexCoordField() const
{
  return FdTexCoord;
}

TMFFloat *TAbstractComposedGeometryNode::FogCoord() const
{
  return FogCoordinateDepthsOf(FdFogCoord);
}

TMFNode *TAbstractComposedGeometryNode::AttribField() const
{
  return FdAttrib;
}

TSFNode *TAbstractComposedGeometryNode::ColorField() const
{
  return FdColor;
}

// With this override Solid() and SetSolid() work on the X3D field, and FSolidDefault is not
// consulted for these nodes.
TSFBool *TAbstractComposedGeometryNode::SolidField() const
{
  return FdSolid;
}

void *TAbstractComposedGeometryNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // The order of this list is the order in which the children are visited, after the attributes. A
  // new node field has to be added here to be visited.
  return EnumerateGeometryChildren(this, FdAttrib,
                                   {FdColor, FdCoord, FdFogCoord, FdNormal, FdTangent, FdTexCoord}, Func);
}

void TAbstractComposedGeometryNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractGeometryNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdRadianceTransfer);
  ListExtensionField(List, *FdSkinWeights0);
  ListExtensionField(List, *FdSkinJoints0);
}

void TAbstractNurbsSurfaceGeometryNode::CreateFieldsAndEvents()
{
  TAbstractParametricGeometryNode::CreateFieldsAndEvents();
  // These two node fields are added with AddField, and their expressions use this directly, while
  // the remaining fields go through the macro with N and Name.
  FdControlPoint = AddField(new TSFNode(this, true, ZELMAR_X3D_NAME("controlPoint"),
                                        ZELMAR_X3D_NODE_CLASSES(TAbstractCoordinateNode::StaticClass())),
                            chGeometry);
  // Two unrelated kinds of node are accepted, ordinary texture coordinates and NURBS ones. This is
  // why TexCoord() and SetTexCoord() below deal in plain TX3DNode.
  FdTexCoord = AddField(new TSFNode(this, true, ZELMAR_X3D_NAME("texCoord"),
                                    ZELMAR_X3D_NODE_CLASSES(TAbstractTextureCoordinateNode::StaticClass(),
                                                            TNurbsTextureCoordinateNode::StaticClass())),
                        chGeometry);
  ZELMAR_X3D_FIELD_ON_REQUEST(FdUTessellation, "uTessellation",
                              X3DFieldWithChange(new TSFInt32(&N, true, Name, 0), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdVTessellation, "vTessellation",
                              X3DFieldWithChange(new TSFInt32(&N, true, Name, 0), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdWeight, "weight",
      X3DFieldWithChange(new TMFDouble(&N, true, Name, std::initializer_list<Double>{}), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdSolid, "solid",
                              X3DFieldWithChange(new TSFBool(&N, false, Name, true), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdUClosed, "uClosed",
                              X3DFieldWithChange(new TSFBool(&N, false, Name, false), chGeometry));
  // The dimensions count control points along a direction, so they are wrapped as non-negative.
  // The orders further down have no such wrapper.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdUDimension, "uDimension",
      X3DNonnegativeField(X3DFieldWithChange(new TSFInt32(&N, false, Name, 0), chGeometry)));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdUKnot, "uKnot",
      X3DFieldWithChange(new TMFDouble(&N, false, Name, std::initializer_list<Double>{}), chGeometry));
  // The order of a NURBS curve is its degree plus one, so the default of 3 means quadratic pieces.
  ZELMAR_X3D_FIELD_ON_REQUEST(FdUOrder, "uOrder",
                              X3DFieldWithChange(new TSFInt32(&N, false, Name, 3), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdVClosed, "vClosed",
                              X3DFieldWithChange(new TSFBool(&N, false, Name, false), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdVDimension, "vDimension",
      X3DNonnegativeField(X3DFieldWithChange(new TSFInt32(&N, false, Name, 0), chGeometry)));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdVKnot, "vKnot",
      X3DFieldWithChange(new TMFDouble(&N, false, Name, std::initializer_list<Double>{}), chGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdVOrder, "vOrder",
                              X3DFieldWithChange(new TSFInt32(&N, false, Name, 3), chGeometry));
}

// Returns the node that holds the points, not the points themselves; CoordinatePointsOf goes from
// a field to its list.
TAbstractCoordinateNode *TAbstractNurbsSurfaceGeometryNode::ControlPoint() const
{
  return dynamic_cast<TAbstractCoordinateNode *>(FdControlPoint->Value());
}

void TAbstractNurbsSurfaceGeometryNode::SetControlPoint(TAbstractCoordinateNode *Value)
{
  FdControlPoint->Send(Value);
}

TX3DNode *TAbstractNurbsSurfaceGeometryNode::TexCoord() const
{
  // No cast to a texture coordinate class is made, so the caller has to find out which of the
  // accepted kinds it has received.
  return FdTexCoord->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetTexCoord(TX3DNode *Value)
{
  FdTexCoord->Send(Value);
}

Integer TAbstractNurbsSurfaceGeometryNode::UTessellation() const
{
  return FdUTessellation->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetUTessellation(Integer Value)
{
  FdUTessellation->Send(Value);
}

Integer TAbstractNurbsSurfaceGeometryNode::VTessellation() const
{
  return FdVTessellation->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetVTessellation(Integer Value)
{
  FdVTessellation->Send(Value);
}

void TAbstractNurbsSurfaceGeometryNode::SetWeight(std::span<const Double> Value)
{
  FdWeight->SendArray(Value);
}

void TAbstractNurbsSurfaceGeometryNode::SetWeight(const TDoubleList &Value)
{
  FdWeight->SendList(Value);
}

bool TAbstractNurbsSurfaceGeometryNode::UClosed() const
{
  return FdUClosed->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetUClosed(bool Value)
{
  FdUClosed->Send(Value);
}

Integer TAbstractNurbsSurfaceGeometryNode::UDimension() const
{
  return FdUDimension->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetUDimension(Integer Value)
{
  FdUDimension->Send(Value);
}

void TAbstractNurbsSurfaceGeometryNode::SetUKnot(std::span<const Double> Value)
{
  FdUKnot->SendArray(Value);
}

void TAbstractNurbsSurfaceGeometryNode::SetUKnot(const TDoubleList &Value)
{
  FdUKnot->SendList(Value);
}

Integer TAbstractNurbsSurfaceGeometryNode::UOrder() const
{
  return FdUOrder->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetUOrder(Integer Value)
{
  FdUOrder->Send(Value);
}

bool TAbstractNurbsSurfaceGeometryNode::VClosed() const
{
  return FdVClosed->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetVClosed(bool Value)
{
  FdVClosed->Send(Value);
}

Integer TAbstractNurbsSurfaceGeometryNode::VDimension() const
{
  return FdVDimension->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetVDimension(Integer Value)
{
  FdVDimension->Send(Value);
}

void TAbstractNurbsSurfaceGeometryNode::SetVKnot(std::span<const Double> Value)
{
  FdVKnot->SendArray(Value);
}

void TAbstractNurbsSurfaceGeometryNode::SetVKnot(const TDoubleList &Value)
{
  FdVKnot->SendList(Value);
}

Integer TAbstractNurbsSurfaceGeometryNode::VOrder() const
{
  return FdVOrder->Value();
}

void TAbstractNurbsSurfaceGeometryNode::SetVOrder(Integer Value)
{
  FdVOrder->Send(Value);
}

void TAbstractNurbsControlCurveNode::CreateFieldsAndEvents()
{
  TAbstractNode::CreateFieldsAndEvents();
  // The points are 2D and in double precision. The class derives from TAbstractNode and not from a
  // geometry node, and a change is reported as chVisibleNonGeometry instead of the chGeometry used
  // by the surfaces above.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdControlPoint, "controlPoint",
      X3DFieldWithChange(new TMFVec2d(&N, true, Name, std::initializer_list<TVector2Double>{}),
                         chVisibleNonGeometry));
  // A control curve goes by default into the "children" field of its parent, not into "geometry".
  SetDefaultContainerField(ZELMAR_X3D_NAME("children"));
}

void TAbstractNurbsControlCurveNode::SetControlPoint(std::span<const TVector2Double> Value)
{
  FdControlPoint->SendArray(Value);
}

void TAbstractNurbsControlCurveNode::SetControlPoint(const TVector2DoubleList &Value)
{
  FdControlPoint->SendList(Value);
}

} // namespace zelmar
