// Effect nodes drawn by the renderer: an EffectPart's fragment code, plugged into the
// generated program, sets the colour from the Effect's declared field (and follows a
// change of it); a disabled Effect or one in another shading language changes nothing;
// an Effect beside a Shape in a group reaches that shape; an Effect of a light plugs into
// that light's own code (light_scale), one of a texture into that texture's sampling
// (texture_color).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "render_test_pictures.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace effects_gl_test {

// Checks that shader code plugged in by Effect nodes changes what is drawn, and only where it
// should. X3D text is put together from strings, written to a temporary directory, loaded and
// rendered to a 40 x 30 image in a hidden GL window, and the centre pixel is compared with the
// expected colour. The shape tests keep a rig alive so that a field can change between two
// renders; the light and texture tests need a single picture per scene and use a function that
// builds and drops everything itself. Captured warnings are the second half of the verdict.
constexpr Integer Width = 40, Height = 30;

/* Sets the fragment colour to the Effect's field "tint". */
const std::string TintFragment = "uniform vec3 tint;\n"
                                 "void PLUG_fragment_modify(inout vec4 fragment_color)\n"
                                 "{\n"
                                 "  fragment_color.rgb = tint;\n"
                                 "}\n";

// Settings go in front of the tint field, so a case can add a line such as enabled FALSE. The
// shader code stands directly in the url string and must contain no double quote.
std::string Effect(const std::string &Def, const std::string &Settings)
{
  // The name after PLUG_ in the code selects the plug point, and the uniform is tied to the field
  // by the shared name tint.
  return "DEF " + Def + " Effect { " + Settings +
         " inputOutput SFColor tint 1 0.5 0 parts EffectPart { type \"FRAGMENT\" url \"" + TintFragment +
         "\" } }";
}

/* A square filling the view, unlit blue unless an effect changes it; Effects go into its
   appearance, Siblings beside it in its group. */
std::string SceneText(const std::string &Effects, const std::string &Siblings)
{
  // From a distance of 2 the 4 x 4 square is larger than the view, so the centre pixel always lies
  // on it. Siblings come before the Shape inside the same Group, which puts an Effect there in
  // reach of the shape without being part of its appearance.
  return "#X3D V4.0 utf8\nPROFILE Interchange\n"
         "Viewpoint { position 0 0 2 }\n"
         "Group { children [ " +
         Siblings +
         " Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } "
         "effects [ " +
         Effects + " ] } geometry Rectangle2D { size 4 4 } } ] }\n";
}

// The members are destroyed from the bottom up: scene, then cache, then the window with its GL
// context, and the directory with the loaded file last.
struct TRig {
  TTempDir Dir;
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TRendererCache Cache;
  std::unique_ptr<TZelmarScene> Scene;

  TRig(const std::string &Effects, const std::string &Siblings)
  {
    WriteText(Dir.File("s.x3dv"), SceneText(Effects, Siblings));
    Scene = std::make_unique<TZelmarScene>(nullptr);
    Scene->LoadUrl(Dir.File("s.x3dv"));
    Scene->SetProcessEvents(true);
  }
  ~TRig() { Scene.reset(); }
  // Renders anew on each call, so a value sent since the last call shows in the answer.
  TVector3Byte Centre()
  {
    const auto Image = RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0));
    return At(*Image, Width / 2, Height / 2);
  }
};

TEST(Effects, FragmentPartSetsTheColourFromTheEffectField)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  // Exists before the rig, so that warnings given while loading are counted as well.
  TLogCapture Log;
  TRig Rig(Effect("Tint", ""), "");
  TVector3Byte C = Rig.Centre();
  // The initial tint 1 0.5 0 becomes 255, 127.5, 0 in bytes; the slack of 3 covers the rounding of
  // the middle value.
  EXPECT_TRUE(Near(C, TVector3Byte(255, 128, 0), 3)) << Show(C);

  auto *Node = dynamic_cast<TEffectNode *>(
      Rig.Scene->RootNode()->TryFindNodeByName(TEffectNode::StaticClass(), "Tint", false));
  ASSERT_NE(Node, nullptr);
  auto *Tint = dynamic_cast<TSFColor *>(Node->FieldByName("tint"));
  ASSERT_NE(Tint, nullptr);
  // The program has been in use for one render by now, so this checks that a live uniform is
  // updated, not just given its first value.
  Tint->Send(TVector3(0, 1, 0));
  C = Rig.Centre();
  EXPECT_TRUE(Near(C, TVector3Byte(0, 255, 0), 3)) << "the uniform follows the field: " << Show(C);
  EXPECT_EQ(Log.CountWarnings("Shader"), 0) << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Plug"), 0) << Log.WarningText();
}

TEST(Effects, OnlyEnabledGlslEffectsOfTheShapeOrItsGroupApply)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  struct TCase {
    const char *Name;
    std::string Effects, Siblings;
    TVector3Byte Colour;
    const char *Warning; // expected once, or null
  };
  // Blue is the material's own colour and means that no effect applied; orange means that the tint
  // reached the shape. The effect in another language must leave the picture alone but say so in
  // the log, while a disabled one stays silent.
  const TCase Cases[] = {
      {"no effect", "", "", TVector3Byte(0, 0, 255), nullptr},
      {"disabled", Effect("Off", "enabled FALSE"), "", TVector3Byte(0, 0, 255), nullptr},
      {"other language", Effect("Cg", "language \"CG\""), "", TVector3Byte(0, 0, 255),
       "Unknown shading language"},
      {"beside the shape in its group", "", Effect("Beside", ""), TVector3Byte(255, 128, 0), nullptr},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A fresh log for each case keeps a warning of one case from being counted in the next.
    TLogCapture Log;
    TRig Rig(Case.Effects, Case.Siblings);
    const TVector3Byte C = Rig.Centre();
    EXPECT_TRUE(Near(C, Case.Colour, 3)) << Show(C);
    // A case that expects no warning requires the whole log to be empty, not just free of one
    // phrase.
    if (Case.Warning)
      EXPECT_GE(Log.CountWarnings(Case.Warning), 1) << Log.WarningText();
    else
      EXPECT_EQ(Log.WarningText(), "");
  }
}

/* Renders Scene (a complete file text) and answers the centre pixel. */
TVector3Byte CentreOf(TTempDir &Dir, const std::string &Scene)
{
  // Each call has its own window and cache, so no compiled program is carried from one case to the
  // next.
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TRendererCache Cache;
  // The file goes into the caller's directory, so a scene can name other files there by relative
  // URL, as the texture test does with white.png.
  WriteText(Dir.File("l.x3dv"), Scene);
  auto Loaded = std::make_unique<TZelmarScene>(nullptr);
  Loaded->LoadUrl(Dir.File("l.x3dv"));
  Loaded->SetProcessEvents(true);
  const auto Image = RenderSceneToImage(*Loaded, Cache, Width, Height, TVector3(0, 0, 0));
  const TVector3Byte C = At(*Image, Width / 2, Height / 2);
  // Dropped by hand while the cache and the GL context still exist. The pixel has been copied out
  // before.
  Loaded.reset();
  return C;
}

TEST(Effects, LightEffectScalesOnlyItsLight)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  // Two white directional lights at half intensity shine on a white lit square; the
  // first light's effect scales that light by "factor".
  const auto SceneWith = [](const std::string &FirstEffects) {
    // The headlight is off because it would add a third light. Both lights hit the square head on
    // and specular is black, so each contributes 0.5 of the white diffuse colour and the sum is
    // exactly 1.
    return "#X3D V4.0 utf8\nPROFILE Interchange\n"
           "NavigationInfo { headlight FALSE }\nViewpoint { position 0 0 2 }\n"
           "DirectionalLight { direction 0 0 -1 intensity 0.5 effects [ " +
           FirstEffects +
           " ] }\n"
           "DirectionalLight { direction 0 0 -1 intensity 0.5 }\n"
           "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 specularColor 0 0 0 } } "
           "geometry Rectangle2D { size 4 4 } }\n";
  };
  // The function changes scale through its inout parameter. With factor 0 the light it belongs to
  // contributes nothing.
  const std::string Scale =
      "Effect { inputOutput SFFloat factor 0 parts EffectPart { type \"FRAGMENT\" url \""
      "uniform float factor;\n"
      "void PLUG_light_scale(inout float scale, const in vec3 normal_eye, "
      "const in vec3 light_dir)\n"
      "{ scale *= factor; }\n\" } }";
  struct TCase {
    const char *Name;
    std::string Effects;
    Integer Grey;
  };
  // Both lights give 0.5 + 0.5 = 1, grey 255. With the first one scaled to 0 the second leaves
  // 0.5, grey 128; a result of 0 would mean that the effect had leaked into the other light. The
  // disabled effect would also give 128 if it ran, so 255 proves that it did not.
  const TCase Cases[] = {
      {"no effect: both lights", "", 255},
      {"factor 0 darkens the first light only", Scale, 128},
      {"a disabled effect changes nothing",
       "Effect { enabled FALSE parts EffectPart { type \"FRAGMENT\" url \""
       "void PLUG_light_scale(inout float scale, const in vec3 n, "
       "const in vec3 l) { scale = 0.0; }\" } }",
       255},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLogCapture Log;
    TTempDir Dir;
    const TVector3Byte C = CentreOf(Dir, SceneWith(Case.Effects));
    EXPECT_TRUE(Near(C, TVector3Byte(Byte(Case.Grey), Byte(Case.Grey), Byte(Case.Grey)), 4)) << Show(C);
    EXPECT_EQ(Log.CountWarnings("Shader"), 0) << Log.WarningText();
  }
}

TEST(Effects, TextureEffectChangesItsSampledColour)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  // Shared by all cases, since the picture has to stay beside the scene file that each case writes
  // over.
  TTempDir Dir;
  // Four equal white pixels: filtering and texture coordinates cannot alter the sampled colour, so
  // a change at the centre comes from the effect.
  TRGBImage White(2, 2);
  for (Integer I = 0; I < 4; ++I)
    White.Pixels()[I] = TVector3Byte(255, 255, 255);
  SaveImage(White, Dir.File("white.png"));
  const auto SceneWith = [](const std::string &Effects) {
    // The appearance has no Material, so the square is drawn unlit and the texture's colour
    // arrives unchanged.
    return "#X3D V4.0 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n"
           "Shape { appearance Appearance { texture ImageTexture { url \"white.png\" effects [ " +
           Effects + " ] } } geometry Rectangle2D { size 4 4 } }\n";
  };
  // The plug point of an image texture also passes the sampler, and its colour argument already
  // holds the sampled value, which the effect overwrites with the field.
  const std::string Green =
      "Effect { inputOutput SFVec3f replaced 0 1 0 parts EffectPart { type \"FRAGMENT\" url \""
      "uniform vec3 replaced;\n"
      "void PLUG_texture_color(inout vec4 texture_color, in sampler2D tex, "
      "const in vec4 coord)\n"
      "{ texture_color.rgb = replaced; }\n\" } }";
  // A ShaderTexture has no image: magenta unless its effects compute a colour.
  const auto ShaderTextureWith = [](const std::string &Effects) {
    return "#X3D V4.0 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n"
           "Shape { appearance Appearance { texture ShaderTexture { effects [ " +
           Effects + " ] } } geometry Rectangle2D { size 4 4 } }\n";
  };
  // There is no sampler parameter here because a ShaderTexture has no image to read; otherwise the
  // plug point has the same name.
  const std::string Computed = "Effect { parts EffectPart { type \"FRAGMENT\" url \""
                               "void PLUG_texture_color(inout vec4 texture_color, const in vec4 coord)\n"
                               "{ texture_color = vec4(0.0, 0.0, 1.0, 1.0); }\n\" } }";
  struct TCase {
    const char *Name;
    std::string Scene;
    TVector3Byte Colour;
  };
  // Each expected colour differs from the others, so a case that falls back to the plain texture
  // or to magenta cannot pass by accident.
  const TCase Cases[] = {
      {"the plain texture", SceneWith(""), TVector3Byte(255, 255, 255)},
      {"the effect replaces the sampled colour", SceneWith(Green), TVector3Byte(0, 255, 0)},
      {"a shader texture without effects", ShaderTextureWith(""), TVector3Byte(255, 0, 255)},
      {"a shader texture computed by its effect", ShaderTextureWith(Computed), TVector3Byte(0, 0, 255)},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLogCapture Log;
    const TVector3Byte C = CentreOf(Dir, Case.Scene);
    EXPECT_TRUE(Near(C, Case.Colour, 4)) << Show(C);
    // A plugged-in function whose parameters did not fit its plug point would break the program,
    // so the log is checked as well as the pixel.
    EXPECT_EQ(Log.CountWarnings("Shader"), 0) << Log.WarningText();
  }
}

} // namespace effects_gl_test
