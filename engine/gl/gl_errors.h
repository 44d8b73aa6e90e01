#pragma once
// OpenGL errors: their names and descriptions, the exceptions that carry them,
// and CheckGLErrors, which reports the error GL has queued. Main thread only.

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"

namespace zelmar {

/* A GL error. From a code its message is GLErrorString(Code, Comment); the debug
   output raises it with its own text (ErrorCode 0 then). */
class EOpenGLError : public Exception {
public:
  using Exception::Exception;
  EOpenGLError(Cardinal ErrorCode, const std::string &AdditionalComment);
  Cardinal ErrorCode() const { return FErrorCode; }
  std::string ClassName() const override { return "EOpenGLError"; }

private:
  Cardinal FErrorCode = 0;
};

ZELMAR_DECLARE_EXCEPTION(EOpenGLOutOfMemoryError, EOpenGLError)

/* When true, GL_OUT_OF_MEMORY raises EOpenGLOutOfMemoryError; otherwise (the
   default) it is a warning. */
extern bool GLOutOfMemoryRaises;

/* The comment and a newline (when the comment is not empty), then
   "Rendering error NAME (CODE): DESCRIPTION". */
std::string GLErrorString(Cardinal ErrorCode, const std::string &AdditionalComment = "");
/* "GL_INVALID_VALUE" and the like; "unknown" outside the table. */
std::string GLErrorName(Cardinal ErrorCode);

/* Reads glGetError once. First raises an exception the GL debug output recorded
   during earlier GL calls, if any. Then: GL_OUT_OF_MEMORY goes to GLOutOfMemory;
   any other error is a warning (category "OpenGL"); no error does nothing. */
void CheckGLErrors(const std::string &AdditionalComment = "");
/* Raises EOpenGLOutOfMemoryError when GLOutOfMemoryRaises, else a warning. */
void GLOutOfMemory(const std::string &AdditionalComment = "");

} // namespace zelmar
