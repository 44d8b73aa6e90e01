#pragma once
// GL debug output: with TGLFeatures::Debug, driver messages become log lines and
// GL errors reported by the driver become EOpenGLError for the code that made the
// GL call. The driver calls the callback inside its GL call, so nothing is raised
// there: the callback records the exception and CheckGLErrors (or
// RaisePendingGLDebugOutputError) raises it once the GL call has returned.

#include <string>

#include "engine/base/base_types.h"

namespace zelmar {

class TGLFeatures;

/* With GL_KHR_debug: enables synchronous debug output and installs
   GLDebugOutputCallback. Without the extension does nothing; raises Exception
   "glDebugMessageCallback missing" / "glDebugMessageControl missing" when the
   extension is there without its entry points. */
void EnableGLDebugOutput(const TGLFeatures &Features);

/* "OpenGL debug: SOURCE, TYPE, ID, SEVERITY: MESSAGE" with the names of the GL values. */
std::string GLDebugOutputText(Cardinal Source, Cardinal MessageType, Cardinal Id, Cardinal Severity,
                              const char *Message);

/* The GL callback (GLDEBUGPROC; GLenum is Cardinal, GLsizei Integer). A message of
   type GL_DEBUG_TYPE_ERROR is recorded as EOpenGLError; any other message that is
   not a notification is logged. Never lets an exception out: one raised while
   handling a message is recorded instead. */
void GLDebugOutputCallback(Cardinal Source, Cardinal MessageType, Cardinal Id, Cardinal Severity,
                           Integer Length, const char *Message, const void *UserData);

/* Raises, once, the first exception the callback recorded since the last call;
   nothing when none. Later records made while one was pending are logged. */
void RaisePendingGLDebugOutputError();

} // namespace zelmar
