/*
 * Checks controls inside a headless container: their layout rectangles, render order, child lists,
 * focus and capture, and saving to and loading from JSON. Layout tests set sizes and anchors,
 * insert the controls and compare the resulting rectangles with numbers worked out by hand. List
 * tests follow what insertion, removal and deletion do to parent, container and open state.
 * Controls are mostly locals declared after the container and the log, so they are destroyed
 * before both. Persistence tests load into a second owner, apart from the components that were
 * saved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/serializable_components.h"
#include "engine/ui/ui_services.h"
#include "ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TLog = std::vector<std::string>;

// Takes left, bottom, width and height in that order. EXPECT_FLOAT_EQ allows a few units in the
// last place, so results of scaling need not be bit-exact.
void ExpectRect(const TFloatRectangle &R, Single L, Single B, Single W, Single H)
{
  EXPECT_FLOAT_EQ(R.Left, L);
  EXPECT_FLOAT_EQ(R.Bottom, B);
  EXPECT_FLOAT_EQ(R.Width, W);
  EXPECT_FLOAT_EQ(R.Height, H);
}

// Layout ------------------------------------------------------------------------------

TEST(UserInterfaceLayout, AnchorsWithScaleAndTranslation)
{
  THeadlessContainer C(800, 600);
  C.SetUIScaling(usExplicitScale);
  // From here one unit of the interface is two pixels: the 50 by 20 child covers 100 by 40 pixels,
  // and the -10 anchor offset becomes 20 pixels.
  C.SetUIExplicitScale(2);
  TZelmarUserInterface Parent(nullptr), Child(nullptr);
  Parent.SetFullSize(true);
  Child.SetWidth(50);
  Child.SetHeight(20);
  Child.AnchorHorizontal(hpRight, -10);
  Child.AnchorVertical(vpMiddle);
  Parent.InsertFront(&Child);
  C.Controls().InsertFront(&Parent);
  // The right edge 20 pixels left of the parent's right edge, vertically centred.
  ExpectRect(Child.RenderRect(), 800 - 20 - 100, 300 - 20, 100, 40);
  // Effective sizes stay in unscaled units, unlike RenderRect, which is in pixels.
  EXPECT_FLOAT_EQ(Child.EffectiveWidth(), 50);
  // The child's corner is at pixel (680, 280), so (690, 290) is 10 pixels inside it on both axes,
  // or 5 units after dividing by the scale of 2.
  const TVector2 Local = Child.ContainerToLocalPosition(TVector2(690, 290));
  EXPECT_FLOAT_EQ(Local.X, 5);
  EXPECT_FLOAT_EQ(Local.Y, 5);
  const TVector2 Back = Child.LocalToContainerPosition(Local);
  EXPECT_FLOAT_EQ(Back.X, 690);
  // The legacy position adds to the anchored one.
  Child.SetLeft(-5);
  // Left is scaled as well: -5 units move the rectangle 10 more pixels, from 680 to 670.
  EXPECT_FLOAT_EQ(Child.RenderRect().Left, 800 - 20 - 100 - 10);
}

TEST(UserInterfaceLayout, FullSizeFractionsAndBorders)
{
  THeadlessContainer C(400, 300);
  TZelmarUserInterface Parent(nullptr), Full(nullptr), Half(nullptr);
  Parent.SetWidth(200);
  Parent.SetHeight(100);
  // The border takes 5 from each side, leaving children an area of 190 by 90 that starts at (5,
  // 5).
  Parent.Border().SetAllSides(5);
  Full.SetFullSize(true);
  Half.SetWidthFraction(0.5f);
  // A non-zero fraction overrides the width of 300 set next. It applies to the area inside the
  // border: 0.5 * 190 = 95.
  Half.SetWidth(300);
  Half.SetHeight(10);
  Parent.InsertFront(&Full);
  Parent.InsertFront(&Half);
  C.Controls().InsertFront(&Parent);
  ExpectRect(Full.RenderRectWithBorder(), 5, 5, 190, 90);
  ExpectRect(Half.Rect(), 0, 0, 95, 10);
  ExpectRect(Parent.RenderRect(), 5, 5, 190, 90);
  EXPECT_FLOAT_EQ(Parent.EffectiveWidthWithoutBorder(), 190);
  // Width 0: empty, no events.
  TZelmarUserInterface Empty(nullptr);
  Empty.SetWidth(0);
  C.Controls().InsertFront(&Empty);
  EXPECT_TRUE(Empty.Rect().IsEmpty());
  EXPECT_FALSE(Empty.ReceivesEventsAt(TVector2(0, 0)));
}

TEST(UserInterfaceLayout, AutoSizeToChildren)
{
  THeadlessContainer C;
  TZelmarUserInterface Parent(nullptr), A(nullptr), B(nullptr), Empty(nullptr);
  // The parent's size now comes from its children. The width is A's 40 plus its offset of 20 plus
  // the padding of 3, giving 63; the height is B's 30, the tallest.
  Parent.SetAutoSizeToChildren(true);
  Parent.SetAutoSizeToChildrenPaddingRight(3);
  A.SetWidth(40);
  A.SetHeight(10);
  A.SetTranslation(TVector2(-20, 0));
  B.SetWidth(10);
  B.SetHeight(30);
  // An empty child must not count, or its translation of 500 would stretch the parent.
  Empty.SetWidth(0);
  Empty.SetTranslation(TVector2(500, 500));
  for (TZelmarUserInterface *X : {&A, &B, &Empty})
    Parent.InsertFront(X);
  C.Controls().InsertFront(&Parent);
  ExpectRect(Parent.Rect(), 0, 0, 63, 30);
  // A child that changes size changes the parent.
  B.SetHeight(50);
  EXPECT_FLOAT_EQ(Parent.Rect().Height, 50);
  // A child that does not exist is left out of the size, so A's height of 10 remains.
  B.SetExists(false);
  EXPECT_FLOAT_EQ(Parent.Rect().Height, 10);
}

TEST(UserInterfaceLayout, SizeLoopIsReported)
{
  // Created before the controls, so that it is already listening when the layout warns.
  test::TLogCapture Warnings;
  THeadlessContainer C;
  TZelmarUserInterface Parent(nullptr), Child(nullptr);
  // The parent takes its size from the child and the child from the parent. The calculation must
  // break this circle with empty rectangles and a warning instead of recursing without end.
  Parent.SetAutoSizeToChildren(true);
  Child.SetFullSize(true);
  Parent.InsertFront(&Child);
  C.Controls().InsertFront(&Parent);
  EXPECT_TRUE(Parent.Rect().IsEmpty());
  EXPECT_TRUE(Child.Rect().IsEmpty());
  // At least one, because how often the loop is met depends on how many rectangles are computed.
  EXPECT_GE(Warnings.CountWarnings("encountered an endless loop"), 1);
}

TEST(UserInterfaceLayout, WithoutOpenContextNoAnchoredRectangle)
{
  THeadlessContainer C;
  C.Open = false;
  TZelmarUserInterface A(nullptr);
  C.Controls().InsertFront(&A);
  EXPECT_TRUE(A.RectWithAnchors().IsEmpty());
  // Passing true computes the rectangle even without an open context. The control was given no
  // size, so this also shows the default of 100 by 100.
  ExpectRect(A.RectWithAnchors(true), 0, 0, 100, 100);
  EXPECT_FALSE(A.GLInitialized());
  C.Open = true;
  // Setting Open alone does not reach controls already inserted; this event opens them.
  C.EventOpen(1);
  EXPECT_TRUE(A.GLInitialized());
  C.EventClose(1);
  // The container's Open flag is still true here, so the control's state follows the close event
  // and not the flag.
  EXPECT_FALSE(A.GLInitialized());
}

TEST(UserInterfaceLayout, SettersReportOnlyChanges)
{
  struct TCounter : public TZelmarUserInterface {
    using TZelmarUserInterface::TZelmarUserInterface;
    std::vector<TZelmarUserInterfaceChanges> Changes;
    void VisibleChange(TZelmarUserInterfaceChanges Value, bool ByChildren) override
    {
      // Changes passed up from children are skipped, leaving only those made by the control's own
      // setters.
      if (!ByChildren)
        Changes.push_back(Value);
      TZelmarUserInterface::VisibleChange(Value, ByChildren);
    }
  } A(nullptr);
  // These three values equal the defaults, so the setters must stay silent. Needless reports would
  // cause needless layout and redraw work.
  A.SetWidth(100);
  A.SetCulling(false);
  A.SetTranslation(TVector2(0, 0));
  EXPECT_TRUE(A.Changes.empty());
  A.SetWidth(101);
  A.SetCulling(true);
  A.SetCursor(mcHand);
  A.SetBorderColor(TVector4(1, 0, 0, 1));
  A.SetExists(false);
  // One entry for each setter, in call order. A change of size reports the rectangle, while
  // culling and border colour only ask for a new render.
  EXPECT_EQ(A.Changes, (std::vector<TZelmarUserInterfaceChanges>{
                           {chRectangle}, {chRender}, {chCursor}, {chRender}, {chExists}}));
}

TEST(UserInterfaceLayout, DesignTimeResizeReasons)
{
  TZelmarUserInterface A(nullptr);
  bool W, H;
  std::string Reason;
  A.SetWidthFraction(0.5f);
  A.SetHeightFraction(0.5f);
  A.DesignTimeResizeAllowed(W, H, Reason);
  EXPECT_FALSE(W);
  EXPECT_FALSE(H);
  // Both axes are blocked, so both reasons appear, separated by a newline with none at the end.
  EXPECT_EQ(Reason,
            "Set \"WidthFraction\" to 0 to be able to freely change \"Width\".\nSet \"HeightFraction\" to 0 "
            "to be able to freely change \"Height\".");
  EXPECT_EQ(A.PropertySections("FullSize"), TPropertySections({psBasic, psLayout}));
  EXPECT_EQ(A.PropertySections("Width"), TPropertySections({psLayout}));
}

TEST(UserInterfaceRender, RenderOrderWithBorder)
{
  // Without a rendering context the border strips are skipped (their pixels are
  // checked in container_render_gl_test.cpp); the controls still render in order.
  THeadlessContainer C(64, 48);
  TLog Log;
  TRecordingControl Parent(Log, "Parent"), Child(Log, "Child"), Top(Log, "Top");
  Parent.SetLeft(8);
  Parent.SetBottom(4);
  Parent.SetWidth(30);
  Parent.SetHeight(20);
  Parent.Border().SetTop(1);
  Parent.Border().SetAllSides(2);
  Parent.SetBorderColor(TVector4(1, 1, 1, 1));
  Parent.InsertFront(&Child);
  C.Controls().InsertFront(&Parent);
  C.Controls().InsertFront(&Top);
  C.EventRender();
  // Rendering runs from back to front: a parent before its children, and a control inserted at the
  // front after those behind it, so that later ones are drawn on top.
  EXPECT_EQ(Log, (TLog{"Parent.Render", "Child.Render", "Top.Render"}));
  // The parent's corner (8, 4) moves in by the border of 2 to (10, 6). The child keeps its default
  // size of 100 although the parent is only 30 by 20.
  ExpectRect(Child.RenderRectWithBorder(), 10, 6, 100, 100);
}

// Children lists --------------------------------------------------------------------------

TEST(ChildrenLists, KeepInFrontRule)
{
  TLog Log;
  std::vector<std::unique_ptr<TRecordingControl>> Items;
  TZelmarUserInterface Parent(nullptr);
  for (int i = 0; i < 5; ++i) {
    Items.push_back(std::make_unique<TRecordingControl>(Log, "C" + std::to_string(i)));
    // C0 to C2 are ordinary and C3 and C4 are kept in front.
    Items.back()->SetKeepInFront(i >= 3);
    Parent.InsertFront(Items.back().get());
  }
  TRecordingControl Normal(Log, "Normal"), Front(Log, "Front");
  Front.SetKeepInFront(true);
  Parent.InsertFront(&Normal);
  // InsertFront places an ordinary control in front of the other ordinary ones but behind those
  // kept in front, hence index 3 and not 5.
  EXPECT_EQ(Parent.IndexOfControl(&Normal), 3);
  Parent.InsertBack(&Front);
  // An explicit InsertBack wins over KeepInFront and goes to index 0.
  EXPECT_EQ(Parent.IndexOfControl(&Front), 0);

  TZelmarUserInterfaceList List;
  TRecordingControl A(Log, "A"), B(Log, "B"), Cc(Log, "Cc");
  List.Add(&A);
  List.Add(&B);
  List.Add(&Cc);
  TZelmarUserInterface Other(nullptr);
  TRecordingControl Old(Log, "Old");
  Other.InsertFront(&Old);
  // The whole list goes behind Old and keeps its own order; inserting its items to the back one
  // after another from the first would reverse them.
  Other.InsertBack(List);
  EXPECT_EQ(Other.Controls(0), &A);
  EXPECT_EQ(Other.Controls(1), &B);
  EXPECT_EQ(Other.Controls(2), &Cc);
  EXPECT_EQ(Other.Controls(3), &Old);
}

TEST(ChildrenLists, InsertingMovesFromThePreviousList)
{
  THeadlessContainer C;
  TZelmarUserInterface P1(nullptr), P2(nullptr), X(nullptr);
  C.Controls().InsertFront(&P1);
  C.Controls().InsertFront(&P2);
  P1.InsertFront(&X);
  // A control sits in one list at a time, so inserting it elsewhere takes it out of the old list
  // first.
  P2.InsertFront(&X);
  EXPECT_EQ(P1.ControlsCount(), 0);
  EXPECT_EQ(P2.ControlsCount(), 1);
  EXPECT_EQ(X.Parent(), &P2);
  C.Controls().InsertFront(&X);
  EXPECT_EQ(P2.ControlsCount(), 0);
  // A control placed directly in the container has no parent control; Parent is only for controls
  // nested in others.
  EXPECT_EQ(X.Parent(), nullptr);
  EXPECT_EQ(C.Controls().Count(), 3);
  // Inserting into the same list again moves it.
  C.Controls().InsertBack(&X);
  EXPECT_EQ(C.Controls().Count(), 3);
  EXPECT_EQ(C.Controls()[0], &X);
}

TEST(ChildrenLists, FreedChildLeavesListFocusAndCapture)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Parent(Log, "Parent");
  // On the heap because the test deletes it while the parent still lists it.
  auto *Child = new TRecordingControl(Log, "Child");
  // The child must report the press as handled, so that the container makes it the captured
  // control for this finger.
  Child->HandlePress = true;
  Parent.InsertFront(Child);
  C.Controls().InsertFront(&Parent);
  EXPECT_TRUE(Child->GLInitialized());
  C.EventPress(InputMouseButton(TVector2(5, 5), buttonLeft, 0));
  C.EventMotion(InputMotion(TVector2(5, 5), TVector2(6, 6), {buttonLeft}, 0));
  // Motion events are held back by the container; flushing delivers this one now, so focus is
  // current before it is checked.
  C.FlushPendingMotion();
  ASSERT_EQ(C.CapturedControl(0), Child);
  ASSERT_TRUE(C.Focus().Contains(Child));
  // Destruction must remove the control from the parent's list, the capture and the focus, or the
  // container would keep dangling pointers.
  delete Child;
  EXPECT_EQ(Parent.ControlsCount(), 0);
  EXPECT_EQ(C.CapturedControl(0), nullptr);
  EXPECT_EQ(C.Focus().Count(), 1);

  // Inserted while the window is closed: opened only when it opens.
  C.Open = false;
  TRecordingControl Late(Log, "Late");
  Parent.InsertFront(&Late);
  EXPECT_FALSE(Late.GLInitialized());
  C.Open = true;
  C.EventOpen(1);
  EXPECT_TRUE(Late.GLInitialized());
  // Removal is the reverse of insertion: it closes the control's context state and clears its
  // container.
  Parent.RemoveControl(&Late);
  EXPECT_FALSE(Late.GLInitialized());
  EXPECT_EQ(Late.Container(), nullptr);
}

TEST(ChildrenLists, MoveToFrontAndMakeSingle)
{
  TZelmarUserInterface P(nullptr), A(nullptr), B(nullptr), V(nullptr);
  P.InsertFront(&A);
  P.InsertFront(&B);
  // A was at index 0 behind B and must end up at index 1.
  A.MoveToFront();
  EXPECT_EQ(P.Controls(1), &A);
  TZelmarUserInterface Orphan(nullptr);
  // A control in no list has nothing to move within, and this is reported as an error.
  EXPECT_THROW(Orphan.MoveToFront(), EInternalError);
  std::vector<std::string> Log;
  TRecordingView View(Log, "View");
  // Replaces the controls of the given class and returns the one found before. A and B are not
  // views, so nothing is found and View simply joins them, making three.
  EXPECT_EQ(P.ChildrenList().MakeSingle(TZelmarView::StaticClassInfo(), &View, true), nullptr);
  EXPECT_EQ(P.ControlsCount(), 3);
  // A null replacement only removes: View comes back as the result and the two plain controls
  // stay.
  EXPECT_EQ(P.ChildrenList().MakeSingle(TZelmarView::StaticClassInfo(), nullptr, true), &View);
  EXPECT_EQ(P.ControlsCount(), 2);
}

// Persistence ------------------------------------------------------------------------------

TEST(UserInterfacePersistence, ChildrenRoundTrip)
{
  TComponent Owner(nullptr);
  auto *Root = new TZelmarUserInterface(&Owner);
  Root->SetName("Root");
  Root->SetWidth(300);
  auto *A = new TZelmarUserInterface(&Owner);
  A->SetName("A");
  A->SetTranslation(TVector2(7, 8));
  A->SetBorderColor(TVector4(1, 0, 0, 1));
  auto *Sub = new TZelmarUserInterface(&Owner);
  Sub->SetName("Sub");
  // A subcomponent is left out of the saved children, so only A is expected after loading.
  Sub->SetSubComponent(true);
  Root->InsertFront(A);
  Root->InsertFront(Sub);
  const std::string Text = ComponentToJsonText(Root);
  EXPECT_NE(Text.find("\"$Children\""), std::string::npos);
  // The quotes are part of the search, so only the exact name matches.
  EXPECT_EQ(Text.find("\"Sub\""), std::string::npos);

  TComponent Owner2(nullptr);
  auto *Loaded = dynamic_cast<TZelmarUserInterface *>(ComponentLoadFromString(Text, &Owner2));
  ASSERT_NE(Loaded, nullptr);
  EXPECT_FLOAT_EQ(Loaded->Width(), 300);
  // An assertion that stops the test, because the next line reads child 0.
  ASSERT_EQ(Loaded->ControlsCount(), 1);
  TZelmarUserInterface *LA = Loaded->Controls(0);
  EXPECT_EQ(LA->Name(), "A");
  EXPECT_FLOAT_EQ(LA->Translation().X, 7);
  EXPECT_FLOAT_EQ(LA->Translation().Y, 8);
  EXPECT_FLOAT_EQ(LA->BorderColor().X, 1);
}

TEST(UserInterfacePersistence, LegacyValuesAndWarnings)
{
  test::TLogCapture Warnings;
  TComponent Owner(nullptr);
  auto *Loaded = dynamic_cast<TZelmarUserInterface *>(ComponentLoadFromString(
      R"({"$$ClassName": "TZelmarUserInterface", "Name": "Old", "HorizontalAnchorDelta": 15, "Left": 3})",
      &Owner));
  ASSERT_NE(Loaded, nullptr);
  // The old anchor delta is carried over into Translation, whereas Left keeps its own value and
  // produces a warning.
  EXPECT_FLOAT_EQ(Loaded->Translation().X, 15);
  EXPECT_FLOAT_EQ(Loaded->Left(), 3);
  EXPECT_EQ(Warnings.CountWarnings("Left is deprecated (on TZelmarUserInterface \"Old\")"), 1);
}

TEST(UserInterfacePersistence, UserInterfaceLoadRefusesOtherRoots)
{
  const std::string Dir = ::testing::TempDir();
  TComponent Owner(nullptr);
  auto *Plain = new TZelmarComponent(&Owner);
  // Saved under the same extension as the real interface file, so only the class of the root can
  // tell the two apart.
  ComponentSave(Plain, "file://" + Dir + "plain.zelmar-user-interface");
  auto *Ui = new TZelmarUserInterface(&Owner);
  Ui->SetName("Ui");
  UserInterfaceSave(Ui, "file://" + Dir + "ui.zelmar-user-interface");
  TComponent Owner2(nullptr);
  EXPECT_THROW(UserInterfaceLoad("file://" + Dir + "plain.zelmar-user-interface", &Owner2), EInvalidCast);
  // A refused load must leave nothing behind: the component already read may not stay with the
  // owner it was given.
  EXPECT_EQ(Owner2.ComponentCount(), 0);
  TZelmarUserInterface *L = UserInterfaceLoad("file://" + Dir + "ui.zelmar-user-interface", &Owner2);
  EXPECT_EQ(L->Name(), "Ui");
}

} // namespace
