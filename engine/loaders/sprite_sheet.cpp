/*
 * Reads a TextureAtlas XML document into animations of atlas rectangles, then builds one textured
 * quad that is stepped through those rectangles. Load groups SubTexture elements by the name
 * SpriteSheetAnimationName derives and turns the file's top-down Y into the bottom-up Y that
 * frames keep. ToX3D works from the frames and the atlas size, so the sheet must be filled before
 * it runs. FrameCoordinates supplies the geometry for both the static quad and the interpolator
 * values. LoadSpriteSheetModel chains the two steps on a temporary sheet and is the function
 * registered for both file types.
 */
#include "engine/loaders/sprite_sheet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/text_utils.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/model_references.h"
#include "engine/loaders/sprite_2d_common.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

// Warnings about the engine's own sheets carry this category too, since both formats share the
// reader.
const char *const WarningCategory = "Starling";

// Accepts one optional sign and then at least one digit, so "-" alone fails. Nothing is converted,
// so a digit run too long for an integer still passes.
bool IsIntegerText(const std::string &S)
{
  if (S.empty())
    return false;
  std::size_t I = (S[0] == '-' || S[0] == '+') ? 1 : 0;
  if (I == S.size())
    return false;
  for (; I < S.size(); ++I)
    if (S[I] < '0' || S[I] > '9')
      return false;
  return true;
}

/* The quad and texture points of a frame. */
void FrameCoordinates(const TZelmarSpriteSheetFrame &Frame, Integer AtlasWidth, Integer AtlasHeight,
                      TVector3 (&Coords)[4], TVector2 (&TexCoords)[4])
{
  const Single W = Single(Frame.Width()), H = Single(Frame.Height());
  Single AX = 0.5f, AY = 0.5f;
  // A stored size of 0 would divide by zero below, so such a frame keeps the centre anchor 0.5.
  if (Frame.Trimmed() && Frame.Width() != 0 && Frame.Height() != 0) {
    // The anchor puts the centre of the full frame, not of the stored part, at the origin, so
    // trimmed frames do not jitter. With Width 10, FrameX -3 and FrameWidth 20, AX is (-3 + 10) /
    // 10 = 0.7 and the left edge lies at -7: three pixels inside the full frame's edge at -10.
    AX = Single(Double(Int64(Frame.FrameX()) + Frame.FrameWidth() / 2) / Frame.Width());
    AY = Single(Double(Int64(Frame.FrameY()) + Frame.FrameHeight() / 2) / Frame.Height());
  }
  Coords[0] = TVector3(-W * AX, -H * (1 - AY), 0);
  Coords[1] = TVector3(W * (1 - AX), -H * (1 - AY), 0);
  Coords[2] = TVector3(W * (1 - AX), H * AY, 0);
  Coords[3] = TVector3(-W * AX, H * AY, 0);
  // The reader refuses atlas sizes below 1.
  const Double AW = AtlasWidth, AH = AtlasHeight;
  // The sums are made in Double because X + Width could overflow Integer for extreme file values.
  // V needs no flip, as the frame's Y already counts from the bottom.
  const Single U0 = Single(Frame.X() / AW), U1 = Single((Double(Frame.X()) + Frame.Width()) / AW);
  const Single V0 = Single(Frame.Y() / AH), V1 = Single((Double(Frame.Y()) + Frame.Height()) / AH);
  TexCoords[0] = TVector2(U0, V0);
  TexCoords[1] = TVector2(U1, V0);
  TexCoords[2] = TVector2(U1, V1);
  TexCoords[3] = TVector2(U0, V1);
}

} // namespace

// Strict naming turns "run_fast_02.png" into "run_fast" and leaves "walk01" alone; trailing-number
// naming turns both "walk01" and "walk_01" into "walk". Frames whose names reduce to the same text
// end up in one animation.
std::string SpriteSheetAnimationName(const std::string &SubTextureName, TAnimationNaming Naming)
{
  std::string Name = RemoveFileExtension(SubTextureName);
  if (Naming == TAnimationNaming::anStrictUnderscore) {
    // Only the last underscore counts, and something must stand on both sides of it: "_1" and
    // "walk_" stay whole.
    const std::size_t P = Name.rfind('_');
    if (P != std::string::npos && P != 0 && P + 1 != Name.size() && IsIntegerText(Name.substr(P + 1)))
      Name.erase(P);
  } else {
    while (!Name.empty() && Name.back() >= '0' && Name.back() <= '9')
      Name.pop_back();
    // A name that is just "_" after its digits are gone is kept, so "_1" gives "_" and not an
    // empty name.
    if (!Name.empty() && Name != "_" && Name.back() == '_')
      Name.pop_back();
  }
  if (Name.empty()) {
    WriteWarning(WarningCategory, "Incorrect animation name (" + SubTextureName + "), I set to \"unknown\"");
    Name = "unknown";
  }
  return Name;
}

TZelmarSpriteSheetAnimation *TZelmarSpriteSheet::AnimationByName(const std::string &Name) const
{
  for (const auto &A : Animations)
    if (A->Name() == Name)
      return A.get();
  return nullptr;
}

// Existing animations are not cleared, so loading into a filled sheet adds to it. An exception
// midway leaves whatever was already read in place.
void TZelmarSpriteSheet::Load(TStream &Stream, const std::string &SheetUrl)
{
  // Readers may fill any sheet; what they set is no unsaved change.
  struct TLoadingGuard {
    bool &Flag;
    explicit TLoadingGuard(bool &AFlag) : Flag(AFlag) { Flag = true; }
    // The destructor clears the flag on exceptions too; otherwise a failed load would leave a
    // read-only sheet open to editing.
    ~TLoadingGuard() { Flag = false; }
  } Guard(FLoading);
  const std::string MimeType = UriMimeType(SheetUrl);
  const bool IsStarling = MimeType == "application/x-starling-sprite-sheet" || MimeType == "application/xml";
  const std::string DisplayUrl = UriDisplay(SheetUrl);
  Single DefaultFramesPerSecond = 8;
  TAnimationNaming Naming = TAnimationNaming::anStrictUnderscore;
  // Anchor settings count for Starling only; the engine's own format keeps strict naming and the
  // default of 8 frames per second.
  if (IsStarling) {
    TUrlStringMap Settings;
    UriGetSettingsFromAnchor(SheetUrl, Settings);
    for (const auto &[Key, Value] : Settings) {
      const std::string Lower = Loader2DLowerCase(Key);
      if (Lower == "fps") {
        DefaultFramesPerSecond = Loader2DStrToFloat(Value);
        // Written as a negated comparison so that NaN is refused as well; the upper bound also
        // stops infinity.
        if (!(DefaultFramesPerSecond > 0) || DefaultFramesPerSecond > 1e6f)
          throw ESpriteSheetReadError("Frames per second must be positive in \"" + DisplayUrl +
                                      "\" anchor: " + Value);
      } else if (Lower == "anim-naming") {
        if (Value == "strict-underscore")
          Naming = TAnimationNaming::anStrictUnderscore;
        else if (Value == "trailing-number")
          Naming = TAnimationNaming::anTrailingNumber;
        else
          WriteWarning(WarningCategory,
                       "Unknown anim-naming value (" + Value + ") in \"" + DisplayUrl + "\" anchor.");
      } else
        WriteWarning(WarningCategory, "Unknown setting (" + Key + ") in \"" + DisplayUrl + "\" anchor.");
    }
  }

  TXMLDocument Document;
  Document.LoadFromStream(Stream);
  const TDOMElement RootElement = Document.DocumentElement();
  if (!RootElement || RootElement.TagNameUtf8() != "TextureAtlas")
    throw ESpriteSheetReadError("Root of ZelmarSpriteSheet file must be <TextureAtlas>");

  RelativeImagePath = RootElement.AttributeStringRequired("imagePath");
  const std::string SheetUrlNoAnchor = UriDeleteAnchor(SheetUrl);
  // The reference is resolved against the sheet URL without its anchor. An empty result means the
  // path was refused, and the reason is asked for separately for the message.
  ImageUrl = ModelRelativeReference(SheetUrlNoAnchor, RelativeImagePath);
  if (ImageUrl.empty())
    throw ESpriteSheetReadError("The atlas image \"" + RelativeImagePath + "\" of \"" + DisplayUrl +
                                "\" is refused (" +
                                ModelReferenceRefusal(SheetUrlNoAnchor, RelativeImagePath) + ")");
  Integer W = 0, H = 0;
  // Both attributes are needed. If either cannot be read, the image itself is loaded just to learn
  // its size.
  if (RootElement.AttributeInteger("width", W) && RootElement.AttributeInteger("height", H)) {
    AtlasWidth = W;
    AtlasHeight = H;
  } else {
    WriteWarning(WarningCategory,
                 "The sprite sheet \"" + DisplayUrl +
                     "\" loading is not optimal. We advise to save this using the latest Zelmar Game Engine "
                     "sprite sheet editor, to benefit from faster loading. If this is already in "
                     "\".zelmar-sprite-sheet\" format, then just open + save it from TGE editor.");
    const std::unique_ptr<TEncodedImage> Image = LoadEncodedImage(ImageUrl);
    AtlasWidth = Integer(Image->Width());
    AtlasHeight = Integer(Image->Height());
  }
  // Texture coordinates are divided by these sizes, so zero must not get past this point.
  if (AtlasWidth < 1 || AtlasHeight < 1)
    throw ESpriteSheetReadError("Invalid atlas size " + std::to_string(AtlasWidth) + " x " +
                                std::to_string(AtlasHeight) + " in \"" + DisplayUrl + "\"");
  MaxAtlasWidth = AtlasWidth;
  MaxAtlasHeight = AtlasHeight;
  // Only the engine format records its URL. A Starling sheet leaves FUrl as it was, and ToX3D then
  // falls back to ImageUrl when FUrl is empty.
  if (!IsStarling)
    SetUrl(SheetUrl);
  std::unique_ptr<TZelmarImage> EditAtlas;
  // The atlas pixels are decoded once here and cut up per frame below; without edit mode the
  // pointer stays null and that step is skipped.
  if (FEditMode)
    EditAtlas = LoadImage(ImageUrl);

  Int64 FrameCount = 0;
  std::string PreviousName;
  bool First = true;
  TZelmarSpriteSheetAnimation *Animation = nullptr;
  for (const TDOMElement &Sub : RootElement.ElementsByTagName("SubTexture")) {
    // Counted before the frame is made, so exactly X3DMaxNodes frames are accepted and the next
    // one raises.
    if (++FrameCount > Limits().X3DMaxNodes)
      throw ESpriteSheetReadError("Too many frames in \"" + DisplayUrl + "\" (more than " +
                                  std::to_string(Limits().X3DMaxNodes) + ")");
    const std::string FrameName = Sub.AttributeStringRequired("name");
    auto Frame = std::make_unique<TZelmarSpriteSheetFrame>();
    Frame->SetX(Sub.AttributeIntegerRequired("x"));
    const Integer FileY = Sub.AttributeIntegerRequired("y");
    Frame->SetWidth(Sub.AttributeIntegerRequired("width"));
    Frame->SetHeight(Sub.AttributeIntegerRequired("height"));
    // The presence of frameX alone decides trimming; without it the other frame attributes are not
    // read.
    Frame->SetTrimmed(Sub.HasAttribute("frameX"));
    if (Frame->Trimmed()) {
      Frame->SetFrameX(Sub.AttributeIntegerDef("frameX", 0));
      Frame->SetFrameY(Sub.AttributeIntegerDef("frameY", 0));
      Frame->SetFrameWidth(Sub.AttributeIntegerDef("frameWidth", Frame->Width()));
      Frame->SetFrameHeight(Sub.AttributeIntegerDef("frameHeight", Frame->Height()));
    } else {
      Frame->SetFrameWidth(Frame->Width());
      Frame->SetFrameHeight(Frame->Height());
    }
    // In 64 bits: the file's numbers may be anything.
    const Int64 Y = Int64(AtlasHeight) - FileY - Frame->Height();
    if (Y < INT32_MIN || Y > INT32_MAX)
      throw ESpriteSheetReadError("Frame \"" + FrameName + "\" lies outside the integer range in \"" +
                                  DisplayUrl + "\"");
    Frame->SetY(Integer(Y));

    const std::string AnimationName = SpriteSheetAnimationName(FrameName, Naming);
    // The animation is looked up only when the name changes. A name that returns after another
    // one, as in walk, run, walk, continues its earlier animation, and its speed is read again
    // from the first frame of the new run.
    if (First || AnimationName != PreviousName) {
      First = false;
      PreviousName = AnimationName;
      Animation = AnimationByName(AnimationName);
      if (!Animation) {
        Animation = AddAnimation(AnimationName);
      }
      Animation->FFramesPerSecond = Sub.AttributeSingleDef("fps", DefaultFramesPerSecond);
      // The field is set directly because SetFramesPerSecond would raise for a bad value, while
      // here it only warns and falls back.
      if (!(Animation->FFramesPerSecond > 0) || !std::isfinite(Animation->FFramesPerSecond)) {
        WriteWarning(WarningCategory, "Frames per second of \"" + AnimationName +
                                          "\" must be positive in \"" + DisplayUrl + "\", using the default");
        Animation->FFramesPerSecond = DefaultFramesPerSecond;
      }
    }
    if (EditAtlas) {
      // The same geometry, with the pixels; a rectangle outside the atlas raises
      // EImagePosOutOfRange.
      const auto Clamped = [](Int64 V) { return Integer(std::clamp<Int64>(V, INT32_MIN, INT32_MAX)); };
      // The offsets are measured from the full frame's bottom left corner. With FrameY -2, Height
      // 10 and FrameHeight 20 the vertical offset is -2 - 10 + 20 = 8, which leaves 2 rows free on
      // top. Clamping keeps the 64-bit results within Integer.
      Frame->SetFrameImage(*EditAtlas, Clamped(-Int64(Frame->FrameX())),
                           Clamped(Int64(Frame->FrameY()) - Frame->Height() + Frame->FrameHeight()),
                           Frame->FrameWidth(), Frame->FrameHeight(), Frame->X(), Frame->Y(), Frame->Width(),
                           Frame->Height());
    }
    Animation->AppendFrame(std::move(Frame));
  }
}

// All animations drive the same Shape, which is built when the first frame is met and shows that
// frame until a sensor runs. A sheet without frames gives a root with no shape. Packing a modified
// sheet comes first because it changes the frame positions and atlas size used below, and its
// exceptions pass through.
TX3DRootNode *TZelmarSpriteSheet::ToX3D()
{
  if (FModified)
    RegenerateAtlas();
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ""));
  TCoordinateNode *Coord = nullptr;
  TTextureCoordinateNode *TexCoord = nullptr;
  for (const auto &Animation : Animations) {
    const Int64 Count = Int64(Animation->Frames.size());
    if (Count == 0)
      continue;
    TTimeSensorNode *Sensor = TTimeSensorNode::Create(Animation->Name(), FUrl);
    TCoordinateInterpolatorNode *CoordInterpolator =
        TCoordinateInterpolatorNode::Create(Animation->Name() + "_Coord", FUrl);
    // Held apart from the graph because the interpolator may turn out not to be needed; it is
    // released into the root only when it is routed.
    TX3DNodeOwner<TCoordinateInterpolatorNode> CoordOwner(CoordInterpolator);
    TCoordinateInterpolator2DNode *TexInterpolator =
        TCoordinateInterpolator2DNode::Create(Animation->Name() + "_TexCoord", FUrl);
    // Step interpolation holds each frame until the next key. Blending would slide the texture
    // window across the atlas between frames.
    CoordInterpolator->SetInterpolation(inStep);
    TexInterpolator->SetInterpolation(inStep);
    TVector3List &CoordValues = CoordInterpolator->FdKeyValue->Items();
    TVector2List &TexValues = TexInterpolator->FdKeyValue->Items();
    for (const auto &Frame : Animation->Frames) {
      TVector3 Coords[4];
      TVector2 TexCoords[4];
      FrameCoordinates(*Frame, AtlasWidth, AtlasHeight, Coords, TexCoords);
      if (!Coord) {
        Root->Meta.AddOrSetValue("generator", std::string("Zelmar Game Engine, ") + ZelmarEngineWebsite);
        Root->Meta.AddOrSetValue("source", ExtractUriName(FUrl));
        TAbstractTexture2DNode *Texture;
        if (AtlasImage) {
          TPixelTextureNode *Pixels = TPixelTextureNode::Create("", FUrl);
          Pixels->FdImage->SetValue(AtlasImage->MakeCopy());
          Texture = Pixels;
        } else {
          TImageTextureNode *File = TImageTextureNode::Create("", FUrl);
          const std::string TextureUrl =
              FUrl.empty() ? ImageUrl : ExtractUriPath(UriDeleteAnchor(FUrl)) + RelativeImagePath;
          File->SetUrl(std::span<const std::string>(&TextureUrl, 1));
          Texture = File;
        }
        Texture->SetTextureProperties(Make2DTextureProperties(FUrl, true));
        TShapeNode *Shape = TShapeNode::Create("", FUrl);
        Shape->SetAppearance(Make2DAppearance(FUrl, Texture));
        TIndexedTriangleSetNode *Geometry = TIndexedTriangleSetNode::Create("", FUrl);
        const std::int32_t Index[6] = {0, 1, 2, 0, 2, 3};
        Geometry->SetIndex(std::span<const std::int32_t>(Index, 6));
        // The quad has no back, so it must be drawn from both sides.
        Geometry->SetSolid(false);
        Coord = TCoordinateNode::Create("", FUrl);
        Coord->SetPoint(std::span<const TVector3>(Coords, 4));
        TexCoord = TTextureCoordinateNode::Create("", FUrl);
        TexCoord->SetPoint(std::span<const TVector2>(TexCoords, 4));
        Geometry->SetCoord(Coord);
        Geometry->SetTexCoord(TexCoord);
        Shape->SetGeometry(Geometry);
        Root->FdChildren->Add(Shape);
      }
      // Each frame adds four values under a single key, so the value lists must stay four times as
      // long as the key lists.
      for (const TVector3 &P : Coords)
        CoordValues.Add(P);
      for (const TVector2 &P : TexCoords)
        TexValues.Add(P);
    }
    // Twelve frames at 8 per second give a cycle of 1.5 seconds.
    Sensor->SetCycleInterval(Double(Count) / Animation->FramesPerSecond());
    for (Int64 I = 0; I < Count; ++I) {
      // Keys are I / Count and never reach 1: four frames get 0, 0.25, 0.5 and 0.75, so the last
      // frame is shown as long as the others.
      CoordInterpolator->FdKey->Items().Add(Single(Double(I) / Double(Count)));
      TexInterpolator->FdKey->Items().Add(Single(Double(I) / Double(Count)));
    }
    bool AllEqual = true;
    // Each corner is compared with the same corner of the first frame, hence I % 4. An animation
    // of one frame skips the loop and counts as equal.
    for (Int64 I = 4; I < CoordValues.Count() && AllEqual; ++I)
      AllEqual = TVector3::PerfectlyEquals(CoordValues[I], CoordValues[I % 4]);
    bool UseCoordInterpolator = true;
    if (AllEqual) {
      const TVector3List &Shown = Coord->FdPoint->Items();
      bool SameAsShape = true;
      for (Int64 I = 0; I < 4; ++I)
        SameAsShape = SameAsShape && TVector3::PerfectlyEquals(Shown[I], CoordValues[I]);
      if (SameAsShape)
        UseCoordInterpolator = false;
      else {
        // The corners are constant but differ from those the shape was built with, so one key with
        // its four points is enough to set them.
        CoordValues.SetCount(4);
        CoordInterpolator->FdKey->Items().SetCount(1);
      }
    }
    Root->FdChildren->Add(Sensor);
    Root->FdChildren->Add(TexInterpolator);
    // The fraction goes from the sensor to the interpolator, whose output is written to the points
    // of the shared coordinate node.
    Root->AddRouteBetween(Sensor->EventFraction_changed, TexInterpolator->EventSet_fraction);
    Root->AddRouteBetween(TexInterpolator->EventValue_changed, TexCoord->FdPoint);
    if (UseCoordInterpolator) {
      Root->FdChildren->Add(CoordOwner.release());
      Root->AddRouteBetween(Sensor->EventFraction_changed, CoordInterpolator->EventSet_fraction);
      Root->AddRouteBetween(CoordInterpolator->EventValue_changed, Coord->FdPoint);
    }
  }
  return Root.release();
}

// The sheet is made without edit mode, so no frame pixels are cut and the texture refers to the
// image file. The sheet is destroyed on return and only the graph is handed over. The options are
// ignored.
TX3DRootNode *LoadSpriteSheetModel(TStream &Stream, const std::string &BaseUrl,
                                   const TZelmarSceneLoadOptions *)
{
  TZelmarSpriteSheet Sheet;
  Sheet.Load(Stream, BaseUrl);
  return Sheet.ToX3D();
}

// Both entries use one load function, because Load tells the formats apart by the MIME type of the
// URL. Ownership of each entry passes to the registry.
void RegisterSpriteSheetFormats()
{
  auto Engine = std::make_unique<TModelFormat>();
  Engine->OnLoad = &LoadSpriteSheetModel;
  Engine->MimeTypes = {"application/x-zelmar-sprite-sheet"};
  Engine->FileFilters = "Zelmar Sprite Sheet (*.zelmar-sprite-sheet)";
  Engine->Extensions = {".zelmar-sprite-sheet"};
  RegisterModelFormat(std::move(Engine));
  auto Starling = std::make_unique<TModelFormat>();
  Starling->OnLoad = &LoadSpriteSheetModel;
  Starling->MimeTypes = {"application/x-starling-sprite-sheet"};
  Starling->FileFilters = "Starling Sprite Sheet (*.starling-xml)";
  Starling->Extensions = {".starling-xml"};
  RegisterModelFormat(std::move(Starling));
}

} // namespace zelmar
