#pragma once
// The X error handler and the program's argv for window-manager hints.
// Xlib calls the error handler inside its own frames, so it never raises: it
// records the error, and the code that made the Xlib call raises EXlibError once
// the call has returned (CheckXlibErrors, SyncAndCheckXlibErrors). Main thread only.

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/gl/x_handles.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EXlibError, Exception)

/* Installs the handler, keeping the previous one (the GL library's start-up). */
void InstallXErrorHandler();
/* Reinstalls the previous handler (the GL library's shutdown). */
void RestoreXErrorHandler();

/* Raises, once, the first X error recorded since the last check; nothing when none.
   Later errors recorded while one was pending are logged as warnings. */
void CheckXlibErrors();
/* XSync (errors of earlier requests arrive), then CheckXlibErrors. */
void SyncAndCheckXlibErrors(TXDisplay *Display);

/* "Xlib error 'TEXT' (CODE) at request 'NAME' (REQUEST)", and " (extension request
   (MINOR)" at the end when MinorCode is not 0. The texts come from the X server and
   the X error database. */
std::string XlibErrorMessage(TXDisplay *Display, int ErrorCode, int RequestCode, int MinorCode);

/* Copies of the program's parameters 0 .. ParamCount as a null-terminated argv for
   XSetWMProperties; the copies live as long as the object. */
class TXlibArgv {
public:
  TXlibArgv();
  char **Argv() { return FPointers.data(); }
  int Argc() const { return static_cast<int>(FPointers.size()) - 1; }

private:
  std::vector<std::string> FStrings;
  std::vector<char *> FPointers;
};

} // namespace zelmar
