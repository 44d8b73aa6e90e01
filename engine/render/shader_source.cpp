/*
 * Holds the stock text of the geometry stage, joins the unit lists of two programs stage by stage,
 * and finds the plug function that a fragment declares. FindPlugName walks the text from one PLUG_
 * to the next, checks the characters around the name, and hands the text after it to
 * ParameterList, which matches the parentheses. A candidate that fails any check leaves the
 * outputs empty and the walk goes on to the next one.
 */
#include "engine/render/shader_source.h"

#include "engine/base/log.h"

namespace zelmar {

// The two marker comments in this text must stay letter for letter equal to ShaderMoveToLastMarker
// and PlugDeclarationsMarker in the header: they are written out again here, and the compiler does
// not check that they agree.
const char *const DefaultGeometryShaderCode =
    "/* Default geometry shader code.\n"
    "   Defines geometryVertexSet, geometryVertexZero, geometryVertexAdd\n"
    "   for the author's geometry shader main(), which it does not define. */\n"
    "\n"
    "/* SHADER-MOVE-TO-LAST */\n"
    "\n"
    "/* PLUG-DECLARATIONS */\n"
    "\n"
    "void geometryVertexSet(int index)\n"
    "{\n"
    "  /* PLUG: geometry_vertex_set (index) */\n"
    "}\n"
    "\n"
    "void geometryVertexZero()\n"
    "{\n"
    "  /* PLUG: geometry_vertex_zero () */\n"
    "}\n"
    "\n"
    "void geometryVertexAdd(int index, float scale)\n"
    "{\n"
    "  /* PLUG: geometry_vertex_add (index, scale) */\n"
    "}\n";

void TShaderSource::Append(const TShaderSource &Other, TShaderType MainType)
{
  for (TShaderType ShaderType : {stVertex, stGeometry, stFragment}) {
    TZelmarStringList &Own = (*this)[ShaderType];
    // A stage without units here stays out of the program even when Other has some, since Other's
    // later units would otherwise arrive with no main unit at index 0.
    if (Own.Count() == 0)
      continue;
    const TZelmarStringList &Added = Other[ShaderType];
    // With MainType stVertex and three vertex units in Other, units 1 and 2 are added, while the
    // other two stages are copied from unit 0.
    for (Integer i = ShaderType == MainType ? 1 : 0; i < Added.Count(); ++i)
      Own.Add(Added[i]);
  }
}

namespace {

bool IsPlugWhitespace(char C)
{
  return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

bool IsIdentifierChar(char C)
{
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

/* The parameter list starting at or after Position (whitespace, then "("), with both
   parentheses; false, with a log line, when it is malformed. */
bool ParameterList(const std::string &Code, std::size_t Position, std::string &Parameters)
{
  while (Position < Code.size() && IsPlugWhitespace(Code[Position]))
    ++Position;
  if (Position >= Code.size()) {
    WriteLog("Shader", "PLUG declaration unexpected end (no opening parenthesis \"(\") ");
    return false;
  }
  if (Code[Position] != '(') {
    WriteLog("Shader", "PLUG declaration unexpected character \"" + std::string(1, Code[Position]) +
                           "\" (expected opening parenthesis \"(\") in \"" + Code + "\"");
    return false;
  }
  const std::size_t Open = Position;
  // The scan starts on "(", so Depth is 1 before any ")" is met. In "(float a[int(2)])" it goes 1,
  // 2, 1, 0 and the list ends at the last character.
  int Depth = 0;
  for (; Position < Code.size(); ++Position) {
    if (Code[Position] == '(')
      ++Depth;
    else if (Code[Position] == ')' && --Depth == 0) {
      Parameters = Code.substr(Open, Position - Open + 1);
      return true;
    }
  }
  WriteLog("Shader", "PLUG declaration unexpected end (no closing parenthesis \")\")");
  return false;
}

} // namespace

void FindPlugName(const std::string &Code, std::string &PlugName, std::string &DeclaredParameters)
{
  PlugName.clear();
  DeclaredParameters.clear();
  std::size_t SearchStart = 0;
  while (true) {
    const std::size_t Found = Code.find("PLUG_", SearchStart);
    if (Found == std::string::npos)
      return;
    // Moving past the five characters of PLUG_ before any check lets each continue below resume
    // further on, so the loop ends; it is also where the name starts.
    SearchStart = Found + 5;
    // Skips PLUG_ inside a longer identifier, such as MY_PLUG_x.
    if (Found != 0 && !IsPlugWhitespace(Code[Found - 1]))
      continue;
    if (SearchStart >= Code.size() || !IsIdentifierChar(Code[SearchStart]))
      continue;
    std::size_t NameEnd = SearchStart;
    while (NameEnd < Code.size() && IsIdentifierChar(Code[NameEnd]))
      ++NameEnd;
    std::size_t AfterName = NameEnd;
    while (AfterName < Code.size() && IsPlugWhitespace(Code[AfterName]))
      ++AfterName;
    if (AfterName >= Code.size() || Code[AfterName] != '(')
      continue;
    std::string Parameters;
    if (!ParameterList(Code, NameEnd, Parameters))
      continue;
    // "void PLUG_tint(inout vec4 c)" gives the name "tint" and the parameters "(inout vec4 c)".
    PlugName = Code.substr(SearchStart, NameEnd - SearchStart);
    DeclaredParameters = Parameters;
    return;
  }
}

} // namespace zelmar
