#pragma once
// The one rule for files named inside a model file (buffers, images, material
// libraries, texture maps): only a data: URI, or a relative URI that stays under the
// model's own folder, is followed. Absolute paths, URIs with a scheme (file:, http:,
// a drive letter) and ".." segments that climb above the folder are refused, so a
// model can never make the engine read or fetch anything outside its folder.
//
//   const std::string Url = ModelRelativeReference(BaseUrl, "textures/wood.png");
//   if (Url.empty()) ... warn and skip ...

#include <string>

namespace zelmar {

/* Whether Uri may be followed from a model file: a data: URI, or a relative URI (no
   scheme, no leading slash or backslash) whose ".." segments never climb above the
   model's folder. Backslashes count as folder separators. */
bool ModelReferenceAllowed(const std::string &Uri);

/* The URL of Name, named inside the model at BaseUrl: the combined URL when
   ModelReferenceAllowed (backslashes turned into slashes; a data: URI as it is),
   else the empty string. */
std::string ModelRelativeReference(const std::string &BaseUrl, const std::string &Name);

} // namespace zelmar
