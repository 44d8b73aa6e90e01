#pragma once
// The textures of one shape: the main ones (a single texture, or the children of a
// MultiTexture on consecutive units, each with its own mixing, coordinates and transform),
// then the normal map and the material's surface textures (emissive, ambient, specular,
// shininess, metallic-roughness, occlusion) on the units that follow. Planning prepares
// the GL textures and counts the texture-coordinate sets the arrays must hold; applying
// tells the shader generator where each texture is.
//
// Main thread only; the GL context must be current.

#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/render_options.h"
#include "engine/math/vectors.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

class TRendererCache;
class TShader;
class TShape;

/* At most this many texture units per shape (fewer when the GL features give fewer). */
inline constexpr Integer MaxShapeTextureUnits = 16;

struct TShapeTexturePlan {
  struct TMainTexture {
    Integer Unit = 0;
    TTextureType Type = tt2D;
    TTextureEnv Env;
    bool HasMatrix = false;
    TMatrix4 Matrix = TMatrix4::Identity();
    /* The texture node's "effects" (plugged into its sampling code). */
    std::vector<TX3DNode *> Effects;
  };
  struct TSurface {
    TSurfaceTexture Kind = stEmissive;
    Integer Unit = 0, CoordinateSet = 0;
  };
  /* GL texture name per unit (0: nothing bound there). */
  std::vector<Cardinal> UnitTextures;
  /* The kind of texture per unit (tt2D, ttCubeMap or tt3D), bound to its GL target. */
  std::vector<TTextureType> UnitTypes;
  std::vector<TMainTexture> Main;
  /* The geometry's font texture is the first main texture (unit 0). */
  bool HasFontTexture = false;
  /* The main textures' coordinate set when a material's mapping names one; -1: by unit. */
  Integer MainCoordinateSet = -1;
  TVector4 MultiTextureColor{1, 1, 1, 1};
  Integer NormalMapUnit = -1, NormalMapCoordinateSet = 0;
  Single NormalScale = 1;
  /* The bump mapping the options ask for; parallax reads heights from the normal map's
     alpha (when it has one), scaled by HeightMapScale. */
  TBumpMapping BumpMapping = bmBasic;
  bool HeightMapInAlpha = false;
  Single HeightMapScale = 0;
  std::vector<TSurface> Surfaces;
  bool HasOcclusionStrength = false;
  Single OcclusionStrength = 1;
  Cardinal TexCoordsNeeded = 0;
};

struct TShapeTextureOptions {
  TAutoMinificationFilter Minification = minDefault;
  TAutoMagnificationFilter Magnification = magDefault;
  TBumpMapping BumpMapping = bmBasic;
  /* The height scale of a material's normal texture (an Appearance's normalMap has its
     own heightMapScale). */
  Single BumpMappingParallaxHeight = 0.01f;
};

/* Prepares the GL textures of Shape and decides their units. */
TShapeTexturePlan PlanShapeTextures(TRendererCache &Cache, TShape &Shape,
                                    const TShapeTextureOptions &Options);

/* Enables the plan's textures in Shader (Arrays give the coordinate generation per unit). */
void ApplyShapeTexturePlan(const TShapeTexturePlan &Plan, const TGeometryArrays &Arrays, TShader &Shader);

/* Binds the plan's textures to their units (unit 0 left active). */
void BindShapeTextures(const TShapeTexturePlan &Plan);

} // namespace zelmar
