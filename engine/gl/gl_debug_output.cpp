/*
 * Turns the driver's debug messages into log lines or into one stored exception.
 * EnableGLDebugOutput installs the callback, which formats each message and then logs it, drops it
 * or hands it to Record; RaisePendingGLDebugOutputError later takes the stored exception out and
 * throws it. The stored exception is shared without a lock, which relies on the synchronous mode
 * that EnableGLDebugOutput switches on.
 */
#include "engine/gl/gl_debug_output.h"

#include <exception>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_features.h"

namespace zelmar {

namespace {

// The callback runs synchronously on the thread of the GL call: the main thread.
std::exception_ptr Pending;

// Keeps the first exception and logs the rest: three errors before a check give one exception and
// two warnings.
void Record(std::exception_ptr E) noexcept
{
  if (!Pending) {
    Pending = E;
    return;
  }
  // One exception is raised per check; the others go to the log (which must not
  // raise here either: this runs inside the driver).
  try {
    // Rethrowing is how the text is got out of an exception_ptr. The outer handler swallows
    // whatever the logging itself throws, since leaving a noexcept function by exception ends the
    // program.
    try {
      std::rethrow_exception(E);
    } catch (const std::exception &Other) {
      WriteWarning("OpenGL", std::string("Further error during the same GL calls: ") + Other.what());
    }
  } catch (...) {
  }
}

// This and the two lookups below answer "Unknown" for a value outside their lists, so a text can
// be built for any message.
const char *SourceName(Cardinal Source)
{
  switch (Source) {
  case GL_DEBUG_SOURCE_API:
    return "API";
  case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
    return "Window System";
  case GL_DEBUG_SOURCE_SHADER_COMPILER:
    return "Shader Compiler";
  case GL_DEBUG_SOURCE_THIRD_PARTY:
    return "3rd Party";
  case GL_DEBUG_SOURCE_APPLICATION:
    return "Application";
  case GL_DEBUG_SOURCE_OTHER:
    return "Other";
  default:
    return "Unknown";
  }
}

const char *TypeName(Cardinal Type)
{
  switch (Type) {
  case GL_DEBUG_TYPE_ERROR:
    return "GL error";
  case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
    return "Attempted use of deprecated features";
  case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
    return "Triggering of undefined behavior";
  case GL_DEBUG_TYPE_PORTABILITY:
    return "Portability issue";
  case GL_DEBUG_TYPE_PERFORMANCE:
    return "Performance notification";
  case GL_DEBUG_TYPE_OTHER:
    return "Other";
  case GL_DEBUG_TYPE_MARKER:
    return "Marker";
  case GL_DEBUG_TYPE_PUSH_GROUP:
    return "Group push";
  case GL_DEBUG_TYPE_POP_GROUP:
    return "Group pop";
  default:
    return "Unknown";
  }
}

const char *SeverityName(Cardinal Severity)
{
  switch (Severity) {
  case GL_DEBUG_SEVERITY_NOTIFICATION:
    return "Notification";
  case GL_DEBUG_SEVERITY_HIGH:
    return "High";
  case GL_DEBUG_SEVERITY_MEDIUM:
    return "Medium";
  case GL_DEBUG_SEVERITY_LOW:
    return "Low";
  default:
    return "Unknown";
  }
}

} // namespace

std::string GLDebugOutputText(Cardinal Source, Cardinal MessageType, Cardinal Id, Cardinal Severity,
                              const char *Message)
{
  // Id is unsigned and is widened, so an id above 2147483647 does not turn negative. A null
  // message becomes empty text.
  return Format("OpenGL debug: %s, %s, %d, %s: %s", {SourceName(Source), TypeName(MessageType), Int64(Id),
                                                     SeverityName(Severity), Message ? Message : ""});
}

void GLDebugOutputCallback(Cardinal Source, Cardinal MessageType, Cardinal Id, Cardinal Severity, Integer,
                           const char *Message, const void *)
{
  // Building the text can throw too, so it is inside the block: an exception must not unwind
  // through the driver's own frames.
  try {
    const std::string Text = GLDebugOutputText(Source, MessageType, Id, Severity, Message);
    // The type is tested before the severity, so an error is recorded even when the driver rates
    // it a notification.
    if (MessageType == GL_DEBUG_TYPE_ERROR)
      Record(std::make_exception_ptr(EOpenGLError(Text)));
    else if (Severity != GL_DEBUG_SEVERITY_NOTIFICATION)
      WriteLogUncategorized(Text);
  } catch (...) {
    Record(std::current_exception());
  }
}

void RaisePendingGLDebugOutputError()
{
  if (!Pending)
    return;
  // Pending is cleared before the throw; otherwise every later check would raise the same error
  // again and new errors would only be logged.
  std::exception_ptr E = Pending;
  Pending = nullptr;
  std::rethrow_exception(E);
}

void EnableGLDebugOutput(const TGLFeatures &Features)
{
  if (!Features.HasExtension("GL_KHR_debug"))
    return;
  if (!glDebugMessageCallback)
    throw Exception("glDebugMessageCallback missing");
  if (!glDebugMessageControl)
    throw Exception("glDebugMessageControl missing");
  // Without synchronous mode the driver may call back from another thread, or after the GL call
  // has returned.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(&GLDebugOutputCallback, nullptr);
  WriteLogUncategorized("OpenGL(ES) debugging enabled, expect extra log messages");
}

} // namespace zelmar
