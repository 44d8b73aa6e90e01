#pragma once
// The ZelmarScript core library: the operators and built-in functions on
// integers, floats, booleans and strings. Each is a function class carrying
// only its names; the handlers registered by RegisterCoreHandlers compute.
//
// Integer arithmetic is 64-bit two's complement and wraps; integer division
// and modulo by zero (and the lowest value by -1) raise EDivByZero, which
// Execute reports as a math error. Floats are long double with every
// exception masked: NaN and infinities flow until Execute checks the result.

#include <string>

#include "engine/script/script_functions.h"

namespace zelmar {

ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptAdd)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSubtract)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptMultiply)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptFloatDivide)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptIntDivide)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptModulo)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptPower)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptNegate)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptGreater)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptLesser)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptGreaterEq)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptLesserEq)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptEqual)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptNotEqual)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSin)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCos)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptTan)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCotan)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArcSin)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArcCos)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArcTan)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArcCotan)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSinh)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCosh)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptTanh)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCotanh)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptLog2)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptLn)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptLog)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptPower2)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptExp)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSqr)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSqrt)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSgn)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptAbs)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptMax)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptMin)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCeil)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptFloor)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptRound)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptRandom)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptLerp)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptDeg)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptOr)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptAnd)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptNot)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptInt)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptFloatFun)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptBool)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptStringFun)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptWriteln)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCharacterFromCode)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptShortcut)

/* The answer of the input shortcut lookup behind "shortcut". */
enum TZelScriptShortcutLookup {
  slFound,      // Description holds the shortcut's bindings
  slNotFound,   // no shortcut of that name
  slUnavailable // the shortcut list is already finalised
};
/* Finds the named input shortcut (its component name, exactly) and describes its bindings. */
using TZelScriptFindShortcut = TZelScriptShortcutLookup (*)(const std::string &Name,
                                                            std::string &Description);
/* Installed by the viewport library at its start-up; null (the default) behaves
   as an empty shortcut list. */
void SetScriptShortcutLookup(TZelScriptFindShortcut Lookup);

/* Registers the core library's handlers, in the language's order (after RegisterControlHandlers). */
void RegisterCoreHandlers();

/* Base raised to Exponent by repeated squaring, every product modulo 2^32; Exponent 0 gives 1. */
Cardinal UnsignedPower(Cardinal Base, Cardinal Exponent);

} // namespace zelmar
