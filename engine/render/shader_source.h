#pragma once
// The text of a generated GLSL program and the syntax of plugs.
//
// TShaderSource holds one list of compilation units per stage: unit 0 of a
// non-empty list is the main unit (the template with main()), later units are
// attached to the same program as separate shaders of that stage. A stage with an
// empty list is not part of the program.
//
// A fragment extends a template without editing it: it defines functions named
// PLUG_<name>, and templates mark with "/* PLUG: <name> (<arguments>) */" where
// each kind is called. TShader (shader.h) splices fragments in.

#include <array>
#include <string>

#include "engine/base/string_list.h"
#include "engine/gl/rendering_types.h"

namespace zelmar {

/* Where forward declarations and defines go in a main unit. */
inline constexpr const char *PlugDeclarationsMarker = "/* PLUG-DECLARATIONS */";
/* The same for defines that must precede the uniform declarations. */
inline constexpr const char *PlugDeclarationsEarlyMarker = "/* PLUG-DECLARATIONS-EARLY */";
/* Put in vertex code right before a varying that a geometry shader passes through. */
inline constexpr const char *VaryingPassthroughMarker = "/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */";
/* Marks the geometry unit placed last when geometry units are joined. */
inline constexpr const char *ShaderMoveToLastMarker = "/* SHADER-MOVE-TO-LAST */";
inline constexpr const char *CommonCodeMarker = "/* ZELMAR-COMMON-CODE */";
inline constexpr const char *LightingModelMarker = "/* ZELMAR-LIGHTING-MODEL */";

/* The geometry code every program starts with: geometryVertexSet(int index),
   geometryVertexZero() and geometryVertexAdd(int index, float scale), each holding only
   its plug point, for an author's geometry main(). */
extern const char *const DefaultGeometryShaderCode;

class TShaderSource {
public:
  TShaderSource() = default;
  TShaderSource(const TShaderSource &) = delete;
  TShaderSource &operator=(const TShaderSource &) = delete;

  TZelmarStringList &operator[](TShaderType ShaderType) { return FSource[std::size_t(ShaderType)]; }
  const TZelmarStringList &operator[](TShaderType ShaderType) const
  {
    return FSource[std::size_t(ShaderType)];
  }

  /* For every stage whose own list is not empty, appends Other's units of that stage; of
     stage MainType, Other's main unit (already plugged by the caller) is skipped. */
  void Append(const TShaderSource &Other, TShaderType MainType);

private:
  std::array<TZelmarStringList, 3> FSource;
};

/* The first plug function of a fragment: PLUG_ at the fragment's start or after a blank,
   tab, line feed or carriage return, an identifier, optional whitespace and a balanced
   parameter list. PlugName is empty when there is none; DeclaredParameters is the list
   with both parentheses. A malformed declaration is logged under "Shader" and skipped. */
void FindPlugName(const std::string &Code, std::string &PlugName, std::string &DeclaredParameters);

/* One varying passed through a geometry shader. */
class TVaryingPassthrough {
public:
  /* The varying's name in vertex code. */
  std::string Name;
  /* Name + "_geoshader". */
  std::string GeometryName;
  /* "float", "vec2", "vec3", "vec4", "mat2", "mat3" or "mat4". */
  std::string TypeName;
};

} // namespace zelmar
