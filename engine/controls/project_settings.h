#pragma once
// The project settings file, ZelmarSettings.xml: how a UI container scales the
// user interface, which font its controls use by default, and what to load in
// advance so that caches are warm before the first view shows. Read by
// LoadSettingsFile (through TZelmarContainer::LoadProjectSettings); the values
// reach the container only once the whole file was read. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"

namespace zelmar {

class TDOMElement;
class TZelmarContainer;

/* A project settings file that is not what it must be; the message says why. */
ZELMAR_DECLARE_EXCEPTION(EInvalidSettingsXml, EDataError)

/* What the warm-up orders of a settings file loaded. Owned by the container, it
   keeps the loaded data referenced (and so the caches warm) while the container lives. */
class TWarmupCache : public TComponent {
  ZELMAR_PUBLISHED(TWarmupCache, TComponent)
public:
  explicit TWarmupCache(TComponent *AOwner);
  ~TWarmupCache() override;
  static void PublishProperties(TPropertyBuilder<TWarmupCache> &) {}

  /* Owning list of whatever the warm-up orders loaded. */
  std::vector<std::unique_ptr<TObject>> CachedObjects;

  /* Runs the warm-up order Element with the first format of its tag name;
     raises EInvalidSettingsXml when no format has that name. */
  void ReadElement(const TDOMElement &Element, const std::string &BaseUrl);
};

/* Reads one warm-up element (Element) into Cache; relative URLs against BaseUrl. */
using TWarmupCacheEvent = void (*)(TWarmupCache &Cache, const TDOMElement &Element,
                                   const std::string &BaseUrl);

struct TWarmupCacheFormat {
  std::string Name;
  TWarmupCacheEvent Event = nullptr;
};

/* The warm-up element handlers, made on first use with "image_ui" first. */
std::vector<TWarmupCacheFormat> &WarmupCacheFormats();
/* Adds a handler; no duplicate check: the first registered of a name wins. */
void RegisterWarmupCacheFormat(const std::string &Name, TWarmupCacheEvent Event);
/* The controls library's finalization. */
void FreeWarmupCacheFormats();

/* Reads the settings file at SettingsUrl and applies it to Container: UIScaling,
   UIReferenceWidth, UIReferenceHeight and DefaultFont. Fonts and the warm-up
   cache are created owned by Container. Raises EInvalidSettingsXml, or the
   errors of reading XML; Container is then left unchanged. */
void LoadSettingsFile(TZelmarContainer &Container, const std::string &SettingsUrl);

} // namespace zelmar
