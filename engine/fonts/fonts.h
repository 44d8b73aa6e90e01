/*
 * Declares three fonts behind TZelmarAbstractFont, so code that prints or measures text need not
 * know which kind it holds. TZelmarFont works from its own FFontData, while the family and the
 * customized font hold pointers to other fonts and reach them through WithMember and WithUsed,
 * which take a callable to run on a font. When a held font changes size, MemberSizeChanged passes
 * this on as a size change of the holder. TRichText relies on the family being cheap to switch: it
 * flips the flags and the size between pieces of text.
 */
#pragma once
// The concrete fonts: TZelmarFont (a texture font over a glyph atlas),
// TZelmarFontFamily (regular, bold, italic and bold-italic members) and
// TCustomizedFont (a source font with alternatives of other sizes).

#include <memory>
#include <vector>

#include "engine/fonts/abstract_font.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/fonts/unicode.h"

namespace zelmar {

// Declared only by name, which is enough for the unique_ptr in TZelmarFont. The full type is
// needed where that pointer is destroyed.
class TFontScreenResources;

class TZelmarFont : public TZelmarAbstractFont {
  ZELMAR_PUBLISHED(TZelmarFont, TZelmarAbstractFont)
public:
  explicit TZelmarFont(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarFont> &P);
  /* A font without owner loaded from Url (Characters nil: 32..126). */
  TZelmarFont(const std::string &AUrl, Integer ASize, bool AAntiAliased,
              const TUnicodeCharSet *Characters = nullptr);
  // Kept out of line because destroying FScreen needs the complete TFontScreenResources, which
  // this header does not have.
  ~TZelmarFont() override;

  void Load(const std::string &AUrl, Integer ASize, bool AAntiAliased, const TUnicodeCharSet *Characters,
            bool AdjustProperties);
  /* Uses Data (freed by this font when OwnsData); nil empties the font. */
  void Load(TTextureFontData *Data, bool OwnsData, bool AdjustProperties = true);

  bool DistanceField() const { return FDistanceField; }
  void SetDistanceField(bool Value);
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value);
  Cardinal OptimalSize() const { return FOptimalSize; }
  void SetOptimalSize(Cardinal Value);
  bool AntiAliased() const { return FAntiAliased; }
  void SetAntiAliased(bool Value);
  bool LoadBasicCharacters() const { return FLoadBasicCharacters; }
  void SetLoadBasicCharacters(bool Value);
  const std::string &LoadCharacters() const { return FLoadCharacters; }
  void SetLoadCharacters(const std::string &Value);
  // May be nil, which is what FontLoaded tests. The caller gets a plain pointer and must not free
  // it.
  TTextureFontData *FontData() const { return FFontData; }
  Single Scale() const;
  void SetScale(Single Value);

  void GLContextClose() override;
  bool FontLoaded() const override { return FFontData != nullptr; }
  void PrepareResources() override;
  // This override would hide the other Print overloads of the base class; the using declaration
  // after it makes them callable on this type again.
  void Print(Single X, Single Y, const TVector4 &Color, std::string_view S) override;
  using TZelmarAbstractFont::Print;
  Single TextWidth(std::string_view S) override;
  Single TextHeight(std::string_view S) override;
  Single TextHeightBase(std::string_view S) override;
  TVector2 TextMove(std::string_view S) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* Draw calls made by screen printing since the start (one per print pass). */
  static QWord ScreenDrawCount();

private:
  void Reload();
  // S and Offsets are views, not copies, so the text and the offset array must stay alive until
  // the pass returns.
  void PrintPass(Single X, Single Y, const TVector4 &Color, std::string_view S,
                 std::span<const TVector2Integer> Offsets);
  void DrawScreenBatch(const TVector4 &Color);

  bool FDistanceField = false;
  TTextureFontData *FFontData = nullptr;
  // Tells whether FFontData belongs to this font. Data passed to Load with OwnsData false must be
  // kept alive by the caller for as long as this font uses it.
  bool FOwnsFontData = false;
  /* The drawable image over the atlas and the distance-field shader. */
  std::unique_ptr<TFontScreenResources> FScreen;
  // Members rather than locals, so their allocated storage can be used again from one print to the
  // next.
  std::vector<TFloatRectangle> FDestRects, FSourceRects;
  std::string FUrl;
  Cardinal FOptimalSize = 20;
  bool FAntiAliased = true;
  bool FLoadBasicCharacters = true;
  std::string FLoadCharacters;
};

class TZelmarFontFamily : public TZelmarAbstractFont {
  ZELMAR_PUBLISHED(TZelmarFontFamily, TZelmarAbstractFont)
public:
  explicit TZelmarFontFamily(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarFontFamily> &P);
  ~TZelmarFontFamily() override;

  TZelmarAbstractFont *Regular() const { return FRegular; }
  // All four setters go through SetMember, which receives the field by reference, so one routine
  // can serve each slot. Assigning a field directly would bypass it.
  void SetRegular(TZelmarAbstractFont *Value) { SetMember(FRegular, Value); }
  TZelmarAbstractFont *Bold() const { return FBold; }
  void SetBold(TZelmarAbstractFont *Value) { SetMember(FBold, Value); }
  TZelmarAbstractFont *Italic() const { return FItalic; }
  void SetItalic(TZelmarAbstractFont *Value) { SetMember(FItalic, Value); }
  TZelmarAbstractFont *BoldItalic() const { return FBoldItalic; }
  void SetBoldItalic(TZelmarAbstractFont *Value) { SetMember(FBoldItalic, Value); }
  bool IsBold() const { return FIsBold; }
  // Only stores the flag and reports no size change, unlike MemberSizeChanged. TRichText calls
  // this for each bold command while it walks a text and restores the old value afterwards.
  void SetIsBold(bool Value) { FIsBold = Value; }
  bool IsItalic() const { return FIsItalic; }
  void SetIsItalic(bool Value) { FIsItalic = Value; }
  bool CustomizeOutline() const { return FCustomizeOutline; }
  void SetCustomizeOutline(bool Value) { FCustomizeOutline = Value; }
  /* The member used for the current IsBold, IsItalic (may be nil). */
  TZelmarAbstractFont *CurrentMember() const;

  void Measure(Single &AHeight, Single &ACapHeight, Single &ADescenderHeight) override;
  void GLContextClose() override;
  bool FontLoaded() const override;
  void PrepareResources() override;
  void Print(Single X, Single Y, const TVector4 &Color, std::string_view S) override;
  using TZelmarAbstractFont::Print;
  Single TextWidth(std::string_view S) override;
  Single TextHeight(std::string_view S) override;
  Single TextHeightBase(std::string_view S) override;
  TVector2 TextMove(std::string_view S) override;
  // TRichText reads this at the start of a walk as the base for relative sizes, and again for each
  // nested small command.
  Single EffectiveSize() const override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void SetMember(TZelmarAbstractFont *&Member, TZelmarAbstractFont *Value);
  // The sender is ignored: whichever member changed, the family reports that its own size changed.
  void MemberSizeChanged(TObject *) { FontSizeChanged(); }
  /* Runs F on the current member with this family's size and outline lent to it. */
  template <class F>
  auto WithMember(F &&Function, decltype(Function(std::declval<TZelmarAbstractFont &>())) Empty);

  // Any slot may stay nil, so code that takes a member from here has to allow for that.
  TZelmarAbstractFont *FRegular = nullptr, *FBold = nullptr, *FItalic = nullptr, *FBoldItalic = nullptr;
  bool FIsBold = false, FIsItalic = false, FCustomizeOutline = false;
};

// InitializeZelmarFonts does not register this class, so that call gives it no name for design
// files.
class TCustomizedFont : public TZelmarAbstractFont {
  ZELMAR_PUBLISHED(TCustomizedFont, TZelmarAbstractFont)
public:
  explicit TCustomizedFont(TComponent *AOwner);
  ~TCustomizedFont() override;

  TZelmarAbstractFont *SourceFont() const { return FSourceFont; }
  void SetSourceFont(TZelmarAbstractFont *Value);
  void AddAlternativeSize(TZelmarAbstractFont *Font);
  /* Loads Url at every size (the first becomes SourceFont, the others alternatives). */
  void Load(const std::string &Url, std::span<const Integer> Sizes, bool AntiAliased,
            const TUnicodeCharSet *Characters = nullptr);
  TZelmarAbstractFont *UsedFont() const { return FUsedFont; }

  // Overridden here but not in the other two fonts. A size set through a TZelmarAbstractFont
  // pointer arrives here as well.
  void SetSize(Single Value) override;
  void Measure(Single &AHeight, Single &ACapHeight, Single &ADescenderHeight) override;
  void GLContextClose() override;
  bool FontLoaded() const override;
  void PrepareResources() override;
  void Print(Single X, Single Y, const TVector4 &Color, std::string_view S) override;
  using TZelmarAbstractFont::Print;
  Single TextWidth(std::string_view S) override;
  Single TextHeight(std::string_view S) override;
  Single TextHeightBase(std::string_view S) override;
  TVector2 TextMove(std::string_view S) override;
  Single EffectiveSize() const override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void ChooseUsedFont();
  void MemberSizeChanged(TObject *) { FontSizeChanged(); }
  // Empty has the type that Function returns and is not deduced from the argument, so a plain 0
  // converts to Single. The return type is a bare auto, so the definition must come before the
  // first call in the source file that uses it.
  template <class F>
  auto WithUsed(F &&Function, decltype(Function(std::declval<TZelmarAbstractFont &>())) Empty);

  TZelmarAbstractFont *FSourceFont = nullptr;
  std::vector<TZelmarAbstractFont *> FAlternativeSizes;
  // A plain pointer kept beside the source and the alternatives. It cannot notice that its font
  // was freed, so code that drops a font must also consider this field.
  TZelmarAbstractFont *FUsedFont = nullptr;
};

} // namespace zelmar
