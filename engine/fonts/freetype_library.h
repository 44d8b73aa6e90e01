#pragma once
// FreeType 2, opened at run time: "libfreetype.so", then "libfreetype.so.6".
// The entry points live in freetype_library_internal.h (only .cpp files include
// FreeType's headers).

#include <string>
#include <vector>

namespace zelmar {

/* Opens the library once; true when it and every entry point we use were found.
   A library that opens but lacks a symbol raises EDynLibError. */
bool FreeTypeLibraryLoaded();
/* Closes the library (at shutdown; the font manager must be gone). */
void UnloadFreeTypeLibrary();
/* The names FreeTypeLibraryLoaded tries, in order (by default "libfreetype.so",
   "libfreetype.so.6"); closes the library, so the next use opens it again. Tests
   reach the missing-library path through a name that does not exist. */
void SetFreeTypeLibraryNames(const std::vector<std::string> &Names);

} // namespace zelmar
