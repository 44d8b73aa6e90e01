/*
 * Gives the design reader and writer a set of components whose state can be checked exactly. A
 * class lists its properties in PublishProperties, pairing getters with setters and declaring
 * defaults; the writer leaves out values equal to those defaults, so field initializers have to
 * agree with them. TTestWidget carries most of the load: its constructor builds the
 * sub-components, SerializeExtras adds the children and two scalars beside the property table, and
 * Loaded logs when reading ends. The smaller classes provide single situations, such as a failure
 * at the end of loading or a load started from within a setter. Classes have to be registered
 * before a design that names them is read.
 */
#pragma once
// Small component classes for the design tests, with published properties of
// every kind, sub-components, a plain persistent, references, an extra list
// and extra scalars. RegisterDesignTestClasses() registers them for designs.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/base/delegate.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/files_initialization.h"
#include "engine/files/serializable_components.h"

namespace zelmar::test {

enum TTestAlign { taLeft, taMiddle, taRight };
// Indexed by ordinal, so the order must follow the enumeration: "taRight" is entry 2. A missing or
// swapped entry would change what designs mean.
inline constexpr const char *TestAlignNames[] = {"taLeft", "taMiddle", "taRight"};
// The overload is picked by the type of its parameter; the value passed is not used.
constexpr TEnumTypeInfo EnumTypeInfo(TTestAlign)
{
  return {"TTestAlign", TestAlignNames};
}

// The ordinal is the bit number within TTestOptions: toBold is 1, toItalic 2 and toUnderline 4.
enum TTestOption { toBold, toItalic, toUnderline };
inline constexpr const char *TestOptionNames[] = {"toBold", "toItalic", "toUnderline"};
constexpr TEnumTypeInfo EnumTypeInfo(TTestOption)
{
  return {"TTestOption", TestOptionNames};
}
using TTestOptions = TEnumSet<TTestOption>;

/* Layers 0 to 30, written as numbers. */
enum TTestLayer : Byte {};
using TTestLayers = TEnumSet<TTestLayer>;

struct TTestPoint {
  int X = 0, Y = 0;
};

/* A plain persistent, like a border. */
class TTestBorder : public TPersistent {
  ZELMAR_PUBLISHED(TTestBorder, TPersistent)
public:
  static void PublishProperties(TPropertyBuilder<TTestBorder> &P)
  {
    // The defaults equal the initial values of FTop and FLeft, so a border that was never touched
    // is written with its class name alone.
    P.Property("Top", &TTestBorder::Top, &TTestBorder::SetTop).Default(0.0f);
    P.Property("Left", &TTestBorder::Left, &TTestBorder::SetLeft).Default(0.0f);
  }
  Single Top() const { return FTop; }
  void SetTop(Single V) { FTop = V; }
  Single Left() const { return FLeft; }
  void SetLeft(Single V) { FLeft = V; }

private:
  Single FTop = 0, FLeft = 0;
};

/* A persistent-vector-like sub-component: not saved while at its default. */
class TTestVectorPersistent : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestVectorPersistent, TZelmarComponent)
public:
  explicit TTestVectorPersistent(TComponent *AOwner) : TZelmarComponent(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TTestVectorPersistent> &P)
  {
    P.Property("X", &TTestVectorPersistent::X, &TTestVectorPersistent::SetX).Default(0.0f);
    P.Property("Y", &TTestVectorPersistent::Y, &TTestVectorPersistent::SetY).Default(0.0f);
  }
  // When this is false the writer leaves out the whole member instead of writing an object with
  // just a class name. With X = 1 and Y = 0 it is true, and the object then holds X alone, since Y
  // is at its own default.
  bool ShouldSaveValue() const override { return FX != 0 || FY != 0; }
  Single X() const { return FX; }
  void SetX(Single V) { FX = V; }
  Single Y() const { return FY; }
  void SetY(Single V) { FY = V; }

private:
  Single FX = 0, FY = 0;
};

/* A sub-component without its own save test, like an image reference. */
class TTestImageRef : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestImageRef, TZelmarComponent)
public:
  explicit TTestImageRef(TComponent *AOwner) : TZelmarComponent(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TTestImageRef> &P)
  {
    // Declares no default, yet an empty Url is left out of the text.
    P.Property("Url", &TTestImageRef::Url, &TTestImageRef::SetUrl);
  }
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &V) { FUrl = V; }

private:
  std::string FUrl;
};

/* A component with published properties of every kind. */
class TTestWidget : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestWidget, TZelmarComponent)
public:
  explicit TTestWidget(TComponent *AOwner) : TZelmarComponent(AOwner)
  {
    // Passing this as the owner ties both sub-components to the life of the widget and keeps them
    // out of the component count of the widget's own owner. In a design they appear as nested
    // objects, unlike Target, which is written as a name.
    FColor = new TTestVectorPersistent(this);
    FColor->SetSubComponent(true);
    FImage = new TTestImageRef(this);
    FImage->SetSubComponent(true);
  }
  // Resetting empties the pointer before the list is destroyed, so a ChildCount call made during
  // the teardown returns 0 instead of reading a dying list.
  ~TTestWidget() override { FChildren.reset(); }

  static void PublishProperties(TPropertyBuilder<TTestWidget> &P)
  {
    P.Property("Caption", &TTestWidget::Caption, &TTestWidget::SetCaption);
    // The default has to stay equal to the initial FWidth. If they differed, a width of 100 would
    // be left out on writing and come back as something else.
    P.Property("Width", &TTestWidget::Width, &TTestWidget::SetWidth).Default(100.0f);
    // Without a default a floating point zero is still written, which the tests rely on.
    P.Property("Ratio", &TTestWidget::Ratio, &TTestWidget::SetRatio);
    P.Property("Count", &TTestWidget::Count, &TTestWidget::SetCount).Default(0);
    P.Property("Small", &TTestWidget::Small, &TTestWidget::SetSmall).Default(0);
    P.Property("Mask", &TTestWidget::Mask, &TTestWidget::SetMask).Default(0u);
    P.Property("Big", &TTestWidget::Big, &TTestWidget::SetBig);
    P.Property("Huge", &TTestWidget::Huge, &TTestWidget::SetHuge);
    P.Property("Letter", &TTestWidget::Letter, &TTestWidget::SetLetter).Default('a');
    P.Property("Align", &TTestWidget::Align, &TTestWidget::SetAlign).Default(taLeft);
    P.Property("Options", &TTestWidget::Options, &TTestWidget::SetOptions).Default(TTestOptions{});
    // The element type has no names to offer, so members are written as numbers, such as 0 and 30.
    P.Property("Layers", &TTestWidget::Layers, &TTestWidget::SetLayers)
        .Default(TTestLayers{})
        .TypeName("TLayers");
    P.Property("Enabled", &TTestWidget::Enabled, &TTestWidget::SetEnabled).Default(true);
    P.Property("Lines", &TTestWidget::Lines, &TTestWidget::SetLines);
    // Never written, whatever its value, so it is empty again after a round trip.
    P.Property("Hidden", &TTestWidget::Hidden, &TTestWidget::SetHidden).Stored(false);
    // The next three have no setter: the objects exist from construction on, and the reader fills
    // them in place.
    P.Property("Border", &TTestWidget::Border);
    P.Property("ColorPersistent", &TTestWidget::ColorPersistent);
    P.Property("Image", &TTestWidget::Image);
    P.Property("Target", &TTestWidget::Target, &TTestWidget::SetTarget);
    // Has a setter and starts as null, so it can take a name as a reference, or an object, for
    // which the reader creates a new component of the declared class.
    P.Property("Helper", &TTestWidget::Helper, &TTestWidget::SetHelper);
    P.Property("OnClick", &TTestWidget::OnClick);
    P.Field("ButtonOK", &TTestWidget::ButtonOK);
    P.Field("Panel", &TTestWidget::Panel);
  }

  // This pair lets base class code, which knows nothing of Caption, read and set it. That is how
  // naming a widget without a caption can fill the caption too.
  std::string GetMainText() const override { return FCaption; }
  void SetMainText(const std::string &V) override { FCaption = V; }
  void TranslateProperties(const TTranslatePropertyEvent &Event) override
  {
    if (!FCaption.empty()) {
      // The handler gets a copy, and its result is stored once it returns. Empty captions are not
      // offered for translation.
      std::string V = FCaption;
      Event(this, "Caption", V);
      FCaption = V;
    }
  }
  // Serves both directions: writing calls EnumChildren, reading calls ClearChildren and AddChild.
  // The order of the calls is the order in the text, so the inherited lists come first, then the
  // children, then the scalars.
  void SerializeExtras(TSerializationProcess &Process) override
  {
    TZelmarComponent::SerializeExtras(Process);
    Process.SerializeList(
        "Children", TSerializationProcess::TListEnumerateEvent::Method<&TTestWidget::EnumChildren>(this),
        TSerializationProcess::TListAddEvent::Method<&TTestWidget::AddChild>(this),
        TSerializationProcess::TListClearEvent::Method<&TTestWidget::ClearChildren>(this));
    // The last argument is the condition for writing, so zero here and an empty note below leave
    // no member behind.
    Process.SerializeInteger("LegacyCount", FLegacyCount, FLegacyCount != 0);
    Process.SerializeString("Note", FNote, !FNote.empty());
  }

  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &V) { FCaption = V; }
  Single Width() const { return FWidth; }
  void SetWidth(Single V) { FWidth = V; }
  Double Ratio() const { return FRatio; }
  void SetRatio(Double V) { FRatio = V; }
  Integer Count() const { return FCount; }
  void SetCount(Integer V) { FCount = V; }
  SmallInt Small() const { return FSmall; }
  void SetSmall(SmallInt V) { FSmall = V; }
  Cardinal Mask() const { return FMask; }
  void SetMask(Cardinal V) { FMask = V; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 V) { FBig = V; }
  QWord Huge() const { return FHuge; }
  void SetHuge(QWord V) { FHuge = V; }
  char Letter() const { return FLetter; }
  void SetLetter(char V) { FLetter = V; }
  TTestAlign Align() const { return FAlign; }
  void SetAlign(TTestAlign V) { FAlign = V; }
  TTestOptions Options() const { return FOptions; }
  void SetOptions(TTestOptions V) { FOptions = V; }
  TTestLayers Layers() const { return FLayers; }
  void SetLayers(TTestLayers V) { FLayers = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  const std::vector<std::string> &Lines() const { return FLines; }
  void SetLines(const std::vector<std::string> &V) { FLines = V; }
  const std::string &Hidden() const { return FHidden; }
  void SetHidden(const std::string &V) { FHidden = V; }
  TTestBorder *Border() const { return FBorder.get(); }
  TTestVectorPersistent *ColorPersistent() const { return FColor; }
  TTestImageRef *Image() const { return FImage; }
  TTestWidget *Target() const { return FTarget; }
  void SetTarget(TTestWidget *V)
  {
    // The old target is released before the new one is watched. Setting the same target again
    // therefore ends with it still watched; the other way round the removal would come last.
    if (FTarget)
      RemoveFreeNotification(FTarget);
    FTarget = V;
    if (FTarget)
      FreeNotification(FTarget);
  }
  TZelmarComponent *Helper() const { return FHelper; }
  void SetHelper(TZelmarComponent *V) { FHelper = V; }
  TDelegate<void(TObject *)> OnClick() const { return FOnClick; }

  // The list is created by the first AddChild, so a widget without children has none and counts 0.
  Integer ChildCount() const { return FChildren ? FChildren->Count() : 0; }
  // Requires an index below ChildCount(), which also guarantees that the list exists.
  TComponent *Child(Integer I) const { return FChildren->Items(I); }
  void AddChild(TComponent *C)
  {
    if (!FChildren)
      FChildren = std::make_unique<TComponentList>();
    FChildren->Add(C);
  }

  Integer FLegacyCount = 0;
  std::string FNote;
  TTestWidget *ButtonOK = nullptr;
  TTestWidget *Panel = nullptr;
  std::vector<std::string> LoadLog;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    TZelmarComponent::Notification(AComponent, Operation);
    // Called when a watched component goes away. Clearing the pointer keeps Target from referring
    // to a destroyed widget.
    if (Operation == opRemove && AComponent == FTarget)
      FTarget = nullptr;
  }
  void Loaded() override
  {
    TZelmarComponent::Loaded();
    // The child count in the entry shows whether the children had already been added when Loaded
    // ran.
    LoadLog.push_back("Loaded " + Name() + " children " + std::to_string(ChildCount()));
  }

private:
  void EnumChildren(const TSerializationProcess::TGetChildProc &Proc)
  {
    // Children marked csTransient are not handed to the writer, so they never reach a design.
    for (Integer I = 0; I < ChildCount(); ++I)
      if (!Child(I)->ComponentStyle().Contains(csTransient))
        Proc(Child(I));
  }
  void ClearChildren()
  {
    // Counts down so that the lower indexes stay valid when a deleted child leaves the list. The
    // test against ChildCount() is repeated because one deletion may take out several entries: if
    // three children shrink to one, index 1 is skipped and index 0 comes next. Transient children
    // are kept.
    for (Integer I = ChildCount() - 1; I >= 0; --I)
      if (I < ChildCount() && !Child(I)->ComponentStyle().Contains(csTransient))
        delete Child(I);
  }

  std::string FCaption, FHidden;
  Single FWidth = 100;
  Double FRatio = 0;
  Integer FCount = 0;
  SmallInt FSmall = 0;
  Cardinal FMask = 0;
  Int64 FBig = 0;
  QWord FHuge = 0;
  char FLetter = 'a';
  TTestAlign FAlign = taLeft;
  TTestOptions FOptions;
  TTestLayers FLayers;
  bool FEnabled = true;
  std::vector<std::string> FLines;
  // Held by a unique_ptr because a plain persistent, unlike the two sub-components below, is given
  // no owning component.
  std::unique_ptr<TTestBorder> FBorder = std::make_unique<TTestBorder>();
  TTestVectorPersistent *FColor = nullptr;
  TTestImageRef *FImage = nullptr;
  TTestWidget *FTarget = nullptr;
  TZelmarComponent *FHelper = nullptr;
  TDelegate<void(TObject *)> FOnClick;
  std::unique_ptr<TComponentList> FChildren;
};

/* A descendant, for class checks. */
class TTestButton : public TTestWidget {
  // Publishes nothing of its own. A button is written with the members of a widget and differs by
  // its class name.
  ZELMAR_PUBLISHED(TTestButton, TTestWidget)
public:
  using TTestWidget::TTestWidget;
};

/* A component whose Loaded raises when its Tag is 13. */
class TTestFailing : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestFailing, TZelmarComponent)
public:
  using TZelmarComponent::TZelmarComponent;

protected:
  void Loaded() override
  {
    TZelmarComponent::Loaded();
    // Tag comes from the design itself, so by the time this raises the component has been created
    // and its properties read. That makes it a failure late in a load.
    if (Tag() == 13)
      throw Exception("Loaded failed on purpose");
  }
};

/* A component whose Url property loads another design into its owner. */
class TTestDesign : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestDesign, TZelmarComponent)
public:
  using TZelmarComponent::TZelmarComponent;
  static void PublishProperties(TPropertyBuilder<TTestDesign> &P)
  {
    P.Property("Url", &TTestDesign::Url, &TTestDesign::SetUrl);
  }
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &V)
  {
    // Stored before loading, so Url keeps the new value even if the load raises.
    FUrl = V;
    // Reading a design that sets Url starts a second load while the first is still running. The
    // result belongs to the owner of this component, not to the component itself.
    if (!V.empty())
      Loaded = ComponentLoad(V, Owner());
  }
  // The field hides the inherited method of the same name within this class; virtual calls from
  // the base still reach the method.
  TComponent *Loaded = nullptr;

private:
  std::string FUrl;
};

/* A component with a record property, which designs cannot store. */
class TTestWithRecord : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestWithRecord, TZelmarComponent)
public:
  using TZelmarComponent::TZelmarComponent;
  static void PublishProperties(TPropertyBuilder<TTestWithRecord> &P)
  {
    P.Property("Point", &TTestWithRecord::Point);
  }
  // Always returns the point 0, 0. The value does not matter, since the writer refuses the
  // property because of its kind.
  TTestPoint Point() const { return {}; }
};

/* Registers the test classes (once per registry). */
inline void RegisterDesignTestClasses()
{
  // Finding TTestWidget stands for the whole group, as the classes are registered together.
  // Fixtures can therefore call this before every test without adding duplicates.
  for (const auto &Entry : SerializableComponentRegistry())
    if (Entry->ComponentClass->Name() == "TTestWidget")
      return;
  RegisterSerializableComponent(TTestWidget::StaticClassInfo(), "Widget");
  RegisterSerializableComponent(TTestButton::StaticClassInfo(), "Button");
  RegisterSerializableComponent(TTestFailing::StaticClassInfo(), "Failing");
  RegisterSerializableComponent(TTestDesign::StaticClassInfo(), "Design");
  RegisterSerializableComponent(TTestWithRecord::StaticClassInfo(), "With Record");
}

} // namespace zelmar::test
