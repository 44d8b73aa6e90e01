// Text and FontStyle (glyph quads, justification, bounds events, fonts) checked against
// the embedded font's own metrics, and AudioClip and Sound playing a WAV made by sox
// through OpenAL Soft on its null output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/fonts/unicode.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_sound.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/base/limits.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_text_sound {

/* An events engine with a clock the test moves. */
class TTextSoundScene : public TX3DEventsEngine {
public:
  // The clock that GetTime and NextEventTime report. A test moves it through Step, so nothing here
  // depends on real time.
  Double Time = 0;
  // Counts the calls of NextEventTime, so two events sent at one clock value still get different
  // stamps: at time 0 the first is {0, 1} and the second {0, 2}.
  Cardinal Ticks = 0;
  Double GetTime() override { return Time; }
  TX3DTime NextEventTime() override { return {Time, ++Ticks}; }
  // The scene ignores reports of changed fields. The tests read the nodes and the received events
  // directly, so there is nothing to rebuild or redraw.
  void InternalChangedField(TX3DField &, TX3DChange) override {}
  /* Moves the clock to NewTime and steps Node's time functionality. */
  void Step(TX3DNode &Node, Double NewTime)
  {
    // The increase has to be taken before Time is overwritten, or it would come out as 0. A step
    // from 0.5 to 1.0 passes 0.5.
    const Double Increase = NewTime - Time;
    // The clock moves before the node is stepped, so a GetTime or NextEventTime call made from
    // inside SetTime already sees NewTime.
    Time = NewTime;
    // The result of TimeFunctionality is used without a check, so Node must be a time-dependent
    // node such as an AudioClip.
    Node.TimeFunctionality()->SetTime(false, NewTime, Increase);
  }
};

/* Records the values an event delivers, flattened. */
struct TValues {
  // Holds one inner vector per delivered event, in order of arrival, so its size is the number of
  // events received.
  std::vector<std::vector<float>> Received;
  void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
  {
    // V stays empty for a field type that the chain below does not handle, and it is stored all
    // the same. Such an event, for example the boolean isActive, can still be counted even though
    // its value is not kept.
    std::vector<float> V;
    // The dynamic type of Value picks the layout: a vector gives its components, a list of 2D
    // vectors gives x0, y0, x1, y1 and so on, and a time is narrowed from double to float.
    if (auto *V3 = dynamic_cast<const TSFVec3f *>(&Value))
      V = {V3->Value().X, V3->Value().Y, V3->Value().Z};
    else if (auto *V2 = dynamic_cast<const TSFVec2f *>(&Value))
      V = {V2->Value().X, V2->Value().Y};
    else if (auto *M = dynamic_cast<const TMFVec2f *>(&Value))
      for (Integer I = 0; I < M->Items().Count(); ++I)
        V.insert(V.end(), {M->Items()[I].X, M->Items()[I].Y});
    else if (auto *T = dynamic_cast<const TSFTime *>(&Value))
      V = {float(T->Value())};
    Received.push_back(V);
  }
  // The delegate keeps a pointer to this object, so the TValues must stay at its address for as
  // long as the event may still send.
  TX3DEventReceive Receiver() { return TX3DEventReceive::Method<&TValues::Receive>(this); }
};

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Puts the X3D header in front of Text, so a test passes nothing but node statements. Relative
// URLs in the scene resolve against BaseUrl, which is why the sound tests pass a scene URL inside
// their temporary directory.
TRoot Read(const std::string &Text, const std::string &BaseUrl = "file:///m/test.x3dv")
{
  return TRoot(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Interchange\n" + Text, BaseUrl));
}

// Gives null when the node found is not a T. The pointer is borrowed from Root and is valid while
// Root keeps the node.
template <class T> T *Named(TRoot &Root, const std::string &Name)
{
  return dynamic_cast<T *>(Root->FindNodeByName(T::StaticClass(), Name, false));
}

// Text -------------------------------------------------------------------------------------

/* The embedded font measured at its atlas size, as the text geometry measures it. */
struct TFontMetrics {
  // DefaultFont hands out a shared font object, not a private copy. A size set on it would be seen
  // by its other users, so the constructor and Width put the old size back.
  TZelmarFont *Font = TFontStyleNode::DefaultFont(ffSerif, false, false);
  TTextureFontData *Data = Font->FontData();
  Single Height = 0, Descender = 0;
  TFontMetrics()
  {
    const Single Old = Font->Size();
    // At the atlas size, font measures and the glyph data's pixel sizes use the same unit. The
    // tests can then add AdvanceX, Width and TextWidth together and scale the sum once.
    Font->SetSize(static_cast<Single>(Data->Size()));
    Height = Font->Height();
    Descender = Font->DescenderHeight();
    Font->SetSize(Old);
  }
  // The width is in atlas units, like Height. Callers multiply it by FontStyle size / Height to
  // get scene units.
  Single Width(const std::string &S)
  {
    const Single Old = Font->Size();
    Font->SetSize(static_cast<Single>(Data->Size()));
    const Single W = Font->TextWidth(S);
    Font->SetSize(Old);
    return W;
  }
  /* Glyphs of S that get a quad. */
  Integer Quads(const std::string &S)
  {
    Integer N = 0;
    // Goes by code points, not bytes, so a multi-byte character counts once. A code point without
    // a glyph, or with an empty bitmap such as a space, adds nothing: "a b" gives 2.
    for (Cardinal C : UTF8ToCodePoints(S))
      if (const auto *G = Data->Glyph(C); G && G->Width > 0 && G->Height > 0)
        ++N;
    return N;
  }
};

/* A Text's proxy with its point lists. */
struct TTextProxy {
  // Owns the proxy geometry. The three list pointers below point into nodes under it, so they must
  // not be used after this object is gone.
  TX3DNodeOwner<TAbstractGeometryNode> Node;
  TVector3List *Coords = nullptr;
  TVector2List *FontTexCoords = nullptr;
  TVector2List *BoundsTexCoords = nullptr;
  // Calling Proxy is also what sends the Text's origin and bounds events, so a test has to connect
  // its receivers before it constructs this object.
  explicit TTextProxy(TTextNode *Text)
  {
    TX3DGraphTraverseState State;
    TX3DGraphTraverseState *ProxyState = &State;
    Node = TX3DNodeOwner<TAbstractGeometryNode>(Text->Proxy(ProxyState));
    auto *Quads = dynamic_cast<TQuadSetNode *>(Node.get());
    // Without a quad set the three lists stay null and QuadCount gives 0, so a test that indexes
    // Coords should first check it or the quad count.
    if (!Quads)
      return;
    Coords = &dynamic_cast<TCoordinateNode *>(Quads->FdCoord->Value())->FdPoint->Items();
    auto *Multi = dynamic_cast<TMultiTextureCoordinateNode *>(Quads->FdTexCoord->Value());
    // Item 0 of the multi-texture coordinates addresses the font atlas. Item 1, when present,
    // holds the coordinates that run along the text's bounds.
    FontTexCoords = &dynamic_cast<TTextureCoordinateNode *>(Multi->FdTexCoord->Items(0))->FdPoint->Items();
    if (Multi->FdTexCoord->Count() > 1)
      if (auto *B = dynamic_cast<TTextureCoordinateNode *>(Multi->FdTexCoord->Items(1)))
        BoundsTexCoords = &B->FdPoint->Items();
  }
  // Each quad takes four consecutive points, so quad N starts at point 4 * N: 8 points are 2
  // quads, and the second starts at index 4.
  Integer QuadCount() const { return Coords ? Coords->Count() / 4 : 0; }
};

void ExpectNear2(const TVector2 &A, float X, float Y, const char *What)
{
  EXPECT_NEAR(A.X, X, 1e-5) << What;
  EXPECT_NEAR(A.Y, Y, 1e-5) << What;
}

// Works out the expected corners of both glyph quads from the font data by hand, then compares the
// atlas coordinates, bounds coordinates, events and box with the same metrics.
TEST(X3DText, OneLineWithoutFontStyle)
{
  TFontMetrics M;
  TRoot Root = Read("Shape { geometry DEF T Text { string \"Ab\" } }");
  auto *Text = Named<TTextNode>(Root, "T");
  ASSERT_NE(Text, nullptr);
  TTextSoundScene Scene;
  Text->SetScene(&Scene);
  TValues Origin, TextBounds;
  Text->EventOrigin->AddNotification(Origin.Receiver());
  Text->EventTextBounds->AddNotification(TextBounds.Receiver());

  TTextProxy P(Text);
  ASSERT_NE(P.Coords, nullptr);
  EXPECT_FALSE(P.Node->Solid());
  ASSERT_EQ(P.QuadCount(), M.Quads("Ab"));
  // The default FontStyle size is 1, so one line height in atlas units becomes 1 scene unit. With
  // a Height of 40, an atlas unit would be 0.025.
  const Single Scale = 1 / M.Height;
  // The pen starts at (0, 0): glyph "A" sits on the baseline y = 0.
  const auto *A = M.Data->Glyph('A');
  const auto *B = M.Data->Glyph('b');
  const TVector3 &LeftBottom = (*P.Coords)[0];
  // The glyph's own offset is subtracted from the pen position, and then half a unit of margin.
  // For an offset of 0 the left edge is at -0.5 * Scale.
  EXPECT_NEAR(LeftBottom.X, (0 - A->X - 0.5f) * Scale, 1e-5);
  EXPECT_NEAR(LeftBottom.Y, (0 - A->Y - 0.5f) * Scale, 1e-5);
  // Point 2 is the corner diagonally opposite point 0. The half-unit margin lies on both sides, so
  // each dimension grows by 1 in total.
  EXPECT_NEAR((*P.Coords)[2].X - LeftBottom.X, (A->Width + 1) * Scale, 1e-5);
  EXPECT_NEAR((*P.Coords)[2].Y - LeftBottom.Y, (A->Height + 1) * Scale, 1e-5);
  // Point 4 opens the second quad, so it shows that the pen moved by the advance of "A" before "b"
  // was placed.
  EXPECT_NEAR((*P.Coords)[4].X, (A->AdvanceX - B->X - 0.5f) * Scale, 1e-5);
  // The atlas rectangle with its half-texel margin, in corner order.
  const Single AW = Single(M.Data->Image().Width()), AH = Single(M.Data->Image().Height());
  // The atlas rectangle grows by the same half texel per side as the quad. Both then span Width +
  // 1 by Height + 1 units, and the glyph is not stretched.
  ExpectNear2((*P.FontTexCoords)[0], (A->ImageX - 0.5f) / AW, (A->ImageY - 0.5f) / AH, "atlas left-bottom");
  ExpectNear2((*P.FontTexCoords)[2], (A->ImageX + A->Width + 0.5f) / AW, (A->ImageY + A->Height + 0.5f) / AH,
              "atlas right-top");
  // Bounds coordinates: one unit per line height (1), from the first pen position.
  ASSERT_NE(P.BoundsTexCoords, nullptr);
  // With size 1 and the pen starting at (0, 0), the bounds coordinates equal the point's own
  // position.
  ExpectNear2((*P.BoundsTexCoords)[0], LeftBottom.X, LeftBottom.Y, "bounds");

  ASSERT_EQ(Origin.Received.size(), 1u);
  // The origin is one line height of 1 below y = 0. The numbers are exact, so no tolerance is
  // needed.
  EXPECT_EQ(Origin.Received[0], (std::vector<float>{0, -1, 0}));
  ASSERT_EQ(TextBounds.Received.size(), 1u);
  EXPECT_NEAR(TextBounds.Received[0][0], M.Width("Ab") * Scale, 1e-5);
  EXPECT_NEAR(TextBounds.Received[0][1], 1, 1e-6);

  // The Text's box comes from the font's metrics (not from the glyph quads): the line's
  // width, and one line height above the baseline, lowered by the descender.
  TX3DGraphTraverseState State;
  const TBox3D Box = Text->LocalBoundingBox(State, nullptr, nullptr);
  // The descender shifts the box without changing its height: for D = 0.2 it runs from -0.2 to
  // 0.8, which is still one line.
  const Single D = M.Descender * Scale;
  EXPECT_NEAR(Box.Data[0].X, 0, 1e-6);
  EXPECT_NEAR(Box.Data[1].X, M.Width("Ab") * Scale, 1e-5);
  EXPECT_NEAR(Box.Data[0].Y, -D, 1e-5);
  EXPECT_NEAR(Box.Data[1].Y, 1 - D, 1e-5);
  EXPECT_EQ(Box.Data[0].Z, 0);
  EXPECT_EQ(Box.Data[1].Z, 0);
  // Each quad is counted as two triangles.
  EXPECT_EQ(Text->TrianglesCount(State, nullptr, nullptr), Cardinal(2 * P.QuadCount()));
}

TEST(X3DText, BoxFollowsJustificationInLines)
{
  TFontMetrics M;
  struct TCase {
    const char *Justify;
    Single XMin, XMax; // in units of the widest line's width
    Single YMin, YMax; // in lines
  };
  // The three lines are each 1 high at the default size and spacing. MIDDLE centres the block of 3
  // on y = 0, giving -1.5 to 1.5, BEGIN hangs it below, and END stands it on top. The descender
  // plays no part in these three cases.
  const TCase Cases[] = {
      {"[\"MIDDLE\" \"MIDDLE\"]", -0.5f, 0.5f, -1.5f, 1.5f},
      {"[\"BEGIN\" \"BEGIN\"]", 0, 1, -3, 0},
      {"[\"END\" \"END\"]", -1, 0, 0, 3},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Justify);
    TRoot Root =
        Read(std::string("Shape { geometry DEF T Text { string [\"a\" \"bcd\" \"c\"] fontStyle FontStyle { "
                         "justify ") +
             Case.Justify + " } } }");
    auto *Text = Named<TTextNode>(Root, "T");
    ASSERT_NE(Text, nullptr);
    TX3DGraphTraverseState State;
    const TBox3D Box = Text->LocalBoundingBox(State, nullptr, nullptr);
    // "bcd" is the widest of the three strings and sets the width of the whole box. Dividing by
    // Height converts it to scene units at size 1.
    const Single Width = M.Width("bcd") / M.Height;
    EXPECT_NEAR(Box.Data[0].X, Case.XMin * Width, 1e-5);
    EXPECT_NEAR(Box.Data[1].X, Case.XMax * Width, 1e-5);
    EXPECT_NEAR(Box.Data[0].Y, Case.YMin, 1e-5);
    EXPECT_NEAR(Box.Data[1].Y, Case.YMax, 1e-5);
    // The world box is the local one transformed.
    EXPECT_NEAR(Text->BoundingBox(State, nullptr, nullptr).Data[1].Y, Case.YMax, 1e-5);
  }
}

TEST(X3DText, MiddleMiddleCentresEveryLine)
{
  TFontMetrics M;
  TRoot Root = Read("Shape { geometry DEF T Text { string [\"H\", \"HHH\", \"HH\"] fontStyle FontStyle { "
                    "justify [\"MIDDLE\", \"MIDDLE\"] size 2 spacing 1.5 } } }");
  auto *Text = Named<TTextNode>(Root, "T");
  TTextSoundScene Scene;
  Text->SetScene(&Scene);
  TValues Origin, LineBounds, TextBounds;
  Text->EventOrigin->AddNotification(Origin.Receiver());
  Text->EventLineBounds->AddNotification(LineBounds.Receiver());
  Text->EventTextBounds->AddNotification(TextBounds.Receiver());
  TTextProxy P(Text);
  // One quad per letter: 1 + 3 + 2 = 6.
  ASSERT_EQ(P.QuadCount(), 6);

  // Size 2 gives the scale and spacing 1.5 stretches the line, so LH comes to 2 * 1.5 = 3 scene
  // units whatever the font's height.
  const Single Scale = 2 / M.Height, LH = M.Height * 1.5f * Scale;
  const auto *H = M.Data->Glyph('H');
  const std::vector<std::string> Lines = {"H", "HHH", "HH"};
  // Index of the current line's first quad. It takes the values 0, 1 and 4 as the line lengths are
  // added.
  Integer Quad = 0;
  for (Integer I = 0; I < 3; ++I) {
    const Single X = -M.Width(Lines[I]) / 2;
    // The first 1.5 is the spacing and the second is half of the three lines. The baselines fall
    // at +0.5, -0.5 and -1.5 line heights, all raised by the descender, which is scaled by the
    // spacing too.
    const Single Y = M.Height * 1.5f * (1.5f - Single(I + 1)) + M.Descender * 1.5f;
    const TVector3 &LB = (*P.Coords)[Quad * 4];
    EXPECT_NEAR(LB.X, (X - H->X - 0.5f) * Scale, 1e-4) << "line " << I;
    EXPECT_NEAR(LB.Y, (Y - H->Y - 0.5f) * Scale, 1e-4) << "line " << I;
    Quad += Integer(Lines[I].size());
  }
  const Single MaxWidth = M.Width("HHH");
  ASSERT_EQ(Origin.Received.size(), 1u);
  EXPECT_NEAR(Origin.Received[0][0], -MaxWidth * Scale / 2, 1e-5);
  // Half of the three-line block lies below zero: -3 * 3 / 2 = -4.5.
  EXPECT_NEAR(Origin.Received[0][1], -LH * 3 / 2, 1e-5);
  ASSERT_EQ(LineBounds.Received.size(), 1u);
  ASSERT_EQ(LineBounds.Received[0].size(), 6u);
  for (Integer I = 0; I < 3; ++I) {
    // For centred text the horizontal bound is the mean of the line's width and the widest width.
    // The widest line gives its own width, and a line half as wide would give three quarters of
    // it. The receiver stores each line as an x, y pair, hence the index 2 * I.
    EXPECT_NEAR(LineBounds.Received[0][2 * I], (M.Width(Lines[I]) + MaxWidth) * Scale / 2, 1e-5);
    EXPECT_NEAR(LineBounds.Received[0][2 * I + 1], LH, 1e-5);
  }
  ASSERT_EQ(TextBounds.Received.size(), 1u);
  EXPECT_NEAR(TextBounds.Received[0][0], MaxWidth * Scale, 1e-5);
  EXPECT_NEAR(TextBounds.Received[0][1], 3 * LH, 1e-5);
}

TEST(X3DText, JustifyNames)
{
  struct TCase {
    const char *Name, *Justify;
    TX3DFontJustify Major, Minor;
    int Warnings;
  };
  // "center" earns two warnings, one for its lower case and one for being an old name, while
  // "RIGHT" earns one. An unknown minor value falls back to fjFirst with a warning, whereas an
  // empty string takes the default silently.
  const TCase Cases[] = {
      {"Default", "", fjBegin, fjFirst, 0},
      {"Empty", "justify []", fjBegin, fjFirst, 0},
      {"LowerCaseVrml1", "justify \"center\"", fjMiddle, fjFirst, 2},
      {"Vrml1RightAndEnd", "justify [\"RIGHT\", \"END\"]", fjEnd, fjEnd, 1},
      {"UnknownMinor", "justify [\"END\", \"SIDEWAYS\"]", fjEnd, fjFirst, 1},
      {"EmptyMajor", "justify [\"\", \"BEGIN\"]", fjBegin, fjBegin, 0},
  };
  for (const TCase &C : Cases) {
    TRoot Root = Read(std::string("DEF F FontStyle { ") + C.Justify + " }");
    auto *F = Named<TFontStyleNode>(Root, "F");
    ASSERT_NE(F, nullptr) << C.Name;
    // The capture starts after the scene is read, so the count covers just the warnings from the
    // justification getters.
    TLogCapture Log;
    EXPECT_EQ(F->GetJustify(), C.Major) << C.Name;
    EXPECT_EQ(F->GetJustifyMinor(), C.Minor) << C.Name;
    // The warnings come once per node.
    F->GetJustify();
    F->GetJustifyMinor();
    EXPECT_EQ(Log.CountWarnings("VRML/X3D: Font justify"), C.Warnings) << C.Name << "\n" << Log.WarningText();
  }
  // SetJustify keeps the other item and always writes two.
  TRoot Root = Read("DEF F FontStyle { justify \"END\" }");
  auto *F = Named<TFontStyleNode>(Root, "F");
  // The node starts with the single item "END". Setting the minor value has to add a second item
  // and leave the major one at fjEnd.
  F->SetJustifyMinor(fjMiddle);
  EXPECT_EQ(F->FdJustify->Items().Count(), 2);
  EXPECT_EQ(F->GetJustify(), fjEnd);
  EXPECT_EQ(F->GetJustifyMinor(), fjMiddle);
}

TEST(X3DText, MaxDisplayCharsAndSpaces)
{
  TFontMetrics M;
  struct TCase {
    const char *Name;
    Integer MaxDisplayChars;
    Integer Quads;
  };
  // The limit runs across lines: 5 shows the three letters of "abc" and two of "defgh". A limit of
  // -1 shows all 8 letters, and 0 shows none.
  const TCase Cases[] = {{"All", -1, 8}, {"FirstLineAndTwo", 5, 5}, {"Nothing", 0, 0}, {"Exactly3", 3, 3}};
  for (const TCase &C : Cases) {
    TRoot Root = Read("Shape { geometry DEF T Text { string [\"abc\", \"defgh\"] maxDisplayChars " +
                      std::to_string(C.MaxDisplayChars) + " } }");
    auto *Text = Named<TTextNode>(Root, "T");
    TTextSoundScene Scene;
    Text->SetScene(&Scene);
    TValues TextBounds;
    Text->EventTextBounds->AddNotification(TextBounds.Receiver());
    TTextProxy P(Text);
    EXPECT_EQ(P.QuadCount(), C.Quads) << C.Name;
    // textBounds always measures the full lines.
    ASSERT_EQ(TextBounds.Received.size(), 1u) << C.Name;
    EXPECT_NEAR(TextBounds.Received[0][0], M.Width("defgh") / M.Height, 1e-5) << C.Name;
  }

  // A space has no quad but moves the pen.
  TRoot Root = Read("Shape { geometry DEF T Text { string \"a b\" } }");
  TTextProxy P(Named<TTextNode>(Root, "T"));
  ASSERT_EQ(P.QuadCount(), 2);
  const auto *A = M.Data->Glyph('a'), *Space = M.Data->Glyph(' '), *B = M.Data->Glyph('b');
  // The second quad belongs to "b", since the space has none. Its pen position is the sum of the
  // advances of "a" and of the space.
  EXPECT_NEAR((*P.Coords)[4].X, (A->AdvanceX + Space->AdvanceX - B->X - 0.5f) / M.Height, 1e-5);
}

TEST(X3DText, GlyphBudgetCutsTheRestWithAWarning)
{
  // Limits() is shared by the whole program, so the old values are copied first and put back as
  // soon as the proxy is built, ahead of the checks.
  const TZelmarLimits Saved = Limits();
  Limits().X3DMaxTextGlyphs = 100;
  // 300 glyphs over two lines: the first 100 are shown, one warning names the node.
  TRoot Root = Read("Shape { geometry DEF Long Text { string [\"" + std::string(150, 'a') + "\", \"" +
                    std::string(150, 'b') + "\"] } }");
  test::TLogCapture Log;
  TTextProxy P(Named<TTextNode>(Root, "Long"));
  Limits() = Saved;
  EXPECT_EQ(P.QuadCount(), 100);
  EXPECT_EQ(Log.CountWarnings("more than 100 glyphs (Limits().X3DMaxTextGlyphs)"), 1) << Log.WarningText();
  // This counts the same single warning by the node's name, which shows that the message tells the
  // user which Text was cut.
  EXPECT_EQ(Log.CountWarnings("Long"), 1) << Log.WarningText();
}

TEST(X3DText, FontFamilyCustomFontAndTexture)
{
  TRoot Root = Read("DEF F FontStyle { family [\"Fancy\", \"SANS\"] style \"BOLDITALIC\" }");
  auto *F = Named<TFontStyleNode>(Root, "F");
  {
    TLogCapture Log;
    // The unknown "Fancy" is passed over with a warning, and the next name in the list decides the
    // family.
    EXPECT_EQ(F->Family(), ffSans);
    EXPECT_EQ(Log.CountWarnings("VRML/X3D: Font family \"Fancy\" not supported"), 1);
  }
  EXPECT_TRUE(F->Bold());
  EXPECT_TRUE(F->Italic());
  F->SetBold(false);
  // Clearing bold on BOLDITALIC must leave the italic part in place.
  EXPECT_EQ(F->Style(), fsItalic);
  TZelmarFont *Default = F->Font();
  EXPECT_EQ(Default, TFontStyleNode::DefaultFont(ffSans, false, true));
  // The default fonts for different families and styles are separate objects that share one set of
  // font data.
  EXPECT_EQ(Default->FontData(), TFontStyleNode::DefaultFont(ffSerif, false, false)->FontData());

  {
    auto *Custom = new TZelmarFont(nullptr);
    // Owner destroys the custom font at the end of this block while F still refers to it. F does
    // not own the font, so it has to drop its pointer when the font goes away.
    std::unique_ptr<TZelmarFont> Owner(Custom);
    Custom->Load(Default->FontData(), false);
    F->SetCustomFont(Custom);
    EXPECT_EQ(F->Font(), Custom);
  }
  // Freeing the custom font falls back to the default one.
  EXPECT_EQ(F->CustomFont(), nullptr);
  EXPECT_EQ(F->Font(), Default);

  // Two Texts of one font share the cached texture; release gives it back.
  TRoot Texts = Read("Shape { geometry DEF A Text { string \"x\" } } Shape { geometry DEF B Text { } }");
  auto *A = Named<TTextNode>(Texts, "A");
  // B has no strings at all and still gets the texture, because the texture depends on the font
  // and not on the text.
  auto *B = Named<TTextNode>(Texts, "B");
  TAbstractTexture2DNode *Texture = A->FontTextureNode();
  ASSERT_NE(Texture, nullptr);
  EXPECT_EQ(B->FontTextureNode(), Texture);
  auto *Reused = dynamic_cast<TInternalReusedPixelTextureNode *>(Texture);
  // Each Text holds one reference. The count is absolute, so no other live Text may hold this
  // font's texture at this point.
  EXPECT_EQ(SharedX3DCache()->FontTextureReferences(Reused), 2);
  A->ReleaseFontTexture();
  EXPECT_EQ(SharedX3DCache()->FontTextureReferences(Reused), 1);
}

// Sound ------------------------------------------------------------------------------------

/* A half-second mono tone made by sox in a temporary directory; OpenAL Soft on its null
   output unless the environment chose another. */
class X3DSound : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The last argument 0 keeps a driver already set in the environment. The variable must be in
    // place before OpenAL Soft opens its device, so it is set ahead of any sound call in the test.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The command synthesizes 0.5 s of a 440 Hz sine at 22050 samples per second, 16-bit mono. The
    // expected durations in the tests below come from that 0.5.
    const TProcessResult R =
        RunProcess("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer",
                           Dir.File("tone.wav"), "synth", "0.5", "sine", "440"});
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its tone file.
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  }
  // Builds the text of a Sound named S whose source is an AudioClip named C. Clip and Sound are
  // field lists pasted in as they are, and Sound may be left empty.
  std::string Scene(const std::string &Clip, const std::string &Sound = "")
  {
    return "DEF S Sound { " + Sound + " source DEF C AudioClip { " + Clip + " } }";
  }
  TTempDir Dir;
};

TEST_F(X3DSound, DurationAndCycleInterval)
{
  TLogCapture Log;
  // The URLs are tried in order: the missing file costs one warning, then the tone loads. Clip E
  // shows that an empty list loads nothing.
  TRoot Root = Read("DEF C AudioClip { url [\"missing.wav\", \"tone.wav\"] pitch 0 } "
                    "DEF E AudioClip { url [] } DEF P AudioClip { pitch 2 }",
                    "file://" + Dir.File("scene.x3dv"));
  auto *C = Named<TAudioClipNode>(Root, "C");
  EXPECT_TRUE(C->SoundLoaded());
  EXPECT_NEAR(C->Sound()->Duration(), 0.5, 1e-3);
  EXPECT_NEAR(C->CycleInterval(), 0.5, 1e-3); // pitch 0 plays at 1
  EXPECT_EQ(Log.CountWarnings("Audio: Error Exception when loading sound file"), 1) << Log.WarningText();
  EXPECT_FALSE(Named<TAudioClipNode>(Root, "E")->SoundLoaded());

  // Loaded in a scene: duration_changed carries the duration.
  auto *P = Named<TAudioClipNode>(Root, "P");
  TTextSoundScene Events;
  P->SetScene(&Events);
  TValues Duration;
  // The receiver has to be connected before LoadSound, as duration_changed is sent during that
  // call.
  P->EventDuration_changed->AddNotification(Duration.Receiver());
  P->FdUrl->Items().Add(Dir.File("tone.wav"));
  P->LoadSound(true);
  ASSERT_EQ(Duration.Received.size(), 1u);
  EXPECT_NEAR(Duration.Received[0][0], 0.5, 1e-3);
  // The cycle interval is the duration divided by the pitch: 0.5 / 2 = 0.25.
  EXPECT_NEAR(P->CycleInterval(), 0.25, 1e-3);

  // A clip that loads nothing has duration -1 and cycle interval 0.
  P->LoadSound(false);
  EXPECT_EQ(P->CycleInterval(), 0);
}

TEST_F(X3DSound, PlaysWhileActive)
{
  for (const bool Loop : {false, true}) {
    // The clip starts at 1 and lasts 0.5 s, so a single run ends at 1.5. The steps below fall
    // before the start, exactly on it, and after that end.
    TRoot Root = Read(Scene(std::string("url \"tone.wav\" startTime 1 loop ") + (Loop ? "TRUE" : "FALSE")),
                      "file://" + Dir.File("scene.x3dv"));
    auto *C = Named<TAudioClipNode>(Root, "C");
    TTextSoundScene Events;
    C->SetScene(&Events);
    Named<TSoundNode>(Root, "S")->SetScene(&Events);
    std::vector<std::vector<float>> Active;
    TValues IsActive;
    C->EventIsActive->AddNotification(IsActive.Receiver());

    Events.Step(*C, 0.5);
    EXPECT_FALSE(C->IsActive());
    EXPECT_FALSE(C->PlayingSound()->Playing());
    Events.Step(*C, 1.0);
    EXPECT_TRUE(C->IsActive());
    EXPECT_TRUE(C->PlayingSound()->Playing()) << SoundEngine().Information();
    EXPECT_EQ(C->PlayingSound()->Loop(), Loop);
    // At 1.7 the clip is 0.7 s past its start. Without loop it has ended, and with loop it is in
    // its second cycle.
    Events.Step(*C, 1.7);
    EXPECT_EQ(C->IsActive(), Loop) << "loop " << Loop;
    EXPECT_EQ(C->PlayingSound()->Playing(), Loop) << "loop " << Loop;
    if (Loop) {
      // A looping clip needs a stop time to end. 1.8 lies after the start time and is passed by
      // the step to 1.9.
      C->SetStopTime(1.8);
      Events.Step(*C, 1.9);
      EXPECT_FALSE(C->IsActive());
      EXPECT_FALSE(C->PlayingSound()->Playing());
    }
    // Both passes give one event for the start and one for the end. TValues keeps no value for a
    // boolean, so the check is on the count.
    EXPECT_EQ(IsActive.Received.size(), 2u);
  }
}

TEST_F(X3DSound, ParametersAndEnabled)
{
  TRoot Root =
      Read("Transform { scale 2 2 2 translation 1 0 0 children " +
               Scene("url \"tone.wav\" gain 0.5", "intensity 0.5 minFront 1 maxFront 10 priority 0.3 "
                                                  "location 0 0 1") +
               " }",
           "file://" + Dir.File("scene.x3dv"));
  auto *C = Named<TAudioClipNode>(Root, "C");
  auto *S = Named<TSoundNode>(Root, "S");
  TTextSoundScene Events;
  C->SetScene(&Events);
  S->SetScene(&Events);
  struct TVisit {
    void *Visit(TX3DNode *, TX3DGraphTraverseStateStack &, TTraversingInfo *, bool &) { return nullptr; }
  } V;
  // The visitor does nothing. The traversal is run because it brings the Transform's scale and
  // translation to the Sound, which the checks below read.
  Root->Traverse(TX3DNode::StaticClass(), TTraversingFunc::Method<&TVisit::Visit>(&V));
  EXPECT_FLOAT_EQ(S->TransformationScale(), 2);
  // The location (0, 0, 1) is scaled by 2 to (0, 0, 2) and then moved by (1, 0, 0).
  EXPECT_TRUE(TVector3::Equals(S->WorldLocation(), TVector3(1, 0, 2)));
  EXPECT_TRUE(TVector3::Equals(S->SourceLocation(), TVector3(1, 0, 2)));

  // The clock is already at 0, so the increase is 0. The step still activates the clip, whose
  // start time was left at its default.
  Events.Step(*C, 0);
  ASSERT_TRUE(C->PlayingSound()->Playing());
  // The volume is the product of the clip's gain and the Sound's intensity: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(C->Sound()->Volume(), 0.25f);
  // Distances follow the transformation scale: minFront 1 becomes 2 and maxFront 10 becomes 20,
  // while the priority passes through unchanged.
  EXPECT_FLOAT_EQ(C->Sound()->ReferenceDistance(), 2);
  EXPECT_FLOAT_EQ(C->Sound()->MaxDistance(), 20);
  EXPECT_FLOAT_EQ(C->Sound()->Priority(), 0.3f);

  // The Sound's enabled stops its clip and starts it again while the clip is active.
  S->SetEnabled(false);
  // No Step lies between the change and the check, so setting enabled has to act on the playing
  // sound at once.
  EXPECT_FALSE(C->PlayingSound()->Playing());
  S->SetEnabled(true);
  EXPECT_TRUE(C->PlayingSound()->Playing());
  C->SetGain(1);
  // The gain of 1 times the intensity of 0.5 must reach the sound that is already playing, again
  // without a step.
  EXPECT_FLOAT_EQ(C->Sound()->Volume(), 0.5f);
  // A clip outside any Sound never plays.
  TRoot Alone = Read("DEF C AudioClip { url \"tone.wav\" }", "file://" + Dir.File("alone.x3dv"));
  auto *Lone = Named<TAudioClipNode>(Alone, "C");
  Lone->SetScene(&Events);
  Events.Step(*Lone, 0);
  // The clip's time logic runs with or without a Sound around it, so it becomes active while
  // nothing is heard.
  EXPECT_TRUE(Lone->IsActive());
  EXPECT_FALSE(Lone->PlayingSound()->Playing());
}

} // namespace x3d_text_sound
