#pragma once
// The one rule for files named inside a model file (buffers, images, material
// libraries, texture maps): the name is resolved against the model's URL with
// CombineUri, so "../textures/wood.png", absolute paths and URLs are followed as
// written. A model read from http or https stays on its own host: it may not reach
// file: URLs (or any other scheme but data:) nor another host (UriRemoteOriginAllows).
//
//   const std::string Url = ModelRelativeReference(BaseUrl, "../textures/wood.png");
//   if (Url.empty()) ... warn (ModelReferenceRefusal says why) and skip ...

#include <string>

namespace zelmar {

/* Empty when Name, named inside the model at BaseUrl, may be followed; else the reason,
   for a warning ("a model read from http://h/ may not reach file: URLs nor other
   hosts"). Backslashes count as folder separators. */
std::string ModelReferenceRefusal(const std::string &BaseUrl, const std::string &Name);

/* The URL of Name, named inside the model at BaseUrl: CombineUri of the two (backslashes
   turned into slashes; a data: URI as it is), or the empty string when
   ModelReferenceRefusal refuses it. */
std::string ModelRelativeReference(const std::string &BaseUrl, const std::string &Name);

} // namespace zelmar
