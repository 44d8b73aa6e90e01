// Effect nodes drawn by the renderer: an EffectPart's fragment code, plugged into the
// generated program, sets the colour from the Effect's declared field (and follows a
// change of it); a disabled Effect or one in another shading language changes nothing;
// an Effect beside a Shape in a group reaches that shape.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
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

constexpr Integer Width = 40, Height = 30;

/* Sets the fragment colour to the Effect's field "tint". */
const std::string TintFragment = "uniform vec3 tint;\n"
                                 "void PLUG_fragment_modify(inout vec4 fragment_color)\n"
                                 "{\n"
                                 "  fragment_color.rgb = tint;\n"
                                 "}\n";

std::string Effect(const std::string &Def, const std::string &Settings)
{
  return "DEF " + Def + " Effect { " + Settings +
         " inputOutput SFColor tint 1 0.5 0 parts EffectPart { type \"FRAGMENT\" url \"" + TintFragment +
         "\" } }";
}

/* A square filling the view, unlit blue unless an effect changes it; Effects go into its
   appearance, Siblings beside it in its group. */
std::string SceneText(const std::string &Effects, const std::string &Siblings)
{
  return "#X3D V4.0 utf8\nPROFILE Interchange\n"
         "Viewpoint { position 0 0 2 }\n"
         "Group { children [ " +
         Siblings +
         " Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } "
         "effects [ " +
         Effects + " ] } geometry Rectangle2D { size 4 4 } } ] }\n";
}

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
  TLogCapture Log;
  TRig Rig(Effect("Tint", ""), "");
  TVector3Byte C = Rig.Centre();
  EXPECT_TRUE(Near(C, TVector3Byte(255, 128, 0), 3)) << Show(C);

  auto *Node = dynamic_cast<TEffectNode *>(
      Rig.Scene->RootNode()->TryFindNodeByName(TEffectNode::StaticClass(), "Tint", false));
  ASSERT_NE(Node, nullptr);
  auto *Tint = dynamic_cast<TSFColor *>(Node->FieldByName("tint"));
  ASSERT_NE(Tint, nullptr);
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
  const TCase Cases[] = {
      {"no effect", "", "", TVector3Byte(0, 0, 255), nullptr},
      {"disabled", Effect("Off", "enabled FALSE"), "", TVector3Byte(0, 0, 255), nullptr},
      {"other language", Effect("Cg", "language \"CG\""), "", TVector3Byte(0, 0, 255),
       "Unknown shading language"},
      {"beside the shape in its group", "", Effect("Beside", ""), TVector3Byte(255, 128, 0), nullptr},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLogCapture Log;
    TRig Rig(Case.Effects, Case.Siblings);
    const TVector3Byte C = Rig.Centre();
    EXPECT_TRUE(Near(C, Case.Colour, 3)) << Show(C);
    if (Case.Warning)
      EXPECT_GE(Log.CountWarnings(Case.Warning), 1) << Log.WarningText();
    else
      EXPECT_EQ(Log.WarningText(), "");
  }
}

} // namespace effects_gl_test

namespace effects_gl_test {

/* A texture's Effect changes that texture's colour at its texture_color point, before it is
   mixed into the (unlit white) material colour. */
TEST(Effects, TextureEffectChangesTheTextureColour)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  TTempDir Dir;
  WriteText(Dir.File("s.x3dv"),
            "#X3D V4.0 utf8\nPROFILE Interchange\n"
            "Viewpoint { position 0 0 2 }\n"
            "Shape { appearance Appearance { material UnlitMaterial { emissiveColor 1 1 1 }\n"
            "  texture PixelTexture { image 1 1 3 0xFFFFFF\n"
            "    effects Effect { inputOutput SFColor tint 0 1 0 parts EffectPart { type \"FRAGMENT\" url \""
            "uniform vec3 tint;\n"
            "void PLUG_texture_color(inout vec4 texture_color, in sampler2D texture, const in vec4 coord)\n"
            "{ texture_color.rgb = tint; }\n"
            "\" } } } }\n"
            "  geometry Rectangle2D { size 4 4 } }\n");
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TRendererCache Cache;
  auto Scene = std::make_unique<TZelmarScene>(nullptr);
  Scene->LoadUrl(Dir.File("s.x3dv"));
  const auto Image = RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0));
  const TVector3Byte C = At(*Image, Width / 2, Height / 2);
  EXPECT_TRUE(Near(C, TVector3Byte(0, 255, 0), 3)) << Show(C);
  EXPECT_EQ(Log.WarningText(), "");
  Scene.reset();
}

} // namespace effects_gl_test
