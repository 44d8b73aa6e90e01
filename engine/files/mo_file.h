#pragma once
// A reader of GNU gettext .mo catalogues (either byte order): the table of
// source strings and their translations, and the catalogue's hashed lookup.
// Every offset and length in the file is checked against its size; a
// malformed file raises EMOFileError.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EMOFileError, EDataError)

class TMOFile : public TObject {
  ZELMAR_CLASS_NAME(TMOFile)
public:
  /* Parses the catalogue held in Data. */
  explicit TMOFile(std::string Data);
  /* Parses the catalogue read from the stream's position to its end. */
  explicit TMOFile(TStream &Stream);

  /* The number of strings. */
  Integer Count() const { return static_cast<Integer>(FSources.size()); }
  /* The source string (msgid, with a context: context + character 4 + msgid) at Index. */
  const std::string &Source(Integer Index) const;
  /* The translation at Index (plural forms separated by NUL characters). */
  const std::string &Translation(Integer Index) const;

  /* Finds Key among the msgids (a plural entry by its singular msgid) through
     the hash table (or, in a file without one, by binary search) and stores
     its translation (the singular form). */
  bool Find(std::string_view Key, std::string &Translated) const;
  /* The translation of Key, or the empty string when the catalogue lacks it. */
  std::string Translate(std::string_view Key) const;

  /* The hash function of .mo catalogues. */
  static Cardinal HashString(std::string_view S);

private:
  void Parse(const std::string &Data);
  Integer IndexOf(std::string_view Key) const;

  std::vector<std::string> FSources;
  std::vector<std::string> FTranslations;
  std::vector<Cardinal> FHashTable;
};

} // namespace zelmar
