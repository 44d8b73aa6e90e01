#pragma once
// The nodes of the X3D Programmable shaders component.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "ComposedShader". */
class TComposedShaderNode : public TAbstractShaderNode {
  ZELMAR_X3D_NODE_CLASS(TComposedShaderNode, TAbstractShaderNode)
};

/* "PackagedShader". */
class TPackagedShaderNode : public TAbstractShaderNode {
  ZELMAR_X3D_NODE_CLASS(TPackagedShaderNode, TAbstractShaderNode)
};

/* "ProgramShader". */
class TProgramShaderNode : public TAbstractShaderNode {
  ZELMAR_X3D_NODE_CLASS(TProgramShaderNode, TAbstractShaderNode)
};

/* "FloatVertexAttribute". */
class TFloatVertexAttributeNode : public TAbstractVertexAttributeNode {
  ZELMAR_X3D_NODE_CLASS(TFloatVertexAttributeNode, TAbstractVertexAttributeNode)
};

/* "Matrix3VertexAttribute". */
class TMatrix3VertexAttributeNode : public TAbstractVertexAttributeNode {
  ZELMAR_X3D_NODE_CLASS(TMatrix3VertexAttributeNode, TAbstractVertexAttributeNode)
};

/* "Matrix4VertexAttribute". */
class TMatrix4VertexAttributeNode : public TAbstractVertexAttributeNode {
  ZELMAR_X3D_NODE_CLASS(TMatrix4VertexAttributeNode, TAbstractVertexAttributeNode)
};

/* "ShaderPart". */
class TShaderPartNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TShaderPartNode, TAbstractNode)
};

/* "ShaderProgram". */
class TShaderProgramNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TShaderProgramNode, TAbstractNode)
};

} // namespace zelmar
