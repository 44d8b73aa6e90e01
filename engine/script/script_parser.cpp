/*
 * Builds expression trees and user-function programs from script text by recursive descent, with
 * one TParser method per precedence level, each calling the next tighter one. The public functions
 * mark the caller's variables as not owned, run a lexer and a TParser over the text and then
 * insist that the lexer has reached the end. Each expression method leaves the lexer on the first
 * token it did not use and reports the height of its subtree through Height. Operators and calls
 * become nodes in Call. The typed and constant variants wrap or evaluate the tree that
 * ParseNonAssignmentExpression returns.
 */
#include "engine/script/script_parser.h"

#include <algorithm>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/string_utils.h"
#include "engine/script/script_core_functions.h"

namespace zelmar {

// Read when an error passes through ParseNonAssignmentExpression, so the typed and constant
// parsers built on it are affected too, while ParseExpression and ParseProgram are not.
bool ErrorsIncludeExpressionText = false;

namespace {

using TOwner = TZelScriptExpressionOwner;

/* One parse: the lexer, the variables in force and the nesting guard. The
   height of every subtree is tracked, so that long operator chains (which
   nest to the left) are bounded like parentheses: evaluating and freeing the
   tree recurse as deep as it is high. */
class TParser {
public:
  // FMaxDepth is at least 1, so a limit of zero or below still admits a single constant or
  // variable, whose height is 1. The lexer is held by reference and must outlive the parser.
  TParser(TZelScriptLexer &Lexer, std::vector<TZelScriptValue *> Variables, bool Assignments,
          TZelScriptEnvironment *Environment)
      : FLexer(Lexer), FVariables(std::move(Variables)), FAssignments(Assignments), FEnvironment(Environment),
        FMaxDepth(std::max(1, Limits().ScriptMaxNestingDepth))
  {
  }

  TOwner FullExpression(int &Height);
  TOwner Comparison(int &Height);
  void UserFunction(TZelScriptProgram &Program, std::span<TZelScriptValue *const> ProgramVariables);

private:
  /* Counts one level of descent for the lifetime of the guard. */
  class TDescent {
  public:
    explicit TDescent(TParser &Parser) : FParser(Parser)
    {
      // The level is counted before the check, so with a limit of 3 the fourth open level raises
      // the error. A constructor that throws never runs its destructor, so the count then stays
      // raised; the error ends the parse.
      if (++FParser.FDepth > FParser.FMaxDepth)
        FParser.RaiseTooDeep();
    }
    ~TDescent() { --FParser.FDepth; }
    TDescent(const TDescent &) = delete;
    TDescent &operator=(const TDescent &) = delete;

  private:
    TParser &FParser;
  };

  [[noreturn]] void RaiseTooDeep() const
  {
    throw EZelScriptParserError(
        FLexer, Format("ZelmarScript expression is nested deeper than %d levels", {Integer(FMaxDepth)}));
  }
  // Bounds the height of the tree, while TDescent bounds the recursion of the parser itself. Both
  // are needed: "1+1+1" loops in Sum without descending, yet gives a tree of height 3.
  void CheckHeight(int Height) const
  {
    if (Height > FMaxDepth)
      RaiseTooDeep();
  }

  TOwner Assignment(int &Height);
  TOwner Sum(int &Height);
  TOwner Term(int &Height);
  TOwner Factor(int &Height);
  // Parentheses and arguments admit sequences and assignments only when the whole parse does,
  // which keeps ":=" out of a non-assignment expression at any depth.
  TOwner Nested(int &Height) { return FAssignments ? FullExpression(Height) : Comparison(Height); }
  /* A new call of Class taking over Arguments, with the parser's environment. */
  TOwner Call(const TClassInfo &Class, std::vector<TOwner> &Arguments);
  TOwner Binary(const TClassInfo &Class, TOwner Left, TOwner Right);
  template <class T> TOwner Constant(T *Value)
  {
    Value->SetEnvironment(FEnvironment);
    return TOwner(Value);
  }
  TZelScriptValue *FindVariable(const std::string &Name) const;

  TZelScriptLexer &FLexer;
  std::vector<TZelScriptValue *> FVariables;
  bool FAssignments;
  TZelScriptEnvironment *FEnvironment;
  int FMaxDepth;
  int FDepth = 0;
};

TOwner TParser::Call(const TClassInfo &Class, std::vector<TOwner> &Arguments)
{
  std::vector<TZelScriptExpression *> Raw;
  // Reserving first means that push_back cannot reallocate, and so cannot throw, once a pointer
  // has been released and has no owner.
  Raw.reserve(Arguments.size());
  for (TOwner &A : Arguments)
    Raw.push_back(A.release());
  Arguments.clear();
  TZelScriptFunction *F;
  try {
    F = FunctionClassData(Class).Create(Raw);
  } catch (const EZelScriptFunctionArgumentsError &E) {
    throw EZelScriptParserError(FLexer, E.Message());
  }
  F->SetEnvironment(FEnvironment);
  return TOwner(F);
}

TOwner TParser::Binary(const TClassInfo &Class, TOwner Left, TOwner Right)
{
  std::vector<TOwner> Arguments;
  Arguments.push_back(std::move(Left));
  Arguments.push_back(std::move(Right));
  return Call(Class, Arguments);
}

// The first match wins, so the order of FVariables decides which name hides another. Null means
// that no name fits, and Factor turns that into an error.
TZelScriptValue *TParser::FindVariable(const std::string &Name) const
{
  for (TZelScriptValue *V : FVariables)
    if (SameTexts(V->Name(), Name, true))
      return V;
  return nullptr;
}

// All parts go into one TZelScriptSequence node instead of a nested chain, so "a; b; c" has height
// 2. A semicolon must be followed by another expression: at the end of the text Factor rejects the
// missing one.
TOwner TParser::FullExpression(int &Height)
{
  TOwner First = Assignment(Height);
  if (FLexer.Token() != tokSemicolon)
    return First;
  std::vector<TOwner> Parts;
  Parts.push_back(std::move(First));
  while (FLexer.Token() == tokSemicolon) {
    FLexer.NextToken();
    int H;
    Parts.push_back(Assignment(H));
    Height = std::max(Height, H);
  }
  CheckHeight(++Height);
  return Call(TZelScriptSequence::StaticClassInfo(), Parts);
}

TOwner TParser::Assignment(int &Height)
{
  TOwner Target = Comparison(Height);
  if (FLexer.Token() != tokAssignment)
    return Target;
  FLexer.NextToken();
  // The recursion makes "a := b := c" group as a := (b := c), with height 3. Each ":=" is one more
  // level of recursion, hence the guard, which the loops for the other binary operators do not
  // need.
  TDescent Guard(*this);
  int H;
  TOwner Source = Assignment(H);
  Height = std::max(Height, H);
  CheckHeight(++Height);
  return Binary(TZelScriptAssignment::StaticClassInfo(), std::move(Target), std::move(Source));
}

TOwner TParser::Comparison(int &Height)
{
  // Looping instead of recursing groups to the left: "1 < 2 < 3" becomes (1 < 2) < 3. The tree so
  // far becomes the left operand, so each further operator adds at least one to Height.
  TOwner Left = Sum(Height);
  for (;;) {
    const TClassInfo *Class;
    switch (FLexer.Token()) {
    case tokGreater:
      Class = &TZelScriptGreater::StaticClassInfo();
      break;
    case tokLesser:
      Class = &TZelScriptLesser::StaticClassInfo();
      break;
    case tokGreaterEqual:
      Class = &TZelScriptGreaterEq::StaticClassInfo();
      break;
    case tokLesserEqual:
      Class = &TZelScriptLesserEq::StaticClassInfo();
      break;
    case tokEqual:
      Class = &TZelScriptEqual::StaticClassInfo();
      break;
    case tokNotEqual:
      Class = &TZelScriptNotEqual::StaticClassInfo();
      break;
    default:
      return Left;
    }
    FLexer.NextToken();
    int H;
    TOwner Right = Sum(H);
    Height = std::max(Height, H);
    CheckHeight(++Height);
    Left = Binary(*Class, std::move(Left), std::move(Right));
  }
}

TOwner TParser::Sum(int &Height)
{
  TOwner Left = Term(Height);
  for (;;) {
    const TClassInfo *Class;
    if (FLexer.Token() == tokPlus)
      Class = &TZelScriptAdd::StaticClassInfo();
    else if (FLexer.Token() == tokMinus)
      Class = &TZelScriptSubtract::StaticClassInfo();
    else
      return Left;
    FLexer.NextToken();
    int H;
    TOwner Right = Term(H);
    Height = std::max(Height, H);
    CheckHeight(++Height);
    Left = Binary(*Class, std::move(Left), std::move(Right));
  }
}

TOwner TParser::Term(int &Height)
{
  TOwner Left = Factor(Height);
  for (;;) {
    const TClassInfo *Class;
    // These operators share one level, so "2 * 3 ^ 2" groups as (2 * 3) ^ 2 and "2 ^ 3 ^ 2" as (2
    // ^ 3) ^ 2.
    switch (FLexer.Token()) {
    case tokMultiply:
      Class = &TZelScriptMultiply::StaticClassInfo();
      break;
    case tokFDivide:
      Class = &TZelScriptFloatDivide::StaticClassInfo();
      break;
    case tokIDivide:
      Class = &TZelScriptIntDivide::StaticClassInfo();
      break;
    case tokPower:
      Class = &TZelScriptPower::StaticClassInfo();
      break;
    case tokModulo:
      Class = &TZelScriptModulo::StaticClassInfo();
      break;
    default:
      return Left;
    }
    FLexer.NextToken();
    int H;
    TOwner Right = Factor(H);
    Height = std::max(Height, H);
    CheckHeight(++Height);
    Left = Binary(*Class, std::move(Left), std::move(Right));
  }
}

TOwner TParser::Factor(int &Height)
{
  // The height of a leaf. Calls and unary minus raise it, while parentheses pass on the height of
  // their content, since they create no node.
  Height = 1;
  switch (FLexer.Token()) {
  case tokInteger: {
    TOwner V = Constant(new TZelScriptInteger(false, FLexer.TokenInteger()));
    FLexer.NextToken();
    return V;
  }
  case tokFloat: {
    TOwner V = Constant(new TZelScriptFloat(false, FLexer.TokenFloat()));
    FLexer.NextToken();
    return V;
  }
  case tokBoolean: {
    TOwner V = Constant(new TZelScriptBoolean(false, FLexer.TokenBoolean()));
    FLexer.NextToken();
    return V;
  }
  case tokString: {
    TOwner V = Constant(new TZelScriptString(false, FLexer.TokenString()));
    FLexer.NextToken();
    return V;
  }
  case tokIdentifier: {
    TZelScriptValue *V = FindVariable(FLexer.TokenString());
    if (!V)
      throw EZelScriptParserError(FLexer, Format("Undefined identifier \"%s\"", {FLexer.TokenString()}));
    FLexer.NextToken();
    // The owner wraps a variable that belongs to someone else. This relies on TakeVariables or
    // UserFunction having set OwnedByParent to false, so that the same variable can stand in many
    // places of the tree.
    return TOwner(V);
  }
  case tokFunctionName: {
    const TClassInfo &Class = *FLexer.TokenFunctionClass();
    TDescent Guard(*this);
    FLexer.NextToken();
    FLexer.CheckTokenIs(tokLParen);
    FLexer.NextToken();
    std::vector<TOwner> Arguments;
    int MaxHeight = 0;
    if (FLexer.Token() != tokRParen)
      for (;;) {
        int H;
        Arguments.push_back(Nested(H));
        MaxHeight = std::max(MaxHeight, H);
        if (FLexer.Token() == tokRParen)
          break;
        FLexer.CheckTokenIs(tokComma);
        FLexer.NextToken();
      }
    // Both ways out of the argument list leave the lexer on the closing parenthesis. Without
    // arguments MaxHeight is still 0, which gives the call the height of a leaf.
    FLexer.NextToken();
    Height = MaxHeight + 1;
    CheckHeight(Height);
    return Call(Class, Arguments);
  }
  case tokMinus: {
    TDescent Guard(*this);
    FLexer.NextToken();
    std::vector<TOwner> Arguments;
    int H;
    // Only a factor follows, so the minus binds tighter than the binary operators: "-a ^ b" is
    // (-a) ^ b. In "--a" each minus takes one level of descent and one of height.
    Arguments.push_back(Factor(H));
    Height = H + 1;
    CheckHeight(Height);
    return Call(TZelScriptNegate::StaticClassInfo(), Arguments);
  }
  case tokLParen: {
    TDescent Guard(*this);
    FLexer.NextToken();
    TOwner Inner = Nested(Height);
    FLexer.CheckTokenIs(tokRParen);
    FLexer.NextToken();
    return Inner;
  }
  default:
    throw EZelScriptParserError(FLexer, "Incorrect expression factor: \"" + FLexer.TokenDescription() + "\"");
  }
}

// Expects the lexer just past the function keyword. The body ends at the first token that cannot
// continue an expression, which lets the next function follow directly; a semicolon before it
// would demand another expression and fail.
void TParser::UserFunction(TZelScriptProgram &Program, std::span<TZelScriptValue *const> ProgramVariables)
{
  auto Function = std::make_unique<TZelScriptUserFunction>();
  FLexer.CheckTokenIs(tokIdentifier);
  Function->Name = FLexer.TokenString();
  FLexer.NextToken();
  FLexer.CheckTokenIs(tokLParen);
  FLexer.NextToken();
  FVariables.clear();
  if (FLexer.Token() != tokRParen)
    for (;;) {
      FLexer.CheckTokenIs(tokIdentifier);
      auto *P = new TZelScriptParameterValue(true);
      Function->Parameters.Add(P);
      // The body may name a parameter several times or not at all, so its tree must not free it;
      // Parameters already holds it.
      P->SetOwnedByParent(false);
      P->SetName(FLexer.TokenString());
      P->SetEnvironment(&Program.Environment());
      FVariables.push_back(P);
      FLexer.NextToken();
      if (FLexer.Token() == tokRParen)
        break;
      FLexer.CheckTokenIs(tokComma);
      FLexer.NextToken();
    }
  FLexer.NextToken();
  // Appended after the parameters, so that a parameter hides a program variable of the same name.
  FVariables.insert(FVariables.end(), ProgramVariables.begin(), ProgramVariables.end());
  int Height;
  Function->Body = FullExpression(Height).release();
  Program.Functions.push_back(std::move(Function));
}

// Changes the ownership mark on the caller's own objects, and the change outlasts the parse, even
// a failed one.
std::vector<TZelScriptValue *> TakeVariables(std::span<TZelScriptValue *const> Variables)
{
  for (TZelScriptValue *V : Variables)
    V->SetOwnedByParent(false);
  return {Variables.begin(), Variables.end()};
}

TOwner Parse(const std::string &Text, std::span<TZelScriptValue *const> Variables, bool Assignments)
{
  std::vector<TZelScriptValue *> Vars = TakeVariables(Variables);
  TZelScriptLexer Lexer(Text);
  TParser Parser(Lexer, std::move(Vars), Assignments, nullptr);
  int Height;
  TOwner Result = Assignments ? Parser.FullExpression(Height) : Parser.Comparison(Height);
  // Without this check "1 2" would be accepted as 1, and "a := 1" in a parse without assignments
  // as a.
  Lexer.CheckTokenIs(tokEnd);
  return Result;
}

TOwner Wrap(const TClassInfo &Class, TOwner Inner)
{
  TZelScriptExpression *Raw = Inner.release();
  return TOwner(FunctionClassData(Class).Create(std::span<TZelScriptExpression *const>(&Raw, 1)));
}

bool IsBlank(const std::string &Text)
{
  // Empty text counts as blank. Without the cast, bytes from 0x80 up would be negative where char
  // is signed, and would pass as blank.
  return std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) <= ' '; });
}

} // namespace

TZelScriptExpressionOwner ParseExpression(const std::string &Text,
                                          std::span<TZelScriptValue *const> Variables)
{
  return Parse(Text, Variables, true);
}

TZelScriptExpressionOwner ParseNonAssignmentExpression(const std::string &Text,
                                                       std::span<TZelScriptValue *const> Variables)
{
  try {
    return Parse(Text, Variables, false);
  } catch (EZelScriptError &E) {
    if (ErrorsIncludeExpressionText)
      E.SetMessage(E.Message() + "\nThe error above is inside expression:\n" + Text);
    // Rethrowing the caught object keeps its real type, so ParseConstant can still recognise a
    // syntax error.
    throw;
  }
}

TZelScriptExpressionOwner ParseFloatExpression(const std::string &Text,
                                               std::span<TZelScriptValue *const> Variables)
{
  return Wrap(TZelScriptFloatFun::StaticClassInfo(), ParseNonAssignmentExpression(Text, Variables));
}

TZelScriptExpressionOwner ParseIntExpression(const std::string &Text,
                                             std::span<TZelScriptValue *const> Variables)
{
  return Wrap(TZelScriptInt::StaticClassInfo(), ParseNonAssignmentExpression(Text, Variables));
}

TZelScriptExpressionOwner ParseStringExpression(const std::string &Text,
                                                std::span<TZelScriptValue *const> Variables)
{
  return Wrap(TZelScriptStringFun::StaticClassInfo(), ParseNonAssignmentExpression(Text, Variables));
}

TZelScriptExpressionOwner ParseBoolExpression(const std::string &Text,
                                              std::span<TZelScriptValue *const> Variables)
{
  return Wrap(TZelScriptBool::StaticClassInfo(), ParseNonAssignmentExpression(Text, Variables));
}

namespace {

TOwner ParseConstant(const std::string &Text,
                     TOwner (*ParseTyped)(const std::string &, std::span<TZelScriptValue *const>),
                     const char *EmptyMessage, const char *Prefix)
{
  try {
    return ParseTyped(Text, {});
  } catch (EZelScriptSyntaxError &E) {
    if (IsBlank(Text))
      E.SetMessage(EmptyMessage);
    else
      E.SetMessage(Prefix + E.Message());
    throw;
  }
}

} // namespace

Extended ParseConstantFloatExpression(const std::string &Text)
{
  TOwner E = ParseConstant(Text, &ParseFloatExpression, "Empty string is not a valid float value",
                           "Error when parsing constant float expression: ");
  // E stays alive until the number has been copied, as the result may be part of the tree. A null
  // result also ends in the error below, because dynamic_cast passes null through.
  TZelScriptValue *V = E->Execute();
  auto F = dynamic_cast<TZelScriptFloat *>(V);
  if (!F)
    throw EZelScriptError("Constant float expression has no float value");
  return F->Value();
}

Int64 ParseConstantIntExpression(const std::string &Text)
{
  TOwner E = ParseConstant(Text, &ParseIntExpression, "Empty string is not a valid integer value",
                           "Error when parsing constant integer expression: ");
  TZelScriptValue *V = E->Execute();
  auto I = dynamic_cast<TZelScriptInteger *>(V);
  if (!I)
    throw EZelScriptError("Constant integer expression has no integer value");
  return I->Value();
}

std::unique_ptr<TZelScriptProgram> ParseProgram(const std::string &Text,
                                                std::span<TZelScriptValue *const> Variables)
{
  std::vector<TZelScriptValue *> Vars = TakeVariables(Variables);
  auto Program = std::make_unique<TZelScriptProgram>();
  TZelScriptLexer Lexer(Text);
  // The parser starts without variables because UserFunction builds the list anew for each
  // function. A text without functions gives an empty program.
  TParser Parser(Lexer, {}, true, &Program->Environment());
  while (Lexer.Token() == tokFunctionKeyword) {
    Lexer.NextToken();
    Parser.UserFunction(*Program, Vars);
  }
  Lexer.CheckTokenIs(tokEnd);
  return Program;
}

std::unique_ptr<TZelScriptProgram> ParseProgram(const std::string &Text, const TZelScriptValueList &Variables)
{
  return ParseProgram(Text, Variables.Items());
}

} // namespace zelmar
