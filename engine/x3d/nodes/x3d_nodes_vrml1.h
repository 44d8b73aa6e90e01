#pragma once
// The VRML 1.0 node classes (class names ending in "_1"), found only in files of
// major version 1 and below, with their abstract bases.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"

namespace zelmar {

/* "Texture2". */
class TTexture2Node_1 : public TAbstractTexture2DNode {
  ZELMAR_X3D_NODE_CLASS(TTexture2Node_1, TAbstractTexture2DNode)
};

/* "AbstractVrml1Camera". */
class TAbstractCameraNode_1 : public TAbstractViewpointNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractCameraNode_1, TAbstractViewpointNode)
};

/* "OrthographicCamera". */
class TOrthographicCameraNode_1 : public TAbstractCameraNode_1 {
  ZELMAR_X3D_NODE_CLASS(TOrthographicCameraNode_1, TAbstractCameraNode_1)
};

/* "PerspectiveCamera". */
class TPerspectiveCameraNode_1 : public TAbstractCameraNode_1 {
  ZELMAR_X3D_NODE_CLASS(TPerspectiveCameraNode_1, TAbstractCameraNode_1)
};

/* "WWWInline". */
class TWWWInlineNode_1 : public TInlineNode {
  ZELMAR_X3D_NODE_CLASS(TWWWInlineNode_1, TInlineNode)
};

/* "DirectionalLight". */
class TDirectionalLightNode_1 : public TAbstractDirectionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TDirectionalLightNode_1, TAbstractDirectionalLightNode)
};

/* "PointLight". */
class TPointLightNode_1 : public TAbstractPointLightNode {
  ZELMAR_X3D_NODE_CLASS(TPointLightNode_1, TAbstractPointLightNode)
};

/* "SpotLight". */
class TSpotLightNode_1 : public TAbstractPositionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TSpotLightNode_1, TAbstractPositionalLightNode)
};

/* "AbstractVrml1Separator". */
class TAbstractSeparatorNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSeparatorNode_1, TAbstractChildNode)
};

/* "Separator". */
class TSeparatorNode_1 : public TAbstractSeparatorNode_1 {
  ZELMAR_X3D_NODE_CLASS(TSeparatorNode_1, TAbstractSeparatorNode_1)
};

/* "WWWAnchor". */
class TWWWAnchorNode_1 : public TAbstractSeparatorNode_1 {
  ZELMAR_X3D_NODE_CLASS(TWWWAnchorNode_1, TAbstractSeparatorNode_1)
};

/* "AbstractVrml1Transformation". */
class TAbstractTransformationNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTransformationNode_1, TAbstractChildNode)
};

/* "MatrixTransform". */
class TMatrixTransformNode_1 : public TAbstractTransformationNode_1 {
  ZELMAR_X3D_NODE_CLASS(TMatrixTransformNode_1, TAbstractTransformationNode_1)
};

/* "Rotation". */
class TRotationNode_1 : public TAbstractTransformationNode_1 {
  ZELMAR_X3D_NODE_CLASS(TRotationNode_1, TAbstractTransformationNode_1)
};

/* "RotationXYZ". */
class TRotationXYZNode_1 : public TAbstractTransformationNode_1 {
  ZELMAR_X3D_NODE_CLASS(TRotationXYZNode_1, TAbstractTransformationNode_1)
};

/* "Scale". */
class TScaleNode_1 : public TAbstractTransformationNode_1 {
  ZELMAR_X3D_NODE_CLASS(TScaleNode_1, TAbstractTransformationNode_1)
};

/* "Transform". */
class TTransformNode_1 : public TAbstractTransformationNode_1 {
  ZELMAR_X3D_NODE_CLASS(TTransformNode_1, TAbstractTransformationNode_1)
};

/* "Translation". */
class TTranslationNode_1 : public TAbstractTransformationNode_1 {
  ZELMAR_X3D_NODE_CLASS(TTranslationNode_1, TAbstractTransformationNode_1)
};

/* "Coordinate3". */
class TCoordinate3Node_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TCoordinate3Node_1, TAbstractChildNode)
};

/* "FontStyle". */
class TFontStyleNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TFontStyleNode_1, TAbstractChildNode)
};

/* "Group". */
class TGroupNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TGroupNode_1, TAbstractChildNode)
};

/* "Info". */
class TInfoNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TInfoNode_1, TAbstractChildNode)
};

/* "LOD". */
class TLODNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TLODNode_1, TAbstractChildNode)
};

/* "MaterialBinding". */
class TMaterialBindingNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TMaterialBindingNode_1, TAbstractChildNode)
};

/* "Material". */
class TMaterialNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TMaterialNode_1, TAbstractChildNode)
};

/* "NormalBinding". */
class TNormalBindingNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TNormalBindingNode_1, TAbstractChildNode)
};

/* "ShapeHints". */
class TShapeHintsNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TShapeHintsNode_1, TAbstractChildNode)
};

/* "Switch". */
class TSwitchNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TSwitchNode_1, TAbstractChildNode)
};

/* "Texture2Transform". */
class TTexture2TransformNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTexture2TransformNode_1, TAbstractChildNode)
};

/* "TextureCoordinate2". */
class TTextureCoordinate2Node_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTextureCoordinate2Node_1, TAbstractChildNode)
};

/* "TransformSeparator". */
class TTransformSeparatorNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTransformSeparatorNode_1, TAbstractChildNode)
};

/* "AbstractVrml1Geometry". */
class TAbstractGeometryNode_1 : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractGeometryNode_1, TAbstractGeometryNode)
};

/* "AbstractVrml1Indexed". */
class TAbstractIndexedNode_1 : public TAbstractGeometryNode_1 {
  ZELMAR_X3D_NODE_CLASS(TAbstractIndexedNode_1, TAbstractGeometryNode_1)
};

/* No type name of its own (answers "AbstractVrml1Indexed"). */
class TIndexedFacesOrTrianglesNode_1 : public TAbstractIndexedNode_1 {
  ZELMAR_X3D_NODE_CLASS(TIndexedFacesOrTrianglesNode_1, TAbstractIndexedNode_1)
};

/* "IndexedFaceSet". */
class TIndexedFaceSetNode_1 : public TIndexedFacesOrTrianglesNode_1 {
  ZELMAR_X3D_NODE_CLASS(TIndexedFaceSetNode_1, TIndexedFacesOrTrianglesNode_1)
};

/* "IndexedTriangleMesh". */
class TIndexedTriangleMeshNode_1 : public TIndexedFacesOrTrianglesNode_1 {
  ZELMAR_X3D_NODE_CLASS(TIndexedTriangleMeshNode_1, TIndexedFacesOrTrianglesNode_1)
};

/* "IndexedLineSet". */
class TIndexedLineSetNode_1 : public TAbstractIndexedNode_1 {
  ZELMAR_X3D_NODE_CLASS(TIndexedLineSetNode_1, TAbstractIndexedNode_1)
};

/* "AsciiText". */
class TAsciiTextNode_1 : public TAbstractGeometryNode_1 {
  ZELMAR_X3D_NODE_CLASS(TAsciiTextNode_1, TAbstractGeometryNode_1)
};

/* "Cone". */
class TConeNode_1 : public TAbstractGeometryNode_1 {
  ZELMAR_X3D_NODE_CLASS(TConeNode_1, TAbstractGeometryNode_1)
};

/* "Cube". */
class TCubeNode_1 : public TAbstractGeometryNode_1 {
  ZELMAR_X3D_NODE_CLASS(TCubeNode_1, TAbstractGeometryNode_1)
};

/* "Cylinder". */
class TCylinderNode_1 : public TAbstractGeometryNode_1 {
  ZELMAR_X3D_NODE_CLASS(TCylinderNode_1, TAbstractGeometryNode_1)
};

/* "PointSet". */
class TPointSetNode_1 : public TAbstractGeometryNode_1 {
  ZELMAR_X3D_NODE_CLASS(TPointSetNode_1, TAbstractGeometryNode_1)
};

/* "Sphere". */
class TSphereNode_1 : public TAbstractGeometryNode_1 {
  ZELMAR_X3D_NODE_CLASS(TSphereNode_1, TAbstractGeometryNode_1)
};

} // namespace zelmar
