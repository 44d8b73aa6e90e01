#pragma once
// Shadow-map setup of a scene's node graph: every light whose shadows field is TRUE (and
// every light named in an Appearance.receiveShadows) gets a GeneratedShadowMap node in
// its defaultShadowMap field (created, updated always, when it has none), every shape that
// receives its shadow lists that node (TShape::ShadowMaps), and the projection values the
// author left at zero are filled in from the boxes of the casters and receivers: near and
// far for every light, the projection rectangle and location for directional lights.
//
// The light's projection here is in the scene's own coordinates (the light placed by its
// traversed transformation), where the shapes' boxes are: a scene drawn with a
// transformation of its own gets the light's matrices times that transformation's
// inverse from the renderer.
//
//   bool Used;
//   ProcessShadowMapsReceivers(Scene.RootNode(), Scene.Shapes(), true, 256, Used);
//
// Main thread only.

#include "engine/base/base_types.h"
#include "engine/math/boxes.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TX3DNode;
class TShapeTree;
class TAbstractPunctualLightNode;
class TGeneratedShadowMapNode;

/* The projection view of Light in scene coordinates: the light's own projection location
   and direction placed by its traversed transformation; Side, Up and -Direction
   orthonormal (Up from the up field, (0, 1, 0) when zero, any orthogonal vector when
   parallel to Direction). */
void LightProjectionView(const TAbstractPunctualLightNode &Light, TVector3 &Position, TVector3 &Direction,
                         TVector3 &Side, TVector3 &Up);
/* The view matrix from Light (scene coordinates to the light's eye space). */
TMatrix4 LightViewMatrix(const TAbstractPunctualLightNode &Light);
/* The nearest and farthest distance of the non-empty Box from Light: along the projection
   direction for directional and spot lights, from the location for point lights. */
void LightBoxDistances(const TAbstractPunctualLightNode &Light, const TBox3D &Box, Single &MinDistance,
                       Single &MaxDistance);

/* Prepares Model's lights and Shapes' receivers for shadow maps (see above); with Enable
   false only empties every shape's list. ShadowMapsUsed: some shape received a shadow map.
   Model null: nothing happens, ShadowMapsUsed is false. Running it again gives the same
   lists and keeps the created nodes. */
void ProcessShadowMapsReceivers(TX3DNode *Model, TShapeTree &Shapes, bool Enable,
                                Cardinal DefaultShadowMapSize, bool &ShadowMapsUsed);

/* The side of the depth texture of Node: its size field, at least 1, and at most
   Limits().ShadowMapMaxSize (a larger one is clamped with a warning naming both). */
Integer ShadowMapTextureSize(const TGeneratedShadowMapNode &Node);

} // namespace zelmar
