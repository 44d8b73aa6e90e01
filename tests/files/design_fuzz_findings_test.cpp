// Designs found by the fuzz target fuzz/fuzz_design_json, minimized.
#include <gtest/gtest.h>

#include <cfloat>

#include "files/component_json_test_classes.h"

namespace zelmar::test {
namespace {

class DesignFuzzFindings : public ::testing::Test {
protected:
  void SetUp() override { RegisterDesignTestClasses(); }
  std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
};

std::string ErrorOf(const std::string &Text, TComponent *Owner)
{
  try {
    ComponentLoadFromString(Text, Owner);
  } catch (const EInvalidComponentFile &E) {
    return E.what();
  }
  return "loaded";
}

TEST_F(DesignFuzzFindings, SingleOutOfRangeIsRejected)
{
  // 1e40 became infinity in a Single property, which the writer stores as null: the
  // design written after loading did not load.
  EXPECT_EQ(ErrorOf(R"({"$$ClassName" : "TTestWidget", "ColorPersistent" : {"X" : 1.0E+040}})", Owner.get()),
            "Number 1E40 is out of the single precision range");
  EXPECT_EQ(ErrorOf(R"({"$$ClassName" : "TTestWidget", "Width" : -3.5e38})", Owner.get()),
            "Number -3.5E38 is out of the single precision range");
  EXPECT_EQ(Owner->ComponentCount(), 0);
  // The largest Single loads, and the written design loads again to the same text.
  auto *W = dynamic_cast<TTestWidget *>(ComponentLoadFromString(
      R"({"$$ClassName" : "TTestWidget", "Width" : 3.4028234663852886E+038})", Owner.get()));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Width(), FLT_MAX);
  const std::string Written = ComponentToJsonText(W);
  EXPECT_EQ(ComponentToJsonText(ComponentLoadFromString(Written, Owner.get())), Written);
  // A Double property takes what a Single cannot.
  auto *R = dynamic_cast<TTestWidget *>(
      ComponentLoadFromString(R"({"$$ClassName" : "TTestWidget", "Ratio" : 1e300})", Owner.get()));
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Ratio(), 1e300);
}

} // namespace
} // namespace zelmar::test
