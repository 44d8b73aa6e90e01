/*
 * Turns the strings of a Text node into textured glyph quads, and picks the font, justification
 * and bounds that go with them. Proxy reads the FontStyle, builds a quad set and lets
 * BuildTextGeometry fill its coordinates, while the bounding box is computed from the line widths
 * without making quads. Both measure with the font switched to the size of its glyph data and
 * scale the result to the size asked for. Their vertical placement rules must therefore stay in
 * step. Default fonts are shared by all nodes through a static table, and font textures come from
 * the shared cache and go back to it.
 */
#include "engine/x3d/nodes/x3d_nodes_text.h"

#include <algorithm>
#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/free_notification.h"
#include "engine/base/global_owner.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/fonts/unicode.h"
#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

// Both tables are indexed by enum value, and a matching index is cast back to the enum, so their
// order must follow TX3DFontFamily and TX3DFontJustify.
const char *const FontFamilyNames[3] = {"SERIF", "SANS", "TYPEWRITER"};
const char *const FontJustifyNames[4] = {"FIRST", "BEGIN", "MIDDLE", "END"};

namespace {

/* The default fonts, indexed by family x 4 + bold x 2 + italic; made on first use and
   freed by FreeDefaultFonts. */
TGlobalOwner<TZelmarFont> DefaultFontSlots[12];

/* Name with the ASCII letters in upper case. */
std::string UpperCase(std::string Name)
{
  // Bytes outside a to z stay as they are, so UTF-8 sequences pass through unchanged.
  for (char &C : Name)
    if (C >= 'a' && C <= 'z')
      C = static_cast<char>(C - 'a' + 'A');
  return Name;
}

TX3DFontStyle StyleOf(bool Bold, bool Italic)
{
  return Bold ? (Italic ? fsBoldItalic : fsBold) : (Italic ? fsItalic : fsPlain);
}

/* Sets a font to the size of its glyph data while it lives (the glyph quads are made
   and measured at that size), and back to its own size after. */
class TFontAtDataSize {
public:
  // The old size is read in the initializer list, before the body changes the font. The font is
  // shared, so its size must not stay changed after the measuring.
  TFontAtDataSize(TZelmarFont &AFont, const TTextureFontData &Data) : FFont(AFont), FOldSize(AFont.Size())
  {
    FFont.SetSize(static_cast<Single>(Data.Size()));
  }
  // Runs on early returns and exceptions too, so each way out of the text functions restores the
  // size.
  ~TFontAtDataSize() { FFont.SetSize(FOldSize); }
  TFontAtDataSize(const TFontAtDataSize &) = delete;
  TFontAtDataSize &operator=(const TFontAtDataSize &) = delete;

private:
  TZelmarFont &FFont;
  const Single FOldSize;
};

/* What a Text's FontStyle (or its absence) says of the size, spacing and justification. */
struct TTextLayout {
  // These defaults apply when there is no FontStyle or the node is of another type.
  Single Size = 1, Spacing = 1;
  TX3DFontJustify Justify = fjBegin, JustifyMinor = fjFirst;
};

TTextLayout TextLayoutOf(TX3DNode *FontStyle)
{
  TTextLayout Result;
  if (auto *Style = dynamic_cast<TFontStyleNode *>(FontStyle)) {
    Result.Size = Style->Size();
    Result.Spacing = Style->Spacing();
    Result.Justify = Style->GetJustify();
    Result.JustifyMinor = Style->GetJustifyMinor();
  }
  return Result;
}

} // namespace

// Pointers obtained from DefaultFont are invalid after this. The slots are only emptied, so a
// later DefaultFont call makes the font anew.
void FreeDefaultFonts()
{
  for (auto &Font : DefaultFontSlots)
    Font.reset();
}

// FontStyle ------------------------------------------------------------------------------

void TFontStyleNode::AfterCreate()
{
  TAbstractFontStyleNode::AfterCreate();
  // The observer watches nothing until SetCustomFont gives it a font; it then reports the freeing
  // of that font to CustomFontFreed.
  FCustomFontObserver = std::make_unique<TFreeNotificationObserver>(nullptr);
  FCustomFontObserver->SetOnFreeNotification(
      TFreeNotificationEvent::Method<&TFontStyleNode::CustomFontFreed>(this));
}

void TFontStyleNode::CustomFontFreed(TFreeNotificationObserver *)
{
  // The custom font is not owned here. Clearing the pointer makes Font() fall back to a default
  // font instead of using a freed one.
  FCustomFont = nullptr;
}

// The first supported name wins, and unsupported names before it are logged: a list of "Foo",
// "SANS" warns about "Foo" and gives the second family. The match is case-sensitive, unlike that
// of justify. An empty list or one without a supported name gives ffSerif.
TX3DFontFamily TFontStyleNode::Family() const
{
  const TZelmarStringList &Items = FdFamily->Items();
  for (Integer I = 0; I < Items.Count(); ++I) {
    const std::string &Item = Items[I];
    for (Integer F = 0; F < 3; ++F)
      if (Item == FontFamilyNames[F])
        return static_cast<TX3DFontFamily>(F);
    WriteWarning("VRML/X3D", Format("Font family \"%s\" not supported", {Item}));
  }
  return ffSerif;
}

void TFontStyleNode::SetFamily(TX3DFontFamily Value)
{
  TMFString V(nullptr, false, "family", {FontFamilyNames[Value]});
  FdFamily->Send(V);
}

bool TFontStyleNode::Bold() const
{
  const TX3DFontStyle S = Style();
  return S == fsBold || S == fsBoldItalic;
}

bool TFontStyleNode::Italic() const
{
  const TX3DFontStyle S = Style();
  return S == fsItalic || S == fsBoldItalic;
}

void TFontStyleNode::SetBold(bool Value)
{
  // Bold and italic share one style value, so the italic half is read back and kept; SetItalic
  // does the same with bold.
  SetStyle(StyleOf(Value, Italic()));
}

void TFontStyleNode::SetItalic(bool Value)
{
  SetStyle(StyleOf(Bold(), Value));
}

// Accepts the four X3D names in any case, then the three older ones. Each kind of warning is given
// once per node: "left" becomes "LEFT", can warn about its case and about the old name, and
// returns fjBegin.
TX3DFontJustify TFontStyleNode::StringToJustify(const std::string &Name, TX3DFontJustify Default)
{
  const std::string Upper = UpperCase(Name);
  if (Upper != Name && !FJustifyUpperCaseWarningDone) {
    FJustifyUpperCaseWarningDone = true;
    WriteWarning("VRML/X3D", Format("Font justify value \"%s\" should be specified in uppercase", {Name}));
  }
  // An empty string means the default and is not reported as unsupported.
  if (Upper.empty())
    return Default;
  for (Integer J = 0; J < 4; ++J)
    if (Upper == FontJustifyNames[J])
      return static_cast<TX3DFontJustify>(J);
  struct TOldName {
    const char *Old, *New;
    TX3DFontJustify Value;
  };
  // Old names with the current name to suggest and the value they stand for.
  static const TOldName OldNames[] = {
      {"LEFT", "BEGIN", fjBegin}, {"CENTER", "MIDDLE", fjMiddle}, {"RIGHT", "END", fjEnd}};
  for (const TOldName &O : OldNames)
    if (Upper == O.Old) {
      if (!FJustifyVrml1WarningDone) {
        FJustifyVrml1WarningDone = true;
        WriteWarning("VRML/X3D",
                     Format("Font justify \"%s\" should not be used in VRML >= 2.0, use \"%s\" instead",
                            {O.Old, O.New}));
      }
      return O.Value;
    }
  if (!FJustifyUnknownWarningDone) {
    FJustifyUnknownWarningDone = true;
    WriteWarning("VRML/X3D", Format("Font justify \"%s\" not supported", {Name}));
  }
  return Default;
}

// The first item of the justify field is the major justification and the second the minor; a
// missing item gives the default without a warning.
TX3DFontJustify TFontStyleNode::GetJustify()
{
  const TZelmarStringList &Items = FdJustify->Items();
  return Items.Count() > 0 ? StringToJustify(Items[0], fjBegin) : fjBegin;
}

TX3DFontJustify TFontStyleNode::GetJustifyMinor()
{
  const TZelmarStringList &Items = FdJustify->Items();
  return Items.Count() > 1 ? StringToJustify(Items[1], fjFirst) : fjFirst;
}

void TFontStyleNode::SetJustify(TX3DFontJustify Value)
{
  // The field is replaced as a whole, so the minor value is read back and written with the new
  // one. If it was absent, it now stands there explicitly as "FIRST".
  TMFString V(nullptr, false, "justify", {FontJustifyNames[Value], FontJustifyNames[GetJustifyMinor()]});
  FdJustify->Send(V);
}

void TFontStyleNode::SetJustifyMinor(TX3DFontJustify Value)
{
  TMFString V(nullptr, false, "justify", {FontJustifyNames[GetJustify()], FontJustifyNames[Value]});
  FdJustify->Send(V);
}

// The pointer and the observer must change together, otherwise the freeing of the new font would
// go unnoticed.
void TFontStyleNode::SetCustomFont(TZelmarFont *Value)
{
  if (FCustomFont == Value)
    return;
  FCustomFont = Value;
  FCustomFontObserver->SetObserved(Value);
}

TZelmarFont *TFontStyleNode::Font() const
{
  // A custom font that has no glyph data yet is passed over, so the text still shows in a default
  // font until the data is there.
  if (FCustomFont && FCustomFont->FontData())
    return FCustomFont;
  return DefaultFont(Family(), Bold(), Italic());
}

TZelmarFont *TFontStyleNode::DefaultFont(TX3DFontFamily AFamily, bool ABold, bool AItalic)
{
  // For example, family 2 in bold italic gives 2 * 4 + 2 + 1 = 11, the last of the 12 slots.
  TGlobalOwner<TZelmarFont> &Slot = DefaultFontSlots[AFamily * 4 + (ABold ? 2 : 0) + (AItalic ? 1 : 0)];
  if (!Slot) {
    // Every slot is the embedded font: the program ships no other.
    TTextureFontData &Data = Font_DefaultText3D();
    Slot = std::make_unique<TZelmarFont>(nullptr);
    Slot->Load(&Data, false);
    Slot->SetSize(static_cast<Single>(Data.Size()));
  }
  return Slot.get();
}

// BuildTextGeometry ----------------------------------------------------------------------

void BuildTextGeometry(TX3DNode *Node, TX3DFontJustify Justify, TX3DFontJustify JustifyMinor,
                       const std::vector<std::string> &Lines, Integer MaxDisplayChars, TZelmarFont *Font,
                       Single Size, Single Spacing, bool, TMFVec2fEvent *LineBoundsEvent,
                       TSFVec3fEvent *OriginEvent, TSFVec2fEvent *TextBoundsEvent, TVector3List &Coordinates,
                       TVector2List &FontTexCoords, TVector2List *BoundsTexCoords)
{
  // Without glyph data there is nothing to measure or draw, so the coordinate lists stay as they
  // were and no events are sent.
  TTextureFontData *Data = Font ? Font->FontData() : nullptr;
  if (!Data) {
    WriteWarningUncategorized("Cannot render font that is not loaded (has FontData = nil)");
    return;
  }
  const TFontAtDataSize AtDataSize(*Font, *Data);

  const Single FontHeight = Font->Height();
  // Turns units of the glyph data into those of the node: a font height of 40 and a Size of 2 give
  // 0.05. A height of zero gives 0 instead of a division by zero.
  const Single Scale = FontHeight != 0 ? Size / FontHeight : 0;
  // Line height in node units, which comes to Size * Spacing: with the numbers above and a Spacing
  // of 1.5 it is 40 * 1.5 * 0.05 = 3.
  const Single LH = FontHeight * Spacing * Scale;
  const Integer Count = static_cast<Integer>(Lines.size());
  std::vector<Single> Widths(Lines.size());
  Single MaxWidth = 0;
  for (Integer I = 0; I < Count; ++I) {
    Widths[I] = Font->TextWidth(Lines[I]);
    MaxWidth = std::max(MaxWidth, Widths[I]);
  }

  const auto StringPosX = [&](Integer I) -> Single {
    switch (Justify) {
    case fjFirst:
    case fjBegin:
      return 0;
    case fjMiddle:
      return -Widths[I] / 2;
    case fjEnd:
      return -Widths[I];
    }
    throw EInternalError("StringPosX: Invalid font Justify value");
  };
  const Single Descender = Font->DescenderHeight();
  const auto StringPosY = [&](Integer I) -> Single {
    Single D;
    switch (JustifyMinor) {
    case fjFirst:
      D = static_cast<Single>(-I);
      break;
    case fjBegin:
      D = static_cast<Single>(-I - 1);
      break;
    case fjMiddle:
      D = static_cast<Single>(Count) / 2 - static_cast<Single>(I + 1);
      break;
    case fjEnd:
      D = static_cast<Single>(Count - (I + 1));
      break;
    default:
      throw EInternalError("StringPosY: Invalid font JustifyMinor value");
    }
    Single Result = FontHeight * Spacing * D;
    // Except with fjFirst, where the first baseline lies at zero, D marks the lower edge of the
    // line, and the baseline is raised by the descender to make room for the parts of letters
    // below it.
    if (JustifyMinor != fjFirst)
      Result += Descender * Spacing;
    return Result;
  };

  // Start of the first line in node units, the zero point of the second set of texture
  // coordinates.
  TVector2 BoundsOrigin(0, 0);
  if (Count > 0)
    BoundsOrigin = TVector2(StringPosX(0) * Scale, StringPosY(0) * Scale);

  const Single AtlasWidth = static_cast<Single>(Data->Image().Width());
  const Single AtlasHeight = static_cast<Single>(Data->Image().Height());
  // Glyph quads of the whole node: a text of a million characters (a few bytes of a
  // file each) would make millions of triangles for the collisions and rendering.
  const Int64 MaxGlyphs = Limits().X3DMaxTextGlyphs;
  Int64 Glyphs = 0;
  bool GlyphsCut = false;
  // Adds one quad of four vertices for each visible glyph. The glyph count is shared by all lines,
  // so once the limit is reached the later lines stop at their first visible glyph as well, while
  // the warning is given only once.
  const auto PrintLine = [&](Integer I, const std::string &Text) {
    Single X = StringPosX(I), Y = StringPosY(I);
    for (const Cardinal C : UTF8ToCodePoints(Text)) {
      const TTextureFontData::TGlyph *G = Data->Glyph(C);
      // A character missing from the font is left out entirely and does not move the pen.
      if (!G)
        continue;
      // Glyphs without an area, such as a space in many fonts, make no quad and do not count
      // towards the limit, but still advance the pen below.
      if (G->Width > 0 && G->Height > 0) {
        if (Glyphs >= MaxGlyphs) {
          if (!GlyphsCut)
            WriteWarningFormat("X3D",
                               "Text of %s has more than %d glyphs (Limits().X3DMaxTextGlyphs): the rest "
                               "is not shown",
                               {Node ? Node->DescriptiveName() : std::string("a node"), MaxGlyphs});
          GlyphsCut = true;
          return;
        }
        ++Glyphs;
        // The quad is half a pixel larger than the glyph on each side, hence the -0.5 and the +1,
        // which leaves room for smoothed edges.
        const Single Left = (X - G->X - 0.5f) * Scale, Bottom = (Y - G->Y - 0.5f) * Scale;
        const Single Width = (G->Width + 1) * Scale, Height = (G->Height + 1) * Scale;
        const TVector2 Corners[4] = {
            {Left, Bottom}, {Left + Width, Bottom}, {Left + Width, Bottom + Height}, {Left, Bottom + Height}};
        // The texture rectangle grows by the same half pixel, so the image is not stretched: a
        // glyph 10 wide at ImageX 20 in an atlas 256 wide runs from 19.5/256 to 30.5/256.
        const Single TLeft = (G->ImageX - 0.5f) / AtlasWidth, TBottom = (G->ImageY - 0.5f) / AtlasHeight;
        const Single TWidth = (G->Width + 1) / AtlasWidth, THeight = (G->Height + 1) / AtlasHeight;
        const TVector2 TexCorners[4] = {{TLeft, TBottom},
                                        {TLeft + TWidth, TBottom},
                                        {TLeft + TWidth, TBottom + THeight},
                                        {TLeft, TBottom + THeight}};
        for (Integer K = 0; K < 4; ++K) {
          Coordinates.Add(TVector3(Corners[K].X, Corners[K].Y, 0));
          FontTexCoords.Add(TexCorners[K]);
          // Measured in line heights from the start of the first line, in both directions: a
          // corner 6 units to the right with a line height of 3 gets 2.
          if (BoundsTexCoords)
            BoundsTexCoords->Add(
                TVector2((Corners[K].X - BoundsOrigin.X) / LH, (Corners[K].Y - BoundsOrigin.Y) / LH));
        }
      }
      X += static_cast<Single>(G->AdvanceX);
      Y += static_cast<Single>(G->AdvanceY);
    }
  };

  // A negative maximum means no limit, while zero prints nothing.
  if (MaxDisplayChars < 0) {
    for (Integer I = 0; I < Count; ++I)
      PrintLine(I, Lines[I]);
  } else {
    Integer Budget = MaxDisplayChars;
    for (Integer I = 0; I < Count && Budget > 0; ++I) {
      // Lengths are counted in characters, not bytes, so a cut never splits a UTF-8 sequence. With
      // a budget of 5, "abc" is printed whole and leaves 2, then "defg" is cut to "de" and the
      // budget falls to -2, which ends the loop.
      const Integer Length = UTF8Length(Lines[I]);
      PrintLine(I, Length < Budget ? Lines[I] : UTF8Copy(Lines[I], 1, Budget));
      Budget -= Length;
    }
  }

  TX3DEventsEngine *Scene = Node ? Node->Scene() : nullptr;
  // A null OriginEvent turns off all three events, not just its own. The sizes sent below come
  // from the full lines, even when MaxDisplayChars cut the glyphs.
  if (!OriginEvent || !Scene)
    return;
  // X is the left edge of the widest line: a MaxWidth of 200 with a Scale of 0.05 gives -5 when
  // centred and -10 with fjEnd.
  TVector3 Origin(0, 0, 0);
  switch (Justify) {
  case fjFirst:
  case fjBegin:
    break;
  case fjMiddle:
    Origin.X = -MaxWidth * Scale / 2;
    break;
  case fjEnd:
    Origin.X = -MaxWidth * Scale;
    break;
  default:
    throw EInternalError("SendEvents: Invalid font justify value");
  }
  switch (JustifyMinor) {
  case fjFirst:
    Origin.Y = -LH;
    break;
  case fjBegin:
    break;
  case fjMiddle:
    Origin.Y = -LH * static_cast<Single>(Count) / 2;
    break;
  case fjEnd:
    Origin.Y = -LH * static_cast<Single>(Count);
    break;
  default:
    throw EInternalError("SendEvents: Invalid font justify value");
  }
  OriginEvent->Send(Origin, Scene->NextEventTime());
  // The list holds one item for each line, so it is built only when the event needs to be sent.
  if (LineBoundsEvent && LineBoundsEvent->SendNeeded()) {
    TMFVec2f Bounds(nullptr, false, LineBoundsEvent->Name());
    for (Integer I = 0; I < Count; ++I) {
      switch (Justify) {
      case fjFirst:
      case fjBegin:
        Bounds.Items().Add(TVector2(Widths[I] * Scale, LH));
        break;
      case fjMiddle:
        // Distance from the left edge of the whole block to the right end of a centred line:
        // widths of 4 and 10 give (4 + 10) / 2 = 7 for the shorter line, before scaling.
        Bounds.Items().Add(TVector2((Widths[I] + MaxWidth) * Scale / 2, LH));
        break;
      case fjEnd:
        Bounds.Items().Add(TVector2(MaxWidth * Scale, LH));
        break;
      default:
        throw EInternalError("Invalid font justify value");
      }
    }
    LineBoundsEvent->Send(Bounds, Scene->NextEventTime());
  }
  if (TextBoundsEvent)
    TextBoundsEvent->Send(TVector2(MaxWidth * Scale, static_cast<Single>(Count) * LH),
                          Scene->NextEventTime());
}

// Computes the box from line widths and line count alone, for the full strings, so MaxDisplayChars
// does not shrink it. Without glyph data the box is empty. Any change to the placement in
// BuildTextGeometry must be made here too.
TBox3D TextLocalBoundingBox(TZelmarFont *Font, const TZelmarStringList &Lines, Single Size, Single Spacing,
                            TX3DFontJustify Justify, TX3DFontJustify JustifyMinor)
{
  TTextureFontData *Data = Font ? Font->FontData() : nullptr;
  if (!Data)
    return TBox3D::Empty();
  // Measured at the size of the font's data, as the glyph quads are.
  const TFontAtDataSize AtDataSize(*Font, *Data);
  const Single FontHeight = Font->Height();
  const Single Scale = FontHeight != 0 ? Size / FontHeight : 0;
  Single Width = 0;
  for (Integer I = 0; I < Lines.Count(); ++I)
    Width = std::max(Width, Font->TextWidth(Lines[I]) * Scale);
  Single XMin, XMax;
  switch (Justify) {
  case fjFirst:
  case fjBegin:
    XMin = 0;
    XMax = Width;
    break;
  case fjMiddle:
    XMin = -Width / 2;
    XMax = Width / 2;
    break;
  case fjEnd:
    XMin = -Width;
    XMax = 0;
    break;
  default:
    throw EInternalError("Text_LocalBoundingBox: Invalid FontStyle Justify value");
  }
  const Single N = static_cast<Single>(Lines.Count());
  Single YMin, YMax;
  // Limits in line heights, with zero at the node's origin: three lines give -2 to 1 for fjFirst,
  // -3 to 0 for fjBegin, -1.5 to 1.5 for fjMiddle and 0 to 3 for fjEnd.
  switch (JustifyMinor) {
  case fjFirst:
    YMin = -(N - 1);
    YMax = 1;
    break;
  case fjBegin:
    YMin = -N;
    YMax = 0;
    break;
  case fjMiddle:
    YMin = -N / 2;
    YMax = N / 2;
    break;
  case fjEnd:
    YMin = 0;
    YMax = N;
    break;
  default:
    throw EInternalError("Text_LocalBoundingBox: Invalid FontStyle JustifyMinor value");
  }
  YMin *= Size * Spacing;
  YMax *= Size * Spacing;
  // With fjFirst the first baseline is at zero, so the box moves down by the descender to take in
  // the parts of letters below it. The other cases raise the glyphs instead.
  if (JustifyMinor == fjFirst) {
    const Single Descender = FontHeight != 0 ? Font->DescenderHeight() * Size / FontHeight : 0;
    YMin -= Descender * Spacing;
    YMax -= Descender * Spacing;
  }
  return TBox3D{{TVector3(XMin, YMin, 0), TVector3(XMax, YMax, 0)}};
}

// Text -----------------------------------------------------------------------------------

void TX3DFontTextureReference::Release()
{
  // Calling this twice is harmless, since the pointer is cleared. The texture belongs to the cache
  // and is returned there; if the cache is already gone, only the pointer is dropped.
  if (!Texture)
    return;
  if (TX3DFontTexturesCache *Cache = SharedX3DCache())
    Cache->FreeFontTexture(Texture);
  Texture = nullptr;
}

TSFBool *TTextNode::SolidField() const
{
  return FdSolid;
}

TSFNode *TTextNode::TexCoordField() const
{
  return FdTexCoord;
}

TZelmarFont *TTextNode::Font() const
{
  if (auto *Style = dynamic_cast<TFontStyleNode *>(FdFontStyle->Value()))
    return Style->Font();
  return TFontStyleNode::DefaultFont(ffSerif, false, false);
}

// Fetched on first use and then kept, so a change of font or blending has no effect on it until
// ReleaseFontTexture is called. Gives null when there is no shared cache.
TAbstractTexture2DNode *TTextNode::FontTextureNode()
{
  if (!FFontTexture.Texture) {
    TX3DFontTexturesCache *Cache = SharedX3DCache();
    if (!Cache)
      return nullptr;
    auto *Style = dynamic_cast<TFontStyleNode *>(FdFontStyle->Value());
    FFontTexture.Texture = Cache->LoadFontTexture(Font(), Style ? Style->Blending() : true);
  }
  return FFontTexture.Texture;
}

void TTextNode::ReleaseFontTexture()
{
  FFontTexture.Release();
}

void TTextNode::SetText(std::span<const std::string> Lines)
{
  TMFString V(nullptr, false, "string");
  for (const std::string &Line : Lines)
    V.Items().Add(Line);
  FdString->Send(V);
}

// Builds the quad set that stands in for the text. Each child node is attached as soon as it is
// made, so freeing the result on failure reaches the children too. The events of this node are
// sent from here as well, through BuildTextGeometry.
TAbstractGeometryNode *TTextNode::Proxy(TX3DGraphTraverseState *&)
{
  const TTextLayout Layout = TextLayoutOf(FdFontStyle->Value());

  TQuadSetNode *Result = TQuadSetNode::Create(X3DName(), BaseUrl());
  try {
    Result->SetSolid(FdSolid->Value());
    TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl());
    Result->FdCoord->Send(Coord);
    TMultiTextureCoordinateNode *MultiTexCoord = TMultiTextureCoordinateNode::Create("", BaseUrl());
    Result->FdTexCoord->Send(MultiTexCoord);
    TTextureCoordinateNode *FontTexCoord = TTextureCoordinateNode::Create("", BaseUrl());
    // The font coordinates must come first, as the first set belongs to the glyph texture; the
    // author's sets or the generated one follow.
    MultiTexCoord->FdTexCoord->Add(FontTexCoord);

    TTextureCoordinateNode *BoundsTexCoord = nullptr;
    // Given coordinates are shared, not copied, and a multi node is unpacked so that its sets
    // stand side by side after the font's. Only without them is a set generated from the text
    // bounds.
    if (TX3DNode *Given = FdTexCoord->Value()) {
      if (auto *GivenMulti = dynamic_cast<TMultiTextureCoordinateNode *>(Given)) {
        for (Integer I = 0; I < GivenMulti->FdTexCoord->Count(); ++I)
          MultiTexCoord->FdTexCoord->Add(GivenMulti->FdTexCoord->Items(I));
      } else
        MultiTexCoord->FdTexCoord->Add(Given);
    } else {
      BoundsTexCoord = TTextureCoordinateNode::Create("", BaseUrl());
      MultiTexCoord->FdTexCoord->Add(BoundsTexCoord);
    }

    std::vector<std::string> Lines;
    const TZelmarStringList &Items = FdString->Items();
    for (Integer I = 0; I < Items.Count(); ++I)
      Lines.push_back(Items[I]);
    BuildTextGeometry(this, Layout.Justify, Layout.JustifyMinor, Lines, MaxDisplayChars(), Font(),
                      Layout.Size, Layout.Spacing, FdSolid->Value(), EventLineBounds, EventOrigin,
                      EventTextBounds, Coord->FdPoint->Items(), FontTexCoord->FdPoint->Items(),
                      BoundsTexCoord ? &BoundsTexCoord->FdPoint->Items() : nullptr);
  } catch (...) {
    // FreeIfUnusedAndNil takes a plain node variable, hence the copy; the exception then goes on
    // to the caller.
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }
  return Result;
}

TBox3D TTextNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                   TX3DGraphTraverseState *)
{
  // A non-empty box given on the shape takes precedence over the measured one.
  if (State.ShapeNode != nullptr) {
    const TBox3D Explicit = State.ShapeNode->BBox();
    if (!Explicit.IsEmpty())
      return Explicit;
  }
  const TTextLayout Layout = TextLayoutOf(FdFontStyle->Value());
  return TextLocalBoundingBox(Font(), FdString->Items(), Layout.Size, Layout.Spacing, Layout.Justify,
                              Layout.JustifyMinor);
}

TBox3D TTextNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                              TX3DGraphTraverseState *)
{
  // Transforms the local box, so the result encloses the transformed box and can be larger than
  // the text itself under a rotation.
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

// Counted on the proxy quads, as is TrianglesCount, so characters that make no quad add nothing.
Cardinal TTextNode::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                  TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

Cardinal TTextNode::TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                   TX3DGraphTraverseState *ProxyState)
{
  return TrianglesCountOfProxy(State, ProxyGeometry, ProxyState);
}

} // namespace zelmar
