// Editing a sprite sheet: every operation on a sheet made in edit mode changes the
// model, marks it modified and tells the sheet's events; on a sheet read without edit
// mode every one of them is refused with EReadOnlyMode and changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/images/images.h"
#include "engine/loaders/sprite_sheet.h"
#include "support/test_env.h"

namespace zelmar {
namespace sprite_sheet_editing_test {

using namespace test;

/* Writes every event of a sheet as one line of text; frames are known by their width. */
class TEventRecorder {
public:
  // Points the sheet's ten event slots at this object's methods, so the sheet holds this address
  // and the recorder must exist while the sheet is being edited. The tests fill the sheet first
  // and attach the recorder afterwards. Events raised during the setup therefore don't reach Log,
  // and an empty Log means that the edit under test told nothing.
  explicit TEventRecorder(TZelmarSpriteSheet &ASheet) : Sheet(ASheet)
  {
    Sheet.OnUrlChanged = TSpriteSheetEvent::Method<&TEventRecorder::UrlChanged>(this);
    Sheet.OnModifiedStateChanged = TSpriteSheetEvent::Method<&TEventRecorder::ModifiedChanged>(this);
    Sheet.OnAnimationAdded = TSpriteSheetAnimationEvent::Method<&TEventRecorder::AnimationAdded>(this);
    Sheet.OnAnimationRemoved = TSpriteSheetAnimationEvent::Method<&TEventRecorder::AnimationRemoved>(this);
    Sheet.OnAnimationMoved = TSpriteSheetAnimationMoveEvent::Method<&TEventRecorder::AnimationMoved>(this);
    Sheet.OnFrameAdded = TSpriteSheetFrameEvent::Method<&TEventRecorder::FrameAdded>(this);
    Sheet.OnFrameRemoved = TSpriteSheetFrameEvent::Method<&TEventRecorder::FrameRemoved>(this);
    Sheet.OnFrameMoved = TSpriteSheetFrameMoveEvent::Method<&TEventRecorder::FrameMoved>(this);
    Sheet.OnMaxAtlasSizeChanged = TSpriteSheetSizeEvent::Method<&TEventRecorder::MaxSizeChanged>(this);
    Sheet.OnSaved = TSpriteSheetSavedEvent::Method<&TEventRecorder::Saved>(this);
  }
  // The events in the order they came, joined by "; ", for example "added d; modified". Tests
  // compare the whole string, so a missing, repeated, extra or reordered event fails as well as a
  // wrong one.
  std::string Log;

private:
  // The conditional is the whole right side of +=, so the separator goes in front of a line just
  // when something is already logged; the first entry has none before it.
  void Add(const std::string &Line) { Log += Log.empty() ? Line : "; " + Line; }
  void UrlChanged() { Add("url " + Sheet.Url()); }
  // The event carries no argument, so the handler asks the sheet for its state. This relies on the
  // flag being switched before the event is told: ClearModifiedState on a modified sheet then logs
  // "saved state".
  void ModifiedChanged() { Add(Sheet.Modified() ? "modified" : "saved state"); }
  void AnimationAdded(TZelmarSpriteSheetAnimation *A) { Add("added " + A->Name()); }
  // Reads the name from the animation being removed, so the sheet has to keep the object alive
  // until this handler returns. FrameRemoved needs the same of its frame for the width.
  void AnimationRemoved(TZelmarSpriteSheetAnimation *A) { Add("removed " + A->Name()); }
  void AnimationMoved(TZelmarSpriteSheetAnimation *A, Integer Old, Integer New)
  {
    Add("moved " + A->Name() + " " + std::to_string(Old) + "->" + std::to_string(New));
  }
  // Width stands for identity here, which works because FillSheet gives its frames different
  // widths. An edit that adds a second frame of width 2 can be told from the first by its place in
  // the order alone.
  void FrameAdded(TZelmarSpriteSheetFrame *F) { Add("frame added " + std::to_string(F->Width())); }
  void FrameRemoved(TZelmarSpriteSheetFrame *F) { Add("frame removed " + std::to_string(F->Width())); }
  void FrameMoved(TZelmarSpriteSheetFrame *F, Integer Old, Integer New)
  {
    Add("frame moved " + std::to_string(F->Width()) + " " + std::to_string(Old) + "->" + std::to_string(New));
  }
  void MaxSizeChanged(Integer W, Integer H) { Add("max " + std::to_string(W) + "x" + std::to_string(H)); }
  // Logs the last part of the URL, because the folder is a temporary one and the expected text
  // should not depend on it.
  void Saved(const std::string &Url) { Add("saved " + ExtractUriName(Url)); }
  TZelmarSpriteSheet &Sheet;
};

/* Animation names in order, comma-separated. */
std::string AnimationOrder(const TZelmarSpriteSheet &Sheet)
{
  std::string Result;
  for (const auto &A : Sheet.Animations)
    Result += (Result.empty() ? "" : ",") + A->Name();
  return Result;
}

/* Widths of the frames of the first animation in order, comma-separated. */
std::string FrameOrder(const TZelmarSpriteSheet &Sheet)
{
  std::string Result;
  // A sheet without animations gives an empty string, as does a first animation without frames.
  // After "a" is moved away or removed, the result describes whichever animation now comes first.
  if (!Sheet.Animations.empty())
    for (const auto &F : Sheet.Animations[0]->Frames)
      Result += (Result.empty() ? "" : ",") + std::to_string(F->Width());
  return Result;
}

/* Animations a (frames 1, 2 and 3 pixels wide), b and c; not modified. */
void FillSheet(TZelmarSpriteSheet &Sheet)
{
  // Needs a sheet in edit mode, since AddAnimation refuses a new name on a read-only one. The
  // sheet owns the animation; A is a borrowed pointer used to add the frames.
  TZelmarSpriteSheetAnimation *A = Sheet.AddAnimation("a");
  for (Cardinal W = 1; W <= 3; ++W)
    A->AddFrame(TRGBAlphaImage(W, 1, 1));
  Sheet.AddAnimation("b");
  Sheet.AddAnimation("c");
  // Adding animations and frames has set the modified flag. It must be cleared here, because the
  // sheet tells "modified" when the flag goes from false to true, and the first edit of a case
  // would otherwise tell nothing.
  Sheet.ClearModifiedState();
}

// Returns a borrowed pointer; the sheet's list owns the animation. The index isn't checked, so it
// must be from 0 to one less than the number of animations. After a move the same index means
// another animation.
TZelmarSpriteSheetAnimation *Anim(TZelmarSpriteSheet &S, int I)
{
  return S.Animations[std::size_t(I)].get();
}

// Looks in the first animation whatever its name is, so in a filled sheet the frames 0, 1 and 2
// are those 1, 2 and 3 pixels wide. The index isn't checked.
TZelmarSpriteSheetFrame *Frame(TZelmarSpriteSheet &S, int I)
{
  return S.Animations[0]->Frames[std::size_t(I)].get();
}

// One row of the table: Edit runs on a freshly filled sheet, and the strings describe what must be
// found afterwards. Name goes into the failure trace.
struct TEditCase {
  const char *Name;
  // The rows hold generic lambdas; storing them under this signature makes their auto parameter a
  // TZelmarSpriteSheet. They run inside the test, so they may make expectations of their own.
  std::function<void(TZelmarSpriteSheet &)> Edit;
  // Events is the complete expected log, and the expected modified flag is worked out from it too.
  // Frames is compared just when "a" is still the first animation, so rows that move or remove "a"
  // leave it empty.
  const char *Events, *Animations, *Frames;
};

// Expected logs name the specific event first and "modified" after it. Edits that change nothing,
// such as moving the first animation up or removing an index past the end, expect an empty log
// instead of an exception. Renaming and changing the frame rate have no event of their own here,
// so "modified" is their whole log.
const TEditCase EditCases[] = {
    {"add animation", [](auto &S) { S.AddAnimation("d"); }, "added d; modified", "a,b,c,d", "1,2,3"},
    {"add existing animation", [](auto &S) { EXPECT_EQ(S.AddAnimation("b"), Anim(S, 1)); }, "", "a,b,c",
     "1,2,3"},
    {"two changes tell modified once",
     [](auto &S) {
       // The first addition switches the flag and tells "modified"; the second finds it already
       // set and tells just its own event. That is why "modified" stands between the two additions
       // in the expected log.
       S.AddAnimation("d");
       S.AddAnimation("e");
     },
     "added d; modified; added e", "a,b,c,d,e", "1,2,3"},
    {"remove animation", [](auto &S) { S.RemoveAnimation(Anim(S, 1)); }, "removed b; modified", "a,c",
     "1,2,3"},
    {"remove animation not listed",
     [](auto &S) {
       // This second sheet has its own animation called "b". Passing that one to S must leave S's
       // "b" in place, so removal has to go by the object and not by its name.
       TZelmarSpriteSheet Other(true);
       S.RemoveAnimation(Other.AddAnimation("b"));
     },
     "", "a,b,c", "1,2,3"},
    {"remove animation by name", [](auto &S) { S.RemoveAnimationByName("c"); }, "removed c; modified", "a,b",
     "1,2,3"},
    {"remove missing name", [](auto &S) { S.RemoveAnimationByName("zz"); }, "", "a,b,c", "1,2,3"},
    {"remove animation by index", [](auto &S) { S.RemoveAnimationByIndex(0); }, "removed a; modified", "b,c",
     ""},
    {"remove index out of range", [](auto &S) { S.RemoveAnimationByIndex(3); }, "", "a,b,c", "1,2,3"},
    {"move animation", [](auto &S) { S.MoveAnimation(0, 2); }, "moved a 0->2; modified", "b,c,a", ""},
    {"move animation up", [](auto &S) { S.MoveAnimationUp(Anim(S, 2)); }, "moved c 2->1; modified", "a,c,b",
     "1,2,3"},
    {"move first animation up", [](auto &S) { S.MoveAnimationUp(Anim(S, 0)); }, "", "a,b,c", "1,2,3"},
    {"move animation down", [](auto &S) { S.MoveAnimationDown(Anim(S, 0)); }, "moved a 0->1; modified",
     "b,a,c", ""},
    {"move last animation down", [](auto &S) { S.MoveAnimationDown(Anim(S, 2)); }, "", "a,b,c", "1,2,3"},
    {"move animation to top", [](auto &S) { S.MoveAnimationToTop(Anim(S, 2)); }, "moved c 2->0; modified",
     "c,a,b", ""},
    {"move animation to bottom", [](auto &S) { S.MoveAnimationToBottom(Anim(S, 0)); },
     "moved a 0->2; modified", "b,c,a", ""},
    {"rename animation", [](auto &S) { Anim(S, 1)->SetName("bee"); }, "modified", "a,bee,c", "1,2,3"},
    {"rename to the same name", [](auto &S) { Anim(S, 1)->SetName("b"); }, "", "a,b,c", "1,2,3"},
    {"frames per second",
     [](auto &S) {
       // The setter has no event that carries the new rate, so the value is read back here, inside
       // the edit.
       Anim(S, 0)->SetFramesPerSecond(24);
       EXPECT_EQ(Anim(S, 0)->FramesPerSecond(), 24);
     },
     "modified", "a,b,c", "1,2,3"},
    {"add empty frame", [](auto &S) { Anim(S, 0)->AddFrame(); }, "frame added 0; modified", "a,b,c",
     "1,2,3,0"},
    {"add image frame", [](auto &S) { Anim(S, 0)->AddFrame(TRGBAlphaImage(4, 2, 1)); },
     "frame added 4; modified", "a,b,c", "1,2,3,4"},
    {"add copy of a frame",
     [](auto &S) {
       // The source is the frame 2 pixels wide, so the copy appears as a second 2 at the end of
       // the order. It must point to the animation it was added to and have an image object of its
       // own; sharing the image would tie the two frames together.
       TZelmarSpriteSheetFrame *Copy = Anim(S, 0)->AddFrame(*Frame(S, 1));
       EXPECT_EQ(Copy->Animation, Anim(S, 0));
       // A failed ASSERT returns from this lambda alone; the checks in the test loop still run
       // after it.
       ASSERT_NE(Copy->FrameImage, nullptr);
       EXPECT_NE(Copy->FrameImage.get(), Frame(S, 1)->FrameImage.get());
     },
     "frame added 2; modified", "a,b,c", "1,2,3,2"},
    {"add cut frame", [](auto &S) { Anim(S, 0)->AddFrame(TRGBAlphaImage(8, 8, 1), 1, 0, 6, 6, 2, 2, 5, 5); },
     "frame added 5; modified", "a,b,c", "1,2,3,5"},
    {"remove frame", [](auto &S) { Anim(S, 0)->RemoveFrame(Frame(S, 1)); }, "frame removed 2; modified",
     "a,b,c", "1,3"},
    {"remove frame of another animation",
     [](auto &S) {
       // The preparation leaves its own traces: adding the frame to "b" logs "frame added 0;
       // modified" and clearing the flag logs "saved state". Removing that frame through "a" must
       // add nothing more, so the log ends there.
       TZelmarSpriteSheetFrame *Other = Anim(S, 1)->AddFrame();
       S.ClearModifiedState();
       Anim(S, 0)->RemoveFrame(Other);
     },
     "frame added 0; modified; saved state", "a,b,c", "1,2,3"},
    {"move frame", [](auto &S) { Anim(S, 0)->MoveFrame(0, 2); }, "frame moved 1 0->2; modified", "a,b,c",
     "2,3,1"},
    {"move frame up", [](auto &S) { Anim(S, 0)->MoveFrameUp(Frame(S, 2)); }, "frame moved 3 2->1; modified",
     "a,b,c", "1,3,2"},
    {"move first frame up", [](auto &S) { Anim(S, 0)->MoveFrameUp(Frame(S, 0)); }, "", "a,b,c", "1,2,3"},
    {"move frame down", [](auto &S) { Anim(S, 0)->MoveFrameDown(Frame(S, 1)); },
     "frame moved 2 1->2; modified", "a,b,c", "1,3,2"},
    {"move last frame down", [](auto &S) { Anim(S, 0)->MoveFrameDown(Frame(S, 2)); }, "", "a,b,c", "1,2,3"},
    {"move frame to top", [](auto &S) { Anim(S, 0)->MoveFrameToTop(Frame(S, 2)); },
     "frame moved 3 2->0; modified", "a,b,c", "3,1,2"},
    {"move frame to bottom", [](auto &S) { Anim(S, 0)->MoveFrameToBottom(Frame(S, 0)); },
     "frame moved 1 0->2; modified", "a,b,c", "2,3,1"},
    {"url", [](auto &S) { S.SetUrl("file:///tmp/x.zelmar-sprite-sheet"); },
     "url file:///tmp/x.zelmar-sprite-sheet; modified", "a,b,c", "1,2,3"},
    {"max atlas size", [](auto &S) { S.SetMaxAtlasSize(64, 32); }, "max 64x32", "a,b,c", "1,2,3"},
    {"same max atlas size", [](auto &S) { S.SetMaxAtlasSize(1024, 1024); }, "", "a,b,c", "1,2,3"},
};

TEST(SpriteSheetEditing, OperationsChangeTheSheetAndTellTheirEvents)
{
  for (const TEditCase &C : EditCases) {
    SCOPED_TRACE(C.Name);
    TZelmarSpriteSheet Sheet(true);
    FillSheet(Sheet);
    ASSERT_FALSE(Sheet.Modified());
    // Attached after the filled sheet is known to be unmodified, so the log begins with the edit
    // itself.
    TEventRecorder Events(Sheet);
    C.Edit(Sheet);
    EXPECT_EQ(Events.Log, C.Events);
    EXPECT_EQ(AnimationOrder(Sheet), C.Animations);
    // Reading the first animation is possible because the rows all leave at least two. When "a" is
    // no longer first, the frame order would belong to another animation, and the comparison is
    // skipped.
    if (Sheet.Animations[0]->Name() == "a") {
      EXPECT_EQ(FrameOrder(Sheet), C.Frames);
    }
    // Derives the expected flag from the expected log. "added d; modified" gives true and an empty
    // log false. "frame added 0; modified; saved state" gives false because the flag was cleared
    // again, and "max 64x32" gives false because a new atlas limit is told without marking the
    // sheet.
    EXPECT_EQ(Sheet.Modified(), std::string(C.Events).find("modified") != std::string::npos &&
                                    std::string(C.Events).find("saved state") == std::string::npos);
    // Whatever the edit did, the links back to the owner must hold: animations point to this sheet
    // and frames to the animation that lists them. The setters depend on these links to reach the
    // sheet they have to mark.
    for (const auto &A : Sheet.Animations) {
      EXPECT_EQ(A->SpriteSheet, &Sheet);
      for (const auto &F : A->Frames)
        EXPECT_EQ(F->Animation, A.get());
    }
  }
}

TEST(SpriteSheetEditing, FrameGeometrySettersMarkTheSheetModified)
{
  using TGet = Integer (TZelmarSpriteSheetFrame::*)() const;
  using TSet = void (TZelmarSpriteSheetFrame::*)(Integer);
  // Pointers to member functions let one loop put all eight getter and setter pairs through the
  // same steps. A new geometry property needs just one more row.
  const struct {
    const char *Name;
    TGet Get;
    TSet Set;
  } Cases[] = {
      {"X", &TZelmarSpriteSheetFrame::X, &TZelmarSpriteSheetFrame::SetX},
      {"Y", &TZelmarSpriteSheetFrame::Y, &TZelmarSpriteSheetFrame::SetY},
      {"Width", &TZelmarSpriteSheetFrame::Width, &TZelmarSpriteSheetFrame::SetWidth},
      {"Height", &TZelmarSpriteSheetFrame::Height, &TZelmarSpriteSheetFrame::SetHeight},
      {"FrameX", &TZelmarSpriteSheetFrame::FrameX, &TZelmarSpriteSheetFrame::SetFrameX},
      {"FrameY", &TZelmarSpriteSheetFrame::FrameY, &TZelmarSpriteSheetFrame::SetFrameY},
      {"FrameWidth", &TZelmarSpriteSheetFrame::FrameWidth, &TZelmarSpriteSheetFrame::SetFrameWidth},
      {"FrameHeight", &TZelmarSpriteSheetFrame::FrameHeight, &TZelmarSpriteSheetFrame::SetFrameHeight},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    TZelmarSpriteSheet Sheet(true);
    FillSheet(Sheet);
    TEventRecorder Events(Sheet);
    TZelmarSpriteSheetFrame &F = *Frame(Sheet, 1);
    // The starting value is read instead of assumed, so the steps below work for any property. The
    // parentheses around F.*C.Get are required, because a call binds more tightly than the .*
    // operator.
    const Integer Old = (F.*C.Get)();
    // The same value is no change.
    (F.*C.Set)(Old);
    EXPECT_EQ(Events.Log, "");
    EXPECT_FALSE(Sheet.Modified());
    (F.*C.Set)(Old + 5);
    EXPECT_EQ((F.*C.Get)(), Old + 5);
    EXPECT_EQ(Events.Log, "modified");
    EXPECT_TRUE(Sheet.Modified());
    // Once modified, further changes tell nothing more.
    (F.*C.Set)(Old + 6);
    EXPECT_EQ(Events.Log, "modified");
  }

  TZelmarSpriteSheet Sheet(true);
  FillSheet(Sheet);
  TEventRecorder Events(Sheet);
  // A newly added frame is not trimmed, so setting false is no change and must stay silent; true
  // then is the first change the sheet hears of.
  Frame(Sheet, 0)->SetTrimmed(false);
  EXPECT_EQ(Events.Log, "");
  Frame(Sheet, 0)->SetTrimmed(true);
  EXPECT_TRUE(Frame(Sheet, 0)->Trimmed());
  EXPECT_EQ(Events.Log, "modified");

  // Untrim changes geometry through the setters too.
  Sheet.ClearModifiedState();
  // The log is emptied after the flag is cleared, not before: clearing a set flag is itself an
  // event and would leave "saved state" in the log.
  Events.Log.clear();
  // The last two arguments make the frame 5 pixels wide, while 6 is the full frame width it was
  // cut from. Untrim below takes the width from 5 back to 6 and FrameX from 1 to 0.
  TZelmarSpriteSheetFrame &Cut = *Anim(Sheet, 0)->AddFrame(TRGBAlphaImage(8, 8, 1), 1, 0, 6, 6, 2, 2, 5, 5);
  // Adding the frame has marked the sheet and filled the log again, so both are reset a second
  // time. What follows is then the work of Untrim alone, which changes several values but tells
  // "modified" once.
  Sheet.ClearModifiedState();
  Events.Log.clear();
  Cut.Untrim();
  EXPECT_EQ(Cut.Width(), 6);
  EXPECT_EQ(Cut.FrameX(), 0);
  EXPECT_EQ(Events.Log, "modified");

  // A frame in no animation has no sheet to tell.
  TZelmarSpriteSheetFrame Alone;
  Alone.SetWidth(3);
  EXPECT_EQ(Alone.Width(), 3);
}

TEST(SpriteSheetEditing, RefusedChangesLeaveTheSheet)
{
  TZelmarSpriteSheet Sheet(true);
  FillSheet(Sheet);
  TEventRecorder Events(Sheet);
  // Three animations have the indexes 0 to 2, so 3 is one past the end. Moving with a bad index
  // raises, unlike RemoveAnimationByIndex, which ignores the same index in the table above.
  EXPECT_THROW(Sheet.MoveAnimation(0, 3), EConvertError);
  EXPECT_THROW(Sheet.MoveAnimation(-1, 0), EConvertError);
  EXPECT_THROW(Anim(Sheet, 0)->MoveFrame(3, 0), EConvertError);
  // A rate of zero is refused before it is stored; otherwise the sheet would be marked as modified
  // and the checks at the end would fail.
  EXPECT_THROW(Anim(Sheet, 0)->SetFramesPerSecond(0), EConvertError);
  // A frame from an image that cannot be loaded is not added.
  TTempDir Dir;
  // The folder is new and nobody writes missing.png. The type of the exception is left open; what
  // matters is that the failure comes before the frame is listed and told.
  EXPECT_ANY_THROW(Anim(Sheet, 0)->AddFrame(FilenameToUriSafe(Dir.File("missing.png"))));
  EXPECT_EQ(Events.Log, "");
  EXPECT_EQ(AnimationOrder(Sheet), "a,b,c");
  EXPECT_EQ(FrameOrder(Sheet), "1,2,3");
  EXPECT_FALSE(Sheet.Modified());
}

TEST(SpriteSheetEditing, SavingClearsTheModifiedState)
{
  TTempDir Dir;
  TZelmarSpriteSheet Sheet(true);
  FillSheet(Sheet);
  // Sets the modified flag before the recorder is attached, so Save has something to clear and the
  // addition isn't in the log.
  Sheet.AddAnimation("d");
  TEventRecorder Events(Sheet);
  const std::string Url = FilenameToUriSafe(Dir.File("s.zelmar-sprite-sheet"));
  Sheet.Save(Url);
  // Save takes over the URL, then clears the flag, and tells that it has saved last. The new URL
  // adds no "modified" to the log because the sheet was already modified when it changed.
  EXPECT_EQ(Events.Log, "url " + Url + "; saved state; saved s.zelmar-sprite-sheet");
  EXPECT_FALSE(Sheet.Modified());
}

/* A sheet read without edit mode: animations walk (2 frames) and jump (1 frame). */
std::unique_ptr<TZelmarSpriteSheet> ReadOnlySheet(const TTempDir &Dir)
{
  // Sub-textures are grouped by the part of the name before the number, so walk_1 and walk_2
  // become one animation and jump_1 another, in order of appearance. The image hero.png is named
  // but not written, so reading the sheet must not depend on it.
  WriteFile(Dir.File("hero.zelmar-sprite-sheet"),
            "<TextureAtlas imagePath=\"hero.png\" width=\"64\" height=\"64\">"
            "<SubTexture name=\"walk_1\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"
            "<SubTexture name=\"walk_2\" x=\"8\" y=\"0\" width=\"8\" height=\"8\"/>"
            "<SubTexture name=\"jump_1\" x=\"16\" y=\"0\" width=\"8\" height=\"8\"/></TextureAtlas>");
  // A sheet made without the constructor argument is not in edit mode; the caller asserts this
  // before it relies on it.
  auto Sheet = std::make_unique<TZelmarSpriteSheet>();
  TFileStream Stream(Dir.File("hero.zelmar-sprite-sheet"), fmOpenRead);
  Sheet->Load(Stream, FilenameToUriSafe(Dir.File("hero.zelmar-sprite-sheet")));
  return Sheet;
}

TEST(SpriteSheetEditing, ReadOnlySheetRefusesEveryChange)
{
  TTempDir Dir;
  // Several rows would change nothing even in edit mode, such as moving the first animation up,
  // and some name an image that doesn't exist. All must still fail with EReadOnlyMode, so the mode
  // has to be checked before the position is looked at or a file is opened.
  const struct {
    const char *Name;
    std::function<void(TZelmarSpriteSheet &)> Edit;
  } Cases[] = {
      {"add animation", [](auto &S) { S.AddAnimation("run"); }},
      {"remove animation", [](auto &S) { S.RemoveAnimation(Anim(S, 0)); }},
      {"remove animation by name", [](auto &S) { S.RemoveAnimationByName("walk"); }},
      {"remove animation by index", [](auto &S) { S.RemoveAnimationByIndex(0); }},
      {"move animation", [](auto &S) { S.MoveAnimation(0, 1); }},
      {"move animation up", [](auto &S) { S.MoveAnimationUp(Anim(S, 1)); }},
      {"move first animation up", [](auto &S) { S.MoveAnimationUp(Anim(S, 0)); }},
      {"move animation down", [](auto &S) { S.MoveAnimationDown(Anim(S, 0)); }},
      {"move animation to top", [](auto &S) { S.MoveAnimationToTop(Anim(S, 1)); }},
      {"move animation to bottom", [](auto &S) { S.MoveAnimationToBottom(Anim(S, 0)); }},
      {"rename animation", [](auto &S) { Anim(S, 0)->SetName("run"); }},
      {"frames per second", [](auto &S) { Anim(S, 0)->SetFramesPerSecond(3); }},
      {"max atlas size", [](auto &S) { S.SetMaxAtlasSize(32, 32); }},
      {"add empty frame", [](auto &S) { Anim(S, 0)->AddFrame(); }},
      {"add copy of a frame", [](auto &S) { Anim(S, 0)->AddFrame(*Frame(S, 0)); }},
      {"add image frame", [](auto &S) { Anim(S, 0)->AddFrame(TRGBAlphaImage(2, 2, 1)); }},
      {"add frame from a URL", [](auto &S) { Anim(S, 0)->AddFrame(std::string("file:///nowhere.png")); }},
      {"add cut frame",
       [](auto &S) { Anim(S, 0)->AddFrame(TRGBAlphaImage(8, 8, 1), 0, 0, 4, 4, 0, 0, 4, 4); }},
      {"remove frame", [](auto &S) { Anim(S, 0)->RemoveFrame(Frame(S, 0)); }},
      {"move frame", [](auto &S) { Anim(S, 0)->MoveFrame(0, 1); }},
      {"move frame up", [](auto &S) { Anim(S, 0)->MoveFrameUp(Frame(S, 1)); }},
      {"move frame down", [](auto &S) { Anim(S, 0)->MoveFrameDown(Frame(S, 0)); }},
      {"move last frame down", [](auto &S) { Anim(S, 0)->MoveFrameDown(Frame(S, 1)); }},
      {"move frame to top", [](auto &S) { Anim(S, 0)->MoveFrameToTop(Frame(S, 1)); }},
      {"move frame to bottom", [](auto &S) { Anim(S, 0)->MoveFrameToBottom(Frame(S, 0)); }},
      {"import atlas frames",
       [](auto &S) { Anim(S, 0)->ImportAtlasFrames("file:///nowhere.png", 2, 2, true); }},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh sheet for each row keeps a wrongly accepted edit from affecting the rows after it.
    // Dir is shared, and the same small file is written again each time.
    const auto Sheet = ReadOnlySheet(Dir);
    ASSERT_FALSE(Sheet->EditMode());
    ASSERT_FALSE(Sheet->Modified()) << "reading is no change";
    TEventRecorder Events(*Sheet);
    EXPECT_EQ(MessageOf<EReadOnlyMode>([&] { C.Edit(*Sheet); }),
              "Can't edit spritesheet in read only state (reload in edit mode).");
    EXPECT_EQ(Events.Log, "");
    EXPECT_EQ(AnimationOrder(*Sheet), "walk,jump");
    EXPECT_EQ(FrameOrder(*Sheet), "8,8");
    // The width comes from the file: a new sheet starts with a limit of 1024, and reading this one
    // sets 64. The row that tries 32 must not get through.
    EXPECT_EQ(Sheet->MaxAtlasWidth, 64);
    EXPECT_FALSE(Sheet->Modified());
  }
  // Asking for an animation that exists changes nothing, so it is allowed.
  const auto Sheet = ReadOnlySheet(Dir);
  // The existing animation is found before the mode is checked, so the call returns the second
  // one, "jump". The same call with the unknown name "run" is refused in the table.
  EXPECT_EQ(Sheet->AddAnimation("jump"), Anim(*Sheet, 1));
}

} // namespace sprite_sheet_editing_test
} // namespace zelmar
