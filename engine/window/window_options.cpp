// The window's command-line options.
#include <cctype>
#include <charconv>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/parameters.h"
#include "engine/window/application.h"
#include "engine/window/window.h"

namespace zelmar {

namespace {

// The position in this table is the OptionNum that ParseWindowOptions switches on: geometry is
// entry 2 and is handled by case 2. Inserting or reordering entries means renumbering the cases.
constexpr TOption WindowOptions[] = {
    {0, "fullscreen", oaNone},
    {0, "window", oaNone},
    {0, "geometry", oaRequired},
    {0, "fullscreen-custom", oaRequired},
};

Integer ParseInteger(const std::string &Text, const char *Option)
{
  // The platform's conversion: an optional sign, then decimal digits, all of the text.
  Integer Value = 0;
  const char *Begin = Text.data();
  const char *End = Begin + Text.size();
  // std::from_chars accepts a minus sign but not a plus sign, so a leading plus is stepped over.
  if (Begin != End && *Begin == '+')
    ++Begin;
  const auto [Ptr, Error] = std::from_chars(Begin, End, Value);
  // Ptr must have reached the end, so "12a" fails although 12 was read. A lone sign and a number
  // too large for Integer are reported through Error.
  if (Text.empty() || Error != std::errc() || Ptr != End)
    throw EInvalidParams(std::string("Invalid ") + Option + " parameter : \"" + Text +
                         "\" is an invalid integer");
  return Value;
}

} // namespace

std::string TZelmarWindow::WindowOptionsHelp()
{
  return OptionDescription("--fullscreen", "Set window to full-screen (cover whole screen).") + "\n" +
         OptionDescription("--window", "Set window to not be full-screen.") + "\n" +
         OptionDescription("--geometry WIDTHxHEIGHT<sign>XOFF<sign>YOFF",
                           "Set window to not be full-screen, and set initial size and/or position.") +
         "\n" +
         OptionDescription("--fullscreen-custom WIDTHxHEIGHT",
                           "Deprecated. Change desktop resolution and set window to full-screen.");
}

void TZelmarWindow::ParseWindowOptions()
{
  // The callback captures nothing; the window travels as the Data pointer and is cast back inside.
  Parameters().ParseOptions(
      WindowOptions,
      [](Integer OptionNum, bool, const std::string &Argument, const TSeparateArgs &, void *Data) {
        auto &W = *static_cast<TZelmarWindow *>(Data);
        switch (OptionNum) {
        case 0:
          W.SetFullScreen(true);
          break;
        case 1:
          W.SetFullScreen(false);
          break;
        case 2:
          W.SetFullScreen(false);
          W.ApplyGeometryOption(Argument);
          break;
        case 3:
          W.SetFullScreen(true);
          W.ApplyFullScreenCustomOption(Argument);
          break;
        default:
          throw EInternalError(Format("WindowOptionProc: unhandled OptionNum %d", {OptionNum}));
        }
      },
      this, true);
}

// Parses the whole argument before setting anything, so a malformed one leaves size and position
// alone. "800x600+10-20" gives size 800x600, XOff 10 from the left and YOff 20 from the bottom; on
// a screen 1080 high the top becomes 1080 - 20 - 600 = 460.
void TZelmarWindow::ApplyGeometryOption(const std::string &Argument)
{
  const size_t N = Argument.size();
  size_t P = 0; // 0-based
  // Yields false past the end, so the parsing steps below need no length checks of their own.
  auto CharIs = [&](size_t At, auto Pred) { return At < N && Pred(Argument[At]); };
  // May return an empty string when no digit follows; ParseInteger then raises the error.
  auto Digits = [&]() {
    const size_t Start = P;
    while (CharIs(P, [](char C) { return std::isdigit(static_cast<unsigned char>(C)) != 0; }))
      ++P;
    return Argument.substr(Start, P - Start);
  };

  bool SizeGiven = false, PositionGiven = false;
  Integer W = 0, H = 0, XOff = 0, YOff = 0;
  bool XPlus = true, YPlus = true;

  // The first sign chooses the screen edge, and an optional second one belongs to the number.
  // "+-5" therefore means plus with offset -5, which places the window 5 pixels beyond the left
  // edge.
  auto ParseOffset = [&](const char *Name, bool &Plus) {
    if (!CharIs(P, [](char C) { return C == '+' || C == '-'; }))
      throw EInvalidParams(std::string("Invalid --geometry parameter : expected \"-\" or \"+\" before ") +
                           Name);
    Plus = Argument[P] == '+';
    ++P;
    const size_t Start = P;
    if (CharIs(P, [](char C) { return C == '+' || C == '-'; }))
      ++P;
    // Called only to move P past the digits; the number is cut from Start so that it keeps its own
    // sign.
    Digits();
    return ParseInteger(Argument.substr(Start, P - Start), "--geometry");
  };
  auto ParsePosition = [&]() {
    XOff = ParseOffset("XOFF", XPlus);
    YOff = ParseOffset("YOFF", YPlus);
    if (P != N)
      throw EInvalidParams("Invalid --geometry parameter : expected end of parameter");
    PositionGiven = true;
  };

  // A leading sign means a position without a size, as in "+10+20".
  if (CharIs(0, [](char C) { return C == '+' || C == '-'; }))
    ParsePosition();
  else {
    W = ParseInteger(Digits(), "--geometry");
    if (!CharIs(P, [](char C) { return C == 'x' || C == 'X'; }))
      throw EInvalidParams("Invalid --geometry parameter : expected \"x\" between WIDTH and HEIGHT");
    ++P;
    H = ParseInteger(Digits(), "--geometry");
    SizeGiven = true;
    // "800x600" ends here as a size only, while any remaining text must be a complete position.
    if (P < N)
      ParsePosition();
  }

  if (SizeGiven) {
    SetWidth(W);
    SetHeight(H);
  }
  if (PositionGiven) {
    // With no size in the argument, offsets from the right or bottom edge are measured using the
    // window's current size.
    const Integer UseW = SizeGiven ? W : FWidth;
    const Integer UseH = SizeGiven ? H : FHeight;
    SetLeft(XPlus ? XOff : Application()->ScreenWidth() - XOff - UseW);
    SetTop(YPlus ? YOff : Application()->ScreenHeight() - YOff - UseH);
  }
}

void TZelmarWindow::ApplyFullScreenCustomOption(const std::string &Argument)
{
  // Splits at the first x only, so "800x600x2" leaves "600x2" as the height, which ParseInteger
  // rejects.
  const size_t X = Argument.find_first_of("xX");
  if (X == std::string::npos)
    throw EInvalidParams("Invalid --fullscreen-custom parameter - format is not WIDTHxHEIGHT");
  TZelmarApplication &App = *Application();
  App.VideoResizeWidth = ParseInteger(Argument.substr(0, X), "--fullscreen-custom");
  App.VideoResizeHeight = ParseInteger(Argument.substr(X + 1), "--fullscreen-custom");
  // Set only after both numbers have parsed, so a bad argument does not switch resizing on.
  App.VideoResize = true;
  App.VideoChange(true);
}

} // namespace zelmar
