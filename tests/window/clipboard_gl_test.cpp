// The X11 clipboard between connections of the test on an Xvfb of its own:
// ownership, requests answered while the asker waits, the text forms, a
// silent owner's timeout, and edits copying and pasting through it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/controls/clipboard.h"
#include "engine/controls/edits.h"
#include "engine/window/x11_clipboard.h"
#include "support/log_capture.h"
#include "window/private_x_server.h"

using namespace zelmar;

namespace {

class ClipboardTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The server runs without a window manager. A failed ASSERT here keeps the test body from
    // running, while TearDown still drops the server.
    Server = std::make_unique<test::TPrivateXServer>(false);
    ASSERT_TRUE(Server->Ready()) << Server->Error;
  }
  void TearDown() override { Server.reset(); }

  /* A plain Xlib client asking the CLIPBOARD owner for Target; the owners of the
     process answer while it waits. */
  std::string RawRequest(const char *Target, Atom *Type = nullptr)
  {
    Display *D = XOpenDisplay(Server->Name.c_str());
    Window W = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
    const Atom Property = XInternAtom(D, "RAW", False);
    XConvertSelection(D, XInternAtom(D, "CLIPBOARD", False), XInternAtom(D, Target, False), Property, W,
                      CurrentTime);
    // Pushes the request to the server, so that the first ServeAllPending below can already find
    // it.
    XFlush(D);
    std::string Result = "<no answer>";
    for (int I = 0; I < 200; ++I) {
      // The owner may live in this same thread, where nobody would answer if the loop merely
      // waited. After 200 rounds of 5 ms, about one second, "<no answer>" stays as the result.
      TX11Clipboard::ServeAllPending();
      XEvent E;
      if (XCheckTypedWindowEvent(D, W, SelectionNotify, &E)) {
        Result = "<refused>";
        // An owner that cannot give the target sends the notification with property None;
        // "<refused>" then stays as the result.
        if (E.xselection.property != None) {
          Atom T;
          int Format;
          unsigned long N, After;
          unsigned char *Data = nullptr;
          // The length is in units of 32 bits, so 1 << 20 covers 4 MiB. True deletes the property
          // once it has been read to its end.
          XGetWindowProperty(D, W, Property, 0, 1 << 20, True, AnyPropertyType, &T, &Format, &N, &After,
                             &Data);
          if (Type)
            *Type = T;
          // Byte data comes back as text, wider formats as a description such as "4 items of 32
          // bits" for TARGETS.
          Result = Format == 8 ? std::string(reinterpret_cast<char *>(Data), N)
                               : std::to_string(N) + " items of " + std::to_string(Format) + " bits";
          XFree(Data);
        }
        break;
      }
      usleep(5000);
    }
    XDestroyWindow(D, W);
    XCloseDisplay(D);
    return Result;
  }

  std::unique_ptr<test::TPrivateXServer> Server;
};

TEST_F(ClipboardTest, TextTravelsBetweenConnections)
{
  TX11Clipboard A(Server->Name), B(Server->Name);
  EXPECT_EQ(B.AsText(), ""); // nobody owns the selection yet
  const std::string Text = "h\xC3\xA9llo \xE2\x82\xAC";
  A.SetAsText(Text);
  EXPECT_EQ(A.AsText(), Text);
  EXPECT_EQ(B.AsText(), Text); // asked through the server, answered by A
  B.SetAsText("back");
  EXPECT_EQ(A.AsText(), "back");
  EXPECT_EQ(B.AsText(), "back");
}

TEST_F(ClipboardTest, OtherClientsGetTargetsAndTextForms)
{
  TX11Clipboard A(Server->Name);
  A.SetAsText("caf\xC3\xA9 \xE2\x82\xAC");
  Atom Type = None;
  EXPECT_EQ(RawRequest("UTF8_STRING", &Type), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(RawRequest("STRING"), "caf\xE9 ?"); // ISO 8859-1, the euro has no place there
  EXPECT_EQ(RawRequest("TARGETS"), "4 items of 32 bits");
  EXPECT_EQ(RawRequest("image/png"), "<refused>");
}

TEST_F(ClipboardTest, SilentOwnerTimesOut)
{
  // This connection owns the selection but reads no events during the test, so the request made by
  // B stays unanswered.
  Display *Silent = XOpenDisplay(Server->Name.c_str());
  Window W = XCreateSimpleWindow(Silent, DefaultRootWindow(Silent), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(Silent, XInternAtom(Silent, "CLIPBOARD", False), W, CurrentTime);
  // Makes sure the server has recorded the new owner before B asks on another connection.
  XSync(Silent, False);
  TX11Clipboard B(Server->Name);
  test::TLogCapture Log;
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(B.AsText(), "");
  const double Waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  // The wait may fall a tenth short of the limit and still count as a timeout.
  EXPECT_GE(Waited, ClipboardRequestTimeout * 0.9);
  EXPECT_EQ(Log.CountWarnings("did not answer in time"), 1);
  XDestroyWindow(Silent, W);
  XCloseDisplay(Silent);
}

TEST_F(ClipboardTest, EditsCopyAndPasteThroughTheSelection)
{
  // The edit works through the registered clipboard, so that one must be on the private server
  // too; Other plays a different program there.
  RegisterClipboard(std::make_unique<TX11Clipboard>(Server->Name));
  TX11Clipboard Other(Server->Name);
  Other.SetAsText("from elsewhere");
  TZelmarEdit E(nullptr);
  EXPECT_TRUE(E.Press(InputKey(TVector2(0, 0), keyV, "\x16", {mkCtrl})));
  EXPECT_EQ(E.Text(), "from elsewhere");
  E.SetText("copied here");
  EXPECT_TRUE(E.Press(InputKey(TVector2(0, 0), keyC, "\x03", {mkCtrl})));
  EXPECT_EQ(Other.AsText(), "copied here");
  // Replaces the clipboard bound to the private server before TearDown stops that server.
  RegisterClipboard(std::make_unique<TX11Clipboard>());
  EXPECT_NE(dynamic_cast<TX11Clipboard *>(&Clipboard()), nullptr);
}

} // namespace
