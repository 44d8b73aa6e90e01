/*
 * Holds copied text in FText and offers it to other X clients by making a tiny window the owner of
 * the CLIPBOARD selection. Copy and paste both start with Prepare, which obtains the connection
 * and window when needed. A paste returns FText when its own window is the owner, and otherwise
 * asks the owner to write the text into a property that ReadReply collects. Requests from others
 * end in Serve, reached from HandleClipboardXEvent or from the waiting loop of a paste. A shared
 * list links the clipboards of the process; constructors add to it and the destructor removes.
 */
#include "engine/window/x11_clipboard.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <poll.h>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/xlib_support.h"
#include "engine/window/application.h"
#include "engine/window/x11_internal.h"

namespace zelmar {

namespace {

/* Every live clipboard, so that one waiting for an answer serves the others
   (two connections of one process answer each other). */
std::vector<TX11Clipboard *> &Clipboards()
{
  // Created on the first call, so even a clipboard constructed during static initialization finds
  // the list ready.
  static std::vector<TX11Clipboard *> List;
  return List;
}

Atom AtomOf(Display *D, const char *Name)
{
  return XInternAtom(D, Name, False);
}

/* UTF-8 to ISO 8859-1; characters outside it become '?'. */
std::string Utf8ToLatin1(const std::string &S)
{
  std::string Result;
  for (std::size_t I = 0; I < S.size();) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (C < 0x80) {
      Result += char(C);
      ++I;
    } else if ((C == 0xC2 || C == 0xC3) && I + 1 < S.size()) {
      // Lead bytes C2 and C3 cover exactly U+0080 to U+00FF. For C3 A9 the result is C0 | 29 = E9.
      Result += char(((C & 0x03) << 6) | (static_cast<unsigned char>(S[I + 1]) & 0x3F));
      I += 2;
    } else {
      // The continuation bytes are skipped as well, so a three-byte character such as E2 82 AC
      // becomes a single '?'.
      Result += '?';
      ++I;
      while (I < S.size() && (static_cast<unsigned char>(S[I]) & 0xC0) == 0x80)
        ++I;
    }
  }
  return Result;
}

std::string Latin1ToUtf8(const unsigned char *P, std::size_t N)
{
  std::string Result;
  for (std::size_t I = 0; I < N; ++I) {
    if (P[I] < 0x80)
      Result += char(P[I]);
    else {
      // The reverse split: E9 gives C0 | 3 = C3 and 80 | 29 = A9.
      Result += char(0xC0 | (P[I] >> 6));
      Result += char(0x80 | (P[I] & 0x3F));
    }
  }
  return Result;
}

/* Raised X errors of a request to another client (a requestor that vanished)
   are that client's business: a warning, not a failure of ours. */
void SyncAndWarn(Display *D)
{
  // X errors arrive asynchronously; the sync waits until the server has processed the requests, so
  // that their errors are known before the check.
  XSync(D, False);
  try {
    CheckXlibErrors();
  } catch (const EXlibError &E) {
    WriteWarning("Clipboard", E.what());
  }
}

} // namespace

TX11Clipboard::TX11Clipboard()
{
  Clipboards().push_back(this);
}

TX11Clipboard::TX11Clipboard(const std::string &DisplayName)
{
  FOwnDisplay.reset(XOpenDisplay(DisplayName.empty() ? nullptr : DisplayName.c_str()));
  if (!FOwnDisplay)
    throw Exception(Format("XOpenDisplay could not open display \"%s\"", {DisplayName}));
  FDisplay = FOwnDisplay.get();
  // Registered last, so a constructor that throws leaves no dangling pointer in the list.
  Clipboards().push_back(this);
}

TX11Clipboard::~TX11Clipboard()
{
  auto &List = Clipboards();
  // Leaves the list first, so no other clipboard can serve through this one while it is torn down.
  // A connection of its own is closed after this body, when FOwnDisplay is destroyed, so the
  // window can still be destroyed here.
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  if (FDisplay && FWindow && DisplayStillOpen()) {
    XDestroyWindow(FDisplay, FWindow);
    XSync(FDisplay, False);
  }
}

void TX11Clipboard::TCloseDisplay::operator()(TXDisplay *Display) const
{
  XCloseDisplay(Display);
}

bool TX11Clipboard::DisplayStillOpen() const
{
  if (FOwnDisplay)
    return true;
  TZelmarApplication *App = Application();
  // The pointer comparison detects that the application now uses another connection than the one
  // FWindow was created on.
  return App && App->XDisplayOpen() && App->XDisplay() == FDisplay;
}

bool TX11Clipboard::Prepare()
{
  // The application's connection may have been closed (and opened again)
  // since: the window went with the old one.
  if (FDisplay && !DisplayStillOpen()) {
    FDisplay = nullptr;
    FWindow = 0;
    FOwner = false;
  }
  if (FWindow)
    return true;
  if (!FDisplay) {
    TZelmarApplication *App = Application();
    if (!App)
      return false;
    try {
      FDisplay = App->XDisplay();
    } catch (const Exception &) {
      return false; // no X server: the text stays within the process
    }
  }
  // An InputOnly window must have zero depth and border width. The event mask can stay empty
  // because selection events are delivered without being selected.
  XSetWindowAttributes Attributes{};
  FWindow = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, 0, &Attributes);
  return FWindow != 0;
}

void TX11Clipboard::SetAsText(const std::string &Value)
{
  // Stored before the display is tried, so a copy without an X server can still be pasted within
  // the process.
  FText = Value;
  if (!Prepare())
    return;
  XSetSelectionOwner(FDisplay, AtomOf(FDisplay, "CLIPBOARD"), FWindow, CurrentTime);
  // XSetSelectionOwner reports no result, so the owner is read back to learn whether the claim
  // succeeded.
  FOwner = XGetSelectionOwner(FDisplay, AtomOf(FDisplay, "CLIPBOARD")) == FWindow;
  XFlush(FDisplay);
}

std::string TX11Clipboard::AsText()
{
  if (!Prepare())
    return FText;
  const Atom Clipboard = AtomOf(FDisplay, "CLIPBOARD");
  const Window Owner = XGetSelectionOwner(FDisplay, Clipboard);
  if (Owner == FWindow)
    return FText;
  if (Owner == None)
    return "";
  const Atom Property = AtomOf(FDisplay, "ZELMAR_CLIPBOARD");
  // Removes data left by an earlier exchange, so the property starts out empty.
  XDeleteProperty(FDisplay, FWindow, Property);
  XConvertSelection(FDisplay, Clipboard, AtomOf(FDisplay, "UTF8_STRING"), Property, FWindow, CurrentTime);
  XFlush(FDisplay);
  const auto Deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(ClipboardRequestTimeout);
  while (std::chrono::steady_clock::now() < Deadline) {
    // The owner may be another clipboard of this process on its own connection. This thread is the
    // one that has to answer it, so without this call such a paste would wait until the deadline.
    ServeAllPending();
    XEvent Event;
    if (XCheckTypedWindowEvent(FDisplay, FWindow, SelectionNotify, &Event)) {
      // None is the owner's way of refusing the conversion.
      if (Event.xselection.property == None)
        return "";
      std::string Text;
      return ReadReply(Text) ? Text : "";
    }
    // Sleeps until this connection has input, but at most 5 ms, because requests to clipboards on
    // other connections do not wake this poll.
    pollfd Fd{ConnectionNumber(FDisplay), POLLIN, 0};
    poll(&Fd, 1, 5);
  }
  WriteWarning("Clipboard", "The clipboard's owner did not answer in time");
  return "";
}

bool TX11Clipboard::ReadReply(std::string &Text)
{
  const Atom Property = AtomOf(FDisplay, "ZELMAR_CLIPBOARD");
  Atom Type = None;
  int ItemFormat = 0;
  unsigned long Items = 0, BytesAfter = 0;
  unsigned char *Data = nullptr;
  // The length is counted in 4-byte units, hence the division: 16 MiB is 4194304 units. The True
  // argument deletes the property, but only when it was read to its end.
  if (XGetWindowProperty(FDisplay, FWindow, Property, 0, long(ClipboardMaxBytes / 4), True, AnyPropertyType,
                         &Type, &ItemFormat, &Items, &BytesAfter, &Data) != Success)
    return false;
  bool Result = false;
  if (Type == AtomOf(FDisplay, "INCR"))
    WriteWarning("Clipboard", "The clipboard's owner sends its text in parts, which is not supported");
  else if (BytesAfter > 0)
    WriteWarning("Clipboard",
                 Format("The clipboard's text is larger than %d bytes, ignored", {Int64(ClipboardMaxBytes)}));
  else if (ItemFormat == 8 && Data) {
    // An owner may answer with STRING, which is Latin-1 and needs converting; bytes of other types
    // are taken unchanged.
    if (Type == XA_STRING)
      Text = Latin1ToUtf8(Data, Items);
    else
      Text.assign(reinterpret_cast<const char *>(Data), Items);
    Result = true;
  }
  if (Data)
    XFree(Data);
  // A partly read property was not deleted by the read above, so it is removed here.
  if (BytesAfter > 0)
    XDeleteProperty(FDisplay, FWindow, Property);
  return Result;
}

void TX11Clipboard::Serve(void *AEvent)
{
  const XSelectionRequestEvent &R = static_cast<XEvent *>(AEvent)->xselectionrequest;
  XSelectionEvent Reply{};
  Reply.type = SelectionNotify;
  Reply.display = R.display;
  Reply.requestor = R.requestor;
  Reply.selection = R.selection;
  Reply.target = R.target;
  Reply.time = R.time;
  // None tells the requestor that it was refused. It is replaced only after data has been written,
  // so each path below still ends in a reply.
  Reply.property = None;
  // Old clients may leave the property unset; by convention the target's name then serves as the
  // property.
  const Atom Property = R.property != None ? R.property : R.target;
  const Atom Utf8 = AtomOf(FDisplay, "UTF8_STRING");
  const Atom Targets = AtomOf(FDisplay, "TARGETS");
  const Atom Text = AtomOf(FDisplay, "TEXT");
  // Bytes one ChangeProperty request may carry, with room for its header.
  long MaxRequest = XExtendedMaxRequestSize(FDisplay);
  // Zero means the server has no extended requests, so the ordinary limit applies.
  if (MaxRequest == 0)
    MaxRequest = XMaxRequestSize(FDisplay);
  // The limit is in 4-byte units: 65535 units give 262140 bytes, less 64 for the header.
  const std::size_t MaxBytes = std::size_t(MaxRequest) * 4 - 64;
  if (FOwner && R.selection == AtomOf(FDisplay, "CLIPBOARD")) {
    if (R.target == Targets) {
      // Xlib takes format 32 data as an array of long-sized items, which Atom matches, even where
      // long has 64 bits. The length passed is the number of atoms.
      const Atom List[] = {Targets, Utf8, Text, XA_STRING};
      XChangeProperty(FDisplay, R.requestor, Property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(List), 4);
      Reply.property = Property;
    } else if (R.target == Utf8 || R.target == Text || R.target == XA_STRING) {
      const std::string Bytes = R.target == XA_STRING ? Utf8ToLatin1(FText) : FText;
      if (Bytes.size() <= MaxBytes) {
        // TEXT lets the owner pick the encoding, so it is answered as UTF8_STRING, and the
        // property's type tells the requestor so.
        XChangeProperty(FDisplay, R.requestor, Property, R.target == XA_STRING ? XA_STRING : Utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(Bytes.data()),
                        int(Bytes.size()));
        Reply.property = Property;
      } else
        WriteWarning("Clipboard", "The clipboard's text is too large for one transfer, refused");
    }
  }
  XEvent Out;
  Out.xselection = Reply;
  // With an empty event mask the event goes to the client that created the requestor window. If
  // that window is gone, the error surfaces in SyncAndWarn.
  XSendEvent(FDisplay, R.requestor, False, NoEventMask, &Out);
  SyncAndWarn(FDisplay);
}

bool TX11Clipboard::HandleXEvent(void *AEvent)
{
  auto *E = static_cast<XEvent *>(AEvent);
  // The window field holds the owner in a request and the requestor in a notification, so one
  // comparison covers the selection events handled here.
  if (!FWindow || E->xany.window != FWindow)
    return false;
  if (E->type == SelectionRequest) {
    Serve(E);
    return true;
  }
  if (E->type == SelectionClear) {
    // Another client has taken the selection. FText is kept, but Serve refuses requests from now
    // on.
    FOwner = false;
    return true;
  }
  // A late answer after a timeout: dropped.
  return E->type == SelectionNotify;
}

void TX11Clipboard::ServeAllPending()
{
  // Copy: serving may not change the list, but be safe against reentry.
  const std::vector<TX11Clipboard *> List = Clipboards();
  for (TX11Clipboard *C : List) {
    // A clipboard without a window has nothing queued, and one whose connection was closed must
    // not pass its old display pointer to Xlib.
    if (!C->FWindow || !C->DisplayStillOpen())
      continue;
    XEvent Event;
    // Requests are drained before ownership losses, so those already queued are answered while
    // FOwner still holds.
    while (XCheckTypedWindowEvent(C->FDisplay, C->FWindow, SelectionRequest, &Event))
      C->Serve(&Event);
    while (XCheckTypedWindowEvent(C->FDisplay, C->FWindow, SelectionClear, &Event))
      C->FOwner = false;
  }
}

bool HandleClipboardXEvent(void *Event)
{
  // Walks the live list, so handling an event must not create or destroy a clipboard.
  for (TX11Clipboard *C : Clipboards())
    if (C->HandleXEvent(Event))
      return true;
  return false;
}

} // namespace zelmar
