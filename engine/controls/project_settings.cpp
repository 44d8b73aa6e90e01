/*
 * Reads the XML settings file and applies it to a container: UI scaling, default font and a
 * warm-up cache. LoadSettingsFile collects scaling and font in locals through TSettingsReader and
 * hands them over only when everything has been read. Cache elements are dispatched by tag name
 * through a global list of formats, created on first use with the built-in one. Further formats
 * must be registered before the file is loaded, since an unknown element throws.
 */
#include "engine/controls/project_settings.h"

#include <charconv>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/limits.h"
#include "engine/base/profiler.h"
#include "engine/base/string_utils.h"
#include "engine/files/design_translation.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/unicode.h"
#include "engine/gl/image_persistent.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

const char *const SettingsRoot = "zelmar_settings";

TGlobalOwner<std::vector<TWarmupCacheFormat>> Formats;

/* Decimal integer text, else EConvertError. */
Integer ParseInteger(const std::string &S)
{
  Integer Value = 0;
  const char *End = S.data() + S.size();
  const char *Start = S.data();
  // std::from_chars does not accept a leading plus sign, so it is skipped by hand.
  if (Start != End && *Start == '+')
    ++Start;
  const auto [Ptr, Error] = std::from_chars(Start, End, Value);
  // Ptr must reach the end, which rejects text such as "12px". A number too large for Integer is
  // reported through Error, and an empty text or a lone plus leaves Start equal to End.
  if (Error != std::errc() || Ptr != End || Start == End)
    throw EConvertError(Format("\"%s\" is an invalid integer", {S}));
  return Value;
}

const TSetOfChars ListDelimiters{'\t', '\n', '\r', ' ', ','};
// Unlike the lists above, sizes are not separated by commas: "10,20" stays one token and fails in
// ParseInteger.
const TSetOfChars SizesDelimiters{'\t', '\n', '\r', ' '};

TUIScaling UIScalingFromName(const std::string &Text)
{
  // The position in UIScalingNames is taken as the enum value, so the table must follow the enum's
  // order. Matching is case-sensitive.
  for (std::size_t I = 0; I < std::size(UIScalingNames); ++I)
    if (Text == UIScalingNames[I] + 2) // the name without its "us"
      return static_cast<TUIScaling>(I);
  throw EInvalidSettingsXml(Format("Not a valid value for UIScaling: %s", {Text}));
}

std::vector<Integer> ParseSizesAtLoad(const std::string &Text)
{
  std::vector<Integer> Sizes;
  for (const std::string &Token : SplitTokens(Text, SizesDelimiters)) {
    if (Integer(Sizes.size()) >= Limits().FontMaxSizesAtLoad)
      throw EInvalidSettingsXml(Format("sizes_at_load lists more than %d sizes (Limits().FontMaxSizesAtLoad)",
                                       {Limits().FontMaxSizesAtLoad}));
    Sizes.push_back(ParseInteger(Token));
  }
  if (Sizes.empty())
    throw EInvalidSettingsXml("sizes_at_load parameter is an empty list in ZelmarSettings.xml");
  return Sizes;
}

// Holds references, so the container and the URL string must outlive the reader. The fonts and the
// cache it creates get the container as owner; the URL is the base for relative ones in the file.
class TSettingsReader {
public:
  TSettingsReader(TZelmarContainer &AContainer, const std::string &ASettingsUrl)
      : Container(AContainer), SettingsUrl(ASettingsUrl)
  {
  }

  TZelmarAbstractFont *ReadFontElement(const TDOMElement &Element)
  {
    if (!Element)
      return nullptr;
    const std::string Url = Element.AttributeUrlRequired("url", SettingsUrl);
    const Cardinal Size = Element.AttributeCardinalDef("size", 20);
    const bool AntiAliased = Element.AttributeBooleanDef("anti_aliased", true);

    TUnicodeCharSet Characters;
    // Codes 32 to 126 are the printable ASCII characters. The sample attributes add to this set,
    // and only with only_sample_text can it end up empty.
    if (!Element.AttributeBooleanDef("only_sample_text", false))
      Characters.AddRange(32, 126);
    Characters.Add(std::string_view(Element.AttributeStringDef("sample_text", "")));
    for (const std::string &Mo :
         SplitTokens(Element.AttributeStringDef("sample_get_text_mo", ""), ListDelimiters))
      AddTranslatedCharacters(CombineUri(SettingsUrl, Mo), [&](Cardinal Code) { Characters.Add(Code); });
    for (const std::string &Code : SplitTokens(Element.AttributeStringDef("sample_code", ""), ListDelimiters))
      Characters.Add(Cardinal(ParseInteger(Code)));
    if (Characters.Count() == 0)
      throw EInvalidSettingsXml("No characters were loaded for font at " + Url);

    TZelmarAbstractFont *Result = nullptr;
    std::string SizesText;
    // The presence of the attribute picks the font class. With it, the font is loaded at the
    // listed sizes and size_at_load is not read. Without it, size_at_load falls back to size, so a
    // size of 30 alone serves for both loading and display.
    if (Element.AttributeString("sizes_at_load", SizesText)) {
      const std::vector<Integer> Sizes = ParseSizesAtLoad(SizesText);
      auto *Font = new TCustomizedFont(&Container);
      Font->Load(Url, Sizes, AntiAliased, &Characters);
      Result = Font;
    } else {
      auto *Font = new TZelmarFont(&Container);
      Font->SetOptimalSize(Element.AttributeCardinalDef("size_at_load", Size));
      Font->SetAntiAliased(AntiAliased);
      Font->SetLoadBasicCharacters(false);
      Font->SetLoadCharacters(Characters.ToString());
      Font->SetUrl(Url);
      Result = Font;
    }
    Result->SetSize(Single(Size));
    return Result;
  }

  TZelmarAbstractFont *ReadDefaultFont(const TDOMElement &Element)
  {
    // A url on the element itself means a single font, and child variants are then ignored.
    // Otherwise a family is built, in which only the regular variant is mandatory.
    if (std::string Url; Element.AttributeString("url", Url))
      return ReadFontElement(Element);
    auto *Family = new TZelmarFontFamily(&Container);
    Family->SetRegular(ReadFontElement(DOMGetChildElement(Element, "regular", false, true)));
    Family->SetBold(ReadFontElement(DOMGetChildElement(Element, "bold", false, true)));
    Family->SetItalic(ReadFontElement(DOMGetChildElement(Element, "italic", false, true)));
    Family->SetBoldItalic(ReadFontElement(DOMGetChildElement(Element, "bold_italic", false, true)));
    if (!Family->Regular())
      throw EInvalidSettingsXml(
          "The <default_font> specified in ZelmarSettings.xml does not have \"url\" attribute (for simple "
          "fonts, "
          "like TZelmarFont, that are not TZelmarFontFamily) nor a <regular> variant (for TZelmarFontFamily "
          "fonts)");
    return Family;
  }

  void ReadWarmupCache(const TDOMElement &Element)
  {
    const TZelmarProfilerTime Time =
        Profiler().Start("Warming up cache (following ZelmarSettings.xml contents)");
    try {
      auto *Cache = new TWarmupCache(&Container);
      const auto Children = Element.ChildrenIterator();
      while (Children->GetNext())
        Cache->ReadElement(Children->Current(), SettingsUrl);
    } catch (...) {
      Profiler().Stop(Time);
      throw;
    }
    Profiler().Stop(Time);
  }

  TZelmarContainer &Container;
  const std::string &SettingsUrl;
};

void WarmupImageUi(TWarmupCache &Cache, const TDOMElement &Element, const std::string &BaseUrl)
{
  const std::string Url = Element.AttributeUrlRequired("url", BaseUrl);
  auto Image = std::make_unique<TZelmarImagePersistent>();
  // Kept because Image is null after the move. Moving the unique_ptr does not move the object, so
  // this pointer stays valid while the cache owns the image.
  TZelmarImagePersistent *Loaded = Image.get();
  Cache.CachedObjects.push_back(std::move(Image));
  Loaded->SetUrl(Url);
}

} // namespace

TWarmupCache::TWarmupCache(TComponent *AOwner) : TComponent(AOwner) {}

TWarmupCache::~TWarmupCache() = default;

void TWarmupCache::ReadElement(const TDOMElement &Element, const std::string &BaseUrl)
{
  const std::string Name = Element.TagNameUtf8();
  // The first match wins, so a format registered later under an existing name, such as image_ui,
  // is never reached.
  for (const TWarmupCacheFormat &F : WarmupCacheFormats())
    if (F.Name == Name) {
      F.Event(*this, Element, BaseUrl);
      return;
    }
  throw EInvalidSettingsXml(Format("Not recognized warmup cache element \"%s\"", {Name}));
}

std::vector<TWarmupCacheFormat> &WarmupCacheFormats()
{
  if (!Formats) {
    Formats = std::make_unique<std::vector<TWarmupCacheFormat>>();
    Formats->push_back({"image_ui", &WarmupImageUi});
  }
  return *Formats;
}

void RegisterWarmupCacheFormat(const std::string &Name, TWarmupCacheEvent Event)
{
  WarmupCacheFormats().push_back({Name, Event});
}

void FreeWarmupCacheFormats()
{
  // References returned earlier by WarmupCacheFormats become invalid. A later call builds a new
  // list with the built-in format only.
  Formats.reset();
}

void LoadSettingsFile(TZelmarContainer &Container, const std::string &SettingsUrl)
{
  // These defaults are applied too: a file without ui_scaling sets the mode to usNone and both
  // reference sizes to 0, and one without default_font sets a null font.
  TUIScaling Mode = usNone;
  Single ReferenceWidth = 0, ReferenceHeight = 0;
  TZelmarAbstractFont *Font = nullptr;

  {
    const std::unique_ptr<TXMLDocument> Document = UrlReadXml(SettingsUrl);
    const TDOMElement Root = Document->DocumentElement();
    if (!Root || Root.TagNameUtf8() != SettingsRoot)
      throw EInvalidSettingsXml("The root element must be <zelmar_settings>");
    TSettingsReader Reader(Container, SettingsUrl);

    if (const TDOMElement Scaling = DOMGetChildElement(Root, "ui_scaling", false, true)) {
      Mode = UIScalingFromName(Scaling.AttributeStringDef("mode", "None"));
      ReferenceWidth = Scaling.AttributeSingleDef("reference_width", 0);
      ReferenceHeight = Scaling.AttributeSingleDef("reference_height", 0);
    }
    if (const TDOMElement DefaultFont = DOMGetChildElement(Root, "default_font", false, true))
      Font = Reader.ReadDefaultFont(DefaultFont);
    if (const TDOMElement Warmup = DOMGetChildElement(Root, "warmup_cache", false, true))
      Reader.ReadWarmupCache(Warmup);
  }

  // Reached only if nothing above threw, so a file that fails to load leaves these four settings
  // as they were. The XML document is already released here.
  Container.SetUIScaling(Mode);
  Container.SetUIReferenceWidth(ReferenceWidth);
  Container.SetUIReferenceHeight(ReferenceHeight);
  Container.SetDefaultFont(Font);
}

} // namespace zelmar
