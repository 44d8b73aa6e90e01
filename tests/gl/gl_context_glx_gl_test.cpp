/*
 * Opens GLX contexts on hidden windows and checks the buffers they get, how a request is lowered
 * when no configuration fits, how objects are shared, and how X errors become exceptions. A
 * TGLContextRequirements goes by reference into THiddenGLWindow, which may lower it, so the tests
 * read the outcome back from the same object. What the context really has is read from
 * GLFeatures() while a window is open. The tests that call Xlib directly open their own Display
 * and close it at the end.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_context_glx.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/glx_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/xlib_support.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(GLXContext, DefaultRequirementsAreMet)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  EXPECT_TRUE(w.Context().HasGlx13);
  EXPECT_TRUE(w.Context().Initialized());
  EXPECT_NE(w.Context().FBConfig, nullptr);
  // With no other context open, this one becomes the shared one.
  EXPECT_EQ(TGLContext::SharedContext(), &w.Context());
  // Requested sizes are minimums, so a configuration with more bits passes too.
  EXPECT_GE(GLFeatures()->DepthBits, 24);
  EXPECT_GE(GLFeatures()->StencilBits, 8);
  EXPECT_TRUE(LogContains("GLX: glX initialized (version >= 1.4). Multisample possible: True, modern context "
                          "creation: True (more info: LogGLInformationVerbose:=true)"));
  w.SwapBuffers();
}

TEST(GLXContext, TooManySamplesAreDroppedAndTheOpenRetried)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  r.SetMultiSampling(8); // Xvfb offers 0 or 4
  THiddenGLWindow w(r);
  // The window changed r in place: samples went from 8 to 1. Stencil stays at 8 because
  // multisampling is given up first and the next attempt succeeded.
  EXPECT_EQ(r.MultiSampling(), 1u);
  EXPECT_EQ(r.StencilBits(), 8u);
  EXPECT_TRUE(LogContains("MultiSampling: GLX_ARB_multisample supported, using multisampling 8"));
  EXPECT_TRUE(
      LogContains("OpenGL context: OpenGL context cannot be initialized. Multi-sampling (anti-aliasing) "
                  "turned off, trying to initialize once again."));
  EXPECT_EQ(GLFeatures()->CurrentMultiSampling, 1);
}

TEST(GLXContext, TheWholeLadderWhenNothingMatches)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  // Samples are already 1, so the retries start with the stencil buffer (8 to 0) and then lower
  // depth from 48 to 16, where a configuration is found.
  r.SetDepthBits(48); // no visual has it
  THiddenGLWindow w(r);
  EXPECT_EQ(r.StencilBits(), 0u);
  EXPECT_EQ(r.DepthBits(), 16u);
  EXPECT_TRUE(LogContains("Stencil buffer (shadow volumes) turned off"));
  EXPECT_TRUE(
      LogContains("OpenGL context cannot be initialized. Depth bits decreased to 16, trying to initialize "
                  "once again."));
  EXPECT_GE(GLFeatures()->DepthBits, 16);
}

TEST(GLXContext, BuffersLeftOutHaveNoBits)
{
  ZELMAR_REQUIRE_DISPLAY();
  // As the game asks: no depth, no stencil. The chosen configuration tells what there is;
  // a missing buffer has 0 bits and asking for them is no error.
  TLogCapture Log;
  // The log capture above starts before the window opens, so warnings given during opening are
  // counted.
  TGLContextRequirements r(nullptr);
  r.SetDepthBits(0);
  r.SetStencilBits(0);
  THiddenGLWindow w(r);
  // Starting from -1 keeps an unwritten result apart from a real size of 0 bits.
  int Depth = -1, Stencil = -1;
  Display *const D = w.Context().Display;
  const GLXFBConfig Config = w.Context().FBConfig;
  ASSERT_NE(Config, nullptr);
  ASSERT_EQ(glXGetFBConfigAttrib(D, Config, GLX_DEPTH_SIZE, &Depth), Success);
  ASSERT_EQ(glXGetFBConfigAttrib(D, Config, GLX_STENCIL_SIZE, &Stencil), Success);
  EXPECT_EQ(GLFeatures()->DepthBits, Depth);
  EXPECT_EQ(GLFeatures()->StencilBits, Stencil);
  // Shadow volumes need at least 4 stencil bits, so 0 bits must give false and 8 must give true.
  EXPECT_EQ(GLFeatures()->ShadowVolumesPossible, Stencil >= 4);
  EXPECT_EQ(Log.CountWarnings("glGetFramebufferAttachmentParameteriv"), 0) << Log.WarningText();
}

TEST(GLXContext, NoVisualRaisesWithTheRequest)
{
  ZELMAR_REQUIRE_DISPLAY();
  Display *D = XOpenDisplay(nullptr);
  ASSERT_NE(D, nullptr);
  {
    // The inner block ends the life of c, which holds D, before XCloseDisplay.
    TGLContextRequirements r(nullptr);
    r.SetAlphaBits(16);
    // Calling InitializeVisual on a bare context keeps the retries out of the way, so the first
    // failure reaches the test. Display and Screen are filled in by hand because no window does it
    // here.
    TGLContextGlx c;
    c.Display = D;
    c.Screen = DefaultScreen(D);
    EXPECT_EQ(
        MessageOf<EGLContextNotPossible>([&] { c.InitializeVisual(r); }),
        "No frame buffer configurations that match the specified attributes (double buffered, with 24-bits "
        "sized depth buffer, with 8-bits sized stencil buffer, with 16-bits sized alpha channel)");
    EXPECT_EQ(c.VisualInfo, nullptr);
  }
  XCloseDisplay(D);
}

TEST(GLXContext, SecondWindowSharesObjectsWithTheFirst)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  THiddenGLWindow First(r);
  GLuint Texture = 0;
  // glGenTextures only reserves a name; glIsTexture reports it as a texture once it has been
  // bound, hence the bind and unbind below.
  glGenTextures(1, &Texture);
  glBindTexture(GL_TEXTURE_2D, Texture);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Completes the creation in the first context before another one looks for the object.
  glFinish();
  {
    THiddenGLWindow Second(r);
    EXPECT_EQ(TGLContext::SharedContext(), &First.Context());
    EXPECT_TRUE(glIsTexture(Texture));
    // The second window did not close the context: the globals stay.
  }
  EXPECT_NE(GLFeatures(), nullptr);
  // Second is gone, so First's context has to be made current before the texture can be deleted.
  First.MakeCurrent();
  glDeleteTextures(1, &Texture);
}

TEST(XErrors, RecordedInTheHandlerAndRaisedAfterTheCall)
{
  ZELMAR_REQUIRE_DISPLAY();
  Display *D = XOpenDisplay(nullptr);
  ASSERT_NE(D, nullptr);
  // An InputOnly window with a depth is BadMatch (8) of CreateWindow (1).
  XCreateWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 24, InputOnly, CopyFromParent, 0, nullptr);
  // XCreateWindow only queues its request. The error arrives with the sync, where the handler
  // records it and the exception follows after the Xlib call is over, so it does not unwind
  // through Xlib's C code.
  const std::string Message = MessageOf<EXlibError>([&] { SyncAndCheckXlibErrors(D); });
  char Text[1024];
  // The wording comes from Xlib itself, so the expected message does not depend on the installed
  // version's text.
  XGetErrorText(D, BadMatch, Text, sizeof(Text));
  EXPECT_EQ(Message, "Xlib error '" + std::string(Text) + "' (8) at request 'X_CreateWindow' (1)");
  EXPECT_NO_THROW(SyncAndCheckXlibErrors(D)); // raised once

  EXPECT_EQ(XlibErrorMessage(D, BadMatch, 1, 5),
            "Xlib error '" + std::string(Text) +
                "' (8) at request 'X_CreateWindow' (1) (extension request (5)");
  // Request 250 has no name in the database, but its number is still printed. A minor code of 0
  // adds no extension part, unlike the 5 above.
  EXPECT_EQ(XlibErrorMessage(D, BadMatch, 250, 0),
            "Xlib error '" + std::string(Text) + "' (8) at request '(not found in X database)' (250)");
  XCloseDisplay(D);
}

TEST(XErrors, ArgvCopiesTheParameters)
{
  TXlibArgv a;
  ASSERT_GE(a.Argc(), 1);
  // The array ends with a null pointer after the last argument, as argv does in main.
  EXPECT_EQ(a.Argv()[a.Argc()], nullptr);
  EXPECT_NE(a.Argv()[0], nullptr);
}
