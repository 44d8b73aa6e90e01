/*
 * Lists the FreeType functions in use once, as a macro, and declares a pointer for each from that
 * list. The source file that loads the library expands the same list to define, resolve and clear
 * the pointers, so the four stay in step.
 */
#pragma once
// FreeType's entry points as function pointers, resolved by FreeTypeLibraryLoaded.
// Include in .cpp files only.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

namespace zelmar::freetype {

// X is a macro applied to each name. To use another FreeType function, add it here and nowhere
// else; it then becomes required, since loading fails when a listed symbol is not found. For
// example, X(FT_Done_Face) declares, defines or resolves freetype::FT_Done_Face, depending on the
// macro passed in.
#define ZELMAR_FREETYPE_ENTRY_POINTS(X)                                                                      \
  X(FT_Done_Face)                                                                                            \
  X(FT_Done_FreeType)                                                                                        \
  X(FT_Get_Char_Index)                                                                                       \
  X(FT_Get_Kerning)                                                                                          \
  X(FT_Init_FreeType)                                                                                        \
  X(FT_Load_Char)                                                                                            \
  X(FT_Load_Glyph)                                                                                           \
  X(FT_Open_Face)                                                                                            \
  X(FT_New_Memory_Face)                                                                                      \
  X(FT_Set_Char_Size)                                                                                        \
  X(FT_Set_Pixel_Sizes)                                                                                      \
  X(FT_Set_Transform)                                                                                        \
  X(FT_Outline_Decompose)                                                                                    \
  X(FT_Library_Version)                                                                                      \
  X(FT_Get_Glyph)                                                                                            \
  X(FT_Glyph_Copy)                                                                                           \
  X(FT_Glyph_To_Bitmap)                                                                                      \
  X(FT_Glyph_Transform)                                                                                      \
  X(FT_Done_Glyph)                                                                                           \
  X(FT_Glyph_Get_CBox)

// The type is taken from FreeType's own prototype, so the pointer always matches the header. The
// leading :: selects the global function, not the pointer of the same name in this namespace.
#define ZELMAR_FREETYPE_DECLARE(Name) extern decltype(&::Name) Name;
ZELMAR_FREETYPE_ENTRY_POINTS(ZELMAR_FREETYPE_DECLARE)
#undef ZELMAR_FREETYPE_DECLARE

} // namespace zelmar::freetype
