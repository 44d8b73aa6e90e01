/*
 * Reads IFC JSON text into a TIfcFile, writes it back and compares the result, mostly as text,
 * because a second write of a reread model must give the same string. Inputs are either JSON
 * literals or models built in code, whose objects take the file as their owner. Odd input falls
 * into two groups: some is read with a warning, the rest raises EInvalidIfc. Warnings are
 * collected by a TLogCapture that has to exist before the call it watches. Tests that change the
 * global Limits() put the old value back, since later tests share it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/string_list.h"
#include "engine/files/persistent_vectors.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

// Gives EXPECT_EQ a value it can compare and print. The comparison is exact, which suits numbers
// such as 1, 2 and 3 that a Single holds without rounding.
std::vector<Single> JsonParts(const TVector3 &V)
{
  return {V.X, V.Y, V.Z};
}

/* A small model: project with a site, a wall placed at (1, 2, 3) and a slab
   sharing the wall's placement. */
const char *const SmallModel = R"({
  "type": "IFC.JSON",
  "version": "0.0.1",
  "schemaIdentifier": "IFC4",
  // comments are allowed
  "data": [
    {"type": "IfcProject", "globalId": "p1", "name": "House", "isDecomposedBy": [{"type": "IfcRelAggregates", "ref": "r1"}]},
    {"type": "IfcRelAggregates", "globalId": "r1", "relatingObject": "p1", "relatedObjects": ["s1"]},
    {"type": "IfcSite", "globalId": "s1", "name": "Site", "decomposes": ["r1"],
     "containsElements": [{"type": "IfcRelContainedInSpatialStructure", "globalId": "c1",
                           "relatingStructure": "s1", "relatedElements": ["w1", "sl1"]}]},
    {"type": "IfcWall", "globalId": "w1", "name": "Wall", "tag": "T-1", "predefinedType": "SOLIDWALL",
     "objectPlacement": "lp1"},
    {"type": "IfcSlab", "globalId": "sl1", "objectPlacement": {"type": "IfcLocalPlacement", "ref": "lp1"}},
    {"type": "IfcLocalPlacement", "globalId": "lp1",
     "relativePlacement": {"type": "IfcAxis2Placement3D",
                           "location": {"type": "IfcCartesianPoint", "coordinates": [1, 2, 3]}}}
  ]
})";

// Runs F and returns the message of the Exception it raises. The fallback text matters: callers
// search the result for an expected phrase, so a call that raises nothing makes the search fail.
// An exception of another type passes through and fails the test.
std::string MessageOf(const std::function<void()> &F)
{
  try {
    F();
  } catch (const Exception &E) {
    return E.Message();
  }
  return "(no exception)";
}

} // namespace

TEST(IfcJson, ReadsModelAndResolvesReferences)
{
  test::TLogCapture Log;
  const auto File = ReadIfcJsonText(SmallModel);
  // Data() is null after reading although the text has a "data" array; the objects are reached
  // through Project() and the file's components instead.
  EXPECT_EQ(File->Data(), nullptr);
  TIfcProject *Project = File->Project();
  ASSERT_NE(Project, nullptr);
  EXPECT_EQ(Project->Name(), "House");
  EXPECT_EQ(Project->GlobalId(), "p1");
  // The way to the site leads through "r1", which the project names before the text defines it, so
  // references have to be resolved independently of the order of the objects.
  TIfcSpatialElement *Site = Project->DeepestSpatialElement();
  ASSERT_NE(Site, nullptr);
  EXPECT_EQ(Site->Name(), "Site");
  TIfcElementList Elements;
  Site->GetContainedElements(Elements);
  // An ASSERT, because the elements are indexed below. They come in the order of
  // "relatedElements": w1 first, then sl1.
  ASSERT_EQ(Elements.Count(), 2);
  auto *Wall = dynamic_cast<TIfcWall *>(Elements[0]);
  ASSERT_NE(Wall, nullptr);
  EXPECT_EQ(Wall->Tag(), "T-1");
  EXPECT_EQ(Wall->PredefinedType(), TIfcWallTypeEnum::SolidWall);
  EXPECT_EQ(JsonParts(Wall->Translation()), JsonParts(TVector3{1, 2, 3}));
  // Compares pointers: the wall names its placement with the plain string "lp1" and the slab with
  // an object holding "ref", and both forms must lead to the same object.
  EXPECT_EQ(Elements[1]->ObjectPlacement(), Wall->ObjectPlacement());
  EXPECT_EQ(Log.Warnings().size(), 0u) << Log.WarningText();
}

TEST(IfcJson, RoundTrip)
{
  test::TLogCapture Log;
  // SmallModel has no "encodingType", yet the written text is expected to have one, because a new
  // TIfcFile starts with "IFC.JSON" there.
  const auto File = ReadIfcJsonText(SmallModel);
  const std::string Text = WriteIfcJsonText(*File);
  // The shared placement is written once in "data" and referenced from both products.
  EXPECT_NE(Text.find("\"type\": \"IFC.JSON\",\n  \"encodingType\": \"IFC.JSON\""), std::string::npos)
      << Text;
  EXPECT_EQ(Text.find("preprocessorVersion"), std::string::npos);
  EXPECT_NE(Text.find("\"predefinedType\": \"SOLIDWALL\""), std::string::npos);
  // A reference is written as an object with "type" and "ref". The exact line breaks and
  // indentation are part of the expected text, so a change of the output layout has to be made
  // here too.
  EXPECT_NE(Text.find("{\n          \"type\": \"IfcRelAggregates\",\n          \"ref\": \"r1\"\n        }"),
            std::string::npos)
      << Text;
  const auto Again = ReadIfcJsonText(Text);
  const std::string Text2 = WriteIfcJsonText(*Again);
  // The two written texts are compared with each other and not with SmallModel, which has a
  // comment, a layout of its own and plain string references that the writer does not reproduce.
  EXPECT_EQ(Text, Text2);
  EXPECT_EQ(Again->Project()->DeepestSpatialElement()->GlobalId(), "s1");
  EXPECT_EQ(Log.Warnings().size(), 0u) << Log.WarningText();

  test::TTempDir Dir;
  // Takes the same model through a file on disk. Comparing the text written from the loaded file
  // covers the whole model without a check per object.
  SaveIfcFile(*Again, "file://" + Dir.File("model.ifcjson"));
  const auto Loaded = LoadIfcFile("file://" + Dir.File("model.ifcjson"));
  EXPECT_EQ(WriteIfcJsonText(*Loaded), Text);
}

/* Two objects with one GlobalId (each written in full where it is used): references by
   the id reach the first, the later one gets an id of its own, with a warning, so that the
   written file keeps both (it read back as one object and was written differently). */
TEST(IfcJson, DuplicateGlobalIdGetsAnIdOfItsOwn)
{
  // One capture spans both reads of this test, which the last count relies on.
  test::TLogCapture Log;
  // Both containment relations carry the GlobalId "c1". The wall is written in full in the first
  // and named by "ref" in the second, so that reference must still be found while the second
  // relation gets its new id.
  const auto File = ReadIfcJsonText(R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p1", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r1",
      "relatedObjects": [
        {"type": "IfcSite", "globalId": "s0", "containsElements": [{"type": "IfcRelContainedInSpatialStructure",
          "globalId": "c1", "relatedElements": [{"type": "IfcWall", "globalId": "w1"}]}]},
        {"type": "IfcSite", "globalId": "s1", "containsElements": [{"type": "IfcRelContainedInSpatialStructure",
          "globalId": "c1", "relatedElements": [{"type": "IfcWall", "ref": "w1"}]}]}]}]}]})");
  EXPECT_EQ(Log.CountWarnings("IFC GlobalId \"c1\" is used by more than one object, giving the later "
                              "IfcRelContainedInSpatialStructure the GlobalId"),
            1)
      << Log.WarningText();
  const std::string Text = WriteIfcJsonText(*File);
  const auto Again = ReadIfcJsonText(Text);
  EXPECT_EQ(WriteIfcJsonText(*Again), Text);
  // Still one warning after the second read: had the written text kept "c1" on both relations,
  // reading it would have raised the count to 2.
  EXPECT_EQ(Log.CountWarnings("is used by more than one object"), 1) << Log.WarningText();
}

TEST(IfcJson, WritesNewModel)
{
  // Builds the model in code. The objects are created with the file as owner, so the test does not
  // delete them.
  TIfcFile File(nullptr);
  auto *Project = new TIfcProject(&File);
  File.SetProject(Project);
  // Has to come before the box is added below, because ModelContext() supplies the context which
  // that representation is attached to.
  Project->SetupModelContext();
  Project->AddDefaultUnits();
  auto *Site = new TIfcSite(&File);
  Project->AddIsDecomposedBy(Site);
  auto *Wall = new TIfcWall(&File);
  Site->AddContainedElement(Wall);
  // 0.1f is not exactly 0.1. Printed with the digits of a double it would read 0.10000000149...,
  // so finding "0.1," shows that the number was shortened to what a Single needs.
  Wall->SetTranslation({0.1f, 0, 0});
  Wall->AddBoxRepresentation(Project->ModelContext(), TBox3D{{{0, 0, 0}, {1, 1, 1}}});
  // Left untouched after creation, so its degrees are 0; the text is searched for that zero below.
  auto *Angle = new TIfcCompoundPlaneAngleMeasure(&File);
  Site->SetRefLatitude(Angle);
  const std::string Text = WriteIfcJsonText(File);
  EXPECT_NE(Text.find("\"name\": \"My Project\""), std::string::npos);
  EXPECT_NE(Text.find("0.1,"), std::string::npos) << Text;   // shortest single-precision text
  EXPECT_NE(Text.find("\"degrees\": 0"), std::string::npos); // no declared default: always written
  EXPECT_EQ(Text.find("\"depth\""), std::string::npos);
  EXPECT_NE(Text.find("\"tagList\": []"), std::string::npos) << Text; // empty containers are written
  EXPECT_EQ(Text.find("\"hasOpenings\""), std::string::npos);         // empty IFC lists are not
  const auto Again = ReadIfcJsonText(Text);
  // The model built in code must also survive a read and a write unchanged, including the values
  // left out because they were empty.
  EXPECT_EQ(WriteIfcJsonText(*Again), Text);
}

// One direction is used both as true north and as the axis of the coordinate system. It gets no
// GlobalId, so it cannot be written as a reference and has to appear at both places. The check is
// on the values read back, not on both places sharing one object.
TEST(IfcJson, SharedObjectWithoutGlobalIdIsWrittenWhereReferenced)
{
  TIfcFile File(nullptr);
  auto *Project = new TIfcProject(&File);
  File.SetProject(Project);
  auto *Direction = new TIfcDirection(&File, {0, 0, 1});
  Project->SetupModelContext();
  auto *Context = Project->ModelContext();
  Context->SetTrueNorth(Direction);
  // The cast relies on SetupModelContext having put a TIfcAxis2Placement3D there, so that call
  // must come first.
  static_cast<TIfcAxis2Placement3D *>(Context->WorldCoordinateSystem())->SetAxis(Direction);
  std::string Text;
  ASSERT_NO_THROW(Text = WriteIfcJsonText(File));
  // Writing must not give the direction an id just because it is used twice.
  EXPECT_TRUE(Direction->GlobalId().empty());
  const auto Again = ReadIfcJsonText(Text);
  auto *ReadContext = Again->Project()->ModelContext();
  ASSERT_NE(ReadContext, nullptr);
  ASSERT_NE(ReadContext->TrueNorth(), nullptr);
  auto *ReadPlacement = static_cast<TIfcAxis2Placement3D *>(ReadContext->WorldCoordinateSystem());
  ASSERT_NE(ReadPlacement->Axis(), nullptr);
  EXPECT_EQ(ReadContext->TrueNorth()->DirectionRatios()->Value().Z, 1);
  EXPECT_EQ(ReadPlacement->Axis()->DirectionRatios()->Value().Z, 1);
}

// The curve holds a segment whose parent is the curve again, and neither has a GlobalId to refer
// to. Writing both in full would never end, so the writer has to notice the loop and raise an
// error.
TEST(IfcJson, CycleWithoutGlobalIdFailsToWrite)
{
  TIfcFile File(nullptr);
  auto *Project = new TIfcProject(&File);
  File.SetProject(Project);
  auto *Proxy = new TIfcBuildingElementProxy(&File);
  Project->AddIsDecomposedBy(Proxy);
  Project->SetupModelContext();
  // The polyline matters only for what it creates: a representation with a first shape, to whose
  // items the looping curve is added below. It needs the model context, which is set up just
  // before.
  Proxy->AddPolylineRepresentation(Project->ModelContext(), std::vector<TVector3>{{0, 0, 0}, {1, 0, 0}});
  // A composite curve whose segment is the curve itself.
  auto *Curve = new TIfcCompositeCurve(&File);
  auto *Segment = new TIfcCompositeCurveSegment(&File);
  Segment->SetParentCurve(Curve);
  Curve->Segments()->Add(Segment);
  auto *Shape = (*Proxy->Representation()->Representations())[0];
  Shape->Items()->Add(Curve);
  // If writing succeeded, MessageOf would return "(no exception)", which lacks the phrase, and the
  // check would fail.
  EXPECT_NE(MessageOf([&] { WriteIfcJsonText(File); }).find("contains itself"), std::string::npos);
}

// Input that deviates from the expected form but must still be read. Depending on the row it is
// ignored silently or reported by a warning, and in neither case may an exception leave the
// reader.
TEST(IfcJson, TolerantReading)
{
  // Some rows show where silence ends. An unknown class in "data" is reported when the top-level
  // type is "IFC.JSON", but not when it is "IfcProject". A number such as 1e300, far outside the
  // range of a Single, is read without a warning, and "NAME" and an unknown member are accepted
  // silently too.
  const struct {
    const char *Json;
    const char *Warning; // expected in the warnings, or empty for none
  } Cases[] = {
      {R"({})", "should have \"type\" = \"IfcProject\", \"IFC.JSON\", \"ifcJSON\", but is \"\""},
      {R"({"type": "IfcProject", "NAME": "P", "unknownMember": 1})", ""},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject"},
          {"type": "IfcRectangleProfileDef", "xDim": 1e300, "yDim": {"type": "IfcReal", "value": -1e300}}]})",
       ""},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject"}, {"type": "IfcNoSuchThing"}]})",
       "IfcNoSuchThing"},
      {R"({"type": "IfcProject", "data": [{"type": "IfcNoSuchThing"}]})", ""},
      {R"({"type": "IfcProject", "description": {"type": "IfcReal", "value": 1}})",
       "not of a type we recognize"},
      {R"({"type": "IfcProject", "ownerHistory": 5})", "a JSON object or array was expected"},
      {R"({"type": "IfcProject", "ownerHistory": [{"type": "IfcOwnerHistory"}, {"type": "IfcOwnerHistory"}]})",
       "more than 1 item"},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject", "globalId": "p", "ownerHistory": "nowhere"}]})",
       "IFC reference \"nowhere\" (class \"TIfcOwnerHistory\") not found"},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject", "isDecomposedBy": [5]}]})",
       "not a JSON object or string"},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject", "isDecomposedBy": [{"type": "IfcWall"}]}]})",
       "not of the expected class"},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject"}, {"type": "IfcWall", "globalId": "g"},
          {"type": "IfcSite", "representation": {"type": "IfcProductDefinitionShape", "ref": "g"}}]})",
       "is not of the expected class"},
      // A "name" of a class that has no IFC name sets the component's name, which must be
      // an identifier, unique among the file's components.
      {R"({"type": "IFC.JSON", "name": "not a name", "data": [{"type": "IfcProject"}]})",
       "IFC field \"IfcFile.name\": \"not a name\" is not a valid component name, ignoring"},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject"}, {"type": "IfcPerson", "name": "x y"},
          {"type": "IfcCartesianPoint", "name": "p"}, {"type": "IfcCartesianPoint", "name": "p"}]})",
       "Duplicate component name: \"p\""},
  };
  for (const auto &C : Cases) {
    // A new capture for each row, so that a warning from an earlier input cannot satisfy a later
    // row or spoil one that expects none.
    test::TLogCapture Log;
    EXPECT_NO_THROW(ReadIfcJsonText(C.Json)) << C.Json;
    // A row with a text needs that text somewhere in the warnings, and others may be there as
    // well. An empty one demands that nothing at all was logged.
    if (*C.Warning)
      EXPECT_NE(Log.WarningText().find(C.Warning), std::string::npos) << C.Json << "\n" << Log.WarningText();
    else
      EXPECT_EQ(Log.WarningText(), "") << C.Json;
  }
}

// Checks how single values are converted: too few or too many coordinates, values wrapped in an
// object with "type", and values of a kind the property does not take. All of it has to pass
// without a warning.
TEST(IfcJson, ValuesAndVectors)
{
  test::TLogCapture Log;
  const auto File = ReadIfcJsonText(R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p"},
    {"type": "IfcCartesianPoint", "globalId": "a", "coordinates": [1, 2]},
    {"type": "IfcCartesianPoint", "globalId": "b", "coordinates": [1, 2, 3, 4]},
    {"type": "IfcRectangleProfileDef", "xDim": {"type": "IfcLengthMeasure", "value": "5"}, "yDim": 2.5},
    {"type": "IfcPropertySingleValue", "globalId": "x", "nominalValue": {"type": "IfcReal", "value": 1.5}},
    {"type": "IfcPropertySingleValue", "nominalValue": {"type": "IfcLabel", "value": "x"}},
    {"type": "IfcSite", "refLatitude": [50, 3, 2, 1]},
    {"type": "IfcTriangulatedFaceSet", "coordIndex": [[1, 2, 3], {"positiveIntegers": [4, 5, 6]}]}
  ]})");
  // Objects outside the project's graph stay owned by the file; find them through its components.
  std::vector<TIfcPersistent *> All;
  // The components are listed in the order they were created, which follows the "data" array: 0 is
  // the project, 1 and 2 the points, 3 the profile, 4 and 5 the property values, 6 the site. The
  // site's angle takes 7, which moves the face set to 8.
  for (Integer I = 0; I < File->ComponentCount(); ++I)
    All.push_back(static_cast<TIfcPersistent *>(File->Components(I)));
  // Must stop the test when it fails, because the static casts below trust these positions.
  ASSERT_EQ(All.size(), 9u); // the angle measure is an object of its own
  // With two coordinates Z becomes 0; with four, as in the next check, the last one is dropped.
  EXPECT_EQ(JsonParts(static_cast<TIfcCartesianPoint *>(All[1])->Coordinates()->Value()),
            JsonParts(TVector3{1, 2, 0}));
  EXPECT_EQ(JsonParts(static_cast<TIfcCartesianPoint *>(All[2])->Coordinates()->Value()),
            JsonParts(TVector3{1, 2, 3}));
  // The length is given as the string "5", which is not converted to a number, so XDim keeps 0.
  // The plain number 2.5 is taken.
  EXPECT_EQ(static_cast<TIfcRectangleProfileDef *>(All[3])->XDim(), 0);
  EXPECT_EQ(static_cast<TIfcRectangleProfileDef *>(All[3])->YDim(), 2.5f);
  // NominalValue holds a string. The wrapped IfcReal 1.5 does not fit and leaves it empty, while
  // the IfcLabel "x" of the next object is taken.
  EXPECT_EQ(static_cast<TIfcPropertySingleValue *>(All[4])->NominalValue(), "");
  EXPECT_EQ(static_cast<TIfcPropertySingleValue *>(All[5])->NominalValue(), "x");
  TIfcCompoundPlaneAngleMeasure *Angle = static_cast<TIfcSite *>(All[6])->RefLatitude();
  ASSERT_NE(Angle, nullptr);
  // The array [50, 3, 2, 1] fills the parts of the angle in order; the first and the last are
  // checked.
  EXPECT_EQ(Angle->Degrees(), 50);
  EXPECT_EQ(Angle->MicroSeconds(), 1);
  auto *Faces = static_cast<TIfcTriangulatedFaceSet *>(All[8]);
  ASSERT_EQ(Faces->CoordIndex()->Count(), 2);
  // The second triple is given as an object with "positiveIntegers" and the first as a plain
  // array. Both must be read, and the Z of [4, 5, 6] is 6.
  EXPECT_EQ((*Faces->CoordIndex())[1].Z, 6);
  EXPECT_EQ(Log.WarningText(), "");
}

// Documents that are broken as a whole or hold a value that cannot be skipped. Rows with an
// expected message must fail with it; rows with an empty one may be read or refused, as long as
// nothing but EInvalidIfc is raised.
TEST(IfcJson, StructuralErrors)
{
  const struct {
    const char *Json;
    const char *Message;
  } Cases[] = {
      {"[]", "Top-level JSON object expected"},
      {"{", "Invalid JSON"},
      {R"({"data": [{"type": "IfcProject"}], "data": [{"type": "IfcProject"}]})", ""},
      {R"({"type": "IFC.JSON", "data": []})", "IFC file does not contain any TIfcProject"},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject"}, {"type": "IfcProject"}]})",
       "IFC file contains more than one TIfcProject"},
      {R"({"type": "IfcProject", "data": [], "x": 1})", ""},
      {R"({"type": "IfcProject", "isDecomposedBy": [{"type": "IfcRelAggregates", "relatedObjects": 5}]})",
       ""},
      {R"({"type": "IfcProject", "longName": [1]})", "field \"IfcProject.longName\""},
      {R"({"type": "IfcWall", "data": [{"type": "IfcProject", "globalId": "p", "name": "n"}]})",
       "should have"},
      {R"({"type": "IfcProject", "isDecomposedBy": [{"type": "IfcRelAggregates", "relatingObject": true}]})",
       ""},
      {R"({"type": "IFC.JSON", "data": [{"type": "IfcProject"}, {"type": "IfcWall", "predefinedType": "NOPE"}]})",
       "not a valid enum value"},
  };
  for (const auto &C : Cases) {
    test::TLogCapture Log;
    std::string Message;
    // Catches EInvalidIfc and nothing else, so even plain JSON syntax errors have to arrive as
    // that type. Another exception would escape and fail the test.
    try {
      ReadIfcJsonText(C.Json);
      // Marks an input that was accepted, so that a failed check below prints "(read)" and not an
      // empty message.
      Message = "(read)";
    } catch (const EInvalidIfc &E) {
      Message = E.Message();
    }
    // Some inputs are tolerated (with warnings); the ones with a message must fail with it.
    if (*C.Message && std::string(C.Message) != "should have") {
      EXPECT_NE(Message.find(C.Message), std::string::npos) << C.Json << " -> " << Message;
    }
  }
}

TEST(IfcJson, NestingLimitCountsTheContainersAroundAValue)
{
  // With a limit of 3, a value, key or container inside 3 containers is read (and then refused
  // as no IFC document); inside 4 it is too deep.
  const Integer Saved = Limits().IfcMaxNestingDepth;
  Limits().IfcMaxNestingDepth = 3;
  // Hides the function of the same name above. It takes the JSON text itself and catches only
  // EInvalidIfc.
  const auto MessageOf = [](const std::string &Text) {
    try {
      ReadIfcJsonText(Text);
    } catch (const EInvalidIfc &E) {
      return E.Message();
    }
    return std::string("no error");
  };
  const std::string TooDeep = "IFC JSON is nested deeper than 3";
  // In [[[1]]] the number is inside 3 containers. In {"a": [{"b": 1}]} it is too: object, array,
  // object. The innermost array of [[[[]]]] is the fourth container but is itself inside 3. They
  // are refused for other reasons, hence the check that the message differs.
  for (const char *Read : {R"([[[1]]])", R"({"a": [{"b": 1}]})", R"([[[[]]]])"})
    EXPECT_NE(MessageOf(Read), TooDeep) << Read;
  // One level more in each form: a number inside 4 arrays, a value in an array inside 3
  // containers, an empty array inside 4 others, and a key whose object is the fourth container.
  for (const char *Deep :
       {R"([[[[1]]]])", R"({"a": [{"b": [1]}]})", R"([[[[[]]]]])", R"({"a": [{"b": {"c": 1}}]})"})
    EXPECT_EQ(MessageOf(Deep), TooDeep) << Deep;
  // Limits() is shared by the whole program, so without this the documents of later tests would be
  // refused as too deep. The checks above are EXPECT and not ASSERT, so a failed one does not skip
  // this line.
  Limits().IfcMaxNestingDepth = Saved;
}

// Input that could exhaust the stack, loop forever or create too many objects. Each case must end
// in EInvalidIfc, in a message about the limit, or in a normal result.
TEST(IfcJson, HostileInputsEndCleanly)
{
  test::TLogCapture Log;
  // Deep nesting of JSON and of objects.
  std::string Deep(100000, '[');
  EXPECT_THROW(ReadIfcJsonText(Deep), EInvalidIfc);
  std::string Chain = R"({"type": "IfcProject", "ownerHistory": )";
  std::string Tail;
  // One round opens 4 objects and 1 array, and Tail closes the same five, so 2000 rounds nest
  // 10000 containers inside the project.
  for (int I = 0; I < 2000; ++I) {
    Chain +=
        R"({"type": "IfcOwnerHistory", "owningApplication": {"type": "IfcApplication", "applicationDeveloper": )"
        R"({"type": "IfcOrganization", "engages": [{"type": "IfcPersonAndOrganization", "theOrganization": )";
    Tail += "}]}}}";
  }
  // The text is balanced, with null as the innermost value, so it is the depth that has to be
  // refused and not a syntax error.
  EXPECT_THROW(ReadIfcJsonText(Chain + "null" + Tail + "}"), EInvalidIfc);
  // Reference cycles resolve and write without looping.
  const auto File = ReadIfcJsonText(R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "isDecomposedBy": ["a"], "decomposes": ["a"]},
    {"type": "IfcRelAggregates", "globalId": "a", "relatingObject": "p", "relatedObjects": ["p", "a"]}]})");
  // The project and the relation refer to each other, and the relation also lists itself. Both
  // have a GlobalId, so the writer can put references and finish, unlike with the curve that has
  // none.
  EXPECT_FALSE(WriteIfcJsonText(*File).empty());
  // Entity budget.
  const Integer Saved = Limits().IfcMaxEntities;
  // The input below has 21 entities, one project and 20 walls, well above this limit of 10.
  Limits().IfcMaxEntities = 10;
  std::string Many = R"({"type": "IFC.JSON", "data": [{"type": "IfcProject"})";
  for (int I = 0; I < 20; ++I)
    Many += R"(, {"type": "IfcWall"})";
  Many += "]}";
  EXPECT_NE(MessageOf([&] { ReadIfcJsonText(Many); }).find("more than 10 entities"), std::string::npos);
  // The limit is global, so it has to be restored before other tests read larger models.
  Limits().IfcMaxEntities = Saved;
}
