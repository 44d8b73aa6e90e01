#pragma once
// X3D names: a reversible encoding of any text into a valid X3D name (node names,
// routes, imports and exports written to scene files), and the lenient search of
// texture files that model importers use.

#include <string>
#include <string_view>

#include "engine/math/vectors.h"

namespace zelmar {

/* The prefix of encoded names. */
inline constexpr std::string_view X3DNameEncodingPrefix = "ZelmarEncoded_";

/* True when S is empty, or its first byte may start a name and no byte is invalid in
   a name (bytes 0..32, " # ' ( ) , . : [ ] \ { } |; +, - and digits only not first). */
bool IsValidX3DName(std::string_view S);
/* S when it is a valid name and no keyword of the classic encoding (such as "NULL" or
   "TO"); otherwise the prefix and S with every code point above
   127, "$" and every invalid name character written as "$<decimal code point>$".
   A byte that is not part of valid UTF-8 is written as "$b<decimal byte>$" (with a
   warning), so different texts never encode alike. */
std::string EncodeX3DName(std::string_view S);
/* The text that EncodeX3DName encoded; S unchanged without the prefix. A broken
   encoding (an unmatched "$", a code that is not a Unicode scalar value) warns and
   gives S without the prefix. */
std::string DecodeX3DName(std::string_view S);

/* S with every backslash replaced by a slash. */
std::string BackslashesToSlashes(std::string_view S);
/* The URL to use for the texture TextureUrl of the model at BaseUrl, relative to the
   model's directory: the name as found (letter case may differ), possibly in a
   "textures/" or "Textures/" subdirectory, or its file name alone; TextureUrl with
   slashes when nothing is found. Warns (category "Texture") when the result differs. */
std::string SearchTextureFile(const std::string &BaseUrl, const std::string &TextureUrl);
/* The mean over the axes of A[i] / B[i]; an axis with |B[i]| <= 0.0001 adds 0. */
Single AverageScale(const TVector3 &A, const TVector3 &B);

} // namespace zelmar
