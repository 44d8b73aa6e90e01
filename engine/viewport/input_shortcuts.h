#pragma once
// TInputShortcut: one named action the user triggers with up to two keys, one
// character, up to two mouse buttons (each with modifier-key conditions) and one
// wheel direction. A shortcut keeps a current and a default binding; the current one
// is saved to and loaded from the user configuration, reset to the default, described
// in words, and checked for conflicts by TInputShortcutList. Shortcuts answer "is it
// held now?" (polling the container) and "does this event trigger it?". Game
// controller bindings are not supported yet. Main thread only.

#include <string>
#include <vector>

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

class TInputShortcut {
public:
  TInputShortcut(const std::string &ACaption, const std::string &AName) : FCaption(ACaption), FName(AName) {}

  const std::string &Name() const { return FName; }
  const std::string &Caption() const { return FCaption; }
  TInputBinding &Current() { return FCurrent; }
  const TInputBinding &Current() const { return FCurrent; }
  TInputBinding &Default() { return FDefault; }
  const TInputBinding &Default() const { return FDefault; }

  /* Sets the default binding (no modifiers, no second button) and makes it current.
     A KeyString of the single character #0 counts as empty. */
  void AssignDefault(TKey Key1, TKey Key2 = keyNone, const std::string &KeyString = "",
                     bool MouseButtonUse = false, TZelmarMouseButton MouseButton = buttonLeft,
                     TMouseWheelDirection MouseWheel = mwNone);
  /* The current binding, the same way. */
  void Assign(TKey Key1, TKey Key2 = keyNone, const std::string &KeyString = "", bool MouseButtonUse = false,
              TZelmarMouseButton MouseButton = buttonLeft, TMouseWheelDirection MouseWheel = mwNone);
  void MakeDefault() { FCurrent = FDefault; }
  void MakeClear(bool ClearAlsoDefaults);
  /* Adds the event's trigger to the current binding; raises EInternalError for a
     game-controller event. */
  void Add(const TInputPressRelease &NewEvent);

  /* The modifiers whose key is Key1 or Key2 (Shift for a run shortcut). */
  TModifierKeys Modifiers() const;
  bool IsPressed(const TZelmarContainer &Container) const;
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

  /* Under Path/Name: key1, key2, mouse_button_use, mouse_button, mouse_button2_use,
     mouse_button2, mouse_wheel; a value equal to the default is removed. */
  void SaveToConfig(TZelmarConfig &Config, const std::string &ConfigPath) const;
  void LoadFromConfig(const TZelmarConfig &Config, const std::string &ConfigPath);

private:
  std::string FCaption, FName;
  TInputBinding FCurrent, FDefault;
};

/* A list of shortcuts that does not own them. */
class TInputShortcutList {
public:
  void Add(TInputShortcut *Shortcut) { FItems.push_back(Shortcut); }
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

} // namespace zelmar
