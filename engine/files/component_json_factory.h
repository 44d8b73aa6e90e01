#pragma once
// Loading, saving and cloning component designs. A factory parses a design
// once (from a URL, a stream or a component) and instantiates it any number
// of times; the free functions load a design file or text, save a component
// tree, clone it, and copy one component's state into another.
//
//   std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
//   TComponent *Root = ComponentLoad("zelmar-data:/main.zelmar-user-interface", Owner.get());
//   ComponentSave(Root, "file:///tmp/copy.zelmar-user-interface");
//
// Main-thread only.

#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/streams.h"
#include "engine/files/component_json.h"

namespace zelmar {

/* A design has no component of the name asked for. */
ZELMAR_DECLARE_DATA_ERROR(EComponentNotFound, EDataError, TDataFailure::dfNotFound)

/* Called for every design instantiated through a factory with a translation
   group (set by UseDesignTranslations); nullptr: designs are not translated. */
using TTranslateDesignHook = void (*)(TComponent *Component, const std::string &GroupName);
extern TTranslateDesignHook TranslateDesignHook;

/* A parsed design, instantiated with ComponentLoad. */
class TZelmarComponentFactory : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarComponentFactory, TZelmarComponent)
public:
  explicit TZelmarComponentFactory(TComponent *AOwner);
  ~TZelmarComponentFactory() override;

  static void PublishProperties(TPropertyBuilder<TZelmarComponentFactory> &P);

  /* The design file; setting it loads the design at once (errors propagate:
     Url then holds the new value and the content is empty). */
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value);
  /* The file name of Url without extension; empty for designs from text or components. */
  const std::string &TranslationGroupName() const { return FTranslationGroupName; }
  /* Whether a design is loaded. */
  bool HasContent() const { return FContent != nullptr; }

  /* Parses the design from the stream's position to its end. Raises
     EInvalidComponentFile for bad JSON or a top-level value that is not an object. */
  void LoadFromStream(TStream &Stream, const std::string &ATranslationGroupName);
  /* Parses the design from text (no translation group). */
  void LoadFromString(const std::string &Text);
  /* Takes the design from a component tree (no translation group). */
  void LoadFromComponent(TComponent *Component);

  /* A new instance of the design, every created component owned by
     InstanceOwner. With AssociateReferences, each published component field of
     it named like a component of the design receives that component. A load
     that fails frees what it created and raises. Raises EInvalidComponentFile
     when nothing is loaded. */
  TComponent *ComponentLoad(TComponent *InstanceOwner, TComponent *AssociateReferences = nullptr);

  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  std::string FUrl;
  std::string FTranslationGroupName;
  std::shared_ptr<TDesignJson> FContent;
};

/* Loads a design file and returns its root, owned by Owner. */
TComponent *ComponentLoad(const std::string &Url, TComponent *Owner);
/* Loads a design read from a stream (from its position to its end). */
TComponent *ComponentLoad(TStream &Stream, TComponent *Owner);
/* Instantiates a design given as JSON text (no translation). */
TComponent *ComponentLoadFromString(const std::string &Text, TComponent *Owner);
/* Writes the component tree as a design file. */
void ComponentSave(TComponent *Component, const std::string &Url);
/* Writes the component tree as design text to a stream. */
void ComponentSave(TComponent *Component, TStream &Stream);
/* A new copy of the component tree owned by Owner. */
TComponent *ComponentClone(TComponent *Component, TComponent *Owner);
/* Copies Source's published state and extras into Destination, whose class
   must be Source's or a descendant (raises EComponentError otherwise). */
void CopyComponent(TComponent *Destination, TComponent *Source);
/* The component owned by Component with that name; raises EComponentNotFound. */
TComponent *FindRequiredComponent(const TComponent &Component, const std::string &Name);

} // namespace zelmar
