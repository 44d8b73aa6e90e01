// A navigation's input shortcuts in a design file: a changed binding (key, mouse button
// with modifiers, wheel, controller bindings) is saved inside the navigation and read
// back, so the loaded navigation answers the new binding; shortcuts left as the
// navigation set them up are not written at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/uri.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/walk_navigation.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

namespace navigation_shortcuts_design_test {

template <class T> T *FindChild(TZelmarViewport &V)
{
  for (Integer I = 0; I < V.ControlsCount(); ++I)
    if (auto *N = dynamic_cast<T *>(V.Controls(I)))
      return N;
  return nullptr;
}

TEST(NavigationShortcutsDesign, UnchangedShortcutsAreNotWritten)
{
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  for (TZelmarNavigation *N : {static_cast<TZelmarNavigation *>(new TZelmarExamineNavigation(Owner.get())),
                               static_cast<TZelmarNavigation *>(new TZelmarWalkNavigation(Owner.get())),
                               static_cast<TZelmarNavigation *>(new TZelmar2DNavigation(Owner.get()))}) {
    // The examine navigation's drag shortcuts differ from their Default... bindings by
    // their set-up (modifiers, second buttons): that still counts as unchanged.
    const std::string Text = ComponentToJsonText(N);
    EXPECT_EQ(Text.find("Input_"), std::string::npos) << N->ClassName() << "\n" << Text;
  }
}

TEST(NavigationShortcutsDesign, ChangedBindingsGoThroughADesignFile)
{
  zelmar::test::TTempDir Dir;
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  auto *V = new TZelmarViewport(Owner.get());
  V->SetName("MyViewport");
  auto *Walk = new TZelmarWalkNavigation(Owner.get());
  Walk->SetName("MyWalk");
  V->InsertFront(Walk);
  Walk->Input_Forward.SetKey1(keyI);
  Walk->Input_Jump.SetMouseWheel(mwUp);
  Walk->Input_Crouch.SetMouse2({true, buttonExtra1, {mkCtrl, mkAlt}, {mkAlt}});
  Walk->Input_LeftStrafe.SetKeyString("<");
  Walk->AddGameControllerBindings(1);

  const std::string Url = FilenameToUriSafe(Dir.File("nav.zelmar-user-interface"));
  ComponentSave(V, Url);
  const std::string Text = ComponentToJsonText(V);
  EXPECT_NE(Text.find("\"Input_Forward\""), std::string::npos) << Text;
  // Bound only by a controller axis, which changed too.
  EXPECT_NE(Text.find("\"Input_UpRotate\""), std::string::npos) << Text;
  // Neither changed nor given a controller binding.
  EXPECT_EQ(Text.find("\"Input_GravityUp\""), std::string::npos) << Text;
  EXPECT_EQ(Text.find("\"Input_ZoomIn\""), std::string::npos) << Text;

  std::unique_ptr<TComponent> Owner2(new TComponent(nullptr));
  zelmar::test::TLogCapture Log;
  auto *Again = dynamic_cast<TZelmarViewport *>(ComponentLoad(Url, Owner2.get()));
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Log.Warnings().size(), 0u) << Log.WarningText();
  auto *W = FindChild<TZelmarWalkNavigation>(*Again);
  ASSERT_NE(W, nullptr);

  EXPECT_TRUE(W->Input_Forward.IsEvent(InputKey({0, 0}, keyI, "i")));
  EXPECT_FALSE(W->Input_Forward.IsEvent(InputKey({0, 0}, keyW, "w")));
  EXPECT_TRUE(W->Input_Forward.IsEvent(InputKey({0, 0}, keyArrowUp, "")));
  EXPECT_EQ(W->Input_Forward.Description(),
            "key \"I\" or \"Up\" or Controller axis gaLeftStick (positive True, "
            "coord 1, deadzone 0.10, controller index 1): ");
  // The default binding is what the navigation set up, not the design's.
  EXPECT_EQ(W->Input_Forward.Default().Key1, keyW);
  EXPECT_TRUE(W->Input_Jump.IsEvent(InputMouseWheel({0, 0}, 1, true)));
  EXPECT_TRUE(W->Input_Jump.IsEvent(InputKey({0, 0}, keySpace, " ")));
  EXPECT_TRUE(W->Input_Crouch.IsMouseButton(buttonExtra1, {mkAlt, mkShift}));
  EXPECT_FALSE(W->Input_Crouch.IsMouseButton(buttonExtra1, {mkAlt, mkCtrl}));
  EXPECT_TRUE(W->Input_LeftStrafe.IsEvent(InputKey({0, 0}, keyComma, "<", {mkShift})));

  // The controller bindings, with their fields.
  ASSERT_EQ(W->Input_Jump.Bindings().Count(), 1);
  auto *Button = dynamic_cast<TInputShortcutBindingControllerButton *>(&W->Input_Jump.Bindings()[0]);
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->Button, gbSouth);
  EXPECT_EQ(Button->ControllerIndex, 1);
  EXPECT_EQ(Button->Owner(), &W->Input_Jump);
  ASSERT_EQ(W->Input_Backward.Bindings().Count(), 1);
  auto *Axis = dynamic_cast<TInputShortcutBindingControllerAxis *>(&W->Input_Backward.Bindings()[0]);
  ASSERT_NE(Axis, nullptr);
  EXPECT_EQ(Axis->Axis, gaLeftStick);
  EXPECT_EQ(Axis->Coord, 1);
  EXPECT_FALSE(Axis->Positive);
  EXPECT_EQ(Axis->ControllerIndex, 1);
  EXPECT_EQ(W->Input_GravityUp.Bindings().Count(), 0);

  // Saved again, the design is the same.
  EXPECT_EQ(ComponentToJsonText(Again), Text);
  // Back to the navigation's own binding: nothing of it is written any more.
  W->Input_Forward.MakeDefault();
  EXPECT_EQ(ComponentToJsonText(Again).find("\"Input_Forward\""), std::string::npos);
}

TEST(NavigationShortcutsDesign, ExamineDragBindingsGoThroughADesign)
{
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  auto *V = new TZelmarViewport(Owner.get());
  auto *E = new TZelmarExamineNavigation(Owner.get());
  V->InsertFront(E);
  // Rotate with the right button, exactly with Alt; zoom no longer by dragging.
  E->Input_Rotate.SetMouse1({true, buttonRight, {mkAlt}, {mkAlt}});
  E->Input_Zoom.MakeClear(false);
  const std::string Text = ComponentToJsonText(V);
  std::unique_ptr<TComponent> Owner2(new TComponent(nullptr));
  auto *Again = dynamic_cast<TZelmarViewport *>(ComponentLoadFromString(Text, Owner2.get()));
  ASSERT_NE(Again, nullptr);
  auto *E2 = FindChild<TZelmarExamineNavigation>(*Again);
  ASSERT_NE(E2, nullptr);
  EXPECT_TRUE(E2->Input_Rotate.IsMouseButton(buttonRight, {mkAlt}));
  EXPECT_FALSE(E2->Input_Rotate.IsMouseButton(buttonLeft, {}));
  EXPECT_FALSE(E2->Input_Zoom.IsMouseButton(buttonRight, {}));
  EXPECT_FALSE(E2->Input_Zoom.IsMouseButton(buttonLeft, {mkCtrl}));
  // Unchanged: still moves with the middle button or Shift+left.
  EXPECT_TRUE(E2->Input_Move.IsMouseButton(buttonLeft, {mkShift}));
}

} // namespace navigation_shortcuts_design_test
