#pragma once
// The menu model of a window: submenus, items, check items, radio items with
// their groups, separators and the ready-made full-screen toggle. Each item may
// carry a key shortcut. The X11 window never draws a menu; it matches key
// presses against the menu of TZelmarWindow::MainMenu and activates the first
// enabled item whose shortcut matches. Main thread only.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TZelmarWindow;
class TMenu;
class TMenuItemRadio;

class TMenuEntry : public TObject {
public:
  std::string ClassName() const override { return "TMenuEntry"; }
  TMenuEntry() = default;
  TMenuEntry(const TMenuEntry &) = delete;
  TMenuEntry &operator=(const TMenuEntry &) = delete;
  ~TMenuEntry() override = default;

  /* Set only on the menu that is some window's MainMenu. */
  TZelmarWindow *ParentWindow = nullptr;
  /* Back-end data; the X11 back end never sets it. */
  void *Handle = nullptr;
  TMenu *ParentMenu() const { return FParentMenu; }
  Integer IndexInParent() const { return FIndexInParent; }

  /* The root's ParentWindow (nullptr when not attached to a window). */
  TZelmarWindow *Window() const;
  virtual void ClearHandles() { Handle = nullptr; }

private:
  friend class TMenu;
  TMenu *FParentMenu = nullptr;
  Integer FIndexInParent = 0;
};

class TMenuEntryWithCaption : public TMenuEntry {
public:
  std::string ClassName() const override { return "TMenuEntryWithCaption"; }
  explicit TMenuEntryWithCaption(const std::string &ACaption) : FCaption(ACaption) {}

  /* "_" marks the mnemonic character, "__" stands for an underscore. */
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

private:
  std::string FCaption;
  bool FEnabled = true;
};

class TMenu : public TMenuEntryWithCaption {
public:
  std::string ClassName() const override { return "TMenu"; }
  explicit TMenu(const std::string &ACaption = "") : TMenuEntryWithCaption(ACaption) {}
  ~TMenu() override;

  TMenuEntry *Entries(Integer Index) const { return FEntries.at(static_cast<size_t>(Index)).get(); }
  Integer Count() const { return static_cast<Integer>(FEntries.size()); }
  /* The menu owns Entry from now on. */
  void Insert(Integer Index, TMenuEntry *Entry);
  void Append(TMenuEntry *Entry) { Insert(Count(), Entry); }
  /* Takes the entry out and frees it. */
  void Delete(Integer Index);
  void Clear();
  void ClearHandles() override;
  /* Radio items, one per caption (IntData BaseIntData + i), in one group that
     is returned; nullptr for no captions. */
  class TMenuItemRadioGroup *AppendRadioGroup(std::span<const std::string> Captions, Integer BaseIntData,
                                              Integer SelectedIndex, bool AutoCheckedToggle,
                                              bool QuoteCaptions);

private:
  void Renumber(Integer From);
  std::vector<std::unique_ptr<TMenuEntry>> FEntries;
};

class TMenuItem : public TMenuEntryWithCaption {
public:
  std::string ClassName() const override { return "TMenuItem"; }
  TMenuItem(const std::string &ACaption, Integer AIntData);
  /* A KeyString of #0 means none. */
  TMenuItem(const std::string &ACaption, Integer AIntData, const std::string &AKeyString);
  TMenuItem(const std::string &ACaption, Integer AIntData, TKey AKey);
  ~TMenuItem() override;

  Integer IntData = 0;
  Integer SmallId() const { return FSmallId; }
  /* The shortcut as a character string ("" = none). */
  std::string KeyString;
  TKey Key = keyNone;
  TModifierKeys Modifiers;

  /* The single character of KeyString, #0 when it is not one character. */
  char CharKey() const;
  void SetCharKey(char Value);
  /* False here; true means the click is handled and not reported further. */
  virtual bool DoClick() { return false; }
  bool KeyToString(std::string &Text) const;
  /* Caption + " [" + shortcut + "]" when there is a shortcut. */
  std::string CaptionWithKey() const;
  bool KeyMatches(TKey EventKey, const std::string &EventKeyString, TModifierKeys EventModifiers) const;

private:
  void Register();
  Integer FSmallId = 0;
};

class TMenuItemChecked : public TMenuItem {
public:
  std::string ClassName() const override { return "TMenuItemChecked"; }
  TMenuItemChecked(const std::string &ACaption, Integer AIntData, bool AChecked, bool AAutoCheckedToggle);
  TMenuItemChecked(const std::string &ACaption, Integer AIntData, const std::string &AKeyString,
                   bool AChecked, bool AAutoCheckedToggle);
  TMenuItemChecked(const std::string &ACaption, Integer AIntData, TKey AKey, bool AChecked,
                   bool AAutoCheckedToggle);

  bool Checked() const { return FChecked; }
  virtual void SetChecked(bool Value);
  virtual void Toggle() { SetChecked(!FChecked); }
  bool AutoCheckedToggle = false;
  bool DoClick() override;

protected:
  bool FChecked = false;
};

/* The radio items of one group; does not own them. */
class TMenuItemRadioGroup {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItemRadio *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  TMenuItemRadio *Selected() const { return FSelected; }
  void SetSelected(TMenuItemRadio *Value);
  void Add(TMenuItemRadio *Item);
  void Remove(TMenuItemRadio *Item);
  /* The member before / after Selected (cyclic with Wrap, else clamped);
     false and nullptr when nothing is selected. */
  bool Previous(bool Wrap, TMenuItemRadio *&Item) const;
  bool Next(bool Wrap, TMenuItemRadio *&Item) const;

private:
  friend class TMenuItemRadio;
  Integer IndexOf(const TMenuItemRadio *Item) const;
  std::vector<TMenuItemRadio *> FItems;
  TMenuItemRadio *FSelected = nullptr;
};

class TMenuItemRadio : public TMenuItemChecked {
public:
  std::string ClassName() const override { return "TMenuItemRadio"; }
  TMenuItemRadio(const std::string &ACaption, Integer AIntData, bool AChecked, bool AAutoCheckedToggle);
  TMenuItemRadio(const std::string &ACaption, Integer AIntData, const std::string &AKeyString, bool AChecked,
                 bool AAutoCheckedToggle);
  TMenuItemRadio(const std::string &ACaption, Integer AIntData, TKey AKey, bool AChecked,
                 bool AAutoCheckedToggle);
  ~TMenuItemRadio() override;

  /* Never nullptr while the item lives. */
  TMenuItemRadioGroup *Group() const { return FGroup; }
  void SetGroup(TMenuItemRadioGroup *Value);
  void SetChecked(bool Value) override;
  /* Selects the item: a radio item is never unchecked by a click. */
  void Toggle() override;

private:
  friend class TMenuItemRadioGroup;
  void MakeOwnGroup();
  TMenuItemRadioGroup *FGroup = nullptr;
};

class TMenuItemToggleFullScreen : public TMenuItemChecked {
public:
  std::string ClassName() const override { return "TMenuItemToggleFullScreen"; }
  explicit TMenuItemToggleFullScreen(bool InitialFullScreen);
  bool DoClick() override;
};

class TMenuSeparator : public TMenuEntry {
public:
  std::string ClassName() const override { return "TMenuSeparator"; }
};

/* The registered item with that SmallId; EInternalError when there is none. */
TMenuItem *MenuItemFromSmallId(Integer SmallId);
/* Frees the item registry (the window library's finalization). */
void FreeMenuItemRegistry();
bool KeyToString(const std::string &KeyString, TKey Key, TModifierKeys Modifiers, std::string &Text);
/* "__" becomes "_", any other "_" is dropped. */
std::string RemoveMenuMnemonics(const std::string &S);
/* Every "_" becomes "__". */
std::string QuoteMenuMnemonics(const std::string &S);

/* The first item under Menu (depth first, in entry order) whose shortcut
   matches; disabled items and disabled submenus are skipped. nullptr when none. */
TMenuItem *FindMenuShortcut(TMenu &Menu, TKey Key, const std::string &KeyString, TModifierKeys Modifiers);

} // namespace zelmar
