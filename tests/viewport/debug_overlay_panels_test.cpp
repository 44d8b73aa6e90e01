// The inspector's hierarchy and properties panels without a display: the rows of a
// UI tree (transient controls left out) and of a viewport's world (behaviours under
// a header), the selection pressing exactly its row, Boolean properties switched from
// their checkbox, subcomponents without "Name", and a freed selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/controls/checkbox.h"
#include "engine/controls/edits.h"
#include "engine/files/persistent_vectors.h"
#include "engine/transform/behavior.h"
#include "engine/transform/transform.h"
#include "engine/ui/container.h"
#include "engine/viewport/debug_overlay_panels.h"
#include "engine/viewport/viewport.h"

using namespace zelmar;

namespace debug_overlay_panels_test {

class THeadlessContainer : public TZelmarContainer {
public:
  THeadlessContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return 800; }
  Integer Height() const override { return 600; }
};

// Captions carry the indentation, four spaces a level, so comparing these strings checks the depth
// of a row as well: Group, two levels below the root, starts with eight spaces.
std::vector<std::string> Rows(const TZelmarComponentsHierarchy &H)
{
  std::vector<std::string> Result;
  for (Integer I = 0; I < H.RowCount(); ++I)
    Result.push_back(H.RowCaption(I) + H.RowSuffix(I));
  return Result;
}

TEST(InspectorHierarchy, RowsOfControlsAndTransforms)
{
  TZelmarComponentsHierarchy H(nullptr);
  TZelmarUserInterface Parent(nullptr);
  Parent.SetName("Parent");
  auto *Child = new TZelmarUserInterface(&Parent);
  Child->SetName("Child");
  auto *Internal = new TZelmarUserInterface(&Parent);
  Internal->SetName("Internal");
  Internal->MarkTransient();
  Parent.InsertFront(Child);
  Parent.InsertFront(Internal);
  H.SetRoot(&Parent);
  EXPECT_EQ(Rows(H),
            (std::vector<std::string>{"Parent (TZelmarUserInterface)", "    Child (TZelmarUserInterface)"}));

  TZelmarViewport V(nullptr);
  V.SetName("View");
  auto *Group = new TZelmarTransform(&V);
  Group->SetName("Group");
  auto *Behavior = new TZelmarBehavior(&V);
  Behavior->SetName("Logic");
  Group->AddBehavior(Behavior);
  auto *Inner = new TZelmarTransform(&V);
  Inner->SetName("Inner");
  Group->Add(Inner);
  V.Items()->Add(Group);
  H.SetRoot(&V);
  const std::vector<std::string> Expected{"View (TZelmarViewport)",
                                          "    Items (TZelmarRootTransform)",
                                          "         (TZelmarCamera)", // no name
                                          "        Group (TZelmarTransform)",
                                          "            Behaviors",
                                          "                Logic (TZelmarBehavior)",
                                          "            Inner (TZelmarTransform)"};
  EXPECT_EQ(Rows(H), Expected);
  // Counting from View as row 0, row 4 is the "Behaviors" header, which has no component of its
  // own and reports Group, as row 3 does.
  EXPECT_EQ(H.RowComponent(4), Group) << "a header row stands for its object";

  // Selecting presses exactly that row; the same again fires nothing.
  struct TCounter : TComponent {
    using TComponent::TComponent;
    int Count = 0;
    void Selected(TObject *) { ++Count; }
  } Counter(nullptr);
  H.OnSelect = TNotifyEvent::Method<&TCounter::Selected>(&Counter);
  H.SetSelectedComponent(Inner);
  H.SetSelectedComponent(Inner);
  EXPECT_EQ(Counter.Count, 1);
  // Inner is row 6, the last one; the loop also proves that no other row stays pressed.
  for (Integer I = 0; I < H.RowCount(); ++I)
    EXPECT_EQ(H.RowButton(I)->Pressed(), I == 6) << I;
  // A click on a row selects its component.
  H.RowButton(3)->OnClick(H.RowButton(3));
  EXPECT_EQ(H.SelectedComponent(), Group);
  EXPECT_EQ(Counter.Count, 2);
  // Logic and Inner have the viewport as owner, yet they hang below Group in the tree, so after
  // the refresh only View, Items and the camera are left.
  delete Group;
  EXPECT_EQ(H.SelectedComponent(), nullptr) << "freeing the selection clears it";
  H.Refresh();
  EXPECT_EQ(H.RowCount(), 3);
  // Counter is destroyed before V and H, so the handler pointing to it is dropped while it still
  // exists.
  H.OnSelect = nullptr;
}

TEST(InspectorHierarchy, ListsTheContainersControls)
{
  THeadlessContainer Container;
  TZelmarUserInterface A(nullptr), B(nullptr);
  A.SetName("A");
  B.SetName("B");
  Container.Controls().InsertFront(&A);
  Container.Controls().InsertFront(&B);
  auto *H = new TZelmarComponentsHierarchy(nullptr);
  Container.Controls().InsertFront(H);
  H->SetListContainerControls(true);
  // The container holds three controls but two rows appear, in the order in which A and B were
  // inserted.
  EXPECT_EQ(Rows(*H), (std::vector<std::string>{"A (TZelmarUserInterface)", "B (TZelmarUserInterface)"}))
      << "the panel itself is left out";
  delete H;
  Container.Controls().Remove(&A);
  Container.Controls().Remove(&B);
}

TEST(InspectorProperties, RowsValuesAndBooleanCheckboxes)
{
  TZelmarComponentProperties P(nullptr);
  EXPECT_EQ(P.HeaderText(), "Properties");
  auto *T = new TZelmarTransform(nullptr);
  T->SetName("Group");
  P.SetSelectedComponent(T);
  EXPECT_EQ(P.HeaderText(), "Properties - Group (TZelmarTransform)");
  ASSERT_GT(P.RowCount(), 3);
  std::vector<std::string> Names;
  // These point into the rows of the current selection, so they are used only before the next
  // SetSelectedComponent.
  TZelmarComponentProperties::TPropertyDisplay *Exists = nullptr, *Name = nullptr;
  for (Integer I = 0; I < P.RowCount(); ++I) {
    Names.push_back(P.Row(I)->PropName());
    if (P.Row(I)->PropName() == "Exists")
      Exists = P.Row(I);
    if (P.Row(I)->PropName() == "Name")
      Name = P.Row(I);
  }
  EXPECT_TRUE(std::is_sorted(Names.begin(), Names.end())) << "sorted by name";
  ASSERT_NE(Exists, nullptr);
  ASSERT_NE(Name, nullptr);
  ASSERT_NE(Name->ValueEdit(), nullptr);
  EXPECT_EQ(Name->ValueEdit()->Text(), "Group");
  ASSERT_NE(Exists->ValueCheckbox(), nullptr);
  // A Boolean property gets a checkbox in place of the text field, so code that reads a row has to
  // expect one of the two to be null.
  EXPECT_EQ(Exists->ValueEdit(), nullptr);
  EXPECT_TRUE(Exists->ValueCheckbox()->Checked());
  // Unchecking it changes the component at once and shows a non-default value.
  Exists->ValueCheckbox()->SetChecked(false);
  // The handler is called directly, as no click arrives through a container here. It writes the
  // new value to T before it returns.
  Exists->ValueCheckbox()->OnChange(Exists->ValueCheckbox());
  EXPECT_FALSE(T->Exists());
  // Blue text marks a value that differs from the default; Exists was true before the change.
  EXPECT_TRUE(TVector4::PerfectlyEquals(Exists->ValueCheckbox()->TextColor(), TVector4(0, 0, 1, 1)));

  // A subcomponent has no Name row.
  P.SetSelectedComponent(T->TranslationPersistent());
  for (Integer I = 0; I < P.RowCount(); ++I)
    EXPECT_NE(P.Row(I)->PropName(), "Name");
  // The loop above would also pass on an empty list, so this check gives it meaning.
  EXPECT_GT(P.RowCount(), 0);

  // T is selected again so that its deletion hits the current selection. The panel notices by
  // itself: header and rows are reset with no call on P in between.
  P.SetSelectedComponent(T);
  delete T;
  EXPECT_EQ(P.SelectedComponent(), nullptr);
  EXPECT_EQ(P.HeaderText(), "Properties");
  EXPECT_EQ(P.RowCount(), 0);
}

} // namespace debug_overlay_panels_test
