// The generated node classes of the Lighting, Environmental effects, Texturing,
// Texturing 3D, Cube map texturing, Geometry 2D and Text components, checked against a
// golden list typed from the X3D node definitions (not copied from the tables).

#include "x3d/x3d_node_tables_golden.h"

using namespace zelmar;

namespace {

// clang-format off
const std::vector<x3d_node_tables_golden::TGoldenNode> AppearanceGolden = {
  {"DirectionalLight", "TDirectionalLightNode", "TAbstractDirectionalLightNode", {}},
  {"SpotLight", "TSpotLightNode", "TAbstractPositionalLightNode",
   {"beamWidth SFFloat inputOutput 0.5890486 chVisibleNonGeometry",
    "cutOffAngle SFFloat inputOutput 0.7853982 chVisibleNonGeometry",
    "direction SFVec3f inputOutput 0 0 -1 chLightLocationDirection",
    "projectionAngle SFFloat inputOutput 0 chVisibleGeometry"}},
  {"Fog", "TFogNode", "TAbstractBindableNode",
   {"color SFColor inputOutput 1 1 1 chRedisplay", "fogType SFString inputOutput \"LINEAR\" chRedisplay",
    "visibilityRange SFFloat inputOutput 0 chRedisplay", "volumetric SFBool inputOutput FALSE chRedisplay",
    "volumetricDirection SFVec3f inputOutput 0 -1 0 chRedisplay",
    "volumetricVisibilityStart SFFloat inputOutput 0 chRedisplay"}},
  {"LocalFog", "TLocalFogNode", "TAbstractChildNode",
   {"color SFColor inputOutput 1 1 1 chVisibleNonGeometry", "enabled SFBool inputOutput TRUE chVisibleNonGeometry",
    "fogType SFString inputOutput \"LINEAR\" chVisibleNonGeometry",
    "visibilityRange SFFloat inputOutput 0 chVisibleNonGeometry", "volumetric SFBool inputOutput FALSE chEverything",
    "volumetricDirection SFVec3f inputOutput 0 -1 0 chEverything",
    "volumetricVisibilityStart SFFloat inputOutput 0 chEverything"}},
  {"MovieTexture", "TMovieTextureNode", "TAbstractTexture2DNode",
   {"loop SFBool inputOutput FALSE chVisibleNonGeometry", "pauseTime SFTime inputOutput 0 chTimeStopStart",
    "resumeTime SFTime inputOutput 0 chTimeStopStart", "speed SFFloat inputOutput 1 chVisibleNonGeometry",
    "startTime SFTime inputOutput 0 chTimeStopStart", "stopTime SFTime inputOutput 0 chTimeStopStart",
    "url MFString inputOutput [ ] chTextureImage", "flipVertically SFBool initializeOnly FALSE chTextureImage",
    "event duration_changed SFTime outputOnly", "event elapsedTime SFTime outputOnly",
    "event isActive SFBool outputOnly", "event isPaused SFBool outputOnly"}},
  {"TextureProperties", "TTexturePropertiesNode", "TAbstractNode",
   {"anisotropicDegree SFFloat inputOutput 1 chTexturePropertiesNode",
    "borderColor SFColorRGBA inputOutput 0 0 0 0 chTexturePropertiesNode",
    "borderWidth SFInt32 inputOutput 0 chTexturePropertiesNode",
    "boundaryModeS SFString inputOutput \"REPEAT\" chTexturePropertiesNode",
    "boundaryModeT SFString inputOutput \"REPEAT\" chTexturePropertiesNode",
    "boundaryModeR SFString inputOutput \"REPEAT\" chTexturePropertiesNode",
    "magnificationFilter SFString inputOutput \"DEFAULT\" chTexturePropertiesNode",
    "minificationFilter SFString inputOutput \"DEFAULT\" chTexturePropertiesNode",
    "textureCompression SFString inputOutput \"FASTEST\" chTexturePropertiesNode",
    "texturePriority SFFloat inputOutput 0 chTexturePropertiesNode",
    "generateMipMaps SFBool initializeOnly FALSE chTexturePropertiesNode",
    "guiTexture SFBool initializeOnly FALSE chTexturePropertiesNode"}},
  {"TextureTransform", "TTextureTransformNode", "TAbstractSingleTextureTransformNode",
   {"center SFVec2f inputOutput 0 0 chTextureTransform", "rotation SFFloat inputOutput 0 chTextureTransform",
    "scale SFVec2f inputOutput 1 1 chTextureTransform", "translation SFVec2f inputOutput 0 0 chTextureTransform"}},
  {"GeneratedCubeMapTexture", "TGeneratedCubeMapTextureNode", "TAbstractEnvironmentTextureNode",
   {"update SFString inputOutput \"NONE\" chRedisplay", "size SFInt32 initializeOnly 128 chTextureRendererProperties",
    "textureProperties SFNode initializeOnly NULL chTextureRendererProperties", "bias SFVec3f inputOutput 0 0 0 chNone"}},
  {"ArcClose2D", "TArcClose2DNode", "TAbstractGeometryNode",
   {"closureType SFString initializeOnly \"PIE\" chGeometry", "endAngle SFFloat initializeOnly 1.5707964 chGeometry",
    "radius SFFloat initializeOnly 1 chGeometry", "solid SFBool initializeOnly FALSE chGeometry",
    "startAngle SFFloat initializeOnly 0 chGeometry"}},
  {"Text", "TTextNode", "TAbstractGeometryNode",
   {"fontStyle SFNode inputOutput NULL chGeometryFontChanged", "length MFFloat inputOutput [ ] chGeometry",
    "maxExtent SFFloat inputOutput 0 chGeometry", "maxDisplayChars SFInt32 inputOutput -1 chGeometry",
    "string MFString inputOutput [ ] chGeometry", "event lineBounds MFVec2f outputOnly",
    "event origin SFVec3f outputOnly", "event textBounds SFVec2f outputOnly",
    "solid SFBool initializeOnly FALSE chGeometry", "texCoord SFNode inputOutput NULL chGeometry"}},
  {"FontStyle", "TFontStyleNode", "TAbstractFontStyleNode",
   {"family MFString initializeOnly \"SERIF\" chFontStyleFontChanged",
    "horizontal SFBool initializeOnly TRUE chFontStyle", "justify MFString initializeOnly \"BEGIN\" chFontStyle",
    "language SFString initializeOnly \"\" chFontStyle", "leftToRight SFBool initializeOnly TRUE chFontStyle",
    "size SFFloat initializeOnly 1 chFontStyle", "spacing SFFloat initializeOnly 1 chFontStyle",
    "style SFString initializeOnly \"PLAIN\" chFontStyleFontChanged",
    "topToBottom SFBool initializeOnly TRUE chFontStyle", "blending SFBool initializeOnly TRUE chVisibleNonGeometry"}},
};
// clang-format on

class X3DNodeTablesAppearanceGolden : public testing::TestWithParam<x3d_node_tables_golden::TGoldenNode> {};

// Runs once for each row of AppearanceGolden. A row gives the X3D name, the C++ class name, the
// parent class name and the members the class adds itself. In a field entry the words are name,
// type, access, default and change effect, so "radius SFFloat initializeOnly 1 chGeometry" is a
// float that defaults to 1. An entry that starts with "event" has only name, type and direction,
// because an event holds no default. DirectionalLight has an empty list: it adds nothing to its
// parent.
TEST_P(X3DNodeTablesAppearanceGolden, OwnFieldsAndEventsMatchTheDefinitions)
{
  // The comparison lives in the shared golden helper, so the component groups are held to the same
  // rules and a change there affects their tests as well. GetParam returns the row of the current
  // run, which makes a failure belong to one node type and leaves the other rows to run on their
  // own.
  x3d_node_tables_golden::CheckOwnFieldsAndEvents(GetParam());
}

// The rows become separate tests with names such as
// Nodes/X3DNodeTablesAppearanceGolden.OwnFieldsAndEventsMatchTheDefinitions/SpotLight, so one node
// can be picked with a test filter. A new row in the list is enough to get a new test; nothing has
// to be registered by hand. Without this instantiation the TEST_P body above would have no
// parameters to run with.
INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesAppearanceGolden, testing::ValuesIn(AppearanceGolden),
                         [](const testing::TestParamInfo<x3d_node_tables_golden::TGoldenNode> &Info) {
                           // GoogleTest wants a std::string from this function and accepts only
                           // letters, digits and underscores in it, which X3D names such as
                           // ArcClose2D satisfy. The names must also differ within the suite, so a
                           // node type may have only one row in the list. Without the function the
                           // tests would be numbered 0, 1, 2 and so on, and inserting a row would
                           // shift the names of those after it.
                           return std::string(Info.param.X3DType);
                         });

} // namespace
