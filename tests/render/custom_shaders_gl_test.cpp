// Author-written ComposedShader programs drawn by the renderer: the fragment shader's
// colour comes from a declared field (and follows a setter and a route on the next
// render), a shader that does not compile warns once and the generated program draws the
// shape, and the first linking shader of the list wins.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TLogCapture;
using zelmar::test::TTempDir;

namespace custom_shaders_gl_test {

// Checks author-written shader programs by what lands on the screen. A test assembles X3D text
// from small string builders, writes it to a temporary directory, loads it into a scene and
// renders that scene to a 40 x 30 image through a hidden GL window. The verdict comes from the
// centre pixel, compared with a small tolerance, together with the captured warnings and the
// recorded node events. Scene and renderer cache live on between the renders of a test, so a later
// render shows what a field change did or whether work was repeated. Without a display the tests
// skip themselves.
constexpr Integer Width = 40, Height = 30;

TVector3Byte Centre(const TRGBImage &Image)
{
  // Pixels are stored row after row: 15 * 40 + 20 = 620. The square covers the whole view, so one
  // pixel off the exact middle makes no difference.
  return Image.Pixels()[std::size_t(Height / 2) * std::size_t(Width) + std::size_t(Width / 2)];
}

::testing::AssertionResult Near(const TVector3Byte &A, const TVector3Byte &B)
{
  // Three steps of slack per channel absorb rounding: a colour of 0.5 is 127.5 in bytes and may
  // arrive as 127 or 128.
  if (std::abs(A.X - B.X) <= 3 && std::abs(A.Y - B.Y) <= 3 && std::abs(A.Z - B.Z) <= 3)
    return ::testing::AssertionSuccess();
  // The casts to int make the message print numbers; a byte streamed directly would appear as a
  // character.
  return ::testing::AssertionFailure() << int(A.X) << " " << int(A.Y) << " " << int(A.Z) << " instead of "
                                       << int(B.X) << " " << int(B.Y) << " " << int(B.Z);
}

// The attribute and the two matrices are inputs the renderer has to fill by name, so renaming one
// here leaves it without a value. The code must hold no double quote, see Quote.
const std::string VertexCode =
    "attribute vec4 zelmar_Vertex;\n"
    "uniform mat4 zelmar_ModelViewMatrix;\n"
    "uniform mat4 zelmar_ProjectionMatrix;\n"
    "void main() { gl_Position = zelmar_ProjectionMatrix * zelmar_ModelViewMatrix * "
    "zelmar_Vertex; }\n";
// Both uniforms carry the names of the fields that Composed declares; that match is how a field
// value reaches the shader.
const std::string FragmentCode = "uniform vec3 tint;\n"
                                 "uniform float strength;\n"
                                 "void main() { gl_FragColor = vec4(tint * strength, 1.0); }\n";

std::string Quote(const std::string &Code)
{
  // Nothing is escaped: a double quote inside Code would end the X3D string early. Line breaks go
  // through as they are.
  return "\"data:text/plain," + Code + "\"";
}

/* A unit square filling the view, drawn with the given shaders list; its material is
   unlit blue emissive (the generated program's colour). */
std::string SceneText(const std::string &Shaders)
{
  // The ROUTE at the end names a node Custom with a field tint, so Shaders must define one. The
  // Source material belongs to no shape and serves only as the start of that route.
  return "#X3D V3.2 utf8\nPROFILE Interchange\n"
         "Viewpoint { position 0 0 2 }\n"
         "DEF Source Material { diffuseColor 0 0 0 }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } "
         "shaders [ " +
         Shaders +
         " ] } geometry Rectangle2D { size 4 4 } }\n"
         "ROUTE Source.diffuseColor_changed TO Custom.tint\n";
}

std::string Composed(const std::string &Def, const std::string &Language, const std::string &Fragment)
{
  // With strength 1 the initial tint gives 255, 128, 0 on screen, far from the blue of the
  // material, so the pixel tells which program drew the square.
  return "DEF " + Def + " ComposedShader { language \"" + Language +
         "\" inputOutput SFColor tint 1 0.5 0 initializeOnly SFFloat strength 1 parts [ ShaderPart { type "
         "\"VERTEX\" url " +
         Quote(VertexCode) + " } ShaderPart { type \"FRAGMENT\" url " + Quote(Fragment) + " } ] }";
}

/* Records "node.event=value" of the boolean events it listens to. */
class TSent {
public:
  std::vector<std::string> Entries;
  // The event keeps a pointer to this object, so a TSent has to outlive the scene it listens to.
  void Listen(TX3DEvent *Event) { Event->AddNotification(TX3DEventReceive::Method<&TSent::Receive>(this)); }
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &)
  {
    const auto *Owner = dynamic_cast<const TX3DNode *>(Event.ParentNode());
    const auto *B = dynamic_cast<const TSFBool *>(&Value);
    // A value that is not a boolean is recorded as FALSE, and an event without a node gets "?" as
    // its owner, so an unexpected sender shows up in the comparison instead of crashing.
    Entries.push_back((Owner ? Owner->X3DName() : std::string("?")) + "." + Event.Name() + "=" +
                      (B && B->Value() ? "TRUE" : "FALSE"));
  }
};

// Member order matters: the window is built from Requirements, and destruction runs from the
// bottom up, so the scene goes first, then the cache, and the window with its GL context after
// both.
struct TRig {
  TTempDir Dir;
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TRendererCache Cache;
  std::unique_ptr<TZelmarScene> Scene;

  explicit TRig(const std::string &Shaders)
  {
    WriteText(Dir.File("s.x3dv"), SceneText(Shaders));
    Scene = std::make_unique<TZelmarScene>(nullptr);
    Scene->LoadUrl(Dir.File("s.x3dv"));
    Scene->SetProcessEvents(true);
  }
  ~TRig() { Scene.reset(); }
  std::unique_ptr<TRGBImage> Render()
  {
    // The same scene and cache serve every call, which is what lets a test ask whether a second
    // render warns or chooses again.
    return RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0));
  }
  template <class T> T *Node(const std::string &Name)
  {
    // Gives null both for an unknown name and for a node of another type, so callers assert on the
    // result before using it.
    return dynamic_cast<T *>(Scene->RootNode()->TryFindNodeByName(T::StaticClass(), Name, false));
  }
};

TEST(CustomShaders, FieldColourAndItsChangesReachTheFragmentShader)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  TRig Rig(Composed("Custom", "GLSL", FragmentCode));
  auto Image = Rig.Render();
  // For looking at the result by eye: a path in this environment variable keeps the first picture.
  // Unset or empty, nothing is written.
  if (const char *Keep = std::getenv("ZELMAR_KEEP_PICTURE"); Keep != nullptr && *Keep != '\0')
    SaveImage(*Image, Keep);
  EXPECT_TRUE(Near(Centre(*Image), TVector3Byte(255, 128, 0)));

  // A setter: the next render shows the new value.
  auto *Custom = Rig.Node<TComposedShaderNode>("Custom");
  ASSERT_NE(Custom, nullptr);
  auto *Tint = dynamic_cast<TSFColor *>(Custom->FieldByName("tint"));
  ASSERT_NE(Tint, nullptr);
  // Sent to the field of the shader itself, so this step does not depend on the route.
  Tint->Send(TVector3(0, 1, 0));
  EXPECT_TRUE(Near(Centre(*Rig.Render()), TVector3Byte(0, 255, 0)));

  // A route from another node's field.
  auto *Source = Rig.Node<TMaterialNode>("Source");
  ASSERT_NE(Source, nullptr);
  // The shape does not use this material, so magenta can reach the pixel only through the ROUTE to
  // Custom.tint.
  Source->FdDiffuseColor->Send(TVector3(1, 0, 1));
  EXPECT_TRUE(Near(Centre(*Rig.Render()), TVector3Byte(255, 0, 255)));
  EXPECT_EQ(Log.CountWarnings("Shader"), 0) << Log.WarningText();
}

TEST(CustomShaders, FailingShaderWarnsOnceAndTheGeneratedProgramDraws)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  TRig Rig(Composed("Custom", "GLSL", "void main() { gl_FragColor = not_declared; }\n"));
  EXPECT_TRUE(Near(Centre(*Rig.Render()), TVector3Byte(0, 0, 255)));
  // The second render gives the failed shader another chance to complain; the count below must
  // still be 1.
  EXPECT_TRUE(Near(Centre(*Rig.Render()), TVector3Byte(0, 0, 255)));
  EXPECT_EQ(Log.CountWarnings("ComposedShader"), 1) << Log.WarningText();
}

TEST(CustomShaders, FirstLinkingGlslShaderOfTheListWins)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  // Log and Sent are declared before the rig: warnings from loading are captured too, and the
  // listener is still alive when the scene is destroyed.
  TLogCapture Log;
  TSent Sent;
  // A CG shader is skipped, a broken GLSL one warns, the third draws.
  TRig Rig(Composed("Cg", "CG", FragmentCode) + " " + Composed("Broken", "GLSL", "void main() { oops }\n") +
           " " + Composed("Custom", "", FragmentCode));
  // Listening starts after loading and before the first render, because the choice among the
  // shaders is made while rendering.
  for (const char *Name : {"Cg", "Broken", "Custom"}) {
    auto *Node = Rig.Node<TComposedShaderNode>(Name);
    ASSERT_NE(Node, nullptr) << Name;
    Sent.Listen(Node->EventIsSelected);
    Sent.Listen(Node->EventIsValid);
  }
  EXPECT_TRUE(Near(Centre(*Rig.Render()), TVector3Byte(255, 128, 0)));
  EXPECT_EQ(Log.CountWarnings("ComposedShader"), 1) << Log.WarningText();
  // The order counts as well. Cg sends no isValid because it is passed over without being tried;
  // Broken reports its failure before its deselection, while Custom is selected first and then
  // valid.
  EXPECT_EQ(Sent.Entries, (std::vector<std::string>{"Cg.isSelected=FALSE", "Broken.isValid=FALSE",
                                                    "Broken.isSelected=FALSE", "Custom.isSelected=TRUE",
                                                    "Custom.isValid=TRUE"}));
  // The next frame chooses nothing again.
  Rig.Render();
  EXPECT_EQ(Sent.Entries.size(), 5u);
}

/* An Effect of the appearance plugs into a plug point of the author's code, and an MFFloat
   field reaches it as a float array. */
TEST(CustomShaders, EffectPlugsIntoTheAuthorsCodeAndArrayFieldsReachIt)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  // The PLUG comment is not decoration: it marks the place where the effect's function
  // PLUG_custom_modify is called with color.
  const std::string Fragment = "uniform float weights[3];\n"
                               "void main() { vec4 color = vec4(weights[0], weights[1], weights[2], 1.0);\n"
                               "  /* PLUG: custom_modify (color) */\n"
                               "  gl_FragColor = color; }\n";
  const std::string Shader =
      "ComposedShader { inputOutput MFFloat weights [ 0.25 0.5 1 ] parts [ ShaderPart { "
      "type \"VERTEX\" url " +
      Quote(VertexCode) + " } ShaderPart { type \"FRAGMENT\" url " + Quote(Fragment) + " } ] }";
  TTempDir Dir;
  // Written out by hand because SceneText has no place for effects and its ROUTE needs a node
  // called Custom.
  WriteText(Dir.File("s.x3dv"),
            "#X3D V3.2 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n"
            "Shape { appearance Appearance { material Material { } shaders [ " +
                Shader + " ] effects Effect { language \"GLSL\" parts EffectPart { type \"FRAGMENT\" url " +
                Quote("void PLUG_custom_modify(inout vec4 c) { c.r = 1.0 - c.r; }\n") +
                " } } } geometry Rectangle2D { size 4 4 } }\n");
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  auto Scene = std::make_unique<TZelmarScene>(nullptr);
  Scene->LoadUrl(Dir.File("s.x3dv"));
  auto Image = RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0));
  // The weights 0.25, 0.5, 1 would give a red of 64; the effect turns it into 1 - 0.25 = 0.75,
  // which is 191. Green and blue show that the other array elements arrived.
  EXPECT_TRUE(Near(Centre(*Image), TVector3Byte(191, 128, 255)));
  // The scene goes before the cache and the window, and before the log is read, so a warning
  // during its destruction would count too.
  Scene.reset();
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

} // namespace custom_shaders_gl_test
