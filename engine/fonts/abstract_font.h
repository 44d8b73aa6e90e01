#pragma once
// TZelmarAbstractFont: the base of every font. Concrete fonts measure and print
// one line; this class adds the nominal size, outline settings, a stack of saved
// settings, lazily measured vertical metrics, and multi-line printing (rectangle
// alignment, lists of lines, word wrapping, the HTML subset of TRichText).
// Coordinates are container pixels, Y up; (X, Y) of a print is the left end of
// the baseline. With TargetImage set, printing draws into that CPU image.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/base/published_properties.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarImage;

/* The lines of Text as a string list splits them (CR, LF and CR LF end a line). */
std::vector<std::string> SplitTextLines(std::string_view Text);

class TZelmarAbstractFont : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarAbstractFont, TZelmarComponent)
public:
  explicit TZelmarAbstractFont(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractFont> &P);
  ~TZelmarAbstractFont() override;

  // Settings -----------------------------------------------------------------
  Single Size() const { return FSize; }
  virtual void SetSize(Single Value);
  Cardinal Outline() const { return FOutline; }
  void SetOutline(Cardinal Value);
  const TVector4 &OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(const TVector4 &Value) { FOutlineColor = Value; }
  bool OutlineHighQuality() const { return FOutlineHighQuality; }
  void SetOutlineHighQuality(bool Value) { FOutlineHighQuality = Value; }
  TZelmarImage *TargetImage() const { return FTargetImage; }
  void SetTargetImage(TZelmarImage *Value) { FTargetImage = Value; }
  const std::string &MeasureHeight() const { return FMeasureHeight; }
  void SetMeasureHeight(const std::string &Value);
  const std::string &MeasureCapHeight() const { return FMeasureCapHeight; }
  void SetMeasureCapHeight(const std::string &Value);
  const std::string &MeasureDescenderHeight() const { return FMeasureDescenderHeight; }
  void SetMeasureDescenderHeight(const std::string &Value);

  // Metrics ------------------------------------------------------------------
  Single Height();
  Single CapHeight();
  Single DescenderHeight();
  virtual void Measure(Single &AHeight, Single &ACapHeight, Single &ADescenderHeight);
  virtual bool FontLoaded() const = 0;
  virtual Single TextWidth(std::string_view S) = 0;
  /* Full height of the glyphs of S, descenders included. */
  virtual Single TextHeight(std::string_view S) = 0;
  /* Height of the glyphs of S above the baseline. */
  virtual Single TextHeightBase(std::string_view S) = 0;
  /* How far the pen moves when S is printed. */
  virtual TVector2 TextMove(std::string_view S) = 0;
  virtual Single EffectiveSize() const { return FSize; }
  TVector2 TextSize(std::string_view S) { return {TextWidth(S), TextHeight(S)}; }
  Single MaxTextWidth(std::span<const std::string> Strings, bool Html = false);

  // Resources ----------------------------------------------------------------
  /* Releases GPU resources (also run when any GL context closes). */
  virtual void GLContextClose() {}
  /* Creates GPU resources (Print calls it). */
  virtual void PrepareResources() {}

  // Saved settings -------------------------------------------------------------
  void PushProperties();
  /* Raises Exception when nothing was pushed. */
  void PopProperties();
  /* Entries pushed and not popped. */
  Integer PushedPropertiesCount() const { return Integer(FPropertiesStack.size()); }

  void FontSizeChanged();
  void AddFontSizeChangeNotification(const TNotifyEvent &Event);
  void RemoveFontSizeChangeNotification(const TNotifyEvent &Event);

  // Printing -------------------------------------------------------------------
  virtual void Print(Single X, Single Y, const TVector4 &Color, std::string_view S) = 0;
  void Print(const TVector2Integer &Pos, const TVector4 &Color, std::string_view S)
  {
    Print(Single(Pos.X), Single(Pos.Y), Color, S);
  }
  void Print(const TVector2 &Pos, const TVector4 &Color, std::string_view S)
  {
    Print(Pos.X, Pos.Y, Color, S);
  }
  void PrintRect(const TFloatRectangle &Rect, const TVector4 &Color, std::string_view S,
                 THorizontalPosition HorizontalAlignment, TVerticalPosition VerticalAlignment);
  void PrintRect(const TRectangle &Rect, const TVector4 &Color, std::string_view S,
                 THorizontalPosition HorizontalAlignment, TVerticalPosition VerticalAlignment);
  void PrintRectMultiline(const TFloatRectangle &Rect, const TVector4 &Color, std::string_view Text,
                          THorizontalPosition HorizontalAlignment, TVerticalPosition VerticalAlignment,
                          bool Html = false, Integer LineSpacing = 0,
                          THorizontalPosition TextHorizontalAlignment = hpLeft);
  void PrintRectMultiline(const TRectangle &Rect, const TVector4 &Color, std::string_view Text,
                          THorizontalPosition HorizontalAlignment, TVerticalPosition VerticalAlignment,
                          bool Html = false, Integer LineSpacing = 0,
                          THorizontalPosition TextHorizontalAlignment = hpLeft);
  /* A block of lines whose last baseline is at Y0. */
  void PrintStrings(Single X0, Single Y0, const TVector4 &Color, std::span<const std::string> Strings,
                    bool Html = false, Single LineSpacing = 0,
                    THorizontalPosition TextHorizontalAlignment = hpLeft);
  /* Wraps S to MaxLineWidth and prints it; the number of lines. */
  Integer PrintBrokenString(Single X0, Single Y0, const TVector4 &Color, std::string_view S,
                            Single MaxLineWidth, bool PositionsFirst, Single LineSpacing, bool Html = false);
  Integer PrintBrokenString(const TFloatRectangle &Rect, const TVector4 &Color, std::string_view S,
                            Single LineSpacing, THorizontalPosition AlignHorizontal,
                            TVerticalPosition AlignVertical, bool Html = false);
  Integer PrintBrokenString(const TRectangle &Rect, const TVector4 &Color, std::string_view S,
                            Single LineSpacing, THorizontalPosition AlignHorizontal,
                            TVerticalPosition AlignVertical, bool Html = false);

  /* Appends the lines of Unbroken, wrapped to MaxLineWidth, to Broken. */
  void BreakLines(std::string_view Unbroken, std::vector<std::string> &Broken, Single MaxLineWidth);
  void BreakLines(std::span<const std::string> Unbroken, std::vector<std::string> &Broken,
                  Single MaxLineWidth);
  /* Wraps the lines of Broken from FirstToBreak on, in place. */
  void BreakLines(std::vector<std::string> &Broken, Single MaxLineWidth, Integer FirstToBreak);

  static std::string EscapeHtml(std::string_view S);

private:
  struct TSavedProperties {
    Single Size;
    Cardinal Outline;
    TVector4 OutlineColor;
    bool OutlineHighQuality;
    TZelmarImage *TargetImage;
  };
  void ContextClose() { GLContextClose(); }
  void UpdateMeasured();

  Single FMeasuredSize = -1;
  Single FMeasuredHeight = 0, FMeasuredCapHeight = 0, FMeasuredDescenderHeight = 0;
  std::string FMeasureHeight = "AOHIypq";
  std::string FMeasureCapHeight = "HI";
  std::string FMeasureDescenderHeight = "ya";
  Cardinal FOutline = 0;
  TVector4 FOutlineColor{0, 0, 0, 1};
  bool FOutlineHighQuality = false;
  TZelmarImage *FTargetImage = nullptr;
  std::vector<TSavedProperties> FPropertiesStack;
  Single FSize = 0;
  TNotifyEventList FSizeChangeListeners;
  bool FContextCloseRegistered = false;
};

/* Pushes the font's properties and pops them when it goes out of scope, also when
   an exception passes. */
class TFontPropertiesGuard {
public:
  explicit TFontPropertiesGuard(TZelmarAbstractFont &AFont, bool Active = true)
      : FFont(Active ? &AFont : nullptr)
  {
    if (FFont)
      FFont->PushProperties();
  }
  ~TFontPropertiesGuard()
  {
    if (FFont)
      FFont->PopProperties();
  }
  TFontPropertiesGuard(const TFontPropertiesGuard &) = delete;
  TFontPropertiesGuard &operator=(const TFontPropertiesGuard &) = delete;

private:
  TZelmarAbstractFont *FFont;
};

} // namespace zelmar
