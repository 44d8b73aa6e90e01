/*
 * Reads ".atlas" text into pages and named regions, gives each page an ImageTexture node, and
 * works out where each region lies on it. ParseText fills the pages, BuildNodes then needs them to
 * make the nodes and coordinates, and TextureNodeFor looks up the result, so the calls go in that
 * order. A page owns its node until TextureNodeFor hands it out; from then on the page's
 * destructor only lets go of it. The loader without an atlas makes its nodes on demand and keeps
 * them in a map by name.
 */
#include "engine/loaders/spine_atlas.h"

#include <cmath>
#include <span>

#include "engine/base/log.h"
#include "engine/files/text_reader_writer.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_formats.h"
#include "engine/loaders/model_references.h"
#include "engine/loaders/sprite_2d_common.h"
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

const char *const Category = "Spine";

// Cuts every byte from 0 to 32 off both ends, so tabs and control characters go with the spaces.
// The cast to unsigned char keeps UTF-8 bytes above 127 from counting as negative and being cut as
// well.
std::string Trim(const std::string &S)
{
  std::size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= 32)
    ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= 32)
    --E;
  return S.substr(B, E - B);
}

/* When Line is "Key: value" (the text before the first colon, trimmed, equals Key):
   true with Value the trimmed text after the colon. */
bool KeyMatches(const std::string &Line, const char *Key, std::string &Value)
{
  // Only the first colon splits the line, so a value may hold further colons. The whole key must
  // match: "offsets" does not answer to "offset".
  const std::size_t Colon = Line.find(':');
  if (Colon == std::string::npos || Trim(Line.substr(0, Colon)) != Key)
    return false;
  Value = Trim(Line.substr(Colon + 1));
  return true;
}

// Splits at the first comma: "12, 34" gives 12 and 34. A missing comma or an empty first part
// raises, as does a part that is no integer.
void ReadTwoIntegers(const std::string &Value, Integer (&Target)[2])
{
  const std::size_t Comma = Value.find(',');
  const std::string A = Comma == std::string::npos ? std::string() : Trim(Value.substr(0, Comma));
  if (A.empty())
    throw ESpineReadError("Cannot split a vector of 2 integers \"" + Value + "\" by a comma");
  const std::string B = Trim(Value.substr(Comma + 1));
  try {
    // Both numbers are converted before either is stored, so a bad second one leaves Target as it
    // was.
    const Integer X = Loader2DStrToInt(A), Y = Loader2DStrToInt(B);
    Target[0] = X;
    Target[1] = Y;
  } catch (const EConvertError &E) {
    throw ESpineReadError("Invalid integer value in vector of 2 integers \"" + Value + "\": " + E.Message());
  }
}

/* False (with a warning) when Value is not 4 integers. */
bool ReadFourIntegers(const char *Key, const std::string &Value, Integer (&A)[2], Integer (&B)[2])
{
  std::vector<std::string> Tokens;
  std::string Current;
  // The added space ends the last token inside the loop. Empty tokens are not stored, so "1, 2,3
  // 4" still counts as four values.
  for (char C : Value + ' ') {
    if (C == '\t' || C == '\n' || C == '\r' || C == ' ' || C == ',') {
      if (!Current.empty())
        Tokens.push_back(Current);
      Current.clear();
    } else
      Current += C;
  }
  if (Tokens.size() != 4) {
    WriteWarningUncategorized(std::string("Expected 4 values for \"") + Key + "\", got " +
                              std::to_string(Tokens.size()) + " values");
    return false;
  }
  // Collected here first, so that a bad fourth number does not leave A and B half written.
  Integer N[4];
  try {
    for (int I = 0; I < 4; ++I)
      N[I] = Loader2DStrToInt(Tokens[I]);
  } catch (const EConvertError &E) {
    WriteWarningUncategorized("Invalid integer value in vector of 4 integers \"" + Value +
                              "\": " + E.Message());
    return false;
  }
  // The first pair goes to A and the second to B: "bounds: 2,3,64,32" gives XY = 2,3 and Size =
  // 64,32.
  A[0] = N[0];
  A[1] = N[1];
  B[0] = N[2];
  B[1] = N[3];
  return true;
}

// True means the line was used up. On false ParseText looks for a colon: with one it raises,
// without one it takes the line as the name of the next region. A rejected "rotate" value
// therefore warns here and then stops the load.
bool HandleRegionKey(const std::string &Line, TSpineAtlasRegion &R)
{
  std::string V;
  if (KeyMatches(Line, "rotate", V)) {
    if (V == "false" || V == "true") {
      R.Rotate = V == "true";
      return true;
    }
    // Besides the two words, an angle in degrees is taken, but just 0 and 90; 180 warns and
    // returns false.
    Integer N = 0;
    try {
      N = Loader2DStrToInt(V);
    } catch (const EConvertError &) {
      WriteWarningUncategorized("Unsupported \"rotate\" value in atlas \"" + V + "\"");
      return false;
    }
    if (N == 0 || N == 90) {
      R.Rotate = N == 90;
      return true;
    }
    WriteWarningUncategorized("Unsupported \"rotate\" integer value in atlas \"" + std::to_string(N) + "\"");
    return false;
  }
  if (KeyMatches(Line, "xy", V)) {
    ReadTwoIntegers(V, R.XY);
    return true;
  }
  if (KeyMatches(Line, "size", V)) {
    ReadTwoIntegers(V, R.Size);
    return true;
  }
  if (KeyMatches(Line, "orig", V)) {
    ReadTwoIntegers(V, R.Orig);
    return true;
  }
  if (KeyMatches(Line, "offset", V)) {
    ReadTwoIntegers(V, R.Offset);
    return true;
  }
  if (KeyMatches(Line, "index", V)) {
    try {
      R.Index = Loader2DStrToInt(V);
    } catch (const EConvertError &E) {
      throw ESpineReadError("Invalid integer value \"" + V + "\": " + E.Message());
    }
    return true;
  }
  // One line for what "xy" and "size" give separately; "offsets" below does the same for "offset"
  // and "orig".
  if (KeyMatches(Line, "bounds", V))
    return ReadFourIntegers("bounds", V, R.XY, R.Size);
  if (KeyMatches(Line, "offsets", V))
    return ReadFourIntegers("offsets", V, R.Offset, R.Orig);
  return false;
}

// Sees the lines between a page's name and its first region. "size" means the whole image here,
// while in HandleRegionKey it means one region, so which handler gets the line decides its
// meaning.
bool HandlePageKey(const std::string &Line, TSpineAtlasPage &P)
{
  std::string V;
  if (KeyMatches(Line, "format", V)) {
    P.Format = V;
    return true;
  }
  if (KeyMatches(Line, "filter", V)) {
    // Only pairs with the same filter on both sides are known; a mixed pair raises.
    if (V == "Linear,Linear")
      P.Filter = "AVG_PIXEL";
    else if (V == "Nearest,Nearest")
      P.Filter = "NEAREST_PIXEL";
    else
      throw ESpineReadError("Unsupported filter mode \"" + V + "\"");
    return true;
  }
  if (KeyMatches(Line, "repeat", V)) {
    if (V != "none")
      throw ESpineReadError("Unsupported repeat mode \"" + V + "\"");
    P.Repeat = false;
    return true;
  }
  if (KeyMatches(Line, "scale", V)) {
    try {
      P.Scale = Loader2DStrToFloat(V);
    } catch (const EConvertError &) {
      WriteWarningUncategorized("Invalid float value in atlas \"" + V + "\"");
      return false;
    }
    return true;
  }
  if (KeyMatches(Line, "pma", V)) {
    P.Pma = V;
    return true;
  }
  if (KeyMatches(Line, "size", V)) {
    // A page without this key keeps 0 x 0, which makes BuildNodes open the image to learn its
    // size.
    Integer S[2] = {0, 0};
    ReadTwoIntegers(V, S);
    P.Width = S[0];
    P.Height = S[1];
    return true;
  }
  return false;
}

/* Regions and pages one atlas may list (each region is a few dozen bytes). */
const std::size_t MaxAtlasRegions = 1000000;

} // namespace

void AssignSpineTextureProperties(TImageTextureNode &Texture, bool Repeat)
{
  TTexturePropertiesNode *Properties = TTexturePropertiesNode::Create("", "");
  // Both directions get the same mode. Clamping keeps filtering at one edge of the image from
  // mixing in texels of the opposite edge.
  Properties->SetBoundaryModeS(Repeat ? bmRepeat : bmClampToEdge);
  Properties->SetBoundaryModeT(Repeat ? bmRepeat : bmClampToEdge);
  Properties->SetGuiTexture(true);
  Texture.SetTextureProperties(Properties);
}

TSpineAtlasPage::~TSpineAtlasPage()
{
  if (NodeUsed)
    Node.release();
}

TSpineSimpleTextureLoader::~TSpineSimpleTextureLoader()
{
  for (auto &Entry : Nodes)
    Entry.second.release();
}

// Atlas rows count from the top and texture coordinates from the bottom, hence the 1 - ... for V0.
// On a 256 x 128 page, a region at 64,32 of size 32 x 16 gets U0 = 0.25, DU = DV = 0.125 and V0 =
// 1 - 0.25 - 0.125 = 0.625. The conversions to Double prevent integer division.
void TSpineAtlasRegion::CalculateTexCoord(Integer W, Integer H)
{
  const Double U0 = Double(XY[0]) / W;
  // An Orig of 0 means the image was not trimmed on that axis, so the packed size counts as the
  // full size. With Orig 40 x 20, Offset 2,3 and Size 20 x 10, TexRect runs from (0.05, 0.15) to
  // (0.55, 0.65).
  const Double OW = Orig[0] != 0 ? Orig[0] : Size[0];
  const Double OH = Orig[1] != 0 ? Orig[1] : Size[1];
  if (OW == 0 || OH == 0) {
    WriteWarning(Category, "Atlas region \"" + Name + "\" has a zero width or height; using the whole image");
    Info.TexRect = std::array<TVector2, 2>{TVector2(0, 0), TVector2(1, 1)};
  } else
    Info.TexRect = std::array<TVector2, 2>{
        TVector2(Single(Offset[0] / OW), Single(Offset[1] / OH)),
        TVector2(Single((Double(Offset[0]) + Size[0]) / OW), Single((Double(Offset[1]) + Size[1]) / OH))};
  // A rotated region lies on its side: an image of 32 x 16 takes 16 across and 32 down on the
  // page.
  const Double DU = Double(Rotate ? Size[1] : Size[0]) / W;
  const Double DV = Double(Rotate ? Size[0] : Size[1]) / H;
  const Double V0 = 1 - Double(XY[1]) / H - DV;
  const TVector2 BL{Single(U0), Single(V0)}, BR{Single(U0 + DU), Single(V0)},
      TR{Single(U0 + DU), Single(V0 + DV)}, TL{Single(U0), Single(V0 + DV)};
  // The corners are listed for the upright image. When rotated, the image's bottom-left is found
  // at the bottom-right of the packed rectangle, so the list starts one corner further on.
  if (!Rotate)
    Info.TexCoord = std::array<TVector2, 4>{BL, BR, TR, TL};
  else
    Info.TexCoord = std::array<TVector2, 4>{BR, TR, TL, BL};
  Info.TexRotated = Rotate;
}

void TSpineAtlas::Parse(const std::string &Url)
{
  TZelmarTextReader Reader(Url);
  std::string Text;
  // The line end is put back after each line because ParseText needs the empty lines: they are
  // what closes a page.
  while (!Reader.Eof())
    Text += Reader.Readln() + '\n';
  ParseText(Text);
}

// Runs as a small state machine. With no page open, the next non-blank line names one; then come
// page keys until a line that is no key opens a region; a blank line closes both. Page pointers
// stay valid while Pages grows, since the list holds unique_ptr.
void TSpineAtlas::ParseText(const std::string &Text)
{
  TSpineAtlasPage *Page = nullptr;
  TSpineAtlasRegion *Region = nullptr;
  std::size_t Count = 0;
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    // CR, LF, CR LF and LF CR each end a line.
    std::size_t End = Text.find_first_of("\r\n", Pos);
    if (End == std::string::npos)
      End = Text.size();
    const std::string Line = Text.substr(Pos, End - Pos);
    Pos = End;
    if (Pos < Text.size()) {
      // Two different end characters in a row count as one line end, two equal ones as two. So CR
      // LF ends one line, while LF LF leaves an empty line that closes the page.
      const char First = Text[Pos++];
      if (Pos < Text.size() && (Text[Pos] == '\r' || Text[Pos] == '\n') && Text[Pos] != First)
        ++Pos;
    }
    const std::string T = Trim(Line);
    if (!Page) {
      if (!T.empty()) {
        if (++Count > MaxAtlasRegions)
          throw ESpineReadError("Too many pages and regions in atlas");
        Pages.push_back(std::make_unique<TSpineAtlasPage>());
        Page = Pages.back().get();
        Page->Name = T;
        Region = nullptr;
      }
      continue;
    }
    if (T.empty()) {
      Page = nullptr;
      Region = nullptr;
      continue;
    }
    const bool Handled = Region ? HandleRegionKey(Line, *Region) : HandlePageKey(Line, *Page);
    if (Handled)
      continue;
    // A region name can thus hold no colon. Page names are taken before this check and may.
    if (Line.find(':') != std::string::npos)
      throw ESpineReadError(std::string("Unhandled name:value pair (") +
                            (Region ? "inside region" : "outside region") + ") \"" + Line + "\"");
    if (++Count > MaxAtlasRegions)
      throw ESpineReadError("Too many pages and regions in atlas");
    // Growing the vector may move the regions already in it, so Region is fetched again after each
    // addition.
    Page->Regions.emplace_back();
    Region = &Page->Regions.back();
    Region->Name = Line;
  }
}

void TSpineAtlas::BuildNodes(const std::string &BaseUrl)
{
  // A refused page keeps a null Node and its regions get no coordinates; the other pages go on.
  for (const std::unique_ptr<TSpineAtlasPage> &Page : Pages) {
    const std::string Url = ModelRelativeReference(BaseUrl, Page->Name);
    if (Url.empty()) {
      WriteWarning(Category, "Atlas page \"" + Page->Name + "\" refused (" +
                                 ModelReferenceRefusal(BaseUrl, Page->Name) + "); ignored");
      continue;
    }
    Page->Node.reset(TImageTextureNode::Create("Page_" + Page->Name, BaseUrl));
    Page->Node->SetUrl(std::span<const std::string>(&Page->Name, 1));
    AssignSpineTextureProperties(*Page->Node, Page->Repeat);
    Integer W = 0, H = 0;
    // A size given in the atlas saves opening the image. If the image must be opened and fails,
    // the page keeps its node and the load goes on with a warning, but its regions' Info is not
    // filled.
    if (Page->Width > 0 && Page->Height > 0) {
      W = Page->Width;
      H = Page->Height;
    } else {
      try {
        const std::unique_ptr<TEncodedImage> Image = LoadEncodedImage(Url);
        W = Integer(Image->Width());
        H = Integer(Image->Height());
      } catch (const Exception &E) {
        WriteWarning(Category, E.Message());
      }
    }
    if (W > 0 && H > 0) {
      for (TSpineAtlasRegion &Region : Page->Regions)
        Region.CalculateTexCoord(W, H);
    } else
      WriteWarning(Category,
                   "Cannot load texture \"" + Page->Name +
                       "\", texture coordinates cannot be correctly calculated based on Spine atlas "
                       "information");
  }
}

bool TSpineAtlas::Find(const std::string &Name, TSpineAtlasPage *&Page, TSpineAtlasRegion *&Region)
{
  for (const std::unique_ptr<TSpineAtlasPage> &P : Pages)
    for (TSpineAtlasRegion &R : P->Regions)
      if (R.Name == Name) {
        Page = P.get();
        Region = &R;
        return true;
      }
  return false;
}

TImageTextureNode *TSpineAtlas::TextureNodeFor(const std::string &Name, TSpineTextureInfo &Info)
{
  TSpineAtlasPage *Page = nullptr;
  TSpineAtlasRegion *Region = nullptr;
  if (!Find(Name, Page, Region)) {
    WriteWarning(Category, "Region name \"" + Name + "\" not found in atlas");
    return nullptr;
  }
  // Info is copied even when the page has no node; the caller tells by the null result. Regions of
  // one page share one node, and NodeUsed, once set, stays set.
  Info = Region->Info;
  Page->NodeUsed = Page->NodeUsed || Page->Node;
  return Page->Node.get();
}

TImageTextureNode *TSpineSimpleTextureLoader::TextureNodeFor(const std::string &Name, TSpineTextureInfo &Info)
{
  auto Found = Nodes.find(Name);
  if (Found == Nodes.end()) {
    const std::string Relative = "images/" + Name + ".png";
    TX3DNodeOwner<TImageTextureNode> Node;
    if (ModelRelativeReference(BaseUrl, Relative).empty())
      WriteWarning(Category, "Image \"" + Relative + "\" refused (" +
                                 ModelReferenceRefusal(BaseUrl, Relative) + "); ignored");
    else {
      Node.reset(TImageTextureNode::Create("SimpleTexture_" + Name, BaseUrl));
      Node->SetUrl(std::span<const std::string>(&Relative, 1));
      AssignSpineTextureProperties(*Node, false);
    }
    // Null results are stored too, so a refused name warns once and later calls find the entry.
    Found = Nodes.emplace(Name, std::move(Node)).first;
  }
  Info.TexCoord = std::array<TVector2, 4>{TVector2(0, 0), TVector2(1, 0), TVector2(1, 1), TVector2(0, 1)};
  Info.TexRect = std::array<TVector2, 2>{TVector2(0, 0), TVector2(1, 1)};
  Info.TexRotated = false;
  return Found->second.get();
}

} // namespace zelmar
