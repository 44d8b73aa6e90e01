/*
 * Prints text into CPU gray images and compares the pixels with what a reference FreeType face
 * draws, and checks widths, heights and outlines as plain numbers. The pixel helpers form one
 * path: print into a fresh black image, then take its ink box or its largest difference from a
 * second image. Families and size-switching fonts are mostly tested over fixed-width fonts, so
 * that their arithmetic can be followed by hand. One test swaps the FreeType library names for the
 * whole process and has to put them back before it ends.
 */
#include <gtest/gtest.h>

#include "engine/fonts/embedded_fonts.h"
#include "engine/files/component_json.h"
#include "engine/files/serializable_components.h"
#include "engine/fonts/bitmap_font.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/fonts.h"
#include "fonts/font_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const TVector4 WhiteColor(1, 1, 1, 1);

using TImagePtr = std::unique_ptr<TGrayscaleImage>;

/* Text printed by Font in white into a black gray image of W x H. */
TImagePtr PrintToImage(TZelmarAbstractFont &Font, Integer X, Integer Y, std::string_view Text,
                       Cardinal W = 320, Cardinal H = 60)
{
  auto Image = std::make_unique<TGrayscaleImage>(W, H);
  // InkBox takes a pixel above zero as ink, so the background must be exactly 0.
  Image->Clear(Byte(0));
  Font.SetTargetImage(Image.get());
  Font.Print(Single(X), Single(Y), WhiteColor, Text);
  // The font holds a bare pointer while the caller gets the ownership; without this reset the font
  // would keep pointing at an image that may die before it.
  Font.SetTargetImage(nullptr);
  return Image;
}

// Uses the same canvas and background as PrintToImage, so the two results can be compared pixel by
// pixel. Size, X and Y must match those of the font under test.
TImagePtr ReferenceImage(const std::string &File, Integer Size, Integer X, Integer Y, std::string_view Text,
                         Cardinal W = 320, Cardinal H = 60)
{
  auto Image = std::make_unique<TGrayscaleImage>(W, H);
  Image->Clear(Byte(0));
  TReferenceFace Face(File, Size);
  Face.Print(*Image, X, Y, Text);
  return Image;
}

/* Left, bottom, right, top of the ink (right and top exclusive). */
TVector4Integer InkBox(const TImagePtr &Image)
{
  // The box starts inside out, so the first ink pixel sets all four sides. A single pixel at (3,
  // 5) gives {3, 5, 4, 6}; a blank 320 x 60 image gives {320, 60, 0, 0}.
  Integer L = Integer(Image->Width()), B = Integer(Image->Height()), R = 0, T = 0;
  for (Cardinal Y = 0; Y < Image->Height(); ++Y)
    for (Cardinal X = 0; X < Image->Width(); ++X)
      if (*Image->PixelPtr(X, Y) > 0) {
        L = std::min(L, Integer(X));
        B = std::min(B, Integer(Y));
        R = std::max(R, Integer(X) + 1);
        T = std::max(T, Integer(Y) + 1);
      }
  return {L, B, R, T};
}

// Takes the owning pointers by reference, so images made within the call can be passed directly;
// they live until the full expression ends.
Integer Diff(const TImagePtr &A, const TImagePtr &B)
{
  return MaxDifference(*A, *B);
}

} // namespace

TEST(TextureFont, PrintsWhatFreeTypeRenders)
{
  ZELMAR_REQUIRE_DEJAVU();
  // Glyphs that do not touch, so overlapping coverage needs no rule.
  for (const std::string Text : {"Hello, world!", "Quick 123 @#$", "gjpqy {[()]}"}) {
    TZelmarFont Font(DejaVuSans, 20, true);
    const TImagePtr Printed = PrintToImage(Font, 5, 15, Text);
    const TImagePtr Reference = ReferenceImage(DejaVuSans, 20, 5, 15, Text);
    EXPECT_LE(MaxDifference(*Printed, *Reference), 1) << Text;
    // Two blank images would also match, so the reference must hold real ink.
    EXPECT_GT(InkCount(*Reference), 100);
  }
  TZelmarFont Serif(DejaVuSerif, 32, true);
  EXPECT_LE(
      Diff(PrintToImage(Serif, 3, 20, "Serif Text"), ReferenceImage(DejaVuSerif, 32, 3, 20, "Serif Text")),
      1);
}

TEST(TextureFont, EmbeddedFontPrintsAsDejaVuAt20Pixels)
{
  ZELMAR_REQUIRE_DEJAVU();
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  EXPECT_EQ(Font.Url(), "embedded-font:/DejaVu%20Sans");
  EXPECT_EQ(Font.OptimalSize(), 20u);
  EXPECT_EQ(Font.Size(), 20);
  // Beyond ASCII the text holds U+2192, U+017C and U+2605. A character absent from the embedded
  // font would print as a question mark and break the match.
  const std::string Text = "Admiral Fudge \xE2\x86\x92 \xC5\xBC \xE2\x98\x85";
  EXPECT_LE(Diff(PrintToImage(Font, 4, 20, Text), ReferenceImage(DejaVuSans, 20, 4, 20, Text)), 1);
}

TEST(TextureFont, ScaleOutlineAndAdvance)
{
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  const Single A = Font.TextWidth("A"); // 14
  EXPECT_EQ(A, 14);
  // Scale is the size over the 20 pixels the font was made at: 40 / 20 = 2, so "A" grows from 14
  // to 28 and "AA" moves by 56.
  Font.SetSize(40);
  EXPECT_EQ(Font.Scale(), 2);
  EXPECT_EQ(Font.TextWidth("A"), 28);
  EXPECT_EQ(Font.TextMove("AA").X, 56);
  EXPECT_EQ(Font.TextMove("AA").Y, 0);
  // The outline adds its width on both sides of a character and is not scaled: 28 + 2 * 3 = 34,
  // although the scale is 2.
  Font.SetOutline(3);
  EXPECT_EQ(Font.TextWidth("A"), 34);
  // Setting the scale writes the size back: 1 * 20 = 20.
  Font.SetScale(1);
  EXPECT_EQ(Font.Size(), 20);
  Font.SetOutline(0);
  const Single AB = Font.TextWidth("ab");
  Font.SetOutline(2);
  // Each character carries its own outline, so two of them add 2 * (2 + 2) = 8.
  EXPECT_EQ(Font.TextWidth("ab"), AB + 8);
  EXPECT_EQ(Font.TextHeight("A"), 16 + 4);

  // The outline surrounds the glyph by 2 pixels on every side; the glyph sits 2 pixels in.
  Font.SetOutline(0);
  const TVector4Integer Plain = InkBox(PrintToImage(Font, 10, 20, "I"));
  Font.SetOutline(2);
  // The outline needs a colour brighter than the black background, or InkBox would not see it.
  Font.SetOutlineColor(WhiteColor);
  const TVector4Integer Outlined = InkBox(PrintToImage(Font, 10, 20, "I"));
  EXPECT_EQ(Outlined.X, Plain.X);
  EXPECT_EQ(Outlined.Y, Plain.Y);
  // Left and bottom stay where they were, so the whole growth of 2 + 2 pixels shows on the right
  // and the top.
  EXPECT_EQ(Outlined.Z, Plain.Z + 4);
  EXPECT_EQ(Outlined.W, Plain.W + 4);
  Font.SetOutlineHighQuality(true);
  EXPECT_EQ(InkBox(PrintToImage(Font, 10, 20, "I")).Z, Plain.Z + 4);
}

TEST(TextureFont, SpacesMissingCharactersAndColour)
{
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  // A space draws nothing and advances 6 pixels.
  EXPECT_EQ(InkCount(*PrintToImage(Font, 0, 10, "   ")), 0);
  const TVector4Integer X1 = InkBox(PrintToImage(Font, 0, 10, "I"));
  const TVector4Integer X2 = InkBox(PrintToImage(Font, 0, 10, " I"));
  // Both prints start at the same X, so the empty margin left of the "I" cancels out and only the
  // advance of the space remains.
  EXPECT_EQ(X2.X - X1.X, 6);
  // An absent character prints as the question mark.
  test::TLogCapture W;
  EXPECT_EQ(Diff(PrintToImage(Font, 0, 10, "\xE4\xB8\x80"), PrintToImage(Font, 0, 10, "?")), 0);
  // Printing into a colour image uses the colour.
  TRGBImage Rgb(40, 30);
  Rgb.Clear(TVector4Byte(0, 0, 0, 255));
  Font.SetTargetImage(&Rgb);
  Font.Print(2, 8, TVector4(1, 0, 0, 1), "H");
  Font.SetTargetImage(nullptr);
  Integer Red = 0;
  for (Cardinal Y = 0; Y < 30; ++Y)
    for (Cardinal X = 0; X < 40; ++X) {
      const TVector3Byte P = *Rgb.PixelPtr(X, Y);
      // Edge pixels blend red with black, so green and blue stay 0 at any coverage.
      EXPECT_EQ(P.Y, 0);
      EXPECT_EQ(P.Z, 0);
      // Only fully covered pixels reach 255; the softer edges are left out of the count.
      if (P.X == 255)
        ++Red;
    }
  EXPECT_GT(Red, 20);
}

TEST(TextureFont, PublishedPropertiesReload)
{
  ZELMAR_REQUIRE_DEJAVU();
  TZelmarFont Font(nullptr);
  EXPECT_FALSE(Font.FontLoaded());
  // Measuring without a loaded font gives 0 and does not throw.
  EXPECT_EQ(Font.TextWidth("abc"), 0);
  Font.SetUrl(DejaVuSans);
  EXPECT_TRUE(Font.FontLoaded());
  EXPECT_EQ(Font.Size(), 20);
  Font.SetSize(50);
  // A new optimal size reloads the font and resets the printing size to it: the 50 set just before
  // is lost and Size becomes 30. Code that needs both must set Size last.
  Font.SetOptimalSize(30);
  EXPECT_EQ(Font.FontData()->Size(), 30);
  EXPECT_EQ(Font.Size(), 30);
  EXPECT_EQ(Font.FontData()->Glyph(0x17C, false), nullptr);
  // These characters are added to the basic set, not put in its place: 'a' is still there
  // afterwards. With the basic set switched off below, U+017C is the one glyph left.
  Font.SetLoadCharacters("\xC5\xBC");
  ASSERT_NE(Font.FontData()->Glyph(0x17C, false), nullptr);
  EXPECT_NE(Font.FontData()->Glyph('a', false), nullptr);
  Font.SetLoadBasicCharacters(false);
  EXPECT_EQ(Font.FontData()->Glyph('a', false), nullptr);
  EXPECT_EQ(Font.FontData()->GlyphCount(), 1);
  // An empty URL unloads the font, and the measures fall back to 0.
  Font.SetUrl("");
  EXPECT_FALSE(Font.FontLoaded());
  EXPECT_EQ(Font.TextWidth("abc"), 0);
  EXPECT_EQ(Font.Height(), 0);
  EXPECT_THROW(Font.SetUrl("/nonexistent/font.ttf"), Exception);
}

TEST(FontFamily, MemberChoiceAndLentSize)
{
  // The three widths differ, so a measured width tells which member was used. The members are
  // declared before the family and therefore outlive it.
  TFixedWidthFont Regular(10), Bold(12), Italic(14);
  TZelmarFontFamily Family(nullptr);
  EXPECT_EQ(Family.TextWidth("ab"), 0);
  EXPECT_FALSE(Family.FontLoaded());
  Family.SetRegular(&Regular);
  Family.SetBold(&Bold);
  Family.SetIsBold(true);
  Family.SetIsItalic(true);
  // Bold and italic are both on but there is no bold italic member, so the bold one stands in.
  // With italic alone and no italic member, the regular one does.
  EXPECT_EQ(Family.CurrentMember(), &Bold);
  Family.SetIsBold(false);
  EXPECT_EQ(Family.CurrentMember(), &Regular);
  Family.SetItalic(&Italic);
  EXPECT_EQ(Family.CurrentMember(), &Italic);
  Family.SetIsItalic(false);
  EXPECT_EQ(Family.TextWidth("ab"), 20);
  // With no size of its own the family takes that of its member.
  EXPECT_EQ(Family.EffectiveSize(), 20);
  // The member is scaled by 30 / 20, so "ab" measures 2 * 10 * 1.5 = 30.
  Family.SetSize(30);
  EXPECT_EQ(Family.TextWidth("ab"), 30);
  EXPECT_EQ(Family.Height(), 30);
  // The family's size is only lent to the member for the measuring. The member must get its own
  // back, with no pushed properties left over.
  EXPECT_EQ(Regular.Size(), 20);
  EXPECT_EQ(Regular.PushedPropertiesCount(), 0);
  // The outline is lent only when asked for.
  Family.SetOutline(4);
  Family.Print(0, 0, WhiteColor, "x");
  EXPECT_EQ(Regular.Outline(), 0u);
  Family.SetCustomizeOutline(true);
  Family.Print(0, 0, WhiteColor, "x");
  EXPECT_EQ(Regular.Outline(), 0u);
  EXPECT_EQ(Regular.Printed.size(), 2u);
  // A freed member is forgotten.
  {
    // Dies at the end of this block while the family still refers to it; a pointer kept there
    // would dangle.
    TFixedWidthFont Temporary;
    Family.SetBoldItalic(&Temporary);
  }
  EXPECT_EQ(Family.BoldItalic(), nullptr);
}

TEST(FontFamily, MemberSizeChangesReachTheFamily)
{
  TFixedWidthFont Regular(10, 20, 15);
  TZelmarFontFamily Family(nullptr);
  Family.SetRegular(&Regular);
  EXPECT_EQ(Family.Height(), 20);
  Regular.FullHeight = 10;
  // Writing the field announces nothing by itself; this call is the notice that has to reach the
  // family.
  Regular.FontSizeChanged();
  EXPECT_EQ(Family.Height(), 20.0f * 20 / 10 / 2); // the member's new height at its size
}

TEST(CustomizedFont, ClosestSizeWins)
{
  TFixedWidthFont F20(10, 20), F30(10, 30), F40(10, 40);
  TCustomizedFont C(nullptr);
  EXPECT_EQ(C.TextWidth("a"), 0);
  C.SetSourceFont(&F20);
  C.AddAlternativeSize(&F30);
  C.AddAlternativeSize(&F40);
  EXPECT_EQ(C.UsedFont(), &F20);
  // 35 lies 5 away from both 30 and 40. The tie goes to F30, here both the smaller and the earlier
  // added.
  C.SetSize(35);
  EXPECT_EQ(C.UsedFont(), &F30);
  C.SetSize(39);
  EXPECT_EQ(C.UsedFont(), &F40);
  // The chosen font is scaled to the wanted size, 10 * 39 / 40 = 9.75, yet keeps its own size of
  // 40 afterwards.
  EXPECT_EQ(C.TextWidth("a"), 10 * 39 / 40.0f);
  EXPECT_EQ(F40.Size(), 40);
  EXPECT_EQ(C.EffectiveSize(), 39);
  // Size 0 means no wish, which brings back the source font at its own size.
  C.SetSize(0);
  EXPECT_EQ(C.UsedFont(), &F20);
  EXPECT_EQ(C.EffectiveSize(), 20);
}

TEST(CustomizedFont, LoadsEverySize)
{
  ZELMAR_REQUIRE_DEJAVU();
  TCustomizedFont C(nullptr);
  const Integer Sizes[] = {20, 40};
  C.Load(DejaVuSans, Sizes, true);
  ASSERT_TRUE(C.FontLoaded());
  // 38 is 2 away from 40 and 18 away from 20.
  C.SetSize(38);
  EXPECT_EQ(C.UsedFont()->Size(), 40);
  // The 40-pixel atlas printed at its own size matches FreeType at 40 pixels.
  C.SetSize(40);
  EXPECT_LE(Diff(PrintToImage(C, 2, 20, "Big"), ReferenceImage(DejaVuSans, 40, 2, 20, "Big")), 1);
}

TEST(TextureFont, WithoutFreeTypeFontFilesStayEmpty)
{
  // An earlier test in this process may have left a font manager behind, so it is freed before the
  // names change.
  FreeGlobalFontManager();
  SetFreeTypeLibraryNames({"libzelmar-no-such-freetype.so"});
  {
    test::TLogCapture W;
    TZelmarFont Font(nullptr);
    // Through the property a missing library leaves an empty font and warnings, while building the
    // font data directly throws.
    Font.SetUrl(DejaVuSans);
    EXPECT_FALSE(Font.FontLoaded());
    EXPECT_EQ(W.CountWarnings("TZelmarFont: Failed to load font"), 1);
    EXPECT_EQ(W.CountWarnings("Cannot load FreeType library, loading font files not possible"), 1);
    EXPECT_THROW(TTextureFontData(DejaVuSans, 20, true), EFreeTypeLibraryNotFound);
    // The compiled-in font needs no FreeType.
    Font.Load(&Font_DefaultUi(), false, true);
    EXPECT_EQ(Font.TextWidth("A"), 14);
  }
  // The names are shared by the whole process, so later tests need them back. The checks above do
  // not return on failure, so this line is still reached.
  SetFreeTypeLibraryNames({"libfreetype.so", "libfreetype.so.6"});
}

TEST(FontDesigns, RegisteredAndWrittenWithTheirProperties)
{
  EXPECT_EQ(FindSerializableClass("TZelmarFont"), &TZelmarFont::StaticClassInfo());
  EXPECT_EQ(FindSerializableClass("TZelmarFontFamily"), &TZelmarFontFamily::StaticClassInfo());
  EXPECT_EQ(FindSerializableClass("TZelmarBitmapFont"), &TZelmarBitmapFont::StaticClassInfo());
  TZelmarFont Font(nullptr);
  Font.SetName("UiFont");
  Font.SetMeasureCapHeight("X");
  // Only the property changed from its default is expected in the text; the untouched ones are
  // left out.
  const std::string Json = ComponentToJsonText(&Font);
  EXPECT_NE(Json.find("\"MeasureCapHeight\" : \"X\""), std::string::npos) << Json;
  EXPECT_EQ(Json.find("MeasureHeight"), std::string::npos) << Json;
  EXPECT_EQ(Json.find("OptimalSize"), std::string::npos) << Json;
  EXPECT_TRUE(Font.PropertySections("Url").Contains(psBasic));
}
