/*
 * Tests the table of named resource strings, whose entries keep an original text beside a
 * replaceable current one. Registration returns a handle into that table, and lookups by name lead
 * to the same handle, so a text set through one is seen through the other.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/resource_strings.h"

namespace zelmar {
namespace {

class ResourceStringRegistry : public ::testing::Test {
protected:
  // The table outlives a single test, so replaced texts are put back here even when a test stops
  // early.
  void TearDown() override { ResetResourceStrings(); }
};

TEST_F(ResourceStringRegistry, RegisterFindAndReset)
{
  const TResourceString &Ok = RegisterResourceString("test_base.SOk", "OK");
  EXPECT_EQ(Ok.Name(), "test_base.SOk");
  EXPECT_EQ(Ok.Text(), "OK");
  // Registering again gives the same handle.
  EXPECT_EQ(&RegisterResourceString("test_base.SOk", "OK"), &Ok);
  EXPECT_EQ(FindResourceString("test_base.SOk"), &Ok);
  EXPECT_EQ(FindResourceString("test_base.SNothing"), nullptr);
  EXPECT_EQ(ResourceString("test_base.SOk"), "OK");

  FindResourceString("test_base.SOk")->SetText("Gut");
  EXPECT_EQ(Ok.Text(), "Gut");
  EXPECT_EQ(ResourceString("test_base.SOk"), "Gut");
  EXPECT_EQ(Ok.Original(), "OK");
  ResetResourceStrings();
  EXPECT_EQ(Ok.Text(), "OK");

  const TResourceString &Cancel = RegisterResourceString("test_base.SCancel", "Cancel");
  const auto All = ResourceStrings();
  const auto OkAt = std::find(All.begin(), All.end(), &Ok),
             CancelAt = std::find(All.begin(), All.end(), &Cancel);
  // With Cancel known to be present, the next check also proves that Ok was found, since end() is
  // not before CancelAt.
  ASSERT_NE(CancelAt, All.end());
  EXPECT_LT(OkAt, CancelAt); // registration order
}

TEST_F(ResourceStringRegistry, MisuseRaises)
{
  RegisterResourceString("test_base.SYes", "Yes");
  // Repeating a name is accepted only with the same text; a different text raises.
  EXPECT_THROW(RegisterResourceString("test_base.SYes", "Yes!"), EInternalError);
  EXPECT_THROW(RegisterResourceString("", "Text"), EInternalError);
  EXPECT_THROW(RegisterResourceString("test_base.SEmpty", ""), EInternalError);
  EXPECT_THROW(RegisterResourceString("test_base.S Space", "Text"), EInternalError);
  EXPECT_THROW(ResourceString("test_base.SNothing"), EInternalError);
}

} // namespace
} // namespace zelmar
