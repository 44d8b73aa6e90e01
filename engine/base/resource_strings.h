#pragma once
// The program's translatable texts: dialog captions such as "OK" and "Cancel", and
// messages. The library that owns a text registers it once, in its start-up step, under
// a name ("zelmar_ui.SOk") with its original English text, and reads the current text
// through the handle; a gettext catalogue can replace the texts
// (TranslateResourceStringsFromUrl, engine/files/design_translation.h).
//
//   const TResourceString &SOk = RegisterResourceString("zelmar_ui.SOk", "OK");
//   Button->SetCaption(SOk.Text());
//
// Main-thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/object.h"

namespace zelmar {

class TResourceString : public TObject {
  ZELMAR_CLASS_NAME(TResourceString)
public:
  TResourceString(std::string AName, std::string AOriginal);
  const std::string &Name() const { return FName; }
  /* The text as the program was written with it. */
  const std::string &Original() const { return FOriginal; }
  /* The text to show: the translation when one was given, else the original. */
  const std::string &Text() const { return FText; }
  void SetText(std::string Value) { FText = std::move(Value); }

private:
  std::string FName, FOriginal, FText;
};

/* Registers a translatable text and returns its handle, valid until FinalizeResourceStrings.
   Registering a name again returns the same handle; with another original text it raises
   EInternalError. An empty name or original text, or a name with white space, raises
   EInternalError too. */
const TResourceString &RegisterResourceString(const std::string &Name, const std::string &Original);
/* The registered text of that name, or nullptr. */
TResourceString *FindResourceString(std::string_view Name);
/* The current text of a registered name; EInternalError for an unknown name. */
const std::string &ResourceString(std::string_view Name);
/* Every registered text, in the order of registration. */
std::vector<TResourceString *> ResourceStrings();
/* Gives every registered text its original back. */
void ResetResourceStrings();

/* Forgets every registered text (their handles become invalid). */
void FinalizeResourceStrings();

} // namespace zelmar
