/*
 * Holds one parsed design and turns it into component trees on demand, with one-call load, save,
 * clone and copy functions built on top. The load methods replace the shared JSON document;
 * ComponentLoad reads it without changing it, through a new reader per call. An instance is built
 * in a fixed order: create the root, read it, resolve references, translate, then bind the
 * caller's fields. The free load functions use a temporary factory, while the components they
 * return belong to the Owner passed in and so outlive it. Cloning goes through the same JSON, so a
 * clone holds what the writer puts in a design.
 */
#include "engine/files/component_json_factory.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/files/component_json_internal.h"
#include "engine/files/download.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"

namespace zelmar {

TTranslateDesignHook TranslateDesignHook = nullptr;

namespace {

// The custom deleter has to travel with the pointer. If allocating the shared count fails,
// shared_ptr runs that deleter on the released pointer, so the document is not leaked.
std::shared_ptr<TDesignJson> Shared(TDesignJsonPtr Json)
{
  return std::shared_ptr<TDesignJson>(Json.release(), TDesignJsonDeleter());
}

/* Stores each loaded component in the published field of Target with its
   design name; a field of another class is left alone with a warning. */
void AssociateFields(TComponent *Target, const TComponentMap &Loaded)
{
  const TClassInfo &Class = Target->ClassInfo();
  for (const auto &[Name, Component] : Loaded) {
    // Name is the one the document gave, so a field "Button1" is bound even when the component had
    // to be renamed to "Button2" under its owner.
    const TFieldInfo *Field = Class.FindField(Name);
    if (!Field)
      continue;
    if (!Field->Set(*Target, Component))
      WriteWarning(
          "",
          Format("Cannot bind component \"%s\" of class %s to the published field \"%s\" of %s, which holds "
                 "a %s; the field is left unchanged",
                 {Name, Component->ClassName(), Field->Name, Class.Name(),
                  Field->FieldClass ? Field->FieldClass().Name() : std::string("component")}));
  }
}

} // namespace

// TZelmarComponentFactory -----------------------------------------------------------

TZelmarComponentFactory::TZelmarComponentFactory(TComponent *AOwner) : TZelmarComponent(AOwner) {}

TZelmarComponentFactory::~TZelmarComponentFactory() = default;

void TZelmarComponentFactory::PublishProperties(TPropertyBuilder<TZelmarComponentFactory> &P)
{
  P.Property("Url", &TZelmarComponentFactory::Url, &TZelmarComponentFactory::SetUrl);
}

void TZelmarComponentFactory::SetUrl(const std::string &Value)
{
  if (Value == FUrl)
    return;
  FUrl = Value;
  FContent.reset();
  FTranslationGroupName.clear();
  if (!Value.empty()) {
    TStreamPtr Stream = Download(Value);
    try {
      // For "zelmar-data:/main.zelmar-user-interface" the translation group is "main".
      LoadFromStream(*Stream, UriDeleteExt(ExtractUriName(Value)));
    } catch (EDataError &E) {
      // The parser sees text without knowing where it came from, so the address is filled in here.
      // The bare throw passes on the same exception object with its derived type intact.
      E.SetUrlWhenUnknown(Value);
      throw;
    }
  }
}

void TZelmarComponentFactory::LoadFromStream(TStream &Stream, const std::string &ATranslationGroupName)
{
  FTranslationGroupName = ATranslationGroupName;
  TDesignJsonPtr Json = ParseDesignJson(ReadStreamToString(Stream));
  FContent = Shared(std::move(Json));
}

void TZelmarComponentFactory::LoadFromString(const std::string &Text)
{
  FTranslationGroupName.clear();
  FContent = Shared(ParseDesignJson(Text));
}

void TZelmarComponentFactory::LoadFromComponent(TComponent *Component)
{
  FTranslationGroupName.clear();
  FContent = Shared(ComponentToJson(Component));
}

TComponent *TZelmarComponentFactory::ComponentLoad(TComponent *InstanceOwner, TComponent *AssociateReferences)
{
  if (!FContent)
    throw EInvalidComponentFile("Cannot instantiate a component factory that has no design loaded");
  // Kept alive even if the design's components change this factory while loading.
  const std::shared_ptr<TDesignJson> Content = FContent;
  // Copied for the same reason as the content: loading may run code that changes this factory.
  const std::string Group = FTranslationGroupName;
  TZelmarJsonReader Reader;
  Reader.SetOwner(InstanceOwner);
  TComponent *Root = nullptr;
  try {
    Root = Reader.CreateComponentFromJson(*Content, InstanceOwner);
    Reader.ReadObject(*Content, Root);
    Reader.ResolvePendingReferences();
    // Inside the try block, so a failing translation also frees the new components. Designs from
    // text or components have an empty group and skip this step.
    if (TranslateDesignHook && !Group.empty())
      TranslateDesignHook(Root, Group);
  } catch (...) {
    Reader.FreeCreatedComponents();
    throw;
  }
  // Fields are bound after everything that can trigger the cleanup above, so they are not left
  // pointing at components that it freed.
  const std::unique_ptr<TComponentMap> Loaded = Reader.TakeLoadedComponents();
  if (AssociateReferences)
    AssociateFields(AssociateReferences, *Loaded);
  return Root;
}

TPropertySections TZelmarComponentFactory::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Url")
    return {psBasic};
  return TZelmarComponent::PropertySections(PropertyName);
}

// Free functions ---------------------------------------------------------------------

TComponent *ComponentLoad(const std::string &Url, TComponent *Owner)
{
  // On the stack and therefore without an owner, which would otherwise hold a component it does
  // not control the lifetime of.
  TZelmarComponentFactory Factory(nullptr);
  Factory.SetUrl(Url);
  return Factory.ComponentLoad(Owner);
}

TComponent *ComponentLoad(TStream &Stream, TComponent *Owner)
{
  TZelmarComponentFactory Factory(nullptr);
  Factory.LoadFromStream(Stream, "");
  return Factory.ComponentLoad(Owner);
}

TComponent *ComponentLoadFromString(const std::string &Text, TComponent *Owner)
{
  TZelmarComponentFactory Factory(nullptr);
  Factory.LoadFromString(Text);
  return Factory.ComponentLoad(Owner);
}

void ComponentSave(TComponent *Component, const std::string &Url)
{
  // The whole text is built before the target is opened, so a component that cannot be written
  // raises while the target is still untouched.
  const std::string Text = ComponentToJsonText(Component);
  TStreamPtr Stream = UrlSaveStream(Url);
  if (!Text.empty())
    Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
  FinishStream(*Stream);
}

void ComponentSave(TComponent *Component, TStream &Stream)
{
  const std::string Text = ComponentToJsonText(Component);
  if (!Text.empty())
    Stream.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

TComponent *ComponentClone(TComponent *Component, TComponent *Owner)
{
  TZelmarComponentFactory Factory(nullptr);
  Factory.LoadFromComponent(Component);
  return Factory.ComponentLoad(Owner);
}

void CopyComponent(TComponent *Destination, TComponent *Source)
{
  // A destination of the same or a derived class has the published properties that the source's
  // design names.
  if (!Destination->ClassInfo().InheritsFrom(Source->ClassInfo()))
    throw EComponentError(
        Format("Cannot assign instance of %s (source) to %s (destination). Destination class "
               "should be equal or inherit from Source class.",
               {Source->ClassName(), Destination->ClassName()}));
  const TDesignJsonPtr Json = ComponentToJson(Source);
  TZelmarJsonReader Reader;
  // Components created for the copy are owned by Destination itself. After a failure those are
  // freed, but properties already assigned to Destination keep their new values.
  Reader.SetOwner(Destination);
  try {
    Reader.ReadObject(*Json, Destination);
    Reader.ResolvePendingReferences();
  } catch (...) {
    Reader.FreeCreatedComponents();
    throw;
  }
}

TComponent *FindRequiredComponent(const TComponent &Component, const std::string &Name)
{
  TComponent *Result = Component.FindComponent(Name);
  if (!Result)
    throw EComponentNotFound(Format("Cannot find component named \"%s\"", {Name}));
  return Result;
}

} // namespace zelmar
