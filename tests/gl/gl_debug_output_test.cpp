/*
 * Checks the debug message text and the callback by plain calls, without any context. The callback
 * sorts messages three ways: ordinary ones go to the log, notifications are dropped, and errors
 * are stored until RaisePendingGLDebugOutputError throws them.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/gl/gl_debug_output.h"
#include "engine/gl/gl_errors.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// GL_DEBUG_* values (the tests do not include the GL table).
constexpr Cardinal SourceApi = 0x8246, SourceApplication = 0x824A;
constexpr Cardinal TypeError = 0x824C, TypePerformance = 0x8250, TypeMarker = 0x8268;
constexpr Cardinal SeverityHigh = 0x9146, SeverityMedium = 0x9147, SeverityNotification = 0x826B;

} // namespace

TEST(GLDebugOutput, TextNamesEveryPart)
{
  EXPECT_EQ(GLDebugOutputText(SourceApi, TypePerformance, 17, SeverityMedium, "slow path"),
            "OpenGL debug: API, Performance notification, 17, Medium: slow path");
  // Values outside the known tables become "Unknown" instead of failing, each part on its own.
  EXPECT_EQ(GLDebugOutputText(0x1234, TypeMarker, 0, 0x5678, "m"),
            "OpenGL debug: Unknown, Marker, 0, Unknown: m");
  // The id is printed as unsigned: the largest 32-bit value must not appear as -1. An empty
  // message leaves the separator at the end.
  EXPECT_EQ(GLDebugOutputText(SourceApplication, 0x9999, 4294967295u, SeverityHigh, ""),
            "OpenGL debug: Application, Unknown, 4294967295, High: ");
}

TEST(GLDebugOutput, CallbackLogsRecordsAndNeverRaises)
{
  GLDebugOutputCallback(0x1234, TypePerformance, 3, SeverityMedium, -1, "logged", nullptr);
  EXPECT_TRUE(LogContains("OpenGL debug: Unknown, Performance notification, 3, Medium: logged"));
  // Same source and type as ordinary API messages; the notification severity alone keeps it out of
  // the log.
  GLDebugOutputCallback(SourceApi, TypePerformance, 4, SeverityNotification, -1, "quiet", nullptr);
  EXPECT_FALSE(LogContains("quiet"));

  // An error is not logged; it is raised once after the call returned.
  EXPECT_NO_THROW(GLDebugOutputCallback(SourceApi, TypeError, 5, SeverityHigh, -1, "bad enum", nullptr));
  EXPECT_FALSE(LogContains("bad enum"));
  // The stored error has the same layout as a logged line.
  EXPECT_EQ(MessageOf<EOpenGLError>([] { RaisePendingGLDebugOutputError(); }),
            "OpenGL debug: API, GL error, 5, High: bad enum");
  // Raising clears the stored error, so a second call finds nothing.
  EXPECT_NO_THROW(RaisePendingGLDebugOutputError());
}
