/*
 * Assembles GLSL source for the vertex, geometry and fragment stages by inserting text at marker
 * comments, and can have the result checked by an external validator. Each stage holds a list of
 * source units. Plug renames an effect's PLUG_ procedures, inserts calls to them at the matching
 * comments and appends the effect as a further unit; the markers stay in place, so later effects
 * can use the same points. FinishGeometryShader belongs after the last plug, since it drops or
 * merges the geometry units and scans the vertex units for varyings to forward.
 */
#include "engine/render/shader.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/base/file_utils.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/process_runner.h"
#include "engine/base/string_utils.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/glsl_program.h"

namespace zelmar {

namespace {

/* Without the characters up to the blank at both ends. */
std::string Trim(const std::string &S)
{
  // The cast keeps bytes above 127 from turning negative and being taken for blanks. Text made
  // only of blanks ends with First equal to Last and gives an empty string.
  std::size_t First = 0, Last = S.size();
  while (First < Last && static_cast<unsigned char>(S[First]) <= ' ')
    ++First;
  while (Last > First && static_cast<unsigned char>(S[Last - 1]) <= ' ')
    --Last;
  return S.substr(First, Last - First);
}

bool IsBlankChar(char C)
{
  return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

std::vector<std::string> BlankSeparatedTokens(const std::string &S)
{
  std::vector<std::string> Result;
  std::size_t i = 0;
  // Runs of blanks count as one separator, and blanks at either end produce no empty token.
  while (i < S.size()) {
    while (i < S.size() && IsBlankChar(S[i]))
      ++i;
    const std::size_t Start = i;
    while (i < S.size() && !IsBlankChar(S[i]))
      ++i;
    if (i > Start)
      Result.push_back(S.substr(Start, i - Start));
  }
  return Result;
}

bool IsPassthroughType(const std::string &TypeName)
{
  // Restricted to floating-point types because the generated geometry code builds a zero as
  // type(0.0) and accumulates values multiplied by a scale.
  for (const char *Allowed : {"float", "vec2", "vec3", "vec4", "mat2", "mat3", "mat4"})
    if (TypeName == Allowed)
      return true;
  return false;
}

} // namespace

void TShader::Clear()
{
  FSourcePending = false;
  for (TShaderType ShaderType : {stVertex, stGeometry, stFragment})
    FSource[ShaderType].Clear();
  // Procedure numbering restarts, so plugging the same effects in the same order again yields the
  // same generated names.
  FPlugCounter = 0;
  FWarnMissingPlugs = true;
  FGeometryShaderMainDefined = false;
  ClearGenerator();
}

bool TShader::PlugAtMarker(TZelmarStringList &Code, Integer CodeIndex, const std::string &Marker,
                           const std::string &Value, bool InsertAtBeginIfNotFound)
{
  bool Result = false;
  if (CodeIndex >= 0 && CodeIndex < Code.Count()) {
    std::string Unit = Code[CodeIndex];
    const std::size_t Found = Unit.find(Marker);
    if (Found != std::string::npos) {
      // The text goes in front of the marker, which stays. Inserting A and then B therefore gives
      // A, B, marker, in call order.
      Unit.insert(Found, Value + "\n");
      Result = true;
    } else if (InsertAtBeginIfNotFound) {
      // After the #version line of an author's code: nothing may come before it.
      std::size_t Start = 0;
      const std::size_t First = Unit.find_first_not_of(" \t\r\n");
      if (First != std::string::npos && Unit.compare(First, 8, "#version") == 0) {
        // A unit that is just a #version line without a newline needs one added; otherwise the
        // search below would find nothing and Start would wrap to 0, putting the text before
        // #version. Repeated insertions at the beginning end up in reverse order, unlike those at
        // a marker.
        if (Unit.find('\n', First) == std::string::npos)
          Unit += "\n";
        Start = Unit.find('\n', First) + 1;
      }
      Unit.insert(Start, Value + "\n");
      Result = true;
    }
    if (Result)
      Code.SetStrings(CodeIndex, std::move(Unit));
  }
  // An index outside the list also ends here, so an empty stage warns like a missing marker unless
  // warnings are off.
  if (!Result && FWarnMissingPlugs)
    WriteWarning("Shader", Format("Plug point \"%s\" not found", {Marker}));
  return Result;
}

void TShader::AddDefine(const std::string &Name, TShaderType ShaderType, bool Early)
{
  const std::string Marker = Early ? PlugDeclarationsEarlyMarker : PlugDeclarationsMarker;
  TZelmarStringList &Code = SeededSource()[ShaderType];
  // Units are separate pieces of source, so a define in one is not visible in another; each unit
  // gets its own copy.
  for (Integer i = 0; i < Code.Count(); ++i)
    PlugAtMarker(Code, i, Marker, "#define " + Name, true);
}

bool TShader::InsertPlugCalls(TZelmarStringList &Code, TShaderType EffectPartType,
                              const std::string &PlugName, const std::string &ProcedureName,
                              const std::string &ForwardDeclaration, bool ForwardDeclareInFinalShader)
{
  // The trailing blank ends the name, so plugging "color" does not match a point named
  // "color_final".
  const std::string PlugComment = "/* PLUG: " + PlugName + " ";
  bool Result = false;
  for (Integer i = 0; i < Code.Count(); ++i) {
    std::string Unit = Code[i];
    bool Inserted = false;
    std::size_t Found = Unit.find(PlugComment);
    while (Found != std::string::npos) {
      const std::size_t ArgumentsStart = Found + PlugComment.size();
      const std::size_t Close = Unit.find("*/", ArgumentsStart);
      if (Close == std::string::npos) {
        WriteWarning("Shader", Format("Plug comment \"%s\" not properly closed, treating like not declared",
                                      {PlugComment}));
        break;
      }
      const std::string Call =
          ProcedureName + Trim(Unit.substr(ArgumentsStart, Close - ArgumentsStart)) + ";\n";
      // Close was measured before this insertion, so the next search adds the call's length and 2
      // for the closing mark. In the example above, with the comment at 0, Close is 22 and the
      // call has 23 characters, so the search resumes at 47, right after the comment.
      Unit.insert(Found, Call);
      Inserted = true;
      // Past the comment that stays, so later fragments can plug into the same point.
      Found = Unit.find(PlugComment, Close + Call.size() + 2);
    }
    if (!Inserted)
      continue;
    // Stored before the declaration is plugged, because PlugAtMarker reads the unit back from the
    // list; storing afterwards would erase the declaration.
    Code.SetStrings(i, std::move(Unit));
    Result = true;
    // The procedure's body lives in a unit of its own, so each unit that calls it needs a forward
    // declaration. With the flag set, the one for unit 0 goes to the first unit of this shader's
    // own source instead of Code.
    if (ForwardDeclareInFinalShader && i == 0)
      PlugAtMarker(SeededSource()[EffectPartType], 0, PlugDeclarationsMarker, ForwardDeclaration, true);
    else
      PlugAtMarker(Code, i, PlugDeclarationsMarker, ForwardDeclaration, true);
  }
  return Result;
}

void TShader::Plug(TShaderType EffectPartType, std::string PlugValue, TShaderSource *CompleteCode,
                   bool ForwardDeclareInFinalShader)
{
  if (!CompleteCode)
    CompleteCode = &SeededSource();
  TZelmarStringList &Code = (*CompleteCode)[EffectPartType];
  TZelmarStringList &OwnCode = SeededSource()[EffectPartType];
  // A stage without any source of its own cannot take plugs; the effect is dropped here without a
  // warning.
  if (OwnCode.Count() == 0)
    return;
  if (EffectPartType == stGeometry && PlugValue.find("main()") != std::string::npos)
    FGeometryShaderMainDefined = true;

  std::string PlugName, DeclaredParameters;
  // Each pass handles one procedure name. The renaming removes that PLUG_ name from the text, so
  // the next search finds another one and the loop ends when none is left.
  while (true) {
    FindPlugName(PlugValue, PlugName, DeclaredParameters);
    if (PlugName.empty())
      break;
    if (PlugName == "texture_coord_shift")
      PlugAtMarker(SeededSource()[stFragment], 0, PlugDeclarationsMarker, "#define HAS_TEXTURE_COORD_SHIFT",
                   false);
    if (PlugName == "texture_apply")
      WriteWarningUncategorized(
          "Using PLUG_texture_apply is deprecated. Upgrade to 1. PLUG_main_texture_apply (to do something "
          "after main texture application; but remember that it happens *before* lighting application in "
          "case "
          "of Phong shading), 2. or PLUG_fragment_modify (to do final fragment color adjustment)");

    // The counter keeps names unique when several effects plug into the same point. At counter 3,
    // PLUG_fragment_modify becomes plugged_3_fragment_modify, both in its definition and in the
    // calls.
    const std::string ProcedureName = "plugged_" + std::to_string(FPlugCounter) + "_" + PlugName;
    ReplaceAllInPlace(PlugValue, "PLUG_" + PlugName, ProcedureName, false);
    ++FPlugCounter;
    const std::string ForwardDeclaration = "void " + ProcedureName + DeclaredParameters + ";\n";

    bool Found = InsertPlugCalls(Code, EffectPartType, PlugName, ProcedureName, ForwardDeclaration,
                                 ForwardDeclareInFinalShader);
    // The given code is tried first, and this shader's own source only when nothing matched there,
    // so one procedure is not called from both.
    if (!Found && &Code != &OwnCode)
      Found = InsertPlugCalls(OwnCode, EffectPartType, PlugName, ProcedureName, ForwardDeclaration,
                              ForwardDeclareInFinalShader);
    if (!Found && FWarnMissingPlugs)
      WriteWarning("Shader", Format("Plug name \"%s\" not declared (in shader type \"%s\")",
                                    {PlugName, ShaderTypeName(EffectPartType)}));
  }
  // Appended after the calls are placed, so plug points inside this effect are open to later
  // effects but not to its own procedures. It is added even when no point was found.
  Code.Add(std::move(PlugValue));
}

// Forwards marked vertex varyings through the geometry stage, which otherwise would cut the
// fragment stage off from them. Each gets an input array, an output with the suffix _geoshader,
// and statements that copy, zero or accumulate it.
void TShader::PassVaryingsThroughGeometry()
{
  const std::string Marker = VaryingPassthroughMarker;
  std::vector<TVaryingPassthrough> Passthroughs;
  const TZelmarStringList &Vertex = SeededSource()[stVertex];
  for (Integer i = 0; i < Vertex.Count(); ++i) {
    const std::string &Unit = Vertex[i];
    std::size_t Found = Unit.find(Marker);
    while (Found != std::string::npos) {
      std::size_t Start = Found + Marker.size();
      while (Start < Unit.size() && IsBlankChar(Unit[Start]))
        ++Start;
      const std::size_t Semicolon = Unit.find(';', Start);
      if (Semicolon == std::string::npos)
        throw EGLSLError(Format("Missing \";\" after \"%s\"", {Marker}));
      const std::string Declaration = Unit.substr(Start, Semicolon - Start);
      const std::vector<std::string> Tokens = BlankSeparatedTokens(Declaration);
      // Exactly three words are accepted. A precision qualifier, as in "varying highp vec3 n",
      // makes four and throws.
      if (Tokens.size() != 3 || Tokens[0] != "varying")
        throw EGLSLError(Format("Expected \"varying <type> <name>;\" after \"%s\", but got \"%s\"",
                                {Marker, Declaration}));
      if (!IsPassthroughType(Tokens[1]))
        throw EGLSLError(
            Format("Invalid type \"%s\" for varying variable marked with \"%s\"", {Tokens[1], Marker}));
      TVaryingPassthrough &Passthrough = Passthroughs.emplace_back();
      Passthrough.Name = Tokens[2];
      Passthrough.GeometryName = Tokens[2] + "_geoshader";
      Passthrough.TypeName = Tokens[1];
      Found = Unit.find(Marker, Semicolon + 1);
    }
  }
  if (Passthroughs.empty())
    return;

  std::string Declarations, Setters, Zeros, Adders, Defines;
  for (const TVaryingPassthrough &P : Passthroughs) {
    Declarations += Format("in %s %s[ZELMAR_GEOMETRY_INPUT_SIZE];", {P.TypeName, P.Name}) + "\n" +
                    Format("out %s %s;", {P.TypeName, P.GeometryName}) + "\n";
    Setters += Format("%s  = %s[index];", {P.GeometryName, P.Name}) + "\n";
    Zeros += Format("%s = %s(0.0);", {P.GeometryName, P.TypeName}) + "\n";
    Adders += Format("%s += %s[index] * scale;", {P.GeometryName, P.Name}) + "\n";
    // Fragment code keeps using the vertex name: for "varying vec3 normal_eye" the define maps
    // normal_eye to normal_eye_geoshader, the name the geometry stage writes.
    Defines += Format("#define %s %s", {P.Name, P.GeometryName}) + "\n";
  }
  TZelmarStringList &Geometry = SeededSource()[stGeometry];
  PlugAtMarker(Geometry, 0, "/* PLUG-DECLARATIONS", Declarations, false);
  PlugAtMarker(Geometry, 0, "/* PLUG: geometry_vertex_set", Setters, false);
  PlugAtMarker(Geometry, 0, "/* PLUG: geometry_vertex_zero", Zeros, false);
  PlugAtMarker(Geometry, 0, "/* PLUG: geometry_vertex_add", Adders, false);
  TZelmarStringList &Fragment = SeededSource()[stFragment];
  // Placed at the early marker so that the define comes before the fragment's own declaration of
  // the varying, which must be renamed as well.
  for (Integer i = 0; i < Fragment.Count(); ++i)
    PlugAtMarker(Fragment, i, PlugDeclarationsEarlyMarker, Defines, true);
}

void TShader::FinishGeometryShader()
{
  TZelmarStringList &Geometry = SeededSource()[stGeometry];
  // Without a main() the geometry units cannot form a stage, so they are all discarded and the
  // vertex outputs go straight to the fragment stage under their original names.
  if (!FGeometryShaderMainDefined) {
    Geometry.Clear();
    return;
  }
  if (Geometry.Count() != 0)
    PassVaryingsThroughGeometry();

  // Inputs are unsized arrays: their size comes from the input primitive's layout, and
  // some compilers reject gl_in.length() as an array size.
  for (Integer i = 0; i < Geometry.Count(); ++i) {
    // Runs after the varyings are passed through, because that step adds arrays using the same
    // placeholder: normal_eye[ZELMAR_GEOMETRY_INPUT_SIZE] becomes normal_eye[].
    std::string Unit = Geometry[i];
    ReplaceAllInPlace(Unit, "ZELMAR_GEOMETRY_INPUT_SIZE", "", false);
    Geometry.SetStrings(i, std::move(Unit));
  }

  for (Integer i = 0; i < Geometry.Count(); ++i)
    if (Geometry[i].find(ShaderMoveToLastMarker) != std::string::npos) {
      // The marked unit goes to the end and the whole list is joined into one unit. The list has
      // been rebuilt by then, so the loop must stop here.
      std::string Last = Geometry[i];
      Geometry.Delete(i);
      Geometry.Add(std::move(Last));
      std::string Joined;
      for (Integer j = 0; j < Geometry.Count(); ++j) {
        if (j > 0)
          Joined += "\n";
        Joined += Geometry[j];
      }
      Geometry.Clear();
      Geometry.Add(std::move(Joined));
      break;
    }
}

bool ShaderValidatorAvailable()
{
  return !FindProgram("glslangValidator").empty();
}

bool ValidateShaderSourceExternally(const TShaderSource &Source, std::string &Log, bool Upgrade)
{
  const std::string Exe = FindProgramOrFail("glslangValidator");
  namespace fs = std::filesystem;
  // The process id and a clock reading make the directory name differ between processes and
  // between successive calls.
  const fs::path Dir = fs::temp_directory_path() /
                       ("zelmar-glsl-" + std::to_string(getpid()) + "-" +
                        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(Dir);
  // This option makes the validator link the units together, so mismatches between stages are
  // reported as well as errors within one unit.
  std::vector<std::string> Parameters{"-l"};
  static const char *const Extensions[] = {"vert", "geom", "frag"};
  for (TShaderType T : {stVertex, stGeometry, stFragment})
    for (Integer i = 0; i < Source[T].Count(); ++i) {
      // The validator takes the stage from the extension, giving names such as 0.vert, 1.vert and
      // 0.frag. Extensions is indexed by the stage value, so its order must follow TShaderType.
      const fs::path File = Dir / (std::to_string(i) + "." + Extensions[std::size_t(T)]);
      const std::string Text = ShaderSourceWithPrelude(T, Source[T][i], Upgrade);
      std::FILE *F = std::fopen(File.c_str(), "wb");
      if (F == nullptr)
        throw Exception("Cannot write " + File.string());
      std::fwrite(Text.data(), 1, Text.size(), F);
      std::fclose(F);
      Parameters.push_back(File.string());
    }
  int ExitStatus = 0;
  Log.clear();
  try {
    RunCommandCapture(Dir.string(), Exe, Parameters, Log, ExitStatus);
  } catch (...) {
    // The directory is removed before the exception goes on. The error_code form keeps a failed
    // removal from replacing the original error.
    std::error_code Ignored;
    fs::remove_all(Dir, Ignored);
    throw;
  }
  std::error_code Ignored;
  fs::remove_all(Dir, Ignored);
  return ExitStatus == 0;
}

} // namespace zelmar
