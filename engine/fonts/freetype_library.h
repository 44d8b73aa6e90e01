#pragma once
// FreeType 2, opened at run time: "libfreetype.so", then "libfreetype.so.6".
// The entry points live in freetype_library_internal.h (only .cpp files include
// FreeType's headers).

namespace zelmar {

/* Opens the library once; true when it and every entry point we use were found.
   A library that opens but lacks a symbol raises EDynLibError. */
bool FreeTypeLibraryLoaded();
/* Closes the library (at shutdown; the font manager must be gone). */
void UnloadFreeTypeLibrary();

} // namespace zelmar
