#pragma once
// TGLSLProgram: one GL shader program. Compiles and attaches shaders (with a
// "#version" prelude on GL 3.1+ contexts for sources without their own), links,
// reports failures with the driver's log, and looks uniforms and attributes up by
// name through hashed caches (a missing uniform is reported once). Its GL objects
// belong to the context current at construction and are freed when it closes.
// Main thread only.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/gl/rendering_types.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TGLSLProgram;
class TVertexArrayObject;
class TStringList;
class TBooleanList;
class TInt32List;
class TSingleList;
class TVector2List;
class TVector3List;
class TVector4List;
class TMatrix3List;
class TMatrix4List;

/* "Vertex", "Geometry", "Fragment". */
const char *ShaderTypeName(TShaderType ShaderType);

ZELMAR_DECLARE_EXCEPTION(EGLSLError, Exception)
ZELMAR_DECLARE_EXCEPTION(EGLSLShaderCompileError, EGLSLError)
ZELMAR_DECLARE_EXCEPTION(EGLSLProgramLinkError, EGLSLError)
ZELMAR_DECLARE_EXCEPTION(EGLSLAttributeNotFound, EGLSLError)
ZELMAR_DECLARE_EXCEPTION(EGLSLTransformFeedbackError, EGLSLError)

/* Log every successful link with the program's DebugInfo (default false). */
extern bool LogShaders;
/* Put the version prelude in front of sources without "#version" on GL 3.1+
   (default true). */
extern bool GLSLUpgradeVersion;

/* Source as compiled: with the prelude of ShaderType in front when Upgrade and the
   source declares no version (no line starting with "#version "). */
std::string ShaderSourceWithPrelude(TShaderType ShaderType, const std::string &Source, bool Upgrade);

/* A uniform of a program; Location -1 when absent, then every setter does nothing. */
struct TGLSLUniform {
  TGLSLProgram *Owner = nullptr;
  std::string Name;
  Integer Location = -1;

  static TGLSLUniform NotExisting() { return {}; }

  // Each makes the owner the current program, then one glUniform* call.
  void SetValue(bool Value) const;
  void SetValue(Integer Value) const;
  void SetValue(const TVector2Integer &Value) const;
  void SetValue(const TVector3Integer &Value) const;
  void SetValue(const TVector4Integer &Value) const;
  void SetValue(Single Value) const;
  void SetValue(const TVector2 &Value) const;
  void SetValue(const TVector3 &Value) const;
  void SetValue(const TVector4 &Value) const;
  void SetValue(const TMatrix2 &Value) const;
  void SetValue(const TMatrix3 &Value) const;
  void SetValue(const TMatrix4 &Value) const;
  void SetValue(const TBooleanList &Value) const;
  void SetValue(const TInt32List &Value) const;
  void SetValue(const TSingleList &Value) const;
  void SetValue(const TVector2List &Value) const;
  void SetValue(const TVector3List &Value) const;
  void SetValue(const TVector4List &Value) const;
  void SetValue(const TMatrix3List &Value) const;
  void SetValue(const TMatrix4List &Value) const;

private:
  bool Prepare() const;
};

/* A vertex attribute of a program; a matrix occupies 3 or 4 consecutive locations. */
struct TGLSLAttribute {
  TGLSLProgram *Owner = nullptr;
  std::string Name;
  Integer Location = -1;
  /* Which locations Location + 0..3 EnableArray enabled. */
  std::array<bool, 4> Enabled{};

  // Constant values (glVertexAttrib*).
  void SetValue(Single Value) const;
  void SetValue(const TVector2 &Value) const;
  void SetValue(const TVector3 &Value) const;
  void SetValue(const TVector4 &Value) const;
  void SetValue(const TMatrix3 &Value) const;
  void SetValue(const TMatrix4 &Value) const;
  void SetValue(const TVector4Integer &Value) const;
  void SetValue(const TVector4Byte &Value) const;
  void SetValue(double Value) const;

  /* Sources the attribute from the buffer bound to GL_ARRAY_BUFFER; makes Vao and
     the owner current first. Nothing for a missing attribute or without shaders. */
  void EnableArray(TVertexArrayObject *Vao, Integer LocationOffset, Integer Size, Cardinal Type,
                   bool Normalized, Integer Stride, std::size_t Offset);
  void EnableArraySingle(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset);
  void EnableArrayVector2(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset);
  void EnableArrayVector3(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset);
  void EnableArrayVector4(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset);
  void EnableArrayMatrix3(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset);
  void EnableArrayMatrix4(TVertexArrayObject *Vao, Integer Stride, std::size_t Offset);
  /* Disables the locations EnableArray enabled (the marks stay). */
  void DisableArray() const;

private:
  bool Prepare() const;
};

class TGLSLProgram : public TObject {
  ZELMAR_CLASS_NAME(TGLSLProgram)
public:
  /* Needs a current context with shaders: else EGLSLError "Cannot create GLSL shader program". */
  TGLSLProgram();
  ~TGLSLProgram() override;
  TGLSLProgram(const TGLSLProgram &) = delete;
  TGLSLProgram &operator=(const TGLSLProgram &) = delete;

  /* 0 after the context closed. */
  Cardinal ProgramId() const { return FProgramId; }
  /* Free text naming the program in link messages. */
  std::string Name;
  /* Link also demands a fragment shader (default false). */
  bool FragmentShaderRequired = false;
  TUniformMissing UniformMissingMode = umWarning;
  bool VertexShaderAttached() const { return FAttached[stVertex]; }
  bool GeometryShaderAttached() const { return FAttached[stGeometry]; }
  bool FragmentShaderAttached() const { return FAttached[stFragment]; }

  /* Makes this program (or none) the render context's current program. */
  void Enable();
  static void Disable();
  /* What the render context calls when its current program changes (nullptr: none). */
  static void UseProgram(TGLSLProgram *Program);

  /* Compiles Source (with the prelude when due) and attaches it. A failed compile
     deletes its shader object and raises EGLSLShaderCompileError with the log and
     the source as compiled. */
  void AttachShader(TShaderType ShaderType, const std::string &Source);
  /* Each string of Parts as a separate shader object, in order. */
  void AttachShader(TShaderType ShaderType, const TStringList &Parts);
  void AttachVertexShader(const std::string &Source) { AttachShader(stVertex, Source); }
  void AttachGeometryShader(const std::string &Source) { AttachShader(stGeometry, Source); }
  void AttachFragmentShader(const std::string &Source) { AttachShader(stFragment, Source); }
  void DetachAllShaders();
  void SetTransformFeedbackVaryings(const std::vector<std::string> &Varyings, bool Interleaved);
  virtual void Link();
  /* Descendants set their own uniforms before drawing; the base does nothing. */
  virtual bool PrepareUniforms(Cardinal &BoundTextureUnits);

  TGLSLUniform Uniform(const std::string &AName) { return Uniform(AName, UniformMissingMode); }
  TGLSLUniform Uniform(const std::string &AName, TUniformMissing Mode);
  /* Warns once per name (umWarning) or stays silent (umIgnore); remembers the name. */
  void UniformMissing(const TGLSLUniform &AUniform, TUniformMissing Mode);
  template <class T> void SetUniform(const std::string &AName, const T &Value)
  {
    Uniform(AName).SetValue(Value);
  }
  template <class T> void SetUniform(const std::string &AName, const T &Value, TUniformMissing Mode)
  {
    Uniform(AName, Mode).SetValue(Value);
  }

  /* Location -1 when the shader has no such attribute. */
  TGLSLAttribute AttributeOptional(const std::string &AName);
  /* Raises EGLSLAttributeNotFound "Attribute variable "%s" not found" when absent. */
  TGLSLAttribute Attribute(const std::string &AName);
  template <class T> void SetAttribute(const std::string &AName, const T &Value)
  {
    Attribute(AName).SetValue(Value);
  }

  std::string ShaderInfoLog(Cardinal ShaderId) const;
  std::string ProgramInfoLog() const;
  bool RunningInHardware() const;
  void GetActiveUniforms(std::vector<std::string> &List) const;
  void GetActiveAttribs(std::vector<std::string> &List) const;
  std::string DebugInfo() const;

  /* Number of uniform and attribute names cached (tests). */
  std::size_t CachedUniformCount() const { return FUniformLocations.size(); }
  std::size_t CachedAttributeCount() const { return FAttributeLocations.size(); }

private:
  void GLContextClose(TObject *Sender);
  void GetActive(bool Uniforms, std::vector<std::string> &List) const;

  Cardinal FProgramId = 0;
  std::vector<Cardinal> FShaders;
  std::array<bool, 3> FAttached{};
  std::unordered_map<std::string, Integer> FUniformLocations;
  std::unordered_map<std::string, Integer> FAttributeLocations;
  std::unique_ptr<std::unordered_set<std::string>> FMissingUniforms;
  bool FCloseRegistered = false;
};

/* The type name for reports ("FLOAT_VEC3"), or "Unrecognized uniform type "%d"". */
std::string GLSLTypeName(Cardinal Type);

} // namespace zelmar
