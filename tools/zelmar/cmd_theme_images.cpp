// zelmar theme-images OUT: draws the default theme's images (bevels, gradients,
// frames, discs, the check mark and the "Loading" caption printed with the
// embedded UI font) and writes them as C++ source, one run-length packed plane
// per channel, for engine/controls/theme_images_data.cpp.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/images/embedded_data.h"
#include "engine/images/images.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

struct TColor {
  Single R = 0, G = 0, B = 0, A = 0;
};

TColor Gray(Single V, Single A = 255)
{
  return {V, V, V, A};
}

TColor Rgb(Single R, Single G, Single B, Single A = 255)
{
  return {R, G, B, A};
}

/* A picture being drawn: rows from the bottom, channel values 0-255. */
struct TPicture {
  std::string Name;
  Integer Channels; // 1 gray, 2 gray+alpha, 3 RGB, 4 RGBA
  Integer Width, Height;
  std::vector<TColor> Pixels;

  TPicture(std::string AName, Integer AChannels, Integer AWidth, Integer AHeight, TColor Fill = {})
      : Name(std::move(AName)), Channels(AChannels), Width(AWidth), Height(AHeight),
        Pixels(std::size_t(AWidth * AHeight), Fill)
  {
  }
  TColor &At(Integer X, Integer Y) { return Pixels[std::size_t(Y * Width + X)]; }
  void ForEach(const std::function<TColor(Integer X, Integer Y, const TColor &Old)> &F)
  {
    for (Integer Y = 0; Y < Height; ++Y)
      for (Integer X = 0; X < Width; ++X)
        At(X, Y) = F(X, Y, At(X, Y));
  }
};

TColor Mix(const TColor &A, const TColor &B, Single T)
{
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T, A.A + (B.A - A.A) * T};
}

/* Distance (in pixels) of X, Y to the nearest edge of the picture. */
Integer EdgeDistance(const TPicture &P, Integer X, Integer Y)
{
  return std::min({X, Y, P.Width - 1 - X, P.Height - 1 - Y});
}

/* Anti-aliased coverage of a disc of radius Radius around the picture centre. */
Single DiscCoverage(const TPicture &P, Integer X, Integer Y, Single Radius)
{
  const Single Dx = X + 0.5f - P.Width / 2.0f, Dy = Y + 0.5f - P.Height / 2.0f;
  return std::clamp(Radius - std::sqrt(Dx * Dx + Dy * Dy) + 0.5f, 0.0f, 1.0f);
}

Single DistanceToSegment(Single Px, Single Py, Single Ax, Single Ay, Single Bx, Single By)
{
  const Single Vx = Bx - Ax, Vy = By - Ay;
  const Single T = std::clamp(((Px - Ax) * Vx + (Py - Ay) * Vy) / (Vx * Vx + Vy * Vy), 0.0f, 1.0f);
  const Single Dx = Px - (Ax + T * Vx), Dy = Py - (Ay + T * Vy);
  return std::sqrt(Dx * Dx + Dy * Dy);
}

TPicture Button(const char *Name, Single Bottom, Single Top, bool Pressed)
{
  TPicture P(Name, 2, 8, 256);
  const TColor Light = Gray(221), Dark = Gray(99);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    const Integer Left = X, Right = P.Width - 1 - X, Down = Y, Up = P.Height - 1 - Y;
    const Integer Nearest = std::min({Left, Right, Down, Up});
    if (Nearest < 2) {
      // The light side wins the corners it shares with the dark side.
      const bool LightSide = Left == Nearest || Up == Nearest;
      return (LightSide != Pressed) ? Light : Dark;
    }
    const Single T = Single(Y - 2) / Single(P.Height - 5);
    return Gray(std::round(Bottom + (Top - Bottom) * T), 204);
  });
  return P;
}

TPicture Frame(const char *Name, Integer Channels, TColor Border, Integer Thickness, bool DarkInside)
{
  TPicture P(Name, Channels, 16, 16);
  const TColor Inside = DarkInside ? Gray(0, 128) : TColor{Border.R, Border.G, Border.B, 0};
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    return EdgeDistance(P, X, Y) < Thickness ? Border : Inside;
  });
  return P;
}

TPicture Tooltip(const char *Name, Integer Channels, Integer Size, Single CornerRadius)
{
  TPicture P(Name, Channels, Size, Size);
  const TColor Border = Rgb(157, 133, 105), Inside = Rgb(255, 234, 169);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    TColor C = EdgeDistance(P, X, Y) < 1 ? Border : Inside;
    if (CornerRadius > 0) {
      // Distance from the centre of the nearest corner's circle.
      const Single Cx = std::clamp(X + 0.5f, CornerRadius, P.Width - CornerRadius);
      const Single Cy = std::clamp(Y + 0.5f, CornerRadius, P.Height - CornerRadius);
      const Single D = std::hypot(X + 0.5f - Cx, Y + 0.5f - Cy);
      if (D > CornerRadius - 1.5f)
        C = Border;
      C.A = 255 * std::clamp(CornerRadius - D + 0.5f, 0.0f, 1.0f);
    }
    return C;
  });
  return P;
}

TPicture WindowDark(const char *Name, Integer Channels, Single InsideAlpha)
{
  TPicture P(Name, Channels, 16, 16);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    if (EdgeDistance(P, X, Y) == 0)
      return Rgb(236, 242, 25);
    const bool InnerLine = (Y == 1 || Y == P.Height - 2 || X == P.Width - 2);
    return InnerLine ? Rgb(152, 141, 0) : Rgb(0, 0, 0, InsideAlpha);
  });
  return P;
}

TPicture WindowGray()
{
  TPicture P("WindowGray", 3, 16, 16);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    if (EdgeDistance(P, X, Y) == 0)
      return Rgb(109, 106, 104);
    if (X == 1)
      return Rgb(255, 255, 255);
    if (X == P.Width - 2)
      return Rgb(210, 208, 206);
    return Rgb(237, 236, 235);
  });
  return P;
}

TPicture Square(const char *Name, bool Outline, bool Check, Single FillAlpha)
{
  TPicture P(Name, 4, 24, 24);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    const Integer D = EdgeDistance(P, X, Y);
    Single A = 0;
    if (D >= 2 && FillAlpha > 0)
      A = FillAlpha;
    if (Outline && (D == 2 || D == 3))
      A = 255;
    if (Check) {
      const Single Px = X + 0.5f, Py = Y + 0.5f;
      const Single Dist = std::min(DistanceToSegment(Px, Py, 6.5f, 12.5f, 10.5f, 7.5f),
                                   DistanceToSegment(Px, Py, 10.5f, 7.5f, 18, 17.5f));
      A = std::max(A, 255 * std::clamp(2.0f - Dist, 0.0f, 1.0f));
    }
    return Gray(255, A);
  });
  return P;
}

TPicture Crosshair(const char *Name, Integer Gap)
{
  TPicture P(Name, 4, 16, 16, Gray(255, 0));
  P.ForEach([&](Integer X, Integer Y, const TColor &Old) {
    const bool Vertical = (X == 7 || X == 8) && (Y < 7 - Gap || Y > 8 + Gap);
    const bool Horizontal = (Y == 7 || Y == 8) && (X < 7 - Gap || X > 8 + Gap);
    return (Vertical || Horizontal) ? Gray(0) : Old;
  });
  return P;
}

TPicture TouchInner(const char *Name, bool Fly)
{
  TPicture P(Name, 4, 50, 50);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    const Single Disc = DiscCoverage(P, X, Y, 24);
    const Single Ring1 = DiscCoverage(P, X, Y, 20) - DiscCoverage(P, X, Y, 18);
    const Single Ring2 = DiscCoverage(P, X, Y, 12) - DiscCoverage(P, X, Y, 10);
    TColor C = Mix(Gray(255), Gray(200), std::max(Ring1, Ring2));
    if (Fly)
      C = Mix(C, Gray(150), DiscCoverage(P, X, Y, 5));
    C.A = 255 * Disc;
    return C;
  });
  return P;
}

TPicture TouchOuter(const char *Name, bool Fly)
{
  TPicture P(Name, 4, 150, 150);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    const Single Disc = DiscCoverage(P, X, Y, 74);
    const Single Rim = Disc - DiscCoverage(P, X, Y, 70);
    TColor C = Mix(Gray(0, 66), Gray(128, 255), Rim / std::max(Disc, 0.001f));
    if (Fly) {
      // Four short ticks on the rim's inner side mark the directions.
      const Integer Dx = std::abs(X - 75), Dy = std::abs(Y - 75);
      if ((Dx <= 1 && Dy >= 58 && Dy < 70) || (Dy <= 1 && Dx >= 58 && Dx < 70))
        C = Gray(128, 255);
    }
    C.A *= Disc;
    return C;
  });
  return P;
}

TPicture SliderBackground()
{
  TPicture P("SliderBackground", 4, 128, 64);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    const Single Radius = 32;
    const Single Cx = std::clamp(X + 0.5f, Radius, P.Width - Radius);
    const Single D = std::hypot(X + 0.5f - Cx, Y + 0.5f - 32.0f);
    TColor C = Gray(std::round(225 + (184 - 225) * Single(Y) / Single(P.Height - 1)));
    C.A = 255 * std::clamp(Radius - D, 0.0f, 1.0f);
    return C;
  });
  return P;
}

TPicture SliderThumb()
{
  TPicture P("SliderThumb", 4, 64, 64);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    TColor C = Gray(std::round(112 + 28 * Single(Y) / Single(P.Height - 1)));
    C = Mix(C, Gray(80), DiscCoverage(P, X, Y, 30) - DiscCoverage(P, X, Y, 28));
    C.A = 255 * DiscCoverage(P, X, Y, 30);
    return C;
  });
  return P;
}

TPicture ScrollbarSlider()
{
  TPicture P("ScrollbarSlider", 2, 18, 130);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    const Integer D = EdgeDistance(P, X, Y);
    if (D == 0)
      return Gray(0, 0);
    if (D == 1)
      return Gray(86);
    return Gray(std::round(119 + 15 * Single(X - 2) / Single(P.Width - 5)));
  });
  return P;
}

TPicture Edit()
{
  TPicture P("Edit", 3, 5, 5);
  P.ForEach([&](Integer X, Integer Y, const TColor &) {
    const Integer Top = P.Height - 1 - Y, Right = P.Width - 1 - X;
    if (X == 0 || Top == 0)
      return (X == 0 && Y == 0) ? Gray(255) : (Right == 0 ? Gray(255) : Gray(132));
    if (Right == 0 || Y == 0)
      return Gray(255);
    if (X == 1 || Top == 1)
      return (X == 1 && Y == 1) ? Gray(198) : (Right == 1 ? Gray(198) : Gray(0));
    if (Right == 1 || Y == 1)
      return Gray(198);
    return Gray(255);
  });
  return P;
}

/* "Loading..." in light grey, printed with the embedded UI font at twice its
   size (bilinear samples of the glyph atlas), centred. */
TPicture Loading()
{
  TPicture P("Loading", 2, 237, 50, Gray(230, 0));
  TTextureFontData &Font = Font_DefaultUi();
  const TGrayscaleImage &Atlas = Font.Image();
  const std::string Text = "Loading...";
  const Single Scale = 2;
  const Single TextWidth = Font.TextWidth(Text) * Scale;
  Single PenX = std::round((P.Width - TextWidth) / 2);
  const Single BaseY = std::round((P.Height - Font.TextHeightBase(Text) * Scale) / 2);
  auto AtlasAlpha = [&](Single Sx, Single Sy) {
    const Integer X0 = Integer(std::floor(Sx)), Y0 = Integer(std::floor(Sy));
    auto Value = [&](Integer X, Integer Y) -> Single {
      if (X < 0 || Y < 0 || X >= Integer(Atlas.Width()) || Y >= Integer(Atlas.Height()))
        return 0;
      return Atlas.Pixels()[std::size_t(Y) * Atlas.Width() + std::size_t(X)];
    };
    const Single Fx = Sx - X0, Fy = Sy - Y0;
    return (Value(X0, Y0) * (1 - Fx) + Value(X0 + 1, Y0) * Fx) * (1 - Fy) +
           (Value(X0, Y0 + 1) * (1 - Fx) + Value(X0 + 1, Y0 + 1) * Fx) * Fy;
  };
  for (char Ch : Text) {
    const TTextureFontData::TGlyph *G = Font.Glyph(Byte(Ch));
    if (G == nullptr)
      continue;
    const Single Left = PenX + G->X * Scale, Bottom = BaseY - G->Y * Scale;
    for (Integer Y = 0; Y < P.Height; ++Y)
      for (Integer X = 0; X < P.Width; ++X) {
        const Single Gx = (X + 0.5f - Left) / Scale, Gy = (Y + 0.5f - Bottom) / Scale;
        if (Gx < 0 || Gy < 0 || Gx > G->Width || Gy > G->Height)
          continue;
        const Single A = AtlasAlpha(G->ImageX + Gx - 0.5f, G->ImageY + Gy - 0.5f);
        TColor &C = P.At(X, Y);
        C.A = std::max(C.A, A);
      }
    PenX += G->AdvanceX * Scale;
  }
  return P;
}

std::vector<TPicture> AllPictures()
{
  std::vector<TPicture> R;
  TPicture Panel("Panel", 2, 4, 256);
  Panel.ForEach([&](Integer, Integer Y, const TColor &) {
    return Gray(std::round(157 + (222 - 157) * Single(Y) / Single(Panel.Height - 1)), 204);
  });
  R.push_back(Panel);
  R.push_back(WindowDark("WindowDarkTransparent", 4, 204));
  R.push_back(Tooltip("Tooltip", 3, 16, 0));
  R.push_back(Tooltip("TooltipRounded", 4, 64, 8));
  R.push_back(Button("ButtonPressed", 176, 227, true));
  R.push_back(Button("ButtonDisabled", 140, 190, false));
  R.push_back(Button("ButtonFocused", 200, 245, false));
  R.push_back(Button("ButtonNormal", 176, 227, false));
  R.push_back(Frame("FrameWhite", 2, Gray(255), 1, false));
  R.push_back(Frame("FrameWhiteBlack", 2, Gray(255), 1, true));
  R.push_back(Frame("FrameYellow", 4, Rgb(255, 255, 0), 1, false));
  R.push_back(Frame("FrameYellowBlack", 4, Rgb(255, 255, 0), 1, true));
  R.push_back(Frame("FrameThickWhite", 2, Gray(255), 3, false));
  R.push_back(Frame("FrameThickYellow", 4, Rgb(255, 255, 0), 3, false));
  R.push_back(TouchInner("TouchCtlInner", false));
  R.push_back(TouchOuter("TouchCtlOuter", false));
  R.push_back(TouchInner("TouchCtlFlyInner", true));
  R.push_back(TouchOuter("TouchCtlFlyOuter", true));
  R.push_back(Loading());
  R.push_back(Crosshair("Crosshair1", 0));
  R.push_back(Crosshair("Crosshair2", 2));
  R.push_back(ScrollbarSlider());
  R.push_back(Square("SquareEmpty", true, false, 0));
  R.push_back(Square("SquarePressedBackground", false, false, 64));
  R.push_back(Square("SquareChecked", true, true, 0));
  R.push_back(SliderBackground());
  R.push_back(SliderThumb());
  TPicture Separator("PanelSeparator", 1, 2, 8);
  Separator.ForEach([](Integer X, Integer, const TColor &) { return Gray(X == 0 ? 99 : 221); });
  R.push_back(Separator);
  R.push_back(WindowDark("WindowDark", 3, 255));
  R.push_back(WindowGray());
  TPicture Scrollbar("ScrollbarFrame", 3, 16, 16);
  Scrollbar.ForEach([&](Integer X, Integer Y, const TColor &) {
    return EdgeDistance(Scrollbar, X, Y) == 0 ? Rgb(150, 148, 146) : Rgb(214, 212, 210);
  });
  R.push_back(Scrollbar);
  R.push_back(Edit());
  return R;
}

/* The plane of channel C (0-based) of P. */
std::vector<Byte> Plane(const TPicture &P, Integer C)
{
  std::vector<Byte> Result;
  Result.reserve(P.Pixels.size());
  for (const TColor &Pixel : P.Pixels) {
    Single V = 0;
    if (P.Channels <= 2)
      V = C == 0 ? Pixel.R : Pixel.A;
    else
      V = C == 0 ? Pixel.R : C == 1 ? Pixel.G : C == 2 ? Pixel.B : Pixel.A;
    Result.push_back(Byte(std::clamp(std::lround(V), 0L, 255L)));
  }
  return Result;
}

} // namespace

int RunThemeImages(const TArgs &Args)
{
  if (Args.size() != 1) {
    Fail("usage: zelmar theme-images OUT.cpp");
    return 2;
  }
  std::string Source = "// The default theme's images, written by \"zelmar theme-images\"\n"
                       "// (tools/theme_images/generate_theme_images.sh). Do not edit.\n\n"
                       "#include \"engine/controls/theme_images_data.h\"\n\n"
                       "namespace zelmar::detail {\n\nnamespace {\n\n";
  std::string Table;
  for (const TPicture &P : AllPictures()) {
    Table += "    {\"" + P.Name + "\", " + std::to_string(P.Channels) + ", " + std::to_string(P.Width) +
             ", " + std::to_string(P.Height) + ", {";
    for (Integer C = 0; C < P.Channels; ++C) {
      const std::vector<Byte> Data = Plane(P, C);
      TMemoryStream Stream;
      RleCompress(Data.data(), Cardinal(Data.size()), Stream);
      std::vector<Byte> Packed(std::size_t(Stream.Size()));
      Stream.SetPosition(0);
      Stream.Read(Packed.data(), Int64(Packed.size()));
      const std::string Var = P.Name + std::to_string(C);
      Source += "const Byte " + Var + "[] = {";
      for (std::size_t I = 0; I < Packed.size(); ++I)
        Source += (I % 24 == 0 ? "\n    " : " ") + std::to_string(Packed[I]) + ",";
      Source += "\n};\n";
      Table += std::string(C ? ", " : "") + "{" + Var + ", sizeof(" + Var + ")}";
    }
    Table += "}},\n";
  }
  Source += "} // namespace\n\nconst TThemeImageSource ThemeImageSources[ThemeImageCount] = {\n" + Table +
            "};\n\n} // namespace zelmar::detail\n";
  std::ofstream Out(Args[0], std::ios::binary);
  Out << Source;
  if (!Out) {
    return Fail("cannot write " + Args[0]);
  }
  return 0;
}

} // namespace zelmar::tool
