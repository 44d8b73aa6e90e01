#pragma once
// Author-written GLSL programs of X3D ComposedShader nodes: the first ComposedShader of an
// appearance's shaders whose language is GLSL (or empty) and whose parts compile and link
// is chosen; ones that fail warn once and the next is tried; when none links, the shape
// keeps its generated program. Each shader node passed over sends isSelected FALSE (and
// isValid FALSE when it did not link), the chosen one isSelected TRUE. The chosen node
// replaces the templates of the shape's generated program (TShader::EnableCustomShader),
// which plugs effects and features into its plug points and adds the defines; the
// renderer writes the node's declared fields as uniforms at every draw, so field changes
// (routes, setters) show on the next frame. The standard inputs are those of generated
// programs (zelmar_Vertex, zelmar_Normal, zelmar_ModelViewMatrix, zelmar_ProjectionMatrix,
// zelmar_NormalMatrix, the material and light uniforms, ...), set by the renderer.
//
// Main thread only; the GL context must be current.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/gl/rendering_types.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

class TAppearanceNode;
class TComposedShaderNode;
class TX3DField;
class TX3DNode;
class TGLSLProgram;

/* The ComposedShader of one shape, chosen again when its appearance's shaders change. */
class TShapeCustomShader {
public:
  /* The chosen node (null: none links; use the generated program). Tries the shaders of
     Appearance (may be null) once per distinct list of shader nodes. */
  TComposedShaderNode *Choose(TAppearanceNode *Appearance);

private:
  std::vector<TX3DNode *> FShaders;
  bool FTried = false;
  TComposedShaderNode *FNode = nullptr;
};

/* Writes Field's current value as the uniform UniformName of Program (current): SFBool,
   SFInt32, SFFloat, SFDouble, SFTime, SFVec2f/3f/4f (colours too), their double
   variants, SFRotation (axis and angle), SFMatrix3f/4f and double variants, and the
   multiple-valued forms of all of these as uniform arrays (double precision converted to
   single). Other types: a warning (category "Shader"), returns false. */
bool SetUniformFromField(TGLSLProgram &Program, const std::string &UniformName, const TX3DField &Field,
                         TUniformMissing UniformMissing);

/* Writes the declared (non-node) fields of each Effect and ComposedShader node of Effects
   as uniforms of Program (current), with the node's uniformMissing policy. */
void SetEffectFieldUniforms(TGLSLProgram &Program, std::span<TX3DNode *const> Effects);

} // namespace zelmar
