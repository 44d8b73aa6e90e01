// Operations of the entity classes: the spatial tree and element relationships,
// axes and placements, shape builders, units, contexts and fonts.

#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_operations.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/boxes.h"
#include "engine/math/quaternions.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

namespace {

// The tolerance is 0.0001 up to magnitude 1 and grows with the smaller value above that: 1 and
// 1.0002 differ, while 10000 and 10000.5 are the same, as the tolerance there is 1.
bool SameValue(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(0.0001f, 0.0001f * std::min(std::fabs(A), std::fabs(B)));
}

bool SameVector(const TVector3 &A, const TVector3 &B)
{
  return SameValue(A.X, B.X) && SameValue(A.Y, B.Y) && SameValue(A.Z, B.Z);
}

// A zero vector is returned as it is, which avoids a division by zero and the NaN components it
// would give.
TVector3 Normalized(const TVector3 &V)
{
  const Single L = std::sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z);
  return L == 0 ? V : TVector3{V.X / L, V.Y / L, V.Z / L};
}

// Callers pass the Owner() of the entity they extend, so that the new entity gets the same owner
// as the one it is linked to.
template <class T> T *NewIn(TComponent *Owner)
{
  return new T(Owner);
}

} // namespace

// Spatial tree and relationships --------------------------------------------------

void TIfcObjectDefinition::AddIsDecomposedBy(TIfcObjectDefinition *APart)
{
  // Each call makes a relationship of its own, so adding three parts gives three TIfcRelAggregates
  // with one part each.
  auto *Rel = NewIn<TIfcRelAggregates>(Owner());
  Rel->SetRelatingObject(this);
  Rel->RelatedObjects()->Add(APart);
  // The link is recorded at both ends. FirstSpatialChild walks down through IsDecomposedBy, while
  // Decomposes leads from the part back up.
  IsDecomposedBy()->Add(Rel);
  APart->Decomposes()->Add(Rel);
}

// Searches the relationships in list order, then the parts in each. Parts that are not spatial
// elements are passed over, and null means that there is no spatial child.
TIfcSpatialElement *TIfcObjectDefinition::FirstSpatialChild() const
{
  for (TIfcPersistent *R : *IsDecomposedBy())
    if (auto *Rel = dynamic_cast<TIfcRelAggregates *>(R))
      for (TIfcPersistent *O : *Rel->RelatedObjects())
        if (auto *S = dynamic_cast<TIfcSpatialElement *>(O))
          return S;
  return nullptr;
}

// Follows the first spatial child at each level, so the result is the end of that one branch and
// not the deepest of all branches. For project, site, building and storey it gives the storey. An
// object without a spatial child gives null, not itself.
TIfcSpatialElement *TIfcObjectDefinition::DeepestSpatialElement() const
{
  TIfcSpatialElement *Result = nullptr;
  const TIfcObjectDefinition *Current = this;
  // A decomposition cycle read from a file ends at the first element met again.
  std::vector<const TIfcObjectDefinition *> Seen{this};
  while (TIfcSpatialElement *Child = Current->FirstSpatialChild()) {
    // Result keeps the last new element: starting at A in a cycle A, B, A, the answer is B.
    if (std::find(Seen.begin(), Seen.end(), Child) != Seen.end())
      break;
    Seen.push_back(Child);
    Result = Child;
    Current = Child;
  }
  return Result;
}

void TIfcSpatialElement::AddContainedElement(TIfcProduct *AProduct)
{
  TIfcRelContainedInSpatialStructure *Rel = nullptr;
  // A lone relationship that names this element as its structure is reused, so repeated calls
  // gather the products in one relationship. With none, with several, or with one belonging to
  // another structure, a new one is made.
  if (ContainsElements()->Count() == 1) {
    auto *Only = dynamic_cast<TIfcRelContainedInSpatialStructure *>(ContainsElements()->Item(0));
    if (Only && Only->RelatingStructure() == this)
      Rel = Only;
  }
  if (!Rel) {
    Rel = NewIn<TIfcRelContainedInSpatialStructure>(Owner());
    Rel->SetRelatingStructure(this);
    ContainsElements()->Add(Rel);
  }
  Rel->RelatedElements()->Add(AProduct);
  // The inverse link is set for elements alone; another kind of product is listed in the
  // relationship without a link back.
  if (auto *E = dynamic_cast<TIfcElement *>(AProduct))
    E->ContainedInStructure()->Add(Rel);
}

// Appends to AList without clearing it. Only products contained directly in this element are
// looked at, not those of its spatial children, and products that are not elements are left out.
void TIfcSpatialElement::GetContainedElements(TIfcElementList &AList) const
{
  for (TIfcPersistent *R : *ContainsElements())
    if (auto *Rel = dynamic_cast<TIfcRelContainedInSpatialStructure *>(R))
      for (TIfcPersistent *P : *Rel->RelatedElements())
        if (auto *E = dynamic_cast<TIfcElement *>(P))
          AList.Add(E);
}

// The relationship is entered in HasOpenings here and in VoidsElements of the opening, so that
// either side can find the other.
void TIfcElement::AddOpening(TIfcFeatureElementSubtraction *AOpening)
{
  auto *Rel = NewIn<TIfcRelVoidsElement>(Owner());
  Rel->SetRelatingBuildingElement(this);
  Rel->SetRelatedOpeningElement(AOpening);
  HasOpenings()->Add(Rel);
  AOpening->VoidsElements()->Add(Rel);
}

// The connection has a direction: this element is the relating side and holds it in ConnectedTo,
// while AOther holds the same relationship in ConnectedFrom.
void TIfcElement::AddConnectedElement(TIfcElement *AOther)
{
  auto *Rel = NewIn<TIfcRelConnectsElements>(Owner());
  Rel->SetRelatingElement(this);
  Rel->SetRelatedElement(AOther);
  ConnectedTo()->Add(Rel);
  AOther->ConnectedFrom()->Add(Rel);
}

// Points and directions -------------------------------------------------------------

TIfcCartesianPoint::TIfcCartesianPoint(TComponent *AOwner, const TVector3 &ACoordinates)
    : TIfcCartesianPoint(AOwner)
{
  Coordinates()->SetValue(ACoordinates);
}

TIfcDirection::TIfcDirection(TComponent *AOwner, const TVector3 &ADirectionRatios) : TIfcDirection(AOwner)
{
  DirectionRatios()->SetValue(ADirectionRatios);
}

// Axes and transformations ------------------------------------------------------------

TVector4 RotationFromAxes(const TVector3 &X, const TVector3 &Y, const TVector3 &Z)
{
  // Axes within tolerance of the standard ones give exactly a zero angle about Z, without going
  // through the quaternion.
  if (SameVector(X, {1, 0, 0}) && SameVector(Y, {0, 1, 0}) && SameVector(Z, {0, 0, 1}))
    return {0, 0, 1, 0};
  TMatrix3 M;
  for (Integer I = 0; I < 3; ++I) {
    // Each axis fills one Data entry: the components of X go to Data[0][0], Data[0][1] and
    // Data[0][2].
    M.Data[0][I] = X[I];
    M.Data[1][I] = Y[I];
    M.Data[2][I] = Z[I];
  }
  return QuatFromRotationMatrix(M).ToAxisAngle();
}

// Gives the local X axis for 0 and the local Y axis for 1. Y is X turned a quarter turn
// counterclockwise: a RefDirection of (3, 4) gives X = (0.6, 0.8) and Y = (-0.8, 0.6).
TVector2 TIfcAxis2Placement2D::P(Integer Axis) const
{
  TVector2 X{1, 0};
  if (RefDirection()) {
    const TVector3 R = RefDirection()->DirectionRatios()->Value();
    // Only X and Y count for the length, so a Z component in the direction has no influence on the
    // 2D axis.
    const Single L = std::sqrt(R.X * R.X + R.Y * R.Y);
    X = L == 0 ? TVector2{R.X, R.Y} : TVector2{R.X / L, R.Y / L};
  }
  switch (Axis) {
  case 0:
    return X;
  case 1:
    return {-X.Y, X.X};
  default:
    throw EInternalError("TIfcAxis2Placement2D.P: Invalid Axis");
  }
}

// Gives the local X, Y or Z axis for 0, 1 or 2. Z follows Axis() exactly, while RefDirection()
// merely hints at X and is made perpendicular to Z.
TVector3 TIfcAxis2Placement3D::P(Integer AxisCoord) const
{
  const TVector3 Z = Axis() ? Normalized(Axis()->DirectionRatios()->Value()) : TVector3{0, 0, 1};
  TVector3 R;
  if (RefDirection())
    R = Normalized(RefDirection()->DirectionRatios()->Value());
  else
    R = SameVector(Z, {1, 0, 0}) ? TVector3{0, 1, 0} : TVector3{1, 0, 0};
  // Removing the part of R along Z leaves X. With Z = (0, 0, 1) and a RefDirection of (1, 0, 1), R
  // is about (0.707, 0, 0.707) and Dot about 0.707; the rest (0.707, 0, 0) normalizes to (1, 0,
  // 0).
  const Single Dot = R.X * Z.X + R.Y * Z.Y + R.Z * Z.Z;
  const TVector3 X = Normalized({R.X - Dot * Z.X, R.Y - Dot * Z.Y, R.Z - Dot * Z.Z});
  switch (AxisCoord) {
  case 0:
    return X;
  case 1:
    // This is the cross product of Z and X, which makes the three axes right-handed.
    return {Z.Y * X.Z - Z.Z * X.Y, Z.Z * X.X - Z.X * X.Z, Z.X * X.Y - Z.Y * X.X};
  case 2:
    return Z;
  default:
    throw EInternalError("TIfcAxis2Placement3D.P: Invalid AxisCoord");
  }
}

// Supplies the translation for the derived placements; a location that is not a cartesian point
// counts as the origin. The rotation set here is a filler: both derived versions below discard it
// and compute their own.
void TIfcPlacement::GetTransform(TVector3 &Translation, TVector4 &Rotation) const
{
  auto *Point = dynamic_cast<TIfcCartesianPoint *>(Location());
  Translation = Point ? Point->Coordinates()->Value() : TVector3{0, 0, 0};
  Rotation = {0, 0, 0, 0};
}

void TIfcAxis2Placement2D::GetTransform(TVector3 &Translation, TVector4 &Rotation) const
{
  TVector4 Unused;
  TIfcPlacement::GetTransform(Translation, Unused);
  const TVector2 X = P(0);
  // The message does not stop the work; the rotation is computed below for a turned axis too.
  if (!(SameValue(X.X, 1) && SameValue(X.Y, 0)))
    WriteLogUncategorized(
        "Axis2Placement2D.GetTransform with P(0) not X axis - TODO: should work, but untested");
  Rotation = {0, 0, 1,
              RotationAngleRadBetweenVectors(TVector3{1, 0, 0}, TVector3{X.X, X.Y, 0}, TVector3{0, 0, 1})};
}

void TIfcAxis2Placement3D::GetTransform(TVector3 &Translation, TVector4 &Rotation) const
{
  TVector4 Unused;
  TIfcPlacement::GetTransform(Translation, Unused);
  Rotation = RotationFromAxes(P(0), P(1), P(2));
}

// A scale of zero is read as not given and becomes 1.
Single TIfcCartesianTransformationOperator::Scl() const
{
  return Scale() != 0 ? Scale() : 1;
}

// The second and third factors repeat the first, which makes the scaling uniform. The nonUniform
// class has its own versions of both.
Single TIfcCartesianTransformationOperator::Scl2() const
{
  return Scl();
}

Single TIfcCartesianTransformationOperator::Scl3() const
{
  return Scl();
}

TVector3 TIfcCartesianTransformationOperator::Axis1Direction() const
{
  return Axis1() ? Axis1()->DirectionRatios()->Value() : TVector3{1, 0, 0};
}

TVector3 TIfcCartesianTransformationOperator::Axis2Direction() const
{
  return Axis2() ? Axis2()->DirectionRatios()->Value() : TVector3{0, 1, 0};
}

// The third axis is fixed to Z here; the 3D operator reads it from Axis3().
TVector3 TIfcCartesianTransformationOperator::Axis3Direction() const
{
  return {0, 0, 1};
}

void TIfcCartesianTransformationOperator::GetTransform(TVector3 &Translation, TVector4 &Rotation,
                                                       TVector3 &AScale) const
{
  Translation = LocalOrigin() ? LocalOrigin()->Coordinates()->Value() : TVector3{0, 0, 0};
  Rotation = RotationFromAxes(Axis1Direction(), Axis2Direction(), Axis3Direction());
  AScale = {Scl(), Scl2(), Scl3()};
}

TVector3 TIfcCartesianTransformationOperator3D::Axis3Direction() const
{
  return Axis3() ? Axis3()->DirectionRatios()->Value() : TVector3{0, 0, 1};
}

// A factor that is zero falls back to Scl(). With Scale 2, Scale2 0 and Scale3 5, the factors are
// 2, 2 and 5.
Single TIfcCartesianTransformationOperator3DnonUniform::Scl2() const
{
  return Scale2() != 0 ? Scale2() : Scl();
}

Single TIfcCartesianTransformationOperator3DnonUniform::Scl3() const
{
  return Scale3() != 0 ? Scale3() : Scl();
}

// Products ------------------------------------------------------------------------------

bool TIfcProduct::GetPlacementTransform(TVector3 &ATranslation, TVector4 &ARotation) const
{
  // The identity is set first, because several of the returns below leave the outputs as they are.
  ATranslation = {0, 0, 0};
  ARotation = {0, 0, 1, 0};
  if (!ObjectPlacement())
    return true;
  auto *Local = dynamic_cast<TIfcLocalPlacement *>(ObjectPlacement());
  if (!Local)
    return false;
  // An empty PlacesObject list counts as simple as well, which covers placements made by
  // CreateLocalPlacement, where the list is not filled.
  const bool Simple = Local->PlacesObject()->Count() == 0 || Local->PlacesObject()->Contains(this);
  if (!Local->RelativePlacement())
    return Simple;
  Local->RelativePlacement()->GetTransform(ATranslation, ARotation);
  // A relative placement of another kind, such as the 2D one, still delivers its transform but is
  // not reported as simple.
  return Simple && dynamic_cast<TIfcAxis2Placement3D *>(Local->RelativePlacement()) != nullptr;
}

bool TIfcProduct::HasSimplePlacement() const
{
  TVector3 T;
  TVector4 R;
  return GetPlacementTransform(T, R);
}

// The simple or not simple answer is ignored, so a placement that is not a local one reads as (0,
// 0, 0).
TVector3 TIfcProduct::Translation() const
{
  TVector3 T;
  TVector4 R;
  GetPlacementTransform(T, R);
  return T;
}

// Walks down from the placement through the axis placement to the point and creates what is
// missing or of another class. Existing parts are kept, so the axes of a 3D placement, and with
// them its rotation, survive a move.
void TIfcProduct::SetTranslation(const TVector3 &Value)
{
  auto *Local = dynamic_cast<TIfcLocalPlacement *>(ObjectPlacement());
  if (!Local) {
    Local = NewIn<TIfcLocalPlacement>(Owner());
    Local->PlacesObject()->Add(this);
    SetObjectPlacement(Local);
  }
  auto *Axis = dynamic_cast<TIfcAxis2Placement3D *>(Local->RelativePlacement());
  if (!Axis) {
    Axis = NewIn<TIfcAxis2Placement3D>(Owner());
    Local->SetRelativePlacement(Axis);
  }
  auto *Point = dynamic_cast<TIfcCartesianPoint *>(Axis->Location());
  if (!Point) {
    Point = NewIn<TIfcCartesianPoint>(Owner());
    Axis->SetLocation(Point);
  }
  Point->Coordinates()->SetValue(Value);
  // This comes last, so that the new coordinates are already in the placement when it is applied
  // to the mapped transform.
  if (Mapping())
    Local->ApplyToTransform(Mapping(), MappingNode());
}

namespace {

// The new axis placement has no location or axes, which GetTransform reads as no translation and
// no rotation.
TIfcLocalPlacement *CreateLocalPlacement(TComponent *Owner)
{
  auto *Local = NewIn<TIfcLocalPlacement>(Owner);
  Local->SetRelativePlacement(NewIn<TIfcAxis2Placement3D>(Owner));
  return Local;
}

} // namespace

void TIfcProduct::SetPlacementRelTo(TIfcProduct *AOther)
{
  // Null or the product itself means relative to nothing. A product without a local placement is
  // left alone, and none is created for it.
  if (!AOther || AOther == this) {
    if (auto *Local = dynamic_cast<TIfcLocalPlacement *>(ObjectPlacement()))
      Local->SetPlacementRelTo(nullptr);
    return;
  }
  // The link joins two placements, not two products, so both sides need one before it can be set.
  if (!AOther->ObjectPlacement())
    AOther->SetObjectPlacement(CreateLocalPlacement(Owner()));
  if (!ObjectPlacement())
    SetObjectPlacement(CreateLocalPlacement(Owner()));
  ObjectPlacement()->SetPlacementRelTo(AOther->ObjectPlacement());
  AOther->ObjectPlacement()->ReferencedByPlacements()->Add(ObjectPlacement());
}

// The common last step of the builders below. It ties the shape to its context and to the
// product's definition, in both directions.
void TIfcProduct::AddShapeRepresentation(TIfcGeometricRepresentationContext *AContext,
                                         TIfcShapeRepresentation *AShape)
{
  AShape->SetRepresentationIdentifier("Body");
  AShape->SetContextOfItems(AContext);
  // The definition is made once and then reused, so further calls add representations beside the
  // earlier ones.
  if (!Representation())
    SetRepresentation(NewIn<TIfcProductDefinitionShape>(Owner()));
  Representation()->Representations()->Add(AShape);
  // A null context is accepted: the shape then has no context, and just this inverse link is
  // skipped.
  if (AContext)
    AContext->RepresentationsInContext()->Add(AShape);
  AShape->OfProductRepresentation()->Add(Representation());
}

// Builds a face set from zero-based indices, in which a negative value ends a face. With 0, 1, 2,
// -1, 3, 4, -1 the first face is stored as 1, 2, 3, and the second is dropped with a warning
// because it has two vertices.
void TIfcProduct::AddMeshRepresentation(TIfcGeometricRepresentationContext *AContext,
                                        std::span<const TVector3> Points, std::span<const Integer> Indices,
                                        bool AClosed)
{
  auto *Coords = NewIn<TIfcCartesianPointList3D>(Owner());
  for (const TVector3 &P : Points)
    Coords->CoordList()->Add(P);
  auto *FaceSet = NewIn<TIfcPolygonalFaceSet>(Owner());
  FaceSet->SetCoordinates(Coords);
  FaceSet->SetClosed(AClosed);
  std::size_t I = 0;
  while (I < Indices.size()) {
    // Separators are consumed here, so several in a row, or one at the start, produce no empty
    // face and no warning.
    if (Indices[I] < 0) {
      ++I;
      continue;
    }
    std::size_t End = I;
    // The end of the list closes a face too, so the last one needs no separator.
    while (End < Indices.size() && Indices[End] >= 0)
      ++End;
    if (End - I < 3)
      WriteWarning("IFC", "Degenerate face with less than 3 vertices");
    else {
      auto *Face = NewIn<TIfcIndexedPolygonalFace>(Owner());
      Face->ToFaceSet()->Add(FaceSet);
      // IFC counts the points of a coordinate list from 1, hence the added one.
      for (std::size_t J = I; J < End; ++J)
        Face->CoordIndex()->Add(Indices[J] + 1);
      FaceSet->Faces()->Add(Face);
    }
    // End is at a separator or at the end of the list, and the top of the loop deals with both.
    I = End;
  }
  auto *Shape = NewIn<TIfcShapeRepresentation>(Owner());
  Shape->SetRepresentationType("Tessellation");
  Shape->Items()->Add(FaceSet);
  AddShapeRepresentation(AContext, Shape);
}

// Makes a single polyline through the points in the given order, with a new point entity for each.
void TIfcProduct::AddPolylineRepresentation(TIfcGeometricRepresentationContext *AContext,
                                            std::span<const TVector3> Points)
{
  auto *Line = NewIn<TIfcPolyline>(Owner());
  for (const TVector3 &P : Points)
    Line->Points()->Add(new TIfcCartesianPoint(Owner(), P));
  auto *Shape = NewIn<TIfcShapeRepresentation>(Owner());
  Shape->SetRepresentationType("Curve3D");
  Shape->Items()->Add(Line);
  AddShapeRepresentation(AContext, Shape);
}

void TIfcProduct::AddLinesRepresentation(TIfcGeometricRepresentationContext *AContext,
                                         std::span<const TVector3> Points)
{
  auto *Shape = NewIn<TIfcShapeRepresentation>(Owner());
  Shape->SetRepresentationType("Curve3D");
  // Points are taken in pairs, each a separate line. Writing the test as I + 1 avoids the unsigned
  // wrap of size() - 1 on an empty span, and it leaves out an unpaired last point: five points
  // give two lines.
  for (std::size_t I = 0; I + 1 < Points.size(); I += 2) {
    auto *Line = NewIn<TIfcPolyline>(Owner());
    Line->Points()->Add(new TIfcCartesianPoint(Owner(), Points[I]));
    Line->Points()->Add(new TIfcCartesianPoint(Owner(), Points[I + 1]));
    Shape->Items()->Add(Line);
  }
  AddShapeRepresentation(AContext, Shape);
}

void TIfcProduct::AddBoxRepresentation(TIfcGeometricRepresentationContext *AContext, const TBox3D &Box)
{
  const TVector3 A = Box.Data[0], B = Box.Data[1];
  // The corner number is a bit pattern: bit 0 selects the maximum X, bit 1 the maximum Y and bit 2
  // the maximum Z. Corner 5 is therefore (B.X, A.Y, B.Z). The indices below depend on this order.
  const TVector3 Points[] = {{A.X, A.Y, A.Z}, {B.X, A.Y, A.Z}, {A.X, B.Y, A.Z}, {B.X, B.Y, A.Z},
                             {A.X, A.Y, B.Z}, {B.X, A.Y, B.Z}, {A.X, B.Y, B.Z}, {B.X, B.Y, B.Z}};
  // Six quads, each counterclockwise when seen from outside. The first, 2, 3, 1, 0, is the side at
  // minimum Z and faces down.
  const Integer Indices[] = {2, 3, 1, 0, -1, 3, 7, 5, 1, -1, 7, 6, 4, 5, -1,
                             6, 2, 0, 4, -1, 6, 7, 3, 2, -1, 1, 5, 4, 0, -1};
  AddMeshRepresentation(AContext, Points, Indices, true);
}

// Contexts and units ---------------------------------------------------------------------

void TIfcContext::AddDefaultUnits()
{
  auto *Assignment = NewIn<TIfcUnitAssignment>(Owner());
  struct TUnit {
    TIfcUnitEnum Type;
    TIfcSIUnitName Name;
    // The power of length in the unit: 0 for the angle, 1 for length, 2 for area and 3 for volume.
    Integer LengthExponent;
  };
  static const TUnit Units[] = {{TIfcUnitEnum::PlaneAngleUnit, TIfcSIUnitName::Radian, 0},
                                {TIfcUnitEnum::LengthUnit, TIfcSIUnitName::Metre, 1},
                                {TIfcUnitEnum::AreaUnit, TIfcSIUnitName::Square_Metre, 2},
                                {TIfcUnitEnum::VolumeUnit, TIfcSIUnitName::Cubic_Metre, 3}};
  for (const TUnit &U : Units) {
    auto *Unit = NewIn<TIfcSIUnit>(Owner());
    auto *Dimensions = NewIn<TIfcDimensionalExponents>(Owner());
    Dimensions->SetLengthExponent(U.LengthExponent);
    Unit->SetDimensions(Dimensions);
    Unit->SetUnitType(U.Type);
    Unit->SetName(U.Name);
    Assignment->Units()->Add(Unit);
  }
  // The new assignment takes the place of the one set before; the units are not merged.
  SetUnitsInContext(Assignment);
}

namespace {

// Type and dimension must both match, the type with exact case. The first match in the list wins,
// and null means none.
TIfcGeometricRepresentationContext *FindContext(const TIfcRepresentationContextList &List, const char *Type,
                                                Integer Dimension)
{
  for (TIfcPersistent *Item : List)
    if (auto *C = dynamic_cast<TIfcGeometricRepresentationContext *>(Item))
      if (C->ContextType() == Type && C->CoordinateSpaceDimension() == Dimension)
        return C;
  return nullptr;
}

} // namespace

TIfcGeometricRepresentationContext *TIfcContext::ModelContext() const
{
  return FindContext(*RepresentationContexts(), "Model", 3);
}

TIfcGeometricRepresentationContext *TIfcContext::PlanContext() const
{
  return FindContext(*RepresentationContexts(), "Plan", 2);
}

void TIfcContext::SetupModelContext()
{
  // An existing model context is kept, so a repeated call changes nothing.
  if (ModelContext())
    return;
  auto *Placement = NewIn<TIfcAxis2Placement3D>(Owner());
  Placement->SetLocation(new TIfcCartesianPoint(Owner(), {0, 0, 0}));
  Placement->SetAxis(new TIfcDirection(Owner(), {0, 0, 1}));
  Placement->SetRefDirection(new TIfcDirection(Owner(), {1, 0, 0}));
  auto *Context = NewIn<TIfcGeometricRepresentationContext>(Owner());
  // The type and the dimension must stay in step with ModelContext(), which searches for exactly
  // "Model" and 3; otherwise each call here would add another context.
  Context->SetContextType("Model");
  Context->SetCoordinateSpaceDimension(3);
  Context->SetPrecision(0.0001f);
  Context->SetWorldCoordinateSystem(Placement);
  RepresentationContexts()->Add(Context);
}

// Fonts ------------------------------------------------------------------------------------

void TIfcRepresentationItem::SetFont(const std::string &AFamily, Single ASize)
{
  auto *Size = NewIn<TIfcPositiveLengthMeasure_Boxed>(Owner());
  Size->SetValue(ASize);
  auto *Font = NewIn<TIfcTextStyleFontModel>(Owner());
  Font->FontFamily()->Add(AFamily);
  Font->SetFontSize(Size);
  auto *Style = NewIn<TIfcTextStyle>(Owner());
  Style->SetTextFontStyle(Font);
  Style->SetModelOrDraughting(true);
  auto *Styled = NewIn<TIfcStyledItem>(Owner());
  Styled->Styles()->Add(Style);
  SetStyledByItem(Styled);
}

// Gives the first size found among the styles. A style without a font model or a usable size is
// passed over, and ASize is left unchanged when the result is false.
bool TIfcRepresentationItem::GetFontSize(Single &ASize) const
{
  if (!StyledByItem())
    return false;
  for (TIfcPersistent *S : *StyledByItem()->Styles())
    if (auto *Style = dynamic_cast<TIfcTextStyle *>(S))
      if (auto *Font = dynamic_cast<TIfcTextStyleFontModel *>(Style->TextFontStyle())) {
        // SetFont stores the positive length type, but the plain length type is accepted as well.
        if (auto *P = dynamic_cast<TIfcPositiveLengthMeasure_Boxed *>(Font->FontSize())) {
          ASize = P->Value();
          return true;
        }
        if (auto *L = dynamic_cast<TIfcLengthMeasure_Boxed *>(Font->FontSize())) {
          ASize = L->Value();
          return true;
        }
      }
  return false;
}

// A plain literal stores no alignment and answers with an empty string; the variant with an extent
// returns its own value.
std::string TIfcTextLiteral::GetBoxAlignment() const
{
  return std::string();
}

std::string TIfcTextLiteralWithExtent::GetBoxAlignment() const
{
  return BoxAlignment();
}

} // namespace zelmar
