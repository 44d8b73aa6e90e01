/*
 * Opens FreeType on the first request and fills one function pointer per entry point, all or none.
 * The result is remembered in Tried and Library, so later calls only test a pointer until
 * UnloadFreeTypeLibrary resets both.
 */
#include "engine/fonts/freetype_library.h"

#include <memory>

#include "engine/base/global_owner.h"
#include "engine/files/dyn_lib.h"
#include "engine/fonts/freetype_library_internal.h"

namespace zelmar {

namespace freetype {
#define ZELMAR_FREETYPE_DEFINE(Name) decltype(&::Name) Name = nullptr;
ZELMAR_FREETYPE_ENTRY_POINTS(ZELMAR_FREETYPE_DEFINE)
#undef ZELMAR_FREETYPE_DEFINE
} // namespace freetype

namespace {

TGlobalOwner<TDynLib> Library;
// Set before the attempt, so a failed one is not repeated: later calls return false.
bool Tried = false;
std::vector<std::string> &LibraryNames()
{
  static std::vector<std::string> Names{"libfreetype.so", "libfreetype.so.6"};
  return Names;
}

void ClearEntryPoints()
{
#define ZELMAR_FREETYPE_CLEAR(Name) freetype::Name = nullptr;
  ZELMAR_FREETYPE_ENTRY_POINTS(ZELMAR_FREETYPE_CLEAR)
#undef ZELMAR_FREETYPE_CLEAR
}

} // namespace

bool FreeTypeLibraryLoaded()
{
  if (!Tried) {
    Tried = true;
    // Once a name has opened, the remaining ones are skipped.
    for (const std::string &Name : LibraryNames())
      if (!Library)
        Library = TDynLib::Load(Name, false);
    if (Library) {
      try {
#define ZELMAR_FREETYPE_RESOLVE(Name)                                                                        \
  freetype::Name = reinterpret_cast<decltype(&::Name)>(Library->Symbol(#Name));
        ZELMAR_FREETYPE_ENTRY_POINTS(ZELMAR_FREETYPE_RESOLVE)
#undef ZELMAR_FREETYPE_RESOLVE
      } catch (...) {
        // Some pointers may already be set; they are cleared before the library they point into is
        // closed.
        ClearEntryPoints();
        Library.reset();
        throw;
      }
    }
  }
  return Library != nullptr;
}

void UnloadFreeTypeLibrary()
{
  ClearEntryPoints();
  Library.reset();
  Tried = false;
}

void SetFreeTypeLibraryNames(const std::vector<std::string> &Names)
{
  // Also resets Tried; otherwise the new names would not be tried.
  UnloadFreeTypeLibrary();
  LibraryNames() = Names;
}

} // namespace zelmar
