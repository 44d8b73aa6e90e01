#include "engine/gl/xlib_support.h"

#include <X11/Xlib.h>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/parameters.h"

namespace zelmar {

namespace {

XErrorHandler PreviousHandler = nullptr;
bool Installed = false;
bool Pending = false;
std::string PendingMessage;

int HandleXError(Display *D, XErrorEvent *Event)
{
  // Inside Xlib: record only (the log could raise through its listeners).
  try {
    const std::string Message =
        XlibErrorMessage(D, Event->error_code, Event->request_code, Event->minor_code);
    if (!Pending) {
      Pending = true;
      PendingMessage = Message;
    } else
      WriteWarning("X11", "Further X error before the last was raised: " + Message);
  } catch (...) {
    Pending = true;
  }
  return 0;
}

} // namespace

std::string XlibErrorMessage(TXDisplay *Display, int ErrorCode, int RequestCode, int MinorCode)
{
  char ErrorText[1024] = {};
  XGetErrorText(Display, ErrorCode, ErrorText, sizeof(ErrorText));
  char RequestName[1024] = {};
  const std::string Key = Format("%d", {RequestCode});
  XGetErrorDatabaseText(Display, "XRequest", Key.c_str(), "(not found in X database)", RequestName,
                        sizeof(RequestName));
  std::string Message =
      Format("Xlib error '%s' (%d) at request '%s' (%d)", {ErrorText, ErrorCode, RequestName, RequestCode});
  if (MinorCode != 0)
    Message += Format(" (extension request (%d)", {MinorCode});
  return Message;
}

void InstallXErrorHandler()
{
  if (Installed)
    return;
  PreviousHandler = XSetErrorHandler(&HandleXError);
  Installed = true;
}

void RestoreXErrorHandler()
{
  if (!Installed)
    return;
  XSetErrorHandler(PreviousHandler);
  PreviousHandler = nullptr;
  Installed = false;
}

void CheckXlibErrors()
{
  if (!Pending)
    return;
  Pending = false;
  std::string Message;
  Message.swap(PendingMessage);
  throw EXlibError(Message.empty() ? "Xlib error" : Message);
}

void SyncAndCheckXlibErrors(TXDisplay *Display)
{
  if (Display)
    XSync(Display, False);
  CheckXlibErrors();
}

TXlibArgv::TXlibArgv()
{
  const TParameters &P = Parameters();
  for (Integer i = 0; i <= P.High(); ++i)
    FStrings.push_back(P[i]);
  for (std::string &s : FStrings)
    FPointers.push_back(s.data());
  FPointers.push_back(nullptr);
}

} // namespace zelmar
