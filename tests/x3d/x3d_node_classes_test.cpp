// The node class tree: every class with its base and type name, the registration
// order, version tests, the fields, events, defaults and settings of the abstract
// node types and of the Core, Time, Grouping and Networking nodes, their accessors
// and the base behaviour of the abstract types' operations.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/string_list.h"
#include "engine/math/boxes.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_registration.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"
#include "x3d/x3d_test_nodes.h"

using namespace zelmar;

namespace {

// Checks the node classes against hand-written tables, so a change to a class, a field list or the
// registration order has to be matched by an edit here. ClassesByName walks from each registered
// class up to the root to collect what the tree table is compared with. TNewNode looks a type name
// up for a given version, creates the node and releases it when the scope ends. FieldNames,
// EventNames and Value turn that node into plain strings that the tables can hold. The tests share
// one global registry, which they only query, while the nodes they change are created afresh in
// each test.
struct TTreeRow {
  const char *Class;
  // The direct parent, not just some ancestor: the test compares it with the name of the class
  // that Parent() answers. Inserting a class between two existing ones therefore needs a new row
  // and a changed Base in the row below it.
  const char *Base;
  // Not a key, as several classes can share one type name. TAbstractChildNode and
  // TAbstractInternalGroupingNode both have X3DChildNode, and TDirectionalLightNode shares
  // DirectionalLight with TDirectionalLightNode_1. The class name identifies a row.
  const char *X3DType;
  // True when the class data has no Create function, which the class name does not settle:
  // TAbstractTextureProjectorNode has false here, can be created and is in the registration table
  // too. For a true row the test also expects CreateX3DNode to throw EInternalError.
  bool Abstract;
};

/* The class tree below TX3DNode, parents before children. */
const TTreeRow Tree[] = {
    {"TAbstractNode", "TX3DNode", "X3DNode", true},
    {"TAbstractAppearanceChildNode", "TAbstractNode", "X3DAppearanceChildNode", true},
    {"TAbstractMaterialNode", "TAbstractAppearanceChildNode", "X3DMaterialNode", true},
    {"TAbstractOneSidedMaterialNode", "TAbstractMaterialNode", "X3DOneSidedMaterialNode", true},
    {"TMaterialNode", "TAbstractOneSidedMaterialNode", "Material", false},
    {"TPhysicalMaterialNode", "TAbstractOneSidedMaterialNode", "PhysicalMaterial", false},
    {"TUnlitMaterialNode", "TAbstractOneSidedMaterialNode", "UnlitMaterial", false},
    {"TTwoSidedMaterialNode", "TAbstractMaterialNode", "TwoSidedMaterial", false},
    {"TAbstractShaderNode", "TAbstractAppearanceChildNode", "X3DShaderNode", true},
    {"TCommonSurfaceShaderNode", "TAbstractShaderNode", "CommonSurfaceShader", false},
    {"TComposedShaderNode", "TAbstractShaderNode", "ComposedShader", false},
    {"TPackagedShaderNode", "TAbstractShaderNode", "PackagedShader", false},
    {"TProgramShaderNode", "TAbstractShaderNode", "ProgramShader", false},
    {"TAbstractTextureNode", "TAbstractAppearanceChildNode", "X3DTextureNode", true},
    {"TAbstractSingleTextureNode", "TAbstractTextureNode", "X3DSingleTextureNode", true},
    {"TAbstractEnvironmentTextureNode", "TAbstractSingleTextureNode", "X3DEnvironmentTextureNode", true},
    {"TComposedCubeMapTextureNode", "TAbstractEnvironmentTextureNode", "ComposedCubeMapTexture", false},
    {"TGeneratedCubeMapTextureNode", "TAbstractEnvironmentTextureNode", "GeneratedCubeMapTexture", false},
    {"TImageCubeMapTextureNode", "TAbstractEnvironmentTextureNode", "ImageCubeMapTexture", false},
    {"TAbstractTexture2DNode", "TAbstractSingleTextureNode", "X3DTexture2DNode", true},
    {"TImageTextureNode", "TAbstractTexture2DNode", "ImageTexture", false},
    {"TMovieTextureNode", "TAbstractTexture2DNode", "MovieTexture", false},
    {"TPixelTextureNode", "TAbstractTexture2DNode", "PixelTexture", false},
    {"TTexture2Node_1", "TAbstractTexture2DNode", "Texture2", false},
    {"TAbstractTexture3DNode", "TAbstractSingleTextureNode", "X3DTexture3DNode", true},
    {"TComposedTexture3DNode", "TAbstractTexture3DNode", "ComposedTexture3D", false},
    {"TImageTexture3DNode", "TAbstractTexture3DNode", "ImageTexture3D", false},
    {"TPixelTexture3DNode", "TAbstractTexture3DNode", "PixelTexture3D", false},
    {"TGeneratedShadowMapNode", "TAbstractSingleTextureNode", "GeneratedShadowMap", false},
    {"TRenderedTextureNode", "TAbstractSingleTextureNode", "RenderedTexture", false},
    {"TShaderTextureNode", "TAbstractSingleTextureNode", "ShaderTexture", false},
    {"TMultiTextureNode", "TAbstractTextureNode", "MultiTexture", false},
    {"TAbstractTextureTransformNode", "TAbstractAppearanceChildNode", "X3DTextureTransformNode", true},
    {"TAbstractSingleTextureTransformNode", "TAbstractTextureTransformNode", "X3DSingleTextureTransformNode",
     true},
    {"TTextureTransform3DNode", "TAbstractSingleTextureTransformNode", "TextureTransform3D", false},
    {"TTextureTransformMatrix3DNode", "TAbstractSingleTextureTransformNode", "TextureTransformMatrix3D",
     false},
    {"TTextureTransformNode", "TAbstractSingleTextureTransformNode", "TextureTransform", false},
    {"TMultiTextureTransformNode", "TAbstractTextureTransformNode", "MultiTextureTransform", false},
    {"TAcousticPropertiesNode", "TAbstractAppearanceChildNode", "AcousticProperties", false},
    {"TBlendModeNode", "TAbstractAppearanceChildNode", "BlendMode", false},
    {"TFillPropertiesNode", "TAbstractAppearanceChildNode", "FillProperties", false},
    {"TLinePropertiesNode", "TAbstractAppearanceChildNode", "LineProperties", false},
    {"TPointPropertiesNode", "TAbstractAppearanceChildNode", "PointProperties", false},
    {"TAbstractAppearanceNode", "TAbstractNode", "X3DAppearanceNode", true},
    {"TAppearanceNode", "TAbstractAppearanceNode", "Appearance", false},
    {"TBrennAppearanceNode", "TAppearanceNode", "BrennAppearance", false},
    {"TAbstractChildNode", "TAbstractNode", "X3DChildNode", true},
    {"TAbstractBindableNode", "TAbstractChildNode", "X3DBindableNode", true},
    {"TAbstractBackgroundNode", "TAbstractBindableNode", "X3DBackgroundNode", true},
    {"TAbstract3DBackgroundNode", "TAbstractBackgroundNode", "X3D3DBackgroundNode", true},
    {"TBackgroundNode", "TAbstract3DBackgroundNode", "Background", false},
    {"TTextureBackgroundNode", "TAbstract3DBackgroundNode", "TextureBackground", false},
    {"TImageBackgroundNode", "TAbstractBackgroundNode", "ImageBackground", false},
    {"TAbstractViewpointNode", "TAbstractBindableNode", "X3DViewpointNode", true},
    {"TAbstractCameraNode_1", "TAbstractViewpointNode", "AbstractVrml1Camera", true},
    {"TOrthographicCameraNode_1", "TAbstractCameraNode_1", "OrthographicCamera", false},
    {"TPerspectiveCameraNode_1", "TAbstractCameraNode_1", "PerspectiveCamera", false},
    {"TEnvironmentNode", "TAbstractBindableNode", "Environment", false},
    {"TFogNode", "TAbstractBindableNode", "Fog", false},
    {"TNavigationInfoNode", "TAbstractBindableNode", "NavigationInfo", false},
    {"TBrennNavigationInfoNode", "TNavigationInfoNode", "BrennNavigationInfo", false},
    {"TViewpointNode", "TAbstractViewpointNode", "Viewpoint", false},
    {"TOrthoViewpointNode", "TAbstractViewpointNode", "OrthoViewpoint", false},
    {"TViewpointGroupNode", "TAbstractChildNode", "ViewpointGroup", false},
    {"TBillboardNode", "TAbstractGroupingNode", "Billboard", false},
    {"TCollisionNode", "TAbstractGroupingNode", "Collision", false},
    {"TLODNode", "TAbstractGroupingNode", "LOD", false},
    {"TAbstractInfoNode", "TAbstractChildNode", "X3DInfoNode", true},
    {"TWorldInfoNode", "TAbstractInfoNode", "WorldInfo", false},
    {"TAbstractInternalGroupingNode", "TAbstractChildNode", "X3DChildNode", true},
    {"TAbstractGroupingNode", "TAbstractInternalGroupingNode", "X3DGroupingNode", true},
    {"TAnchorNode", "TAbstractGroupingNode", "Anchor", false},
    {"TCADAssemblyNode", "TAbstractGroupingNode", "CADAssembly", false},
    {"TCADLayerNode", "TAbstractGroupingNode", "CADLayer", false},
    {"TCADPartNode", "TAbstractGroupingNode", "CADPart", false},
    {"TGroupNode", "TAbstractGroupingNode", "Group", false},
    {"THAnimJointNode", "TAbstractGroupingNode", "HAnimJoint", false},
    {"THAnimSegmentNode", "TAbstractGroupingNode", "HAnimSegment", false},
    {"THAnimSiteNode", "TAbstractGroupingNode", "HAnimSite", false},
    {"TMatrixTransformNode", "TAbstractGroupingNode", "MatrixTransform", false},
    {"TSwitchNode", "TAbstractGroupingNode", "Switch", false},
    {"TTransformNode", "TAbstractGroupingNode", "Transform", false},
    {"TInlineNode", "TAbstractInternalGroupingNode", "Inline", false},
    {"TInlineLoadControlNode", "TInlineNode", "InlineLoadControl", false},
    {"TBrennInlineNode", "TInlineNode", "BrennInline", false},
    {"TWWWInlineNode_1", "TInlineNode", "WWWInline", false},
    {"TStaticGroupNode", "TAbstractInternalGroupingNode", "StaticGroup", false},
    {"TAbstractInterpolatorNode", "TAbstractChildNode", "X3DInterpolatorNode", true},
    {"TAbstractCommonInterpolatorNode", "TAbstractInterpolatorNode", "X3DInterpolatorNode", true},
    {"TColorSetInterpolatorNode", "TAbstractCommonInterpolatorNode", "ColorSetInterpolator", false},
    {"TVectorInterpolatorNode", "TAbstractCommonInterpolatorNode", "VectorInterpolator", false},
    {"TCoordinateInterpolator2DNode", "TAbstractCommonInterpolatorNode", "CoordinateInterpolator2D", false},
    {"TCoordinateInterpolatorNode", "TAbstractCommonInterpolatorNode", "CoordinateInterpolator", false},
    {"TNormalInterpolatorNode", "TAbstractCommonInterpolatorNode", "NormalInterpolator", false},
    {"TScalarInterpolatorNode", "TAbstractCommonInterpolatorNode", "ScalarInterpolator", false},
    {"TOrientationInterpolator2DNode", "TAbstractCommonInterpolatorNode", "OrientationInterpolator2D", false},
    {"TOrientationInterpolatorNode", "TAbstractCommonInterpolatorNode", "OrientationInterpolator", false},
    {"TPositionInterpolator2DNode", "TAbstractCommonInterpolatorNode", "PositionInterpolator2D", false},
    {"TColorInterpolatorNode", "TAbstractCommonInterpolatorNode", "ColorInterpolator", false},
    {"TPositionInterpolatorNode", "TAbstractCommonInterpolatorNode", "PositionInterpolator", false},
    {"TAbstractCubicBezierInterpolatorNode", "TAbstractInterpolatorNode", "X3DCubicBezierInterpolator", true},
    {"TCubicBezier2DOrientationInterpolatorNode", "TAbstractCubicBezierInterpolatorNode",
     "CubicBezier2DOrientationInterpolator", false},
    {"TCubicBezierCoordinateInterpolatorNode", "TAbstractCubicBezierInterpolatorNode",
     "CubicBezierCoordinateInterpolator", false},
    {"TCubicBezierPositionInterpolatorNode", "TAbstractCubicBezierInterpolatorNode",
     "CubicBezierPositionInterpolator", false},
    {"TSplinePositionInterpolator2DNode", "TAbstractInterpolatorNode", "SplinePositionInterpolator2D", false},
    {"TSplinePositionInterpolatorNode", "TAbstractInterpolatorNode", "SplinePositionInterpolator", false},
    {"TSplineScalarInterpolatorNode", "TAbstractInterpolatorNode", "SplineScalarInterpolator", false},
    {"TSquadOrientationInterpolatorNode", "TAbstractInterpolatorNode", "SquadOrientationInterpolator", false},
    {"TAbstractLightNode", "TAbstractChildNode", "X3DLightNode", true},
    {"TAbstractPunctualLightNode", "TAbstractLightNode", "X3DPunctualLightNode", true},
    {"TAbstractDirectionalLightNode", "TAbstractPunctualLightNode", "X3DDirectionalLightNode", true},
    {"TDirectionalLightNode", "TAbstractDirectionalLightNode", "DirectionalLight", false},
    {"TDirectionalLightNode_1", "TAbstractDirectionalLightNode", "DirectionalLight", false},
    {"TAbstractPositionalLightNode", "TAbstractPunctualLightNode", "X3DPositionalLightNode", true},
    {"TAbstractPointLightNode", "TAbstractPositionalLightNode", "X3DPointLightNode", true},
    {"TPointLightNode", "TAbstractPointLightNode", "PointLight", false},
    {"TPointLightNode_1", "TAbstractPointLightNode", "PointLight", false},
    {"TSpotLightNode", "TAbstractPositionalLightNode", "SpotLight", false},
    {"TSpotLightNode_1", "TAbstractPositionalLightNode", "SpotLight", false},
    {"TEnvironmentLightNode", "TAbstractLightNode", "EnvironmentLight", false},
    {"TAbstractProductStructureChildNode", "TAbstractChildNode", "X3DProductStructureChildNode", true},
    {"TCADFaceNode", "TAbstractProductStructureChildNode", "CADFace", false},
    {"TAbstractScriptNode", "TAbstractChildNode", "X3DScriptNode", true},
    {"TScriptNode", "TAbstractScriptNode", "Script", false},
    {"TAbstractSensorNode", "TAbstractChildNode", "X3DSensorNode", true},
    {"TAbstractEnvironmentalSensorNode", "TAbstractSensorNode", "X3DEnvironmentalSensorNode", true},
    {"TProximitySensorNode", "TAbstractEnvironmentalSensorNode", "ProximitySensor", false},
    {"TTransformSensorNode", "TAbstractEnvironmentalSensorNode", "TransformSensor", false},
    {"TVisibilitySensorNode", "TAbstractEnvironmentalSensorNode", "VisibilitySensor", false},
    {"TAbstractKeyDeviceSensorNode", "TAbstractSensorNode", "X3DKeyDeviceSensorNode", true},
    {"TKeySensorNode", "TAbstractKeyDeviceSensorNode", "KeySensor", false},
    {"TStringSensorNode", "TAbstractKeyDeviceSensorNode", "StringSensor", false},
    {"TAbstractNetworkSensorNode", "TAbstractSensorNode", "X3DNetworkSensorNode", true},
    {"TLoadSensorNode", "TAbstractNetworkSensorNode", "LoadSensor", false},
    {"TAbstractPointingDeviceSensorNode", "TAbstractSensorNode", "X3DPointingDeviceSensorNode", true},
    {"TAbstractDragSensorNode", "TAbstractPointingDeviceSensorNode", "X3DDragSensorNode", true},
    {"TCylinderSensorNode", "TAbstractDragSensorNode", "CylinderSensor", false},
    {"TPlaneSensorNode", "TAbstractDragSensorNode", "PlaneSensor", false},
    {"TSphereSensorNode", "TAbstractDragSensorNode", "SphereSensor", false},
    {"TAbstractTouchSensorNode", "TAbstractPointingDeviceSensorNode", "X3DTouchSensorNode", true},
    {"TTouchSensorNode", "TAbstractTouchSensorNode", "TouchSensor", false},
    {"TAbstractSeparatorNode_1", "TAbstractChildNode", "AbstractVrml1Separator", true},
    {"TSeparatorNode_1", "TAbstractSeparatorNode_1", "Separator", false},
    {"TWWWAnchorNode_1", "TAbstractSeparatorNode_1", "WWWAnchor", false},
    {"TAbstractSequencerNode", "TAbstractChildNode", "X3DSequencerNode", true},
    {"TBooleanSequencerNode", "TAbstractSequencerNode", "BooleanSequencer", false},
    {"TIntegerSequencerNode", "TAbstractSequencerNode", "IntegerSequencer", false},
    {"TAbstractShapeNode", "TAbstractChildNode", "X3DShapeNode", true},
    {"TShapeNode", "TAbstractShapeNode", "Shape", false},
    {"TAbstractSoundNode", "TAbstractChildNode", "X3DSoundNode", true},
    {"TSoundNode", "TAbstractSoundNode", "Sound", false},
    {"TAbstractTimeDependentNode", "TAbstractChildNode", "X3DTimeDependentNode", true},
    {"TAbstractSoundSourceNode", "TAbstractTimeDependentNode", "X3DSoundSourceNode", true},
    {"TAudioClipNode", "TAbstractSoundSourceNode", "AudioClip", false},
    {"TTimeSensorNode", "TAbstractTimeDependentNode", "TimeSensor", false},
    {"TAbstractTransformationNode_1", "TAbstractChildNode", "AbstractVrml1Transformation", true},
    {"TMatrixTransformNode_1", "TAbstractTransformationNode_1", "MatrixTransform", false},
    {"TRotationNode_1", "TAbstractTransformationNode_1", "Rotation", false},
    {"TRotationXYZNode_1", "TAbstractTransformationNode_1", "RotationXYZ", false},
    {"TScaleNode_1", "TAbstractTransformationNode_1", "Scale", false},
    {"TTransformNode_1", "TAbstractTransformationNode_1", "Transform", false},
    {"TTranslationNode_1", "TAbstractTransformationNode_1", "Translation", false},
    {"TAbstractTriggerNode", "TAbstractChildNode", "X3DTriggerNode", true},
    {"TBooleanTriggerNode", "TAbstractTriggerNode", "BooleanTrigger", false},
    {"TIntegerTriggerNode", "TAbstractTriggerNode", "IntegerTrigger", false},
    {"TTimeTriggerNode", "TAbstractTriggerNode", "TimeTrigger", false},
    {"TValueTriggerNode", "TAbstractTriggerNode", "ValueTrigger", false},
    {"TBooleanFilterNode", "TAbstractChildNode", "BooleanFilter", false},
    {"TBooleanToggleNode", "TAbstractChildNode", "BooleanToggle", false},
    {"TClipPlaneNode", "TAbstractChildNode", "ClipPlane", false},
    {"TConverterNode", "TAbstractChildNode", "Converter", false},
    {"TCoordinate3Node_1", "TAbstractChildNode", "Coordinate3", false},
    {"TEaseInEaseOutNode", "TAbstractChildNode", "EaseInEaseOut", false},
    {"TEffectNode", "TAbstractChildNode", "Effect", false},
    {"TFontStyleNode_1", "TAbstractChildNode", "FontStyle", false},
    {"TGroupNode_1", "TAbstractChildNode", "Group", false},
    {"THAnimHumanoidNode", "TAbstractChildNode", "HAnimHumanoid", false},
    {"THAnimMotionNode", "TAbstractChildNode", "HAnimMotion", false},
    {"TInfoNode_1", "TAbstractChildNode", "Info", false},
    {"TLODNode_1", "TAbstractChildNode", "LOD", false},
    {"TLocalFogNode", "TAbstractChildNode", "LocalFog", false},
    {"TLoggerNode", "TAbstractChildNode", "Logger", false},
    {"TMaterialBindingNode_1", "TAbstractChildNode", "MaterialBinding", false},
    {"TMaterialNode_1", "TAbstractChildNode", "Material", false},
    {"TNormalBindingNode_1", "TAbstractChildNode", "NormalBinding", false},
    {"TNurbsOrientationInterpolatorNode", "TAbstractChildNode", "NurbsOrientationInterpolator", false},
    {"TNurbsPositionInterpolatorNode", "TAbstractChildNode", "NurbsPositionInterpolator", false},
    {"TNurbsSetNode", "TAbstractChildNode", "NurbsSet", false},
    {"TNurbsSurfaceInterpolatorNode", "TAbstractChildNode", "NurbsSurfaceInterpolator", false},
    {"TScreenEffectNode", "TAbstractChildNode", "ScreenEffect", false},
    {"TShapeHintsNode_1", "TAbstractChildNode", "ShapeHints", false},
    {"TSkinNode", "TAbstractChildNode", "Skin", false},
    {"TSwitchNode_1", "TAbstractChildNode", "Switch", false},
    {"TTexture2TransformNode_1", "TAbstractChildNode", "Texture2Transform", false},
    {"TTextureCoordinate2Node_1", "TAbstractChildNode", "TextureCoordinate2", false},
    {"TTogglerNode", "TAbstractChildNode", "Toggler", false},
    {"TTransformSeparatorNode_1", "TAbstractChildNode", "TransformSeparator", false},
    {"TAbstractFontStyleNode", "TAbstractNode", "X3DFontStyleNode", true},
    {"TFontStyleNode", "TAbstractFontStyleNode", "FontStyle", false},
    {"TAbstractGeometricPropertyNode", "TAbstractNode", "X3DGeometricPropertyNode", true},
    {"TAbstractColorNode", "TAbstractGeometricPropertyNode", "X3DColorNode", true},
    {"TColorNode", "TAbstractColorNode", "Color", false},
    {"TColorRGBANode", "TAbstractColorNode", "ColorRGBA", false},
    {"TAbstractCoordinateNode", "TAbstractGeometricPropertyNode", "X3DCoordinateNode", true},
    {"TCoordinateDoubleNode", "TAbstractCoordinateNode", "CoordinateDouble", false},
    {"TCoordinateNode", "TAbstractCoordinateNode", "Coordinate", false},
    {"TAbstractNormalNode", "TAbstractGeometricPropertyNode", "X3DNormalNode", true},
    {"TNormalNode", "TAbstractNormalNode", "Normal", false},
    {"TAbstractTextureCoordinateNode", "TAbstractGeometricPropertyNode", "X3DTextureCoordinateNode", true},
    {"TAbstractSingleTextureCoordinateNode", "TAbstractTextureCoordinateNode",
     "X3DSingleTextureCoordinateNode", true},
    {"TProjectedTextureCoordinateNode", "TAbstractSingleTextureCoordinateNode", "ProjectedTextureCoordinate",
     false},
    {"TTextureCoordinate3DNode", "TAbstractSingleTextureCoordinateNode", "TextureCoordinate3D", false},
    {"TTextureCoordinate4DNode", "TAbstractSingleTextureCoordinateNode", "TextureCoordinate4D", false},
    {"TTextureCoordinateGeneratorNode", "TAbstractSingleTextureCoordinateNode", "TextureCoordinateGenerator",
     false},
    {"TTextureCoordinateNode", "TAbstractSingleTextureCoordinateNode", "TextureCoordinate", false},
    {"TMultiTextureCoordinateNode", "TAbstractTextureCoordinateNode", "MultiTextureCoordinate", false},
    {"TMultiGeneratedTextureCoordinateNode", "TMultiTextureCoordinateNode", "MultiGeneratedTextureCoordinate",
     false},
    {"TAbstractVertexAttributeNode", "TAbstractGeometricPropertyNode", "X3DVertexAttributeNode", true},
    {"TFloatVertexAttributeNode", "TAbstractVertexAttributeNode", "FloatVertexAttribute", false},
    {"TMatrix3VertexAttributeNode", "TAbstractVertexAttributeNode", "Matrix3VertexAttribute", false},
    {"TMatrix4VertexAttributeNode", "TAbstractVertexAttributeNode", "Matrix4VertexAttribute", false},
    {"TFogCoordinateNode", "TAbstractGeometricPropertyNode", "FogCoordinate", false},
    {"THAnimDisplacerNode", "TAbstractGeometricPropertyNode", "HAnimDisplacer", false},
    {"TTangentNode", "TAbstractGeometricPropertyNode", "Tangent", false},
    {"TAbstractGeometryNode", "TAbstractNode", "X3DGeometryNode", true},
    {"TAbstractComposedGeometryNode", "TAbstractGeometryNode", "X3DComposedGeometryNode", true},
    {"TIndexedFaceSetNode", "TAbstractComposedGeometryNode", "IndexedFaceSet", false},
    {"TIndexedQuadSetNode", "TAbstractComposedGeometryNode", "IndexedQuadSet", false},
    {"TIndexedTriangleFanSetNode", "TAbstractComposedGeometryNode", "IndexedTriangleFanSet", false},
    {"TIndexedTriangleSetNode", "TAbstractComposedGeometryNode", "IndexedTriangleSet", false},
    {"TIndexedTriangleStripSetNode", "TAbstractComposedGeometryNode", "IndexedTriangleStripSet", false},
    {"TQuadSetNode", "TAbstractComposedGeometryNode", "QuadSet", false},
    {"TTriangleFanSetNode", "TAbstractComposedGeometryNode", "TriangleFanSet", false},
    {"TTriangleSetNode", "TAbstractComposedGeometryNode", "TriangleSet", false},
    {"TTriangleStripSetNode", "TAbstractComposedGeometryNode", "TriangleStripSet", false},
    {"TAbstractGeometryNode_1", "TAbstractGeometryNode", "AbstractVrml1Geometry", true},
    {"TAbstractIndexedNode_1", "TAbstractGeometryNode_1", "AbstractVrml1Indexed", true},
    {"TIndexedFacesOrTrianglesNode_1", "TAbstractIndexedNode_1", "AbstractVrml1Indexed", true},
    {"TIndexedFaceSetNode_1", "TIndexedFacesOrTrianglesNode_1", "IndexedFaceSet", false},
    {"TIndexedTriangleMeshNode_1", "TIndexedFacesOrTrianglesNode_1", "IndexedTriangleMesh", false},
    {"TIndexedLineSetNode_1", "TAbstractIndexedNode_1", "IndexedLineSet", false},
    {"TAsciiTextNode_1", "TAbstractGeometryNode_1", "AsciiText", false},
    {"TConeNode_1", "TAbstractGeometryNode_1", "Cone", false},
    {"TCubeNode_1", "TAbstractGeometryNode_1", "Cube", false},
    {"TCylinderNode_1", "TAbstractGeometryNode_1", "Cylinder", false},
    {"TPointSetNode_1", "TAbstractGeometryNode_1", "PointSet", false},
    {"TSphereNode_1", "TAbstractGeometryNode_1", "Sphere", false},
    {"TAbstractParametricGeometryNode", "TAbstractGeometryNode", "X3DParametricGeometryNode", true},
    {"TAbstractNurbsSurfaceGeometryNode", "TAbstractParametricGeometryNode", "X3DNurbsSurfaceGeometryNode",
     true},
    {"TNurbsPatchSurfaceNode", "TAbstractNurbsSurfaceGeometryNode", "NurbsPatchSurface", false},
    {"TNurbsTrimmedSurfaceNode", "TAbstractNurbsSurfaceGeometryNode", "NurbsTrimmedSurface", false},
    {"TNurbsCurveNode", "TAbstractParametricGeometryNode", "NurbsCurve", false},
    {"TNurbsSweptSurfaceNode", "TAbstractParametricGeometryNode", "NurbsSweptSurface", false},
    {"TNurbsSwungSurfaceNode", "TAbstractParametricGeometryNode", "NurbsSwungSurface", false},
    {"TArc2DNode", "TAbstractGeometryNode", "Arc2D", false},
    {"TArcClose2DNode", "TAbstractGeometryNode", "ArcClose2D", false},
    {"TBoxNode", "TAbstractGeometryNode", "Box", false},
    {"TCircle2DNode", "TAbstractGeometryNode", "Circle2D", false},
    {"TConeNode", "TAbstractGeometryNode", "Cone", false},
    {"TCylinderNode", "TAbstractGeometryNode", "Cylinder", false},
    {"TDisk2DNode", "TAbstractGeometryNode", "Disk2D", false},
    {"TElevationGridNode", "TAbstractGeometryNode", "ElevationGrid", false},
    {"TExtrusionNode", "TAbstractGeometryNode", "Extrusion", false},
    {"TIndexedLineSetNode", "TAbstractGeometryNode", "IndexedLineSet", false},
    {"TInlineGeometryNode", "TAbstractGeometryNode", "InlineGeometry", false},
    {"TLineSetNode", "TAbstractGeometryNode", "LineSet", false},
    {"TPlaneNode", "TAbstractGeometryNode", "Plane", false},
    {"TPointSetNode", "TAbstractGeometryNode", "PointSet", false},
    {"TPolyline2DNode", "TAbstractGeometryNode", "Polyline2D", false},
    {"TPolypoint2DNode", "TAbstractGeometryNode", "Polypoint2D", false},
    {"TRectangle2DNode", "TAbstractGeometryNode", "Rectangle2D", false},
    {"TSphereNode", "TAbstractGeometryNode", "Sphere", false},
    {"TTeapotNode", "TAbstractGeometryNode", "Teapot", false},
    {"TTextNode", "TAbstractGeometryNode", "Text", false},
    {"TText3DNode", "TTextNode", "Text3D", false},
    {"TTriangleSet2DNode", "TAbstractGeometryNode", "TriangleSet2D", false},
    {"TAbstractMetadataNode", "TAbstractNode", "X3DMetadataNode", true},
    {"TMetadataBooleanNode", "TAbstractMetadataNode", "MetadataBoolean", false},
    {"TMetadataDoubleNode", "TAbstractMetadataNode", "MetadataDouble", false},
    {"TMetadataFloatNode", "TAbstractMetadataNode", "MetadataFloat", false},
    {"TMetadataIntegerNode", "TAbstractMetadataNode", "MetadataInteger", false},
    {"TMetadataSetNode", "TAbstractMetadataNode", "MetadataSet", false},
    {"TMetadataStringNode", "TAbstractMetadataNode", "MetadataString", false},
    {"TAbstractNurbsControlCurveNode", "TAbstractNode", "X3DNurbsControlCurveNode", true},
    {"TContourPolyline2DNode", "TAbstractNurbsControlCurveNode", "ContourPolyline2D", false},
    {"TNurbsCurve2DNode", "TAbstractNurbsControlCurveNode", "NurbsCurve2D", false},
    {"TContour2DNode", "TAbstractNode", "Contour2D", false},
    {"TEffectPartNode", "TAbstractNode", "EffectPart", false},
    {"TNurbsTextureCoordinateNode", "TAbstractNode", "NurbsTextureCoordinate", false},
    {"TShaderPartNode", "TAbstractNode", "ShaderPart", false},
    {"TShaderProgramNode", "TAbstractNode", "ShaderProgram", false},
    {"TTexturePropertiesNode", "TAbstractNode", "TextureProperties", false},
    {"TViewpointMirrorNode", "TAbstractNode", "ViewpointMirror", false},
    {"TDisplacerNode", "THAnimDisplacerNode", "Displacer", false},
    {"THumanoidNode", "THAnimHumanoidNode", "Humanoid", false},
    {"TJointNode", "THAnimJointNode", "Joint", false},
    {"TSegmentNode", "THAnimSegmentNode", "Segment", false},
    {"TSiteNode", "THAnimSiteNode", "Site", false},
    // The components read, kept, routed and written back without being run.
    {"TDISEntityManagerNode", "TAbstractChildNode", "DISEntityManager", false},
    {"TDISEntityTypeMappingNode", "TAbstractInfoNode", "DISEntityTypeMapping", false},
    {"TEspduTransformNode", "TAbstractGroupingNode", "EspduTransform", false},
    {"TReceiverPduNode", "TAbstractSensorNode", "ReceiverPdu", false},
    {"TSignalPduNode", "TAbstractSensorNode", "SignalPdu", false},
    {"TTransmitterPduNode", "TAbstractSensorNode", "TransmitterPdu", false},
    {"TGeoCoordinateNode", "TAbstractCoordinateNode", "GeoCoordinate", false},
    {"TGeoElevationGridNode", "TAbstractGeometryNode", "GeoElevationGrid", false},
    {"TGeoLocationNode", "TAbstractGroupingNode", "GeoLocation", false},
    {"TGeoLODNode", "TAbstractInternalGroupingNode", "GeoLOD", false},
    {"TGeoMetadataNode", "TAbstractInfoNode", "GeoMetadata", false},
    {"TGeoOriginNode", "TAbstractNode", "GeoOrigin", false},
    {"TGeoPositionInterpolatorNode", "TAbstractInterpolatorNode", "GeoPositionInterpolator", false},
    {"TGeoProximitySensorNode", "TAbstractEnvironmentalSensorNode", "GeoProximitySensor", false},
    {"TGeoTouchSensorNode", "TAbstractTouchSensorNode", "GeoTouchSensor", false},
    {"TGeoTransformNode", "TAbstractGroupingNode", "GeoTransform", false},
    {"TGeoViewpointNode", "TAbstractViewpointNode", "GeoViewpoint", false},
    {"TAbstractLayerNode", "TAbstractNode", "X3DLayerNode", true},
    {"TAbstractViewportNode", "TAbstractGroupingNode", "X3DViewportNode", true},
    {"TLayerNode", "TAbstractLayerNode", "Layer", false},
    {"TLayerSetNode", "TAbstractNode", "LayerSet", false},
    {"TViewportNode", "TAbstractViewportNode", "Viewport", false},
    {"TAbstractLayoutNode", "TAbstractChildNode", "X3DLayoutNode", true},
    {"TLayoutNode", "TAbstractLayoutNode", "Layout", false},
    {"TLayoutGroupNode", "TAbstractGroupingNode", "LayoutGroup", false},
    {"TLayoutLayerNode", "TAbstractLayerNode", "LayoutLayer", false},
    {"TScreenFontStyleNode", "TAbstractFontStyleNode", "ScreenFontStyle", false},
    {"TScreenGroupNode", "TAbstractGroupingNode", "ScreenGroup", false},
    {"TAbstractNBodyCollidableNode", "TAbstractChildNode", "X3DNBodyCollidableNode", true},
    {"TAbstractNBodyCollisionSpaceNode", "TAbstractNode", "X3DNBodyCollisionSpaceNode", true},
    {"TAbstractRigidJointNode", "TAbstractNode", "X3DRigidJointNode", true},
    {"TBallJointNode", "TAbstractRigidJointNode", "BallJoint", false},
    {"TCollidableOffsetNode", "TAbstractNBodyCollidableNode", "CollidableOffset", false},
    {"TCollidableShapeNode", "TAbstractNBodyCollidableNode", "CollidableShape", false},
    {"TCollisionCollectionNode", "TAbstractChildNode", "CollisionCollection", false},
    {"TCollisionSensorNode", "TAbstractSensorNode", "CollisionSensor", false},
    {"TCollisionSpaceNode", "TAbstractNBodyCollisionSpaceNode", "CollisionSpace", false},
    {"TContactNode", "TAbstractNode", "Contact", false},
    {"TDoubleAxisHingeJointNode", "TAbstractRigidJointNode", "DoubleAxisHingeJoint", false},
    {"TMotorJointNode", "TAbstractRigidJointNode", "MotorJoint", false},
    {"TRigidBodyNode", "TAbstractNode", "RigidBody", false},
    {"TRigidBodyCollectionNode", "TAbstractChildNode", "RigidBodyCollection", false},
    {"TSingleAxisHingeJointNode", "TAbstractRigidJointNode", "SingleAxisHingeJoint", false},
    {"TSliderJointNode", "TAbstractRigidJointNode", "SliderJoint", false},
    {"TUniversalJointNode", "TAbstractRigidJointNode", "UniversalJoint", false},
    {"TAbstractPickSensorNode", "TAbstractSensorNode", "X3DPickSensorNode", true},
    {"TLinePickSensorNode", "TAbstractPickSensorNode", "LinePickSensor", false},
    {"TPickableGroupNode", "TAbstractGroupingNode", "PickableGroup", false},
    {"TPointPickSensorNode", "TAbstractPickSensorNode", "PointPickSensor", false},
    {"TPrimitivePickSensorNode", "TAbstractPickSensorNode", "PrimitivePickSensor", false},
    {"TVolumePickSensorNode", "TAbstractPickSensorNode", "VolumePickSensor", false},
    {"TAbstractFollowerNode", "TAbstractChildNode", "X3DFollowerNode", true},
    {"TAbstractDamperNode", "TAbstractFollowerNode", "X3DDamperNode", true},
    {"TAbstractChaserNode", "TAbstractFollowerNode", "X3DChaserNode", true},
    {"TColorDamperNode", "TAbstractDamperNode", "ColorDamper", false},
    {"TCoordinateDamperNode", "TAbstractDamperNode", "CoordinateDamper", false},
    {"TOrientationChaserNode", "TAbstractChaserNode", "OrientationChaser", false},
    {"TOrientationDamperNode", "TAbstractDamperNode", "OrientationDamper", false},
    {"TPositionChaserNode", "TAbstractChaserNode", "PositionChaser", false},
    {"TPositionChaser2DNode", "TAbstractChaserNode", "PositionChaser2D", false},
    {"TPositionDamperNode", "TAbstractDamperNode", "PositionDamper", false},
    {"TPositionDamper2DNode", "TAbstractDamperNode", "PositionDamper2D", false},
    {"TScalarChaserNode", "TAbstractChaserNode", "ScalarChaser", false},
    {"TTexCoordDamper2DNode", "TAbstractDamperNode", "TexCoordDamper2D", false},
    {"TAbstractParticleEmitterNode", "TAbstractNode", "X3DParticleEmitterNode", true},
    {"TAbstractParticlePhysicsModelNode", "TAbstractNode", "X3DParticlePhysicsModelNode", true},
    {"TBoundedPhysicsModelNode", "TAbstractParticlePhysicsModelNode", "BoundedPhysicsModel", false},
    {"TConeEmitterNode", "TAbstractParticleEmitterNode", "ConeEmitter", false},
    {"TExplosionEmitterNode", "TAbstractParticleEmitterNode", "ExplosionEmitter", false},
    {"TForcePhysicsModelNode", "TAbstractParticlePhysicsModelNode", "ForcePhysicsModel", false},
    {"TParticleSystemNode", "TAbstractShapeNode", "ParticleSystem", false},
    {"TPointEmitterNode", "TAbstractParticleEmitterNode", "PointEmitter", false},
    {"TPolylineEmitterNode", "TAbstractParticleEmitterNode", "PolylineEmitter", false},
    {"TSurfaceEmitterNode", "TAbstractParticleEmitterNode", "SurfaceEmitter", false},
    {"TVolumeEmitterNode", "TAbstractParticleEmitterNode", "VolumeEmitter", false},
    {"TWindPhysicsModelNode", "TAbstractParticlePhysicsModelNode", "WindPhysicsModel", false},
    {"TAbstractTextureProjectorNode", "TAbstractLightNode", "X3DTextureProjectorNode", false},
    {"TTextureProjectorNode", "TAbstractTextureProjectorNode", "TextureProjector", false},
    {"TTextureProjectorParallelNode", "TAbstractTextureProjectorNode", "TextureProjectorParallel", false},
    {"TAbstractSoundChannelNode", "TAbstractSoundNode", "X3DSoundChannelNode", true},
    {"TAbstractSoundDestinationNode", "TAbstractSoundNode", "X3DSoundDestinationNode", true},
    {"TAbstractSoundProcessingNode", "TAbstractTimeDependentNode", "X3DSoundProcessingNode", true},
    {"TAnalyserNode", "TAbstractSoundProcessingNode", "Analyser", false},
    {"TAudioDestinationNode", "TAbstractSoundDestinationNode", "AudioDestination", false},
    {"TBiquadFilterNode", "TAbstractSoundProcessingNode", "BiquadFilter", false},
    {"TBufferAudioSourceNode", "TAbstractSoundSourceNode", "BufferAudioSource", false},
    {"TChannelMergerNode", "TAbstractSoundChannelNode", "ChannelMerger", false},
    {"TChannelSelectorNode", "TAbstractSoundChannelNode", "ChannelSelector", false},
    {"TChannelSplitterNode", "TAbstractSoundChannelNode", "ChannelSplitter", false},
    {"TConvolverNode", "TAbstractSoundProcessingNode", "Convolver", false},
    {"TDelayNode", "TAbstractSoundProcessingNode", "Delay", false},
    {"TDynamicsCompressorNode", "TAbstractSoundProcessingNode", "DynamicsCompressor", false},
    {"TGainNode", "TAbstractSoundProcessingNode", "Gain", false},
    {"TListenerPointSourceNode", "TAbstractSoundSourceNode", "ListenerPointSource", false},
    {"TMicrophoneSourceNode", "TAbstractSoundSourceNode", "MicrophoneSource", false},
    {"TOscillatorNode", "TAbstractSoundSourceNode", "Oscillator", false},
    {"TPeriodicWaveNode", "TAbstractSoundNode", "PeriodicWave", false},
    {"TSpatialSoundNode", "TAbstractSoundNode", "SpatialSound", false},
    {"TStreamAudioDestinationNode", "TAbstractSoundDestinationNode", "StreamAudioDestination", false},
    {"TStreamAudioSourceNode", "TAbstractSoundSourceNode", "StreamAudioSource", false},
    {"TWaveShaperNode", "TAbstractSoundProcessingNode", "WaveShaper", false},
    {"TAbstractVolumeRenderStyleNode", "TAbstractNode", "X3DVolumeRenderStyleNode", true},
    {"TAbstractComposableVolumeRenderStyleNode", "TAbstractVolumeRenderStyleNode",
     "X3DComposableVolumeRenderStyleNode", true},
    {"TAbstractVolumeDataNode", "TAbstractChildNode", "X3DVolumeDataNode", true},
    {"TBlendedVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode", "BlendedVolumeStyle", false},
    {"TBoundaryEnhancementVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode",
     "BoundaryEnhancementVolumeStyle", false},
    {"TCartoonVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode", "CartoonVolumeStyle", false},
    {"TComposedVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode", "ComposedVolumeStyle", false},
    {"TEdgeEnhancementVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode",
     "EdgeEnhancementVolumeStyle", false},
    {"TIsoSurfaceVolumeDataNode", "TAbstractVolumeDataNode", "IsoSurfaceVolumeData", false},
    {"TOpacityMapVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode", "OpacityMapVolumeStyle",
     false},
    {"TProjectionVolumeStyleNode", "TAbstractVolumeRenderStyleNode", "ProjectionVolumeStyle", false},
    {"TSegmentedVolumeDataNode", "TAbstractVolumeDataNode", "SegmentedVolumeData", false},
    {"TShadedVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode", "ShadedVolumeStyle", false},
    {"TSilhouetteEnhancementVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode",
     "SilhouetteEnhancementVolumeStyle", false},
    {"TToneMappedVolumeStyleNode", "TAbstractComposableVolumeRenderStyleNode", "ToneMappedVolumeStyle",
     false},
    {"TVolumeDataNode", "TAbstractVolumeDataNode", "VolumeData", false},
};

struct TRegisteredRow {
  // The same type name may stand in two rows. Cone is first registered for TConeNode_1 and much
  // later for TConeNode, and only the version given to the lookup decides between them.
  const char *X3DType;
  // The ending of this name also steers the lookup test: a class ending in _1 is looked up as VRML
  // 1.0, the others as version 3.2. A new VRML 1.0 class without that ending would be looked up in
  // the wrong version.
  const char *Class;
};

/* The registry after start-up, in registration order. */
const TRegisteredRow RegisteredClasses[] = {
    {"IndexedTriangleMesh", "TIndexedTriangleMeshNode_1"},
    {"RotationXYZ", "TRotationXYZNode_1"},
    {"AsciiText", "TAsciiTextNode_1"},
    {"Cone", "TConeNode_1"},
    {"Cube", "TCubeNode_1"},
    {"Cylinder", "TCylinderNode_1"},
    {"IndexedFaceSet", "TIndexedFaceSetNode_1"},
    {"IndexedLineSet", "TIndexedLineSetNode_1"},
    {"PointSet", "TPointSetNode_1"},
    {"Sphere", "TSphereNode_1"},
    {"Coordinate3", "TCoordinate3Node_1"},
    {"FontStyle", "TFontStyleNode_1"},
    {"Info", "TInfoNode_1"},
    {"LOD", "TLODNode_1"},
    {"Material", "TMaterialNode_1"},
    {"MaterialBinding", "TMaterialBindingNode_1"},
    {"NormalBinding", "TNormalBindingNode_1"},
    {"Texture2", "TTexture2Node_1"},
    {"Texture2Transform", "TTexture2TransformNode_1"},
    {"TextureCoordinate2", "TTextureCoordinate2Node_1"},
    {"ShapeHints", "TShapeHintsNode_1"},
    {"MatrixTransform", "TMatrixTransformNode_1"},
    {"Rotation", "TRotationNode_1"},
    {"Scale", "TScaleNode_1"},
    {"Transform", "TTransformNode_1"},
    {"Translation", "TTranslationNode_1"},
    {"OrthographicCamera", "TOrthographicCameraNode_1"},
    {"PerspectiveCamera", "TPerspectiveCameraNode_1"},
    {"DirectionalLight", "TDirectionalLightNode_1"},
    {"PointLight", "TPointLightNode_1"},
    {"SpotLight", "TSpotLightNode_1"},
    {"Group", "TGroupNode_1"},
    {"Separator", "TSeparatorNode_1"},
    {"Switch", "TSwitchNode_1"},
    {"TransformSeparator", "TTransformSeparatorNode_1"},
    {"WWWAnchor", "TWWWAnchorNode_1"},
    {"WWWInline", "TWWWInlineNode_1"},
    {"Displacer", "TDisplacerNode"},
    {"Humanoid", "THumanoidNode"},
    {"Joint", "TJointNode"},
    {"Segment", "TSegmentNode"},
    {"Site", "TSiteNode"},
    {"Text3D", "TText3DNode"},
    {"BlendMode", "TBlendModeNode"},
    {"BrennAppearance", "TBrennAppearanceNode"},
    {"BrennInline", "TBrennInlineNode"},
    {"BrennNavigationInfo", "TBrennNavigationInfoNode"},
    {"GeneratedShadowMap", "TGeneratedShadowMapNode"},
    {"ProjectedTextureCoordinate", "TProjectedTextureCoordinateNode"},
    {"ScreenEffect", "TScreenEffectNode"},
    {"MultiGeneratedTextureCoordinate", "TMultiGeneratedTextureCoordinateNode"},
    {"Effect", "TEffectNode"},
    {"EffectPart", "TEffectPartNode"},
    {"ShaderTexture", "TShaderTextureNode"},
    {"ViewpointMirror", "TViewpointMirrorNode"},
    {"OrientationInterpolator2D", "TOrientationInterpolator2DNode"},
    {"Skin", "TSkinNode"},
    {"MatrixTransform", "TMatrixTransformNode"},
    {"Teapot", "TTeapotNode"},
    {"Logger", "TLoggerNode"},
    {"Converter", "TConverterNode"},
    {"RenderedTexture", "TRenderedTextureNode"},
    {"Plane", "TPlaneNode"},
    {"Toggler", "TTogglerNode"},
    {"CommonSurfaceShader", "TCommonSurfaceShaderNode"},
    {"ImageBackground", "TImageBackgroundNode"},
    {"Environment", "TEnvironmentNode"},
    {"MetadataBoolean", "TMetadataBooleanNode"},
    {"MetadataDouble", "TMetadataDoubleNode"},
    {"MetadataFloat", "TMetadataFloatNode"},
    {"MetadataInteger", "TMetadataIntegerNode"},
    {"MetadataSet", "TMetadataSetNode"},
    {"MetadataString", "TMetadataStringNode"},
    {"WorldInfo", "TWorldInfoNode"},
    {"TimeSensor", "TTimeSensorNode"},
    {"Anchor", "TAnchorNode"},
    {"Inline", "TInlineNode"},
    {"InlineGeometry", "TInlineGeometryNode"},
    {"InlineLoadControl", "TInlineLoadControlNode"},
    {"LoadSensor", "TLoadSensorNode"},
    {"Group", "TGroupNode"},
    {"StaticGroup", "TStaticGroupNode"},
    {"Switch", "TSwitchNode"},
    {"Transform", "TTransformNode"},
    {"ClipPlane", "TClipPlaneNode"},
    {"Color", "TColorNode"},
    {"ColorRGBA", "TColorRGBANode"},
    {"Coordinate", "TCoordinateNode"},
    {"IndexedLineSet", "TIndexedLineSetNode"},
    {"IndexedTriangleFanSet", "TIndexedTriangleFanSetNode"},
    {"IndexedTriangleSet", "TIndexedTriangleSetNode"},
    {"IndexedTriangleStripSet", "TIndexedTriangleStripSetNode"},
    {"LineSet", "TLineSetNode"},
    {"Normal", "TNormalNode"},
    {"Tangent", "TTangentNode"},
    {"PointSet", "TPointSetNode"},
    {"TriangleFanSet", "TTriangleFanSetNode"},
    {"TriangleSet", "TTriangleSetNode"},
    {"TriangleStripSet", "TTriangleStripSetNode"},
    {"Appearance", "TAppearanceNode"},
    {"FillProperties", "TFillPropertiesNode"},
    {"LineProperties", "TLinePropertiesNode"},
    {"Material", "TMaterialNode"},
    {"PhysicalMaterial", "TPhysicalMaterialNode"},
    {"PointProperties", "TPointPropertiesNode"},
    {"Shape", "TShapeNode"},
    {"TwoSidedMaterial", "TTwoSidedMaterialNode"},
    {"UnlitMaterial", "TUnlitMaterialNode"},
    {"AcousticProperties", "TAcousticPropertiesNode"},
    {"Box", "TBoxNode"},
    {"Cone", "TConeNode"},
    {"Cylinder", "TCylinderNode"},
    {"ElevationGrid", "TElevationGridNode"},
    {"Extrusion", "TExtrusionNode"},
    {"IndexedFaceSet", "TIndexedFaceSetNode"},
    {"Sphere", "TSphereNode"},
    {"Arc2D", "TArc2DNode"},
    {"ArcClose2D", "TArcClose2DNode"},
    {"Circle2D", "TCircle2DNode"},
    {"Disk2D", "TDisk2DNode"},
    {"Polyline2D", "TPolyline2DNode"},
    {"Polypoint2D", "TPolypoint2DNode"},
    {"Rectangle2D", "TRectangle2DNode"},
    {"TriangleSet2D", "TTriangleSet2DNode"},
    {"FontStyle", "TFontStyleNode"},
    {"Text", "TTextNode"},
    {"AudioClip", "TAudioClipNode"},
    {"Sound", "TSoundNode"},
    {"DirectionalLight", "TDirectionalLightNode"},
    {"PointLight", "TPointLightNode"},
    {"SpotLight", "TSpotLightNode"},
    {"EnvironmentLight", "TEnvironmentLightNode"},
    {"ImageTexture", "TImageTextureNode"},
    {"MovieTexture", "TMovieTextureNode"},
    {"MultiTexture", "TMultiTextureNode"},
    {"MultiTextureCoordinate", "TMultiTextureCoordinateNode"},
    {"MultiTextureTransform", "TMultiTextureTransformNode"},
    {"PixelTexture", "TPixelTextureNode"},
    {"TextureCoordinate", "TTextureCoordinateNode"},
    {"TextureCoordinateGenerator", "TTextureCoordinateGeneratorNode"},
    {"TextureProperties", "TTexturePropertiesNode"},
    {"TextureTransform", "TTextureTransformNode"},
    {"ColorInterpolator", "TColorInterpolatorNode"},
    {"ColorSetInterpolator", "TColorSetInterpolatorNode"},
    {"CoordinateInterpolator", "TCoordinateInterpolatorNode"},
    {"CoordinateInterpolator2D", "TCoordinateInterpolator2DNode"},
    {"EaseInEaseOut", "TEaseInEaseOutNode"},
    {"NormalInterpolator", "TNormalInterpolatorNode"},
    {"OrientationInterpolator", "TOrientationInterpolatorNode"},
    {"PositionInterpolator", "TPositionInterpolatorNode"},
    {"PositionInterpolator2D", "TPositionInterpolator2DNode"},
    {"ScalarInterpolator", "TScalarInterpolatorNode"},
    {"SplinePositionInterpolator", "TSplinePositionInterpolatorNode"},
    {"SplinePositionInterpolator2D", "TSplinePositionInterpolator2DNode"},
    {"SplineScalarInterpolator", "TSplineScalarInterpolatorNode"},
    {"SquadOrientationInterpolator", "TSquadOrientationInterpolatorNode"},
    {"VectorInterpolator", "TVectorInterpolatorNode"},
    {"CubicBezier2DOrientationInterpolator", "TCubicBezier2DOrientationInterpolatorNode"},
    {"CubicBezierPositionInterpolator", "TCubicBezierPositionInterpolatorNode"},
    {"CubicBezierCoordinateInterpolator", "TCubicBezierCoordinateInterpolatorNode"},
    {"CylinderSensor", "TCylinderSensorNode"},
    {"PlaneSensor", "TPlaneSensorNode"},
    {"SphereSensor", "TSphereSensorNode"},
    {"TouchSensor", "TTouchSensorNode"},
    {"KeySensor", "TKeySensorNode"},
    {"StringSensor", "TStringSensorNode"},
    {"ProximitySensor", "TProximitySensorNode"},
    {"TransformSensor", "TTransformSensorNode"},
    {"VisibilitySensor", "TVisibilitySensorNode"},
    {"Billboard", "TBillboardNode"},
    {"Collision", "TCollisionNode"},
    {"LOD", "TLODNode"},
    {"NavigationInfo", "TNavigationInfoNode"},
    {"OrthoViewpoint", "TOrthoViewpointNode"},
    {"Viewpoint", "TViewpointNode"},
    {"ViewpointGroup", "TViewpointGroupNode"},
    {"Background", "TBackgroundNode"},
    {"Fog", "TFogNode"},
    {"FogCoordinate", "TFogCoordinateNode"},
    {"LocalFog", "TLocalFogNode"},
    {"TextureBackground", "TTextureBackgroundNode"},
    {"HAnimDisplacer", "THAnimDisplacerNode"},
    {"HAnimHumanoid", "THAnimHumanoidNode"},
    {"HAnimJoint", "THAnimJointNode"},
    {"HAnimMotion", "THAnimMotionNode"},
    {"HAnimSegment", "THAnimSegmentNode"},
    {"HAnimSite", "THAnimSiteNode"},
    {"Contour2D", "TContour2DNode"},
    {"ContourPolyline2D", "TContourPolyline2DNode"},
    {"CoordinateDouble", "TCoordinateDoubleNode"},
    {"NurbsCurve", "TNurbsCurveNode"},
    {"NurbsCurve2D", "TNurbsCurve2DNode"},
    {"NurbsOrientationInterpolator", "TNurbsOrientationInterpolatorNode"},
    {"NurbsPatchSurface", "TNurbsPatchSurfaceNode"},
    {"NurbsPositionInterpolator", "TNurbsPositionInterpolatorNode"},
    {"NurbsSet", "TNurbsSetNode"},
    {"NurbsSurfaceInterpolator", "TNurbsSurfaceInterpolatorNode"},
    {"NurbsSweptSurface", "TNurbsSweptSurfaceNode"},
    {"NurbsSwungSurface", "TNurbsSwungSurfaceNode"},
    {"NurbsTextureCoordinate", "TNurbsTextureCoordinateNode"},
    {"NurbsTrimmedSurface", "TNurbsTrimmedSurfaceNode"},
    {"Script", "TScriptNode"},
    {"BooleanFilter", "TBooleanFilterNode"},
    {"BooleanSequencer", "TBooleanSequencerNode"},
    {"BooleanToggle", "TBooleanToggleNode"},
    {"BooleanTrigger", "TBooleanTriggerNode"},
    {"IntegerSequencer", "TIntegerSequencerNode"},
    {"IntegerTrigger", "TIntegerTriggerNode"},
    {"TimeTrigger", "TTimeTriggerNode"},
    {"ValueTrigger", "TValueTriggerNode"},
    {"ComposedShader", "TComposedShaderNode"},
    {"FloatVertexAttribute", "TFloatVertexAttributeNode"},
    {"Matrix3VertexAttribute", "TMatrix3VertexAttributeNode"},
    {"Matrix4VertexAttribute", "TMatrix4VertexAttributeNode"},
    {"PackagedShader", "TPackagedShaderNode"},
    {"ProgramShader", "TProgramShaderNode"},
    {"ShaderPart", "TShaderPartNode"},
    {"ShaderProgram", "TShaderProgramNode"},
    {"CADAssembly", "TCADAssemblyNode"},
    {"CADFace", "TCADFaceNode"},
    {"CADLayer", "TCADLayerNode"},
    {"CADPart", "TCADPartNode"},
    {"IndexedQuadSet", "TIndexedQuadSetNode"},
    {"QuadSet", "TQuadSetNode"},
    {"ComposedTexture3D", "TComposedTexture3DNode"},
    {"ImageTexture3D", "TImageTexture3DNode"},
    {"PixelTexture3D", "TPixelTexture3DNode"},
    {"TextureCoordinate3D", "TTextureCoordinate3DNode"},
    {"TextureCoordinate4D", "TTextureCoordinate4DNode"},
    {"TextureTransformMatrix3D", "TTextureTransformMatrix3DNode"},
    {"TextureTransform3D", "TTextureTransform3DNode"},
    {"ComposedCubeMapTexture", "TComposedCubeMapTextureNode"},
    {"GeneratedCubeMapTexture", "TGeneratedCubeMapTextureNode"},
    {"ImageCubeMapTexture", "TImageCubeMapTextureNode"},
    // The components read, kept, routed and written back without being run.
    {"DISEntityManager", "TDISEntityManagerNode"},
    {"DISEntityTypeMapping", "TDISEntityTypeMappingNode"},
    {"EspduTransform", "TEspduTransformNode"},
    {"ReceiverPdu", "TReceiverPduNode"},
    {"SignalPdu", "TSignalPduNode"},
    {"TransmitterPdu", "TTransmitterPduNode"},
    {"GeoCoordinate", "TGeoCoordinateNode"},
    {"GeoElevationGrid", "TGeoElevationGridNode"},
    {"GeoLocation", "TGeoLocationNode"},
    {"GeoLOD", "TGeoLODNode"},
    {"GeoMetadata", "TGeoMetadataNode"},
    {"GeoOrigin", "TGeoOriginNode"},
    {"GeoPositionInterpolator", "TGeoPositionInterpolatorNode"},
    {"GeoProximitySensor", "TGeoProximitySensorNode"},
    {"GeoTouchSensor", "TGeoTouchSensorNode"},
    {"GeoTransform", "TGeoTransformNode"},
    {"GeoViewpoint", "TGeoViewpointNode"},
    {"Layer", "TLayerNode"},
    {"LayerSet", "TLayerSetNode"},
    {"Viewport", "TViewportNode"},
    {"Layout", "TLayoutNode"},
    {"LayoutGroup", "TLayoutGroupNode"},
    {"LayoutLayer", "TLayoutLayerNode"},
    {"ScreenFontStyle", "TScreenFontStyleNode"},
    {"ScreenGroup", "TScreenGroupNode"},
    {"BallJoint", "TBallJointNode"},
    {"CollidableOffset", "TCollidableOffsetNode"},
    {"CollidableShape", "TCollidableShapeNode"},
    {"CollisionCollection", "TCollisionCollectionNode"},
    {"CollisionSensor", "TCollisionSensorNode"},
    {"CollisionSpace", "TCollisionSpaceNode"},
    {"Contact", "TContactNode"},
    {"DoubleAxisHingeJoint", "TDoubleAxisHingeJointNode"},
    {"MotorJoint", "TMotorJointNode"},
    {"RigidBody", "TRigidBodyNode"},
    {"RigidBodyCollection", "TRigidBodyCollectionNode"},
    {"SingleAxisHingeJoint", "TSingleAxisHingeJointNode"},
    {"SliderJoint", "TSliderJointNode"},
    {"UniversalJoint", "TUniversalJointNode"},
    {"LinePickSensor", "TLinePickSensorNode"},
    {"PickableGroup", "TPickableGroupNode"},
    {"PointPickSensor", "TPointPickSensorNode"},
    {"PrimitivePickSensor", "TPrimitivePickSensorNode"},
    {"VolumePickSensor", "TVolumePickSensorNode"},
    {"ColorDamper", "TColorDamperNode"},
    {"CoordinateDamper", "TCoordinateDamperNode"},
    {"OrientationChaser", "TOrientationChaserNode"},
    {"OrientationDamper", "TOrientationDamperNode"},
    {"PositionChaser", "TPositionChaserNode"},
    {"PositionChaser2D", "TPositionChaser2DNode"},
    {"PositionDamper", "TPositionDamperNode"},
    {"PositionDamper2D", "TPositionDamper2DNode"},
    {"ScalarChaser", "TScalarChaserNode"},
    {"TexCoordDamper2D", "TTexCoordDamper2DNode"},
    {"BoundedPhysicsModel", "TBoundedPhysicsModelNode"},
    {"ConeEmitter", "TConeEmitterNode"},
    {"ExplosionEmitter", "TExplosionEmitterNode"},
    {"ForcePhysicsModel", "TForcePhysicsModelNode"},
    {"ParticleSystem", "TParticleSystemNode"},
    {"PointEmitter", "TPointEmitterNode"},
    {"PolylineEmitter", "TPolylineEmitterNode"},
    {"SurfaceEmitter", "TSurfaceEmitterNode"},
    {"VolumeEmitter", "TVolumeEmitterNode"},
    {"WindPhysicsModel", "TWindPhysicsModelNode"},
    {"X3DTextureProjectorNode", "TAbstractTextureProjectorNode"},
    {"TextureProjector", "TTextureProjectorNode"},
    {"TextureProjectorParallel", "TTextureProjectorParallelNode"},
    {"Analyser", "TAnalyserNode"},
    {"AudioDestination", "TAudioDestinationNode"},
    {"BiquadFilter", "TBiquadFilterNode"},
    {"BufferAudioSource", "TBufferAudioSourceNode"},
    {"ChannelMerger", "TChannelMergerNode"},
    {"ChannelSelector", "TChannelSelectorNode"},
    {"ChannelSplitter", "TChannelSplitterNode"},
    {"Convolver", "TConvolverNode"},
    {"Delay", "TDelayNode"},
    {"DynamicsCompressor", "TDynamicsCompressorNode"},
    {"Gain", "TGainNode"},
    {"ListenerPointSource", "TListenerPointSourceNode"},
    {"MicrophoneSource", "TMicrophoneSourceNode"},
    {"Oscillator", "TOscillatorNode"},
    {"PeriodicWave", "TPeriodicWaveNode"},
    {"SpatialSound", "TSpatialSoundNode"},
    {"StreamAudioDestination", "TStreamAudioDestinationNode"},
    {"StreamAudioSource", "TStreamAudioSourceNode"},
    {"WaveShaper", "TWaveShaperNode"},
    {"BlendedVolumeStyle", "TBlendedVolumeStyleNode"},
    {"BoundaryEnhancementVolumeStyle", "TBoundaryEnhancementVolumeStyleNode"},
    {"CartoonVolumeStyle", "TCartoonVolumeStyleNode"},
    {"ComposedVolumeStyle", "TComposedVolumeStyleNode"},
    {"EdgeEnhancementVolumeStyle", "TEdgeEnhancementVolumeStyleNode"},
    {"IsoSurfaceVolumeData", "TIsoSurfaceVolumeDataNode"},
    {"OpacityMapVolumeStyle", "TOpacityMapVolumeStyleNode"},
    {"ProjectionVolumeStyle", "TProjectionVolumeStyleNode"},
    {"SegmentedVolumeData", "TSegmentedVolumeDataNode"},
    {"ShadedVolumeStyle", "TShadedVolumeStyleNode"},
    {"SilhouetteEnhancementVolumeStyle", "TSilhouetteEnhancementVolumeStyleNode"},
    {"ToneMappedVolumeStyle", "TToneMappedVolumeStyleNode"},
    {"VolumeData", "TVolumeDataNode"}};

/* Every class reachable from the registered classes, by class name. */
std::map<std::string, TX3DNodeClass> ClassesByName()
{
  // Keyed by name, so an ancestor met again just overwrites its entry with the same pointer.
  // TX3DNode is reached once for each registered class and still ends up as one entry, which the
  // count at the end of the tree test depends on.
  std::map<std::string, TX3DNodeClass> Result;
  // The walk starts at each registered class and follows Parent() until it is null. From
  // TTransformNode it adds TTransformNode, TAbstractGroupingNode, TAbstractInternalGroupingNode,
  // TAbstractChildNode, TAbstractNode and TX3DNode. The classes marked abstract in the tree are
  // not registered themselves and get into the map only in this way, so an abstract class with no
  // registered descendant would be absent.
  for (Integer I = 0; I < NodesManager()->RegisteredCount(); ++I)
    for (const TClassInfo *C = NodesManager()->Registered(I); C; C = C->Parent())
      Result[C->Name()] = C;
  return Result;
}

/* A new node of the class registered under Type for X3D 4; freed at the end of the scope. */
template <class T = TX3DNode> class TNewNode {
public:
  // The version takes part in choosing the class, so a type name that exists both in VRML 1.0 and
  // later gives a different class for {1, 0} than for the default {4, 0}. Either the constructor
  // ends with a valid FNode of type T or it throws, which Google Test reports as a failure of the
  // test that asked for the node.
  explicit TNewNode(const std::string &Type, TX3DVersion Version = {4, 0})
  {
    const TX3DNodeClass C = NodesManager()->FindClassByX3DType(Type, Version);
    // A null class means that no registered class serves this type name in this version. Throwing
    // here names the type in the failure, where passing null on to CreateX3DNode would not.
    if (!C)
      throw Exception("no class for " + Type);
    // T may be a base of the class that is created. TNewNode<TAbstractInterpolatorNode> on
    // PositionInterpolator works because TPositionInterpolatorNode descends from it, and it gives
    // the test the members of the abstract type. The cast yields null when the registered class is
    // not a T.
    FNode = dynamic_cast<T *>(CreateX3DNode(C));
    if (!FNode)
      throw Exception("unexpected class for " + Type);
  }
  // FNode needs no null test here: a constructor that throws never leads to this destructor, and
  // nothing changes FNode afterwards.
  ~TNewNode() { FNode->FreeIfUnused(); }
  // Copying is forbidden because two wrappers around one node would each release it at the end of
  // their scope.
  TNewNode(const TNewNode &) = delete;
  TNewNode &operator=(const TNewNode &) = delete;
  T *operator->() const { return FNode; }
  T &operator*() const { return *FNode; }
  // For calls that take a node pointer, such as ChildAllowed. The wrapper keeps its claim on the
  // node, so the pointer must not be used after the wrapper's scope has ended.
  T *Get() const { return FNode; }

private:
  // Set once by the constructor and not null from then on, which is why the operators above
  // dereference it without a check.
  T *FNode;
};

// Lists the fields by index, so the result keeps the order in which the node holds them. The tests
// compare that order and not just the set of names. The names are those of Name(), not the
// alternative names that a field may have for some versions.
std::vector<std::string> FieldNames(const TX3DNode &Node)
{
  std::vector<std::string> Result;
  for (Integer I = 0; I < Node.FieldsCount(); ++I)
    Result.push_back(Node.Fields(I)->Name());
  return Result;
}

// The counterpart of FieldNames for the node's own events. An exposed field adds nothing here: the
// expected events of Group-like nodes contain addChildren and removeChildren but no entry for the
// exposed children field.
std::vector<std::string> EventNames(const TX3DNode &Node)
{
  std::vector<std::string> Result;
  for (Integer I = 0; I < Node.EventsCount(); ++I)
    Result.push_back(Node.Events(I)->Name());
  return Result;
}

/* The field's value in the classic encoding. */
std::string Value(const TX3DNode &Node, const std::string &Field)
{
  // The text is what a classic encoded file would contain, so the expected strings follow its
  // syntax: a string value carries its double quotes, an empty multiple-valued field is [], and a
  // missing node is NULL. FieldByName is dereferenced unchecked, so the field has to exist.
  return test::ValueText(*Node.FieldByName(Field), xeClassic);
}

// Lets a table give just the inherited part of a node's fields. Names after the prefix are
// ignored, so a class can gain fields of its own without touching the table, but an insertion
// among the leading ones fails.
bool StartsWith(const std::vector<std::string> &All, const std::vector<std::string> &Prefix)
{
  // The size test has to come first: std::equal reads as many items from All as Prefix has and
  // would run past the end of a shorter All. An empty Prefix matches everything, so the {} rows
  // for events make no demand.
  return All.size() >= Prefix.size() && std::equal(Prefix.begin(), Prefix.end(), All.begin());
}

} // namespace

// Goes through the expected rows and looks each one up by class name, so the order of rows in the
// table does not affect the result. The size comparison at the end covers the other direction,
// finding classes that exist but have no row.
TEST(X3DNodeClassTree, EveryClassHasItsBaseAndTypeName)
{
  // Built once before the loop, as the walk over the whole registry does not depend on the row
  // being checked.
  const auto Classes = ClassesByName();
  for (const TTreeRow &Row : Tree) {
    // Adds the class name to the message of every failure in this pass; without it a failing
    // comparison in a loop of several hundred rows would not tell which row it came from.
    SCOPED_TRACE(Row.Class);
    const auto It = Classes.find(Row.Class);
    // An ASSERT rather than an EXPECT because the iterator is dereferenced straight afterwards. It
    // ends the whole test, so the rows after a missing class stay unchecked in that run.
    ASSERT_NE(It, Classes.end()) << "not reachable from the registered classes";
    const TX3DNodeClass C = It->second;
    // The root TX3DNode has no row of its own, so each class reached here must have a parent. This
    // also has to stop the test, since the next line reads the parent's name.
    ASSERT_NE(C->Parent(), nullptr);
    EXPECT_EQ(C->Parent()->Name(), Row.Base);
    EXPECT_EQ(X3DNodeClassType(C), Row.X3DType);
    // Compares two booleans: whether the class data lacks a creation function and whether the row
    // says abstract. A concrete class that loses its function fails here, and so does an abstract
    // one that gains one.
    EXPECT_EQ(X3DNodeClassData(C).Create == nullptr, Row.Abstract);
    if (Row.Abstract) {
      // Having no creation function must end in an exception that callers can catch, not in a call
      // through a null pointer.
      EXPECT_THROW(CreateX3DNode(C), EInternalError);
    }
  }
  // Finds classes that have no row. Each row above was found in the map, so a surplus entry means
  // a class missing from the table. A duplicated row also fails, because it raises the row count
  // while the map still holds one entry for that name.
  EXPECT_EQ(Classes.size(), std::size(Tree) + 1); // and TX3DNode
}

// First compares the registry with the table entry by entry, then tries single lookups in which
// the version decides. The order matters to maintainers because a type name can be registered more
// than once.
TEST(X3DNodeClassTree, RegistrationOrderAndLookup)
{
  const TNodesManager &M = *NodesManager();
  // Must hold before the loop, which uses the same index for the registry and for the table. With
  // a longer registry the loop would read past the end of RegisteredClasses.
  ASSERT_EQ(M.RegisteredCount(), Integer(std::size(RegisteredClasses)));
  for (Integer I = 0; I < M.RegisteredCount(); ++I) {
    const TRegisteredRow &Row = RegisteredClasses[I];
    SCOPED_TRACE(Row.Class);
    EXPECT_EQ(M.Registered(I)->Name(), Row.Class);
    EXPECT_EQ(X3DNodeClassType(M.Registered(I)), Row.X3DType);
    // Found by its type name in a version it serves, and created as itself.
    const bool Vrml1 = std::string(Row.Class).ends_with("_1");
    // Each row needs a version that its class serves. For the row Cone with TConeNode_1 the lookup
    // uses {1, 0}, for the row Cone with TConeNode it uses {3, 2}, and each must give back exactly
    // the class at this index. With one fixed version, one of two rows of the same name would
    // fail.
    const TX3DVersion Version = Vrml1 ? TX3DVersion{1, 0} : TX3DVersion{3, 2};
    EXPECT_EQ(M.FindClassByX3DType(Row.X3DType, Version), M.Registered(I));
    // Creating every registered class shows that none of them is abstract. The node must then
    // report the same type name and the same class object as its registry entry; a class that
    // reused its parent's class information would be caught by the ClassType comparison.
    TX3DNode *N = CreateX3DNode(M.Registered(I), "N", "file:///a.x3d");
    EXPECT_EQ(N->X3DType(), Row.X3DType);
    EXPECT_EQ(N->ClassType(), M.Registered(I));
    // These nodes are made without TNewNode, because the loop starts from the class and not from a
    // type name, so each pass has to release its own node.
    N->FreeIfUnused();
  }

  struct TCase {
    const char *Type;
    // Only the major version varies; the lookup below adds a minor version of 0.
    Integer Major;
    const char *Class; // "" when no class serves
  };
  // The rows pick the borders between versions. Transform switches class between 1 and 2, and
  // Cube, Separator and AsciiText have no class from the later versions tried here.
  // NurbsPatchSurface is served in version 2 while NurbsCurve is not, and StaticGroup is found
  // even for version 1. The last two rows show that the match is case-sensitive and that the type
  // name of an abstract class is not found.
  const TCase Cases[] = {
      {"Transform", 1, "TTransformNode_1"},
      {"Transform", 2, "TTransformNode"},
      {"Transform", 3, "TTransformNode"},
      {"Transform", 4, "TTransformNode"},
      {"Group", 1, "TGroupNode_1"},
      {"Group", 4, "TGroupNode"},
      {"Switch", 1, "TSwitchNode_1"},
      {"Switch", 2, "TSwitchNode"},
      {"Cone", 1, "TConeNode_1"},
      {"Cone", 3, "TConeNode"},
      {"MatrixTransform", 1, "TMatrixTransformNode_1"},
      {"MatrixTransform", 3, "TMatrixTransformNode"},
      {"LOD", 1, "TLODNode_1"},
      {"Cube", 3, ""},
      {"Separator", 2, ""},
      {"AsciiText", 4, ""},
      {"NurbsCurve", 2, ""},
      {"NurbsCurve", 3, "TNurbsCurveNode"},
      {"Contour2D", 2, ""},
      {"Contour2D", 4, "TContour2DNode"},
      {"NurbsPositionInterpolator", 2, ""},
      {"NurbsPatchSurface", 2, "TNurbsPatchSurfaceNode"},
      {"StaticGroup", 1, "TStaticGroupNode"},
      {"transform", 3, ""},
      {"X3DGroupingNode", 3, ""},
  };
  for (const TCase &Case : Cases) {
    const TX3DNodeClass C = M.FindClassByX3DType(Case.Type, {Case.Major, 0});
    // A null class is turned into an empty string before the comparison, because reading its name
    // would dereference null. The type and major version are streamed in, as this loop sets no
    // trace.
    EXPECT_EQ(C ? C->Name() : std::string(), Case.Class) << Case.Type << " " << Case.Major;
  }
  // Looks the class up by a URN that ends in the type name. The version still counts here: the
  // name Transform belongs to two classes, and version 3.0 has to select TTransformNode and not
  // the VRML 1.0 one.
  EXPECT_EQ(M.FindClassByUrn("urn:web3d:x3d:node:Transform", {3, 0}), TTransformNode::StaticClass());
  // Guards a constant that other code can rely on; changing its value must be a deliberate step
  // that also edits this line.
  EXPECT_EQ(SkinnedAnimationBoundingBoxFrameStep, 30);
}

// Works on any registered class without a table, so a newly registered class is covered at once.
// It looks for name clashes, for fields that do not start at the default they remember, and for
// extension fields that count as used although nothing has set them.
TEST(X3DNodeClassTree, EveryRegisteredClassStartsAtItsDefaults)
{
  for (Integer I = 0; I < NodesManager()->RegisteredCount(); ++I) {
    const TX3DNodeClass C = NodesManager()->Registered(I);
    SCOPED_TRACE(C->Name());
    TX3DNode *N = CreateX3DNode(C);
    // Shared by the field loop and the event loop below, so that a clash between a field and an
    // event is found as well as one between two fields. It is new for each class, since different
    // classes may use the same names.
    std::set<std::string> Names;
    for (Integer F = 0; F < N->FieldsCount(); ++F) {
      TX3DField &Field = *N->Fields(F);
      // insert answers a pair whose second part is false when the name was already there, so the
      // check and the recording are one step.
      EXPECT_TRUE(Names.insert(Field.Name()).second) << "two fields named " << Field.Name();
      // Multiple-valued fields remember a default of at most one item; SFImage and
      // SFBitMask remember none (they are always written).
      const auto *Mult = dynamic_cast<const TX3DMultField *>(&Field);
      // These two types are left out by name, whatever their value, because asking them whether
      // they equal their default gives no useful answer.
      const bool NoDefault =
          std::string(Field.X3DType()) == "SFImage" || std::string(Field.X3DType()) == "SFBitMask";
      // The count skips defaults of two or more items. NavigationInfo is an example: its
      // avatarSize starts with three values and its type with two, so neither is compared here.
      // The test of defaults and change kinds compares the text of those two instead.
      if ((!Mult || Mult->GetCount() <= 1) && !NoDefault) {
        EXPECT_TRUE(Field.EqualsDefaultValue()) << Field.Name();
      }
      // Reading by index and reading by name must lead to the same object. If an alternative name
      // of an earlier field hid this field, FieldByName would answer that other field and the
      // addresses would differ.
      EXPECT_EQ(&Field, N->FieldByName(Field.Name()));
    }
    // Events go into the same set after all fields are in it, so the failure is reported for the
    // event even when a field is the other party.
    for (Integer E = 0; E < N->EventsCount(); ++E)
      EXPECT_TRUE(Names.insert(N->Events(E)->Name()).second)
          << "event named as another " << N->Events(E)->Name();
    // With every field at its default only extension node types are listed.
    TZelmarStringList Used;
    // Fills a list that was created for this class alone, so entries of the class before it cannot
    // show up here.
    N->ListUsedExtensions(Used);
    // A used extension field is listed as the type, a dot and the field name, as in
    // TimeSensor.fractionIncreasing, while an extension node type is listed without a dot. Finding
    // a dot therefore means that a field counts as changed on an untouched node.
    for (Integer U = 0; U < Used.Count(); ++U)
      EXPECT_EQ(Used[U].find('.'), std::string::npos) << Used[U];
    // Field and event references taken in this pass belong to the node, so it is released only
    // after the last check that reads them.
    N->FreeIfUnused();
  }
}

// The default container field is the parent field a node belongs to when a file does not name one.
// A wrong entry would put a child into the wrong field of its parent when an XML file is read.
TEST(X3DNodeClassTree, DefaultContainerFields)
{
  // Related classes can answer differently, so the base class alone does not give the expected
  // value. Sound goes to children but AudioClip to source, and NurbsCurve2D goes to children while
  // ContourPolyline2D, with the same base class, goes to geometry.
  const std::pair<const char *, const char *> Cases[] = {
      {"TimeSensor", "children"},
      {"Group", "children"},
      {"LoadSensor", "children"},
      {"WorldInfo", "children"},
      {"MetadataString", "metadata"},
      {"Box", "geometry"},
      {"IndexedFaceSet", "geometry"},
      {"Color", "color"},
      {"ColorRGBA", "color"},
      {"Coordinate", "coord"},
      {"Normal", "normal"},
      {"TextureCoordinate", "texCoord"},
      {"FontStyle", "fontStyle"},
      {"Material", "material"},
      {"TwoSidedMaterial", "material"},
      {"ComposedShader", "shaders"},
      {"ImageTexture", "texture"},
      {"MultiTexture", "texture"},
      {"TextureTransform", "textureTransform"},
      {"FloatVertexAttribute", "attrib"},
      {"CADFace", "children"},
      {"ContourPolyline2D", "geometry"},
      {"NurbsCurve2D", "children"},
      {"Contour2D", "trimmingContour"},
      {"NurbsTextureCoordinate", "texCoord"},
      {"Sound", "children"},
      {"AudioClip", "source"},
      {"DirectionalLight", "children"},
  };
  for (const auto &[Type, Container] : Cases) {
    // All rows are created for version 4.0, so the table can hold only types that have a class
    // there.
    TNewNode<> N(Type);
    EXPECT_EQ(N->DefaultContainerField(), Container) << Type;
  }
  // Metadata nodes go into "value" of a parent in X3D 4 files.
  TNewNode<> M("MetadataFloat");
  // The pair of checks on one node shows that the answer depends on the version passed in and not
  // on the version the node was created for: this node was looked up for 4.0 and still answers
  // metadata for 3.3. A null parent is passed in both calls, so the version alone decides here.
  EXPECT_EQ(M->ContainerFieldForParent({3, 3}, nullptr), "metadata");
  EXPECT_EQ(M->ContainerFieldForParent({4, 0}, nullptr), "value");
}

// Most of the rows stand for an abstract type, checked through one concrete class that inherits
// it. The order of names is part of the check: the fields of the furthest ancestor come first, so
// metadata, which TAbstractNode brings, leads each list.
TEST(X3DAbstractNodeTypes, SharedFieldsInOrder)
{
  struct TCase {
    // A concrete type name, since abstract types cannot be created. IndexedTriangleSet, for
    // example, is the way to the fields of TAbstractComposedGeometryNode.
    const char *Type;
    std::vector<std::string> Fields; // the leading fields, inherited first
    // The leading events, matched in the same way as the fields. An empty list accepts a node with
    // any events at all and is not a claim that there are none.
    std::vector<std::string> Events;
  };
  // DirectionalLight and PointLight show how the prefixes build on each other. Both repeat the
  // same sixteen names from metadata to defaultShadowMap, which come from their common bases, and
  // differ only after that. A field added to such a common base has to be entered in each of these
  // rows.
  const TCase Cases[] = {
      {"Transform",
       {"metadata", "children", "bboxCenter", "bboxSize", "visible", "bboxDisplay", "center", "rotation",
        "scale", "scaleOrientation", "translation"},
       {"addChildren", "removeChildren"}},
      {"IndexedTriangleSet",
       {"metadata", "attrib", "color", "coord", "fogCoord", "normal", "tangent", "texCoord", "ccw",
        "colorPerVertex", "normalPerVertex", "solid", "radianceTransfer", "skinWeights0", "skinJoints0"},
       {}},
      {"DirectionalLight",
       {"metadata", "ambientIntensity", "color", "global", "intensity", "on", "shadows", "shadowIntensity",
        "effects", "shadowVolumes", "shadowVolumesMain", "showProxyGeometry", "projectionNear",
        "projectionFar", "up", "defaultShadowMap", "direction", "projectionRectangle", "projectionLocation"},
       {}},
      {"PointLight",
       {"metadata", "ambientIntensity", "color", "global", "intensity", "on", "shadows", "shadowIntensity",
        "effects", "shadowVolumes", "shadowVolumesMain", "showProxyGeometry", "projectionNear",
        "projectionFar", "up", "defaultShadowMap", "attenuation", "location", "radius"},
       {}},
      {"ImageTexture",
       {"metadata", "description", "effects", "crossOrigin", "alphaChannel", "repeatS", "repeatT",
        "textureProperties"},
       {}},
      {"ImageTexture3D",
       {"metadata", "description", "effects", "crossOrigin", "alphaChannel", "repeatS", "repeatT", "repeatR",
        "textureProperties"},
       {}},
      {"Shape",
       {"metadata", "appearance", "geometry", "bboxCenter", "bboxSize", "visible", "shading", "collision"},
       {}},
      {"Material",
       {"metadata", "emissiveColor", "emissiveTexture", "emissiveTextureMapping", "normalTexture",
        "normalTextureMapping", "normalScale"},
       {}},
      {"PlaneSensor",
       {"metadata", "enabled", "description", "autoOffset"},
       {"isActive", "isOver", "trackPoint_changed"}},
      {"TouchSensor", {"metadata", "enabled", "description"}, {"isActive", "isOver", "touchTime"}},
      {"ProximitySensor",
       {"metadata", "enabled", "description", "center", "size"},
       {"isActive", "enterTime", "exitTime"}},
      {"Background",
       {"metadata", "shaders", "effects", "groundAngle", "groundColor", "skyAngle", "skyColor",
        "transparency"},
       {"set_bind", "bindTime", "isBound"}},
      {"ScalarInterpolator", {"metadata", "key", "interpolation"}, {"set_fraction"}},
      {"BooleanSequencer",
       {"metadata", "key", "forceContinuousValue_changed"},
       {"next", "previous", "set_fraction"}},
      {"AudioClip",
       {"metadata", "description", "loop", "pauseTime", "resumeTime", "startTime", "stopTime", "enabled",
        "gain", "pitch"},
       {"elapsedTime", "isActive", "isPaused", "duration_changed"}},
      {"Sound", {"metadata", "description", "enabled"}, {}},
      {"ComposedShader", {"metadata", "language"}, {"activate", "isSelected", "isValid"}},
      {"NurbsPatchSurface",
       {"metadata", "controlPoint", "texCoord", "uTessellation", "vTessellation", "weight", "solid",
        "uClosed", "uDimension", "uKnot", "uOrder", "vClosed", "vDimension", "vKnot", "vOrder"},
       {}},
      {"NurbsCurve2D", {"metadata", "controlPoint"}, {}},
      {"CubicBezierPositionInterpolator",
       {"metadata", "key", "interpolation", "controlPoints"},
       {"set_fraction"}},
      {"CADFace", {"metadata", "name"}, {}},
      {"FloatVertexAttribute", {"metadata", "name"}, {}},
      {"Color", {"metadata", "mode"}, {}},
      {"TextureCoordinate", {"metadata", "mapping"}, {}},
      {"TextureTransform", {"metadata", "mapping"}, {}},
      {"Script", {"metadata", "url"}, {}},
      {"PerspectiveCamera",
       {"metadata", "autoCenterOfRotation", "centerOfRotation", "description", "jump", "orientation",
        "retainUserOffsets", "nearDistance", "farDistance", "navigationInfo",
        "cameraMatrixSendAlsoOnOffscreenRendering", "direction", "up", "gravityUp", "gravityTransform"},
       {"set_bind", "bindTime", "isBound", "cameraMatrix", "cameraInverseMatrix", "cameraRotationMatrix",
        "cameraRotationInverseMatrix"}},
  };
  for (const TCase &Case : Cases) {
    // PerspectiveCamera is registered with a VRML 1.0 class, so its row is looked up as version
    // 1.0. The literal is made a std::string because Case.Type is a plain character pointer, and
    // comparing two such pointers would compare addresses instead of text. Another VRML 1.0 row
    // would need the same exception here.
    const TX3DVersion Version =
        Case.Type == std::string("PerspectiveCamera") ? TX3DVersion{1, 0} : TX3DVersion{4, 0};
    TNewNode<> N(Case.Type, Version);
    // A failure prints only the type name and not the two lists, so the names have to be compared
    // by hand to find the differing position.
    EXPECT_TRUE(StartsWith(FieldNames(*N), Case.Fields)) << Case.Type;
    EXPECT_TRUE(StartsWith(EventNames(*N), Case.Events)) << Case.Type;
  }
}

// A table covers the three properties that every row has in common, and the rest of the test looks
// at settings that exist only for certain field types. Each row gets a new node, so no value set
// for one row can reach another.
TEST(X3DAbstractNodeTypes, DefaultsChangeKindsAndSettings)
{
  struct TCase {
    const char *Type;
    const char *Field;
    // Written as the classic encoding prints it, with quotes inside the literal for string fields.
    // A value that is merely equal but printed in another form would not match.
    const char *Default;
    // What kind of update a change of this field asks for. The same field name can have a
    // different kind in different classes: bboxSize is chVisibleNonGeometry on Transform but
    // chBBox on Shape, so the class belongs to the key of a row.
    TX3DChange Change;
    // Whether the field can be routed to and from while the scene runs, in X3D terms inputOutput
    // rather than initializeOnly. It too varies by class: bboxSize is not exposed on Transform and
    // is exposed on Shape.
    bool Exposed;
  };
  // The avatarSize row shows how floats are printed. The value 1.6 has no exact single precision
  // form; the nearest one is 1.6000000238418579 when written with the digits of a double, while
  // 0.25 and 0.75 are exact and stay short. The line breaks, the tab and the comma after the last
  // item also belong to the expected text.
  const TCase Cases[] = {
      {"Transform", "bboxSize", "-1 -1 -1", chVisibleNonGeometry, false},
      {"Transform", "visible", "TRUE", chShapeTreeVisible, true},
      {"Transform", "children", "[]", chGroupChildren, true},
      {"ImageTexture", "repeatS", "TRUE", chTextureRendererProperties, false},
      {"ImageTexture3D", "repeatR", "FALSE", chTextureRendererProperties, false},
      {"ImageTexture", "alphaChannel", "\"AUTO\"", chVisibleVRML1State, false},
      {"Shape", "appearance", "NULL", chEverything, true},
      {"Shape", "geometry", "NULL", chEverything, true},
      {"Shape", "bboxCenter", "0 0 0", chBBox, true},
      {"Shape", "bboxSize", "-1 -1 -1", chBBox, true},
      {"Shape", "shading", "\"DEFAULT\"", chVisibleNonGeometry, true},
      {"PlaneSensor", "enabled", "TRUE", chDragSensorEnabled, true},
      {"TouchSensor", "enabled", "TRUE", chNone, true},
      {"PointLight", "radius", "100", chLightInstanceProperty, true},
      {"PointLight", "attenuation", "1 0 0", chVisibleNonGeometry, true},
      {"SpotLight", "location", "0 0 0", chLightLocationDirection, true},
      {"DirectionalLight", "direction", "0 0 -1", chLightLocationDirection, true},
      {"DirectionalLight", "shadows", "FALSE", chShadowMaps, true},
      {"Background", "skyColor", "0 0 0", chBackground, true},
      {"Color", "mode", "\"REPLACE\"", chVisibleNonGeometry, false},
      {"ComposedShader", "language", "\"\"", chEverything, false},
      {"NurbsPatchSurface", "uOrder", "3", chGeometry, false},
      {"IndexedFaceSet", "ccw", "TRUE", chGeometry, false},
      {"Material", "normalScale", "1", chEverything, true},
      {"ScalarInterpolator", "interpolation", "\"LINEAR\"", chNone, true},
      {"NavigationInfo", "avatarSize", "[\n\t0.25, 1.6000000238418579, 0.75,\n]", chNavigationInfo, true},
      {"NavigationInfo", "type", "[\n\t\"EXAMINE\",\n\t\"ANY\",\n]", chNavigationInfo, true},
      {"NavigationInfo", "headlight", "TRUE", chHeadLightOn, true},
      {"NavigationInfo", "timeOriginAtLoad", "FALSE", chVisibleNonGeometry, false},
  };
  for (const TCase &Case : Cases) {
    // Names both the type and the field, as several rows share a type and the same field name
    // occurs under several types.
    SCOPED_TRACE(std::string(Case.Type) + "." + Case.Field);
    TNewNode<> N(Case.Type);
    const TX3DField *F = N->FieldByName(Case.Field);
    EXPECT_EQ(Value(*N, Case.Field), Case.Default);
    EXPECT_EQ(F->ExecuteChange(), Case.Change);
    EXPECT_EQ(F->Exposed(), Case.Exposed);
  }

  // Per-field settings: non-negative, angle, accepted classes.
  TNewNode<> Light("PointLight");
  // FieldByName answers the general field type, so a cast is needed to reach settings that only
  // one field type has. The intensity of a light refuses negative values, but the radius must
  // allow them: a radius of -1 is how a light says that it has none, which the test of virtual
  // operations uses.
  EXPECT_TRUE(dynamic_cast<TSFFloat *>(Light->FieldByName("intensity"))->MustBeNonnegative());
  EXPECT_FALSE(dynamic_cast<TSFFloat *>(Light->FieldByName("radius"))->MustBeNonnegative());
  TNewNode<> Back("Background");
  // The flag marks the numbers of skyAngle as angles. It is held by the field and not by the
  // single values, so one check covers the whole list.
  EXPECT_TRUE(dynamic_cast<TMFFloat *>(Back->FieldByName("skyAngle"))->Angle());
  TNewNode<TGroupNode> Group("Group");
  // The cone is taken from VRML 1.0 on purpose, which gives TConeNode_1; under the default version
  // the name would give TConeNode, an ordinary geometry like the box.
  TNewNode<> Box("Box"), Cone1("Cone", {1, 0}), Inline("Inline");
  // Inline is accepted because its class descends from TAbstractChildNode through
  // TAbstractInternalGroupingNode.
  EXPECT_TRUE(Group->FdChildren->ChildAllowed(Inline.Get()));
  EXPECT_TRUE(Group->FdChildren->ChildAllowed(Cone1.Get())); // a VRML 1.0 geometry
  // A Box is a TAbstractGeometryNode without being a child node or a VRML 1.0 geometry, so it has
  // to be placed inside a Shape. Together with the cone above, this shows that the exception is
  // made for the VRML 1.0 geometry branch and not for geometry as a whole.
  EXPECT_FALSE(Group->FdChildren->ChildAllowed(Box.Get()));
  TNewNode<TLoadSensorNode> Load("LoadSensor");
  // The watch list accepts other classes than the children field does. Inline passes both tests,
  // while the Group on the next line is refused here although it is a child node.
  EXPECT_TRUE(Load->FdWatchList->ChildAllowed(Inline.Get()));
  EXPECT_FALSE(Load->FdWatchList->ChildAllowed(Group.Get()));
}

// A field can be known under different names in different versions. The pointer comparisons show
// that an alternative name leads to the same field object and not to a copy, so a value set
// through one name is seen through the other.
TEST(X3DAbstractNodeTypes, AlternativeNames)
{
  TNewNode<TSwitchNode> Switch("Switch");
  EXPECT_EQ(Switch->FieldByName("choice"), Switch->FdChildren);
  // The argument is the major version, and it picks the name used for that version. For 2 the
  // field is called choice and for 3 it is children, yet the lookup by name above finds it under
  // choice whatever version the node was created for.
  EXPECT_EQ(Switch->FdChildren->NameForVersion(2), "choice");
  EXPECT_EQ(Switch->FdChildren->NameForVersion(3), "children");
  // The old name render is accepted for visible on lookup, whereas version 4 uses visible. Switch
  // and Shape get the field from different base classes, which is why both are tried.
  EXPECT_EQ(Switch->FieldByName("render"), Switch->FdVisible);
  EXPECT_EQ(Switch->FdVisible->NameForVersion(4), "visible");
  TNewNode<TShapeNode> Shape("Shape");
  EXPECT_EQ(Shape->FieldByName("render"), Shape->FdVisible);
  TNewNode<TLoadSensorNode> Load("LoadSensor");
  EXPECT_EQ(Load->FieldByName("children"), Load->FdWatchList);
  // For version 4 the field is called children, while its plain Name() is still watchList, as the
  // field table of LoadSensor in the last test shows. Code that needs the name for a given version
  // has to ask NameForVersion.
  EXPECT_EQ(Load->FdWatchList->NameForVersion(4), "children");
  TNewNode<TTimeSensorNode> Time("TimeSensor");
  // Events have alternative names as well. Both the form with the ending _changed and the short
  // form must give the one event object, so that a route written either way reaches it.
  EXPECT_EQ(Time->EventByName("cycleTime_changed"), Time->EventCycleTime);
  EXPECT_EQ(Time->EventByName("cycleTime"), Time->EventCycleTime);
}

// The typed accessors are thin layers over the fields, so the checks alternate: write through the
// accessor and read the field, or write the field and read the accessor. Both ways must show the
// same value.
TEST(X3DAbstractNodeTypes, Accessors)
{
  TNewNode<TTransformNode> T("Transform");
  // PerfectlyEquals is used because a default and a stored value must come back unchanged, with no
  // tolerance for rounding.
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->Scale(), TVector3(1, 1, 1)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(T->Rotation(), TVector4(0, 0, 1, 0)));
  T->SetTranslation(TVector3(1, 2, 3));
  T->SetRotation(TVector4(0, 1, 0, 0.5f));
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->Translation(), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(T->FdRotation->Value(), TVector4(0, 1, 0, 0.5f)));
  // A new node has bboxSize -1 -1 -1, which stands for an unknown box, and the accessor turns that
  // into an empty one.
  EXPECT_TRUE(T->BBox().IsEmpty());
  // The box is stored as centre and size, not as corners. From minimum (1, 1, 1) and maximum (3,
  // 5, 7) the centre is (2, 3, 4), half of the sums 4, 6 and 8, and the size is the difference (2,
  // 4, 6).
  T->SetBBox(TBox3D{{TVector3(1, 1, 1), TVector3(3, 5, 7)}});
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdBboxCenter->Value(), TVector3(2, 3, 4)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdBboxSize->Value(), TVector3(2, 4, 6)));
  // Reading goes the other way and adds half the size to the centre: 2 + 1, 3 + 2 and 4 + 3 give
  // back the maximum (3, 5, 7). These numbers are exact in floating point, so the strict
  // comparison is justified.
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->BBox().Max(), TVector3(3, 5, 7)));
  // An empty box must be written as centre 0 0 0 and size -1 -1 -1, the defaults of both fields.
  // Setting it over the previous box shows that the old centre is cleared too and does not stay
  // behind.
  T->SetBBox(TBox3D::Empty());
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdBboxCenter->Value(), TVector3(0, 0, 0)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdBboxSize->Value(), TVector3(-1, -1, -1)));
  // The value goes directly into the field, which SetBBox would not produce. One negative
  // component is enough to make the box empty, here y = -0.5 with x and z at 1, so the reader must
  // not look for exactly -1 or for three negative sizes.
  T->FdBboxSize->SetValue(TVector3(1, -0.5f, 1));
  EXPECT_TRUE(T->BBox().IsEmpty());

  TTransformNode *Child = TTransformNode::Create();
  // The child is created without a wrapper because it is handed to the parent here. The test does
  // not release it itself.
  T->SetChildren({Child});
  EXPECT_EQ(T->FdChildren->Count(), 1);

  TNewNode<TSwitchNode> S("Switch");
  EXPECT_EQ(S->WhichChoice(), -1);
  // The Switch has no children at this point, and the value 2 is still stored as given. The
  // accessor does not limit the index to the number of children.
  S->SetWhichChoice(2);
  EXPECT_EQ(S->FdWhichChoice->Value(), 2);

  // Enumerated fields read as their enumeration and send their words.
  TNewNode<TShapeNode> Shape("Shape");
  // The default word of the field, DEFAULT, has to come out as the enumeration value shDefault;
  // the table of defaults checks the word itself.
  EXPECT_EQ(Shape->Shading(), shDefault);
  Shape->SetShading(shWireframe);
  // The field's own Value() is the bare word without quotes. The text helper used for collision
  // below prints the same kind of field in classic encoding and so adds them.
  EXPECT_EQ(Shape->FdShading->Value(), "WIREFRAME");
  Shape->SetCollision(scNone);
  EXPECT_EQ(Value(*Shape, "collision"), "\"NONE\"");
  // Wrapped as the abstract type, so the calls below use only what TAbstractInterpolatorNode
  // declares, even though the node is a concrete interpolator.
  TNewNode<TAbstractInterpolatorNode> I("PositionInterpolator");
  EXPECT_EQ(I->Interpolation(), inLinear);
  I->SetInterpolation(inStep);
  EXPECT_EQ(I->FdInterpolation->Value(), "STEP");
  I->SetKey({0.0f, 0.5f, 1.0f});
  // Shows the printed layout of a list of numbers: the items stand on one line of their own,
  // indented by a tab, each followed by a comma. The values 0, 0.5 and 1 are exact in single
  // precision and so print without extra digits.
  EXPECT_EQ(Value(*I, "key"), "[\n\t0, 0.5, 1,\n]");
  TNewNode<TNavigationInfoNode> Nav("NavigationInfo");
  EXPECT_EQ(Nav->BlendingSort(), bsAuto);
  // The word for this value starts with a digit, which a C++ identifier cannot do. The name of the
  // enumeration value therefore differs from the word in the file, and the mapping between them
  // has to be kept by hand.
  Nav->SetBlendingSort(bs3DVerticalBillboards);
  EXPECT_EQ(Nav->FdBlendingSort->Value(), "3D_VERTICAL_BILLBOARDS");
  TNewNode<TAbstractSingleTextureNode> Tex("ImageTexture");
  // This corresponds to the word AUTO, the default of alphaChannel. It is the setting and not the
  // result: the test of virtual operations shows that AlphaChannelFinal answers something else for
  // the same state.
  EXPECT_EQ(Tex->AlphaChannel(), acAuto);
  TNewNode<TAbstractColorNode> Color("ColorRGBA");
  EXPECT_EQ(Color->Mode(), cmReplace);

  // An SFNode accessor answers only a node of its one allowed class.
  TNewNode<TWorldInfoNode> Info("WorldInfo");
  TMetadataStringNode *Meta = TMetadataStringNode::Create();
  Info->SetMetadata(Meta);
  EXPECT_EQ(Info->Metadata(), Meta);
  // Setting the field directly avoids the typed setter, which takes metadata nodes. A Group is not
  // a metadata node, so the accessor answers null although the field still holds the Group, as the
  // line after next confirms. A null from such an accessor does not prove that the field is empty.
  // Meta is not used after this line, because the field no longer holds it.
  Info->FdMetadata->SetValue(TGroupNode::Create());
  EXPECT_EQ(Info->Metadata(), nullptr);
  EXPECT_NE(Info->FdMetadata->Value(), nullptr);
  TNewNode<TShapeNode> Shape2("Shape");
  TAppearanceNode *App = TAppearanceNode::Create();
  Shape2->SetAppearance(App);
  EXPECT_EQ(Shape2->Appearance(), App);
}

// Lists are compared as a whole, so a field that is reported without having been changed fails
// just like one that is missing. The nodes are changed step by step to show that an entry appears
// once its field leaves the default.
TEST(X3DAbstractNodeTypes, ExtensionsInUse)
{
  // Copies the names into a vector, which can be compared and printed by the assertions. The list
  // inside is new on each call, so the second call on the same node does not contain the names
  // from the first.
  const auto Used = [](TX3DNode &N) {
    TZelmarStringList L;
    N.ListUsedExtensions(L);
    std::vector<std::string> R;
    for (Integer I = 0; I < L.Count(); ++I)
      R.push_back(L[I]);
    return R;
  };
  // TimeSensor itself is a standard type, so its name does not appear alone in the results; only
  // its extension fields do.
  TNewNode<TTimeSensorNode> T("TimeSensor");
  T->SetFractionIncreasing(false);
  EXPECT_EQ(Used(*T), std::vector<std::string>{"TimeSensor.fractionIncreasing"});
  // This extension field has no setter call here and is changed through the field object, which
  // counts in the same way as the accessor used above.
  T->FdDetectAffectedFields->SetValue(false);
  // The entries follow the order of the node's fields, not necessarily the order of the changes:
  // fractionIncreasing comes before detectAffectedFields in the field table of TimeSensor.
  EXPECT_EQ(Used(*T),
            (std::vector<std::string>{"TimeSensor.fractionIncreasing", "TimeSensor.detectAffectedFields"}));
  TNewNode<TAbstractComposedGeometryNode> G("IndexedTriangleSet");
  G->SetSkinJoints0({1, 2});
  G->FdCcw->SetValue(false); // standard field: not listed
  // The entry carries the name of the concrete type, although the field is declared for the
  // abstract composed geometry and the node is held through that type. The changed ccw is absent
  // from the result.
  EXPECT_EQ(Used(*G), std::vector<std::string>{"IndexedTriangleSet.skinJoints0"});
  TNewNode<TAbstractLightNode> L("SpotLight");
  L->SetShadowVolumes(true);
  // L is held as TAbstractLightNode, while this setter is reached through
  // TAbstractPunctualLightNode, one level below it. The cast is to a reference, so a node of
  // another class would throw instead of giving null.
  dynamic_cast<TAbstractPunctualLightNode &>(*L).SetProjectionFar(10);
  // Both fields come from bases of SpotLight and are still listed under its own type name. The
  // order is again that of the fields, where shadowVolumes stands before projectionFar.
  EXPECT_EQ(Used(*L), (std::vector<std::string>{"SpotLight.shadowVolumes", "SpotLight.projectionFar"}));
}

// Calls operations through the abstract types, where the answer depends on what the concrete class
// overrides. It covers three situations: an operation that raises, one that a concrete class
// answers, and one that is answered by the base itself.
TEST(X3DAbstractNodeTypes, VirtualOperations)
{
  // Operations the concrete classes must override raise until they do.
  TNewNode<TAbstractCoordinateNode> Coord("Coordinate");
  // Written as a try block because the message is checked as well, which EXPECT_THROW alone would
  // not do. FAIL leaves the test function by a return, so it is not mistaken for the expected
  // exception by the handler below.
  try {
    Coord->CoordCount();
    FAIL();
  } catch (const EInternalError &E) {
    // The message has to name the concrete class TCoordinateNode and not the abstract type through
    // which the call was made. That tells the reader of an error which class still needs the
    // override.
    EXPECT_NE(E.Message().find("TCoordinateNode.CoordCount is abstract"), std::string::npos) << E.Message();
  }
  TNewNode<TAbstractTextureTransformNode> TT("TextureTransform");
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(TT->TransformMatrix(), TMatrix4::Identity()))
      << "TextureTransform answers its matrix, identity by default";
  TNewNode<TAbstractMaterialNode> Mat("Material");
  // Only the presence of an object is checked here, not its contents.
  ASSERT_NE(Mat->MaterialInfo(), nullptr) << "the Material class answers its material information";

  // The bases that answer something.
  TNewNode<TAbstractSingleTextureNode> Tex("ImageTexture");
  EXPECT_EQ(Tex->TextureDescription(), "none") << "ImageTexture names its source, none before loading";
  // No image has been loaded, so there is no alpha channel in the data. The field is still at
  // AUTO, which makes the final answer follow the data, and that is why both lines expect acNone.
  EXPECT_EQ(Tex->AlphaChannelData(), acNone);
  EXPECT_EQ(Tex->AlphaChannelFinal(), acNone);
  Tex->SetAlphaChannel(acBlending);
  // A field value other than AUTO overrides what the data says: the final answer becomes
  // acBlending even though no image is loaded. The data itself is not consulted for this.
  EXPECT_EQ(Tex->AlphaChannelFinal(), acBlending);
  TNewNode<TAbstractPositionalLightNode> Point("PointLight");
  // True for the default radius of 100. The value -1 set next is accepted by the field, and a
  // negative radius means that the light has no limit of this kind.
  EXPECT_TRUE(Point->HasRadius());
  Point->FdRadius->SetValue(-1);
  EXPECT_FALSE(Point->HasRadius());
  // The scope follows the global field, so the test turns it off and on again. Turning it off must
  // change the answer to local, which shows that the first answer was read from the field and is
  // not fixed.
  EXPECT_EQ(Point->Scope(), lsGlobal) << "a new PointLight is global";
  Point->SetGlobal(false);
  EXPECT_EQ(Point->Scope(), lsLocal);
  Point->SetGlobal(true);
  // This light class gives no projection of its own here, so the expected answer is the identity.
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Point->ProjectionMatrix(), TMatrix4::Identity()));
  TNewNode<TAbstractInternalGroupingNode> Group("StaticGroup");
  EXPECT_TRUE(Group->SeparateGroup());
  // Arc2D keeps the geometry base's answers.
  TNewNode<TAbstractGeometryNode> Arc("Arc2D");
  // Arc2D has neither a coordinate node field nor a solid field, and null is how the base says so.
  // Callers have to test for null before they use either answer.
  EXPECT_EQ(Arc->CoordField(), nullptr);
  EXPECT_EQ(Arc->SolidField(), nullptr);
  // Proxy is asked with a null state, which is enough here because the base answers null without
  // needing one. The variable gives that null its type.
  TX3DGraphTraverseState *State = nullptr;
  EXPECT_EQ(Arc->Proxy(State), nullptr);
  EXPECT_FALSE(Arc->AutoGenerate3DTexCoords());
  TNewNode<TAbstractComposedGeometryNode> Triangles("TriangleSet");
  // Starts out pointing to a real field on purpose. The call for Arc2D must answer false and also
  // clear its output argument, and only a pointer that was not null before can prove that it was
  // cleared. The field comes from a TriangleSet because Arc2D, which is not a composed geometry,
  // has no such field.
  TMFVec4f *Weights = Triangles->FdSkinWeights0;
  TMFInt32 *Joints = nullptr;
  // Both arguments are passed as variables because the call writes to them, as the check after it
  // shows. A caller that ignores the result is left with a null pointer and not with an old one.
  EXPECT_FALSE(Arc->SkinWeightsJoints(Weights, Joints));
  EXPECT_EQ(Weights, nullptr);

  // A pointing-device sensor sends isActive when activated and deactivated.
  TNewNode<TAbstractPointingDeviceSensorNode> Touch("TouchSensor");
  // Receives two kinds of entries: the receiver writes its own name for each event it gets, and
  // the action below adds the value. It is declared before the receiver, which keeps its address,
  // so it is destroyed after it.
  std::vector<std::string> Log;
  test::TTestReceiver R("isActive", &Log);
  // The action captures Log by reference and runs while the event is being sent. The cast to
  // TSFBool is to a reference, so an event carrying another field type would throw instead of
  // logging a wrong word.
  R.Action = [&](TX3DEvent &, const TX3DField &V, const TX3DTime &) {
    Log.push_back(dynamic_cast<const TSFBool &>(V).Value() ? "TRUE" : "FALSE");
  };
  // Has to happen before Activate, because an event sent earlier would not reach the log.
  Touch->EventIsActive->AddNotification(R.Receiver());
  // The sensor is driven directly, with identity matrices and a point at the origin, so no scene
  // or pointing device is needed. The time of the activation is smaller than that of the
  // deactivation, as it would be in a running scene.
  Touch->Activate({1, 0}, TMatrix4::Identity(), TMatrix4::Identity(), TVector3(0, 0, 0));
  Touch->Deactivate({2, 0});
  // Four entries for two events: name and value for each of them. The exact list also shows that
  // each call sends isActive once and that the name is logged before the action runs.
  EXPECT_EQ(Log, (std::vector<std::string>{"isActive", "TRUE", "isActive", "FALSE"}));
}

// In contrast to the prefixes checked earlier, the lists here are mostly complete, so any added,
// removed or moved field or event of these nodes fails. Extending one of the nodes always needs an
// edit in this test.
TEST(X3DCoreTimeGroupingNetworkingNodes, Tables)
{
  TNewNode<> Time("TimeSensor");
  // The names up to stopTime are the ones that the time-dependent base provides, and the rest
  // belong to TimeSensor. The last two are extension fields, which is why the test of used
  // extensions expects them to be listed when changed.
  EXPECT_EQ(FieldNames(*Time),
            (std::vector<std::string>{"metadata", "description", "loop", "pauseTime", "resumeTime",
                                      "startTime", "stopTime", "cycleInterval", "enabled",
                                      "fractionIncreasing", "detectAffectedFields"}));
  EXPECT_EQ(EventNames(*Time), (std::vector<std::string>{"elapsedTime", "isActive", "isPaused", "cycleTime",
                                                         "fraction_changed", "time"}));
  EXPECT_EQ(Value(*Time, "cycleInterval"), "1");
  // startTime has a change kind of its own, because moving the start or stop of a clock calls for
  // more than storing the value.
  EXPECT_EQ(Time->FieldByName("startTime")->ExecuteChange(), chTimeStopStart);

  TNewNode<> Static("StaticGroup");
  EXPECT_EQ(FieldNames(*Static),
            (std::vector<std::string>{"metadata", "children", "bboxCenter", "bboxSize"}));
  // This is what sets StaticGroup apart from the other groups: its children cannot be changed by
  // events. It also has no addChildren or removeChildren, and so the event count on the next line
  // is 0.
  EXPECT_FALSE(Static->FieldByName("children")->Exposed());
  EXPECT_EQ(Static->EventsCount(), 0);

  TNewNode<> Group("Group");
  // The six are those that every class based on TAbstractGroupingNode gets: metadata, children,
  // bboxCenter, bboxSize, visible and bboxDisplay. The Anchor list below shows them by name,
  // followed by the three fields of its own. Group adds nothing to them.
  EXPECT_EQ(FieldNames(*Group).size(), 6u);
  TNewNode<> Anchor("Anchor");
  EXPECT_EQ(FieldNames(*Anchor),
            (std::vector<std::string>{"metadata", "children", "bboxCenter", "bboxSize", "visible",
                                      "bboxDisplay", "description", "parameter", "url"}));
  TNewNode<> Inline("Inline");
  // There is no children field here, although Inline descends from a grouping class: its contents
  // come from the url. The two bounding box fields stand at the end and not behind metadata as in
  // Anchor, so the position of these fields cannot be assumed for all grouping nodes.
  EXPECT_EQ(FieldNames(*Inline), (std::vector<std::string>{"metadata", "autoRefresh", "autoRefreshTimeLimit",
                                                           "bboxDisplay", "description", "global", "load",
                                                           "url", "visible", "bboxCenter", "bboxSize"}));
  EXPECT_EQ(Value(*Inline, "autoRefreshTimeLimit"), "3600");
  // A setting of the class and not of a single node, therefore read through the class data.
  EXPECT_FALSE(X3DNodeClassData(Inline->ClassType()).SavesVRML1Children);
  TNewNode<> Control("InlineLoadControl");
  // The derived class adds no fields, so its list is compared with the one of Inline instead of
  // being written out again. What it adds is the event children, checked on the next line.
  EXPECT_EQ(FieldNames(*Control), FieldNames(*Inline));
  EXPECT_EQ(EventNames(*Control), std::vector<std::string>{"children"});
  TNewNode<> Geometry("InlineGeometry");
  // Shares the loading fields with Inline but has no global, visible or bounding box fields, as it
  // is a geometry and not a grouping node. For the same reason its default container below is
  // geometry and not children.
  EXPECT_EQ(FieldNames(*Geometry),
            (std::vector<std::string>{"metadata", "autoRefresh", "autoRefreshTimeLimit", "description",
                                      "load", "url", "smooth"}));
  EXPECT_EQ(Geometry->DefaultContainerField(), "geometry");
  TNewNode<> Load("LoadSensor");
  // The last name is watchList because the list is built from Name(). Under version 4 naming the
  // same field is called children.
  EXPECT_EQ(FieldNames(*Load),
            (std::vector<std::string>{"metadata", "enabled", "description", "timeOut", "watchList"}));
  // The first event comes from the general sensor base and the other three report on the loading.
  // The order is checked as well, since the node keeps its events in the order in which they are
  // declared.
  EXPECT_EQ(EventNames(*Load), (std::vector<std::string>{"isActive", "isLoaded", "loadTime", "progress"}));
  // The URL-loading nodes carry the functionality a LoadSensor watches.
  for (const TX3DNode *N : {Anchor.Get(), Inline.Get(), Geometry.Get(), Control.Get()})
    EXPECT_NE(N->FindFunctionality(TUrlFunctionality::StaticClass()), nullptr) << N->X3DType();
}
