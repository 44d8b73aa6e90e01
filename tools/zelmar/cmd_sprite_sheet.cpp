// "zelmar sprite-sheet pack IMAGES... OUT [--max-width=N] [--max-height=N] [--fps=N]":
// every image becomes a frame; frames whose file names differ only by a trailing number
// (walk_1.png, walk_2.png) form one animation. The frames are packed into one atlas
// (OUT's name with ".png", beside OUT) and the sheet is written in OUT's format:
// ".zelmar-sprite-sheet", ".starling-xml" or ".xml" (Starling), ".plist" (Cocos2d).

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/format.h"
#include "engine/base/text_utils.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/sprite_sheet.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

const char *const Usage = "usage: zelmar sprite-sheet pack IMAGES... OUT [--max-width=N] [--max-height=N] "
                          "[--fps=N]   (OUT: .zelmar-sprite-sheet, .starling-xml, .xml or .plist)";

bool ParsePositive(const std::string &Value, Integer &Result)
{
  const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Result);
  return Error == std::errc() && End == Value.data() + Value.size() && Result > 0;
}

} // namespace

int RunSpriteSheet(const TArgs &Args)
{
  if (Args.empty() || Args[0] != "pack")
    return Fail(Usage);
  Integer MaxWidth = 1024, MaxHeight = 16384;
  Single Fps = 8;
  std::vector<std::string> Files;
  for (std::size_t I = 1; I < Args.size(); ++I) {
    std::string Value;
    if (OptionValue(Args[I], "--max-width", Value)) {
      if (!ParsePositive(Value, MaxWidth))
        return Fail("sprite-sheet: --max-width needs a positive integer");
    } else if (OptionValue(Args[I], "--max-height", Value)) {
      if (!ParsePositive(Value, MaxHeight))
        return Fail("sprite-sheet: --max-height needs a positive integer");
    } else if (OptionValue(Args[I], "--fps", Value)) {
      Fps = Single(StrToFloatDefWithDot(Value, 0));
      if (!(Fps > 0 && Fps < 1e6f))
        return Fail("sprite-sheet: --fps needs a positive number");
    } else
      Files.push_back(Args[I]);
  }
  if (Files.size() < 2)
    return Fail(Usage);
  ShowLogOnErrorOutput();
  {
    TZelmarSpriteSheet Sheet(true);
    for (std::size_t I = 0; I + 1 < Files.size(); ++I) {
      const std::string Url = AbsoluteUri(Files[I]);
      const std::unique_ptr<TZelmarImage> Image = LoadImage(Url);
      TZelmarSpriteSheetAnimation *Animation = Sheet.AddAnimation(
          SpriteSheetAnimationName(ExtractUriName(Url), TAnimationNaming::anTrailingNumber));
      Animation->SetFramesPerSecond(Fps);
      Animation->AddFrame(*Image);
    }
    Sheet.RegenerateSmallestAtlas(MaxWidth, MaxHeight);
    const std::string Out = AbsoluteUri(Files.back());
    Sheet.Save(Out);
    Int64 Frames = 0;
    for (const auto &A : Sheet.Animations)
      Frames += Int64(A->Frames.size());
    std::printf("%s\n", FormatWithDot("%d frames in %d animations, atlas %s (%d x %d), sheet %s",
                                      {Frames, Int64(Sheet.Animations.size()), UriDisplay(Sheet.ImageUrl),
                                       Sheet.AtlasWidth, Sheet.AtlasHeight, UriDisplay(Out)})
                            .c_str());
  }
  return 0;
}

} // namespace zelmar::tool
