#pragma once
// What a document may reach by the URLs it names: a document read from a remote
// origin (http, https) reaches only its own origin (the same protocol, host and port)
// and data: URIs, the rule browsers keep; a local document reaches what it names.
// Used by every reader that follows the URLs of a document (X3D nodes, model loaders).

#include <string>

namespace zelmar {

/* "protocol://host:port" of an http or https URL, lower case, the port always written
   (80 and 443 when none is given); empty for any other URL. */
std::string UrlOrigin(const std::string &Url);

/* Whether a document read from DocumentUrl may reach Url (both absolute): always from a
   document that is not remote; from a remote one only Url of the same origin or a
   data: URI. */
bool UrlReachableFrom(const std::string &DocumentUrl, const std::string &Url);

} // namespace zelmar
