// The play view inside a UI container: its images, its press and render
// overrides, and the container's size and pointer.

#include <algorithm>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/ui/container.h"
#include "engine/ui/keys_mouse.h"
#include "game/view_play.h"
#include "game/view_play_drawing.h"

namespace zelmar::game {

namespace {

// Pairs a toolkit key with the game's own key value. Press does the translation, so GamePress gets
// a TGameKey and no toolkit key.
struct TKeyMapping {
  TKey Key;
  TGameKey GameKey;
};

// Press takes the first row whose Key matches and returns false for a key without a row. A new
// game key needs a row here before GamePress can see it.
constexpr TKeyMapping KeyMappings[] = {
    {key1, gk1},
    {key2, gk2},
    {key3, gk3},
    {key4, gk4},
    {key5, gk5},
    {key6, gk6},
    {key7, gk7},
    {key8, gk8},
    {keyE, gkE},
    {keyF, gkF},
    {keyG, gkG},
    {keyP, gkP},
    {keyR, gkR},
    {keyS, gkS},
    {keyT, gkT},
    {keyU, gkU},
    {keyX, gkX},
    {keyEscape, gkEscape},
    {keySpace, gkSpace},
    {keyEnter, gkEnter},
    {keyBackSpace, gkBackSpace},
    {keyTab, gkTab},
    {keyArrowLeft, gkArrowLeft},
    {keyArrowUp, gkArrowUp},
    {keyArrowRight, gkArrowRight},
    {keyArrowDown, gkArrowDown},
};

} // namespace

// May be called again: it frees the earlier images first. Each atlas is built from images loaded
// above it, so the MakeSpriteAtlas calls must stay below the code that fills their arrays. A
// picture that failed to load is a null in its slot, and the array goes to the atlas with that
// null in place.
void TViewPlay::LoadImages()
{
  FreeImages();
  TinImage = LoadGameImageOrNote("gfx/tin.png");
  for (Integer N = 0; N < Integer(CatImages.size()); ++N)
    CatImages[N] = LoadGameImageOrNote("gfx/" + CatImageName(N));
  for (Integer N = 0; N < Integer(PerkImages.size()); ++N)
    PerkImages[N] = LoadGameImageOrNote(std::string("gfx/") + PerkImageNames[N]);
  ShopImage = LoadGameImageOrNote("gfx/shopfront.png");
  // Costume 0, the pirate hat, is drawn too: the shop sells it as a hat to wear.
  for (Integer N = 0; N < Integer(CostumeImages.size()); ++N)
    CostumeImages[N] = LoadGameImageOrNote("gfx/" + CostumeImageName(N));
  for (Integer K = 0; K < WeaponKindCount; ++K)
    WeaponImages[K] = LoadGameImageOrNote(std::string("gfx/") + WeaponImageNames[K]);
  for (Integer K = 0; K < MouseKindCount; ++K)
    MouseImages[K] = LoadGameImageOrNote(std::string("gfx/") + MouseImageNames[K]);
  WeaponAtlas = MakeSpriteAtlas(WeaponImages);
  BarImage = MakeWhiteImage(4);
  // The bar goes in after the mice, so entry K is still mouse K and the bar has index
  // MouseImages.size().
  std::vector<TDrawableImage *> MouseAtlasImages(MouseImages.begin(), MouseImages.end());
  MouseAtlasImages.push_back(BarImage);
  MouseAtlas = MakeSpriteAtlas(MouseAtlasImages);
  // Twice the canvas resolution, so that they stay smooth in a larger window.
  ShotImages[0] = MakeBallImage(YarnShotRadius, 1, YarnShotFill, YarnShotOutline, 2);
  ShotImages[1] = MakeBallImage(TunaShotRadius, 2, TunaShotFill, TunaShotOutline, 2);
  ShotAtlas = MakeSpriteAtlas(ShotImages);
}

// Returns null instead of letting a std::exception out, so one absent file does not stop
// LoadImages. MissingImages is not emptied by FreeImages, so a name that fails again on a reload
// is neither logged nor listed twice, and the message time is not restarted.
TDrawableImage *TViewPlay::LoadGameImageOrNote(const std::string &Name)
{
  try {
    return LoadGameImage("zelmar-data:/" + Name);
  } catch (const std::exception &E) {
    // The game goes on without the picture; the player is told which file it is.
    if (std::find(MissingImages.begin(), MissingImages.end(), Name) == MissingImages.end()) {
      WriteWarning("Game", "Cannot load the picture \"" + Name +
                               "\", drawn as a grey box: " + ExceptionDescription(E));
      MissingImages.push_back(Name);
      MissingImagesTime = 12;
    }
    return nullptr;
  }
}

std::string TViewPlay::MissingImagesMessage(Single Width, Single Size)
{
  if (MissingImages.empty())
    return "";
  if (MissingImages.size() == 1)
    return "Could not load the picture " + MissingImages[0] + " - the game goes on without it.";
  // The head gives the full count even when the list after it is cut short.
  const std::string Head = FormatWithDot("Could not load %d pictures: ", {Integer(MissingImages.size())});
  const std::string Tail = " - the game goes on without them.";
  std::string Names;
  for (size_t i = 0; i < MissingImages.size(); ++i) {
    const std::string More = (i > 0 ? ", " : "") + MissingImages[i];
    // While names remain, room for the ellipsis is measured too. Without it a name could fit by
    // itself and leave no space for the ", ..." that the next round may have to add.
    const std::string Rest = i + 1 < MissingImages.size() ? ", ..." : "";
    // The whole sentence is measured, tail included. With three names of which only the first
    // fits, the result reads "Could not load 3 pictures: a.png, ... - the game goes on without
    // them."
    if (CanvasTextWidth(Head + Names + More + Rest + Tail, Size) > Width) {
      Names += ", ...";
      break;
    }
    Names += More;
  }
  return Head + Names + Tail;
}

// The loops take each pointer by reference, so FreeGameImage works on the array slot itself and
// not on a copy. LoadImages does not make the props, the layers or the font again.
void TViewPlay::FreeImages()
{
  FreeSpriteAtlas(WeaponAtlas);
  FreeSpriteAtlas(MouseAtlas);
  FreeTurnedSpriteAtlas(MouseTurnedAtlas);
  FreeTurnedSpriteAtlas(WeaponTurnedAtlas);
  FreeTurnedSpriteAtlas(ShotTurnedAtlas);
  // These two describe the turned atlases freed just above, so they are reset with them.
  TurnScale = 0;
  TurnMade = false;
  FreeGameImage(BarImage);
  FreeSpriteAtlas(ShotAtlas);
  for (TDrawableImage *&Image : ShotImages)
    FreeGameImage(Image);
  FreeGameImage(TinImage);
  for (TDrawableImage *&Image : CatImages)
    FreeGameImage(Image);
  for (TDrawableImage *&Image : PerkImages)
    FreeGameImage(Image);
  FreeGameImage(ShopImage);
  for (TDrawableImage *&Image : CostumeImages)
    FreeGameImage(Image);
  for (TDrawableImage *&Image : WeaponImages)
    FreeGameImage(Image);
  for (TDrawableImage *&Image : MouseImages)
    FreeGameImage(Image);
  for (TPropImage &Prop : PropImages)
    FreeGameImage(Prop.Image);
  PropImages.clear();
  FreeGameImage(FloorLayer);
  FreeGameImage(FloorShopLayer);
  FreeGameImage(HudLayer);
  // The keys go with the HUD layer, so that none is left for a layer that is gone.
  FHudTopKey.clear();
  FHudBottomKey.clear();
  FreeGameFont();
  FTextSizes.clear();
  FShortenedTexts.clear();
}

// Without a container the last known size stays.
void TViewPlay::SyncContainerSize()
{
  if (TZelmarContainer *C = TZelmarUserInterface::Container())
    SetContainerSize(Single(C->Width()), Single(C->Height()));
}

TVector2 TViewPlay::PointerPosition() const
{
  if (TZelmarContainer *C = TZelmarUserInterface::Container())
    return C->MousePosition();
  return FPointer;
}

bool TViewPlay::Press(const TInputPressRelease &Event)
{
  if (TZelmarView::Press(Event))
    return true;
  // Done before ScreenToGame, so that a window resized since the last Render is taken into
  // account.
  SyncContainerSize();
  TGamePress P;
  if (Event.EventType == itMouseButton) {
    if (Event.MouseButton == buttonLeft)
      P.Button = gmbLeft;
    else if (Event.MouseButton == buttonRight)
      P.Button = gmbRight;
    else
      return false;
    P.Position = ScreenToGame(Event.Position);
  } else if (Event.EventType == itKey) {
    const auto *Mapping = std::find_if(std::begin(KeyMappings), std::end(KeyMappings),
                                       [&](const TKeyMapping &M) { return Event.IsKey(M.Key); });
    if (Mapping == std::end(KeyMappings))
      return false;
    P.Key = Mapping->GameKey;
  } else
    return false;
  return GamePress(P);
}

void TViewPlay::Render()
{
  // The base view renders first, so the game's screens are drawn after it.
  TZelmarView::Render();
  SyncContainerSize();
  RenderScreens();
  ++FramesRendered;
}

} // namespace zelmar::game
