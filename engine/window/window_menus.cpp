/*
 * Keeps a tree of menu entries and turns key presses into clicks on its items. Each menu owns its
 * entries and numbers them by position; an entry finds its window by climbing to the root, which
 * holds the pointer. A key press searches the tree with FindMenuShortcut, and DoMenuClick then
 * lets the item act through DoClick before it reports the click to the window's callbacks. Radio
 * items share a group that lives as long as it has members. Items also enter a global registry
 * that maps small numbers back to them.
 */
#include "engine/window/window_menus.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"

// The X11 back end shows no menu: the changes an entry would report to it
// (caption, enabled, checked, inserted, deleted) have nothing to update.

namespace zelmar {

namespace {

/* Every item ever made, by SmallId; freed items leave a nullptr. */
std::vector<TMenuItem *> *GMenuItemRegistry = nullptr;

std::vector<TMenuItem *> &MenuItemRegistry()
{
  if (!GMenuItemRegistry)
    GMenuItemRegistry = new std::vector<TMenuItem *>();
  return *GMenuItemRegistry;
}

} // namespace

void FreeMenuItemRegistry()
{
  delete GMenuItemRegistry;
  GMenuItemRegistry = nullptr;
}

TMenuItem *MenuItemFromSmallId(Integer SmallId)
{
  std::vector<TMenuItem *> &R = MenuItemRegistry();
  // The sign is checked before the cast, which would turn -1 into a huge index. The slot of a
  // freed item holds nullptr and fails like an unknown number.
  if (SmallId >= 0 && static_cast<size_t>(SmallId) < R.size() && R[static_cast<size_t>(SmallId)])
    return R[static_cast<size_t>(SmallId)];
  throw EInternalError(Format("MenuItemFromSmallId: SearchSmallId %d not found", {SmallId}));
}

std::string RemoveMenuMnemonics(const std::string &S)
{
  std::string Result;
  // "_File__1" gives "File_1": the lone underscore is dropped, while the pair gives one underscore
  // and its second half is skipped.
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] != '_')
      Result += S[I];
    else if (I + 1 < S.size() && S[I + 1] == '_') {
      Result += '_';
      ++I;
    }
  }
  return Result;
}

std::string QuoteMenuMnemonics(const std::string &S)
{
  std::string Result;
  for (char C : S) {
    Result += C;
    if (C == '_')
      Result += '_';
  }
  return Result;
}

bool KeyToString(const std::string &KeyString, TKey Key, TModifierKeys Modifiers, std::string &Text)
{
  // The text wins over Key when both are set; false with an empty Text means there is no shortcut.
  if (!KeyString.empty()) {
    Text = KeyStringToNiceStr(KeyString, Modifiers, false, false);
    return true;
  }
  if (Key != keyNone) {
    Text = KeyToStr(Key, Modifiers, false);
    return true;
  }
  Text.clear();
  return false;
}

// TMenuEntry ---------------------------------------------------------------------

TZelmarWindow *TMenuEntry::Window() const
{
  const TMenuEntry *E = this;
  while (E->FParentMenu)
    E = E->FParentMenu;
  return E->ParentWindow;
}

void TMenuEntryWithCaption::SetCaption(const std::string &Value)
{
  FCaption = Value;
}

void TMenuEntryWithCaption::SetEnabled(bool Value)
{
  FEnabled = Value;
}

// TMenu -----------------------------------------------------------------------------

TMenu::~TMenu()
{
  // Items of one radio group may sit in this menu: free them last to first.
  while (!FEntries.empty())
    FEntries.pop_back();
}

// Entries before From keep their numbers, so Insert and Delete renumber only from the place they
// changed.
void TMenu::Renumber(Integer From)
{
  for (Integer I = std::max(From, 0); I < Count(); ++I)
    FEntries[static_cast<size_t>(I)]->FIndexInParent = I;
}

void TMenu::Insert(Integer Index, TMenuEntry *Entry)
{
  if (!Entry)
    throw EInternalError("TMenu.Insert: nil entry");
  // An index out of range moves to the nearest end: -5 inserts first, 99 in a menu of 3 appends.
  Index = std::clamp(Index, 0, Count());
  FEntries.insert(FEntries.begin() + Index, std::unique_ptr<TMenuEntry>(Entry));
  Entry->FParentMenu = this;
  Renumber(Index);
}

void TMenu::Delete(Integer Index)
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  // The entry leaves the list here but dies at the end of the method, so its destructor runs when
  // the list is already renumbered.
  std::unique_ptr<TMenuEntry> Entry = std::move(FEntries[static_cast<size_t>(Index)]);
  FEntries.erase(FEntries.begin() + Index);
  Renumber(Index);
  Entry->FParentMenu = nullptr;
}

void TMenu::Clear()
{
  TZelmarWindow *W = Window();
  if (W)
    W->MenuUpdateBegin();
  // From the last entry down, so that no remaining entry has to move or be renumbered.
  for (Integer I = Count() - 1; I >= 0; --I)
    Delete(I);
  if (W)
    W->MenuUpdateEnd();
}

void TMenu::ClearHandles()
{
  TMenuEntry::ClearHandles();
  for (const auto &E : FEntries)
    E->ClearHandles();
}

TMenuItemRadioGroup *TMenu::AppendRadioGroup(std::span<const std::string> Captions, Integer BaseIntData,
                                             Integer SelectedIndex, bool AutoCheckedToggle,
                                             bool QuoteCaptions)
{
  // Every new item starts in a group of its own. The first item's group is kept as the result;
  // SetGroup moves the others into it and their old groups are freed. With BaseIntData 10, three
  // captions get 10, 11 and 12; a SelectedIndex outside the captions leaves none selected.
  TMenuItemRadioGroup *Result = nullptr;
  for (size_t I = 0; I < Captions.size(); ++I) {
    const Integer Index = static_cast<Integer>(I);
    auto *Item = new TMenuItemRadio(QuoteCaptions ? QuoteMenuMnemonics(Captions[I]) : Captions[I],
                                    BaseIntData + Index, Index == SelectedIndex, AutoCheckedToggle);
    if (!Result)
      Result = Item->Group();
    else
      Item->SetGroup(Result);
    Append(Item);
  }
  return Result;
}

// TMenuItem -------------------------------------------------------------------------

TMenuItem::TMenuItem(const std::string &ACaption, Integer AIntData)
    : TMenuEntryWithCaption(ACaption), IntData(AIntData)
{
  Register();
}

TMenuItem::TMenuItem(const std::string &ACaption, Integer AIntData, const std::string &AKeyString)
    : TMenuEntryWithCaption(ACaption), IntData(AIntData)
{
  KeyString = AKeyString == std::string(1, '\0') ? std::string() : AKeyString;
  Register();
}

TMenuItem::TMenuItem(const std::string &ACaption, Integer AIntData, TKey AKey)
    : TMenuEntryWithCaption(ACaption), IntData(AIntData), Key(AKey)
{
  Register();
}

void TMenuItem::Register()
{
  std::vector<TMenuItem *> &R = MenuItemRegistry();
  // The number is the item's slot in the registry. Slots are not reused, so a number stays unique
  // while the registry lives.
  FSmallId = static_cast<Integer>(R.size());
  R.push_back(this);
}

TMenuItem::~TMenuItem()
{
  if (GMenuItemRegistry && static_cast<size_t>(FSmallId) < GMenuItemRegistry->size())
    (*GMenuItemRegistry)[static_cast<size_t>(FSmallId)] = nullptr;
}

char TMenuItem::CharKey() const
{
  return KeyString.size() == 1 ? KeyString[0] : '\0';
}

void TMenuItem::SetCharKey(char Value)
{
  if (Value == '\0')
    KeyString.clear();
  else
    KeyString = std::string(1, Value);
}

bool TMenuItem::KeyToString(std::string &Text) const
{
  return zelmar::KeyToString(KeyString, Key, Modifiers, Text);
}

std::string TMenuItem::CaptionWithKey() const
{
  std::string Text;
  if (KeyToString(Text))
    return Caption() + " [" + Text + "]";
  return Caption();
}

bool TMenuItem::KeyMatches(TKey EventKey, const std::string &EventKeyString,
                           TModifierKeys EventModifiers) const
{
  // Modifiers are a minimum: a shortcut with Ctrl also matches while Shift is held too, provided
  // the key or the text matches.
  for (TModifierKey M : {mkCtrl, mkShift, mkAlt})
    if (Modifiers.Contains(M) && !EventModifiers.Contains(M))
      return false;
  // Ctrl+H, Ctrl+M and Ctrl+I are not the BackSpace, Enter and Tab keys that
  // produce the same characters.
  if (Key == keyNone && KeyString == "\b")
    return EventKeyString == "\b" && EventKey != keyBackSpace;
  if (Key == keyNone && KeyString == "\r")
    return EventKeyString == "\r" && EventKey != keyEnter;
  if (Key == keyNone && KeyString == "\t")
    return EventKeyString == "\t" && EventKey != keyTab;
  // The tests for keyNone and empty text keep an item without a shortcut from matching an event
  // that lacks a key or text.
  return (EventKey != keyNone && EventKey == Key) || (!EventKeyString.empty() && EventKeyString == KeyString);
}

// TMenuItemChecked ------------------------------------------------------------------

TMenuItemChecked::TMenuItemChecked(const std::string &ACaption, Integer AIntData, bool AChecked,
                                   bool AAutoCheckedToggle)
    : TMenuItem(ACaption, AIntData), AutoCheckedToggle(AAutoCheckedToggle), FChecked(AChecked)
{
}

TMenuItemChecked::TMenuItemChecked(const std::string &ACaption, Integer AIntData,
                                   const std::string &AKeyString, bool AChecked, bool AAutoCheckedToggle)
    : TMenuItem(ACaption, AIntData, AKeyString), AutoCheckedToggle(AAutoCheckedToggle), FChecked(AChecked)
{
}

TMenuItemChecked::TMenuItemChecked(const std::string &ACaption, Integer AIntData, TKey AKey, bool AChecked,
                                   bool AAutoCheckedToggle)
    : TMenuItem(ACaption, AIntData, AKey), AutoCheckedToggle(AAutoCheckedToggle), FChecked(AChecked)
{
}

void TMenuItemChecked::SetChecked(bool Value)
{
  FChecked = Value;
}

bool TMenuItemChecked::DoClick()
{
  // The check changes before the click is reported, so the callbacks in DoMenuClick see the new
  // state; returning false lets that report happen.
  if (TMenuItem::DoClick())
    return true;
  if (AutoCheckedToggle)
    Toggle();
  return false;
}

// TMenuItemRadioGroup ---------------------------------------------------------------

Integer TMenuItemRadioGroup::IndexOf(const TMenuItemRadio *Item) const
{
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// Moves Item, which must not be nullptr, here from its old group, and frees that group when its
// last member leaves. The selection already here wins: a checked newcomer becomes the selected
// item only if there is none yet, else it loses its check.
void TMenuItemRadioGroup::Add(TMenuItemRadio *Item)
{
  if (Item->FGroup == this)
    return;
  if (TMenuItemRadioGroup *Old = Item->FGroup) {
    Old->Remove(Item);
    if (Old->FItems.empty())
      delete Old;
  }
  FItems.push_back(Item);
  Item->FGroup = this;
  if (Item->Checked()) {
    if (!FSelected)
      FSelected = Item;
    else
      Item->FChecked = false;
  }
}

void TMenuItemRadioGroup::Remove(TMenuItemRadio *Item)
{
  // When the selected item leaves, no other member is checked in its place. Freeing an emptied
  // group is left to the caller.
  if (FSelected == Item)
    FSelected = nullptr;
  const Integer I = IndexOf(Item);
  if (I >= 0)
    FItems.erase(FItems.begin() + I);
  Item->FGroup = nullptr;
}

void TMenuItemRadioGroup::SetSelected(TMenuItemRadio *Value)
{
  if (FItems.empty()) {
    FSelected = nullptr;
    return;
  }
  // nullptr unchecks every member. The loop sets FChecked itself, so the check marks and FSelected
  // agree afterwards.
  FSelected = Value;
  for (TMenuItemRadio *Item : FItems)
    Item->FChecked = Item == FSelected;
}

bool TMenuItemRadioGroup::Previous(bool Wrap, TMenuItemRadio *&Item) const
{
  Item = nullptr;
  const Integer I = IndexOf(FSelected);
  if (!FSelected || I < 0)
    return false;
  // In a group of 3 with the first selected, P is -1 and becomes 2 with Wrap, else 0, which gives
  // back the selected item itself.
  Integer P = I - 1;
  if (P < 0)
    P = Wrap ? Count() - 1 : 0;
  Item = FItems[static_cast<size_t>(P)];
  return true;
}

bool TMenuItemRadioGroup::Next(bool Wrap, TMenuItemRadio *&Item) const
{
  Item = nullptr;
  const Integer I = IndexOf(FSelected);
  if (!FSelected || I < 0)
    return false;
  Integer N = I + 1;
  if (N >= Count())
    N = Wrap ? 0 : Count() - 1;
  Item = FItems[static_cast<size_t>(N)];
  return true;
}

// TMenuItemRadio ----------------------------------------------------------------------

TMenuItemRadio::TMenuItemRadio(const std::string &ACaption, Integer AIntData, bool AChecked,
                               bool AAutoCheckedToggle)
    : TMenuItemChecked(ACaption, AIntData, AChecked, AAutoCheckedToggle)
{
  MakeOwnGroup();
}

TMenuItemRadio::TMenuItemRadio(const std::string &ACaption, Integer AIntData, const std::string &AKeyString,
                               bool AChecked, bool AAutoCheckedToggle)
    : TMenuItemChecked(ACaption, AIntData, AKeyString, AChecked, AAutoCheckedToggle)
{
  MakeOwnGroup();
}

TMenuItemRadio::TMenuItemRadio(const std::string &ACaption, Integer AIntData, TKey AKey, bool AChecked,
                               bool AAutoCheckedToggle)
    : TMenuItemChecked(ACaption, AIntData, AKey, AChecked, AAutoCheckedToggle)
{
  MakeOwnGroup();
}

void TMenuItemRadio::MakeOwnGroup()
{
  // A group exists from construction on, so the methods of a new item can rely on one; Add or the
  // destructor frees it once it is empty.
  FGroup = new TMenuItemRadioGroup();
  FGroup->FItems.push_back(this);
  if (FChecked)
    FGroup->FSelected = this;
}

TMenuItemRadio::~TMenuItemRadio()
{
  if (FGroup) {
    // Remove clears FGroup, so the pointer is kept in a local to free the group if this was its
    // last member.
    TMenuItemRadioGroup *G = FGroup;
    G->Remove(this);
    if (G->FItems.empty())
      delete G;
  }
}

void TMenuItemRadio::SetGroup(TMenuItemRadioGroup *Value)
{
  if (Value)
    Value->Add(this);
}

void TMenuItemRadio::SetChecked(bool Value)
{
  // The item's own check is set first and the group follows: checking an item unchecks the other
  // members, unchecking the selected one leaves none selected.
  TMenuItemChecked::SetChecked(Value);
  if (!FGroup)
    return;
  if (FGroup->FSelected == this) {
    if (!Value)
      FGroup->SetSelected(nullptr);
  } else if (Value)
    FGroup->SetSelected(this);
}

void TMenuItemRadio::Toggle()
{
  if (FGroup)
    FGroup->SetSelected(this);
}

// TMenuItemToggleFullScreen -----------------------------------------------------------

TMenuItemToggleFullScreen::TMenuItemToggleFullScreen(bool InitialFullScreen)
    : TMenuItemChecked("_Full Screen", 0, keyF11, InitialFullScreen, true)
{
}

bool TMenuItemToggleFullScreen::DoClick()
{
  // The base class flips the check mark. The true returned below ends DoMenuClick, so the window's
  // callbacks do not hear of this click; without a window only the check mark changes.
  if (TMenuItemChecked::DoClick())
    return true;
  if (TZelmarWindow *W = Window())
    W->SetFullScreen(!W->FullScreen());
  return true;
}

// Shortcuts -----------------------------------------------------------------------------

TMenuItem *FindMenuShortcut(TMenu &Menu, TKey Key, const std::string &KeyString, TModifierKeys Modifiers)
{
  for (Integer I = 0; I < Menu.Count(); ++I) {
    TMenuEntry *E = Menu.Entries(I);
    // A disabled submenu hides its whole subtree, and separators fit neither cast. Menu itself is
    // not tested, so DoKeyDown checks that the main menu is enabled before it searches.
    if (auto *Sub = dynamic_cast<TMenu *>(E)) {
      if (!Sub->Enabled())
        continue;
      if (TMenuItem *Found = FindMenuShortcut(*Sub, Key, KeyString, Modifiers))
        return Found;
    } else if (auto *Item = dynamic_cast<TMenuItem *>(E)) {
      if (Item->Enabled() && Item->KeyMatches(Key, KeyString, Modifiers))
        return Item;
    }
  }
  return nullptr;
}

} // namespace zelmar

// The window's side -------------------------------------------------------------------

namespace zelmar {

void TZelmarWindow::SetMainMenu(TMenu *Value)
{
  if (FMainMenu == Value)
    return;
  // One menu may replace another while the window is open; only a change between having a menu and
  // having none is refused.
  if (!FClosed && (FMainMenu == nullptr) != (Value == nullptr))
    throw EInternalError(
        "While TZelmarWindow is not Closed, you can't set MainMenu from nil to non-nil or from "
        "non-nil to nil");
  if (FMainMenu) {
    // MenuFinalize works on FMainMenu, so it has to run while that is still the old menu, which is
    // detached here and not freed.
    MenuFinalize();
    FMainMenu->ParentWindow = nullptr;
  }
  FMainMenu = Value;
  if (FMainMenu) {
    FMainMenu->ParentWindow = this;
    MenuInitialize();
  }
}

void TZelmarWindow::MenuUpdateBegin()
{
  ++FMenuUpdateLevel;
}

void TZelmarWindow::MenuUpdateEnd()
{
  // Calls nest: after two Begin calls only the second End runs the pending initialization. An End
  // without a Begin is ignored.
  if (FMenuUpdateLevel > 0 && --FMenuUpdateLevel == 0 && FMenuInitializePending) {
    FMenuInitializePending = false;
    MenuInitialize();
  }
}

void TZelmarWindow::MenuInitialize()
{
  // Inside an update the request is only noted; MenuUpdateEnd carries it out once, however many
  // came.
  if (FMenuUpdateLevel > 0) {
    FMenuInitializePending = true;
    return;
  }
  if (!FClosed && MainMenuVisible && FMainMenu)
    FMenuInitialized = true;
}

void TZelmarWindow::MenuFinalize()
{
  if (FMenuUpdateLevel == 0 && !FClosed && MainMenuVisible && FMainMenu) {
    FMainMenu->ClearHandles();
    FMenuInitialized = false;
  }
}

void TZelmarWindow::DoMenuClick(TMenuItem *Item)
{
  if (FMainMenu && !FMainMenu->Enabled())
    return;
  MakeCurrent();
  if (Item->DoClick())
    return;
  // DoClick may have made another context current, so this window's is set again before the
  // callbacks.
  MakeCurrent();
  if (OnMenuClick)
    OnMenuClick(*FContainer, Item);
  if (OnMenuItemClick)
    OnMenuItemClick(Item);
}

} // namespace zelmar
