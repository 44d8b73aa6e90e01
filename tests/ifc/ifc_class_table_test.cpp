// The classes generated from engine/ifc/tables: a few classes from each table
// publish their own properties in the declared order, with the declared kinds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ifc/ifc_classes.h"

using namespace zelmar;

namespace {

// Holds the three facts of a published property that the table below spells out, in this order,
// because the expected rows are filled by position, as in {"PagerNumber", "String", true}.
struct TOwnProperty {
  std::string Name;
  std::string TypeName;
  bool Writable;
};

// Reads the class's own published table and not the merged one, so an inherited property shows up
// only when the class publishes it again. The order of the table is kept, since order is part of
// what is tested.
std::vector<TOwnProperty> OwnProperties(const TClassInfo &Class)
{
  std::vector<TOwnProperty> Result;
  for (const auto &P : Class.Published()->OwnProperties)
    Result.push_back({P->Name, P->TypeName, P->IsWritable()});
  return Result;
}

// Turns a list into one string, such as "PagerNumber:String; ", so that a single comparison covers
// names, kinds, access and order, and a failure prints both lists whole. An empty list gives an
// empty string.
std::string Describe(const std::vector<TOwnProperty> &Properties)
{
  std::string Result;
  for (const TOwnProperty &P : Properties)
    Result += P.Name + ":" + P.TypeName + (P.Writable ? "" : " (read-only)") + "; ";
  return Result;
}

} // namespace

TEST(IfcClassTable, OwnPropertiesInDeclaredOrder)
{
  // Class is a reference to the static class information, so no object of the class has to be
  // created. To cover another class, add a row with all its own properties: one left out makes the
  // strings differ.
  const struct {
    const char *Name;
    const TClassInfo &Class;
    std::vector<TOwnProperty> Expected;
  } Cases[] = {
      {"resource: containers of strings, read-only",
       TIfcTelecomAddress::StaticClassInfo(),
       {{"TelephoneNumbers", "TZelmarStringList", false},
        {"FacsimileNumbers", "TZelmarStringList", false},
        {"PagerNumber", "String", true},
        {"ElectronicMailAddresses", "TZelmarStringList", false},
        {"WWWHomePageURL", "String", true},
        {"MessagingIDs", "TZelmarStringList", false}}},
      {"resource: writable containers and boolean defaults",
       TIfcSurfaceTexture::StaticClassInfo(),
       {{"RepeatS", "Boolean", true},
        {"RepeatT", "Boolean", true},
        {"Mode", "String", true},
        {"TextureTransform", "TIfcCartesianTransformationOperator2D", true},
        {"Parameter", "TZelmarStringList", true},
        {"IsMappedBy", "TIfcTextureCoordinateList", true},
        {"UsedInStyles", "TObjectList<TIfcSurfaceStyleWithTextures>", false}}},
      {"resource: attributes of the parent published again",
       TIfcGeometricRepresentationSubContext::StaticClassInfo(),
       {{"CoordinateSpaceDimension", "TIfcDimensionCount", true},
        {"Precision", "Single", true},
        {"WorldCoordinateSystem", "TIfcPlacement", true},
        {"TrueNorth", "TIfcDirection", true},
        {"ParentContext", "TIfcGeometricRepresentationContext", true},
        {"TargetScale", "Single", true},
        {"TargetView", "TIfcGeometricProjectionEnum", true},
        {"UserDefinedTargetView", "String", true}}},
      {"object: enumerations, boolean, string",
       TIfcWindowType::StaticClassInfo(),
       {{"PredefinedType", "TIfcWindowTypeEnum", true},
        {"PartitioningType", "TIfcWindowTypePartitioningEnum", true},
        {"ParameterTakesPrecedence", "Boolean", true},
        {"UserDefinedPartitioningType", "String", true}}},
      {"object: references and enumerations",
       TIfcRelSpaceBoundary::StaticClassInfo(),
       {{"RelatedBuildingElement", "TIfcElement", true},
        {"ConnectionGeometry", "TIfcConnectionGeometry", true},
        {"PhysicalOrVirtualBoundary", "TIfcPhysicalOrVirtualEnum", true},
        {"InternalOrExternalBoundary", "TIfcInternalOrExternalEnum", true}}},
      {"object: an enumeration", TIfcWall::StaticClassInfo(), {{"PredefinedType", "TIfcWallTypeEnum", true}}},
      {"object: a class that declares nothing", TIfcWallStandardCase::StaticClassInfo(), {}},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    // For TIfcWallStandardCase both strings are empty, so a property added to that class by
    // mistake would be noticed here as well.
    EXPECT_EQ(Describe(OwnProperties(C.Class)), Describe(C.Expected));
  }
}
