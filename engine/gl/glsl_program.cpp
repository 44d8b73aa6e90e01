/*
 * Builds a GL program from shader sources and feeds values to its uniforms and attributes. The
 * order of use is construct, attach shaders, set transform feedback varyings if wanted, link, then
 * look names up and set values; the caches keep a location from its first lookup, so lookups
 * belong after the link. Setters go through the owner's Enable, which passes the program to the
 * render context when there is one and otherwise straight to UseProgram. The close event and the
 * destructor share one cleanup, which leaves an object with id 0.
 */
#include "engine/gl/glsl_program.h"

#include <utility>

#include "engine/base/application_properties.h"
#include "engine/base/callback_lists.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_version.h"
#include "engine/gl/render_context.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

bool LogShaders = false;
// Read at each AttachShader, so a change affects only shaders attached afterwards.
bool GLSLUpgradeVersion = true;

namespace {

// A null feature record counts as no shader support, so callers need no null check of their own.
bool HaveShaders()
{
  const TGLFeatures *F = GLFeatures();
  return F && F->Shaders;
}

// The per-dimension lookup functions are deprecated since GLSL 1.30 in favour of overloaded
// texture and textureProj; these macros let older sources keep the old names. The last line also
// ends in a newline, because other text is appended directly to it.
const char *const TextureDefines = "#define texture2D texture\n"
                                   "#define texture3D texture\n"
                                   "#define textureCube texture\n"
                                   "#define texture2DProj textureProj\n"
                                   "#define texture3DProj textureProj\n";

// A plain text search: the directive must open the source or directly follow a CR or LF, which
// covers all the usual line endings, and be followed by a space.
bool DeclaresVersion(const std::string &Source)
{
  return Source.starts_with("#version ") || Source.find("\r#version ") != std::string::npos ||
         Source.find("\n#version ") != std::string::npos;
}

const char *BoolStr(bool Value)
{
  return Value ? "True" : "False";
}

} // namespace

const char *ShaderTypeName(TShaderType ShaderType)
{
  switch (ShaderType) {
  case stVertex:
    return "Vertex";
  case stGeometry:
    return "Geometry";
  case stFragment:
    return "Fragment";
  }
  // A value outside the three cases gives an empty text, not null, so the result can be used as a
  // string.
  return "";
}

std::string ShaderSourceWithPrelude(TShaderType ShaderType, const std::string &Source, bool Upgrade)
{
  // GLSL wants #version ahead of all other code, so a source with its own directive can't have a
  // prelude in front and is returned unchanged.
  if (!Upgrade || DeclaresVersion(Source))
    return Source;
  std::string Prelude;
  switch (ShaderType) {
  case stVertex:
    // A varying leaves the vertex shader and enters the fragment shader, so the same word maps to
    // out here and to in below.
    Prelude = std::string("#version 140\n#define ZELMAR_GLSL_VERSION_UPGRADE\n#define attribute in\n"
                          "#define varying out\n") +
              TextureDefines;
    break;
  case stGeometry:
    // Geometry shaders need GLSL 1.50. No keywords or texture functions are mapped here, so the
    // source itself must use in, out and texture.
    Prelude = "#version 150\n#define ZELMAR_GLSL_VERSION_UPGRADE\n";
    break;
  case stFragment:
    // Writes to gl_FragColor are redirected to an output declared here. The word shadowsPrecision
    // is defined as empty and so vanishes from the source.
    Prelude = std::string("#version 140\n#define ZELMAR_GLSL_VERSION_UPGRADE\n#define varying in\n") +
              TextureDefines +
              "#define gl_FragColor zelmar_FragColor\nout mediump vec4 zelmar_FragColor;\n"
              "#define shadowsPrecision\n";
    break;
  }
  return Prelude + Source;
}

// TGLSLUniform --------------------------------------------------------------

bool TGLSLUniform::Prepare() const
{
  // Tested before Owner is used, because NotExisting() gives a uniform with a null Owner.
  if (Location == -1)
    return false;
  // The glUniform* calls act on the program in use, so without this the value would land in
  // whichever program was current.
  Owner->Enable();
  return HaveShaders();
}

void TGLSLUniform::SetValue(bool Value) const
{
  // GL has no boolean setter; a bool uniform is loaded from an integer, with 0 as false.
  if (Prepare())
    glUniform1i(Location, Value ? 1 : 0);
}
void TGLSLUniform::SetValue(Integer Value) const
{
  // Sampler uniforms take their texture unit through this overload too, since GL sets them with
  // glUniform1i.
  if (Prepare())
    glUniform1i(Location, Value);
}
void TGLSLUniform::SetValue(const TVector2Integer &Value) const
{
  // The address of X stands for the whole array, so the components must lie next to each other in
  // order; the other vector setters rely on this too.
  if (Prepare())
    glUniform2iv(Location, 1, &Value.X);
}
void TGLSLUniform::SetValue(const TVector3Integer &Value) const
{
  if (Prepare())
    glUniform3iv(Location, 1, &Value.X);
}
void TGLSLUniform::SetValue(const TVector4Integer &Value) const
{
  if (Prepare())
    glUniform4iv(Location, 1, &Value.X);
}
void TGLSLUniform::SetValue(Single Value) const
{
  if (Prepare())
    glUniform1f(Location, Value);
}
void TGLSLUniform::SetValue(const TVector2 &Value) const
{
  if (Prepare())
    glUniform2fv(Location, 1, &Value.X);
}
void TGLSLUniform::SetValue(const TVector3 &Value) const
{
  if (Prepare())
    glUniform3fv(Location, 1, &Value.X);
}
void TGLSLUniform::SetValue(const TVector4 &Value) const
{
  if (Prepare())
    glUniform4fv(Location, 1, &Value.X);
}
void TGLSLUniform::SetValue(const TMatrix2 &Value) const
{
  // The 0 means no transposing: GL reads the floats column by column, so the first two are column
  // 0. The cast needs the matrix types to be tightly packed floats.
  if (Prepare())
    glUniformMatrix2fv(Location, 1, 0, reinterpret_cast<const GLfloat *>(&Value));
}
void TGLSLUniform::SetValue(const TMatrix3 &Value) const
{
  if (Prepare())
    glUniformMatrix3fv(Location, 1, 0, reinterpret_cast<const GLfloat *>(&Value));
}
void TGLSLUniform::SetValue(const TMatrix4 &Value) const
{
  if (Prepare())
    glUniformMatrix4fv(Location, 1, 0, reinterpret_cast<const GLfloat *>(&Value));
}
void TGLSLUniform::SetValue(const TBooleanList &Value) const
{
  // Spares building the integer copy for a missing uniform; the call at the end would test the
  // location again anyway.
  if (Location == -1)
    return;
  TInt32List Ints;
  for (Int64 i = 0; i < Value.Count(); ++i)
    Ints.Add(Value[i] ? 1 : 0);
  // Goes to the TInt32List overload, which makes the owner current and does the GL call.
  SetValue(Ints);
}
void TGLSLUniform::SetValue(const TInt32List &Value) const
{
  // An empty list gives count 0, which sets nothing. A count above 1 is a GL error unless the
  // uniform is an array.
  if (Prepare())
    glUniform1iv(Location, GLsizei(Value.Count()), Value.data());
}
void TGLSLUniform::SetValue(const TSingleList &Value) const
{
  if (Prepare())
    glUniform1fv(Location, GLsizei(Value.Count()), Value.data());
}
void TGLSLUniform::SetValue(const TVector2List &Value) const
{
  if (Prepare())
    glUniform2fv(Location, GLsizei(Value.Count()), reinterpret_cast<const GLfloat *>(Value.data()));
}
void TGLSLUniform::SetValue(const TVector3List &Value) const
{
  // The count is in vectors, not floats: a list of 4 passes count 4 and GL reads 12 floats.
  if (Prepare())
    glUniform3fv(Location, GLsizei(Value.Count()), reinterpret_cast<const GLfloat *>(Value.data()));
}
void TGLSLUniform::SetValue(const TVector4List &Value) const
{
  if (Prepare())
    glUniform4fv(Location, GLsizei(Value.Count()), reinterpret_cast<const GLfloat *>(Value.data()));
}
void TGLSLUniform::SetValue(const TMatrix3List &Value) const
{
  if (Prepare())
    glUniformMatrix3fv(Location, GLsizei(Value.Count()), 0, reinterpret_cast<const GLfloat *>(Value.data()));
}
void TGLSLUniform::SetValue(const TMatrix4List &Value) const
{
  if (Prepare())
    glUniformMatrix4fv(Location, GLsizei(Value.Count()), 0, reinterpret_cast<const GLfloat *>(Value.data()));
}

// TGLSLAttribute ------------------------------------------------------------

bool TGLSLAttribute::Prepare() const
{
  // As with uniforms, the location is tested first so that a missing attribute doesn't touch
  // Owner. The constant set afterwards is context state kept per location, not per program.
  if (Location == -1)
    return false;
  Owner->Enable();
  return HaveShaders();
}

void TGLSLAttribute::SetValue(Single Value) const
{
  if (Prepare())
    glVertexAttrib1f(GLuint(Location), Value);
}
void TGLSLAttribute::SetValue(const TVector2 &Value) const
{
  if (Prepare())
    glVertexAttrib2fv(GLuint(Location), &Value.X);
}
void TGLSLAttribute::SetValue(const TVector3 &Value) const
{
  if (Prepare())
    glVertexAttrib3fv(GLuint(Location), &Value.X);
}
void TGLSLAttribute::SetValue(const TVector4 &Value) const
{
  if (Prepare())
    glVertexAttrib4fv(GLuint(Location), &Value.X);
}
void TGLSLAttribute::SetValue(const TMatrix3 &Value) const
{
  if (!Prepare())
    return;
  // GL has no matrix form of glVertexAttrib, so each column goes to its own location. With
  // Location 5, floats 0..2 go to 5, 3..5 to 6 and 6..8 to 7.
  const GLfloat *p = reinterpret_cast<const GLfloat *>(&Value);
  for (int i = 0; i < 3; ++i)
    glVertexAttrib3fv(GLuint(Location + i), p + 3 * i);
}
void TGLSLAttribute::SetValue(const TMatrix4 &Value) const
{
  if (!Prepare())
    return;
  // Four columns of four floats: column 2 starts at float 8 and goes to Location + 2.
  const GLfloat *p = reinterpret_cast<const GLfloat *>(&Value);
  for (int i = 0; i < 4; ++i)
    glVertexAttrib4fv(GLuint(Location + i), p + 4 * i);
}
void TGLSLAttribute::SetValue(const TVector4Integer &Value) const
{
  // The integers are converted to floats without scaling, so 255 reaches the shader as 255.0.
  if (Prepare())
    glVertexAttrib4iv(GLuint(Location), &Value.X);
}
void TGLSLAttribute::SetValue(const TVector4Byte &Value) const
{
  // This is the unnormalized call: a byte of 255 arrives as 255.0, not 1.0.
  if (Prepare())
    glVertexAttrib4ubv(GLuint(Location), &Value.X);
}
void TGLSLAttribute::SetValue(double Value) const
{
  if (Prepare())
    glVertexAttrib1d(GLuint(Location), Value);
}

void TGLSLAttribute::EnableArray(TVertexArrayObject *Vao, Integer LocationOffset, Integer Size, Cardinal Type,
                                 bool Normalized, Integer Stride, std::size_t Offset)
{
  if (Location == -1 || !HaveShaders())
    return;
  // The offset picks a matrix column and indexes Enabled, which has four entries. It is checked
  // before any state changes.
  if (LocationOffset < 0 || LocationOffset > 3)
    throw EInternalError("TGLSLAttribute.EnableArray: LocationOffset?");
  // The enable flag and the pointer set below are stored in the bound vertex array object, so Vao
  // must be current first. Without a render context they go to the one already bound.
  if (TRenderContext *R = RenderContext()) {
    R->SetCurrentVao(Vao);
    R->SetCurrentProgram(Owner);
  }
  // The mark lives in this object only. Each lookup by name returns a new object with clear marks,
  // so DisableArray must be called on the object that enabled the arrays.
  Enabled[std::size_t(LocationOffset)] = true;
  glEnableVertexAttribArray(GLuint(Location + LocationOffset));
  // With a buffer bound, GL takes the pointer argument as a byte offset into it, hence the cast.
  // The buffer bound at this moment is remembered, so later binds don't affect the attribute.
  glVertexAttribPointer(GLuint(Location + LocationOffset), Size, Type, Normalized ? 1 : 0, Stride,
                        reinterpret_cast<const void *>(Offset));
}

void TGLSLAttribute::EnableArraySingle(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset)
{
  EnableArray(Vao, 0, 1, GL_FLOAT, false, Stride, Offset);
}
void TGLSLAttribute::EnableArrayVector2(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset)
{
  EnableArray(Vao, 0, 2, GL_FLOAT, false, Stride, Offset);
}
void TGLSLAttribute::EnableArrayVector3(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset)
{
  EnableArray(Vao, 0, 3, GL_FLOAT, false, Stride, Offset);
}
void TGLSLAttribute::EnableArrayVector4(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset)
{
  EnableArray(Vao, 0, 4, GL_FLOAT, false, Stride, Offset);
}
void TGLSLAttribute::EnableArrayMatrix3(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset)
{
  // Columns are 12 bytes apart: Offset 24 gives 24, 36 and 48. Stride is the distance between
  // whole matrices, so packed ones need 36; 0 would make GL step by one column.
  for (Integer i = 0; i < 3; ++i)
    EnableArray(Vao, i, 3, GL_FLOAT, false, Stride, Offset + std::size_t(12 * i));
}
void TGLSLAttribute::EnableArrayMatrix4(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset)
{
  // Columns are 16 bytes apart, at Offset + 0, 16, 32 and 48; packed matrices need a Stride of 64.
  for (Integer i = 0; i < 4; ++i)
    EnableArray(Vao, i, 4, GL_FLOAT, false, Stride, Offset + std::size_t(16 * i));
}

void TGLSLAttribute::DisableArray() const
{
  if (Location == -1 || !HaveShaders())
    return;
  // Acts on the vertex array object bound now; unlike EnableArray it doesn't switch, so the caller
  // must have the right one current.
  for (Integer i = 0; i < 4; ++i)
    if (Enabled[std::size_t(i)])
      glDisableVertexAttribArray(GLuint(Location + i));
}

// TGLSLProgram --------------------------------------------------------------

TGLSLProgram::TGLSLProgram()
{
  if (HaveShaders())
    FProgramId = glCreateProgram();
  // Covers both a context without shaders and a failed glCreateProgram, since the id stays 0 in
  // either case.
  if (FProgramId == 0)
    throw EGLSLError("Cannot create GLSL shader program");
  // Registered only after the id is known to be good: a throwing constructor runs no destructor,
  // so an earlier registration would leave a callback to a dead object.
  ApplicationProperties().OnGLContextCloseObject().Add(
      TNotifyEvent::Method<&TGLSLProgram::GLContextClose>(this));
  FCloseRegistered = true;
}

TGLSLProgram::~TGLSLProgram()
{
  if (FCloseRegistered)
    ApplicationProperties().OnGLContextCloseObject().Remove(
        TNotifyEvent::Method<&TGLSLProgram::GLContextClose>(this));
  // After an earlier context close this finds no shaders and id 0, so nothing is deleted twice.
  GLContextClose(nullptr);
}

void TGLSLProgram::GLContextClose(TObject *)
{
  // Comes first because detaching needs the program id, which is cleared below.
  DetachAllShaders();
  // GL only marks a program for deletion while it is in use, and the render context would
  // otherwise keep a pointer to this object.
  if (TRenderContext *R = RenderContext(); R && R->CurrentProgram() == this)
    R->SetCurrentProgram(nullptr);
  if (FProgramId != 0) {
    glDeleteProgram(FProgramId);
    FProgramId = 0;
  }
  // Locations are valid only for the deleted program. The set of names already reported as missing
  // is kept.
  FUniformLocations.clear();
  FAttributeLocations.clear();
}

void TGLSLProgram::Enable()
{
  // Going through the render context keeps its record of the current program in step with GL; the
  // direct call is for when there is none.
  if (TRenderContext *R = RenderContext())
    R->SetCurrentProgram(this);
  else
    UseProgram(this);
}

void TGLSLProgram::Disable()
{
  if (TRenderContext *R = RenderContext())
    R->SetCurrentProgram(nullptr);
  else
    UseProgram(nullptr);
}

void TGLSLProgram::UseProgram(TGLSLProgram *Program)
{
  if (!Program) {
    // Program 0 means no program in use.
    if (HaveShaders())
      glUseProgram(0);
  } else if (Program->FProgramId == 0) {
    // Id 0 means the cleanup has run. The call warns and selects no program, so drawing doesn't go
    // on with the previous one.
    WriteWarningUncategorized("Trying to use a GLSL shader after the OpenGL context for which it was "
                              "prepared closed; you have to create new TGLSLProgram instance");
    if (HaveShaders())
      glUseProgram(0);
  } else if (HaveShaders())
    glUseProgram(Program->FProgramId);
}

void TGLSLProgram::AttachShader(TShaderType ShaderType, const std::string &Source)
{
  if (!HaveShaders())
    return;
  GLenum GLType;
  switch (ShaderType) {
  case stVertex:
    GLType = GL_VERTEX_SHADER;
    break;
  case stGeometry:
    // Geometry shaders are core from OpenGL 3.2. An unknown version counts as too low.
    if (!GLVersion() || !GLVersion()->AtLeast(3, 2))
      throw EGLSLShaderCompileError("Geometry shaders not supported by your OpenGL version");
    GLType = GL_GEOMETRY_SHADER;
    break;
  case stFragment:
    GLType = GL_FRAGMENT_SHADER;
    break;
  default:
    throw EInternalError("TGLSLProgram.AttachShader ShaderType?");
  }
  // GLSL 1.40 belongs to OpenGL 3.1, so older contexts get the source as written. GLFeatures() is
  // not null here, as HaveShaders() has passed.
  const std::string Compiled =
      ShaderSourceWithPrelude(ShaderType, Source, GLSLUpgradeVersion && GLFeatures()->Version_3_1);
  const GLuint Shader = glCreateShader(GLType);
  const GLchar *Text = Compiled.c_str();
  // With an explicit length GL doesn't look for the terminating zero. Text points into Compiled,
  // which must live until glShaderSource has copied it.
  const GLint Length = GLint(Compiled.size());
  glShaderSource(Shader, 1, &Text, &Length);
  glCompileShader(Shader);
  GLint Status = 0;
  glGetShaderiv(Shader, GL_COMPILE_STATUS, &Status);
  if (Status != 1) {
    // Read before the shader object is deleted, as the log goes with it.
    const std::string Log = ShaderInfoLog(Shader);
    // The failed object is of no use to anyone: free it before raising.
    glDeleteShader(Shader);
    const std::string Line(55, '-');
    // Lists the text with its prelude, so the line numbers in the driver's log match the listing.
    throw EGLSLShaderCompileError(Format("%s shader not compiled:\n%s", {ShaderTypeName(ShaderType), Log}) +
                                  "\n\nThe shader source code is below:\n" + Line + "\n" + Compiled + "\n" +
                                  Line + "\n");
  }
  glAttachShader(FProgramId, Shader);
  // The id is kept so that DetachAllShaders can free the shader and DebugInfo can read its log.
  FShaders.push_back(Shader);
  FAttached[std::size_t(ShaderType)] = true;
}

void TGLSLProgram::AttachShader(TShaderType ShaderType, const TStringList &Parts)
{
  // Each part is compiled alone with its own prelude, so it must declare what it uses from the
  // others; they meet at link time. If one fails, the parts before it stay attached.
  for (Integer i = 0; i < Parts.Count(); ++i)
    AttachShader(ShaderType, Parts.Strings(i));
}

void TGLSLProgram::DetachAllShaders()
{
  for (Cardinal Shader : FShaders) {
    // Detached before deletion, because GL only marks a shader for deletion while it is still
    // attached.
    glDetachShader(FProgramId, Shader);
    glDeleteShader(Shader);
  }
  FShaders.clear();
  FAttached = {};
}

void TGLSLProgram::SetTransformFeedbackVaryings(const std::vector<std::string> &Varyings, bool Interleaved)
{
  // An empty list leaves an earlier setting in place instead of clearing it.
  if (Varyings.empty())
    return;
  if (!GLFeatures() || !GLFeatures()->TransformFeedback)
    throw EGLSLTransformFeedbackError(
        "Transform Feedback not supported by this context (too low OpenGL / OpenGLES / WebGL version)");
  std::vector<const GLchar *> Names;
  // Only pointers into Varyings are collected, which is enough because GL copies the names during
  // the call.
  for (const std::string &v : Varyings)
    Names.push_back(v.c_str());
  // Takes effect at the next link, so this must come before Link. Names the shader doesn't have
  // make that link fail, not this call.
  glTransformFeedbackVaryings(FProgramId, GLsizei(Names.size()), Names.data(),
                              Interleaved ? GL_INTERLEAVED_ATTRIBS : GL_SEPARATE_ATTRIBS);
  if (glGetError() == GL_INVALID_VALUE)
    throw EGLSLTransformFeedbackError("Error occured after setting transform feedback varyings");
}

void TGLSLProgram::Link()
{
  if (!HaveShaders())
    return;
  // Checked before GL is called, so a missing stage gives a plain message instead of a
  // driver-specific log.
  if (!VertexShaderAttached())
    throw EGLSLProgramLinkError("Vertex shader not attached");
  if (FragmentShaderRequired && !FragmentShaderAttached())
    throw EGLSLProgramLinkError("Fragment shader not attached");
  glLinkProgram(FProgramId);
  GLint Status = 0;
  glGetProgramiv(FProgramId, GL_LINK_STATUS, &Status);
  // The shaders stay attached after a failure, so their logs can still be read.
  if (Status != 1)
    throw EGLSLProgramLinkError(Format("Shader \"%s\" not linked:", {Name}) + "\n" + ProgramInfoLog());
  if (LogShaders)
    WriteLogMultiline("GLSL", Format("Shader \"%s\" successfully linked:", {Name}) + "\nInformation:\n" +
                                  DebugInfo());
}

bool TGLSLProgram::PrepareUniforms(Cardinal &)
{
  return true;
}

TGLSLUniform TGLSLProgram::Uniform(const std::string &AName, TUniformMissing Mode)
{
  TGLSLUniform Result;
  Result.Owner = this;
  Result.Name = AName;
  auto It = FUniformLocations.find(AName);
  if (It != FUniformLocations.end())
    Result.Location = It->second;
  else {
    Result.Location = HaveShaders() ? glGetUniformLocation(FProgramId, AName.c_str()) : -1;
    // A result of -1 is cached too, so an absent name costs one GL query. Linking doesn't empty
    // the cache; only the cleanup does.
    FUniformLocations.emplace(AName, Result.Location);
  }
  // Runs on cached misses as well; UniformMissing itself filters out the repeats.
  if (Result.Location == -1)
    UniformMissing(Result, Mode);
  return Result;
}

void TGLSLProgram::UniformMissing(const TGLSLUniform &AUniform, TUniformMissing Mode)
{
  // Created at the first missing name, so programs without any don't allocate the set.
  if (!FMissingUniforms)
    FMissingUniforms = std::make_unique<std::unordered_set<std::string>>();
  // The name is recorded before Mode is looked at: one first missed with umIgnore stays silent
  // later, even with umWarning.
  if (!FMissingUniforms->insert(AUniform.Name).second)
    return;
  switch (Mode) {
  case umWarning:
    WriteWarningFormat("GLSL", "Uniform variable \"%s\" not found (or not used) in the shader source code",
                       {AUniform.Name});
    break;
  case umIgnore:
    break;
  default:
    throw EInternalError("AUniformMissing? in TGLSLProgram.UniformMissing");
  }
}

TGLSLAttribute TGLSLProgram::AttributeOptional(const std::string &AName)
{
  TGLSLAttribute Result;
  Result.Owner = this;
  Result.Name = AName;
  auto It = FAttributeLocations.find(AName);
  if (It != FAttributeLocations.end())
    Result.Location = It->second;
  else {
    Result.Location = HaveShaders() ? glGetAttribLocation(FProgramId, AName.c_str()) : -1;
    // Misses are cached as for uniforms, but nothing is reported here, since absence is a normal
    // result.
    FAttributeLocations.emplace(AName, Result.Location);
  }
  return Result;
}

TGLSLAttribute TGLSLProgram::Attribute(const std::string &AName)
{
  TGLSLAttribute Result = AttributeOptional(AName);
  // Raised at every lookup of an absent name, including those answered from the cache.
  if (Result.Location == -1)
    throw EGLSLAttributeNotFound(Format("Attribute variable \"%s\" not found", {AName}));
  return Result;
}

std::string TGLSLProgram::ShaderInfoLog(Cardinal ShaderId) const
{
  GLint Length = 0;
  // This length counts the terminating zero, while Written doesn't: for the log "ok" Length is 3,
  // Written is 2, and the string is cut to 2.
  glGetShaderiv(ShaderId, GL_INFO_LOG_LENGTH, &Length);
  if (Length <= 0)
    return "";
  std::string Log(std::size_t(Length), '\0');
  GLsizei Written = 0;
  glGetShaderInfoLog(ShaderId, Length, &Written, Log.data());
  // Clamped to 0..Length, so an odd count from the driver can neither wrap around nor grow the
  // string.
  Log.resize(std::size_t(std::max(0, std::min(Written, Length))));
  return Log;
}

std::string TGLSLProgram::ProgramInfoLog() const
{
  // Unlike ShaderInfoLog this checks for a usable program itself, so it gives an empty log after
  // the context has closed.
  if (!HaveShaders() || FProgramId == 0)
    return "";
  GLint Length = 0;
  glGetProgramiv(FProgramId, GL_INFO_LOG_LENGTH, &Length);
  if (Length <= 0)
    return "";
  std::string Log(std::size_t(Length), '\0');
  GLsizei Written = 0;
  glGetProgramInfoLog(FProgramId, Length, &Written, Log.data());
  Log.resize(std::size_t(std::max(0, std::min(Written, Length))));
  return Log;
}

bool TGLSLProgram::RunningInHardware() const
{
  // Relies on a phrase some drivers put in the link log; an empty log or other wording counts as
  // hardware.
  return ProgramInfoLog().find("shader will run in software due to the") == std::string::npos;
}

void TGLSLProgram::GetActive(bool Uniforms, std::vector<std::string> &List) const
{
  if (!HaveShaders())
    return;
  GLint Count = 0;
  glGetProgramiv(FProgramId, Uniforms ? GL_ACTIVE_UNIFORMS : GL_ACTIVE_ATTRIBUTES, &Count);
  // glGetError returns an error still pending from earlier calls too, so callers should start with
  // a clear error state, as DebugInfo does.
  const GLenum Error = glGetError();
  if (Error == GL_INVALID_ENUM) {
    List.push_back(
        "  Cannot get variables count (probably buggy fglrx (Radeon closed-source drivers) or Mesa)");
    return;
  }
  if (Error != GL_NO_ERROR)
    throw EOpenGLError(Error, Uniforms ? "GetActiveUniforms" : "GetActiveAttribs");
  GLint MaxLength = 0;
  glGetProgramiv(FProgramId, Uniforms ? GL_ACTIVE_UNIFORM_MAX_LENGTH : GL_ACTIVE_ATTRIBUTE_MAX_LENGTH,
                 &MaxLength);
  // MaxLength includes the terminating zero. At least one byte is kept so the buffer is not empty.
  std::string Buffer(std::size_t(std::max(MaxLength, 1)), '\0');
  for (GLint i = 0; i < Count; ++i) {
    GLsizei Length = 0;
    GLint Size = 0;
    GLenum Type = 0;
    if (Uniforms)
      glGetActiveUniform(FProgramId, GLuint(i), GLsizei(Buffer.size()), &Length, &Size, &Type, Buffer.data());
    else
      glGetActiveAttrib(FProgramId, GLuint(i), GLsizei(Buffer.size()), &Length, &Size, &Type, Buffer.data());
    // The buffer is reused, so it is cut at Length: after "modelView", the name "uv" has length 2
    // and the old tail is dropped.
    const std::string VarName = Buffer.substr(0, std::size_t(std::max(0, Length)));
    // Size counts array elements, not bytes: a uniform array of 8 vec4 in full use shows size 8
    // and type FLOAT_VEC4.
    List.push_back(Format("  %d: Name: %s, type: %s, size: %d", {i, VarName, GLSLTypeName(Type), Size}));
  }
}

void TGLSLProgram::GetActiveUniforms(std::vector<std::string> &List) const
{
  GetActive(true, List);
}

void TGLSLProgram::GetActiveAttribs(std::vector<std::string> &List) const
{
  GetActive(false, List);
}

std::string TGLSLProgram::DebugInfo() const
{
  std::string Result = std::string("GLSL program support: ") + BoolStr(HaveShaders());
  // Deals with errors left by earlier code here, so that they aren't blamed on the queries in
  // GetActive.
  CheckGLErrors("Check at the beginning of TGLSLProgram.DebugInfo");
  std::vector<std::string> Lines;
  GetActiveUniforms(Lines);
  Result += "\nActive uniforms:\n";
  for (const std::string &l : Lines)
    Result += l + "\n";
  // Emptied because GetActive appends; otherwise the uniforms would be listed again as attributes.
  Lines.clear();
  GetActiveAttribs(Lines);
  Result += "\nActive attribs:\n";
  for (const std::string &l : Lines)
    Result += l + "\n";
  for (std::size_t i = 0; i < FShaders.size(); ++i)
    Result += "\n" + Format("Shader number %d (OpenGL id %d) log:", {Integer(i), FShaders[i]}) + "\n" +
              ShaderInfoLog(FShaders[i]);
  Result += "\nProgram info log:\n" + ProgramInfoLog();
  Result += std::string("\nProgram detected as running in hardware: ") + BoolStr(RunningInHardware());
  return Result;
}

std::string GLSLTypeName(Cardinal Type)
{
  static const std::pair<Cardinal, const char *> Names[] = {
      {GL_INT, "INT"},
      {GL_FLOAT, "FLOAT"},
      {GL_FLOAT_VEC2, "FLOAT_VEC2"},
      {GL_FLOAT_VEC3, "FLOAT_VEC3"},
      {GL_FLOAT_VEC4, "FLOAT_VEC4"},
      {GL_INT_VEC2, "INT_VEC2"},
      {GL_INT_VEC3, "INT_VEC3"},
      {GL_INT_VEC4, "INT_VEC4"},
      {GL_BOOL, "BOOL"},
      {GL_BOOL_VEC2, "BOOL_VEC2"},
      {GL_BOOL_VEC3, "BOOL_VEC3"},
      {GL_BOOL_VEC4, "BOOL_VEC4"},
      {GL_FLOAT_MAT2, "FLOAT_MAT2"},
      {GL_FLOAT_MAT3, "FLOAT_MAT3"},
      {GL_FLOAT_MAT4, "FLOAT_MAT4"},
      {GL_SAMPLER_1D, "SAMPLER_1D"},
      {GL_SAMPLER_2D, "SAMPLER_2D"},
      {GL_SAMPLER_3D, "SAMPLER_3D"},
      {GL_SAMPLER_CUBE, "SAMPLER_CUBE"},
      {GL_SAMPLER_1D_SHADOW, "SAMPLER_1D_SHADOW"},
      {GL_SAMPLER_2D_SHADOW, "SAMPLER_2D_SHADOW"},
      {GL_SAMPLER_2D_RECT, "SAMPLER_2D_RECT"},
      {GL_SAMPLER_2D_RECT_SHADOW, "SAMPLER_2D_RECT_SHADOW"},
      {GL_FLOAT_MAT2x3, "FLOAT_MAT2x3"},
      {GL_FLOAT_MAT2x4, "FLOAT_MAT2x4"},
      {GL_FLOAT_MAT3x2, "FLOAT_MAT3x2"},
      {GL_FLOAT_MAT3x4, "FLOAT_MAT3x4"},
      {GL_FLOAT_MAT4x2, "FLOAT_MAT4x2"},
      {GL_FLOAT_MAT4x3, "FLOAT_MAT4x3"},
      {GL_INT_SAMPLER_2D_RECT, "INT_SAMPLER_2D_RECT"},
      {GL_UNSIGNED_INT_SAMPLER_2D_RECT, "UNSIGNED_INT_SAMPLER_2D_RECT"},
      {GL_SAMPLER_2D_MULTISAMPLE, "SAMPLER_2D_MULTISAMPLE"},
  };
  // A linear scan is enough for report text. A type outside the table is shown by number:
  // GL_UNSIGNED_INT gives Unrecognized uniform type "5125".
  for (const auto &[Value, TypeName] : Names)
    if (Value == Type)
      return TypeName;
  return Format("Unrecognized uniform type \"%d\"", {Type});
}

} // namespace zelmar
