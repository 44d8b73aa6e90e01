/*
 * Checks how GL error codes become names, messages and exceptions, with no context needed.
 * GLErrorString builds the text, EOpenGLError carries it with the code, and GLOutOfMemory either
 * logs that text as a warning or throws, depending on the global GLOutOfMemoryRaises.
 */
#include <gtest/gtest.h>

#include "engine/gl/gl_errors.h"
#include "support/test_env.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(GLErrors, ErrorStringWithAndWithoutComment)
{
  // The code is printed in decimal: 0x0501 is 1281.
  EXPECT_EQ(GLErrorString(0x0501),
            "Rendering error GL_INVALID_VALUE (1281): A numeric argument is out of range.");
  // A comment goes on a line of its own before the text. Without one there is no leading line
  // break.
  EXPECT_EQ(GLErrorString(0x0501, "here"),
            "here\nRendering error GL_INVALID_VALUE (1281): A numeric argument is out of range.");
  // An unknown code still shows its number, 0x1234 being 4660, so the message stays useful.
  EXPECT_EQ(GLErrorString(0x1234), "Rendering error unknown (4660): Unknown error.");
  EXPECT_EQ(GLErrorString(0), "Rendering error GL_NO_ERROR (0): No error has been recorded.");
  EXPECT_EQ(GLErrorString(0x0503), "Rendering error GL_STACK_OVERFLOW (1283): Stack overflow");
  EXPECT_EQ(GLErrorName(0x0506), "GL_INVALID_FRAMEBUFFER_OPERATION");
}

TEST(GLErrors, OpenGLErrorCarriesCodeAndText)
{
  const EOpenGLError e(0x0500, "while testing");
  EXPECT_EQ(e.ErrorCode(), 0x0500u);
  EXPECT_EQ(e.Message(),
            "while testing\nRendering error GL_INVALID_ENUM (1280): An unacceptable value is specified "
            "for an enumerated argument.");
  EXPECT_EQ(e.ClassName(), "EOpenGLError");
}

TEST(GLErrors, OutOfMemoryWarnsOrRaises)
{
  {
    zelmar::test::TLogCapture w;
    // By default running out of memory is a warning and the caller goes on.
    GLOutOfMemory("loading");
    ASSERT_EQ(w.Warnings().size(), 1u);
    EXPECT_EQ(w.Warnings()[0],
              "OpenGL: loading\nRendering error GL_OUT_OF_MEMORY (1285): There is not enough memory "
              "left to execute the command.");
  }
  // A process-wide switch, put back at the end so that later tests see the default.
  GLOutOfMemoryRaises = true;
  try {
    GLOutOfMemory("loading");
    ADD_FAILURE() << "no exception";
  } catch (const EOpenGLOutOfMemoryError &e) {
    EXPECT_EQ(e.ErrorCode(), 0x0505u);
    EXPECT_EQ(e.ClassName(), "EOpenGLOutOfMemoryError");
  }
  GLOutOfMemoryRaises = false;
}
