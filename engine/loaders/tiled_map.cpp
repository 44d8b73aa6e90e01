// Reading Tiled maps (TMX) and tilesets (TSX) into TZelmarTiledMapData.

#include "engine/loaders/tiled_map.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/files/data_uri.h"
#include "engine/files/download.h"
#include "engine/files/gzip_stream.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/files/xml_file_reading.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/math/colors.h"

namespace zelmar {

// Called by TLayer::SetVisible for a layer that has a SwitchNode. While it is null, only the
// layer's flag changes.
void (*TiledLayerSwitchVisibility)(TSwitchNode *Switch, bool Visible) = nullptr;

std::string MapOrientationToStr(TMapOrientation Value)
{
  switch (Value) {
  case TMapOrientation::moOrthogonal:
    return "orthogonal";
  case TMapOrientation::moIsometric:
    return "isometric";
  case TMapOrientation::moStaggered:
    return "staggered";
  case TMapOrientation::moHexagonal:
    return "hexagonal";
  }
  // Reached only for a value outside the enumeration; the texts above are those that ReadMap
  // accepts.
  return "?";
}

TTile::TTile() = default;
TTile::~TTile() = default;
TTileset::TTileset() = default;
TTileset::~TTileset() = default;
TLayer::~TLayer() = default;

void TLayer::SetVisible(bool Value)
{
  // An unchanged value returns here, so the switch is told only of real changes. Loading writes
  // FVisible directly and does not come through this method.
  if (FVisible == Value)
    return;
  FVisible = Value;
  if (SwitchNode && TiledLayerSwitchVisibility)
    TiledLayerSwitchVisibility(SwitchNode, Value);
}

namespace {

constexpr const char *Category = "Tiled";

/* Calls Visit for each child element of Element, in document order. */
template <class F> void ForEachChildElement(const TDOMElement &Element, F Visit)
{
  for (TDOMNode Node = Element.FirstChild(); Node; Node = Node.NextSibling())
    if (const TDOMElement Child = Node.AsElement())
      Visit(Child);
}

/* The text and CDATA children of Element (not those of its child elements). */
std::string DirectText(const TDOMElement &Element)
{
  std::string Result;
  for (TDOMNode Node = Element.FirstChild(); Node; Node = Node.NextSibling())
    if (Node.NodeType() == ntText || Node.NodeType() == ntCDataSection)
      Result += Node.NodeValueUtf8();
  return Result;
}

bool ParseInt64(std::string_view S, Int64 &Value)
{
  // The whole text must be the number: from_chars takes no leading blank or plus sign, and the
  // pointer check refuses a tail, so "-5" passes and "12px" fails. Value may have been written
  // even on failure, so callers use it only after true.
  const auto R = std::from_chars(S.data(), S.data() + S.size(), Value);
  return !S.empty() && R.ec == std::errc() && R.ptr == S.data() + S.size();
}

/* A 32-bit unsigned decimal number. */
bool ParseCardinal(std::string_view S, Cardinal &Value)
{
  // Parsed in 64 bits so that -1 and 4294967296 are refused instead of wrapping. The full unsigned
  // range is needed because TMX keeps flip flags in the top bits of a tile id: tile 1 flipped
  // horizontally is 2147483649.
  Int64 V;
  if (!ParseInt64(S, V) || V < 0 || V > Int64(std::numeric_limits<Cardinal>::max()))
    return false;
  Value = static_cast<Cardinal>(V);
  return true;
}

} // namespace

/* Reads TMX and TSX documents into a map, keeping the budgets of one map and
   the document being read (its URL and text, for the positions of errors). */
class TTiledMapReader {
public:
  // One reader serves one whole map. Its counters sum over the map and its external tilesets, so a
  // separate reader for a tileset would start the budgets again from 0.
  explicit TTiledMapReader(TZelmarTiledMapData &Map) : FMap(Map) {}

  void ReadMapUrl(const std::string &Url) { ReadMapText(ReadUrlText(Url), Url); }

  void ReadMapText(const std::string &Text, const std::string &Url)
  {
    FBytesRead += static_cast<Int64>(Text.size());
    // Must come before the root check, because Fail reads the current URL through the pointer that
    // this sets.
    TDocumentScope Scope(*this, Url, Text);
    const std::unique_ptr<TXMLDocument> Doc = ParseXmlFileText(Text, Url);
    const TDOMElement Root = Doc->DocumentElement();
    if (!Root || Root.TagNameUtf8() != "map")
      Fail(Root, "Root element of TMX file must be <map>");
    ReadMap(Root);
  }

  /* The URL of the document being read: the base of the URLs it names. */
  const std::string &BaseUrl() const { return *FUrl; }

  // Raises an error that names the document being read, so Element has to belong to that document.
  // A null element, such as a missing root, gives an error without a position.
  [[noreturn]] void Fail(const TDOMElement &Element, const std::string &Message,
                         TDataFailure Failure = TDataFailure::dfBroken)
  {
    TDataPosition Position;
    const Int64 Offset = Element ? Element.SourceOffset() : -1;
    if (Offset >= 0 && FText)
      Position = TDataPosition::InText(*FText, Offset);
    throw ETiledMapReadError(Message, *FUrl, Position, Failure);
  }

  static void Warn(const std::string &Message) { WriteWarning(Category, Message); }

  // Attributes: false (Value untouched) when missing; bad text raises.

  bool Str(const TDOMElement &E, const char *Name, std::string &Value)
  {
    return E.AttributeString(Name, Value);
  }

  bool Unsigned(const TDOMElement &E, const char *Name, Cardinal &Value)
  {
    std::string S;
    if (!E.AttributeString(Name, S))
      return false;
    if (!ParseCardinal(S, Value))
      Fail(E, FormatWithDot("\"%s\" is an invalid integer", {S}));
    return true;
  }

  bool Int(const TDOMElement &E, const char *Name, Integer &Value)
  {
    std::string S;
    if (!E.AttributeString(Name, S))
      return false;
    Int64 V;
    if (!ParseInt64(S, V) || V < std::numeric_limits<Integer>::min() ||
        V > std::numeric_limits<Integer>::max())
      Fail(E, FormatWithDot("\"%s\" is an invalid integer", {S}));
    Value = static_cast<Integer>(V);
    return true;
  }

  Single FloatText(const TDOMElement &E, const std::string &S)
  {
    Single V;
    if (!TryStrToFloatWithDot(S, V))
      Fail(E, FormatWithDot("\"%s\" is an invalid float", {S}));
    return V;
  }

  bool Float(const TDOMElement &E, const char *Name, Single &Value)
  {
    std::string S;
    if (!E.AttributeString(Name, S))
      return false;
    Value = FloatText(E, S);
    return true;
  }

  /* "#RRGGBB" or "#RRGGBBAA" (the "#" optional); the first six digits give the colour. */
  bool ColorRGB(const TDOMElement &E, const char *Name, TVector3 &Value)
  {
    std::string S;
    if (!E.AttributeString(Name, S))
      return false;
    if (!S.empty() && S[0] == '#')
      S.erase(0, 1);
    // A conversion error knows neither the document nor the place, so it is raised again through
    // Fail, which adds both.
    try {
      Value = HexToColorRGB(S);
    } catch (const EConvertError &Error) {
      Fail(E, Error.Message());
    }
    return true;
  }

  // Appends to the list, so several "properties" elements add up. An attribute that is missing
  // leaves its string empty.
  void ReadProperties(const TDOMElement &E, TPropertyList &Properties)
  {
    ForEachChildElement(E, [&](const TDOMElement &Child) {
      if (Child.TagNameUtf8() != "property")
        return;
      TProperty P;
      Str(Child, "name", P.Name);
      Str(Child, "value", P.Value);
      Str(Child, "type", P.ValueType);
      Properties.push_back(std::move(P));
    });
  }

  void ReadImage(const TDOMElement &E, TImage &Image)
  {
    Str(E, "format", Image.Format);
    std::string Source;
    if (Str(E, "source", Source)) {
      const std::string Resolved = CombineUri(BaseUrl(), Source);
      // A source without an extension gets ".png" unless a file of exactly that name exists:
      // "tiles" becomes "tiles.png". The source is resolved against the document being read, so an
      // image named in an external tileset is relative to that tileset and not to the map.
      Image.Url = !UriExtractExt(Source).empty() || UriFileExists(Resolved) ? Resolved : Resolved + ".png";
    }
    ColorRGB(E, "trans", Image.Trans);
    Unsigned(E, "width", Image.Width);
    Unsigned(E, "height", Image.Height);
    ForEachChildElement(E, [&](const TDOMElement &Child) {
      if (Child.TagNameUtf8() == "data") {
        if (!Image.Data)
          Image.Data = std::make_unique<TData>();
        // Image data is not bound by the map's cells: by the decompression budget.
        ReadData(Child, *Image.Data, Limits().MaxDecompressedSize / 4);
      }
    });
  }

  /* The "data" child of a layer: at most the map's cells. */
  void ReadLayerData(const TDOMElement &E, TData &Data)
  {
    // ReadMap reads the width and height before it visits any child, so the number of cells is
    // known here.
    ReadData(E, Data, Int64(FMap.Width) * Int64(FMap.Height));
  }

  void ReadObject(const TDOMElement &E, TTiledObject &Object)
  {
    Object.Width = 0;
    Object.Height = 0;
    Object.Rotation = 0;
    Object.Visible = true;
    // An object without a shape child stays a rectangle; when there are several shape children,
    // the last one decides.
    Object.Primitive = TTiledObjectPrimitive::topRectangle;
    Int(E, "id", Object.Id);
    Str(E, "name", Object.Name);
    Str(E, "type", Object.ObjectType);
    Float(E, "x", Object.Position.X);
    Float(E, "y", Object.Position.Y);
    Float(E, "width", Object.Width);
    Float(E, "height", Object.Height);
    Float(E, "rotation", Object.Rotation);
    Unsigned(E, "gid", Object.Gid);
    std::string S;
    // Only "0" hides the object; other text leaves it visible.
    if (Str(E, "visible", S))
      Object.Visible = S != "0";
    ForEachChildElement(E, [&](const TDOMElement &Child) {
      const std::string Tag = Child.TagNameUtf8();
      if (Tag == "properties")
        ReadProperties(Child, Object.Properties);
      else if (Tag == "point")
        Object.Primitive = TTiledObjectPrimitive::topPoint;
      else if (Tag == "ellipse")
        Object.Primitive = TTiledObjectPrimitive::topEllipse;
      else if (Tag == "polygon" || Tag == "polyline") {
        Object.Primitive =
            Tag == "polygon" ? TTiledObjectPrimitive::topPolygon : TTiledObjectPrimitive::topPolyline;
        // Without a "points" attribute the primitive is still changed but this method creates no
        // Points list, so code that uses a polygon must allow for a null list.
        std::string Points;
        if (Str(Child, "points", Points))
          ReadPoints(Child, Points, Object);
      } else if (Tag == "image") {
        if (!Object.Image)
          Object.Image = std::make_unique<TImage>();
        ReadImage(Child, *Object.Image);
      }
    });
  }

  /* Counts a new layer against the budget. */
  void AddLayer(const TDOMElement &E)
  {
    // Called before the layer is created, so with a limit of 100 the 101st layer fails before its
    // content is read. Object groups inside tiles are loaded directly and are not counted here.
    if (static_cast<Int64>(FMap.Layers.size()) >= Limits().TiledMaxLayers)
      Fail(E, FormatWithDot("Tiled map has more than the maximum of %d layers", {Limits().TiledMaxLayers}),
           TDataFailure::dfTooLarge);
  }

private:
  /* The document being read, restored when the scope ends. */
  class TDocumentScope {
  public:
    // Keeps pointers to Url and Text and copies neither, so both must outlive the scope. Scopes
    // nest when a map names an external tileset, and the destructor puts the outer document back
    // even when an exception passes.
    TDocumentScope(TTiledMapReader &Reader, const std::string &Url, const std::string &Text)
        : FReader(Reader), FOldUrl(Reader.FUrl), FOldText(Reader.FText)
    {
      Reader.FUrl = &Url;
      Reader.FText = &Text;
    }
    ~TDocumentScope()
    {
      FReader.FUrl = FOldUrl;
      FReader.FText = FOldText;
    }
    TDocumentScope(const TDocumentScope &) = delete;
    TDocumentScope &operator=(const TDocumentScope &) = delete;

  private:
    TTiledMapReader &FReader;
    const std::string *FOldUrl;
    const std::string *FOldText;
  };

  /* The text at Url. All the documents of one map together take at most
     Limits().XmlMaxReadSize bytes, however often tilesets name the same file. */
  std::string ReadUrlText(const std::string &Url)
  {
    bool Gzipped = false;
    UriMimeTypeWithGzip(Url, Gzipped);
    TStreamOptions Options;
    if (Gzipped)
      Options.Include(TStreamOption::soGzip);
    try {
      const TStreamPtr Stream = Download(Url, Options);
      // The limit is what earlier documents left of the budget, and at least 0. For a gzipped URL
      // it bounds the decompressed text.
      std::string Text =
          ReadStreamToString(*Stream, std::max<Int64>(0, Limits().XmlMaxReadSize - FBytesRead));
      FBytesRead += static_cast<Int64>(Text.size());
      return Text;
    } catch (EDataError &E) {
      // Adds the URL only when the error has none yet, then passes the same exception on.
      E.SetUrlWhenUnknown(Url);
      throw;
    }
  }

  // The position of the matching text is cast to the enumeration, so Texts must list the values in
  // the order of the enumerators, counted from 0: "staggered" at position 2 gives the third
  // orientation. Unknown text is a warning and leaves Value as it was.
  template <class TEnum>
  void ReadEnum(const TDOMElement &E, const char *Name, std::initializer_list<const char *> Texts,
                TEnum &Value, const char *WarningName)
  {
    std::string S;
    if (!Str(E, Name, S))
      return;
    Integer Index = 0;
    for (const char *T : Texts) {
      if (S == T) {
        Value = static_cast<TEnum>(Index);
        return;
      }
      ++Index;
    }
    Warn(FormatWithDot("Invalid %s \"%s\" in Tiled map file (TMX)", {WarningName, S}));
  }

  // Reads the attributes first, because the children depend on them: the map's size bounds the
  // data of its layers. The tilesets are put in order last, once all of them are read.
  void ReadMap(const TDOMElement &E)
  {
    TZelmarTiledMapData &M = FMap;
    Str(E, "version", M.Version);
    ReadEnum(E, "orientation", {"orthogonal", "isometric", "staggered", "hexagonal"}, M.Orientation,
             "orientation");
    Unsigned(E, "width", M.Width);
    Unsigned(E, "height", M.Height);
    Unsigned(E, "tilewidth", M.TileWidth);
    Unsigned(E, "tileheight", M.TileHeight);
    Unsigned(E, "hexsidelength", M.HexSideLength);
    ReadEnum(E, "staggeraxis", {"x", "y"}, M.StaggerAxis, "staggeraxis");
    ReadEnum(E, "staggerindex", {"odd", "even"}, M.StaggerIndex, "staggerindex");
    TVector3 Background;
    // The map's background is opaque: alpha digits in the attribute are not used. Without the
    // attribute the old colour stays.
    if (ColorRGB(E, "backgroundcolor", Background))
      M.BackgroundColor = TVector4(Background.X, Background.Y, Background.Z, 1);
    ReadEnum(E, "renderorder", {"right-down", "right-up", "left-down", "left-up"}, M.RenderOrder,
             "renderOrder");
    const Int64 Cells = Int64(M.Width) * Int64(M.Height);
    if (Cells > Limits().TiledMaxMapCells)
      Fail(E,
           FormatWithDot("Tiled map of %d x %d tiles is larger than the maximum of %d tiles",
                         {M.Width, M.Height, Limits().TiledMaxMapCells}),
           TDataFailure::dfTooLarge);

    ForEachChildElement(E, [&](const TDOMElement &Child) {
      const std::string Tag = Child.TagNameUtf8();
      if (Tag == "tileset") {
        // Checked before the tileset is read, so one too many is not downloaded first.
        if (static_cast<Int64>(M.Tilesets.size()) >= Limits().TiledMaxTilesets)
          Fail(Child,
               FormatWithDot("Tiled map has more than the maximum of %d tilesets",
                             {Limits().TiledMaxTilesets}),
               TDataFailure::dfTooLarge);
        auto Tileset = std::make_unique<TTileset>();
        // The depth counts links from one tileset document to the next, so each tileset of the map
        // starts at 0. The tileset joins the map only after it is read completely.
        ReadTileset(Child, *Tileset, 0);
        M.Tilesets.push_back(std::move(Tileset));
      } else if (Tag == "layer" || Tag == "objectgroup" || Tag == "imagelayer") {
        AddLayer(Child);
        std::unique_ptr<TLayer> Layer;
        if (Tag == "layer")
          Layer = std::make_unique<TLayer>();
        else if (Tag == "objectgroup")
          Layer = std::make_unique<TObjectGroupLayer>();
        else
          Layer = std::make_unique<TImageLayer>();
        // A virtual call: object groups and image layers first read the part common to all layers
        // and then their own children.
        Layer->Load(Child, *this);
        M.Layers.push_back(std::move(Layer));
      } else if (Tag == "properties")
        ReadProperties(Child, M.Properties);
    });

    // Tile ids find their tileset by FirstGid (GidToTileset): the format keeps
    // tilesets in increasing order; a file that does not is put in order.
    const auto ByFirstGid = [](const std::unique_ptr<TTileset> &A, const std::unique_ptr<TTileset> &B) {
      return A->FirstGid < B->FirstGid;
    };
    if (!std::is_sorted(M.Tilesets.begin(), M.Tilesets.end(), ByFirstGid)) {
      Warn("Tilesets are not in the order of increasing firstgid in Tiled map file (TMX); sorted by it");
      // A stable sort keeps tilesets with the same FirstGid in the order of the document.
      std::stable_sort(M.Tilesets.begin(), M.Tilesets.end(), ByFirstGid);
    }
  }

  // Fills T from a "tileset" element. An element with a "source" is only a link: the method opens
  // that document and calls itself on its root. Otherwise it reads the tiles, works out a missing
  // tile count and builds a list in which each tile stands at the index of its id.
  void ReadTileset(const TDOMElement &E, TTileset &T, Integer Depth)
  {
    T.TileOffset = TVector2Integer(0, 0);
    T.Spacing = 0;
    T.Margin = 0;
    // Read before a link is followed, because in TMX the first id stands in the map's element. The
    // root of the external document changes it only if it has the attribute too.
    Unsigned(E, "firstgid", T.FirstGid);

    std::string Source;
    if (Str(E, "source", Source)) {
      const std::string Url = CombineUri(BaseUrl(), Source);
      // The chain holds only the documents open at the moment. A tileset "a" that links to "b"
      // which links back to "a" fails here before another download, while two tilesets of a map
      // may name the same file.
      if (std::find(FTilesetChain.begin(), FTilesetChain.end(), Url) != FTilesetChain.end())
        Fail(E, FormatWithDot("Tileset \"%s\" refers to itself", {UriDisplay(Url)}));
      // Stops a long chain of different documents, which the check above cannot see. With a
      // maximum of 2, two links are followed and the third fails.
      if (Depth >= Limits().TiledMaxTilesetNesting)
        Fail(E,
             FormatWithDot("External tilesets nest deeper than the maximum of %d levels",
                           {Limits().TiledMaxTilesetNesting}),
             TDataFailure::dfTooLarge);
      // Each followed link overwrites this, so in the end it is the URL of the document that holds
      // the tiles.
      T.Url = Url;
      const std::string Text = ReadUrlText(Url);
      // From here on relative URLs and error positions refer to the external document. Url and
      // Text are declared before the scope and so are destroyed after it.
      TDocumentScope Scope(*this, Url, Text);
      FTilesetChain.push_back(Url);
      const std::unique_ptr<TXMLDocument> Doc = ParseXmlFileText(Text, Url);
      const TDOMElement Root = Doc->DocumentElement();
      if (!Root || Root.TagNameUtf8() != "tileset")
        Fail(Root, "Root element of TSX file must be <tileset>");
      ReadTileset(Root, T, Depth + 1);
      FTilesetChain.pop_back();
      return;
    }

    Str(E, "name", T.Name);
    Unsigned(E, "tilewidth", T.TileWidth);
    Unsigned(E, "tileheight", T.TileHeight);
    Unsigned(E, "spacing", T.Spacing);
    Unsigned(E, "margin", T.Margin);
    // 0 stands for "not given" in both fields; they may be computed from the image below.
    T.TileCount = 0;
    T.Columns = 0;
    Unsigned(E, "tilecount", T.TileCount);
    Unsigned(E, "columns", T.Columns);

    // The tiles as read, with their elements (for the positions of errors).
    std::vector<std::pair<std::unique_ptr<TTile>, TDOMElement>> ReadTiles;
    // Tiles are only collected here: their ids can be checked once the tile count is known, and
    // that may depend on an image which this same loop reads.
    ForEachChildElement(E, [&](const TDOMElement &Child) {
      const std::string Tag = Child.TagNameUtf8();
      if (Tag == "tileoffset") {
        T.TileOffset = TVector2Integer(0, 0);
        Int(Child, "x", T.TileOffset.X);
        Int(Child, "y", T.TileOffset.Y);
      } else if (Tag == "properties")
        ReadProperties(Child, T.Properties);
      else if (Tag == "image")
        ReadImage(Child, T.Image);
      else if (Tag == "tile") {
        auto Tile = std::make_unique<TTile>();
        ReadTile(Child, *Tile);
        ReadTiles.emplace_back(std::move(Tile), Child);
      }
    });

    // Happens only when both sizes are missing; a single given size is kept and no image is
    // loaded. The results are remembered under the resolved URL.
    if (T.Image.Width == 0 && T.Image.Height == 0 && !T.Image.Url.empty()) {
      // Each image is loaded once per map, however many tilesets use it.
      auto Known = FImageSizes.find(T.Image.Url);
      if (Known == FImageSizes.end()) {
        WriteLog(Category,
                 "Determining image size by loading it. It is more efficient to store image size in "
                 "TMX file.");
        const std::unique_ptr<TZelmarImage> Image = LoadImage(T.Image.Url);
        Known = FImageSizes.emplace(T.Image.Url, std::make_pair(Image->Width(), Image->Height())).first;
      }
      T.Image.Width = Known->second.first;
      T.Image.Height = Known->second.second;
    }

    // Counted in 64 bits so that rows times columns cannot wrap before the limit is checked: 65536
    // x 65536 would be 0 in 32 bits.
    QWord TileCount = T.TileCount;
    if ((T.Columns == 0 || TileCount == 0) && (T.Image.Width != 0 || T.Image.Height != 0)) {
      if (T.TileWidth == 0 || T.TileHeight == 0)
        Warn(FormatWithDot(
            "Tileset \"%s\" has a tile width or height of 0: its columns and tile count cannot be "
            "computed from its image",
            {T.Name}));
      else {
        // Integer division counts whole tiles only. An image of 100 x 70 pixels with tiles of 32 x
        // 32 gives 3 columns, 2 rows and 6 tiles.
        if (T.Columns == 0)
          T.Columns = T.Image.Width / T.TileWidth;
        if (TileCount == 0)
          TileCount = QWord(T.Image.Height / T.TileHeight) * T.Columns;
      }
    }
    // The sum over the tilesets is checked before the list below is allocated, since a single
    // attribute can ask for billions of tiles.
    if (static_cast<QWord>(FTiles) + TileCount > static_cast<QWord>(Limits().TiledMaxTiles))
      Fail(E,
           FormatWithDot("Tilesets of Tiled map have more than the maximum of %d tiles",
                         {Limits().TiledMaxTiles}),
           TDataFailure::dfTooLarge);
    T.TileCount = static_cast<Cardinal>(TileCount);
    FTiles += static_cast<Int64>(TileCount);

    std::vector<std::unique_ptr<TTile>> Tiles(T.TileCount);
    for (auto &[Tile, Element] : ReadTiles) {
      if (Tile->Id >= T.TileCount) {
        Warn(FormatWithDot("Tile id %d is outside of allowed range 0..%d",
                           {Tile->Id, Int64(T.TileCount) - 1}));
        continue;
      }
      if (Tiles[Tile->Id])
        Fail(Element, "Multiple tiles have the same id");
      const Cardinal Id = Tile->Id;
      Tiles[Id] = std::move(Tile);
    }
    for (Cardinal I = 0; I < T.TileCount; ++I)
      if (!Tiles[I]) {
        Tiles[I] = std::make_unique<TTile>();
        Tiles[I]->Id = I;
      }
    T.Tiles = std::move(Tiles);
  }

  void ReadTile(const TDOMElement &E, TTile &Tile)
  {
    Unsigned(E, "id", Tile.Id);
    Str(E, "type", Tile.TileType);
    Float(E, "probability", Tile.Probability);
    std::string Terrain;
    if (Str(E, "terrain", Terrain)) {
      Integer Position = 0;
      for (Integer &Corner : Tile.Terrain) {
        const std::string Token = NextToken(Terrain, Position, TSetOfChars{','});
        Int64 V;
        if (!ParseInt64(Token, V) || V < std::numeric_limits<Integer>::min() ||
            V > std::numeric_limits<Integer>::max())
          Fail(E, FormatWithDot("\"%s\" is an invalid integer", {Token}));
        Corner = static_cast<Integer>(V);
      }
    }
    ForEachChildElement(E, [&](const TDOMElement &Child) {
      const std::string Tag = Child.TagNameUtf8();
      if (Tag == "properties")
        ReadProperties(Child, Tile.Properties);
      else if (Tag == "image")
        ReadImage(Child, Tile.Image);
      else if (Tag == "animation")
        ForEachChildElement(Child, [&](const TDOMElement &FrameElement) {
          if (FrameElement.TagNameUtf8() != "frame")
            return;
          // In TMX a frame's tile id counts from 0 within the tile's own tileset; it is not a
          // global id of the map. The frames keep the order of the document.
          TFrame Frame;
          Unsigned(FrameElement, "tileid", Frame.TileId);
          Unsigned(FrameElement, "duration", Frame.Duration);
          Tile.Animation.push_back(Frame);
        });
      else if (Tag == "objectgroup") {
        // A second "objectgroup" child loads into the same group: its objects are added, while
        // attributes such as the opacity start again from their defaults.
        if (!Tile.ObjectGroup)
          Tile.ObjectGroup = std::make_unique<TObjectGroupLayer>();
        Tile.ObjectGroup->Load(Child, *this);
      }
    });
  }

  // Reads pairs separated by spaces: "0,0 16,8" gives two points. A pair that does not have
  // exactly two parts raises an error. Points are added to those the object already has.
  void ReadPoints(const TDOMElement &E, const std::string &Text, TTiledObject &Object)
  {
    if (!Object.Points)
      Object.Points = std::make_unique<TVector2List>();
    for (const std::string &Pair : SplitTokens(Text, TSetOfChars{' '})) {
      const std::vector<std::string> XY = SplitTokens(Pair, TSetOfChars{','});
      if (XY.size() != 2)
        Fail(E, FormatWithDot("Unexpected vector format in Tiled map: %s", {Pair}));
      Object.Points->Add(TVector2(FloatText(E, XY[0]), FloatText(E, XY[1])));
    }
  }

  /* Appends one value to Data unless it holds MaxValues; false when full. */
  bool AddValue(const TDOMElement &E, TData &Data, Int64 MaxValues, Cardinal Value, bool &Full)
  {
    // The two limits differ: reaching MaxValues only ends this data, and ReadData warns about it,
    // while passing the total for the whole map raises an error. As this check comes first, values
    // that are ignored do not count towards the total.
    if (static_cast<Int64>(Data.Data.size()) >= MaxValues) {
      Full = true;
      return false;
    }
    if (++FDataValues > Limits().TiledMaxDataValues)
      Fail(E,
           FormatWithDot("Tiled map holds more than the maximum of %d tile ids in its data",
                         {Limits().TiledMaxDataValues}),
           TDataFailure::dfTooLarge);
    Data.Data.push_back(Value);
    return true;
  }

  // Decodes tile ids written as "tile" elements, CSV or base64, with optional compression for the
  // last. All three go through AddValue, which applies the limits. The encoding is reset on each
  // call but the values are appended, so a second "data" child continues the list and MaxValues
  // bounds both together.
  void ReadData(const TDOMElement &E, TData &Data, Int64 MaxValues)
  {
    Data.Encoding = TEncodingType::etNone;
    Data.Compression = TCompressionType::ctNone;
    // An unknown compression leaves ctNone in Data, the same as no compression at all. This flag
    // keeps the two apart for the base64 case.
    bool KnownCompression = true;
    std::string S;
    if (Str(E, "encoding", S)) {
      if (S == "base64")
        Data.Encoding = TEncodingType::etBase64;
      else if (S == "csv")
        Data.Encoding = TEncodingType::etCSV;
      else
        Warn(FormatWithDot("Invalid Tiled encoding \"%s\"", {S}));
    }
    if (Str(E, "compression", S)) {
      if (S == "gzip")
        Data.Compression = TCompressionType::ctGzip;
      else if (S == "zlib")
        Data.Compression = TCompressionType::ctZlib;
      else {
        Warn(FormatWithDot("Invalid Tiled compression \"%s\"", {S}));
        KnownCompression = false;
      }
    }

    bool Chunks = false;
    ForEachChildElement(E,
                        [&](const TDOMElement &Child) { Chunks = Chunks || Child.TagNameUtf8() == "chunk"; });
    if (Chunks) {
      // The same in every encoding and compression: the data is in the chunks, not here.
      Warn("Tiled data in chunks (of an infinite map) is not read");
      return;
    }
    bool Full = false;
    switch (Data.Encoding) {
    case TEncodingType::etNone:
      ForEachChildElement(E, [&](const TDOMElement &Child) {
        // The visit cannot be ended early, so once Full is set the remaining children are passed
        // over here. A "tile" without "gid" adds 0, which in TMX is an empty cell, so the later
        // cells keep their places.
        if (Full || Child.TagNameUtf8() != "tile")
          return;
        Cardinal Gid = 0;
        Unsigned(Child, "gid", Gid);
        AddValue(Child, Data, MaxValues, Gid, Full);
      });
      break;
    case TEncodingType::etCSV: {
      const std::string Text = DirectText(E);
      size_t I = 0;
      const auto Separator = [](char C) {
        return C == '\t' || C == '\n' || C == '\r' || C == ' ' || C == ',';
      };
      // A run of separators counts as one, so "1,,2" gives two values and line breaks between rows
      // add nothing.
      while (I < Text.size() && !Full) {
        while (I < Text.size() && Separator(Text[I]))
          ++I;
        const size_t Start = I;
        while (I < Text.size() && !Separator(Text[I]))
          ++I;
        // Only separators were left, such as the line break after the last row.
        if (I == Start)
          break;
        Cardinal Gid;
        const std::string_view Token(Text.data() + Start, I - Start);
        if (!ParseCardinal(Token, Gid))
          Fail(E, FormatWithDot("\"%s\" is an invalid integer", {Token}));
        AddValue(E, Data, MaxValues, Gid, Full);
      }
      break;
    }
    case TEncodingType::etBase64: {
      if (!KnownCompression)
        break; // compressed bytes read as tile ids would be garbage
      TBase64DecodingStream Decoder(std::make_unique<TStringStream>(DirectText(E)));
      std::string Bytes = ReadStreamToString(Decoder, Limits().XmlMaxReadSize);
      // Four bytes per id, so a map of 100 x 100 cells allows 40000 bytes. The bound is given to
      // the decompression itself, because a short compressed text can expand enormously.
      const Int64 MaxBytes = std::min<Int64>(MaxValues, Limits().TiledMaxDataValues) * 4;
      bool Truncated = false;
      // An empty layer is empty in every encoding: no compressed stream to read.
      if (Data.Compression != TCompressionType::ctNone && !Bytes.empty()) {
        const bool Gzip = Data.Compression == TCompressionType::ctGzip;
        try {
          Bytes =
              InflateData(Bytes, Gzip ? TInflateFormat::ifGzip : TInflateFormat::ifZlib, MaxBytes, Truncated);
        } catch (const EZlibError &Error) {
          Fail(E,
               FormatWithDot("Invalid %s data in Tiled map: %s", {Gzip ? "gzip" : "zlib", Error.Message()}));
        }
      }
      // Rounds down to whole ids: 10 bytes give 8, and the 2 left over are reported below.
      const size_t Whole = Bytes.size() / 4 * 4;
      for (size_t I = 0; I < Whole && !Full; I += 4) {
        // The cast to Byte comes first, because char may be signed and a byte of 128 or more would
        // then fill the upper bits with ones. The lowest byte comes first: 01 00 00 80 is
        // 2147483649.
        const auto B = [&](size_t K) { return static_cast<Cardinal>(static_cast<Byte>(Bytes[I + K])); };
        AddValue(E, Data, MaxValues, B(0) | B(1) << 8 | B(2) << 16 | B(3) << 24, Full);
      }
      // A cut decompression means that there was more data than allowed, so it is reported like a
      // full list. The warning about leftover bytes is then left out, as the end of the data was
      // not reached.
      Full = Full || Truncated;
      if (Whole != Bytes.size() && !Full)
        Warn(FormatWithDot("Tiled data ends with %d bytes that make no whole tile id; they are ignored",
                           {Int64(Bytes.size() - Whole)}));
      break;
    }
    }
    // One warning for the whole element, however many ids were ignored.
    if (Full)
      Warn(FormatWithDot("Tiled data holds more than %d tile ids (the cells of the map); the rest is ignored",
                         {MaxValues}));
  }

  TZelmarTiledMapData &FMap;
  // Both point to strings owned by the callers and are null outside a TDocumentScope, so BaseUrl
  // and Fail may be used only while a document is open.
  const std::string *FUrl = nullptr;
  const std::string *FText = nullptr;
  /* URLs of the external tilesets being read, outermost first. */
  std::vector<std::string> FTilesetChain;
  std::map<std::string, std::pair<Cardinal, Cardinal>> FImageSizes; // of tileset images loaded
  Int64 FBytesRead = 0;                                             // of the documents read by URL
  Int64 FTiles = 0;                                                 // tiles of all tilesets
  Int64 FDataValues = 0;                                            // tile ids of all data
};

// The part shared by the three kinds of layer. It sets the defaults before it reads the
// attributes, because the reader leaves a value untouched when its attribute is missing.
void TLayer::LoadLayerPart(const TDOMElement &E, TTiledMapReader &Reader)
{
  Opacity = 1;
  FVisible = true;
  Offset = TVector2(0, 0);
  Locked = false;
  Color = TVector3(0, 0, 0);
  Reader.ColorRGB(E, "color", Color);
  Reader.Int(E, "id", Id);
  Reader.Str(E, "name", Name);
  Reader.Str(E, "class", LayerClass);
  Reader.Float(E, "opacity", Opacity);
  std::string S;
  // The two flags treat odd text differently: anything but "0" is visible, and only "1" is locked,
  // so unexpected text gives the default in both cases.
  if (Reader.Str(E, "visible", S))
    FVisible = S != "0";
  if (Reader.Str(E, "locked", S))
    Locked = S == "1";
  Reader.Float(E, "offsetx", Offset.X);
  Reader.Float(E, "offsety", Offset.Y);
  ForEachChildElement(E, [&](const TDOMElement &Child) {
    const std::string Tag = Child.TagNameUtf8();
    if (Tag == "properties")
      Reader.ReadProperties(Child, Properties);
    else if (Tag == "data") {
      // A layer without a "data" child gets no Data from here, so the pointer can be null.
      if (!Data)
        Data = std::make_unique<TData>();
      Reader.ReadLayerData(Child, *Data);
    }
  });
}

void TLayer::Load(const TDOMElement &Element, TTiledMapReader &Reader)
{
  LoadLayerPart(Element, Reader);
}

void TObjectGroupLayer::Load(const TDOMElement &E, TTiledMapReader &Reader)
{
  LoadLayerPart(E, Reader);
  // The default must follow the common part and precede the attribute; an unknown "draworder"
  // keeps it without a warning.
  DrawOrder = TObjectsDrawOrder::odTopDown;
  std::string S;
  if (Reader.Str(E, "draworder", S)) {
    if (S == "index")
      DrawOrder = TObjectsDrawOrder::odIndex;
    else if (S == "topdown")
      DrawOrder = TObjectsDrawOrder::odTopDown;
  }
  // A second pass over the same children: LoadLayerPart took the properties and the data, and this
  // one takes the objects in document order, which is the order that "index" refers to.
  ForEachChildElement(E, [&](const TDOMElement &Child) {
    if (Child.TagNameUtf8() != "object")
      return;
    auto Object = std::make_unique<TTiledObject>();
    Reader.ReadObject(Child, *Object);
    Objects.push_back(std::move(Object));
  });
}

void TImageLayer::Load(const TDOMElement &E, TTiledMapReader &Reader)
{
  LoadLayerPart(E, Reader);
  ForEachChildElement(E, [&](const TDOMElement &Child) {
    if (Child.TagNameUtf8() != "image")
      return;
    // Further "image" children go into the same image, where each attribute they have replaces the
    // earlier one.
    if (!Image)
      Image = std::make_unique<TImage>();
    Reader.ReadImage(Child, *Image);
  });
}

// Reads a map from a stream. A stream has no location of its own, so ABaseUrl serves both to
// resolve the files that the map names and to identify the document in errors.
TZelmarTiledMapData::TZelmarTiledMapData(TStream &Stream, const std::string &ABaseUrl) : BaseUrl(ABaseUrl)
{
  std::string Text;
  try {
    // The text is read completely before parsing and stays alive during it, since the reader only
    // points to it for the positions of errors.
    Text = ReadStreamToString(Stream, Limits().XmlMaxReadSize);
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(BaseUrl);
    throw;
  }
  TTiledMapReader Reader(*this);
  Reader.ReadMapText(Text, BaseUrl);
}

TZelmarTiledMapData::TZelmarTiledMapData(const std::string &Url) : BaseUrl(Url)
{
  LoadFromUrl(Url);
}

TZelmarTiledMapData::~TZelmarTiledMapData() = default;

// Adds to the tilesets and layers that the map already holds and clears nothing; the constructor
// calls it on an empty map. BaseUrl is not changed here.
void TZelmarTiledMapData::LoadFromUrl(const std::string &Url)
{
  TTiledMapReader Reader(*this);
  Reader.ReadMapUrl(Url);
}

} // namespace zelmar
