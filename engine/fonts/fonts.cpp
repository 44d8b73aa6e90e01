/*
 * Implements three fonts with one interface. TZelmarFont turns text into glyph quads from a
 * texture font, for the screen or a target image. TZelmarFontFamily passes calls to one of four
 * style members, and TCustomizedFont to whichever of several fonts is nearest in size. The last
 * two lend their own size to the chosen font for the length of a call. They hold members by raw
 * pointer, so they register for size changes and for the member's destruction, and each
 * registration has to be undone when a member is dropped.
 */
#include "engine/fonts/fonts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/font_screen.h"
#include "engine/images/images.h"

namespace zelmar {

// TZelmarFont ----------------------------------------------------------------

TZelmarFont::TZelmarFont(TComponent *AOwner) : TZelmarAbstractFont(AOwner) {}

// The defaults 20 and true are also what Load falls back to when it adjusts the properties without
// data.
void TZelmarFont::PublishProperties(TPropertyBuilder<TZelmarFont> &P)
{
  P.Property("Url", &TZelmarFont::Url, &TZelmarFont::SetUrl);
  P.Property("OptimalSize", &TZelmarFont::OptimalSize, &TZelmarFont::SetOptimalSize).Default(20);
  P.Property("AntiAliased", &TZelmarFont::AntiAliased, &TZelmarFont::SetAntiAliased).Default(true);
  P.Property("LoadBasicCharacters", &TZelmarFont::LoadBasicCharacters, &TZelmarFont::SetLoadBasicCharacters)
      .Default(true);
  P.Property("LoadCharacters", &TZelmarFont::LoadCharacters, &TZelmarFont::SetLoadCharacters);
  P.Property("DistanceField", &TZelmarFont::DistanceField, &TZelmarFont::SetDistanceField).Default(false);
}

TZelmarFont::TZelmarFont(const std::string &AUrl, Integer ASize, bool AAntiAliased,
                         const TUnicodeCharSet *Characters)
    : TZelmarAbstractFont(nullptr)
{
  Load(AUrl, ASize, AAntiAliased, Characters, true);
}

TZelmarFont::~TZelmarFont()
{
  // The screen resources borrow the atlas inside FFontData, so they go first. Data taken from an
  // embedded font is not owned and is left alone.
  GLContextClose();
  if (FOwnsFontData)
    delete FFontData;
}

void TZelmarFont::Load(const std::string &AUrl, Integer ASize, bool AAntiAliased,
                       const TUnicodeCharSet *Characters, bool AdjustProperties)
{
  FontSizeChanged();
  // With no URL the other properties keep their values, ready for when a URL is set.
  if (AUrl.empty()) {
    Load(nullptr, false, false);
    return;
  }
  // An embedded font comes ready made, so ASize, AAntiAliased and Characters have no effect on it.
  if (TTextureFontData *Embedded = GetEmbeddedFont(AUrl)) {
    Load(Embedded, false, AdjustProperties);
    return;
  }
  // If this throws, the data loaded before is still in place, because the old font is replaced
  // only by the call after it.
  auto Data = std::make_unique<TTextureFontData>(AUrl, ASize, AAntiAliased, Characters, FDistanceField);
  Load(Data.release(), true, AdjustProperties);
}

void TZelmarFont::Load(TTextureFontData *Data, bool OwnsData, bool AdjustProperties)
{
  // FScreen borrows the old atlas and has to go before that atlas is deleted.
  GLContextClose();
  // Loading the data already held must not delete it.
  if (FOwnsFontData && FFontData != Data)
    delete FFontData;
  FFontData = Data;
  FOwnsFontData = OwnsData;
  // The fields are written directly, since the property setters would call Reload and come back
  // here.
  if (AdjustProperties) {
    if (Data) {
      FUrl = Data->Url();
      FOptimalSize = Cardinal(std::max(0, Data->Size()));
      FAntiAliased = Data->AntiAliased();
    } else {
      FUrl.clear();
      FOptimalSize = 20;
      FAntiAliased = true;
    }
    SetSize(Single(FOptimalSize));
  }
  FontSizeChanged();
}

// Loads again from the property fields, so a setter stores its value before calling this.
// Afterwards the properties hold what the loaded data reports, which may differ from what was
// asked.
void TZelmarFont::Reload()
{
  std::unique_ptr<TUnicodeCharSet> Characters;
  // No set is passed when just the basic characters are wanted. Otherwise the set is built in
  // full: basic on and "é" in LoadCharacters give codes 32 to 126 plus é.
  if (!(FLoadCharacters.empty() && FLoadBasicCharacters)) {
    Characters = std::make_unique<TUnicodeCharSet>();
    if (FLoadBasicCharacters)
      Characters->AddRange(32, 126);
    Characters->Add(FLoadCharacters);
  }
  // Only a missing FreeType library is turned into a warning; other errors reach the caller.
  try {
    Load(FUrl, Integer(FOptimalSize), FAntiAliased, Characters.get(), true);
  } catch (const EFreeTypeLibraryNotFound &E) {
    const std::string FailedUrl = FUrl;
    // The properties are not adjusted, so Url still names the font that could not be loaded.
    Load(nullptr, false, false);
    WriteWarningFormat("TZelmarFont", "Failed to load font \"%s\": %s",
                       {UriDisplay(FailedUrl), std::string(E.what())});
  }
}

void TZelmarFont::SetDistanceField(bool Value)
{
  if (FDistanceField != Value) {
    FDistanceField = Value;
    Reload();
  }
}

void TZelmarFont::SetUrl(const std::string &Value)
{
  if (FUrl != Value) {
    FUrl = Value;
    Reload();
  }
}

// For an embedded font the value does not last: Reload writes that font's own size back.
void TZelmarFont::SetOptimalSize(Cardinal Value)
{
  if (FOptimalSize != Value) {
    FOptimalSize = Value;
    Reload();
  }
}

void TZelmarFont::SetAntiAliased(bool Value)
{
  if (FAntiAliased != Value) {
    FAntiAliased = Value;
    Reload();
  }
}

void TZelmarFont::SetLoadBasicCharacters(bool Value)
{
  if (FLoadBasicCharacters != Value) {
    FLoadBasicCharacters = Value;
    Reload();
  }
}

void TZelmarFont::SetLoadCharacters(const std::string &Value)
{
  if (FLoadCharacters != Value) {
    FLoadCharacters = Value;
    Reload();
  }
}

// Size 30 over data made at size 20 gives 1.5. Without data, or with data of size 0, Size itself
// is returned and nothing is divided.
Single TZelmarFont::Scale() const
{
  if (FFontData && FFontData->Size() != 0)
    return Size() / Single(FFontData->Size());
  return Size();
}

// The inverse of Scale: 1.5 with data of size 20 sets the size to 30.
void TZelmarFont::SetScale(Single Value)
{
  SetSize(FFontData ? Value * Single(FFontData->Size()) : Value);
}

// Releases just the screen side. The font data stays, and PrepareResources builds FScreen again at
// the next print to the screen.
void TZelmarFont::GLContextClose()
{
  FScreen.reset();
}

void TZelmarFont::PrepareResources()
{
  if (FFontData && !FScreen)
    FScreen = std::make_unique<TFontScreenResources>(FFontData->Image(), FFontData->DistanceField());
}

namespace {

Byte ColorByte(Single V)
{
  // Rounds before clamping: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and is held at 255.
  return Byte(std::clamp<Integer>(Integer(std::nearbyint(V * 255.0f)), 0, 255));
}

/* nearbyint for the pen, guarded against values no Integer holds. */
Integer RoundToInteger(Single V)
{
  if (!std::isfinite(V))
    return 0;
  const double R = std::nearbyint(double(V));
  // The clamp comes before the cast, because converting a floating value that the integer type
  // cannot hold is undefined.
  return Integer(std::clamp(R, double(std::numeric_limits<Integer>::min()),
                            double(std::numeric_limits<Integer>::max())));
}

/* Prints with Member, lending it Target (when set) as its target image for the call. */
void PrintLendingTarget(TZelmarAbstractFont &Member, TZelmarImage *Target, Single X, Single Y,
                        const TVector4 &Color, std::string_view S)
{
  // The destructor puts the member's own target back even when Print throws.
  struct TRestore {
    TZelmarAbstractFont &Font;
    TZelmarImage *Saved;
    ~TRestore() { Font.SetTargetImage(Saved); }
  } Restore{Member, Member.TargetImage()};
  // Without a Target the member keeps whatever target it already has.
  if (Target)
    Member.SetTargetImage(Target);
  Member.Print(X, Y, Color, S);
}

} // namespace

// Draws the text once for each offset, given in units of the outline width. FFontData must be set,
// and PrepareResources must have run when there is no target image. To an image it draws glyph by
// glyph; for the screen it gathers quads and sends them in one batch.
void TZelmarFont::PrintPass(Single X, Single Y, const TVector4 &Color, std::string_view S,
                            std::span<const TVector2Integer> Offsets)
{
  const bool ToImage = TargetImage() != nullptr;
  TGrayscaleImage &Atlas = FFontData->Image();
  if (ToImage)
    Atlas.SetColorWhenTreatedAsAlpha(
        TVector3Byte(ColorByte(Color.X), ColorByte(Color.Y), ColorByte(Color.Z)));
  // These are members so that their storage is reused from one print to the next.
  FDestRects.clear();
  FSourceRects.clear();
  const Single S1 = Scale();
  const Single O = Single(Outline());
  // Only the starting point is rounded to whole pixels; the advances added later may be
  // fractional.
  Single PenX = Single(RoundToInteger(X)), PenY = Single(RoundToInteger(Y));
  TZelmarStringIterator I;
  I.Start(S);
  while (I.GetNext()) {
    // A character without a glyph is skipped and does not move the pen.
    const TTextureFontData::TGlyph *G = FFontData->Glyph(I.Current, true);
    if (!G)
      continue;
    // A glyph without pixels, such as a space, adds no quad but still advances the pen.
    if (G->Width != 0 && G->Height != 0) {
      const TRectangle Src = FFontData->GlyphImageRect(*G);
      for (const TVector2Integer &Off : Offsets) {
        // With the pen at 100, scale 1.5, G->X 2, offset 2 and outline 1, the quad starts at 2 +
        // 100 - 3 = 99.
        const Single DX = Single(Off.X) * O + PenX - S1 * Single(G->X);
        const Single DY = Single(Off.Y) * O + PenY - S1 * Single(G->Y);
        if (ToImage)
          TargetImage()->DrawFrom(Atlas, RoundToInteger(DX), RoundToInteger(DY), Src, dmBlend);
        else {
          FDestRects.push_back({DX, DY, S1 * Single(Src.Width), S1 * Single(Src.Height)});
          FSourceRects.push_back(
              {Single(Src.Left), Single(Src.Bottom), Single(Src.Width), Single(Src.Height)});
        }
      }
    }
    // Each character is wider by the outline on both its sides; TextWidth and TextMove add the
    // same amount.
    PenX += S1 * Single(G->AdvanceX) + 2 * O;
    PenY += S1 * Single(G->AdvanceY);
  }
  if (!ToImage)
    DrawScreenBatch(Color);
}

void TZelmarFont::DrawScreenBatch(const TVector4 &Color)
{
  if (FScreen && !FDestRects.empty())
    FScreen->Draw(Color, FDestRects, FSourceRects);
}

void TZelmarFont::Print(Single X, Single Y, const TVector4 &Color, std::string_view S)
{
  if (!FFontData)
    return;
  // Places on a 3 by 3 grid whose centre (1, 1) is left to the text itself. The four corners come
  // first, because the plain outline uses just the first four entries.
  static constexpr TVector2Integer OutlineOffsets[] = {{0, 0}, {0, 2}, {2, 2}, {2, 0},
                                                       {1, 0}, {1, 2}, {0, 1}, {2, 1}};
  if (!TargetImage()) {
    PrepareResources();
    const std::size_t Copies = Outline() == 0 ? 1 : (OutlineHighQuality() ? 8 : 4);
    // A character takes at least one byte, so the byte length bounds the number of quads: "abc"
    // with 4 copies needs up to 12, and 100 is reserved.
    const std::size_t Capacity = std::max<std::size_t>(Copies * S.size(), 100);
    FDestRects.reserve(Capacity);
    FSourceRects.reserve(Capacity);
  }
  // The outline is drawn first so that the text covers it.
  if (Outline() != 0)
    PrintPass(X, Y, OutlineColor(), S, std::span(OutlineOffsets, OutlineHighQuality() ? 8 : 4));
  // The text moves to the centre of the grid, which leaves an outline of equal width on each side.
  static constexpr TVector2Integer MainWithOutline[] = {{1, 1}};
  static constexpr TVector2Integer Main[] = {{0, 0}};
  PrintPass(X, Y, Color, S, Outline() != 0 ? std::span(MainWithOutline) : std::span(Main));
}

// The outline counts twice per character: "ab" with outline 1 is 4 wider than without.
Single TZelmarFont::TextWidth(std::string_view S)
{
  if (!FFontData)
    return 0;
  return Scale() * Single(FFontData->TextWidth(S)) + 2 * Single(Outline()) * Single(UTF8Length(S));
}

// Unlike the width, the height takes the outline once above and once below, however many lines S
// has.
Single TZelmarFont::TextHeight(std::string_view S)
{
  if (!FFontData)
    return 0;
  return 2 * Single(Outline()) + Scale() * Single(FFontData->TextHeight(S));
}

Single TZelmarFont::TextHeightBase(std::string_view S)
{
  if (!FFontData)
    return 0;
  return 2 * Single(Outline()) + Scale() * Single(FFontData->TextHeightBase(S));
}

TVector2 TZelmarFont::TextMove(std::string_view S)
{
  if (!FFontData)
    return {0, 0};
  const TVector2Integer M = FFontData->TextMove(S);
  return {Scale() * Single(M.X) + 2 * Single(Outline()) * Single(UTF8Length(S)), Scale() * Single(M.Y)};
}

TPropertySections TZelmarFont::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Url" || PropertyName == "OptimalSize" || PropertyName == "AntiAliased" ||
      PropertyName == "LoadCharacters" || PropertyName == "DistanceField" ||
      PropertyName == "LoadBasicCharacters")
    return {psBasic};
  return TZelmarAbstractFont::PropertySections(PropertyName);
}

QWord TZelmarFont::ScreenDrawCount()
{
  return FontScreenDrawCount();
}

// TZelmarFontFamily ------------------------------------------------------------

TZelmarFontFamily::TZelmarFontFamily(TComponent *AOwner) : TZelmarAbstractFont(AOwner) {}

void TZelmarFontFamily::PublishProperties(TPropertyBuilder<TZelmarFontFamily> &P)
{
  P.Property("Regular", &TZelmarFontFamily::Regular, &TZelmarFontFamily::SetRegular);
  P.Property("Bold", &TZelmarFontFamily::Bold, &TZelmarFontFamily::SetBold);
  P.Property("Italic", &TZelmarFontFamily::Italic, &TZelmarFontFamily::SetItalic);
  P.Property("BoldItalic", &TZelmarFontFamily::BoldItalic, &TZelmarFontFamily::SetBoldItalic);
}

// Clearing the slots takes the listeners off the members, which may outlive the family and would
// otherwise call a destroyed object.
TZelmarFontFamily::~TZelmarFontFamily()
{
  SetRegular(nullptr);
  SetBold(nullptr);
  SetItalic(nullptr);
  SetBoldItalic(nullptr);
}

// Member refers to one of the four slots, and its address tells it from the others. With one font
// in both Regular and Bold, clearing Bold keeps the free notification, because Regular still needs
// to hear when that font is destroyed.
void TZelmarFontFamily::SetMember(TZelmarAbstractFont *&Member, TZelmarAbstractFont *Value)
{
  if (Member == Value)
    return;
  const TNotifyEvent Listener = TNotifyEvent::Method<&TZelmarFontFamily::MemberSizeChanged>(this);
  if (Member) {
    Member->RemoveFontSizeChangeNotification(Listener);
    // Another member slot may still hold the same font.
    if (!(Member == FRegular && &Member != &FRegular) && !(Member == FBold && &Member != &FBold) &&
        !(Member == FItalic && &Member != &FItalic) && !(Member == FBoldItalic && &Member != &FBoldItalic))
      Member->RemoveFreeNotification(this);
  }
  Member = Value;
  if (Member) {
    Member->AddFontSizeChangeNotification(Listener);
    Member->FreeNotification(this);
  }
  FontSizeChanged();
}

void TZelmarFontFamily::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarAbstractFont::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    // One font may fill several slots, so the loop goes on after a match. The slots are cleared
    // directly, since SetMember would call into a font that is going away.
    for (TZelmarAbstractFont **M : {&FRegular, &FBold, &FItalic, &FBoldItalic})
      if (*M && static_cast<TComponent *>(*M) == AComponent)
        *M = nullptr;
  }
}

// Falls back to the nearest style present: bold italic without a BoldItalic font uses Bold, then
// Italic, then Regular. The result is null when the search ends at an unset Regular.
TZelmarAbstractFont *TZelmarFontFamily::CurrentMember() const
{
  if (FIsBold && FIsItalic && FBoldItalic)
    return FBoldItalic;
  if (FIsBold && FBold)
    return FBold;
  if (FIsItalic && FItalic)
    return FItalic;
  return FRegular;
}

// Runs Function on the current member with the family's size and outline lent to it, or returns
// Empty when there is no member. Empty also fixes the return type, so callers pass a value of the
// type that Function gives.
template <class F>
auto TZelmarFontFamily::WithMember(F &&Function,
                                   decltype(Function(std::declval<TZelmarAbstractFont &>())) Empty)
{
  TZelmarAbstractFont *M = CurrentMember();
  if (!M)
    return Empty;
  const bool Lend = Size() != 0 || FCustomizeOutline;
  // Constructed before the setters below and alive until Function has returned, so it spans the
  // whole time the member carries borrowed values. A family size of 0 means that the member's own
  // size is used.
  TFontPropertiesGuard Guard(*M, Lend);
  if (Size() != 0)
    M->SetSize(Size());
  if (FCustomizeOutline) {
    M->SetOutline(Outline());
    M->SetOutlineColor(OutlineColor());
    M->SetOutlineHighQuality(OutlineHighQuality());
  }
  return Function(*M);
}

void TZelmarFontFamily::Measure(Single &AHeight, Single &ACapHeight, Single &ADescenderHeight)
{
  // Zeroed first, so that a family without a member reports zeros. The lambda returns a dummy 0
  // because WithMember needs a value to return.
  AHeight = ACapHeight = ADescenderHeight = 0;
  WithMember(
      [&](TZelmarAbstractFont &M) {
        M.Measure(AHeight, ACapHeight, ADescenderHeight);
        return 0;
      },
      0);
}

void TZelmarFontFamily::Print(Single X, Single Y, const TVector4 &Color, std::string_view S)
{
  WithMember(
      [&](TZelmarAbstractFont &M) {
        // The family's target image goes to the member for this call.
        PrintLendingTarget(M, TargetImage(), X, Y, Color, S);
        return 0;
      },
      0);
}

Single TZelmarFontFamily::TextWidth(std::string_view S)
{
  return WithMember([&](TZelmarAbstractFont &M) { return M.TextWidth(S); }, 0.0f);
}

Single TZelmarFontFamily::TextHeight(std::string_view S)
{
  return WithMember([&](TZelmarAbstractFont &M) { return M.TextHeight(S); }, 0.0f);
}

Single TZelmarFontFamily::TextHeightBase(std::string_view S)
{
  return WithMember([&](TZelmarAbstractFont &M) { return M.TextHeightBase(S); }, 0.0f);
}

TVector2 TZelmarFontFamily::TextMove(std::string_view S)
{
  return WithMember([&](TZelmarAbstractFont &M) { return M.TextMove(S); }, TVector2(0, 0));
}

// A size of its own wins; otherwise the current member is asked, and without one the size is 0.
Single TZelmarFontFamily::EffectiveSize() const
{
  if (Size() != 0)
    return Size();
  const TZelmarAbstractFont *M = CurrentMember();
  return M ? M->EffectiveSize() : 0;
}

// Just Regular is asked, since the other styles fall back to it.
bool TZelmarFontFamily::FontLoaded() const
{
  return FRegular && FRegular->FontLoaded();
}

void TZelmarFontFamily::PrepareResources()
{
  // Prepares the four slots and not just the current one, so that a change of style finds its
  // resources ready.
  for (TZelmarAbstractFont *M : {FRegular, FBold, FItalic, FBoldItalic})
    if (M)
      M->PrepareResources();
}

void TZelmarFontFamily::GLContextClose()
{
  for (TZelmarAbstractFont *M : {FRegular, FBold, FItalic, FBoldItalic})
    if (M)
      M->GLContextClose();
}

TPropertySections TZelmarFontFamily::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Regular" || PropertyName == "Bold" || PropertyName == "Italic" ||
      PropertyName == "BoldItalic")
    return {psBasic};
  return TZelmarAbstractFont::PropertySections(PropertyName);
}

// TCustomizedFont ----------------------------------------------------------------

TCustomizedFont::TCustomizedFont(TComponent *AOwner) : TZelmarAbstractFont(AOwner) {}

TCustomizedFont::~TCustomizedFont()
{
  // Runs while FAlternativeSizes is still filled: a source that is also listed there keeps its
  // free notification, and the loop below removes it.
  SetSourceFont(nullptr);
  const TNotifyEvent Listener = TNotifyEvent::Method<&TCustomizedFont::MemberSizeChanged>(this);
  for (TZelmarAbstractFont *F : FAlternativeSizes) {
    F->RemoveFontSizeChangeNotification(Listener);
    F->RemoveFreeNotification(this);
  }
  FAlternativeSizes.clear();
}

void TCustomizedFont::SetSourceFont(TZelmarAbstractFont *Value)
{
  if (FSourceFont == Value)
    return;
  const TNotifyEvent Listener = TNotifyEvent::Method<&TCustomizedFont::MemberSizeChanged>(this);
  if (FSourceFont) {
    FSourceFont->RemoveFontSizeChangeNotification(Listener);
    // A font that is also an alternative size still needs its free notification.
    if (std::find(FAlternativeSizes.begin(), FAlternativeSizes.end(), FSourceFont) == FAlternativeSizes.end())
      FSourceFont->RemoveFreeNotification(this);
  }
  FSourceFont = Value;
  if (FSourceFont) {
    FSourceFont->AddFontSizeChangeNotification(Listener);
    FSourceFont->FreeNotification(this);
  }
  // The font in use is chosen before the change is announced, so that listeners measure with the
  // new one.
  ChooseUsedFont();
  FontSizeChanged();
}

// Font must not be null. It is not deleted here, and its present size is what ChooseUsedFont
// compares.
void TCustomizedFont::AddAlternativeSize(TZelmarAbstractFont *Font)
{
  FAlternativeSizes.push_back(Font);
  Font->AddFontSizeChangeNotification(TNotifyEvent::Method<&TCustomizedFont::MemberSizeChanged>(this));
  Font->FreeNotification(this);
  ChooseUsedFont();
  FontSizeChanged();
}

// Replaces the source and the alternatives with one new font per entry of Sizes, each created with
// this object as its owner. The first size becomes the source; an empty Sizes leaves no font in
// use.
void TCustomizedFont::Load(const std::string &Url, std::span<const Integer> Sizes, bool AntiAliased,
                           const TUnicodeCharSet *Characters)
{
  SetSourceFont(nullptr);
  const TNotifyEvent Listener = TNotifyEvent::Method<&TCustomizedFont::MemberSizeChanged>(this);
  for (TZelmarAbstractFont *F : FAlternativeSizes) {
    F->RemoveFontSizeChangeNotification(Listener);
    F->RemoveFreeNotification(this);
  }
  FAlternativeSizes.clear();
  // Clearing the source may have made an alternative the font in use, and that one has just been
  // dropped from the list. Choosing again resets FUsedFont to null.
  ChooseUsedFont();
  for (std::size_t I = 0; I < Sizes.size(); ++I) {
    auto *Font = new TZelmarFont(this);
    Font->Load(Url, Sizes[I], AntiAliased, Characters, true);
    if (I == 0)
      SetSourceFont(Font);
    else
      AddAlternativeSize(Font);
  }
}

void TCustomizedFont::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarAbstractFont::Notification(AComponent, Operation);
  if (Operation != opRemove)
    return;
  bool Changed = false;
  if (FSourceFont && static_cast<TComponent *>(FSourceFont) == AComponent) {
    FSourceFont = nullptr;
    Changed = true;
  }
  const auto Before = FAlternativeSizes.size();
  std::erase_if(FAlternativeSizes,
                [&](TZelmarAbstractFont *F) { return static_cast<TComponent *>(F) == AComponent; });
  // FUsedFont may be the font being destroyed, so it is chosen again from those left.
  if (Changed || Before != FAlternativeSizes.size())
    ChooseUsedFont();
}

// Picks the font whose size is nearest to Size. For Size 25 with a source of 20 and alternatives
// of 30 and 26, the differences are 5, 5 and 1, so 26 is used. A tie stays with the earlier
// candidate, the source first. Size 0 means the source.
void TCustomizedFont::ChooseUsedFont()
{
  if (Size() == 0 || FAlternativeSizes.empty()) {
    FUsedFont = FSourceFont;
    return;
  }
  TZelmarAbstractFont *Best = FSourceFont;
  // Without a source the starting difference is the largest there is, so the first alternative
  // replaces it.
  Single BestDiff = FSourceFont ? std::abs(FSourceFont->Size() - Size()) : std::numeric_limits<Single>::max();
  for (TZelmarAbstractFont *F : FAlternativeSizes) {
    const Single Diff = std::abs(F->Size() - Size());
    if (Diff < BestDiff) {
      BestDiff = Diff;
      Best = F;
    }
  }
  FUsedFont = Best;
}

void TCustomizedFont::SetSize(Single Value)
{
  if (Size() != Value) {
    // The base stores the value first, because ChooseUsedFont reads it through Size.
    TZelmarAbstractFont::SetSize(Value);
    ChooseUsedFont();
  }
}

// Works as the family's WithMember does, but lends just the size: the outline drawn is the used
// font's own.
template <class F>
auto TCustomizedFont::WithUsed(F &&Function, decltype(Function(std::declval<TZelmarAbstractFont &>())) Empty)
{
  if (!FUsedFont)
    return Empty;
  TFontPropertiesGuard Guard(*FUsedFont, Size() != 0);
  if (Size() != 0)
    FUsedFont->SetSize(Size());
  return Function(*FUsedFont);
}

void TCustomizedFont::Measure(Single &AHeight, Single &ACapHeight, Single &ADescenderHeight)
{
  AHeight = ACapHeight = ADescenderHeight = 0;
  WithUsed(
      [&](TZelmarAbstractFont &M) {
        M.Measure(AHeight, ACapHeight, ADescenderHeight);
        return 0;
      },
      0);
}

void TCustomizedFont::Print(Single X, Single Y, const TVector4 &Color, std::string_view S)
{
  WithUsed(
      [&](TZelmarAbstractFont &M) {
        PrintLendingTarget(M, TargetImage(), X, Y, Color, S);
        return 0;
      },
      0);
}

Single TCustomizedFont::TextWidth(std::string_view S)
{
  return WithUsed([&](TZelmarAbstractFont &M) { return M.TextWidth(S); }, 0.0f);
}

Single TCustomizedFont::TextHeight(std::string_view S)
{
  return WithUsed([&](TZelmarAbstractFont &M) { return M.TextHeight(S); }, 0.0f);
}

Single TCustomizedFont::TextHeightBase(std::string_view S)
{
  return WithUsed([&](TZelmarAbstractFont &M) { return M.TextHeightBase(S); }, 0.0f);
}

TVector2 TCustomizedFont::TextMove(std::string_view S)
{
  return WithUsed([&](TZelmarAbstractFont &M) { return M.TextMove(S); }, TVector2(0, 0));
}

Single TCustomizedFont::EffectiveSize() const
{
  if (Size() != 0)
    return Size();
  if (!FUsedFont)
    return 0;
  // With Size 0 ChooseUsedFont has settled on the source, so the source gives the answer.
  return FSourceFont ? FSourceFont->EffectiveSize() : 0;
}

// Depends on the source alone: alternatives without a source do not count as loaded.
bool TCustomizedFont::FontLoaded() const
{
  return FSourceFont && FSourceFont->FontLoaded();
}

void TCustomizedFont::PrepareResources()
{
  // The alternatives are prepared too, since a later SetSize may pick a different one.
  if (FSourceFont)
    FSourceFont->PrepareResources();
  for (TZelmarAbstractFont *F : FAlternativeSizes)
    F->PrepareResources();
}

void TCustomizedFont::GLContextClose()
{
  if (FSourceFont)
    FSourceFont->GLContextClose();
  for (TZelmarAbstractFont *F : FAlternativeSizes)
    F->GLContextClose();
}

} // namespace zelmar
