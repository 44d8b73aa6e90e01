#pragma once
// TInputShortcut: one named action the user triggers with up to two keys, one
// character, up to two mouse buttons (each with modifier-key conditions) and one
// wheel direction. A shortcut keeps a current and a default binding; the current one
// is saved to and loaded from the user configuration, reset to the default, described
// in words, and checked for conflicts by TInputShortcutList. Extra bindings tie a
// shortcut to game-controller axes and buttons. Shortcuts answer "is it held now?"
// (polling the container, with a pressure factor for axes) and "does this event
// trigger it?". Shortcuts of a group other than igLocal are global: AllInputs owns
// them (until FinalizeInputShortcuts) and InputsInGroup lists them by group.
// A shortcut is a component with published bindings (keys by their key names, the
// mouse buttons, modifiers and wheel, the defaults) and its extra bindings as the list
// "Bindings": a navigation publishes its shortcuts as sub-components, and a design file
// stores a shortcut only when it differs from how its navigation set it up
// (RememberDesignDefault). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TZelmarConfig;
class TZelmarContainer;

/* One mouse button with its modifier-key condition. */
struct TInputMouseBinding {
  bool Use = false;
  TZelmarMouseButton Button = buttonLeft;
  /* The modifiers examined; (held * CheckModifiers) must equal Modifiers. */
  TModifierKeys CheckModifiers;
  TModifierKeys Modifiers;
  bool operator==(const TInputMouseBinding &) const = default;
};

enum TInputGroup : Byte { igLocal, igBasic, igItems, igOther };
enum TGameControllerAxis : Byte { gaLeftStick, gaRightStick, gaLeftTrigger, gaRightTrigger };

/* An extra binding of a shortcut (a component: design files store the list). */
class TInputShortcutBinding : public TZelmarComponent {
  ZELMAR_PUBLISHED(TInputShortcutBinding, TZelmarComponent)
public:
  explicit TInputShortcutBinding(TComponent *AOwner = nullptr) : TZelmarComponent(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TInputShortcutBinding> &) {}
  /* Factor: how far it is pressed, 0..1. */
  virtual bool IsPressed(const TZelmarContainer &Container, Single &Factor) const;
  virtual bool IsEvent(const TInputPressRelease &Event) const;
  std::string ToString() const override { return ""; }
};

/* Pressed when the axis coordinate passes DeadZone in the Positive (or negative)
   direction; the factor grows from 0 at the dead zone to 1 at the end. */
class TInputShortcutBindingControllerAxis : public TInputShortcutBinding {
  ZELMAR_PUBLISHED(TInputShortcutBindingControllerAxis, TInputShortcutBinding)
public:
  explicit TInputShortcutBindingControllerAxis(TComponent *AOwner = nullptr) : TInputShortcutBinding(AOwner)
  {
  }
  static void PublishProperties(TPropertyBuilder<TInputShortcutBindingControllerAxis> &P);
  TGameControllerAxis Axis = gaLeftStick;
  bool Positive = true;
  /* 0 = X, 1 = Y. */
  Integer Coord = 0;
  Single DeadZone = 0.1f;
  /* -1: any controller (the largest factor wins). */
  Integer ControllerIndex = -1;
  bool IsPressed(const TZelmarContainer &Container, Single &Factor) const override;
  std::string ToString() const override;

private:
  bool ControllerPressed(Integer Index, Single &Factor) const;
};

class TInputShortcutBindingControllerButton : public TInputShortcutBinding {
  ZELMAR_PUBLISHED(TInputShortcutBindingControllerButton, TInputShortcutBinding)
public:
  explicit TInputShortcutBindingControllerButton(TComponent *AOwner = nullptr) : TInputShortcutBinding(AOwner)
  {
  }
  static void PublishProperties(TPropertyBuilder<TInputShortcutBindingControllerButton> &P);
  TGameControllerButton Button = gbNorth;
  /* -1: any controller. */
  Integer ControllerIndex = -1;
  bool IsPressed(const TZelmarContainer &Container, Single &Factor) const override;
  bool IsEvent(const TInputPressRelease &Event) const override;
  std::string ToString() const override;
};

/* The bindings of one shortcut, which owns them (as their component owner): a
   binding freed elsewhere leaves the list by itself. */
class TInputShortcutBindingList {
public:
  explicit TInputShortcutBindingList(TComponent *AOwner) : FOwner(AOwner) {}
  ~TInputShortcutBindingList() { Clear(); }
  TInputShortcutBindingList(const TInputShortcutBindingList &) = delete;
  TInputShortcutBindingList &operator=(const TInputShortcutBindingList &) = delete;
  void Add(std::unique_ptr<TInputShortcutBinding> Binding) { Add(Binding.release()); }
  /* Takes Binding over from its current owner. */
  void Add(TInputShortcutBinding *Binding);
  Integer Count() const { return FItems.Count(); }
  TInputShortcutBinding &operator[](Integer Index) const
  {
    return *static_cast<TInputShortcutBinding *>(FItems[Index]);
  }
  /* Frees the bindings. */
  void Clear();
  /* The first binding that is pressed decides (and gives Factor); else Factor 0. */
  bool IsPressed(const TZelmarContainer &Container, Single &Factor) const;
  bool IsEvent(const TInputPressRelease &Event) const;
  /* The non-empty texts joined with " or ". */
  std::string ToString() const;

private:
  TComponent *FOwner;
  TComponentList FItems;
};

/* The bindable triggers of a shortcut. */
struct TInputBinding {
  TKey Key1 = keyNone;
  TKey Key2 = keyNone;
  std::string KeyString;
  TInputMouseBinding Mouse1;
  TInputMouseBinding Mouse2;
  TMouseWheelDirection MouseWheel = mwNone;
  bool operator==(const TInputBinding &) const = default;
};

class TInputShortcut : public TZelmarComponent {
  ZELMAR_PUBLISHED(TInputShortcut, TZelmarComponent)
public:
  /* A Group other than igLocal makes the shortcut global: create it with new, and
     AllInputs owns it. A navigation's shortcuts are its members (no owner), marked
     as sub-components. */
  TInputShortcut(TComponent *AOwner, const std::string &ACaption, const std::string &AName,
                 TInputGroup AGroup = igLocal);
  TInputShortcut(const std::string &ACaption, const std::string &AName, TInputGroup AGroup = igLocal)
      : TInputShortcut(nullptr, ACaption, AName, AGroup)
  {
  }
  explicit TInputShortcut(TComponent *AOwner) : TInputShortcut(AOwner, "", "", igLocal) {}
  ~TInputShortcut() override;
  static void PublishProperties(TPropertyBuilder<TInputShortcut> &P);

  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value) { FCaption = Value; }
  TInputGroup Group() const { return FGroup; }
  /* Sort key inside the group (then the creation index). */
  Integer OrderInGroup() const { return FOrderInGroup; }
  void SetOrderInGroup(Integer Value) { FOrderInGroup = Value; }
  /* The number of global shortcuts when this one was added; 0 for local ones. */
  Integer CreationIndex() const { return FCreationIndex; }

  /* Direct access to the bindings; changes made through it skip Changed (the setters
     below call it). */
  TInputBinding &Current() { return FCurrent; }
  const TInputBinding &Current() const { return FCurrent; }
  TInputBinding &Default() { return FDefault; }
  const TInputBinding &Default() const { return FDefault; }
  /* Extra bindings (game controllers), owned. */
  TInputShortcutBindingList &Bindings() { return FBindings; }
  const TInputShortcutBindingList &Bindings() const { return FBindings; }

  // The current binding; each setter calls Changed.
  TKey Key1() const { return FCurrent.Key1; }
  void SetKey1(TKey Value);
  TKey Key2() const { return FCurrent.Key2; }
  void SetKey2(TKey Value);
  const std::string &KeyString() const { return FCurrent.KeyString; }
  void SetKeyString(const std::string &Value);
  /* KeyString's only character, #0 when it is not one character long; #0 writes "". */
  char Character() const { return FCurrent.KeyString.size() == 1 ? FCurrent.KeyString[0] : '\0'; }
  void SetCharacter(char Value);
  bool MouseButtonUse() const { return FCurrent.Mouse1.Use; }
  void SetMouseButtonUse(bool Value);
  TZelmarMouseButton MouseButton() const { return FCurrent.Mouse1.Button; }
  void SetMouseButton(TZelmarMouseButton Value);
  TModifierKeys MouseButtonCheckModifiers() const { return FCurrent.Mouse1.CheckModifiers; }
  void SetMouseButtonCheckModifiers(TModifierKeys Value);
  TModifierKeys MouseButtonModifiers() const { return FCurrent.Mouse1.Modifiers; }
  void SetMouseButtonModifiers(TModifierKeys Value);
  bool MouseButton2Use() const { return FCurrent.Mouse2.Use; }
  void SetMouseButton2Use(bool Value);
  TZelmarMouseButton MouseButton2() const { return FCurrent.Mouse2.Button; }
  void SetMouseButton2(TZelmarMouseButton Value);
  TModifierKeys MouseButton2CheckModifiers() const { return FCurrent.Mouse2.CheckModifiers; }
  void SetMouseButton2CheckModifiers(TModifierKeys Value);
  TModifierKeys MouseButton2Modifiers() const { return FCurrent.Mouse2.Modifiers; }
  void SetMouseButton2Modifiers(TModifierKeys Value);
  TMouseWheelDirection MouseWheel() const { return FCurrent.MouseWheel; }
  void SetMouseWheel(TMouseWheelDirection Value);
  /* The first or second mouse button with its modifier condition, at once. */
  void SetMouse1(const TInputMouseBinding &Value);
  void SetMouse2(const TInputMouseBinding &Value);

  /* Sets the default binding (no modifiers, no second button) and makes it current.
     A KeyString of the single character #0 counts as empty. */
  void AssignDefault(TKey Key1, TKey Key2 = keyNone, const std::string &KeyString = "",
                     bool MouseButtonUse = false, TZelmarMouseButton MouseButton = buttonLeft,
                     TMouseWheelDirection MouseWheel = mwNone);
  using TZelmarComponent::Assign;
  /* The current binding, the same way; clears Bindings. */
  void Assign(TKey Key1, TKey Key2 = keyNone, const std::string &KeyString = "", bool MouseButtonUse = false,
              TZelmarMouseButton MouseButton = buttonLeft, TMouseWheelDirection MouseWheel = mwNone);
  /* Copies Source's current binding (and its default with CopyDefaults); clears
     Bindings. */
  void Assign(const TInputShortcut &Source, bool CopyDefaults);
  /* The current binding := the default one; clears Bindings. */
  void MakeDefault();
  /* Nothing bound (also by default with ClearAlsoDefaults); clears Bindings. */
  void MakeClear(bool ClearAlsoDefaults);
  /* Adds the event's trigger to the current binding; raises EInternalError for a
     game-controller event. */
  void Add(const TInputPressRelease &NewEvent);

  /* The modifiers whose key is Key1 or Key2 (Shift for a run shortcut). */
  TModifierKeys Modifiers() const;
  bool IsPressed(const TZelmarContainer &Container) const;
  /* Factor: 1 for keys and buttons, the pressure of a controller axis. */
  bool IsPressed(const TZelmarContainer &Container, Single &Factor) const;
  bool IsKey(TKey Key, const std::string &KeyString) const;
  bool IsMouseButton(TZelmarMouseButton Button, TModifierKeys HeldModifiers) const;
  bool IsMouseWheel(TMouseWheelDirection Wheel) const
  {
    return Wheel != mwNone && Wheel == FCurrent.MouseWheel;
  }
  bool IsEvent(const TInputPressRelease &Event) const;

  /* E.g. 'key "W" or "Up"'; DefaultText when nothing is bound. */
  std::string Description(const std::string &DefaultText) const;
  std::string Description() const;

  /* The current binding and extra bindings as they are now become what a design file
     leaves out (the navigations call it once set up); AssignDefault does it too. */
  void RememberDesignDefault();
  /* Whether the binding differs from the one remembered by RememberDesignDefault. */
  bool ShouldSaveValue() const override;
  /* The extra bindings, as the list "Bindings". */
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;

  /* Under Path/Name: key1, key2, mouse_button_use, mouse_button, mouse_button2_use,
     mouse_button2, mouse_wheel; a value equal to the default is removed. */
  void SaveToConfig(TZelmarConfig &Config, const std::string &ConfigPath) const;
  /* Reads through the setters (a missing or unknown value gives the default). */
  void LoadFromConfig(const TZelmarConfig &Config, const std::string &ConfigPath);

protected:
  /* After every change of the current binding. */
  virtual void Changed() {}

private:
  void BindingsEnumerate(const TSerializationProcess::TGetChildProc &Proc);
  void BindingsAdd(TComponent *NewComponent);
  void BindingsClear() { FBindings.Clear(); }

  std::string FCaption;
  TInputGroup FGroup = igLocal;
  Integer FOrderInGroup = 0;
  Integer FCreationIndex = 0;
  TInputBinding FCurrent, FDefault;
  TInputShortcutBindingList FBindings{this};
  TInputBinding FDesignDefault;
  std::string FDesignDefaultBindings;
};

/* A list of shortcuts that does not own them. */
class TInputShortcutList {
public:
  void Add(TInputShortcut *Shortcut) { FItems.push_back(Shortcut); }
  void Remove(TInputShortcut *Shortcut);
  /* By (OrderInGroup, CreationIndex), ascending. */
  void SortByOrderInGroup();
  const std::vector<TInputShortcut *> &Items() const { return FItems; }
  TInputShortcut *ShortcutForEvent(const TInputPressRelease &Event) const;
  TInputShortcut *FindName(const std::string &Name) const;
  void RestoreDefaults();
  /* The first pair (i < j) where j reacts to a key or mouse button of i:
     Description = '"<caption i>" conflicts with "<caption j>"'. */
  bool FindConflict(std::string &Description) const;
  /* Under ConfigPath + "/inputs/". */
  void SaveToConfig(TZelmarConfig &Config, const std::string &ConfigPath) const;
  /* Raises EInternalError when the defaults conflict; loads; when the loaded
     bindings conflict, tells so on the standard error output and restores the
     defaults. */
  void LoadFromConfig(const TZelmarConfig &Config, const std::string &ConfigPath);

private:
  std::vector<TInputShortcut *> FItems;
};

/* Publishes the shortcut member Field of T as the sub-component property Name. */
template <class T> void PublishShortcut(TPropertyBuilder<T> &P, const char *Name, TInputShortcut T::*Field)
{
  P.Property(Name, [Field](const T &Owner) { return const_cast<TInputShortcut *>(&(Owner.*Field)); });
}

/* Every global shortcut (owned) and those of one group (not igLocal). Created on
   first use. */
TInputShortcutList &AllInputs();
TInputShortcutList &InputsInGroup(TInputGroup Group);
/* Frees the global shortcuts and the lists. */
void FinalizeInputShortcuts();

} // namespace zelmar
