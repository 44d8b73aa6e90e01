/*
 * Checks debug output on a real context, from the driver's callback to the log or to a later
 * exception. Messages put in with glDebugMessageInsert must reach the log, while GL errors and
 * exceptions thrown inside the callback are kept and raised by the next CheckGLErrors. Debugging
 * has to be switched on before the window opens, because the context is created with the debug
 * flag.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/application_properties.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/hidden_gl_window.h"
#include "gl/gl_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Must be declared before the window. Locals are destroyed in reverse order, so debugging is
// switched off after the context has closed, when the setting may change again.
class TScopedDebug {
public:
  TScopedDebug() { TGLFeatures::SetDebug(true); }
  ~TScopedDebug() { TGLFeatures::SetDebug(false); }
};

// Throws for debug output lines and lets other log messages pass, so the failure happens inside
// the driver's callback.
void ThrowingLogListener(const std::string &Message)
{
  if (Message.find("OpenGL debug:") != std::string::npos)
    throw std::runtime_error("listener failed");
}

} // namespace

TEST(GLDebugOutputOnMesa, DriverMessagesAreLoggedAndErrorsRaisedAfterTheCall)
{
  ZELMAR_REQUIRE_DISPLAY();
  TScopedDebug Debug;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  EXPECT_TRUE(LogContains("OpenGL(ES) debugging enabled, expect extra log messages"));
  EXPECT_NE(GLGetInteger(GL_CONTEXT_FLAGS) & GL_CONTEXT_FLAG_DEBUG_BIT, 0);

  const char Slow[] = "a slow path";
  // A length of -1 tells GL that the text ends at its null character.
  glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PERFORMANCE, 42, GL_DEBUG_SEVERITY_MEDIUM,
                       -1, Slow);
  EXPECT_TRUE(LogContains("OpenGL debug: Application, Performance notification, 42, Medium: a slow path"));
  glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 43, GL_DEBUG_SEVERITY_NOTIFICATION,
                       -1, "just so you know");
  // Messages of notification severity are dropped, even though debugging is on.
  EXPECT_FALSE(LogContains("just so you know"));

  glEnable(0xFFFF); // the driver reports GL_INVALID_ENUM through the callback
  try {
    CheckGLErrors("after glEnable");
    ADD_FAILURE() << "no exception";
  } catch (const EOpenGLError &e) {
    // The id and the text belong to the driver, so only the start of the message and its severity
    // are compared.
    EXPECT_EQ(e.Message().rfind("OpenGL debug: API, GL error, ", 0), 0u) << e.Message();
    EXPECT_NE(e.Message().find(", High: "), std::string::npos) << e.Message();
  }
  EXPECT_NO_THROW(CheckGLErrors("nothing left"));
}

TEST(GLDebugOutputOnMesa, AnExceptionInsideTheCallbackIsRaisedLater)
{
  ZELMAR_REQUIRE_DISPLAY();
  TScopedDebug Debug;
  TGLContextRequirements r(nullptr);
  THiddenGLWindow w(r);
  // Log listeners run only once the log has started.
  TMemoryStream LogStream;
  StartLog(&LogStream);
  ApplicationProperties().OnLog().Add(TLogEvent::Function(&ThrowingLogListener));
  glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PORTABILITY, 1, GL_DEBUG_SEVERITY_MEDIUM,
                       -1, "not portable");
  // Removed again because the listener list outlives this test.
  ApplicationProperties().OnLog().Remove(TLogEvent::Function(&ThrowingLogListener));
  FinalizeLog();
  try {
    // The exception could not pass through the driver's C code, so the callback kept it. It comes
    // out here with its original type and text.
    CheckGLErrors();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "listener failed");
  }
}
