#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace zelmar;

TEST(IfcTool, InfoAndRoundTrip)
{
  test::TTempDir Dir;
  const std::string In = Dir.File("house.ifcjson");
  test::WriteFile(In, R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "name": "House", "isDecomposedBy": ["r"]},
    {"type": "IfcRelAggregates", "globalId": "r", "relatingObject": "p", "relatedObjects": ["s"]},
    {"type": "IfcSite", "globalId": "s", "decomposes": ["r"], "ownerHistory": "missing"}]})");
  const auto Info = test::RunProcess(test::ZelmarToolPath(), {"ifc", "info", In});
  EXPECT_EQ(Info.ExitStatus, 0) << Info.Error;
  EXPECT_EQ(Info.Output,
            "project: House\nentities: 4\nIfcOwnerHistory 1\nIfcProject 1\nIfcRelAggregates 1\nIfcSite 1\n");
  EXPECT_NE(Info.Error.find("IFC reference \"missing\" (class \"TIfcOwnerHistory\") not found"),
            std::string::npos)
      << Info.Error;

  const std::string Out = Dir.File("again.ifcjson");
  const auto Trip = test::RunProcess(test::ZelmarToolPath(), {"ifc", "roundtrip", In, Out});
  EXPECT_EQ(Trip.ExitStatus, 0) << Trip.Error;
  const auto Again = test::RunProcess(test::ZelmarToolPath(), {"ifc", "info", Out});
  EXPECT_EQ(Again.Output, Info.Output);

  test::WriteFile(Dir.File("bad.ifcjson"), R"({"type": "IFC.JSON", "data": []})");
  const auto Bad = test::RunProcess(test::ZelmarToolPath(), {"ifc", "info", Dir.File("bad.ifcjson")});
  EXPECT_EQ(Bad.ExitStatus, 1);
  EXPECT_NE(Bad.Error.find("IFC file does not contain any TIfcProject"), std::string::npos) << Bad.Error;
  EXPECT_EQ(test::RunProcess(test::ZelmarToolPath(), {"ifc"}).ExitStatus, 1);
}
