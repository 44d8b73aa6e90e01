/*
 * Turns a Cocos2d plist into an X3D scene with one textured shape and a set of animation nodes for
 * each frame name stem. Load takes the fps setting from the URL anchor, finds the metadata and
 * frames dictionaries, and reads the metadata first, because frame keys depend on the format
 * version and texture coordinates on the image size. ReadFrames then passes each frame through the
 * shared CocosFrame, Coords and TexCoords members, and groups consecutive frames of one name into
 * an animation. Nodes hang from Root, which owns them until Load hands it to the caller.
 */
#include "engine/loaders/cocos2d_loader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/text_utils.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_formats.h"
#include "engine/loaders/model_references.h"
#include "engine/loaders/sprite_2d_common.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

const char *const WarningCategory = "Cocos2d";
// Applies unless the anchor gives a finite fps above zero. The warning in Load spells this number
// out as text, so the two have to change together.
const Single DefaultFramesPerSecond = 8;

std::string TrimSpaces(const std::string &S)
{
  std::size_t B = 0, E = S.size();
  while (B < E && (S[B] == ' ' || S[B] == '\t' || S[B] == '\n' || S[B] == '\r'))
    ++B;
  while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t' || S[E - 1] == '\n' || S[E - 1] == '\r'))
    --E;
  return S.substr(B, E - B);
}

/* {a,b}: the texts of a and b, or false (with a warning) when a brace or the comma is missing. */
bool SplitDual(const std::string &Value, std::string &A, std::string &B)
{
  // Each search starts after the previous hit, and a failed one passes npos on, so testing Close
  // covers all three. For "{10, 20}" the positions are 0, 3 and 7, which gives "10" and, after
  // trimming, "20".
  const std::size_t Open = Value.find('{');
  const std::size_t Comma = Open == std::string::npos ? Open : Value.find(',', Open + 1);
  const std::size_t Close = Comma == std::string::npos ? Comma : Value.find('}', Comma + 1);
  if (Close == std::string::npos) {
    WriteWarning(WarningCategory, "Invalid dual value \"" + Value + "\".");
    return false;
  }
  A = TrimSpaces(Value.substr(Open + 1, Comma - Open - 1));
  B = TrimSpaces(Value.substr(Comma + 1, Close - Comma - 1));
  return true;
}

// A and B keep their values when the text does not have the {a,b} form, so a caller's defaults
// survive a false result. A number that does not convert raises an exception instead of returning
// false.
bool ReadDualInt(const std::string &Value, Integer &A, Integer &B)
{
  std::string SA, SB;
  if (!SplitDual(Value, SA, SB))
    return false;
  A = Loader2DStrToInt(SA);
  B = Loader2DStrToInt(SB);
  return true;
}

bool ReadDualFloat(const std::string &Value, Single &A, Single &B)
{
  std::string SA, SB;
  if (!SplitDual(Value, SA, SB))
    return false;
  A = Loader2DStrToFloat(SA);
  B = Loader2DStrToFloat(SB);
  return true;
}

/* {{x,y},{w,h}} or {x,y},{w,h}. */
bool ReadQuadInt(const std::string &Value, Integer &X, Integer &Y, Integer &W, Integer &H)
{
  // Counting the braces first tells the nested form (three of each) from the flat one (two of
  // each) and rejects other shapes before any number is converted.
  auto Count = [](const std::string &S, char C) {
    std::size_t N = 0;
    for (char Ch : S)
      N += Ch == C;
    return N;
  };
  std::string S = Value;
  if (Count(S, '{') == 3 && Count(S, '}') == 3) {
    // Removes the outer pair: "{{2,4},{30,40}}" becomes "{2,4},{30,40}". When the braces come in
    // the wrong order the text becomes empty and fails the count of two below.
    const std::size_t Open = S.find('{'), Close = S.rfind('}');
    S = Open < Close ? S.substr(Open + 1, Close - Open - 1) : std::string();
  }
  const std::size_t FirstClose = S.find('}');
  if (Count(S, '{') != 2 || Count(S, '}') != 2 || FirstClose == std::string::npos ||
      S.find('{') > FirstClose || S.find('{', FirstClose) == std::string::npos) {
    WriteWarning(WarningCategory, "Invalid quad value \"" + Value + "\".");
    return false;
  }
  // The second part still starts with the comma between the pairs, as in ",{30,40}". That does no
  // harm, because SplitDual begins at the first opening brace.
  return ReadDualInt(S.substr(0, FirstClose + 1), X, Y) && ReadDualInt(S.substr(FirstClose + 1), W, H);
}

// A plist boolean is written as the tag name itself, <true/> or <false/>, so the element's text is
// not looked at. Other tags warn and count as false.
bool ReadBoolean(const TDOMElement &Element)
{
  const std::string Name = Element.TagNameUtf8();
  if (Name == "true")
    return true;
  if (Name != "false")
    WriteWarning(WarningCategory, "Invalid boolean value \"" + Name + "\".");
  return false;
}

/* The child elements of a plist "dict", in order. */
std::vector<TDOMElement> ChildElements(const TDOMElement &Dict)
{
  std::vector<TDOMElement> Result;
  const std::unique_ptr<TXMLElementIterator> I = Dict.ChildrenIterator();
  while (I->GetNext())
    Result.push_back(I->Current());
  return Result;
}

class TCocos2dLoader {
public:
  // The stream is kept by reference and must outlive the loader. DisplayUrl is for messages, while
  // Url is what the anchor settings, the texture reference and the nodes use.
  TCocos2dLoader(TStream &AStream, const std::string &AUrl)
      : Stream(AStream), Url(AUrl), DisplayUrl(UriDisplay(AUrl))
  {
  }

  TX3DRootNode *Load();

private:
  struct TCocosFrame {
    std::string AnimationName;
    Integer X = 0, Y = 0, Width = 0, Height = 0;
    // Corner order is top left, top right, bottom right, bottom left as seen in the upright
    // sprite. CalculateTexCoords fills it and CalculateFrameGeometry indexes into it, so both must
    // agree.
    TVector2 FrameTexCoords[4];
    Single AnchorX = 0.5f, AnchorY = 0.5f;
    bool Rotated = false;
    TVector2 Offset;
  };

  // Does not return, which lets callers use a missing value or element right after the check
  // without an else branch.
  [[noreturn]] void Invalid(const std::string &What) const
  {
    throw EInvalidCocos2dPlist("Invalid Cocos2d plist file \"" + DisplayUrl + "\" - " + What + ".");
  }

  void ReadMetadata(const TDOMElement &Dict);
  /* False when the frame is refused (a warning was logged). */
  bool ReadFrameData(const TDOMElement &Dict);
  void CalculateTexCoords();
  void CalculateFrameGeometry();
  void BuildShape();
  void StartAnimation(const std::string &Name);
  void FinishAnimation();
  void ReadFrames(const TDOMElement &Dict);

  TStream &Stream;
  std::string Url, DisplayUrl;
  Single FramesPerSecond = DefaultFramesPerSecond;
  Integer ImageWidth = 0, ImageHeight = 0;
  std::string ImageUrl;
  // Stays 0 when the metadata has no "format" key. Load turns whatever is not 2 or 3 into 3 before
  // frames are read, so ReadFrameData needs to tell just two formats apart.
  Integer FormatVersion = 0;
  TCocosFrame CocosFrame;
  TX3DNodeOwner<TX3DRootNode> Root;
  // Borrowed pointers into the shape under Root. Coord is null until the first usable frame has
  // been read, and ReadFrames uses that to decide whether the shape still has to be built.
  TCoordinateNode *Coord = nullptr;
  TTextureCoordinateNode *TexCoord = nullptr;
  TVector3 Coords[6];
  TVector2 TexCoords[6];
  // Names of all animations started so far, including finished ones. A name that returns after
  // another animation came between is recognised here, and its frames are skipped.
  std::vector<std::string> AnimationNames;
  // The animation being read (none after a skipped frame).
  bool HasCurrent = false;
  std::string CurrentName;
  Int64 CurrentCount = 0;
  TTimeSensorNode *Sensor = nullptr;
  // Held here while key values are still being added, and released to Root by FinishAnimation. If
  // reading fails halfway they are not yet part of the scene and go with the loader.
  TX3DNodeOwner<TCoordinateInterpolatorNode> CoordInterpolator;
  TX3DNodeOwner<TCoordinateInterpolator2DNode> TexInterpolator;
};

// Fills ImageUrl, ImageWidth, ImageHeight and FormatVersion. On return both sizes are at least 1,
// which CalculateTexCoords relies on when it divides by them.
void TCocos2dLoader::ReadMetadata(const TDOMElement &Dict)
{
  std::string RealTextureFileName, TextureFileName;
  const std::vector<TDOMElement> Items = ChildElements(Dict);
  for (std::size_t I = 0; I < Items.size(); I += 2) {
    if (Items[I].TagNameUtf8() != "key")
      Invalid("key node expected");
    if (I + 1 >= Items.size())
      Invalid("value node expected");
    const std::string Key = Items[I].TextData();
    const TDOMElement &Value = Items[I + 1];
    if (Key == "realTextureFileName")
      RealTextureFileName = Value.TextData();
    else if (Key == "textureFileName")
      TextureFileName = Value.TextData();
    else if (Key == "size") {
      std::string SW, SH;
      if (!SplitDual(Value.TextData(), SW, SH))
        Invalid("invalid size");
      // A size that is not numeric is reported as an invalid plist, naming the file, instead of as
      // a bare conversion error. The "format" number below has no such translation.
      try {
        ImageWidth = Loader2DStrToInt(SW);
        ImageHeight = Loader2DStrToInt(SH);
      } catch (const EConvertError &) {
        Invalid("invalid size");
      }
    } else if (Key == "format")
      FormatVersion = Loader2DStrToInt(TrimSpaces(Value.TextData()));
    else if (Key == "smartupdate" || Key == "pixelFormat") {
    } else if (Key == "premultiplyAlpha") {
      if (ReadBoolean(Value))
        WriteWarning(WarningCategory,
                     "premultiplyAlpha is specified as \"true\", but is not supported in \"" + DisplayUrl +
                         "\". You must use premultiplyAlpha=false.");
    } else
      WriteWarning(WarningCategory, "Unknown key \"" + Key + "\" in metadata of \"" + DisplayUrl + "\"");
  }
  // The real name wins when both keys are present, whatever their order in the file, which is why
  // the choice waits until the loop is done.
  const std::string TextureName = RealTextureFileName.empty() ? TextureFileName : RealTextureFileName;
  if (TextureName.empty())
    Invalid("texture file name not found");
  ImageUrl = ModelRelativeReference(UriDeleteAnchor(Url), TextureName);
  if (ImageUrl.empty())
    throw EInvalidCocos2dPlist("The texture \"" + TextureName + "\" of \"" + DisplayUrl + "\" is refused (" +
                               ModelReferenceRefusal(UriDeleteAnchor(Url), TextureName) + ")");
  // A negative size is reset to 0 so that it takes the same path as a missing one, and the image
  // itself then supplies the numbers.
  if (ImageWidth < 0 || ImageHeight < 0) {
    WriteWarning(WarningCategory, "Invalid image size " + std::to_string(ImageWidth) + " x " +
                                      std::to_string(ImageHeight) + " in \"" + DisplayUrl +
                                      "\", reading it from the image");
    ImageWidth = ImageHeight = 0;
  }
  // One unusable dimension is enough to replace both: "{256,0}" discards the 256 as well. The
  // image is loaded just for its size here; the scene refers to it by URL.
  if (ImageWidth == 0 || ImageHeight == 0) {
    const std::unique_ptr<TEncodedImage> Image = LoadEncodedImage(ImageUrl);
    ImageWidth = Integer(Image->Width());
    ImageHeight = Integer(Image->Height());
  }
  if (ImageWidth <= 0 || ImageHeight <= 0) {
    WriteWarning(WarningCategory, "The image of \"" + DisplayUrl + "\" has no pixels");
    Invalid("invalid size");
  }
}

// Parses one frame dictionary into CocosFrame and settles its anchor. A structural error or a
// missing rectangle or source size ends the whole load, while an empty rectangle costs just this
// frame.
bool TCocos2dLoader::ReadFrameData(const TDOMElement &Dict)
{
  TCocosFrame &F = CocosFrame;
  bool HasRect = false, HasSourceSize = false, HasAnchor = false, HasColorRect = false,
       HasSpriteOffset = false;
  Integer SourceW = 0, SourceH = 0, RectX = 0, RectY = 0, RectW = 0, RectH = 0;
  Single OffsetX = 0, OffsetY = 0;
  const bool Format2 = FormatVersion == 2;
  const std::vector<TDOMElement> Items = ChildElements(Dict);
  for (std::size_t I = 0; I < Items.size(); I += 2) {
    if (Items[I].TagNameUtf8() != "key")
      Invalid("key node expected");
    if (I + 1 >= Items.size())
      Invalid("value node expected");
    const std::string Key = Items[I].TextData();
    const TDOMElement &Value = Items[I + 1];
    // The two formats name the same data differently, so the expected key depends on the version.
    // A malformed rectangle yields false here and is then treated like a missing one.
    if (Key == (Format2 ? "frame" : "textureRect"))
      HasRect = ReadQuadInt(Value.TextData(), F.X, F.Y, F.Width, F.Height);
    else if (Key == (Format2 ? "sourceSize" : "spriteSourceSize"))
      HasSourceSize = ReadDualInt(Value.TextData(), SourceW, SourceH);
    else if (Key == "anchor")
      HasAnchor = ReadDualFloat(Value.TextData(), F.AnchorX, F.AnchorY);
    // A malformed colour rectangle or sprite offset counts as absent.
    else if (Format2 && Key == "sourceColorRect")
      HasColorRect = ReadQuadInt(Value.TextData(), RectX, RectY, RectW, RectH);
    else if (!Format2 && Key == "spriteOffset")
      HasSpriteOffset = ReadDualFloat(Value.TextData(), OffsetX, OffsetY);
    else if (Format2 && Key == "rotated")
      F.Rotated = ReadBoolean(Value);
    else if (Format2 && Key == "offset") {
      Single OX = 0, OY = 0;
      if (ReadDualFloat(Value.TextData(), OX, OY)) {
        F.Offset = TVector2(OX, OY);
        if (std::fabs(OX) > 0.0001f || std::fabs(OY) > 0.0001f)
          WriteWarning(WarningCategory, "Offset (non-zero) is not supported in \"" + DisplayUrl + "\".");
      }
    } else if (Format2)
      WriteWarning(WarningCategory, "Unknown key \"" + Key + "\" in frame of \"" + DisplayUrl + "\"");
  }
  // A source size is demanded even if the frame gives its own anchor and the size goes unused.
  if (!HasRect || !HasSourceSize)
    Invalid("frame data incomplete");
  // The anchor and the texture divide by these.
  if (F.Width <= 0 || F.Height <= 0) {
    WriteWarning(WarningCategory, "Frame of size " + std::to_string(F.Width) + " x " +
                                      std::to_string(F.Height) + " skipped in \"" + DisplayUrl + "\".");
    return false;
  }
  if (!HasAnchor) {
    if (Format2 && HasColorRect) {
      // The centre of the untrimmed image, measured from the trimmed rectangle's corner, as a
      // fraction of the frame. With SourceW 100, RectX 10 and Width 80 it is (50 - 10) / 80 = 0.5.
      // SourceW / 2 is an integer division.
      F.AnchorX = Single((Double(SourceW / 2) - RectX) * (1.0 / F.Width));
      F.AnchorY = Single((Double(SourceH / 2) - RectY) * (1.0 / F.Height));
    } else if (!Format2 && HasSpriteOffset) {
      // Same idea for format 3, with the sprite offset in place of the rectangle corner. SourceW
      // 100, OffsetX 20 and Width 60 give (50 - 20) / 60 = 0.5.
      F.AnchorX = Single((SourceW * 0.5 - OffsetX) * (1.0 / F.Width));
      F.AnchorY = Single((SourceH * 0.5 - OffsetY) * (1.0 / F.Height));
    } else {
      F.AnchorX = 0.5f;
      F.AnchorY = 0.5f;
    }
  }
  return true;
}

// Converts the frame's pixel rectangle to texture coordinates. Pixel rows count downwards and
// texture coordinates upwards, hence 1 - y / height: in a 128 x 128 image, pixel (64, 32) becomes
// (0.5, 0.75).
void TCocos2dLoader::CalculateTexCoords()
{
  TCocosFrame &F = CocosFrame;
  const Double X = F.X, Y = F.Y, W = F.Width, H = F.Height;
  Double P[4][2];
  if (!F.Rotated) {
    const Double Q[4][2] = {{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}};
    std::copy(&Q[0][0], &Q[0][0] + 8, &P[0][0]);
  } else {
    // A rotated frame lies on its side, so it covers H pixels across and W down. The list starts
    // at the sheet's top right corner, which turns the picture upright. With X = Y = 0, W = 10 and
    // H = 20 the corners are (20,0), (20,10), (0,10), (0,0).
    const Double Q[4][2] = {{X + H, Y}, {X + H, Y + W}, {X, Y + W}, {X, Y}};
    std::copy(&Q[0][0], &Q[0][0] + 8, &P[0][0]);
  }
  // ReadMetadata refuses image sizes below 1.
  for (int I = 0; I < 4; ++I)
    F.FrameTexCoords[I] = TVector2(Single(P[I][0] / ImageWidth), Single(1 - P[I][1] / ImageHeight));
}

// Places the quad so that the anchor falls on the origin. AnchorY counts from the top edge: 0 puts
// the top at y = 0 and the bottom at -H. A 40 x 20 frame with anchor 0.5, 0.5 spans x from -20 to
// 20 and y from 10 to -10.
void TCocos2dLoader::CalculateFrameGeometry()
{
  const TCocosFrame &F = CocosFrame;
  const Single W = Single(F.Width), H = Single(F.Height), AX = F.AnchorX, AY = F.AnchorY;
  const TVector3 TopLeft(-W * AX, H * AY, 0), TopRight((1 - AX) * W, H * AY, 0),
      BottomRight((1 - AX) * W, -(1 - AY) * H, 0), BottomLeft(-W * AX, -(1 - AY) * H, 0);
  // Two triangles with unshared corners, since a TriangleSet has no index. C and T must list the
  // corners in the same order, or the texture no longer fits the shape.
  const TVector3 C[6] = {TopLeft, TopRight, BottomRight, TopLeft, BottomRight, BottomLeft};
  const int T[6] = {0, 1, 2, 0, 2, 3};
  for (int I = 0; I < 6; ++I) {
    Coords[I] = C[I];
    TexCoords[I] = F.FrameTexCoords[T[I]];
  }
}

// Expects Coords and TexCoords to hold the first usable frame, because these become the picture
// shown while no animation plays. Coord and TexCoord are remembered as the targets of the
// animation routes.
void TCocos2dLoader::BuildShape()
{
  TImageTextureNode *Texture = TImageTextureNode::Create("", Url);
  Texture->SetUrl(std::span<const std::string>(&ImageUrl, 1));
  Texture->SetTextureProperties(Make2DTextureProperties(Url, true));
  TShapeNode *Shape = TShapeNode::Create("", Url);
  Shape->SetAppearance(Make2DAppearance(Url, Texture));
  TTriangleSetNode *Geometry = TTriangleSetNode::Create("", Url);
  Geometry->SetSolid(false);
  Coord = TCoordinateNode::Create("coord", Url);
  Coord->SetPoint(std::span<const TVector3>(Coords, 6));
  TexCoord = TTextureCoordinateNode::Create("texcoord", Url);
  TexCoord->SetPoint(std::span<const TVector2>(TexCoords, 6));
  Geometry->SetCoord(Coord);
  Geometry->SetTexCoord(TexCoord);
  Shape->SetGeometry(Geometry);
  Root->FdChildren->Add(Shape);
}

// Begins an animation with the frame just computed, which is why the count starts at 1. The
// previous animation must be finished first, as its sensor and interpolators are replaced here.
void TCocos2dLoader::StartAnimation(const std::string &Name)
{
  AnimationNames.push_back(Name);
  HasCurrent = true;
  CurrentName = Name;
  CurrentCount = 1;
  Sensor = TTimeSensorNode::Create(Name, Url);
  Root->FdChildren->Add(Sensor);
  CoordInterpolator.reset(TCoordinateInterpolatorNode::Create(Name + "_Coord", Url));
  TexInterpolator.reset(TCoordinateInterpolator2DNode::Create(Name + "_TexCoord", Url));
}

// Writes timing, keys and routes for the current animation and moves it into Root. It does nothing
// when no animation is open, so ReadFrames can call it before the first frame and again at the
// end.
void TCocos2dLoader::FinishAnimation()
{
  if (!HasCurrent || CurrentCount == 0)
    return;
  const Int64 N = CurrentCount;
  // One cycle shows each frame once: 4 frames at 8 frames per second last 0.5 seconds.
  Sensor->SetCycleInterval(Double(N) / FramesPerSecond);
  // Keys are doubled so that frames switch instead of blending. Two frames A and B get keys 0,
  // 0.5, 0.5, 1 with values A, A, B, B. N frames make 2N keys, matching the two value sets per
  // frame that ReadFrames adds.
  for (Int64 K = 0; K < N; ++K) {
    const Single Key = Single(Double(K) / Double(N));
    for (int Repeat = K > 0 ? 2 : 1; Repeat > 0; --Repeat) {
      CoordInterpolator->FdKey->Items().Add(Key);
      TexInterpolator->FdKey->Items().Add(Key);
    }
  }
  CoordInterpolator->FdKey->Items().Add(1);
  TexInterpolator->FdKey->Items().Add(1);
  // Ownership passes from the holders to Root here. The plain pointers are kept because the routes
  // below still need the nodes.
  TCoordinateInterpolatorNode *CoordI = CoordInterpolator.release();
  TCoordinateInterpolator2DNode *TexI = TexInterpolator.release();
  Root->FdChildren->Add(CoordI);
  Root->FdChildren->Add(TexI);
  // The sensor's fraction drives both interpolators, and their output replaces the points of the
  // one shared shape. Coord and TexCoord are set by now, since BuildShape runs before the first
  // animation starts.
  Root->AddRouteBetween(Sensor->EventFraction_changed, CoordI->EventSet_fraction);
  Root->AddRouteBetween(Sensor->EventFraction_changed, TexI->EventSet_fraction);
  Root->AddRouteBetween(CoordI->EventValue_changed, Coord->FdPoint);
  Root->AddRouteBetween(TexI->EventValue_changed, TexCoord->FdPoint);
  HasCurrent = false;
}

// Reads frames in file order. Frames of one animation have to be adjacent: in walk_1, run_1,
// walk_2 the last frame is skipped with a warning, as walk was finished when run began.
void TCocos2dLoader::ReadFrames(const TDOMElement &Dict)
{
  const std::vector<TDOMElement> Items = ChildElements(Dict);
  Int64 FrameCount = 0;
  for (std::size_t I = 0; I < Items.size(); I += 2) {
    if (Items[I].TagNameUtf8() != "key")
      Invalid("key node expected");
    if (I + 1 >= Items.size() || Items[I + 1].TagNameUtf8() != "dict")
      Invalid("dict node expected");
    // Counts each entry, including those later skipped, so the limit bounds the work done and not
    // just the nodes made.
    if (++FrameCount > Limits().X3DMaxNodes)
      throw EInvalidCocos2dPlist("Too many frames in \"" + DisplayUrl + "\" (more than " +
                                 std::to_string(Limits().X3DMaxNodes) + ")");
    const std::string Name = Cocos2dAnimationName(Items[I].TextData());
    // A refused frame leaves the current animation open, so its neighbours with the same name
    // still join into one sequence.
    if (!ReadFrameData(Items[I + 1]))
      continue;
    CalculateTexCoords();
    CalculateFrameGeometry();
    if (!Coord)
      BuildShape();
    if (!HasCurrent || Name != CurrentName) {
      // Closes the old animation before the name check, so the interrupting frame ends it even
      // when that frame is itself skipped.
      FinishAnimation();
      bool Known = false;
      for (const std::string &A : AnimationNames)
        Known = Known || A == Name;
      if (Known) {
        // Nothing is current afterwards: a later frame of a finished animation is skipped too.
        WriteWarning(WarningCategory,
                     "Mixed animations tags (animation: " + Name + ") in \"" + DisplayUrl + "\".");
        HasCurrent = false;
        continue;
      }
      StartAnimation(Name);
    } else
      ++CurrentCount;
    // Added twice because the keys at both ends of the frame's time span need the same corners;
    // six points go in per key.
    for (int Repeat = 0; Repeat < 2; ++Repeat) {
      for (const TVector3 &P : Coords)
        CoordInterpolator->FdKeyValue->Items().Add(P);
      for (const TVector2 &P : TexCoords)
        TexInterpolator->FdKeyValue->Items().Add(P);
    }
  }
  FinishAnimation();
}

// The anchor is read before the XML because FramesPerSecond must be final when the first animation
// is finished. Root is held by its owner until the last line, so an exception on the way frees the
// partial scene.
TX3DRootNode *TCocos2dLoader::Load()
{
  TUrlStringMap Settings;
  UriGetSettingsFromAnchor(Url, Settings);
  for (const auto &[Key, Value] : Settings) {
    if (Loader2DLowerCase(Key) == "fps") {
      const Single Fps = Loader2DStrToFloat(Value);
      // NaN fails the comparison and infinity fails isfinite, so neither reaches the division in
      // FinishAnimation.
      if (Fps > 0 && std::isfinite(Fps))
        FramesPerSecond = Fps;
      else
        WriteWarning(WarningCategory, "Frames per second must be positive in \"" + DisplayUrl +
                                          "\" anchor, not " + Value + "; using 8.");
    } else
      WriteWarning(WarningCategory, "Unknown setting (" + Key + ") in \"" + DisplayUrl + "\" anchor.");
  }

  Root.reset(TX3DRootNode::Create("", ""));
  TXMLDocument Document;
  Document.LoadFromStream(Stream);
  TDOMElement Plist;
  // Looks for the element by hand because comments or a document type may stand before it at the
  // top level.
  for (TDOMNode N = Document.DocumentNode().FirstChild(); N; N = N.NextSibling())
    if (N.NodeType() == ntElement && N.NodeNameUtf8() == "plist") {
      Plist = N.AsElement();
      break;
    }
  if (!Plist)
    Invalid("plist node not found");
  const TDOMElement TopDict = DOMGetChildElement(Plist, "dict", false, true);
  if (!TopDict)
    Invalid("plist dictionary node not found");
  TDOMElement Frames, Textures, Metadata;
  const std::vector<TDOMElement> Items = ChildElements(TopDict);
  for (std::size_t I = 0; I < Items.size(); I += 2) {
    if (Items[I].TagNameUtf8() != "key")
      Invalid("key node expected");
    if (I + 1 >= Items.size() || Items[I + 1].TagNameUtf8() != "dict")
      Invalid("dict node expected");
    const std::string Key = Items[I].TextData();
    if (Key == "frames")
      Frames = Items[I + 1];
    else if (Key == "textures")
      Textures = Items[I + 1];
    else if (Key == "metadata")
      Metadata = Items[I + 1];
  }
  // Tested before the metadata, so that a file with a "textures" dictionary gets the message about
  // its version even if it has no "metadata".
  if (Textures)
    throw EInvalidCocos2dPlist("Cocos2d plist file \"" + DisplayUrl + "\" - file version 1 is unsupported.");
  if (!Metadata)
    Invalid("metadata dict node not found");
  ReadMetadata(Metadata);
  // A missing format key arrives here as 0 and is also read as format 3, with the warning.
  if (FormatVersion != 2 && FormatVersion != 3) {
    WriteWarning(WarningCategory, "Unsupported format version " + std::to_string(FormatVersion) + " in \"" +
                                      DisplayUrl +
                                      "\", trying to load with the latest importer (format = 3).");
    FormatVersion = 3;
  }
  if (!Frames)
    Invalid("frames dict node not found");
  ReadFrames(Frames);
  return Root.release();
}

} // namespace

std::string Cocos2dAnimationName(const std::string &FrameName)
{
  // "hero/walk_01.png" becomes "hero/walk_01", then "hero/walk_", then "hero/walk". A name of
  // digits alone, such as "12.png", ends up empty.
  std::string Name = RemoveFileExtension(FrameName);
  while (!Name.empty() && Name.back() >= '0' && Name.back() <= '9')
    Name.pop_back();
  // The size test keeps a name that consists of the separator alone: "_1.png" gives "_", not
  // "unknown". One separator at most is removed, so "a__1.png" gives "a_".
  if (Name.size() > 1 &&
      (Name.back() == '-' || Name.back() == '/' || Name.back() == '\\' || Name.back() == '_'))
    Name.pop_back();
  if (Name.empty()) {
    WriteWarning(WarningCategory,
                 "Incorrect animation name (" + FrameName + "), setting the name to \"unknown\"");
    Name = "unknown";
  }
  return Name;
}

// The options are not used. The loader lives just for this call, and the root has left its owner
// by the time it is destroyed.
TX3DRootNode *LoadCocos2d(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  TCocos2dLoader Loader(Stream, BaseUrl);
  return Loader.Load();
}

void RegisterCocos2dFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadCocos2d;
  Format->OnLoadForceMemoryStream = false;
  Format->MimeTypes = {"application/x-plist", "application/x-cocos2d-sprite-sheet"};
  Format->FileFilters = "Cocos2d Sprite Sheet (*.cocos2d-plist, *.plist)";
  Format->Extensions = {".cocos2d-plist", ".plist"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
