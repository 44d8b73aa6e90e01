#pragma once
// Translating designs with gettext catalogues, and writing the PO entries of
// their translatable properties. Each property is identified by the message
// context "zelmar-components" and the id GroupName.ComponentName.PropertyName,
// where the group is the design file's name without extension.
//
//   UseDesignTranslations("zelmar-data:/translations/de.mo");  // designs loaded from now on are translated
//   std::string Po = GenerateGetTextPo("zelmar-data:/*.zelmar-user-interface");
//   TranslateResourceStringsFromUrl("zelmar-data:/translations/de.mo"); // captions, messages
//
// Main-thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/files/mo_file.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(ETranslationEmptyId, Exception)

/* The message context of design properties. */
inline constexpr const char *DesignTranslationContext = "zelmar-components";

/* A gettext catalogue read from a URL. */
class TZelmarMOFile : public TMOFile {
  ZELMAR_CLASS_NAME(TZelmarMOFile)
public:
  /* Reads the whole URL into memory and parses it: raises EDownloadError or EMOFileError. */
  explicit TZelmarMOFile(const std::string &Url);

  /* Whether Key is one of the source strings (linear search). */
  bool ContainsKey(const std::string &Key) const;
  /* The same for the key Context + character 4 + Id. */
  bool ContainsKey(const std::string &Context, const std::string &Id) const;
  /* The translation of the key Context + character 4 + Id ("" when missing). */
  std::string Translate(const std::string &Context, const std::string &Id) const;
  using TMOFile::Translate;
  /* Calls Add with every code point of every translated string. */
  void AddAllTranslatedCharacters(const std::function<void(Cardinal CodePoint)> &Add) const;
};

/* A new catalogue read from Url. */
std::unique_ptr<TZelmarMOFile> OpenMoFile(const std::string &Url);
/* Opens the catalogue, passes every code point of its translations to Add, frees it. */
void AddTranslatedCharacters(const std::string &Url, const std::function<void(Cardinal CodePoint)> &Add);

/* Selects the catalogue that translates designs loaded through a factory with
   a translation group from now on; an empty URL switches translation off. */
void UseDesignTranslations(const std::string &MoUrl);
/* Translates the properties of one instantiated design (a warning for each key
   the catalogue lacks). */
void TranslateDesignProperties(TComponent *Component, const std::string &GroupName,
                               const TZelmarMOFile &Catalogue);

/* The PO entries of the translatable properties of a component tree. Raises
   ECheckFailed for an empty GroupName, ETranslationEmptyId for an id with a space. */
std::string GenerateGetTextPo(TComponent *Component, const std::string &GroupName);
/* The PO entries of every design file matching FileMask (searched recursively). */
std::string GenerateGetTextPo(const std::string &FileMask);

/* One PO entry. ContextForm: msgctxt Context, msgid Id, msgstr Text; else
   (nothing for an empty Text) "#: Id", msgctxt, msgid Text, msgstr "". */
std::string FormatPoEntry(const std::string &Context, const std::string &Id, const std::string &Text,
                          bool ContextForm);
/* Text in PO quotes: carriage returns removed, backslash, line feed and double quote escaped. */
std::string PoQuoteString(const std::string &Text);

/* Translates the program's resource strings (engine/base/resource_strings.h) from a
   catalogue: a string takes the translation of the entry whose msgctxt is its name and msgid
   its original text, else of the entry whose msgid is its original text; a string the
   catalogue lacks (or leaves untranslated) gets its original back. */
void TranslateResourceStrings(const TMOFile &Catalogue);
/* The same from the catalogue at Url, then frees it. Raises EDownloadError or EMOFileError
   before changing any string. */
void TranslateResourceStringsFromUrl(const std::string &Url);
/* The PO entries of the registered resource strings, for translators: one per original text,
   "#: " and the names of the strings that have it, msgid the text, msgstr empty. */
std::string GenerateResourceStringsPo();

/* Frees the design catalogue and clears the translation hook. */
void FinalizeDesignTranslation();

} // namespace zelmar
