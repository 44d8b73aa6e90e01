#pragma once
// MIME types by file extension: the process-wide map from extension (with its
// dot, compared ignoring ASCII case) to MIME type, and the MIME queries of URLs.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/registry.h"

namespace zelmar {

/* One extension and its MIME type. */
struct TMimeExtension {
  std::string Extension;
  std::string MimeType;
  TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfExtension(Extension); }
};

/* Extension to MIME type: a registry with one entry per extension, with the
   interface of the dictionary that modules fill (Map[".png"] = "image/png"). */
class TMimeExtensionMap {
public:
  std::size_t size() const { return FEntries.Count(); }
  /* The MIME type of the extension, added empty when absent (add-or-replace). */
  std::string &operator[](const std::string &Extension);
  /* Removes the extension; answers how many entries went (0 or 1). */
  std::size_t erase(const std::string &Extension);
  /* Adds an extension; raises EListError "Duplicates not allowed in dictionary"
     when it is present. */
  void Add(const std::string &Extension, const std::string &MimeType);
  /* The MIME type of the extension, or null. */
  const std::string *Find(std::string_view Extension) const;
  const TRegistry<TMimeExtension> &Entries() const { return FEntries; }

private:
  TRegistry<TMimeExtension> FEntries{{rrExtensionIgnoreCase, rrExtensionUnique}};
};

/* The map, created and filled with the built-in table on the first call.
   Modules add their formats with add-or-replace (Map[".png"] = "image/png"). */
TMimeExtensionMap &UriMimeExtensions();
/* Adds the built-in table; raises EListError "Duplicates not allowed in
   dictionary" when a key is already present. */
void InitializeUriMimeExtensions(TMimeExtensionMap &Map);
/* The number of entries of the built-in table. */
int BuiltInMimeExtensionCount();

/* The MIME type of a URL as its protocol reports it; Gzipped tells that the
   content is gzip-compressed. Empty when unknown. */
std::string UriMimeTypeWithGzip(const std::string &Url, bool &Gzipped);
std::string UriMimeType(const std::string &Url);

/* Frees the map (program end). */
void FinalizeUriMimeExtensions();

} // namespace zelmar
