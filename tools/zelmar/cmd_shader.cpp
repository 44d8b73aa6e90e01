// zelmar shader FILE [--shape N] [--gouraud] [--check]: the GLSL program the renderer
// would generate for each active shape (or only shape N), stage by stage and unit by
// unit, with the shape's Effect nodes plugged and its first GLSL ComposedShader in place
// of the templates, lit by a headlight and the lights in the shape's scope. With --check nothing is printed
// but one line per shape and variant (Phong and Gouraud shading; a physical material has only Phong): the
// sources are compiled and linked by glslangValidator, without a GPU. Textures are taken as 2D textures on
// consecutive units (no image is loaded).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

const char *StageName(TShaderType T)
{
  return T == stVertex ? "vertex" : T == stGeometry ? "geometry" : "fragment";
}

/* The shape's program as the renderer sets it up, without GL resources. */
void SetupShapeShader(TShape &Shape, const TGeometryArrays &Arrays, bool Phong, TShader &Shader)
{
  const TShapeMaterial Material = ShapeMaterial(Shape);
  const bool Lit = Material.LightingModel != lmUnlit && !Arrays.ForceUnlit();
  Shader.Clear();
  Shader.Initialize(Phong);
  Shader.LightingModel = Lit ? Material.LightingModel : lmUnlit;
  Shader.MaterialHasSpecular = Material.LightingModel == lmPhong && !Material.SpecularColor.IsPerfectlyZero();
  if (Lit) {
    Shader.EnableLighting();
    Integer Number = 0;
    TLightShaderInput Headlight;
    Headlight.Kind = lkDirectional;
    Shader.EnableLight(Number++, Headlight);
    if (const TLightInstancesList *ShapeLights = Shape.State().Lights())
      for (const TLightInstance &Instance : ShapeLights->Items) {
        if (Number >= MaxLightsPerShape || Instance.Node == nullptr || !Instance.Node->On())
          continue;
        TLightShaderInput Input = LightShaderInput(Instance);
        // An environment light's cube maps, as the renderer binds them when they are there.
        if (auto *Environment = dynamic_cast<TEnvironmentLightNode *>(Instance.Node)) {
          Input.HasDiffuseTexture = Environment->FdDiffuseTexture->Value() != nullptr;
          Input.HasSpecularTexture = Environment->FdSpecularTexture->Value() != nullptr;
        }
        Shader.EnableLight(Number++, Input);
      }
  }
  if (Arrays.HasColor() != ctNone)
    Shader.EnableColorPerVertex(Arrays.ColorMode(), Arrays.HasColor());
  for (std::size_t Unit = 0; Unit < Arrays.TexCoords().size(); ++Unit)
    if (Arrays.TexCoords()[Unit])
      Shader.EnableTexture(Integer(Unit), tt2D, TTextureEnv{});
  if (TLocalFogNode *Local = Shape.State().LocalFog; Local != nullptr && Local->Enabled())
    Shader.EnableFog(Local->FogType() == ftExponential ? sfExponential : sfLinear, fcDepth, Local->Color(),
                     Local->VisibilityRange());
  if (ShapeAlphaChannel(Shape) == acTest) {
    TAppearanceNode *Appearance = Shape.State().Appearance;
    Shader.EnableAlphaTest(Appearance ? Appearance->AlphaCutoff() : 0.5f);
  }
  if (TAppearanceNode *Appearance = Shape.State().Appearance)
    Shader.EnableAppearanceEffects(*Appearance->FdEffects);
  Shader.EnableGroupEffects(Shape.State().Effects());
  if (TAppearanceNode *Appearance = Shape.State().Appearance)
    Shader.EnableCustomShaderCode(*Appearance->FdShaders);
}

void PrintSource(const TShader &Shader)
{
  for (TShaderType T : {stVertex, stGeometry, stFragment})
    for (Integer i = 0; i < Shader.Source()[T].Count(); ++i)
      std::printf("--- %s %d ---\n%s\n", StageName(T), int(i), Shader.Source()[T][i].c_str());
}

} // namespace

int RunShader(const TArgs &Args)
{
  const char *Usage = "usage: zelmar shader FILE [--shape N] [--gouraud] [--check]";
  std::string Url;
  Integer OnlyShape = -1;
  bool Check = false, Gouraud = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    if (Args[i] == "--shape" && i + 1 < Args.size())
      OnlyShape = std::atoi(Args[++i].c_str());
    else if (Args[i] == "--check")
      Check = true;
    else if (Args[i] == "--gouraud")
      Gouraud = true;
    else if (Url.empty() && !Args[i].starts_with("--"))
      Url = Args[i];
    else
      return Fail(Usage);
  }
  if (Url.empty())
    return Fail(Usage);
  ShowModelWarnings();
  if (Check && !ShaderValidatorAvailable())
    return Fail("glslangValidator is not installed (Debian package glslang-tools)");
  ShowLogOnErrorOutput();
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Url);
  const TShapeList &Shapes = Scene.Shapes().TraverseList(true, false, false);
  if (OnlyShape >= Integer(Shapes.Count()))
    return Fail("no shape " + std::to_string(OnlyShape) + " (the model has " +
                std::to_string(Shapes.Count()) + ")");
  int Failures = 0;
  for (Integer I = 0; I < Integer(Shapes.Count()); ++I) {
    if (OnlyShape >= 0 && I != OnlyShape)
      continue;
    TShape &Shape = *Shapes[I];
    const TAppearanceNode *Appearance = Shape.State().Appearance;
    const Cardinal Units = Appearance && Appearance->FdTexture->Value() ? 1 : 0;
    std::unique_ptr<TGeometryArrays> Arrays = GenerateShapeArrays(Shape, Units);
    if (!Arrays) {
      std::printf("shape %d %s: nothing to draw\n", int(I), Shape.NiceName().c_str());
      continue;
    }
    // Physical materials are always lit per fragment: their Gouraud variant is never made.
    const TShapeMaterial Material = ShapeMaterial(Shape);
    const bool PhongOnly = Material.LightingModel == lmPhysical && !Arrays->ForceUnlit();
    for (bool Phong : {true, false}) {
      if (!Check && Phong == Gouraud)
        continue;
      if (!Phong && PhongOnly) {
        std::printf("shape %d %s gouraud: not used (physical material)\n", int(I), Shape.NiceName().c_str());
        continue;
      }
      TShader Shader;
      SetupShapeShader(Shape, *Arrays, Phong, Shader);
      const std::string Hash = Shader.ProgramHash().ToString();
      try {
        Shader.GenerateSource();
      } catch (const Exception &E) {
        std::printf("shape %d %s %s: generation failed: %s\n", int(I), Shape.NiceName().c_str(),
                    Phong ? "phong" : "gouraud", E.what());
        ++Failures;
        continue;
      }
      if (!Check) {
        std::printf("shape %d %s (%s shading, hash %s)\n", int(I), Shape.NiceName().c_str(),
                    Phong ? "phong" : "gouraud", Hash.c_str());
        PrintSource(Shader);
        continue;
      }
      std::string Log;
      const bool Ok = ValidateShaderSourceExternally(Shader.Source(), Log);
      std::printf("shape %d %s %s: %s\n", int(I), Shape.NiceName().c_str(), Phong ? "phong" : "gouraud",
                  Ok ? "ok" : "FAILED");
      if (!Ok) {
        std::printf("%s\n", Log.c_str());
        ++Failures;
      }
    }
  }
  return Failures == 0 ? 0 : 1;
}

} // namespace zelmar::tool
