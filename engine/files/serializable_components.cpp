/*
 * Keeps one process-wide list of component classes, created on first use and emptied at shutdown.
 * The registration functions all end in an append to that list, and lookup by class name reads it
 * through the same accessor. The two short forms append at once, while the one taking a prepared
 * entry checks it and may fill in its caption. Start-up adds the engine classes once, and
 * finalizing resets that state so that start-up can run again.
 */
#include "engine/files/serializable_components.h"

#include "engine/base/component.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/component_json_factory.h"

namespace zelmar {

namespace {

TGlobalOwner<TRegistry<TRegisteredComponent>> Registry;
bool EngineClassesRegistered = false;

TRegistry<TRegisteredComponent> &RegistryList()
{
  // Creating the list on demand lets other code register before InitializeSerializableComponents
  // has run.
  if (!Registry)
    Registry = std::make_unique<TRegistry<TRegisteredComponent>>();
  return *Registry;
}

} // namespace

const std::vector<std::unique_ptr<TRegisteredComponent>> &SerializableComponentRegistry()
{
  return RegistryList().Entries();
}

void RegisterSerializableComponent(const TClassInfo &ComponentClass, const std::string &Caption)
{
  RegisterSerializableComponent(ComponentClass, std::vector<std::string>{Caption});
}

void RegisterSerializableComponent(const TClassInfo &ComponentClass,
                                   const std::vector<std::string> &CaptionPath)
{
  auto Entry = std::make_unique<TRegisteredComponent>();
  // Only the address is kept, so the class info must outlive the registry.
  Entry->ComponentClass = &ComponentClass;
  Entry->Caption = CaptionPath;
  RegistryList().Add(std::move(Entry));
}

std::string SerializableComponentPlaceholderCaption(const std::string &ClassName)
{
  std::string Name = ClassName;
  if (HasPrefix("T", Name, true))
    Name = RemovePrefix("T", Name, true);
  if (HasPrefix("Zelmar", Name, true))
    Name = RemovePrefix("Zelmar", Name, true);
  std::string Result;
  for (std::size_t I = 0; I < Name.size(); ++I) {
    // Each capital after the first byte starts a new word, so "TZelmarUIFont" is cut to "UIFont"
    // and ends as "U I Font".
    if (I > 0 && Name[I] >= 'A' && Name[I] <= 'Z')
      Result += ' ';
    Result += Name[I];
  }
  return Result;
}

void RegisterSerializableComponentInfo(std::unique_ptr<TRegisteredComponent> Entry)
{
  // This must come first: the placeholder below and the entry's RegistryKeys both dereference
  // ComponentClass.
  if (!Entry || !Entry->ComponentClass)
    throw EInvalidComponentRegistration("RegisterSerializableComponent: ComponentClass not assigned");
  if (Entry->Caption.empty() || Entry->Caption[0].empty()) {
    const std::string Placeholder = SerializableComponentPlaceholderCaption(Entry->ComponentClass->Name());
    Entry->Caption = {Placeholder};
    WriteWarning("",
                 Format("RegisterSerializableComponent: component Caption at registration cannot be empty, "
                        "setting a placeholder \"%s\"",
                        {Placeholder}));
  }
  RegistryList().Add(std::move(Entry));
}

const TClassInfo *FindSerializableClass(const std::string &ClassName)
{
  if (const TRegisteredComponent *Entry = RegistryList().FindName(ClassName))
    return Entry->ComponentClass;
  WriteWarning("", "Cannot find component class \"" + ClassName + "\", (de)serialization of it will fail");
  return nullptr;
}

void InitializeSerializableComponents()
{
  if (EngineClassesRegistered)
    return;
  EngineClassesRegistered = true;
  RegisterSerializableComponent(TZelmarComponent::StaticClassInfo(), "Component (Group)");
  RegisterSerializableComponent(TZelmarComponentFactory::StaticClassInfo(), "Factory");
}

void FinalizeSerializableComponents()
{
  Registry.reset();
  // If the flag stayed set, the next InitializeSerializableComponents would return early and leave
  // the engine classes out.
  EngineClassesRegistered = false;
}

} // namespace zelmar
