// zelmar image draw IN OUT [--size=WxH] [--color=HEX] [--background=HEX]
//                          [--rotation=DEGREES] [--flip=h|v|hv] [--nine-slice=T,R,B,L]
//                          [--region=X,Y,W,H] [--smooth] [--capabilities=...] [--display=NAME]
// Renders IN through the drawable image, offscreen on the display, into a
// W x H picture (default: the image's size) and saves it as OUT: the 2D drawing
// of the engine seen from outside. Nearest filtering unless --smooth.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/text_utils.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/math/colors.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* Count comma-separated floats; false on anything else. */
bool ParseFloats(const std::string &S, std::size_t Count, std::vector<Single> &Out)
{
  Out.clear();
  std::size_t Start = 0;
  // Too few numbers end the loop early: "1,2,3" with Count 4 breaks after the third, and the size
  // test below then gives false.
  while (Out.size() < Count) {
    const std::size_t Comma = S.find(',', Start);
    const std::string Part = S.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
    Single V = 0;
    if (!TryStrToFloatWithDot(Part, V) || !std::isfinite(V))
      return false;
    Out.push_back(V);
    if (Comma == std::string::npos)
      break;
    Start = Comma + 1;
  }
  return Out.size() == Count && S.find(',', Start) == std::string::npos;
}

// Splits at the first x, and from_chars must use up each part: "64x32" gives W 64 and H 32, while
// "64x32x2" fails because "32x2" leaves a rest. Zero is refused too, which lets the caller use W
// == 0 for "no size given".
bool ParseSize(const std::string &S, Cardinal &W, Cardinal &H)
{
  const std::size_t x = S.find('x');
  if (x == std::string::npos)
    return false;
  auto Parse = [](std::string_view Part, Cardinal &V) {
    const auto [End, Error] = std::from_chars(Part.data(), Part.data() + Part.size(), V);
    return Error == std::errc() && End == Part.data() + Part.size() && V >= 1 && V <= 8192;
  };
  return Parse(std::string_view(S).substr(0, x), W) && Parse(std::string_view(S).substr(x + 1), H);
}

} // namespace

// Works in a fixed order: parse every option, load IN, settle the picture size, draw and capture
// with an open context, then save. Bad arguments therefore end the command before any file is read
// or window opened, and the requested capabilities are set before the context exists.
int RunImageDraw(const TArgs &Args)
{
  const char *Usage = "usage: zelmar image draw IN OUT [--size=WxH] [--color=HEX] [--background=HEX] "
                      "[--rotation=DEGREES] [--flip=h|v|hv] [--nine-slice=T,R,B,L] [--region=X,Y,W,H] "
                      "[--smooth] [--capabilities=...] [--display=NAME]";
  // Arguments that do not begin with "--" collect here in order, so IN is Files[0] and OUT is
  // Files[1], wherever the options stand between them.
  std::vector<std::string> Files;
  std::string Value, DisplayName;
  Cardinal W = 0, H = 0;
  TVector4 Color(1, 1, 1, 1), Background(0, 0, 0, 0);
  Single RotationDeg = 0;
  bool FlipH = false, FlipV = false, Smooth = false, NineSlice = false, HasRegion = false;
  std::vector<Single> Corners, Region;
  // Turns exceptions from the value conversions into a normal failure message. Loading, drawing
  // and saving lie outside this try, so their exceptions go on to the caller.
  try {
    for (const std::string &a : Args) {
      if (OptionValue(a, "--size", Value)) {
        if (!ParseSize(Value, W, H))
          return Fail("image draw: --size needs WIDTHxHEIGHT from 1 to 8192, e.g. 64x32");
      } else if (OptionValue(a, "--color", Value))
        Color = HexToColor(Value);
      else if (OptionValue(a, "--background", Value))
        Background = HexToColor(Value);
      else if (OptionValue(a, "--rotation", Value)) {
        if (!TryStrToFloatWithDot(Value, RotationDeg) || !std::isfinite(RotationDeg))
          return Fail("image draw: --rotation needs degrees");
      } else if (OptionValue(a, "--flip", Value)) {
        if (Value != "h" && Value != "v" && Value != "hv")
          return Fail("image draw: --flip needs h, v or hv");
        FlipH = Value.find('h') != std::string::npos;
        FlipV = Value.find('v') != std::string::npos;
      } else if (OptionValue(a, "--nine-slice", Value)) {
        if (!ParseFloats(Value, 4, Corners))
          return Fail("image draw: --nine-slice needs four corners TOP,RIGHT,BOTTOM,LEFT");
        NineSlice = true;
      } else if (OptionValue(a, "--region", Value)) {
        if (!ParseFloats(Value, 4, Region))
          return Fail("image draw: --region needs X,Y,WIDTH,HEIGHT");
        HasRegion = true;
      } else if (a == "--smooth")
        Smooth = true;
      else if (OptionValue(a, "--capabilities", Value))
        TGLFeatures::SetRequestCapabilities(StrToCapabilities(Value));
      else if (OptionValue(a, "--display", Value))
        DisplayName = Value;
      else if (a.rfind("--", 0) == 0)
        return Fail("image draw: unknown option \"" + a + "\"");
      else
        Files.push_back(a);
    }
  } catch (const Exception &E) {
    return Fail("image draw: " + E.Message());
  }
  if (Files.size() != 2)
    return Fail(Usage);

  TZelmarApplicationProperties &App = ApplicationProperties();
  App.OnWarning().Add(TWarningEvent::Method<&TZelmarApplicationProperties::WarningToErrorOutput>(&App));
  std::unique_ptr<TEncodedImage> Loaded = LoadEncodedImage(Files[0]);
  // Without --size the picture takes the region's size, rounded and at least 1, or else the
  // image's own: a region of 40.4 by 0.2 gives 40 x 1. The image's size has to be read here,
  // because Loaded is moved away before drawing.
  if (W == 0) {
    W = HasRegion ? Cardinal(std::max(1.0f, std::round(Region[2]))) : Loaded->Width();
    H = HasRegion ? Cardinal(std::max(1.0f, std::round(Region[3]))) : Loaded->Height();
    // ParseSize already holds a given size to these limits; this applies them to a derived one.
    if (W == 0 || H == 0 || W > 8192 || H > 8192)
      return Fail("image draw: the picture must be 1 to 8192 pixels wide and high; give --size");
  }

  // Declared outside the block so that the captured pixels outlive the context. Inside, Target and
  // Image are declared after Window and so are destroyed before it, while the context still
  // exists.
  std::unique_ptr<TZelmarImage> Result;
  {
    TGLContextRequirements Requirements(nullptr);
    // The window is as large as the picture: without framebuffer objects the
    // picture is drawn into its back buffer.
    THiddenGLWindow Window(Requirements, Integer(W), Integer(H), DisplayName);
    TRenderContext &R = Window.Render();
    TDrawableImage Image(TOwnedOrBorrowed<TEncodedImage>(std::move(Loaded)), Smooth);
    Image.SetColor(Color);
    // The option is in degrees and the image is given radians: 90 becomes about 1.5708.
    Image.SetRotation(Single(RotationDeg * std::numbers::pi / 180));
    TGLRenderToTexture Target{Integer(W), Integer(H)};
    // Attachments and ColorWithAlpha are chosen before GLContextOpen. The alpha channel matters
    // because the default Background has alpha 0, so parts that the image leaves uncovered stay
    // transparent in OUT.
    Target.Attachments = tbNone;
    Target.ColorWithAlpha = true;
    Target.GLContextOpen();
    Target.RenderBegin();
    R.SetViewport(Rectangle(0, 0, W, H));
    // The projection spans the same W by H as the viewport, so one drawing unit is one pixel of
    // the picture.
    OrthoProjection(FloatRectangle(0, 0, Single(W), Single(H)), -1, 1);
    R.Clear({cbColor}, Background);
    // The source always fills the whole picture: a 16 x 16 region with --size=64x32 is stretched
    // four times in width and twice in height.
    const TFloatRectangle Screen = FloatRectangle(0, 0, Single(W), Single(H));
    const TFloatRectangle Source =
        HasRegion ? FloatRectangle(Region[0], Region[1], Region[2], Region[3]) : Image.FloatRect();
    // Corners keeps the option's order of top, right, bottom, left. The flip flags are used only
    // by the plain drawing.
    if (NineSlice)
      Image.DrawNineSlice(Screen, Corners[0], Corners[1], Corners[2], Corners[3], Source);
    else
      Image.DrawMirrored(Screen, Source, FlipH, FlipV);
    // The capture has to come before RenderEnd, while the target is still the one being rendered
    // to.
    Result = Target.CaptureImage(TRGBAlphaImage::StaticClass(), Rectangle(0, 0, W, H));
    Target.RenderEnd();
  }
  SaveImage(*Result, Files[1]);
  std::printf("%s: %u x %u\n", Files[1].c_str(), W, H);
  return 0;
}

} // namespace zelmar::tool
