/*
 * Exercises the layer between the engine and the GL library on a real driver: resolving entry
 * points, counting calls, turning GL errors into warnings, and small helpers for object names,
 * state queries and fixed-function colour and matrices. Apart from the resolving test, each test
 * first opens a hidden window, because GL calls need a current context. The call counters belong
 * to the whole process, so the counting test resets them at its start and end and switches
 * counting off again.
 */
#include <gtest/gtest.h>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/glx_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(GLLibrary, ResolvesEveryTableThroughGlx)
{
  LoadGLLibrary();
  ASSERT_TRUE(GLLibraryLoaded());
  EXPECT_NE(glXGetProcAddressARB, nullptr);
  EXPECT_NE(glXChooseFBConfig, nullptr);
  EXPECT_NE(glGetString, nullptr);
  EXPECT_NE(glDebugMessageCallback, nullptr);
  EXPECT_NE(glGenerateMipmap, nullptr);
  // glXGetProcAddress answers first (with libglvnd it answers every name, with a
  // dispatch stub for unknown ones; the features decide what may be called).
  EXPECT_EQ(GLGetProcAddress("glFlush"),
            reinterpret_cast<void *>(glXGetProcAddress(reinterpret_cast<const GLubyte *>("glFlush"))));
  // An unknown extension name counts as a mistake in the calling code, so it raises instead of
  // answering that the extension is missing.
  EXPECT_THROW(GLExtensionFlag("GL_NO_such_extension"), EInternalError);
}

TEST(GLLibrary, CountsCallsThatReachTheDriver)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  ResetGLCallCounts();
  glGetError();
  EXPECT_EQ(GLCallCount(), 0u); // counting is off

  SetGLCallCounting(true);
  glGetError();
  glGetError();
  glFlush();
  EXPECT_EQ(GLCallCount("glGetError"), 2u);
  EXPECT_EQ(GLCallCount("glFlush"), 1u);
  // Counts are kept per name, and the call without a name gives their sum: 2 + 1 = 3.
  EXPECT_EQ(GLCallCount(), 3u);
  EXPECT_EQ(GLCallCount("glNoSuchCall"), 0u);
  // Resolving again keeps counting.
  LoadGLEntryPoints();
  glFlush();
  EXPECT_EQ(GLCallCount("glFlush"), 2u);
  SetGLCallCounting(false);
  glFlush();
  // Switching counting off stops the counters but keeps their values; only the reset clears them.
  EXPECT_EQ(GLCallCount("glFlush"), 2u);
  ResetGLCallCounts();
  EXPECT_EQ(GLCallCount(), 0u);
}

TEST(GLErrorsOnAContext, OneErrorIsReportedOnce)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  zelmar::test::TLogCapture warnings;
  glEnable(0xFFFF); // not a capability
  CheckGLErrors("after glEnable");
  // Reading a GL error also clears it, so this second check finds nothing and adds no warning.
  CheckGLErrors("nothing left");
  ASSERT_EQ(warnings.Warnings().size(), 1u);
  EXPECT_EQ(warnings.Warnings()[0],
            "OpenGL: after glEnable\nRendering error GL_INVALID_ENUM (1280): An unacceptable "
            "value is specified for an enumerated argument.");
}

TEST(GLUtils, ObjectNamesAndReaders)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  Cardinal Texture = NewGLTextureId();
  EXPECT_NE(Texture, 0u);
  Cardinal Buffer = NewGLBufferId();
  EXPECT_NE(Buffer, 0u);
  Cardinal Framebuffer = NewGLFramebufferId();
  // Freeing also sets the caller's variable to 0, which GL never hands out as a new name, so a
  // freed name cannot be used again by accident.
  FreeGLBufferId(Buffer);
  EXPECT_EQ(Buffer, 0u);
  FreeGLFramebufferId(Framebuffer);
  EXPECT_EQ(Framebuffer, 0u);
  DeleteGLTextureId(Texture);
  EXPECT_FALSE(glIsTexture(Texture));

  EXPECT_EQ(GLGetInteger(0xFFFF), 0); // rejected name: the zero-filled buffer
  EXPECT_GT(GLGetInteger(GL_MAX_TEXTURE_SIZE), 0);
  EXPECT_GT(GLGetInteger2(GL_MAX_VIEWPORT_DIMS).Y, 0);
  GLSetEnabled(GL_CULL_FACE, true);
  EXPECT_TRUE(GLGetBoolean(GL_CULL_FACE));
  GLSetEnabled(GL_CULL_FACE, false);
  EXPECT_FALSE(GLGetBoolean(GL_CULL_FACE));
  glLineWidth(2);
  EXPECT_EQ(GLGetFloat(GL_LINE_WIDTH), 2.0f);
  glLineWidth(1);
  // Drops an error that the rejected query above may have left, which the check at the end would
  // otherwise report.
  glGetError();
  EXPECT_EQ(GLBooleanOf(true), 1);
  EXPECT_EQ(GLBooleanOf(false), 0);

  // The modern pipeline leaves texture targets alone.
  EXPECT_TRUE(GLEnableTexture(etCubeMap));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  EXPECT_TRUE(HasGenerateMipmap());
  CheckGLErrors("end of GLUtils test");
}

TEST(GLUtils, FixedFunctionCalls)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  // Bytes are divided by 255, so 51 becomes 0.2.
  GLColor(TVector4Byte{255, 0, 51, 255});
  EXPECT_FLOAT_EQ(GLCurrentColor.Z, 0.2f);
  GLColor(TVector3{0.5f, 0.25f, 1.0f});
  // A colour given without alpha is opaque.
  EXPECT_EQ(GLCurrentColor.W, 1.0f);
  GLfloat Current[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, Current);
  EXPECT_FLOAT_EQ(Current[1], 0.25f);

  TMatrix4 M = TMatrix4::Identity();
  // Data is indexed by column first, so this is the X translation, element 3 * 4 + 0 = 12 of the
  // array that GL returns.
  M.Data[3][0] = 5;
  glMatrixMode(GL_MODELVIEW);
  GLLoadMatrix(M);
  GLfloat Loaded[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, Loaded);
  EXPECT_EQ(Loaded[12], 5.0f);
  // Two shifts of 5 add up to 10, whereas loading the matrix again would have left 5.
  GLMultMatrix(M);
  glGetFloatv(GL_MODELVIEW_MATRIX, Loaded);
  EXPECT_EQ(Loaded[12], 10.0f);
  glLoadIdentity();
  CheckGLErrors("end of FixedFunctionCalls");
}
