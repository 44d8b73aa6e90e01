/*
 * Checks what TGLFeatures, GLVersion and the information report say about real Mesa contexts, and
 * how helpers such as GLEnableTexture and GLBlendFunction act on it. Opening a window fills these
 * globals and closing the last one clears them. Requested capabilities are set before the window
 * opens, as they cannot change while features exist. Older GL versions come from Mesa environment
 * variables, so those tests run their body in a child process.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/gl_version.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/rendering_types.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Sets the requested capabilities for the scope (no context may exist). */
class TScopedCapabilities {
public:
  // Declare it before the window: locals are destroyed in reverse order, so the setting goes back
  // to automatic after the context has closed. Changing it while a context is described raises.
  explicit TScopedCapabilities(TGLRequestCapabilities Value) { TGLFeatures::SetRequestCapabilities(Value); }
  ~TScopedCapabilities() { TGLFeatures::SetRequestCapabilities(rcAutomatic); }
};

bool EndsWith(const std::string &S, const std::string &Suffix)
{
  // The size is tested first, because a longer suffix would make the subtraction wrap around.
  return S.size() >= Suffix.size() && S.compare(S.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

} // namespace

TEST(GLFeaturesOnMesa, DefaultContextIsModernAndReported)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  {
    // The inner block closes the window, so the lines after it can check that the globals are
    // gone.
    THiddenGLWindow w(r);
    ASSERT_NE(GLFeatures(), nullptr);
    const TGLFeatures &F = *GLFeatures();
    const TGLVersion &V = *GLVersion();
    EXPECT_TRUE(V.AtLeast(3, 3));
    EXPECT_TRUE(F.Version_3_0);
    EXPECT_FALSE(F.EnableFixedFunction);
    EXPECT_TRUE(F.Shaders);
    EXPECT_TRUE(F.VertexArrayObject);
    EXPECT_TRUE(F.Framebuffer);
    EXPECT_EQ(F.DepthBits, 24);
    EXPECT_EQ(F.StencilBits, 8);
    EXPECT_TRUE(F.DoubleBuffer);
    EXPECT_EQ(F.CurrentMultiSampling, 1);
    EXPECT_EQ(F.MaxLights, 8);
    EXPECT_EQ(F.ClampToEdgeMode, Cardinal(GL_CLAMP_TO_EDGE));
    EXPECT_TRUE(F.TextureCompression.Contains(tcDxt5));
    EXPECT_TRUE(GPUSupportedTextureCompressionsKnown);
    EXPECT_TRUE(GLExtensionFlag("GL_ARB_framebuffer_object"));

    EXPECT_TRUE(F.HasExtension("GL_ARB_shadow"));
    // A beginning of a real extension name must not match; names are compared whole.
    EXPECT_FALSE(F.HasExtension("GL_ARB_sha"));
    // A name without the GL_ prefix is a mistake of the caller and raises instead of returning
    // false.
    EXPECT_EQ(MessageOf<Exception>([&] { F.HasExtension("ARB_shadow"); }),
              "Using TGLFeatures.HasExtension with extension name without GL_ prefix: ARB_shadow");
    // The first blank in the text is the one that starts " extensions: (0) GL_", so a single word,
    // the count, stands before it.
    EXPECT_EQ(F.AllExtensions().find(" extensions: (0) GL_"), F.AllExtensions().find(' '));

    const std::string Report = GLInformationString();
    // Only the start is compared, as the rest of that line varies.
    EXPECT_EQ(Report.rfind("OpenGL information (detected by ", 0), 0u);
    EXPECT_NE(
        Report.find("\n----------------------------------------\nBasic information:\n\n  Context requested: "
                    "automatic\n\n  Version string: " +
                    V.VersionString + "\n"),
        std::string::npos);
    // Version and renderer are taken from the live context, so the comparison holds whichever Mesa
    // runs the test.
    EXPECT_NE(Report.find("  Renderer: " + V.Renderer +
                          "\n\n----------------------------------------\n"
                          "Determined versions:\n\n  1.2: True\n"),
              std::string::npos);
    EXPECT_NE(Report.find("  Necessary to use deprecated fixed-function pipeline: False\n"),
              std::string::npos);
    EXPECT_NE(Report.find("  Color buffer (red, green, blue, alpha): 8 / 8 / 8 / "), std::string::npos);
    EXPECT_NE(Report.find("  Max skin joints in uniforms: 128\n"), std::string::npos);
    // llvmpipe reports no video memory: the section has no lines.
    EXPECT_TRUE(EndsWith(Report, "\n----------------------------------------\nMemory:\n\n")) << Report;

    EXPECT_EQ(GLInformationStringSummary(), "OpenGL " + std::to_string(V.Major) + "." +
                                                std::to_string(V.Minor) + " (modern rendering: True)");
    EXPECT_TRUE(LogContains("Rendering Initialized: " + GLInformationStringSummary() +
                            " (for more info: LogGLInformationVerbose:=true)"));

    // The settings are fixed while a context is described.
    EXPECT_EQ(
        MessageOf<Exception>([] { TGLFeatures::SetRequestCapabilities(rcForceModern); }),
        "You cannot change \"TGLFeatures.SetRequestCapabilities\" once rendering context is already "
        "initialized.\n\nYou can only change it before TZelmarWindow.Open and before "
        "TZelmarApplication.OnInitialize. In usual applications, put it in \"initialization\" of unit like "
        "GameInitialize that creates TZelmarWindow.");
    // SetDebug is guarded like SetRequestCapabilities: a changed value raises while a context
    // exists.
    EXPECT_THROW(TGLFeatures::SetDebug(true), Exception);
    EXPECT_NO_THROW(TGLFeatures::SetRequestCapabilities(rcAutomatic)); // unchanged: nothing
  }
  // The last context closed: the globals are gone.
  EXPECT_EQ(GLFeatures(), nullptr);
  EXPECT_EQ(GLVersion(), nullptr);
}

TEST(GLFeaturesOnMesa, SkinJointsFollowVertexUniforms)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  TGLFeatures &F = *GLFeatures();
  // The cases fit 80 components held back, 16 for each joint (one 4x4 matrix) and a limit of 128.
  // 96 gives (96 - 80) / 16 = 1; 4096 gives 251, cut to 128; 79 lies below the reserve and must
  // give 0, not a negative count.
  const std::pair<Integer, Integer> Cases[] = {{79, 0}, {80, 0}, {96, 1}, {4096, 128}, {100000, 128}};
  for (const auto &[Components, Joints] : Cases) {
    // Overwriting the field of the live object tries sizes the driver does not have. The object
    // goes away with the window, so nothing needs restoring.
    F.MaxVertexUniformComponents = Components;
    EXPECT_EQ(F.MaxSkinJointsInUniforms(), Joints) << Components;
  }
}

TEST(GLFeaturesOnMesa, VerboseLogHasTheWholeReport)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Set before the window opens, because the report is logged during opening. It is global, hence
  // the reset at the end.
  LogGLInformationVerbose = true;
  TGLContextRequirements r(nullptr);
  {
    THiddenGLWindow w(r);
    EXPECT_TRUE(LogContains("Rendering Initialized begin"));
    EXPECT_TRUE(LogContains("Determined versions:"));
    EXPECT_TRUE(LogContains("Version 1.4: True")); // the verbose GLX text
  }
  LogGLInformationVerbose = false;
}

TEST(GLFeaturesOnMesa, ForcedFixedFunctionOnACompatibilityContext)
{
  ZELMAR_REQUIRE_DISPLAY();
  TScopedCapabilities Fixed(rcForceFixedFunction);
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  const TGLFeatures &F = *GLFeatures();
  // GLVersion keeps the driver's real number, 4.0 or more, while the Version_ flags from 2.0 up
  // are held at false. Code that picks a rendering path must therefore ask the features, not the
  // version.
  EXPECT_TRUE(GLVersion()->AtLeast(4, 0));
  EXPECT_TRUE(F.Version_1_5);
  for (bool v : {F.Version_2_0, F.Version_2_1, F.Version_3_0, F.Version_3_1, F.Version_3_2, F.Version_3_3,
                 F.Version_4_0})
    EXPECT_FALSE(v);
  EXPECT_TRUE(F.EnableFixedFunction);
  EXPECT_FALSE(F.Shaders);
  EXPECT_FALSE(F.VertexBufferObject);
  EXPECT_FALSE(F.VertexArrayObject);
  // With the 3.0 flag off, framebuffer support depends on the extension alone.
  EXPECT_EQ(F.Framebuffer, GLExtensionFlag("GL_ARB_framebuffer_object"));
  // Before 3.0 the extension list is the GL_EXTENSIONS string.
  EXPECT_EQ(F.AllExtensions().find(" extensions: "), std::string::npos);
  EXPECT_TRUE(EndsWith(GLInformationStringSummary(), "(modern rendering: False)"));
  EXPECT_NE(GLInformationString().find("  Context requested: force-fixed-function\n"), std::string::npos);
}

TEST(GLFeaturesOnMesa, ForcedModernGetsACoreContext)
{
  ZELMAR_REQUIRE_DISPLAY();
  TScopedCapabilities Modern(rcForceModern);
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  // Mesa names the profile in its version string.
  EXPECT_NE(GLVersion()->VersionString.find("Core Profile"), std::string::npos);
  EXPECT_FALSE(GLFeatures()->EnableFixedFunction);
  // A core context does not offer the compatibility extension, so the old functions are really
  // absent and not just unused.
  EXPECT_FALSE(GLFeatures()->HasExtension("GL_ARB_compatibility"));
}

TEST(GLFeaturesOnMesa, Version14IsFixedFunction)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Mesa reads the override from the environment when the driver starts, so it has to be in place
  // before the process uses GL. The body runs in a child that has the variable; the parent gets
  // false and returns.
  if (!RunningInChild({"MESA_GL_VERSION_OVERRIDE=1.4"}))
    return;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  const TGLFeatures &F = *GLFeatures();
  EXPECT_EQ(GLVersion()->Major, 1);
  EXPECT_EQ(GLVersion()->Minor, 4);
  EXPECT_FALSE(F.Shaders);
  EXPECT_TRUE(F.EnableFixedFunction);
  EXPECT_FALSE(F.VertexBufferObject);
  EXPECT_EQ(F.LineWidthRange.X, 1.0f);
  EXPECT_EQ(F.LineWidthRange.Y, 8.0f);
  EXPECT_EQ(F.MaxTextureUnitsShaders, 0);
  // There are 0 shader units, but MaxTextureUnits() still gives 2, so it does not rest on the
  // shader count alone.
  EXPECT_EQ(F.MaxTextureUnits(), 2);
  // Depth comparison is part of GL from version 1.4 on.
  EXPECT_TRUE(F.TextureDepthCompare);
}

TEST(GLFeaturesOnMesa, Version21WithoutFramebufferObjects)
{
  ZELMAR_REQUIRE_DISPLAY();
  // The minus sign makes Mesa hide the extension. Version 2.1 has no framebuffer objects in its
  // core, so none are left.
  if (!RunningInChild({"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object"}))
    return;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  const TGLFeatures &F = *GLFeatures();
  EXPECT_TRUE(F.Shaders);
  EXPECT_TRUE(F.VertexBufferObject);
  EXPECT_TRUE(F.UseMultiTexturing);
  // Shaders and buffer objects are both there at 2.1, so the old pipeline is not needed.
  EXPECT_FALSE(F.EnableFixedFunction);
  EXPECT_FALSE(F.VertexArrayObject);
  EXPECT_FALSE(F.TransformFeedback);
  EXPECT_FALSE(GLExtensionFlag("GL_ARB_framebuffer_object"));
  EXPECT_FALSE(F.Framebuffer);
  EXPECT_FALSE(F.FBOMultiSampling);
  // Whole words of the GL_EXTENSIONS string only.
  EXPECT_TRUE(F.HasExtension("GL_ARB_shadow"));
  EXPECT_FALSE(F.HasExtension("GL_ARB_sha"));

  // Without framebuffer objects these touch no GL function.
  SetGLCallCounting(true);
  // Starts the count from zero, so that the check below covers just the two helpers.
  ResetGLCallCounts();
  // Any id but 0 will do: it was not generated by GL, and freeing it must set it to 0 without a GL
  // call.
  Cardinal Renderbuffer = 7;
  FreeGLRenderbufferId(Renderbuffer);
  EXPECT_EQ(Renderbuffer, 0u);
  EXPECT_EQ(MessageOf<EGenerateMipmapNotAvailable>([] { GenerateMipmap(GL_TEXTURE_2D); }),
            "Framebuffer not supported, glGenerateMipmap not available");
  EXPECT_EQ(GLCallCount(), 0u);
  SetGLCallCounting(false);
}

TEST(GLFeaturesOnMesa, Version30ReadsExtensionsOneByOne)
{
  ZELMAR_REQUIRE_DISPLAY();
  if (!RunningInChild({"MESA_GL_VERSION_OVERRIDE=3.0"}))
    return;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  const TGLFeatures &F = *GLFeatures();
  EXPECT_TRUE(F.Version_3_0);
  EXPECT_FALSE(F.Version_3_1);
  EXPECT_TRUE(F.VertexArrayObject);
  EXPECT_TRUE(F.TransformFeedback);
  // The flag may be on at 3.0 only if the swizzle extension is there; if it is off, the check
  // passes either way.
  EXPECT_FALSE(F.TextureModernFormatsAndSwizzle && !F.HasExtension("GL_ARB_texture_swizzle"));
  // The count in front must equal GL_NUM_EXTENSIONS, which shows that the list was read by index.
  EXPECT_EQ(F.AllExtensions().rfind(std::to_string(GLGetInteger(GL_NUM_EXTENSIONS)) + " extensions: (0) ", 0),
            0u);
  EXPECT_TRUE(F.HasExtension("GL_KHR_debug"));
  EXPECT_FALSE(F.HasExtension("GL_KHR_deb"));
}

TEST(GLFeaturesOnMesa, Version12HasNoCubeMapsNorNewBlendFactors)
{
  ZELMAR_REQUIRE_DISPLAY();
  // 1.2 is the version that brought 3D textures, while cube maps came with 1.3, so one must be
  // present and the other missing.
  if (!RunningInChild({"MESA_GL_VERSION_OVERRIDE=1.2"}))
    return;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  const TGLFeatures &F = *GLFeatures();
  EXPECT_FALSE(F.TextureCubeMap);
  EXPECT_TRUE(F.Texture3D);
  EXPECT_EQ(F.MaxTextureUnits(), 1);
  // Both targets are switched on first, to show that a refused request still turns them off.
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_3D);
  // Returns false because cube maps are missing, but the other targets are disabled all the same.
  // The caller is left with no texture, not with the previous one.
  EXPECT_FALSE(GLEnableTexture(etCubeMap));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));
  EXPECT_TRUE(GLEnableTexture(et3D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_3D));
  // Enabling one target disables the others, so 3D has to go off here.
  EXPECT_TRUE(GLEnableTexture(et2D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));

  zelmar::test::TLogCapture Warnings;
  // Before 1.4 a source colour as source factor and a destination colour as destination factor are
  // not allowed. Each is reported and replaced on its own, giving GL_SRC_ALPHA and
  // GL_ONE_MINUS_SRC_ALPHA as read back below.
  GLBlendFunction(bsSrcColor, bdDstColor);
  EXPECT_EQ(
      Warnings.Warnings(),
      (std::vector<std::string>{"Blending: Blending factor \"SRC_COLOR\" as \"source\" requires OpenGL 1.4",
                                "Blending: Blending factor \"DST_COLOR\" as \"destination\" requires OpenGL "
                                "1.4"}));
  EXPECT_EQ(GLGetInteger(GL_BLEND_SRC), GLint(GL_SRC_ALPHA));
  EXPECT_EQ(GLGetInteger(GL_BLEND_DST), GLint(GL_ONE_MINUS_SRC_ALPHA));
}

TEST(GLFeaturesOnMesa, ForcedModernWhereFixedFunctionIsNeededLeavesNoFeatures)
{
  ZELMAR_REQUIRE_DISPLAY();
  if (!RunningInChild({"MESA_GL_VERSION_OVERRIDE=1.4"}))
    return;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  ASSERT_TRUE(GLFeatures()->EnableFixedFunction);
  // Describe the same 1.4 context again, now asking for modern rendering.
  FreeGLGlobals();
  // Has to come after FreeGLGlobals, since the setting is refused while features exist. Its
  // destructor runs before the window closes, with features present again; that passes because the
  // value is already automatic by then.
  TScopedCapabilities Modern(rcForceModern);
  EXPECT_EQ(
      MessageOf<Exception>([] { InitializeGLInformation(); }),
      "Requested modern context, but it was detected that we have to use fixed-function. We failed to really "
      "get modern context.");
  // The failed attempt leaves the pointer null, so the setter's guard does not take the context
  // for a described one.
  EXPECT_EQ(GLFeatures(), nullptr);
  // The application may now change its mind: no half-built features block it.
  EXPECT_NO_THROW(TGLFeatures::SetRequestCapabilities(rcAutomatic));
  // The GL context itself stayed open all the time, so it can be described again without a new
  // window.
  InitializeGLInformation();
  EXPECT_NE(GLFeatures(), nullptr);
}

TEST(GLFeaturesOnMesa, SoftpipeWorksToo)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Mesa picks the driver from this variable at start, so this test needs a child process as well.
  if (!RunningInChild({"GALLIUM_DRIVER=softpipe"}))
    return;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  EXPECT_EQ(GLVersion()->Renderer, "softpipe");
  EXPECT_FALSE(GLFeatures()->EnableFixedFunction);
  EXPECT_TRUE(LogContains("Rendering Initialized: OpenGL "));
}
