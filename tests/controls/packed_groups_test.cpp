// Packed rows and columns, and the crosshair's defaults.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/controls/crosshair.h"
#include "engine/controls/packed_groups.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/serializable_components.h"
#include "engine/ui/ui_services.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

struct TRow {
  // Owns the children; the group is given plain pointers, so the row must stay alive while the
  // group is in use.
  std::vector<std::unique_ptr<TZelmarUserInterface>> Children;
  void Fill(TZelmarUserInterface &Group, std::initializer_list<Single> Widths, Single Height = 8)
  {
    for (Single W : Widths) {
      auto C = std::make_unique<TZelmarUserInterface>(nullptr);
      C->SetWidth(W);
      C->SetHeight(Height);
      // Makes each child 4 taller than the one before, so the tallest is the last and the size
      // across the group can be told from the first child's.
      Height += 4;
      Group.InsertFront(C.get());
      Children.push_back(std::move(C));
    }
  }
};

TEST(PackedGroups, RowAnchorsAndContentSize)
{
  THeadlessContainer C;
  TZelmarHorizontalGroup G(nullptr);
  C.Controls().InsertFront(&G);
  G.SetPadding(5);
  G.SetSpacing(2);
  TRow R;
  R.Fill(G, {10, 20, 30}); // heights 8, 12, 16
  // Padding on both ends and spacing only between children: 5 + 10 + 2 + 20 + 2 + 30 + 5 = 74.
  // Reading the size also arranges the children, which the anchor checks below depend on.
  EXPECT_FLOAT_EQ(G.EffectiveWidth(), 74);
  EXPECT_FLOAT_EQ(G.EffectiveHeight(), 16 + 10);
  // Each offset is the last one plus that child's width and the spacing: 5, 5 + 10 + 2 = 17, 17 +
  // 20 + 2 = 39.
  const Single Left[] = {5, 17, 39};
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(R.Children[I]->HorizontalAnchorSelf(), hpLeft);
    EXPECT_FLOAT_EQ(R.Children[I]->Translation().X, Left[I]);
    EXPECT_EQ(R.Children[I]->VerticalAnchorSelf(), vpMiddle);
  }
  G.SetLeftToRight(false);
  // A changed setting only marks the arrangement as stale; asking for the flag does not renew it.
  EXPECT_FALSE(G.ChildrenArranged());
  G.SetAlignment(vpTop);
  // Needed before the anchors are read, as Translation() reports what the last arrangement stored.
  G.ArrangeIfNeeded();
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(R.Children[I]->HorizontalAnchorSelf(), hpRight);
    // The same distances, now measured from the right edge and therefore negative.
    EXPECT_FLOAT_EQ(R.Children[I]->Translation().X, -Left[I]);
    EXPECT_FLOAT_EQ(R.Children[I]->Translation().Y, -5);
  }
  // A hidden child takes no space and keeps its anchors.
  R.Children[1]->SetExists(false);
  EXPECT_FALSE(G.ChildrenArranged());
  // This read arranges again. The third child then moves to 5 + 10 + 2 = 17, while the hidden one
  // keeps the 17 it had, so both report -17.
  EXPECT_FLOAT_EQ(G.EffectiveWidth(), 5 + 10 + 2 + 30 + 5);
  EXPECT_FLOAT_EQ(R.Children[1]->Translation().X, -17);
  EXPECT_FLOAT_EQ(R.Children[2]->Translation().X, -17);
  // Resizing a child invalidates the arrangement.
  R.Children[0]->SetWidth(11);
  EXPECT_FALSE(G.ChildrenArranged());
  EXPECT_FLOAT_EQ(G.EffectiveWidth(), 5 + 11 + 2 + 30 + 5);
  // The arrangement holds once made: setting the anchors does not undo it.
  EXPECT_TRUE(G.ChildrenArranged());
}

TEST(PackedGroups, ColumnAndEmptyGroups)
{
  THeadlessContainer C;
  TZelmarVerticalGroup G(nullptr);
  C.Controls().InsertFront(&G);
  G.SetPadding(3);
  G.SetSpacing(1);
  // No children leaves the padding on both sides, 2 x 3 = 6.
  EXPECT_FLOAT_EQ(G.EffectiveWidth(), 6);
  EXPECT_FLOAT_EQ(G.EffectiveHeight(), 5); // 2 x padding - spacing
  TRow R;
  R.Fill(G, {10, 20}, 8); // heights 8, 12
  // Across the column the widest child counts, 20 + 2 x 3; along it the heights add up.
  EXPECT_FLOAT_EQ(G.EffectiveWidth(), 26);
  EXPECT_FLOAT_EQ(G.EffectiveHeight(), 3 + 8 + 1 + 12 + 3);
  // Below the first child: 3 + 8 + 1 = 12, negative because it is measured down from the top.
  EXPECT_FLOAT_EQ(R.Children[1]->Translation().Y, -12);
  EXPECT_EQ(R.Children[1]->VerticalAnchorSelf(), vpTop);
  EXPECT_FLOAT_EQ(R.Children[1]->Translation().X, 3);
  G.SetTopToBottom(false);
  G.SetAlignment(hpRight);
  G.ArrangeIfNeeded();
  EXPECT_EQ(R.Children[1]->VerticalAnchorSelf(), vpBottom);
  // Stacked from the bottom the same 12 is positive, and aligning to the right turns the padding
  // into -3.
  EXPECT_FLOAT_EQ(R.Children[1]->Translation().Y, 12);
  EXPECT_FLOAT_EQ(R.Children[1]->Translation().X, -3);

  TZelmarHorizontalGroup H(nullptr);
  C.Controls().InsertFront(&H);
  H.SetPadding(4);
  H.SetSpacing(10);
  H.ArrangeIfNeeded();
  // 2 x 4 - 10: the spacing is counted once less than the children, so for none it is subtracted,
  // and the result is not clamped at this level.
  EXPECT_FLOAT_EQ(H.ContentWidth(), -2); // the control itself is never narrower than 0
  EXPECT_FLOAT_EQ(H.ContentHeight(), 8);
}

TEST(PackedGroups, WithoutAutoSizeArrangesOnlyBeforeRender)
{
  THeadlessContainer C;
  TZelmarHorizontalGroup G(nullptr);
  C.Controls().InsertFront(&G);
  G.SetAutoSizeWidth(false);
  G.SetAutoSizeHeight(false);
  TRow R;
  R.Fill(G, {10});
  // The default width stays, and with automatic size off this read does not arrange the children,
  // unlike in the tests above.
  EXPECT_EQ(G.EffectiveWidth(), 100);
  EXPECT_FALSE(G.ChildrenArranged());
  C.EventBeforeRender();
  EXPECT_TRUE(G.ChildrenArranged());
  // The content's size is still worked out, though the control does not take it over.
  EXPECT_FLOAT_EQ(G.ContentWidth(), 10);
}

TEST(PackedGroups, FrameInADesignWarnsOncePerGroup)
{
  const std::string Design = R"({
  "$$ClassName" : "TZelmarVerticalGroup",
  "Frame" : true,
  "$Children" : [
    { "$$ClassName" : "TZelmarHorizontalGroup", "Frame" : true },
    { "$$ClassName" : "TZelmarHorizontalGroup" }
  ]
})";
  TLogCapture Log;
  // Passed as the owner of the loaded tree, which is why Root is not deleted here.
  TComponent Owner(nullptr);
  TStringStream Stream(Design);
  auto *Root = dynamic_cast<TZelmarVerticalGroup *>(ComponentLoad(Stream, &Owner));
  ASSERT_NE(Root, nullptr);
  // Two of the three groups set Frame; the one without it stays silent. Both classes share one
  // text.
  EXPECT_EQ(Log.CountWarnings("are deprecated"), 2);
  EXPECT_NE(Log.WarningText().find("TZelmar(Vertical|Horizontal)Group.Frame and FrameColor are deprecated."),
            std::string::npos);
}

TEST(Crosshair, CentredWhiteSixteen)
{
  THeadlessContainer C(400, 300);
  TZelmarCrosshair X(nullptr);
  C.Controls().InsertFront(&X);
  EXPECT_EQ(X.EffectiveWidth(), 16);
  EXPECT_EQ(X.EffectiveHeight(), 16);
  const TFloatRectangle R = X.RenderRect();
  // (400 - 16) / 2 = 192 and (300 - 16) / 2 = 142.
  EXPECT_FLOAT_EQ(R.Left, 192);
  EXPECT_FLOAT_EQ(R.Bottom, 142);
  EXPECT_TRUE(TVector4::PerfectlyEquals(X.Color(), {1, 1, 1, 1}));
  EXPECT_EQ(X.Shape(), csCross);
  // Defaults are not written: a fresh crosshair stores no anchors.
  const std::string Json = ComponentToJsonText(&X);
  EXPECT_EQ(Json.find("AnchorSelf"), std::string::npos) << Json;
  EXPECT_EQ(Json.find("ColorPersistent"), std::string::npos) << Json;
  X.SetShape(csCrossRect);
  // A value other than the default is written, so the missing keys above are due to defaults being
  // left out and not to an empty result.
  EXPECT_NE(ComponentToJsonText(&X).find("csCrossRect"), std::string::npos);
}

TEST(Registration, EveryInteractiveControlHasItsCaption)
{
  const std::pair<const char *, const char *> Expected[] = {
      {"TZelmarIntegerSlider", "Integer Slider"},
      {"TZelmarFloatSlider", "Float Slider"},
      {"TZelmarTimer", "Timer"},
      {"TZelmarEdit", "Edit"},
      {"TZelmarFloatEdit", "Edit (Float)"},
      {"TZelmarIntegerEdit", "Edit (Integer)"},
      {"TZelmarVerticalGroup", "Vertical Group"},
      {"TZelmarHorizontalGroup", "Horizontal Group"},
      {"TZelmarCrosshair", "Crosshair"},
      {"TZelmarScrollView", "Scroll View"},
      {"TZelmarScrollViewManual", "Scroll View Manual"},
      {"TZelmarCheckbox", "Checkbox"},
      {"TZelmarDesign", "Design (Use Another zelmar-user-interface File)"},
      {"TZelmarMask", "Mask"}};
  for (const auto &[Name, Caption] : Expected) {
    const TRegisteredComponent *Found = nullptr;
    // An entry can have no ComponentClass, so that is tested before its name. There is no break:
    // with two entries of one name the later would be used.
    for (const auto &E : SerializableComponentRegistry())
      if (E->ComponentClass && E->ComponentClass->Name() == std::string(Name))
        Found = E.get();
    ASSERT_NE(Found, nullptr) << Name;
    // Exactly one part, so index 0 below is the whole caption.
    ASSERT_EQ(Found->Caption.size(), 1u) << Name;
    EXPECT_EQ(Found->Caption[0], Caption);
    // Each can be made by name, as a design does.
    TComponent Owner(nullptr);
    // The new component gets this round's Owner and is not deleted here. The lookup by name is
    // separate from the caption search above.
    EXPECT_NE(FindSerializableClass(Name)->CreateComponent(&Owner), nullptr) << Name;
  }
}

} // namespace
