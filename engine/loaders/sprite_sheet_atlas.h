#pragma once
// Atlas generation for sprite sheets whose frames carry their own images: the frames
// are placed in rows growing upwards from the bottom-left corner of the atlas, each
// row as wide as the generator's maximum width (or the widest frame), a new row
// starting above the tallest frame met so far.
//
//   TZelmarSpriteSheetBasicAtlasGen Gen(Sheet, 512, 512);
//   if (Gen.FitsIn(256, 256)) ...
//   Gen.Generate(); // Sheet.AtlasImage is the new atlas
//
// TZelmarSpriteSheet::RegenerateAtlas uses the basic generator. Main thread only.

#include "engine/base/base_types.h"

namespace zelmar {

class TZelmarSpriteSheet;

class TZelmarSpriteSheetAbstractAtlasGen {
public:
  TZelmarSpriteSheetAbstractAtlasGen(TZelmarSpriteSheet &ASpriteSheet, Integer AMaxAtlasWidth,
                                     Integer AMaxAtlasHeight)
      : SpriteSheet(ASpriteSheet), MaxAtlasWidth(AMaxAtlasWidth), MaxAtlasHeight(AMaxAtlasHeight)
  {
  }
  virtual ~TZelmarSpriteSheetAbstractAtlasGen() = default;

  /* Whether all frames fit in Width x Height. */
  virtual bool FitsIn(Integer Width, Integer Height) = 0;
  /* The size the frames need within the maximum; false when it is exceeded. */
  virtual bool MinimalSize(Integer &Width, Integer &Height) = 0;
  /* Places the frames and makes the sheet's AtlasImage. */
  virtual void Generate() = 0;

  TZelmarSpriteSheet &SpriteSheet;
  Integer MaxAtlasWidth, MaxAtlasHeight;
};

class TZelmarSpriteSheetBasicAtlasGen : public TZelmarSpriteSheetAbstractAtlasGen {
public:
  using TZelmarSpriteSheetAbstractAtlasGen::TZelmarSpriteSheetAbstractAtlasGen;

  bool FitsIn(Integer Width, Integer Height) override;
  bool MinimalSize(Integer &Width, Integer &Height) override;
  /* Raises EZelmarSpriteSheetAtlasToSmall when the frames need more than the maximum
     (their positions are updated, the atlas image is not). The atlas is RGBA,
     MaxAtlasWidth x MaxAtlasHeight, transparent where no frame lies. */
  void Generate() override;

  /* Untrims every frame and packs them in rows at most max(widest frame, MaxWidth)
     wide; with Place the frames' X, Y are set. NeededWidth is the widest row;
     NeededHeight only grows past MaxHeight (else it stays 0). Both become at least 1.
     True when they are within MaxWidth x MaxHeight. */
  bool PackFrames(bool Place, Integer MaxWidth, Integer MaxHeight, Integer &NeededWidth,
                  Integer &NeededHeight);
};

/* Generation that makes nothing: for sheets whose atlas is made elsewhere. */
class TZelmarSpriteSheetAdvancedImageGen : public TZelmarSpriteSheetAbstractAtlasGen {
public:
  using TZelmarSpriteSheetAbstractAtlasGen::TZelmarSpriteSheetAbstractAtlasGen;
  void Generate() override {}
};

} // namespace zelmar
