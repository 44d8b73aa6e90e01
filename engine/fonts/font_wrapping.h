#pragma once
// Word wrapping shared by BreakLines and the rich text.

#include <string>
#include <string_view>

#include "engine/base/base_types.h"

namespace zelmar {

class TZelmarAbstractFont;

/* Walks Line from pen X: the first character is always taken, each further one
   while X + its width <= MaxWidth. True when a character did not fit; FitBytes is
   then the byte length of the characters taken. X grows by their widths. */
bool FitCharacters(TZelmarAbstractFont &Font, std::string_view Line, Single MaxWidth, Single &X,
                   Integer &FitBytes);
/* Splits Line at the last tab, LF, CR or space within its first FitBytes bytes
   (dropping it), else after FitBytes bytes. */
bool SplitAtBreak(std::string_view Line, Integer FitBytes, std::string &Kept, std::string &Rest);

} // namespace zelmar
