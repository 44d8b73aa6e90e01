#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TTexture2Node_1, TAbstractTexture2DNode, "Texture2", X3DVersionIsVRML1, true)
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractCameraNode_1, TAbstractViewpointNode, "AbstractVrml1Camera")
ZELMAR_X3D_NODE_CLASS_INFO_EX(TOrthographicCameraNode_1, TAbstractCameraNode_1, "OrthographicCamera",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPerspectiveCameraNode_1, TAbstractCameraNode_1, "PerspectiveCamera",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TWWWInlineNode_1, TInlineNode, "WWWInline", X3DVersionIsVRML1, false)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TDirectionalLightNode_1, TAbstractDirectionalLightNode, "DirectionalLight",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPointLightNode_1, TAbstractPointLightNode, "PointLight", X3DVersionIsVRML1,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSpotLightNode_1, TAbstractPositionalLightNode, "SpotLight", X3DVersionIsVRML1,
                              true)
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSeparatorNode_1, TAbstractChildNode, "AbstractVrml1Separator")
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSeparatorNode_1, TAbstractSeparatorNode_1, "Separator", X3DVersionIsVRML1,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TWWWAnchorNode_1, TAbstractSeparatorNode_1, "WWWAnchor", X3DVersionIsVRML1,
                              true)
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTransformationNode_1, TAbstractChildNode,
                                    "AbstractVrml1Transformation")
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMatrixTransformNode_1, TAbstractTransformationNode_1, "MatrixTransform",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TRotationNode_1, TAbstractTransformationNode_1, "Rotation", X3DVersionIsVRML1,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TRotationXYZNode_1, TAbstractTransformationNode_1, "RotationXYZ",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TScaleNode_1, TAbstractTransformationNode_1, "Scale", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTransformNode_1, TAbstractTransformationNode_1, "Transform", X3DVersionIsVRML1,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTranslationNode_1, TAbstractTransformationNode_1, "Translation",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCoordinate3Node_1, TAbstractChildNode, "Coordinate3", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TFontStyleNode_1, TAbstractChildNode, "FontStyle", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TGroupNode_1, TAbstractChildNode, "Group", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TInfoNode_1, TAbstractChildNode, "Info", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TLODNode_1, TAbstractChildNode, "LOD", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMaterialBindingNode_1, TAbstractChildNode, "MaterialBinding",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TMaterialNode_1, TAbstractChildNode, "Material", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNormalBindingNode_1, TAbstractChildNode, "NormalBinding", X3DVersionIsVRML1,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TShapeHintsNode_1, TAbstractChildNode, "ShapeHints", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSwitchNode_1, TAbstractChildNode, "Switch", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTexture2TransformNode_1, TAbstractChildNode, "Texture2Transform",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextureCoordinate2Node_1, TAbstractChildNode, "TextureCoordinate2",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTransformSeparatorNode_1, TAbstractChildNode, "TransformSeparator",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractGeometryNode_1, TAbstractGeometryNode, "AbstractVrml1Geometry")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractIndexedNode_1, TAbstractGeometryNode_1, "AbstractVrml1Indexed")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TIndexedFacesOrTrianglesNode_1, TAbstractIndexedNode_1,
                                    "AbstractVrml1Indexed")
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedFaceSetNode_1, TIndexedFacesOrTrianglesNode_1, "IndexedFaceSet",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedTriangleMeshNode_1, TIndexedFacesOrTrianglesNode_1,
                              "IndexedTriangleMesh", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedLineSetNode_1, TAbstractIndexedNode_1, "IndexedLineSet",
                              X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TAsciiTextNode_1, TAbstractGeometryNode_1, "AsciiText", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TConeNode_1, TAbstractGeometryNode_1, "Cone", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCubeNode_1, TAbstractGeometryNode_1, "Cube", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCylinderNode_1, TAbstractGeometryNode_1, "Cylinder", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPointSetNode_1, TAbstractGeometryNode_1, "PointSet", X3DVersionIsVRML1, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSphereNode_1, TAbstractGeometryNode_1, "Sphere", X3DVersionIsVRML1, true)

} // namespace zelmar
