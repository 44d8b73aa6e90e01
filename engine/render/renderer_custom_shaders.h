#pragma once
// Author-written GLSL programs of X3D ComposedShader nodes, drawn instead of the generated
// program: the first ComposedShader of an appearance's shaders whose language is GLSL (or
// empty) and whose parts compile and link is used; ones that fail warn once and the next
// is tried; when none links, the shape keeps its generated program. Each shader node
// passed over sends isSelected FALSE, each linked one isValid, the used one isSelected TRUE. The uniforms of
// the node's declared fields are written at every draw, so field changes (routes, setters) show on the next
// frame. The standard inputs are those of generated programs (zelmar_Vertex, zelmar_Normal,
// zelmar_ModelViewMatrix, zelmar_ProjectionMatrix, zelmar_NormalMatrix, ...), set by the renderer.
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

/* One shape's custom program, remade when its appearance's shaders change. */
class TShapeCustomShader {
public:
  /* The program to draw with (null: use the generated one). Tries the shaders of
     Appearance (may be null) once per distinct list of shader nodes. */
  TX3DShaderProgram *Program(TAppearanceNode *Appearance);
  /* The chosen node (null when none links). */
  TComposedShaderNode *Node() const { return FNode; }
  /* Writes the node's declared fields as uniforms of the program (which must be current). */
  void SetFieldUniforms();

private:
  std::vector<TX3DNode *> FShaders;
  bool FTried = false;
  TComposedShaderNode *FNode = nullptr;
  std::unique_ptr<TX3DShaderProgram> FProgram;
};

/* Writes Field's current value as the uniform UniformName of Program (current): SFBool,
   SFInt32, SFFloat, SFDouble, SFTime, SFVec2f/3f/4f (colours too), their double
   variants, SFRotation (axis and angle), SFMatrix3f/4f and double variants. Other types:
   a warning (category "Shader"), returns false. */
bool SetUniformFromField(TGLSLProgram &Program, const std::string &UniformName, const TX3DField &Field,
                         TUniformMissing UniformMissing);

/* Writes the declared (non-node) fields of each Effect node of Effects as uniforms of
   Program (current), with the Effect's uniformMissing policy. */
void SetEffectFieldUniforms(TGLSLProgram &Program, std::span<TX3DNode *const> Effects);

} // namespace zelmar
