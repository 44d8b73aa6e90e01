/*
 * Turns a shape's textures into a numbered list of GL texture units, then replays that list into a
 * shader and into GL state. A planner walks the font, main, normal and surface textures in a fixed
 * order, and each one takes the next free unit, so earlier steps decide the numbers of later ones
 * and the last textures go without when units run out. The resulting plan is what the later steps
 * share: ApplyShapeTexturePlan combines it with the arrays to set up the shader, and
 * BindShapeTextures binds the same unit numbers.
 */
#include "engine/render/renderer_textures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gl/gl_entry_points.h"
#include "engine/base/log.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/generated_textures.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_cubemaps.h"
#include "engine/render/renderer_material_as.h"
#include "engine/render/shader.h"
#include "engine/render/texture_env.h"
#include "engine/render/texture_resources.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {

/* The "effects" of a single texture node (none for other nodes). */
std::vector<TX3DNode *> TextureEffects(TX3DNode *Texture)
{
  // The cast gives null both for a null Texture and for a multi-texture node, so callers may pass
  // an unchecked child. The returned pointers still belong to the scene's nodes.
  auto *Single = dynamic_cast<TAbstractSingleTextureNode *>(Texture);
  if (Single == nullptr)
    return {};
  const auto &Items = Single->FdEffects->ItemsList().Vector();
  return {Items.begin(), Items.end()};
}

const char *SurfaceUniformName(TSurfaceTexture Kind)
{
  // Occlusion leaves the switch and shares the final return, so the function yields a name for
  // whatever value it is given.
  switch (Kind) {
  case stEmissive:
    return "zelmar_SurfaceTexture_emissive";
  case stAmbient:
    return "zelmar_SurfaceTexture_ambient";
  case stSpecular:
    return "zelmar_SurfaceTexture_specular";
  case stShininess:
    return "zelmar_SurfaceTexture_shininess";
  case stMetallicRoughness:
    return "zelmar_SurfaceTexture_metallic_roughness";
  case stOcclusion:
    break;
  }
  return "zelmar_SurfaceTexture_occlusion";
}

// Fills one plan for one shape. It keeps references to everything it is given, the plan included,
// so it must not outlive them. LastType carries the kind of the most recent texture from Prepare
// to TakeUnit.
class TPlanner {
public:
  TPlanner(TRendererCache &ACache, TShape &AShape, const TShapeTextureOptions &AOptions,
           TShapeTexturePlan &APlan)
      : Cache(ACache), Shape(AShape), Options(AOptions), Plan(APlan)
  {
    MaxUnits = MaxShapeTextureUnits;
    // The smaller limit wins: 8 units reported by GL give 8, 32 give 16. Without a features
    // record, or with a count of zero, the constant stands alone.
    if (GLFeatures() != nullptr && GLFeatures()->MaxTextureUnits() > 0)
      MaxUnits = std::min(MaxUnits, GLFeatures()->MaxTextureUnits());
  }

  /* The GL texture of a single texture node; 0 when it has none. LastType gets its kind. */
  Cardinal Prepare(TAbstractTextureNode *Node)
  {
    // Reset before the null test, so a missing node does not leave the kind of the texture
    // prepared before it.
    LastType = tt2D;
    if (Node == nullptr)
      return 0;
    return PrepareShapeTexture(Cache, *Node, Options, LastType);
  }

  /* The coordinate set of a mapping name (-1 when none matches). */
  Integer CoordinateSet(const std::string &Mapping)
  {
    TAbstractGeometryNode *Geometry = Shape.OriginalGeometry();
    if (Geometry == nullptr)
      return -1;
    // Stays -1 unless the geometry finds the mapping. Callers that need a real set clamp this to
    // 0, so an unknown mapping name falls back to the first coordinate set.
    Integer Index = -1;
    Geometry->FindTextureMapping(Mapping, Index, true);
    return Index;
  }

  void NeedCoordinates(Integer Set)
  {
    // Sets count from 0, so reading set 2 needs 3 of them. The sign test matters because -1
    // converted to Cardinal would become a huge count.
    if (Set >= 0)
      Plan.TexCoordsNeeded = std::max(Plan.TexCoordsNeeded, Cardinal(Set) + 1);
  }

  Integer TakeUnit(Cardinal GLName)
  {
    // The unit number is the index of the new entry, so the two vectors must grow together. The
    // kind comes from LastType, so call this right after the Prepare of the same texture. The
    // limit is not checked here: callers test UnitsLeft first.
    const Integer Unit = Integer(Plan.UnitTextures.size());
    Plan.UnitTextures.push_back(GLName);
    Plan.UnitTypes.push_back(GLName != 0 ? LastType : tt2D);
    return Unit;
  }

  bool UnitsLeft() const { return Integer(Plan.UnitTextures.size()) < MaxUnits; }

  /* The geometry's font texture (a Text node's glyph atlas) on the first unit, read with the
     first coordinate set; the main texture then mixes with it. */
  void FontTexture()
  {
    TAbstractGeometryNode *Geometry = Shape.OriginalGeometry();
    if (Geometry == nullptr || !UnitsLeft())
      return;
    // A geometry without a font texture gives a null node, hence name 0, and takes no unit. Unit 0
    // then stays free for the main texture.
    const Cardinal Name = Prepare(Geometry->FontTextureNode());
    if (Name == 0)
      return;
    TShapeTexturePlan::TMainTexture Main;
    Main.Unit = TakeUnit(Name);
    Plan.Main.push_back(Main);
    NeedCoordinates(Main.Unit);
    Plan.HasFontTexture = true;
  }

  void MainTextures()
  {
    TAppearanceNode *Appearance = Shape.State().Appearance;
    TAbstractTextureNode *Texture = Appearance ? Appearance->Texture() : nullptr;
    std::string Mapping;
    bool FromMaterial = false;
    if (Texture == nullptr && Appearance != nullptr) {
      // The material's texture is consulted only when the appearance has none of its own. Mapping
      // is filled on this path alone, which is why FromMaterial later decides whether it is used.
      Texture = MaterialMainTexture(AppearanceMaterial(Appearance), &Mapping);
      FromMaterial = Texture != nullptr;
    }
    // VRML 1 state is a source only for shapes with no appearance at all; an appearance without
    // any texture stays untextured.
    if (Texture == nullptr && Appearance == nullptr)
      Texture = VRML1StateTexture(Shape);
    if (Texture == nullptr)
      return;
    TAbstractTextureTransformNode *TransformNode = Appearance ? Appearance->TextureTransform() : nullptr;
    const auto TransformOf = [&](Integer Index, TShapeTexturePlan::TMainTexture &Main) {
      if (auto *Multi = dynamic_cast<TMultiTextureTransformNode *>(TransformNode)) {
        // Transforms pair with children by index. With two transforms and three textures, child 2
        // keeps HasMatrix false and the identity matrix.
        if (Index < Multi->FdTextureTransform->Count())
          if (auto *Single = dynamic_cast<TAbstractSingleTextureTransformNode *>(
                  Multi->FdTextureTransform->Items(Index))) {
            Main.HasMatrix = true;
            Main.Matrix = Single->TransformMatrix();
          }
      } else if (auto *Single = dynamic_cast<TAbstractSingleTextureTransformNode *>(TransformNode)) {
        // A single transform ignores Index, so every child of a multi-texture gets this same
        // matrix.
        Main.HasMatrix = true;
        Main.Matrix = Single->TransformMatrix();
      }
    };
    if (auto *Multi = dynamic_cast<TMultiTextureNode *>(Texture)) {
      Plan.MultiTextureColor = TVector4(Multi->Color().X, Multi->Color().Y, Multi->Color().Z, Multi->Alpha());
      const auto Word = [](TMFString *Field, Integer I) {
        // The mode, source and function lists may be shorter than the texture list; children past
        // their end get an empty word instead of an out-of-range read.
        return I < Field->Count() ? Field->Items()[I] : std::string();
      };
      // Children beyond the unit limit are dropped. Their order therefore matters when units are
      // scarce.
      for (Integer I = 0; I < Multi->FdTexture->Count() && UnitsLeft(); ++I) {
        TX3DNode *Child = Multi->FdTexture->Items(I);
        Cardinal Name = 0;
        const bool ShaderTexture = dynamic_cast<TShaderTextureNode *>(Child) != nullptr;
        if (dynamic_cast<TMultiTextureNode *>(Child) != nullptr)
          WriteWarning("VRML/X3D", "Child of MultiTexture node cannot be another MultiTexture node");
        else if (!ShaderTexture)
          Name = Prepare(dynamic_cast<TAbstractTextureNode *>(Child));
        // A child that cannot be used keeps its unit, so the following ones keep theirs.
        const Integer Unit = TakeUnit(Name);
        // The set number equals the unit number here, and it is counted even for a child that
        // failed. If child 1 of three fails, child 2 still reads set 2.
        NeedCoordinates(Unit);
        if (Name == 0 && !ShaderTexture)
          continue;
        TShapeTexturePlan::TMainTexture Main;
        Main.Unit = Unit;
        Main.Type = ShaderTexture ? ttShader : Plan.UnitTypes[std::size_t(Unit)];
        Main.Env = TextureEnvFromStrings(Word(Multi->FdMode, I), Word(Multi->FdSource, I),
                                         Word(Multi->FdFunction, I));
        TransformOf(I, Main);
        Main.Effects = TextureEffects(Child);
        // A child whose mode disables it is not sampled, yet it keeps its unit and bound texture,
        // so the numbering of its siblings does not move.
        if (!Main.Env.Disabled)
          Plan.Main.push_back(Main);
      }
      return;
    }
    if (!UnitsLeft())
      return;
    // A ShaderTexture has no image: its effects compute its colour (magenta without them).
    const bool ShaderTexture = dynamic_cast<TShaderTextureNode *>(Texture) != nullptr;
    const Cardinal Name = ShaderTexture ? 0 : Prepare(Texture);
    // Unlike a failed multi-texture child, a single texture that fails takes no unit, so the
    // normal map or a surface texture may get that number.
    if (Name == 0 && !ShaderTexture)
      return;
    TShapeTexturePlan::TMainTexture Main;
    Main.Unit = TakeUnit(Name);
    Main.Type = ShaderTexture ? ttShader : LastType;
    TransformOf(0, Main);
    Main.Effects = TextureEffects(Texture);
    // With a glyph atlas already on unit 0, both the colour and the alpha source are the previous
    // texture's result, so this texture combines with the glyphs. The multi-texture branch has
    // returned before this point.
    if (Plan.HasFontTexture)
      Main.Env.Source[chRgb] = Main.Env.Source[chAlpha] = csPreviousTexture;
    Plan.Main.push_back(Main);
    Integer Set = Main.Unit;
    // A material's texture names its coordinate set by mapping, with 0 for an unknown name. Only a
    // set other than 0 is stored: a mapping found at set 2 gives MainCoordinateSet 2 and at least
    // 3 needed sets, while 0 leaves -1, meaning by unit.
    if (FromMaterial) {
      Set = std::max<Integer>(CoordinateSet(Mapping), 0);
      if (Set != 0)
        Plan.MainCoordinateSet = Set;
    }
    NeedCoordinates(Set);
  }

  void NormalMap()
  {
    TAppearanceNode *Appearance = Shape.State().Appearance;
    if (Appearance == nullptr || Options.BumpMapping == bmNone || !UnitsLeft())
      return;
    TAbstractTextureNode *Texture = nullptr;
    auto *Material = OneSidedMaterial(AppearanceMaterial(Appearance));
    // The material's own normal texture wins over the appearance's normal map. The choice also
    // decides where the numbers come from: the first takes its scale and mapping from the material
    // and its parallax height from the options, the second takes its height from the appearance
    // and keeps scale 1 and set 0.
    const bool FromMaterial = Material != nullptr && Material->NormalTexture() != nullptr;
    Texture = FromMaterial ? Material->NormalTexture() : Appearance->NormalMap();
    // Without a normal map nothing more to ask (the geometry test below is the costly one).
    if (Texture == nullptr || !ArraysGeneratorBumpMappingAllowed(Shape.OriginalGeometry())) {
      LastType = tt2D;
      return;
    }
    Integer Set = 0;
    Single Scale = 1, HeightScale = Options.BumpMappingParallaxHeight;
    if (FromMaterial) {
      Set = CoordinateSet(Material->NormalTextureMapping());
      Scale = Material->NormalScale();
    } else
      HeightScale = Appearance->HeightMapScale();
    const Cardinal Name = Prepare(Texture);
    // Only a plain 2D image can serve as a normal map. Leaving here keeps NormalMapUnit at -1,
    // which ApplyShapeTexturePlan reads as no bump mapping.
    if (Name == 0 || LastType != tt2D)
      return;
    Set = std::max<Integer>(Set, 0);
    Plan.NormalMapUnit = TakeUnit(Name);
    Plan.NormalMapCoordinateSet = Set;
    Plan.NormalScale = Scale;
    Plan.BumpMapping = Options.BumpMapping;
    // The image is loaded by now, so its alpha channel is known.
    Plan.HeightMapInAlpha = Texture->AlphaChannelFinal() != acNone;
    Plan.HeightMapScale = HeightScale;
    NeedCoordinates(Set);
  }

  void Surface(TSurfaceTexture Kind, TAbstractTextureNode *Texture, const std::string &Mapping)
  {
    if (Texture == nullptr || !UnitsLeft())
      return;
    // A texture that fails to load, or is not 2D, is skipped before a unit is taken, so surface
    // textures stay packed on consecutive units.
    const Cardinal Name = Prepare(Texture);
    if (Name == 0 || LastType != tt2D)
      return;
    const Integer Set = CoordinateSet(Mapping);
    TShapeTexturePlan::TSurface S;
    S.Kind = Kind;
    S.Unit = TakeUnit(Name);
    S.CoordinateSet = std::max<Integer>(Set, 0);
    Plan.Surfaces.push_back(S);
    NeedCoordinates(S.CoordinateSet);
  }

  void SurfaceTextures()
  {
    TAppearanceNode *Appearance = Shape.State().Appearance;
    if (Appearance == nullptr)
      return;
    TAbstractMaterialNode *Material = AppearanceMaterial(Appearance);
    // The order of the calls is the priority when units run short: with one unit left and all
    // textures present, a Phong material keeps its emissive texture and loses the rest. A material
    // of neither kind adds no surface texture.
    if (auto *Phong = MaterialAs<TMaterialNode>(Material)) {
      Surface(stEmissive, Phong->EmissiveTexture(), Phong->EmissiveTextureMapping());
      Surface(stAmbient, Phong->AmbientTexture(), Phong->AmbientTextureMapping());
      Surface(stSpecular, Phong->SpecularTexture(), Phong->SpecularTextureMapping());
      Surface(stShininess, Phong->ShininessTexture(), Phong->ShininessTextureMapping());
      if (Phong->OcclusionTexture() != nullptr) {
        Surface(stOcclusion, Phong->OcclusionTexture(), Phong->OcclusionTextureMapping());
        Plan.HasOcclusionStrength = true;
        Plan.OcclusionStrength = Phong->OcclusionStrength();
      }
    } else if (auto *Physical = MaterialAs<TPhysicalMaterialNode>(Material)) {
      Surface(stEmissive, Physical->EmissiveTexture(), Physical->EmissiveTextureMapping());
      Surface(stMetallicRoughness, Physical->MetallicRoughnessTexture(),
              Physical->MetallicRoughnessTextureMapping());
      if (Physical->OcclusionTexture() != nullptr) {
        Surface(stOcclusion, Physical->OcclusionTexture(), Physical->OcclusionTextureMapping());
        Plan.HasOcclusionStrength = true;
        Plan.OcclusionStrength = Physical->OcclusionStrength();
      }
    }
  }

  TRendererCache &Cache;
  TShape &Shape;
  const TShapeTextureOptions &Options;
  TShapeTexturePlan &Plan;
  Integer MaxUnits = 1;
  TTextureType LastType = tt2D;
};

} // namespace

Cardinal PrepareShapeTexture(TRendererCache &Cache, TAbstractTextureNode &Node,
                             const TShapeTextureOptions &Options, TTextureType &Type)
{
  // Tries the special kinds first and treats 0 as "not mine", so the plain 2D path comes last and
  // takes whatever the others declined.
  if (const Cardinal Name =
          PrepareCubeMapOr3DTexture(Node, Type, Options.Minification, Options.Magnification))
    return Name;
  if (const Cardinal Name = PrepareGeneratedTexture(Node, Type, Options.Minification, Options.Magnification))
    return Name;
  // Set again so that the 2D path reports 2D whatever the earlier attempts left in Type. The alpha
  // result is dropped here; NormalMap asks the node itself for it.
  Type = tt2D;
  TAlphaChannel Alpha = acNone;
  return PrepareTexture2D(Cache, Node, Alpha, Options.Minification, Options.Magnification);
}

TShapeTexturePlan PlanShapeTextures(TRendererCache &Cache, TShape &Shape, const TShapeTextureOptions &Options)
{
  TShapeTexturePlan Plan;
  TPlanner Planner(Cache, Shape, Options, Plan);
  // The order fixes the unit numbers. A text shape with one main texture, a normal map and an
  // emissive texture gets units 0, 1, 2 and 3. FontTexture must precede MainTextures, which looks
  // at HasFontTexture to choose its mixing.
  Planner.FontTexture();
  Planner.MainTextures();
  Planner.NormalMap();
  Planner.SurfaceTextures();
  return Plan;
}

void ApplyShapeTexturePlan(const TShapeTexturePlan &Plan, const TGeometryArrays &Arrays, TShader &Shader)
{
  Shader.MultiTextureColor = Plan.MultiTextureColor;
  Shader.MainTextureCoordinateIndex = Plan.MainCoordinateSet;
  // The coordinate sets read by some texture: their generation (bounds of the shape) and
  // matrices come before the textures that read them.
  std::vector<bool> Used(Plan.TexCoordsNeeded, false);
  const auto Use = [&](Integer Set) {
    // The range test ignores a set beyond those the plan counted, rather than writing past the end
    // of Used.
    if (Set >= 0 && std::size_t(Set) < Used.size())
      Used[std::size_t(Set)] = true;
  };
  for (const TShapeTexturePlan::TMainTexture &Main : Plan.Main) {
    // A named set overrides the unit number for the coordinates, but the texture matrix below is
    // still enabled by unit.
    Use(Plan.MainCoordinateSet >= 0 ? Plan.MainCoordinateSet : Main.Unit);
    if (Main.HasMatrix)
      Shader.EnableTextureMatrix(Main.Unit, Main.Matrix);
  }
  if (Plan.NormalMapUnit >= 0)
    Use(Plan.NormalMapCoordinateSet);
  for (const TShapeTexturePlan::TSurface &S : Plan.Surfaces)
    Use(S.CoordinateSet);
  // Visits each set once, however many textures share it, so its generation is enabled a single
  // time. Bounds generation supplies two components for 2D and three for 3D, one vector per
  // component. Explicit coordinates match neither branch and need nothing here.
  for (std::size_t Set = 0; Set < Used.size(); ++Set)
    if (const TGeometryTexCoord *TexCoord = Arrays.TexCoordUnit(Cardinal(Set));
        Used[Set] && TexCoord != nullptr) {
      if (TexCoord->Generation == tgBounds2d || TexCoord->Generation == tgBounds3d)
        for (Integer Component = 0; Component < (TexCoord->Generation == tgBounds2d ? 2 : 3); ++Component)
          Shader.EnableTexGen(Integer(Set), tgObject, Component,
                              TexCoord->GenerationBoundsVector[std::size_t(Component)]);
      else if (TexCoord->Generation == tgMirrorPlane)
        // The shape's mirror data (set by its RenderedTexture) places the texture.
        Shader.EnableTexGen(Integer(Set), tgcMirrorPlane, false);
    }
  for (const TShapeTexturePlan::TMainTexture &Main : Plan.Main) {
    // A cube map read with the coordinates stored per vertex (or none) reflects the world
    // around it: the eye's ray reflected by the surface, in world space.
    if (Main.Type == ttCubeMap && Plan.MainCoordinateSet < 0) {
      const TGeometryTexCoord *TexCoord = Arrays.TexCoordUnit(Cardinal(Main.Unit));
      if (TexCoord == nullptr || TexCoord->Generation == tgExplicit)
        Shader.EnableTexGen(Main.Unit, tgReflection, true);
    }
    Shader.EnableTexture(Main.Unit, Main.Type, Main.Env, Main.Effects);
  }
  // Arrays without tangents make the shader derive them from screen derivatives instead, so the
  // normal map works either way.
  if (Plan.NormalMapUnit >= 0) {
    Shader.BumpMappingTangentsFromDerivatives = !Arrays.HasTangent();
    Shader.EnableBumpMapping(Plan.BumpMapping, Plan.NormalMapUnit, Plan.NormalMapCoordinateSet,
                             Plan.NormalScale, Plan.HeightMapInAlpha, Plan.HeightMapScale);
  }
  for (const TShapeTexturePlan::TSurface &S : Plan.Surfaces)
    Shader.EnableSurfaceTexture(S.Kind, tt2D, S.Unit, S.CoordinateSet, SurfaceUniformName(S.Kind));
}

void BindShapeTextures(const TShapeTexturePlan &Plan)
{
  // Counts down so that unit 0 is the last one made active: three textures are bound in the order
  // 2, 1, 0. An entry of 0 is bound too, which clears what an earlier shape left on that unit's
  // target. An empty plan changes no GL state.
  for (std::size_t Unit = Plan.UnitTextures.size(); Unit-- > 0;) {
    glActiveTexture(GLenum(GL_TEXTURE0 + Unit));
    const TTextureType Type = Unit < Plan.UnitTypes.size() ? Plan.UnitTypes[Unit] : tt2D;
    glBindTexture(GLenum(TextureTypeTarget(Type)), Plan.UnitTextures[Unit]);
  }
}

} // namespace zelmar
