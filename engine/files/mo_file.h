#pragma once
// A reader of GNU gettext .mo catalogues (either byte order): the table of
// source strings and their translations, and the catalogue's hashed lookup.
// Every offset and length in the file is checked against its size, and the
// strings together may not take more bytes than the file holds (entries that
// share bytes would make every user of the table pay for them again); a
// malformed file raises EMOFileError. The strings are views into the one copy
// of the file that the catalogue keeps.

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
  /* The source string (msgid, with a context: context + character 4 + msgid)
     at Index, valid while the catalogue lives. */
  std::string_view Source(Integer Index) const;
  /* The translation at Index (plural forms separated by NUL characters). */
  std::string_view Translation(Integer Index) const;

  /* Finds Key among the msgids (a plural entry by its singular msgid) through
     the hash table (or, in a file without one, by binary search) and stores
     its translation (the singular form). */
  bool Find(std::string_view Key, std::string &Translated) const;
  /* The translation of Key, or the empty string when the catalogue lacks it. */
  std::string Translate(std::string_view Key) const;

  /* The hash function of .mo catalogues. */
  static Cardinal HashString(std::string_view S);

private:
  /* A string of the file: Length bytes at Offset. */
  struct TSpan {
    Cardinal Offset, Length;
  };
  void Parse();
  Integer IndexOf(std::string_view Key) const;
  std::string_view View(TSpan Span) const { return std::string_view(FData).substr(Span.Offset, Span.Length); }

  std::string FData;
  std::vector<TSpan> FSources;
  std::vector<TSpan> FTranslations;
  std::vector<Cardinal> FHashTable;
};

} // namespace zelmar
