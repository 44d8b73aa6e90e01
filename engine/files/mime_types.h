#pragma once
// MIME types by file extension: the process-wide map from lower-case
// extension (with its dot) to MIME type, and the MIME queries of URLs.

#include <string>
#include <unordered_map>

namespace zelmar {

using TMimeExtensionMap = std::unordered_map<std::string, std::string>;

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
