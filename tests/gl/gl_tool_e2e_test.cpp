// zelmar gl info, run as a process on the display, with Mesa's switches reaching
// the other paths of the rendering layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar::test;

namespace {

// Env reaches only the child process, so each call can give Mesa a different setup while this
// process keeps its own.
TProcessResult GlInfo(const std::vector<std::string> &Args, const std::vector<std::string> &Env = {})
{
  std::vector<std::string> All = {"gl", "info"};
  All.insert(All.end(), Args.begin(), Args.end());
  return RunProcess(ZelmarToolPath(), All, "", Env);
}

// Searches standard output only; error messages are checked through r.Error.
bool Has(const TProcessResult &r, const std::string &Text)
{
  return r.Output.find(Text) != std::string::npos;
}

} // namespace

TEST(GlInfoTool, PrintsTheReportAndTheSummary)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TProcessResult r = GlInfo({});
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;
  EXPECT_TRUE(Has(r, "OpenGL information (detected by zelmar):\n\n")) << r.Output;
  EXPECT_TRUE(Has(r, "  Context requested: automatic\n"));
  EXPECT_TRUE(Has(r, "----------------------------------------\nLimits:\n"));
  EXPECT_TRUE(
      Has(r, "Context: double buffered, with 24-bits sized depth buffer, with 8-bits sized stencil buffer"));
  EXPECT_TRUE(Has(r, "\nGLX: glX initialized (version >= 1.4)."));
  EXPECT_TRUE(Has(r, "\nRendering Initialized: OpenGL ")) << r.Output;
  EXPECT_TRUE(Has(r, " (modern rendering: True) (for more info: LogGLInformationVerbose:=true)\n"));
}

TEST(GlInfoTool, MesaVersionOverrides)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Each case pairs the summary with one line typical of that level: 1.4 has no shaders and so no
  // modern rendering, 2.1 renders the modern way but without vertex array objects, and 3.0 lists
  // its extensions by index.
  const struct {
    const char *Version;
    const char *Summary;
    const char *Line;
  } Cases[] = {
      {"1.4", "Rendering Initialized: OpenGL 1.4 (modern rendering: False)", "  Shaders (GLSL): False\n"},
      {"2.1", "Rendering Initialized: OpenGL 2.1 (modern rendering: True)", "  Vertex Array Object: False\n"},
      {"3.0", "Rendering Initialized: OpenGL 3.0 (modern rendering: True)", " extensions: (0) GL_"},
  };
  for (const auto &c : Cases) {
    SCOPED_TRACE(c.Version);
    const TProcessResult r = GlInfo({}, {std::string("MESA_GL_VERSION_OVERRIDE=") + c.Version});
    ASSERT_EQ(r.ExitStatus, 0) << r.Error;
    EXPECT_TRUE(Has(r, c.Summary)) << r.Output;
    EXPECT_TRUE(Has(r, c.Line));
  }
  // Framebuffer objects are part of OpenGL from 3.0 on, so the version has to be lowered as well
  // for the removed extension to matter. Multi-sampled buffers and mipmap generation depend on
  // them and must be reported as missing too.
  const TProcessResult NoFbo =
      GlInfo({}, {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object"});
  EXPECT_TRUE(
      Has(NoFbo, "  Framebuffer Object: False\n  Multi-sampling for FBO buffers and textures: False\n"))
      << NoFbo.Output;
  EXPECT_TRUE(Has(NoFbo, "  GenerateMipmap available (and reliable): False\n"));
  // The renderer line shows that the variable really reached the driver.
  const TProcessResult Softpipe = GlInfo({}, {"GALLIUM_DRIVER=softpipe"});
  EXPECT_TRUE(Has(Softpipe, "  Renderer: softpipe\n")) << Softpipe.Output;
}

TEST(GlInfoTool, CapabilitiesRequest)
{
  ZELMAR_REQUIRE_DISPLAY();
  // The name is accepted in any case, and the report prints it in lower case.
  const TProcessResult Modern = GlInfo({"--capabilities=Force-Modern"});
  ASSERT_EQ(Modern.ExitStatus, 0) << Modern.Error;
  EXPECT_TRUE(Has(Modern, "  Context requested: force-modern\n"));
  EXPECT_TRUE(Has(Modern, "(Core Profile)"));
  const TProcessResult Fixed = GlInfo({"--capabilities=force-fixed-function"});
  EXPECT_TRUE(Has(Fixed, "(modern rendering: False)")) << Fixed.Output;
  // Forcing fixed function also turns off the flag for 3.0 in the report, not just modern
  // rendering in the summary.
  EXPECT_TRUE(Has(Fixed, "  3.0: False\n"));

  // A bad name must end the tool with status 1 and the parser's own message on standard error.
  const TProcessResult Bad = GlInfo({"--capabilities=modern"});
  EXPECT_EQ(Bad.ExitStatus, 1);
  EXPECT_NE(Bad.Error.find("Invalid capabilities name \"modern\""), std::string::npos) << Bad.Error;
  // A 1.4 driver cannot give a core context: the X error reaches the caller.
  const TProcessResult Old = GlInfo({"--capabilities=force-modern"}, {"MESA_GL_VERSION_OVERRIDE=1.4"});
  EXPECT_EQ(Old.ExitStatus, 1);
  EXPECT_NE(Old.Error.find("zelmar: gl: Xlib error"), std::string::npos) << Old.Error;
}

TEST(GlInfoTool, MultiSampling)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Eight samples are expected to be refused here. The tool then tries again without
  // multi-sampling, so it still succeeds and reports 1 sample per pixel.
  const TProcessResult Eight = GlInfo({"--multi-sampling=8"});
  ASSERT_EQ(Eight.ExitStatus, 0) << Eight.Error;
  EXPECT_TRUE(Has(Eight, "Multi-sampling (anti-aliasing) turned off, trying to initialize once again."));
  EXPECT_TRUE(Has(Eight, "    Current: 1 samples per pixel\n"));
  // Mesa's multisampled framebuffer leaks a buffer at exit: not ours to report.
  const TProcessResult Four = GlInfo({"--multi-sampling=4"}, {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(Four.ExitStatus, 0) << Four.Error;
  // Four samples are granted, so the number has to appear both among the limits and in the
  // description of the context.
  EXPECT_TRUE(Has(Four, "    Current: 4 samples per pixel\n")) << Four.Output;
  EXPECT_TRUE(Has(Four,
                  "Context: double buffered, with 24-bits sized depth buffer, with 8-bits sized stencil "
                  "buffer, with multisampling (4 samples)"));
}

TEST(GlInfoTool, DebugContext)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TProcessResult r = GlInfo({"--debug", "--verbose"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;
  // Both texts are log messages, expected on standard output together with the report.
  EXPECT_TRUE(Has(r, "OpenGL(ES) debugging enabled, expect extra log messages"));
  EXPECT_TRUE(Has(r, "-------------------- Rendering Initialized begin"));
}

// Does not ask for a display, since it is about having none: the child is pointed at a display
// number where no server is expected to run, and has to end with status 1 and a message that names
// that display.
TEST(GlInfoTool, NoDisplay)
{
  const TProcessResult r = GlInfo({}, {"DISPLAY=:9999"});
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Error.find("XOpenDisplay could not open display \":9999\""), std::string::npos) << r.Error;
  EXPECT_EQ(GlInfo({"--bogus"}).ExitStatus, 1);
}
