/*
 * Gives GL error codes their names and texts and decides how a queued error is reported.
 * CheckGLErrors reads the queued code, lets a recorded debug exception go first, and then warns
 * or, for lack of memory, passes on to GLOutOfMemory, where GLOutOfMemoryRaises chooses between
 * exception and warning.
 */
#include "engine/gl/gl_errors.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/gl_debug_output.h"
#include "engine/gl/gl_entry_points.h"

namespace zelmar {

bool GLOutOfMemoryRaises = false;

namespace {

struct TGLErrorInfo {
  Cardinal Code;
  const char *Name;
  const char *Description;
};

constexpr TGLErrorInfo GLErrors[] = {
    {0, "GL_NO_ERROR", "No error has been recorded."},
    {0x0500, "GL_INVALID_ENUM", "An unacceptable value is specified for an enumerated argument."},
    {0x0501, "GL_INVALID_VALUE", "A numeric argument is out of range."},
    {0x0502, "GL_INVALID_OPERATION", "The specified operation is not allowed in the current state."},
    {0x0503, "GL_STACK_OVERFLOW", "Stack overflow"},
    {0x0504, "GL_STACK_UNDERFLOW", "Stack underflow"},
    {0x0505, "GL_OUT_OF_MEMORY", "There is not enough memory left to execute the command."},
    {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION",
     "The command is trying to render to or read from the framebuffer while the currently bound framebuffer "
     "is not framebuffer complete (i.e. the return value from glCheckFramebufferStatus is not "
     "GL_FRAMEBUFFER_COMPLETE)."},
};

// Returns null for a code outside the table, so callers have to supply their own text.
const TGLErrorInfo *FindError(Cardinal Code)
{
  for (const auto &e : GLErrors)
    if (e.Code == Code)
      return &e;
  return nullptr;
}

} // namespace

EOpenGLError::EOpenGLError(Cardinal ErrorCode, const std::string &AdditionalComment)
    : Exception(GLErrorString(ErrorCode, AdditionalComment)), FErrorCode(ErrorCode)
{
}

std::string GLErrorName(Cardinal ErrorCode)
{
  const TGLErrorInfo *e = FindError(ErrorCode);
  return e ? e->Name : "unknown";
}

std::string GLErrorString(Cardinal ErrorCode, const std::string &AdditionalComment)
{
  const TGLErrorInfo *e = FindError(ErrorCode);
  std::string Result = AdditionalComment.empty() ? "" : AdditionalComment + "\n";
  // Code 0x0501 with the comment "Draw" gives "Draw", a newline and "Rendering error
  // GL_INVALID_VALUE (1281): A numeric argument is out of range."
  return Result + Format("Rendering error %s (%d): %s",
                         {e ? e->Name : "unknown", Int64(ErrorCode), e ? e->Description : "Unknown error."});
}

void GLOutOfMemory(const std::string &AdditionalComment)
{
  // With the flag off this returns normally, so the caller goes on after the failed allocation.
  if (GLOutOfMemoryRaises)
    throw EOpenGLOutOfMemoryError(GL_OUT_OF_MEMORY, AdditionalComment);
  WriteWarning("OpenGL", GLErrorString(GL_OUT_OF_MEMORY, AdditionalComment));
}

void CheckGLErrors(const std::string &AdditionalComment)
{
  // Reading the code also clears it in GL. It is read before the line below can throw; otherwise
  // it would stay queued and be blamed on the calls before some later check.
  const GLenum Error = glGetError ? glGetError() : GL_NO_ERROR;
  // The debug output describes the same error better, with the driver's text.
  RaisePendingGLDebugOutputError();
  if (Error == GL_NO_ERROR)
    return;
  if (Error == GL_OUT_OF_MEMORY)
    GLOutOfMemory(AdditionalComment);
  else
    WriteWarning("OpenGL", GLErrorString(Error, AdditionalComment));
}

} // namespace zelmar
