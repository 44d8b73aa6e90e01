/*
 * Tests the IFC object model without going through JSON text: the class registry, default values,
 * the helper operations that link entities, and the geometry of placements and shapes. Each test
 * creates a TIfcFile and makes its entities with that file as owner, so they are freed with it.
 * Most operations touch two sides of a relation, the list of one entity and the inverse list of
 * the other, and the tests look at both. Helpers at the top turn vectors and lists into standard
 * containers that can be compared and printed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/files/persistent_vectors.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_operations.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// For exact comparison, used where the expected numbers come out without rounding. Results of
// square roots or angles go through a tolerance instead.
std::vector<Single> Parts(const TVector3 &V)
{
  return {V.X, V.Y, V.Z};
}

std::vector<Single> Parts(const TVector4 &V)
{
  return {V.X, V.Y, V.Z, V.W};
}

// Compares with a tolerance of 1e-4, since normalized axes are rounded: 0.7071 stands for half the
// square root of 2. A failure is reported at these lines and not at the caller, so look at the
// printed values to find the call.
void ExpectVector(const TVector3 &V, Single X, Single Y, Single Z)
{
  EXPECT_NEAR(V.X, X, 1e-4);
  EXPECT_NEAR(V.Y, Y, 1e-4);
  EXPECT_NEAR(V.Z, Z, 1e-4);
}

// Copies the list so that it can be compared with a std::vector in one check that covers length,
// order and values.
std::vector<Integer> Ints(const TIntegerList &L)
{
  std::vector<Integer> R;
  for (Int64 I = 0; I < L.Count(); ++I)
    R.push_back(L[I]);
  return R;
}

} // namespace

// The IFC name is derived from the class name. The endings _Boxed and _Spec are dropped, so
// TIfcReal_Boxed is "IfcReal", while _Temp stays part of the name.
TEST(IfcModel, TypeNamesOfClasses)
{
  const struct {
    const TClassInfo &Class;
    const char *TypeName;
  } Cases[] = {
      {TIfcWall::StaticClassInfo(), "IfcWall"},
      {TIfcReal_Boxed::StaticClassInfo(), "IfcReal"},
      {TIfcPositiveLengthMeasure_Boxed::StaticClassInfo(), "IfcPositiveLengthMeasure"},
      {TIfcCartesianPointList_Spec::StaticClassInfo(), "IfcCartesianPointList"},
      {TIfcTextureVertexList_Spec::StaticClassInfo(), "IfcTextureVertexList"},
      {TIfcOrientedEdge_Temp::StaticClassInfo(), "IfcOrientedEdge_Temp"},
      {TIfcSIUnit_Temp::StaticClassInfo(), "IfcSIUnit_Temp"},
  };
  TIfcFile File(nullptr);
  for (const auto &C : Cases) {
    // Creates the object from its class information alone. The cast below is valid because the
    // classes in the table descend from TIfcPersistent.
    TComponent *O = C.Class.CreateComponent(&File);
    EXPECT_EQ(static_cast<TIfcPersistent *>(O)->IfcTypeName(), C.TypeName) << C.Class.Name();
  }
}

TEST(IfcModel, RegistryHoldsEveryRegisteredClassOnce)
{
  TIfcPersistentClassList &Classes = IfcClasses();
  // An exact count, so adding or removing a registered class means changing this number.
  EXPECT_EQ(Classes.Count(), 871u);
  std::set<std::string> Names;
  for (const auto &Entry : Classes) {
    // insert() reports false in its second member when the name is already there, which would make
    // a lookup by that name ambiguous.
    EXPECT_TRUE(Names.insert(Entry->TypeName).second) << Entry->TypeName;
    EXPECT_TRUE(Entry->Class->InheritsFrom(TIfcPersistent::StaticClassInfo()));
  }
  EXPECT_EQ(Classes.FindIfcType("IfcSIUnit"), &TIfcSIUnit::StaticClassInfo());
  // The class with the _Temp ending is registered next to the one without it, and a lookup must
  // not mix them up.
  EXPECT_EQ(Classes.FindIfcType("IfcSIUnit_Temp"), &TIfcSIUnit_Temp::StaticClassInfo());
  EXPECT_EQ(Classes.FindIfcType("IfcReal"), &TIfcReal_Boxed::StaticClassInfo());
  EXPECT_EQ(Classes.FindIfcType("IfcPersistent"), &TIfcPersistent::StaticClassInfo());
  // Abstract bases and case variants are not found.
  EXPECT_EQ(Classes.FindIfcType("IfcRelationship"), nullptr);
  // The lookup is case-sensitive, so "ifcwall" does not find "IfcWall".
  EXPECT_EQ(Classes.FindIfcType("ifcwall"), nullptr);
}

TEST(IfcModel, EveryRegisteredClassCreatesWithItsProperties)
{
  // Creating and freeing each class runs every constructor and destructor and
  // builds every property table (published twice would raise).
  TIfcFile File(nullptr);
  for (const auto &Entry : IfcClasses()) {
    auto *O = static_cast<TIfcPersistent *>(Entry->Class->CreateComponent(&File));
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->ClassInfo().Name(), Entry->Class->Name());
    EXPECT_FALSE(O->ClassInfo().Properties().empty());
    // Deleted while the owning file is still alive, so the destructors run one class at a time and
    // the objects do not pile up in the file.
    delete O;
  }
}

// Checks values an entity has right after creation, and properties that a class publishes again
// with another type than its ancestor.
TEST(IfcModel, DefaultsAndRepublishedProperties)
{
  TIfcFile File(nullptr);
  EXPECT_EQ(File.EncodingType(), "IFC.JSON");
  EXPECT_EQ(File.Version(), "0.0.1");
  EXPECT_EQ(File.SchemaIdentifier(), "IFC4");
  EXPECT_EQ(File.OriginatingSystem(), "Zelmar Game Engine 7.0-alpha.3.snapshot");
  EXPECT_EQ(File.Data(), nullptr);

  auto *Project = new TIfcProject(&File);
  EXPECT_EQ(Project->Name(), "My Project");
  // The qualified call reaches the component's own name. It stays empty because the IFC name is
  // stored apart from it, and "My Project", with its space, would not be a valid component name.
  EXPECT_EQ(static_cast<TComponent *>(Project)->TComponent::Name(), "");
  auto *Texture = new TIfcImageTexture(&File);
  EXPECT_TRUE(Texture->RepeatS());
  EXPECT_TRUE(Texture->RepeatT());
  auto *Text = new TIfcTextLiteral(&File);
  EXPECT_EQ(Text->Path(), TIfcTextPath::Right);
  auto *Unit = new TIfcSIUnit(&File);
  EXPECT_EQ(Unit->Prefix(), TIfcSIPrefix::NotDefined);
  EXPECT_EQ(Unit->UnitType(), TIfcUnitEnum::UserDefined);
  auto *Points = new TIfcCartesianPointList3D(&File);
  EXPECT_EQ(Points->CoordList()->Count(), 0);
  EXPECT_EQ(Points->TagList()->Count(), 0);
  auto *Grid = new TIfcVirtualGridIntersection(&File);
  EXPECT_EQ(Parts(Grid->OffsetDistances()->Value()), Parts(TVector3{0, 0, 0}));
  EXPECT_EQ(Grid->IntersectingAxes()->Count(), 0);

  // Name of TIfcRoot takes the place of the component's Name; Tag of an element is a string.
  const TClassInfo &Wall = TIfcWall::StaticClassInfo();
  // An ASSERT, because the next line reads through the returned pointer.
  ASSERT_NE(Wall.FindProperty("Name"), nullptr);
  EXPECT_EQ(Wall.FindProperty("Name")->Kind, tkAString);
  EXPECT_EQ(Wall.FindProperty("Tag")->Kind, tkAString);
  // A cartesian point has no IFC tag, so "Tag" is still the integer, whereas for a wall the same
  // name means a string.
  EXPECT_EQ(TIfcCartesianPoint::StaticClassInfo().FindProperty("Tag")->Kind, tkInt64);
  // The published Description reaches the property's field.
  auto *Prop = new TIfcPropertySingleValue(&File);
  // Sets the value through the property table and reads it through the getter. That fails if the
  // table entry is tied to a different field of the same name.
  PropertySetString(Prop, TIfcPropertySingleValue::StaticClassInfo().FindProperty("Description"), "d");
  EXPECT_EQ(Prop->Description(), "d");
  // Tessellated items publish LayerAssignment as a list.
  EXPECT_EQ(TIfcPolygonalFaceSet::StaticClassInfo().FindProperty("LayerAssignment")->TypeName,
            "TIfcPresentationLayerAssignmentList");
  EXPECT_EQ(TIfcPolyline::StaticClassInfo().FindProperty("LayerAssignment")->TypeName,
            "TIfcPresentationLayerAssignment");

  // The answer decides whether an object may be listed in "data" under an id of its own. The
  // project, the face set and the subcontext want one, the point list does not.
  EXPECT_TRUE(Project->WantsGlobalId());
  EXPECT_TRUE(Points->WantsGlobalId() == false);
  EXPECT_TRUE((new TIfcPolygonalFaceSet(&File))->WantsGlobalId());
  EXPECT_TRUE((new TIfcGeometricRepresentationSubContext(&File))->WantsGlobalId());
}

// FindProject accepts a list with exactly one project. None and more than one are separate errors,
// each with its own message.
TEST(IfcModel, FindProject)
{
  TIfcFile File(nullptr);
  TIfcPersistentList List;
  try {
    TIfcFile::FindProject(List);
    // Reached only when nothing was raised. Without it a missing exception would go unnoticed.
    FAIL();
  } catch (const EInvalidIfc &E) {
    EXPECT_EQ(E.Message(), "IFC file does not contain any TIfcProject");
  }
  List.AddItem(new TIfcWall(&File));
  List.AddItem(new TIfcProject(&File));
  // The wall at index 0 is passed over, so the project is found wherever it stands in the list.
  EXPECT_EQ(TIfcFile::FindProject(List), List.Item(1));
  List.AddItem(new TIfcProject(&File));
  try {
    TIfcFile::FindProject(List);
    FAIL();
  } catch (const EInvalidIfc &E) {
    EXPECT_EQ(E.Message(), "IFC file contains more than one TIfcProject");
  }
}

// Two walls share one placement, which must be collected once. The objects inside the placement
// want no GlobalId and therefore stay out of the list.
TEST(IfcModel, CollectDataObjectsListsSharedObjectsOnce)
{
  TIfcFile File(nullptr);
  auto *Project = new TIfcProject(&File);
  File.SetProject(Project);
  auto *Site = new TIfcSite(&File);
  Project->AddIsDecomposedBy(Site);
  auto *Wall1 = new TIfcWall(&File);
  auto *Wall2 = new TIfcWall(&File);
  Site->AddContainedElement(Wall1);
  Site->AddContainedElement(Wall2);
  auto *Placement = new TIfcLocalPlacement(&File);
  auto *Point = new TIfcCartesianPoint(&File, {1, 2, 3});
  auto *Axis = new TIfcAxis2Placement3D(&File);
  Axis->SetLocation(Point);
  Placement->SetRelativePlacement(Axis);
  Wall1->SetObjectPlacement(Placement);
  Wall2->SetObjectPlacement(Placement);

  const auto Data = CollectDataObjects(File);
  ASSERT_GE(Data->Count(), 1);
  EXPECT_EQ(Data->Item(0), Project);
  Integer PlacementCount = 0;
  for (TIfcPersistent *O : *Data) {
    EXPECT_TRUE(O->WantsGlobalId());
    // The test sets no GlobalId, so the ids found here were generated.
    EXPECT_EQ(O->GlobalId().size(), 36u);
    // The comparison counts as 1 or 0, so this adds up how often the shared placement is in the
    // list.
    PlacementCount += O == Placement;
    EXPECT_NE(O, Point);
  }
  EXPECT_EQ(PlacementCount, 1);
  // project, aggregation, site, containment, wall, placement, wall
  EXPECT_EQ(Data->Count(), 7);
  // Collecting must not give the point an id, or it would no longer be written inside its
  // placement.
  EXPECT_TRUE(Point->GlobalId().empty());
}

TEST(IfcModel, SpatialOperations)
{
  TIfcFile File(nullptr);
  auto *Storey = new TIfcBuildingStorey(&File);
  TIfcWall *Walls[3] = {new TIfcWall(&File), new TIfcWall(&File), new TIfcWall(&File)};
  for (TIfcWall *W : Walls)
    Storey->AddContainedElement(W);
  // Three calls of AddContainedElement share one relation: the first creates it and the next two
  // add to its list.
  ASSERT_EQ(Storey->ContainsElements()->Count(), 1);
  auto *Rel = (*Storey->ContainsElements())[0];
  EXPECT_EQ(Rel->RelatedElements()->Count(), 3);
  // The inverse side: every wall has to know the relation that contains it.
  for (TIfcWall *W : Walls)
    EXPECT_EQ((*W->ContainedInStructure())[0], Rel);

  // With two relations present a further call makes a new one.
  Storey->ContainsElements()->Add(new TIfcRelContainedInSpatialStructure(&File));
  auto *Space = new TIfcSpace(&File);
  Storey->AddContainedElement(Space);
  // One relation from the walls, one added by hand and one made for the space.
  EXPECT_EQ(Storey->ContainsElements()->Count(), 3);
  TIfcElementList Elements;
  Storey->GetContainedElements(Elements);
  EXPECT_EQ(Elements.Count(), 3); // the space is no element

  // Decomposition: a non-spatial part first, then the spatial ones.
  auto *Project = new TIfcProject(&File);
  // With no parts at all there is no spatial element to descend to, and the result is null and not
  // an error.
  EXPECT_EQ(Project->DeepestSpatialElement(), nullptr);
  auto *Site = new TIfcSite(&File);
  auto *Building = new TIfcBuilding(&File);
  // The wall goes in first on purpose: FirstSpatialChild has to pass over it to reach the site.
  Project->AddIsDecomposedBy(new TIfcWall(&File));
  Project->AddIsDecomposedBy(Site);
  Site->AddIsDecomposedBy(Building);
  Building->AddIsDecomposedBy(Storey);
  EXPECT_EQ(Project->FirstSpatialChild(), Site);
  // Descends by decomposition from site to building to storey. The space was added to the storey
  // as contained and not as a part, so the descent ends at the storey.
  EXPECT_EQ(Project->DeepestSpatialElement(), Storey);
  Project->AddIsDecomposedBy(Site);
  // Adding the site again is not recognized as a duplicate: the wall, the site and the site again
  // make 3 relations, and the site lists 2 of them.
  EXPECT_EQ(Project->IsDecomposedBy()->Count(), 3);
  EXPECT_EQ(Site->Decomposes()->Count(), 2);

  auto *Opening = new TIfcOpeningElement(&File);
  Walls[0]->AddOpening(Opening);
  // The opening and the wall are linked through one relation that each side can reach. The
  // connection of two walls below works alike, with ConnectedTo on one and ConnectedFrom on the
  // other.
  EXPECT_EQ((*Walls[0]->HasOpenings())[0]->RelatedOpeningElement(), Opening);
  EXPECT_EQ((*Opening->VoidsElements())[0]->RelatingBuildingElement(), Walls[0]);
  Walls[0]->AddConnectedElement(Walls[1]);
  EXPECT_EQ((*Walls[0]->ConnectedTo())[0]->RelatedElement(), Walls[1]);
  EXPECT_EQ((*Walls[1]->ConnectedFrom())[0]->RelatingElement(), Walls[0]);

  // Destroying an entity frees its lists, not the entities in them.
  delete Storey;
  // The pointer is only compared. The storey behind it is gone, so it must not be read through
  // after this point.
  EXPECT_EQ(Rel->RelatingStructure(), Storey); // plain pointer, no notification
  EXPECT_EQ(Walls[2]->ContainedInStructure()->Count(), 1);
}

// P(0), P(1) and P(2) are the X, Y and Z directions of a placement, computed from the optional
// Axis (Z) and RefDirection (X). They have length 1 and are perpendicular even if the given
// directions are not normalized.
TEST(IfcModel, AxesAndRotations)
{
  TIfcFile File(nullptr);
  auto *A = new TIfcAxis2Placement3D(&File);
  ExpectVector(A->P(0), 1, 0, 0);
  ExpectVector(A->P(1), 0, 1, 0);
  ExpectVector(A->P(2), 0, 0, 1);
  // The new Z axis equals the usual X direction (1, 0, 0), which therefore cannot serve as X. Y is
  // used in its place, and the last direction is Z cross X: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  A->SetAxis(new TIfcDirection(&File, {1, 0, 0}));
  ExpectVector(A->P(0), 0, 1, 0);
  ExpectVector(A->P(1), 0, 0, 1);
  ExpectVector(A->P(2), 1, 0, 0);
  // The length 2 must not show in the result. With Z = (0, 0, 1) and X = (0.7071, 0.7071, 0), Z
  // cross X gives (-0.7071, 0.7071, 0).
  A->SetAxis(new TIfcDirection(&File, {0, 0, 2}));
  A->SetRefDirection(new TIfcDirection(&File, {1, 1, 0}));
  ExpectVector(A->P(2), 0, 0, 1);
  ExpectVector(A->P(0), 0.7071f, 0.7071f, 0);
  ExpectVector(A->P(1), -0.7071f, 0.7071f, 0);
  EXPECT_THROW(A->P(3), EInternalError);

  auto *B = new TIfcAxis2Placement2D(&File);
  // A 2D placement ignores the third component, so (0, 2, 5) gives X = (0, 1), and a quarter turn
  // further Y = (-1, 0). There are two directions, hence the error for P(2).
  B->SetRefDirection(new TIfcDirection(&File, {0, 2, 5}));
  EXPECT_NEAR(B->P(1).X, -1, 1e-5);
  EXPECT_NEAR(B->P(1).Y, 0, 1e-5);
  EXPECT_THROW(B->P(2), EInternalError);

  // Rotations are an axis in X, Y, Z and an angle in radians in W. Without a rotation the result
  // is angle 0 around (0, 0, 1).
  EXPECT_EQ(Parts(RotationFromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1})), Parts(TVector4{0, 0, 1, 0}));
  const TVector4 Quarter = RotationFromAxes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  // Tests the product because (0, 0, 1) with a quarter turn and (0, 0, -1) with a negative quarter
  // turn are the same rotation.
  EXPECT_NEAR(Quarter.Z * Quarter.W, 1.5707963f, 1e-4);

  auto *Op = new TIfcCartesianTransformationOperator3DnonUniform(&File);
  EXPECT_EQ(Op->Scl(), 1);
  Op->SetScale(2);
  // No second scale is set, so Y takes the first one and the result is (2, 2, 3).
  Op->SetScale3(3);
  TVector3 T, S;
  TVector4 R;
  Op->GetTransform(T, R, S);
  EXPECT_EQ(Parts(S), Parts(TVector3{2, 2, 3}));
  EXPECT_EQ(Parts(R), Parts(TVector4{0, 0, 1, 0}));
}

// A product without a placement counts as simply placed at the origin. Setting a translation
// creates a local placement and enters the product in the placement's list of placed objects.
TEST(IfcModel, ProductPlacement)
{
  TIfcFile File(nullptr);
  auto *Wall = new TIfcWall(&File);
  EXPECT_TRUE(Wall->HasSimplePlacement());
  EXPECT_EQ(Parts(Wall->Translation()), Parts(TVector3{0, 0, 0}));
  Wall->SetTranslation({1, 2, 3});
  auto *Local = dynamic_cast<TIfcLocalPlacement *>(Wall->ObjectPlacement());
  ASSERT_NE(Local, nullptr);
  EXPECT_TRUE(Local->PlacesObject()->Contains(Wall));
  EXPECT_TRUE(Wall->HasSimplePlacement());
  EXPECT_EQ(Parts(Wall->Translation()), Parts(TVector3{1, 2, 3}));

  auto *Other = new TIfcWall(&File);
  Other->SetObjectPlacement(Local);
  // Leaves the placement listing just the first wall although the other one uses it too. The other
  // wall is missing from the list, so its placement is not simple.
  Local->PlacesObject()->Clear();
  Local->PlacesObject()->Add(Wall);
  EXPECT_FALSE(Other->HasSimplePlacement());

  auto *Slab = new TIfcSlab(&File);
  // Gives the slab a placement of its own that hangs on the wall's placement, and records it there
  // in the inverse list.
  Slab->SetPlacementRelTo(Wall);
  EXPECT_EQ(Slab->ObjectPlacement()->PlacementRelTo(), Local);
  EXPECT_TRUE(Local->ReferencedByPlacements()->Contains(Slab->ObjectPlacement()));
  // Null removes the parent but keeps the slab's own placement, which the next line reads.
  Slab->SetPlacementRelTo(nullptr);
  EXPECT_EQ(Slab->ObjectPlacement()->PlacementRelTo(), nullptr);
}

TEST(IfcModel, ShapeBuilders)
{
  test::TLogCapture Log;
  TIfcFile File(nullptr);
  auto *Project = new TIfcProject(&File);
  Project->SetupModelContext();
  // The second call must change nothing: an existing model context is kept, so the count below
  // stays 1.
  Project->SetupModelContext();
  EXPECT_EQ(Project->RepresentationContexts()->Count(), 1);
  TIfcGeometricRepresentationContext *Context = Project->ModelContext();
  ASSERT_NE(Context, nullptr);
  EXPECT_EQ(Project->PlanContext(), nullptr);

  auto *Wall = new TIfcWall(&File);
  // All nine points are zero, since this part is about the indices and not the shape.
  const TVector3 Points[9] = {};
  // -1 ends a face. The groups are empty, (0, 1, 2), (3, 4), empty and (5, 6, 7, 8). Empty ones
  // are skipped silently, the one with two vertices is skipped with a warning, and two faces
  // remain.
  const Integer Indices[] = {-1, 0, 1, 2, -1, 3, 4, -1, -1, 5, 6, 7, 8, -1};
  Wall->AddMeshRepresentation(Context, Points, Indices, false);
  ASSERT_NE(Wall->Representation(), nullptr);
  auto *Shape = dynamic_cast<TIfcShapeRepresentation *>(Wall->Representation()->Representations()->Item(0));
  ASSERT_NE(Shape, nullptr);
  EXPECT_EQ(Shape->RepresentationIdentifier(), "Body");
  EXPECT_EQ(Shape->RepresentationType(), "Tessellation");
  EXPECT_TRUE(Context->RepresentationsInContext()->Contains(Shape));
  auto *FaceSet = dynamic_cast<TIfcPolygonalFaceSet *>(Shape->Items()->Item(0));
  ASSERT_NE(FaceSet, nullptr);
  ASSERT_EQ(FaceSet->Faces()->Count(), 2);
  // IFC counts points from 1, so 0, 1, 2 is stored as 1, 2, 3, and 5 to 8 as 6 to 9.
  EXPECT_EQ(Ints(*(*FaceSet->Faces())[0]->CoordIndex()), (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(Ints(*(*FaceSet->Faces())[1]->CoordIndex()), (std::vector<Integer>{6, 7, 8, 9}));
  EXPECT_EQ(Log.CountWarnings("Degenerate face with less than 3 vertices"), 1);

  Wall->AddLinesRepresentation(Context, std::span<const TVector3>(Points, 5));
  EXPECT_EQ(Wall->Representation()->Representations()->Count(), 2);
  auto *Lines = dynamic_cast<TIfcShapeRepresentation *>(Wall->Representation()->Representations()->Item(1));
  // Points are taken in pairs, so five of them give two lines and the last point is left over.
  EXPECT_EQ(Lines->Items()->Count(), 2);
  EXPECT_EQ(Lines->RepresentationType(), "Curve3D");

  Wall->AddBoxRepresentation(Context, TBox3D{{{0, 0, 0}, {1, 2, 3}}});
  auto *Box = dynamic_cast<TIfcShapeRepresentation *>(Wall->Representation()->Representations()->Item(2));
  auto *BoxFaces = dynamic_cast<TIfcPolygonalFaceSet *>(Box->Items()->Item(0));
  EXPECT_TRUE(BoxFaces->Closed());
  EXPECT_EQ(BoxFaces->Faces()->Count(), 6);
  // The six faces share the 8 corners and do not bring 4 points each, which would be 24.
  EXPECT_EQ(BoxFaces->Coordinates()->CoordList()->Count(), 8);

  Project->AddDefaultUnits();
  TIfcUnitAssignment *First = Project->UnitsInContext();
  Project->AddDefaultUnits();
  // A second call replaces the unit assignment with a new one and does not append to it, so there
  // are 4 units and not 8.
  EXPECT_NE(Project->UnitsInContext(), First);
  ASSERT_EQ(Project->UnitsInContext()->Units()->Count(), 4);
  auto *Metre = dynamic_cast<TIfcSIUnit *>(Project->UnitsInContext()->Units()->Item(1));
  EXPECT_EQ(Metre->Name(), TIfcSIUnitName::Metre);
  EXPECT_EQ(Metre->Dimensions()->LengthExponent(), 1);

  auto *Text = new TIfcTextLiteralWithExtent(&File);
  Single Size = 0;
  // Without a font there is no size to report, which the result false tells the caller. After
  // SetFont the size is returned through the parameter.
  EXPECT_FALSE(Text->GetFontSize(Size));
  Text->SetFont("Sans", 12);
  EXPECT_TRUE(Text->GetFontSize(Size));
  EXPECT_EQ(Size, 12);
  Text->SetBoxAlignment("center");
  EXPECT_EQ(Text->GetBoxAlignment(), "center");
}
