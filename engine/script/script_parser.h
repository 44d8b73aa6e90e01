#pragma once
// The ZelmarScript parser: text to expression trees and programs, by recursive
// descent over TZelScriptLexer. The caller gives the variables the text may
// name (matched ignoring ASCII case, the first match wins); the tree refers to
// them without owning them. The caller owns what is returned.
//
// Precedence, lowest first: ";", ":=" (right-associative), the comparisons,
// "+" "-", then "*" "/" "div" "^" "%" together, unary "-", factors. Nesting
// deeper than Limits().ScriptMaxNestingDepth raises EZelScriptParserError.

#include <memory>
#include <span>
#include <string>

#include "engine/script/script_control.h"
#include "engine/script/script_lexer.h"

namespace zelmar {

/* When set, errors of ParseNonAssignmentExpression get the expression text appended. Off by default. */
extern bool ErrorsIncludeExpressionText;

/* A full expression: sequences and assignments allowed everywhere. */
TZelScriptExpressionOwner ParseExpression(const std::string &Text,
                                          std::span<TZelScriptValue *const> Variables = {});
/* An expression without sequences and assignments, also inside parentheses and arguments. */
TZelScriptExpressionOwner ParseNonAssignmentExpression(const std::string &Text,
                                                       std::span<TZelScriptValue *const> Variables = {});
/* ParseNonAssignmentExpression wrapped in a call of "float", "int", "string" or "bool". */
TZelScriptExpressionOwner ParseFloatExpression(const std::string &Text,
                                               std::span<TZelScriptValue *const> Variables = {});
TZelScriptExpressionOwner ParseIntExpression(const std::string &Text,
                                             std::span<TZelScriptValue *const> Variables = {});
TZelScriptExpressionOwner ParseStringExpression(const std::string &Text,
                                                std::span<TZelScriptValue *const> Variables = {});
TZelScriptExpressionOwner ParseBoolExpression(const std::string &Text,
                                              std::span<TZelScriptValue *const> Variables = {});

/* The value of a float expression without variables. A syntax error gets the
   prefix "Error when parsing constant float expression: " (or becomes "Empty
   string is not a valid float value" for a blank text); evaluation errors pass unchanged. */
Extended ParseConstantFloatExpression(const std::string &Text);
/* The same for integers. */
Int64 ParseConstantIntExpression(const std::string &Text);

/* Zero or more user functions ("function name(params) body"). */
std::unique_ptr<TZelScriptProgram> ParseProgram(const std::string &Text,
                                                std::span<TZelScriptValue *const> Variables = {});
std::unique_ptr<TZelScriptProgram> ParseProgram(const std::string &Text,
                                                const TZelScriptValueList &Variables);

} // namespace zelmar
