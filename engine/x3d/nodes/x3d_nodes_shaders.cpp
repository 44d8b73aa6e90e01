#include "engine/x3d/nodes/x3d_nodes_shaders.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TComposedShaderNode, TAbstractShaderNode, "ComposedShader", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPackagedShaderNode, TAbstractShaderNode, "PackagedShader", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TProgramShaderNode, TAbstractShaderNode, "ProgramShader", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TFloatVertexAttributeNode, TAbstractVertexAttributeNode, "FloatVertexAttribute",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMatrix3VertexAttributeNode, TAbstractVertexAttributeNode,
                              "Matrix3VertexAttribute", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMatrix4VertexAttributeNode, TAbstractVertexAttributeNode,
                              "Matrix4VertexAttribute", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TShaderPartNode, TAbstractNode, "ShaderPart", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TShaderProgramNode, TAbstractNode, "ShaderProgram", nullptr, true)

} // namespace zelmar
