#pragma once
// The process-wide table of component classes that designs may name. Each
// library that offers components for designs registers them in its start-up
// step (parents first); the design reader looks classes up by exact name.
// Main-thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/base/published_properties.h"
#include "engine/base/registry.h"

namespace zelmar {

/* One registered class. Several entries may name the same class. */
class TRegisteredComponent : public TObject {
  ZELMAR_CLASS_NAME(TRegisteredComponent)
public:
  /* The class to create for its name. */
  const TClassInfo *ComponentClass = nullptr;
  /* Caption path for a design tool, outermost group first. */
  std::vector<std::string> Caption;
  /* Called by a design tool on a component it just created from this entry;
     the registry never calls it. */
  TDelegate<void(TObject *Sender)> AfterCreate;
  /* The entry exists only so that old designs still load. */
  bool Obsolete = false;

  /* Found by the class name, exactly; the first entry of a name wins. */
  TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfName(ComponentClass->Name()); }
};

/* The entries in registration order. */
const std::vector<std::unique_ptr<TRegisteredComponent>> &SerializableComponentRegistry();

/* Appends an entry with a one-word caption path. No checks. */
void RegisterSerializableComponent(const TClassInfo &ComponentClass, const std::string &Caption);
/* Appends an entry with a copy of the caption path. No checks. */
void RegisterSerializableComponent(const TClassInfo &ComponentClass,
                                   const std::vector<std::string> &CaptionPath);
/* Validates and appends a prepared entry. Raises EInvalidComponentRegistration
   without ComponentClass; an empty caption gets a placeholder made from the
   class name (with a warning). */
void RegisterSerializableComponentInfo(std::unique_ptr<TRegisteredComponent> Entry);

/* The class registered under exactly this name, or nullptr (with a warning). */
const TClassInfo *FindSerializableClass(const std::string &ClassName);

/* The caption placeholder for a class name: "TZelmarTiledMapControl" gives "Tiled Map Control". */
std::string SerializableComponentPlaceholderCaption(const std::string &ClassName);

ZELMAR_DECLARE_EXCEPTION(EInvalidComponentRegistration, Exception)

/* Registers the engine's component classes of this library; the shutdown empties the registry. */
void InitializeSerializableComponents();
void FinalizeSerializableComponents();

} // namespace zelmar
