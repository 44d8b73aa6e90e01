/*
 * Runs the life of one X11 window with a GLX context: opening, captions and cursor, update and
 * render steps, resizing and closing. Open tries OpenCore, which settles the geometry, lets
 * OpenBackend make the context and the X window, and then sends the container its open and resize
 * events; Close takes the same things down again. FClosed, FWindowXID, FContext and
 * FEventOpenCalled record how far the window has come, and the methods test them before touching X
 * or OpenGL. Container callbacks may close the window, so FClosed is tested again after several of
 * them. Changes of full-screen mode are put off to UpdateFullScreenBackend, which closes and
 * reopens the window.
 */
#include "engine/window/window.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/messaging.h"
#include "engine/base/profiler.h"
#include "engine/base/streams.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_context_glx.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/gl_version.h"
#include "engine/gl/render_context.h"
#include "engine/gl/xlib_support.h"
#include "engine/window/application.h"
#include "engine/window/window_container.h"
#include "engine/window/window_menus.h"
#include "engine/window/x11_internal.h"

namespace zelmar {

namespace {

// The server sends a window just the event kinds selected here. StructureNotifyMask brings the
// size changes and the DestroyNotify of a window that another client destroyed.
constexpr long WindowEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                 PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask;

TApplicationX11 &X11()
{
  return Application()->X11();
}

// Goes through XDisplay(), which opens the connection on first use. CloseBackend reads the stored
// pointer instead, so that closing does not open a connection.
Display *XDisplayOf()
{
  return Application()->XDisplay();
}

// The theme's loading background (black) until the theme reaches the window.
const TVector4 LoadingBackgroundColor{0, 0, 0, 1};

// Limits V to the range Min to Max, both included: with 100 and 4096, 50 gives 100 and 5000 gives
// 4096.
Integer Clamp(Integer V, Integer Min, Integer Max)
{
  if (V < Min)
    return Min;
  if (V > Max)
    return Max;
  return V;
}

/* A caption (UTF-8) as the text property of WM_NAME and WM_ICON_NAME: STRING when
   every character is Latin-1, COMPOUND_TEXT otherwise (the standard ICCCM style of
   Xutf8TextListToTextProperty), UTF8_STRING when COMPOUND_TEXT would lose
   characters; raises when Xlib has no memory. */
struct TTextProperty {
  XTextProperty Value{};
  TTextProperty(Display *D, const std::string &S)
  {
    // Xlib's parameter type lacks const; the caption is only read.
    char *Items[1] = {const_cast<char *>(S.c_str())};
    // A positive result counts the characters that could not be converted, 0 is full success and a
    // negative one is an error.
    const int Lost = Xutf8TextListToTextProperty(D, Items, 1, XStdICCTextStyle, &Value);
    if (Lost > 0) {
      // The bytes themselves (Xlib's own UTF8_STRING style converts through the locale too).
      XFree(Value.value);
      Value = XTextProperty{};
      // malloc and not new, because the destructor releases the memory with XFree, as it does for
      // the properties that Xlib allocates.
      Value.value = static_cast<unsigned char *>(std::malloc(S.size() + 1));
      Check(Value.value != nullptr, "not enough memory for a window caption");
      std::memcpy(Value.value, S.c_str(), S.size() + 1);
      Value.encoding = XInternAtom(D, "UTF8_STRING", False);
      Value.format = 8;
      // The terminating zero was copied but is not counted, since a property's length is given by
      // nitems.
      Value.nitems = S.size();
    } else if (Lost < 0) {
      // No converter in this Xlib: the bytes as they are.
      Value = XTextProperty{};
      Check(XStringListToTextProperty(Items, 1, &Value) != 0,
            "not enough memory for XStringListToTextProperty");
    }
  }
  ~TTextProperty()
  {
    if (Value.value)
      XFree(Value.value);
  }
};

/* _NET_WM_NAME and _NET_WM_ICON_NAME: the caption in UTF-8, which window managers
   prefer to WM_NAME when it is set. */
void SetUtf8Names(Display *D, ::Window W, const std::string &Caption)
{
  // Format 8 means the property is counted in bytes, so the length passed is the size of the UTF-8
  // string and not its number of characters.
  const Atom Utf8 = XInternAtom(D, "UTF8_STRING", False);
  for (const char *Name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    XChangeProperty(D, W, XInternAtom(D, Name, False), Utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(Caption.data()),
                    static_cast<int>(Caption.size()));
}

} // namespace

Cardinal AntiAliasingSamples(TAntiAliasing Value)
{
  // Indexed by the enum value, so the order must match TAntiAliasing. The counts above 1 come in
  // pairs because a "Nicer" mode asks for the same number of samples and differs in the hint
  // OpenCore gives to OpenGL.
  static constexpr Cardinal Samples[] = {1, 2, 2, 4, 4, 8, 8, 16, 16};
  return Samples[Value];
}

TZelmarWindow::TZelmarWindow(TComponent *AOwner)
    : TComponent(AOwner), FContextRequirements(std::make_unique<TGLContextRequirements>(nullptr))
{
  // The application's caption is the first choice, the program name the fallback. Nothing of X is
  // created here; that waits for Open.
  FCaption[cpPublic] = ApplicationProperties().Caption();
  if (FCaption[cpPublic].empty())
    FCaption[cpPublic] = GetApplicationName();
  FContainer = std::make_unique<TWindowContainer>(*this);
  // Messaging() can be null, and then there is nothing to subscribe to. The destructor removes
  // this same callback.
  if (TMessaging *M = Messaging())
    M->OnReceive().Add(TMessageReceivedEvent::Method<&TZelmarWindow::MessageReceived>(this));
}

bool TZelmarWindow::MessageReceived(const std::vector<std::string> &Received, TMemoryStream *)
{
  // Takes a message of exactly two strings and treats the second as a dropped file. True tells the
  // sender's side that the message was handled.
  if (Received.size() == 2 && Received[0] == "open-associated-url") {
    DoDropFiles({Received[1]});
    return true;
  }
  return false;
}

TZelmarWindow::~TZelmarWindow()
{
  // An exception leaving a destructor would end the program, so it is logged here. Close comes
  // first because it still needs the container.
  try {
    Close(true);
  } catch (const std::exception &E) {
    WriteWarning("Window", std::string("Closing a destroyed window: ") + E.what());
  }
  if (FMainMenu) {
    // The links in both directions are cut before the menu is deleted, so its destructor finds no
    // window to call back.
    TMenu *Menu = FMainMenu;
    FMainMenu = nullptr;
    Menu->ParentWindow = nullptr;
    if (OwnsMainMenu)
      delete Menu;
  }
  // Without this, a later message would call a method of a destroyed window.
  if (TMessaging *M = Messaging())
    M->OnReceive().Remove(TMessageReceivedEvent::Method<&TZelmarWindow::MessageReceived>(this));
  FContainer.reset();
  FContextRequirements.reset();
}

void TZelmarWindow::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
}

// Properties -----------------------------------------------------------------

void TZelmarWindow::WarnChangeWhenOpen(const char *Property)
{
  // The setters have stored the value by now; the X window keeps its geometry, and the next open
  // reads the new value.
  if (!FClosed)
    WriteWarning("Window", std::string("Changing TZelmarWindow.") + Property +
                               " when the window is open is not supported now");
}

void TZelmarWindow::SetWidth(Integer Value)
{
  if (FWidth == Value)
    return;
  FWidth = Value;
  WarnChangeWhenOpen("Width");
}

void TZelmarWindow::SetHeight(Integer Value)
{
  if (FHeight == Value)
    return;
  FHeight = Value;
  WarnChangeWhenOpen("Height");
}

void TZelmarWindow::SetLeft(Integer Value)
{
  if (FLeft == Value)
    return;
  FLeft = Value;
  WarnChangeWhenOpen("Left");
}

void TZelmarWindow::SetTop(Integer Value)
{
  if (FTop == Value)
    return;
  FTop = Value;
  WarnChangeWhenOpen("Top");
}

void TZelmarWindow::SetResizeAllowed(TResizeAllowed Value)
{
  if (FResizeAllowed == Value)
    return;
  FResizeAllowed = Value;
  WarnChangeWhenOpen("ResizeAllowed");
}

void TZelmarWindow::SetAntiAliasing(TAntiAliasing Value)
{
  // MultiSampling is derived here and is what OpenCore passes to the context requirements, so a
  // new mode takes effect at the next open.
  FAntiAliasing = Value;
  MultiSampling = AntiAliasingSamples(Value);
}

void TZelmarWindow::SetAutoRedisplay(bool Value)
{
  FAutoRedisplay = Value;
  // DoRender renews the request after a frame has been drawn, so a first frame must be asked for
  // to start the chain.
  if (Value)
    Invalidate();
}

void TZelmarWindow::SetQuitKeyString(const std::string &Value)
{
  // A string holding one zero character is stored as the empty string, so later code has a single
  // form to test.
  FQuitKeyString = Value == std::string(1, '\0') ? std::string() : Value;
}

void TZelmarWindow::SetShortcutOptions(TKey AFullScreenToggleKey, const std::string &AQuitKeyString,
                                       bool AShowFpsInCaption)
{
  FullScreenToggleKey = AFullScreenToggleKey;
  SetQuitKeyString(AQuitKeyString);
  ShowFpsInCaption = AShowFpsInCaption;
}

void TZelmarWindow::SetCaption(TCaptionPart Part, const std::string &Value)
{
  FCaption[Part] = Value;
  // Before the X window exists the part is just stored; OpenBackend sets the complete caption when
  // it creates the window.
  if (FWindowXID)
    ApplyCaption();
}

void TZelmarWindow::ApplyCaption()
{
  Display *D = XDisplayOf();
  const std::string Caption = FullCaption();
  TTextProperty Text(D, Caption);
  XSetWMName(D, FWindowXID, &Text.Value);
  XSetWMIconName(D, FWindowXID, &Text.Value);
  SetUtf8Names(D, FWindowXID, Caption);
}

void TZelmarWindow::SetCursor(TMouseCursor Value)
{
  if (FCursor == Value)
    return;
  FCursor = Value;
  if (FWindowXID)
    ApplyCursor();
}

void TZelmarWindow::ApplyCursor()
{
  Display *D = XDisplayOf();
  // With no cursor of its own the window shows its parent's.
  if (FCursor == mcDefault)
    XUndefineCursor(D, FWindowXID);
  else
    XDefineCursor(D, FWindowXID, X11().CursorFor(FCursor));
}

void TZelmarWindow::SetMousePosition(const TVector2 &Value)
{
  if (!FWindowXID)
    return;
  // Positions here count from the bottom and X counts from the top: in a window 600 high, Y = 0
  // becomes row 599 and Y = 599 becomes row 0.
  XWarpPointer(XDisplayOf(), None, FWindowXID, 0, 0, 0, 0, static_cast<int>(std::lround(Value.X)),
               FRealHeight - 1 - static_cast<int>(std::lround(Value.Y)));
}

void TZelmarWindow::SetFullScreen(bool Value)
{
  if (FFullScreen == Value)
    return;
  // Only the wish is recorded. Switching means closing and reopening, which must not happen in the
  // middle of a callback, so Update and OpenCore apply it when their events are done.
  FFullScreen = Value;
  if (Value && FInsideOpen)
    WriteWarning(
        "Window",
        "TZelmarWindow.FullScreen is changed during the initial Application.OnInitialize / OnOpen / "
        "OnResize events. This works, but is unoptimal (the window will start non-fullscreen and will "
        "only change to fullscreen later). Usually you should rather initialize \"Window.FullScreen\" "
        "in the main unit \"initialization\" section.");
  // A closed window has nothing to switch; its next open reads FFullScreen directly.
  if (FClosed)
    FFullScreenBackend = Value;
}

void TZelmarWindow::UpdateFullScreenBackend()
{
  if (FFullScreenBackend == FFullScreen)
    return;
  // Set before reopening, so that the call of this method at the end of the nested open finds
  // nothing to do.
  FFullScreenBackend = FFullScreen;
  if (FClosed)
    return;
  // False keeps the application running although its last window may be closed for a moment.
  Close(false);
  if (FFullScreen) {
    // Saved before Open, because opening full-screen sets the position to 0, 0 and can replace the
    // size.
    FSavedLeft = FLeft;
    FSavedTop = FTop;
    FSavedWidth = FWidth;
    FSavedHeight = FHeight;
    FSavedWindowed = true;
  } else if (FSavedWindowed) {
    FLeft = FSavedLeft;
    FTop = FSavedTop;
    FWidth = FSavedWidth;
    FHeight = FSavedHeight;
  } else {
    // A window that started full-screen has no earlier geometry; these markers make OpenCore
    // choose a centered default size.
    FLeft = FTop = WindowPositionCenter;
    FWidth = FHeight = WindowDefaultSize;
  }
  Open();
}

// Open and close ---------------------------------------------------------------

bool TZelmarWindow::DefaultRetryOpen(TZelmarWindow &Window)
{
  // Gives up one demand per call, in the order anti-aliasing, stencil, depth. With 4 samples, 8
  // stencil bits and 24 depth bits there are three more attempts, and then false ends the retries.
  if (Window.FAntiAliasing != aaNone) {
    Window.SetAntiAliasing(aaNone);
    WriteLog("OpenGL context", "OpenGL context cannot be initialized. Multi-sampling (anti-aliasing) turned "
                               "off, trying to initialize once again.");
    return true;
  }
  if (Window.StencilBits > 0) {
    Window.StencilBits = 0;
    WriteLog("OpenGL context", "OpenGL context cannot be initialized. Stencil buffer (shadow volumes) turned "
                               "off, trying to initialize once again.");
    return true;
  }
  if (Window.DepthBits > 16) {
    Window.DepthBits = 16;
    WriteLog("OpenGL context",
             Format("OpenGL context cannot be initialized. Depth bits decreased to %d, trying "
                    "to initialize once again.",
                    {16}));
    return true;
  }
  return false;
}

void TZelmarWindow::Open()
{
  Open(&TZelmarWindow::DefaultRetryOpen);
}

void TZelmarWindow::Open(TGLContextRetryOpenFunc Retry)
{
  try {
    OpenCore();
  } catch (const EGLContextNotPossible &) {
    // OpenCore has already closed what it had opened, so the retry starts from a closed window
    // with the requirements Retry has lowered. Other exceptions are not caught here and do not
    // lead to a retry.
    if (Retry && Retry(*this)) {
      Open(Retry);
      return;
    }
    throw;
  }
}

void TZelmarWindow::OpenThenRun()
{
  // If a callback closes the window during opening and no other is open, Run returns at once.
  Open();
  Application()->Run();
}

void TZelmarWindow::OpenCore()
{
  if (!FClosed)
    return;
  // Restores the previous value rather than false: OpenCore can call itself, and the inner call
  // must not clear the flag while the outer one is still running.
  struct TFlag {
    bool &F;
    bool Old;
    explicit TFlag(bool &AF) : F(AF), Old(AF) { F = true; }
    ~TFlag() { F = Old; }
  } InsideOpen(FInsideOpen);

  TZelmarApplication &App = *Application();
  try {
    ApplicationProperties().SetFileAccessReliable(true);
    // The order matters: default size, then limits, then centering with the final size. On a 1920
    // x 1080 screen the defaults give 1536 x 864 at 192, 108, if the limits allow that size.
    if (FWidth == WindowDefaultSize)
      FWidth = App.ScreenWidth() * 4 / 5;
    if (FHeight == WindowDefaultSize)
      FHeight = App.ScreenHeight() * 4 / 5;
    FWidth = Clamp(FWidth, MinWidth, MaxWidth);
    FHeight = Clamp(FHeight, MinHeight, MaxHeight);
    if (FLeft == WindowPositionCenter)
      FLeft = (App.ScreenWidth() - FWidth) / 2;
    if (FTop == WindowPositionCenter)
      FTop = (App.ScreenHeight() - FHeight) / 2;
    FRealWidth = FWidth;
    FRealHeight = FHeight;
    FEventOpenCalled = false;
    // Set before the backend opens, because Close does nothing on a closed window and the handler
    // below relies on it to clean up a half-made one.
    FClosed = false;
    FInvalidated = false;

    TGLContextRequirements &R = *FContextRequirements;
    R.SetDoubleBuffer(DoubleBuffer);
    R.SetRedBits(RedBits);
    R.SetGreenBits(GreenBits);
    R.SetBlueBits(BlueBits);
    R.SetDepthBits(DepthBits);
    R.SetAlphaBits(AlphaBits);
    R.SetStencilBits(StencilBits);
    R.SetMultiSampling(MultiSampling);
    // Remembers how the context was really made; DoubleBuffer may change later, and the choice
    // between swapping and flushing must follow the context.
    FDoubleBufferAtOpen = DoubleBuffer;

    {
      TFlag InsideBackendOpen(FInsideBackendOpen);
      OpenBackend();
    }
    MenuInitialize();

    // Reading information from OpenGL needs a current context.
    MakeCurrent();
    InitializeGLInformation();

    if (GLVersion() && GLVersion()->BuggyDepth32 && GLGetInteger(GL_DEPTH_BITS) >= 32 && StencilBits == 0) {
      WriteLog("Rendering Context Initialization",
               "Got >= 32-bit depth buffer, unfortunately it is known to be buggy on this OpenGL "
               "implementation. We will try to force 24-bit depth buffer by forcing stencil buffer.");
      Close(false);
      // The nonzero StencilBits makes the condition above false the second time, so this restart
      // happens at most once.
      StencilBits = 8;
      OpenCore();
      // The inner call has gone through the whole opening, events included; going on would send
      // them twice.
      return;
    }

    FContainer->RenderContext().SetViewport(Rect());
    const bool Nicer = FAntiAliasing == aa2SamplesNicer || FAntiAliasing == aa4SamplesNicer ||
                       FAntiAliasing == aa8SamplesNicer || FAntiAliasing == aa16SamplesNicer;
    // The entry point is tested as well as the feature, since glHint is a pointer that may be
    // unset.
    if (Nicer && GLFeatures() && GLFeatures()->NVMultisampleFilterHint && glHint)
      glHint(0x8534 /* GL_MULTISAMPLE_FILTER_HINT_NV */, GL_NICEST);
  } catch (...) {
    // FEventOpenCalled is still false here, so the container gets no close event for an open event
    // it did not see.
    Close(true);
    throw;
  }

  // From here on the window exists and a failure comes from initialization or container code. It
  // goes to the application's handler, and the window is not closed by this block.
  try {
    ApplicationProperties().NotifyGLContextEarlyOpen();
    // Drawn before the one-time initialization, so the window has a defined content while that
    // runs.
    DrawLoadingScreen();
    App.ApplicationInitialize();
    if (!FClosed) {
      // Set before the event, so that a window closed from inside EventOpen still gets its
      // EventClose.
      FEventOpenCalled = true;
      MakeCurrent();
      FContainer->EventOpen(App.OpenWindowsCount());
    }
    if (!FClosed)
      DoResize(FRealWidth, FRealHeight, true);
  } catch (...) {
    App.HandleException(this);
  }

  if (!FClosed) {
    MakeCurrent();
    // Applies a full-screen change made during the events above. It can close and reopen the
    // window, hence the next test.
    UpdateFullScreenBackend();
    if (!FClosed) {
      const std::vector<std::string> Files = App.TakePendingDropFiles();
      if (!Files.empty())
        DoDropFiles(Files);
    }
  }
}

void TZelmarWindow::OpenBackend()
{
  TZelmarApplication &App = *Application();
  TApplicationX11 &X = App.X11();
  Display *D = App.XDisplay();
  const int Screen = X.Screen;

  // Full screen has two forms: a managed window that the window manager enlarges, or, without that
  // support, a window outside its control that grabs the input itself.
  const bool UseEwmh = FFullScreen && X.EwmhFullScreenSupported();
  FUsedEwmh = UseEwmh;
  FFullScreenBackend = FFullScreen;
  const ::Window Root = RootWindow(D, Screen);
  FParentXID = Root;

  // The visual comes first because the colormap and the X window must be created with it, or the
  // server rejects the combination.
  FContext = std::make_unique<TGLContextGlx>();
  FContext->Display = D;
  FContext->Screen = Screen;
  FContext->InitializeVisual(*FContextRequirements);
  auto *Visual = static_cast<XVisualInfo *>(FContext->VisualInfo);
  FColormap = XCreateColormap(D, Root, Visual->visual, AllocNone);
  FContext->Initialize(*FContextRequirements);

  XSetWindowAttributes Attributes{};
  Attributes.event_mask = WindowEventMask;
  // Given explicitly because the inherited border is an error when the window's depth differs from
  // its parent's.
  Attributes.border_pixel = 0;
  Attributes.colormap = FColormap;
  unsigned long ValueMask = CWBorderPixel | CWEventMask | CWColormap;
  const bool OverrideRedirect = FFullScreen && !UseEwmh;
  if (OverrideRedirect) {
    // The window manager leaves such a window alone: no frame, no placement and no focus handling.
    Attributes.override_redirect = True;
    ValueMask |= CWOverrideRedirect;
  }

  int X0 = FLeft, Y0 = FTop, W = FWidth, H = FHeight;
  if (FFullScreen) {
    X0 = 0;
    Y0 = 0;
    W = App.ScreenWidth();
    H = App.ScreenHeight();
  }
  FWindowXID = XCreateWindow(D, Root, X0, Y0, static_cast<unsigned>(W), static_cast<unsigned>(H), 0,
                             Visual->depth, InputOutput, Visual->visual, ValueMask, &Attributes);
  // XCreateWindow returns an id before the server has acted, so a failure shows up only after a
  // round trip.
  SyncAndCheckXlibErrors(D);

  if (OverrideRedirect) {
    if (Visible) {
      XMapWindow(D, FWindowXID);
      // The grab needs a viewable window: wait until the server mapped it.
      XSync(D, False);
      if (XGrabKeyboard(D, FWindowXID, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
        WriteWarning("X11",
                     "Cannot grab the keyboard for a fullscreen window, keys may not reach the application");
      else {
        // Set after the keyboard grab; CloseBackend then releases keyboard and pointer together,
        // also when the pointer grab has failed.
        FGrabbed = true;
        if (XGrabPointer(D, FWindowXID, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, FWindowXID, None, CurrentTime) != GrabSuccess)
          WriteWarning("X11", "Cannot grab the pointer for a fullscreen window");
      }
      // No window manager hands the focus to this window, so it counts as focused when it holds
      // the keyboard.
      SetFocused(FGrabbed);
    }
  } else {
    // Asks for a message when the user closes the window; otherwise the window manager may cut the
    // client's connection.
    Atom Protocols[1] = {X.WmDeleteWindow};
    XSetWMProtocols(D, FWindowXID, Protocols, 1);
    XSizeHints *Size = XAllocSizeHints();
    XWMHints *WmHints = XAllocWMHints();
    XClassHint *ClassHint = XAllocClassHint();
    Check(Size && WmHints && ClassHint, "not enough memory for XAllocSizeHints");
    Size->flags = USPosition | USSize;
    Size->x = X0;
    Size->y = Y0;
    Size->width = W;
    Size->height = H;
    // Equal minimum and maximum make the size fixed. A window the manager makes full-screen gets
    // no limits, as they could conflict with filling the screen.
    if (!UseEwmh) {
      Size->flags |= PMinSize | PMaxSize;
      if (FResizeAllowed == raAllowed) {
        Size->min_width = MinWidth;
        Size->min_height = MinHeight;
        Size->max_width = MaxWidth;
        Size->max_height = MaxHeight;
      } else {
        Size->min_width = Size->max_width = W;
        Size->min_height = Size->max_height = H;
      }
    }
    WmHints->flags = InputHint;
    WmHints->input = True;
    // The class hint points into this string, so it must live until XSetWMProperties has been
    // called.
    std::string Name = GetApplicationName();
    ClassHint->res_name = Name.data();
    ClassHint->res_class = Name.data();
    // Building the title can throw, and the three Xlib structures have no owner that would free
    // them.
    try {
      TTextProperty Title(D, FullCaption());
      TXlibArgv Argv;
      XSetWMProperties(D, FWindowXID, &Title.Value, &Title.Value, Argv.Argv(), Argv.Argc(), Size, WmHints,
                       ClassHint);
    } catch (...) {
      XFree(Size);
      XFree(WmHints);
      XFree(ClassHint);
      throw;
    }
    XFree(Size);
    XFree(WmHints);
    XFree(ClassHint);
    SetUtf8Names(D, FWindowXID, FullCaption());
    if (UseEwmh) {
      // Written before the window is mapped, since a window manager reads the initial state at
      // mapping.
      Atom State[1] = {X.NetWmStateFullScreen};
      XChangeProperty(D, FWindowXID, X.NetWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(State), 1);
    }
    if (Visible)
      XMapWindow(D, FWindowXID);
  }

  if (FFullScreen) {
    FLeft = 0;
    FTop = 0;
    // The open event has not been sent yet, so this records the size without a resize event;
    // OpenCore sends that one later.
    DoResize(App.ScreenWidth(), App.ScreenHeight(), false);
  }

  ApplyCursor();
  App.OpenWindowsAdd(this);
  MakeCurrent();
  const double WidthMM = XDisplayWidthMM(D, Screen);
  // 1920 pixels over 508 mm are 20 inches, thus 96 dpi. A display that reports no width leaves the
  // container's value as it is.
  if (WidthMM > 0)
    FContainer->SetDpi(static_cast<Single>(XDisplayWidth(D, Screen) / (WidthMM / 25.4)));
  SyncAndCheckXlibErrors(D);
}

void TZelmarWindow::DrawLoadingScreen()
{
  TRenderContext &R = FContainer->RenderContext();
  R.SetViewport(Rect());
  OrthoProjection(FloatRectangle(0, 0, static_cast<Single>(FWidth), static_cast<Single>(FHeight)), -1, 1);
  R.Clear(TClearBuffers{cbColor}, LoadingBackgroundColor);
  // With a single buffer there is nothing to swap, and a flush sends the drawing on its way.
  if (FDoubleBufferAtOpen)
    SwapBuffers();
  else if (glFlush)
    glFlush();
}

void TZelmarWindow::Close(bool QuitWhenLastWindowClosed)
{
  if (FClosed)
    return;
  TZelmarApplication &App = *Application();
  // An exception from the close event must not stop the teardown, so it is kept and thrown again
  // when the window is fully closed.
  std::exception_ptr Failure;
  if (FEventOpenCalled) {
    try {
      MakeCurrent();
      // The window is still in the list, so the count passed includes it.
      FContainer->EventClose(App.OpenWindowsCount());
    } catch (...) {
      Failure = std::current_exception();
    }
  }
  MenuFinalize();
  {
    const bool Old = FInsideBackendClose;
    FInsideBackendClose = true;
    CloseBackend();
    FInsideBackendClose = Old;
  }
  FFocused = false;
  FClosed = true;
  FEventOpenCalled = false;
  // The context is gone; a stale entry would make a later MakeCurrent of this window return
  // without doing anything.
  App.CurrentGLWindow = nullptr;
  App.OpenWindowsRemove(this, QuitWhenLastWindowClosed);
  if (Failure)
    std::rethrow_exception(Failure);
}

void TZelmarWindow::CloseBackend()
{
  TZelmarApplication &App = *Application();
  Display *D = App.X11().XDisplay;
  if (FContext) {
    if (FContext->Initialized() && FWindowXID) {
      // The close callbacks of GL owners run with this context current.
      FContext->WindowXID = FWindowXID;
      try {
        FContext->MakeCurrent();
      } catch (const std::exception &E) {
        WriteWarning("Window", std::string("Making the context current to close it: ") + E.what());
      }
    }
    // Follows the attempt to make the context current, because releasing OpenGL objects acts on
    // the current context.
    FContext->Finalize();
  }
  if (RenderContext() == &FContainer->RenderContext())
    SetRenderContext(nullptr);
  if (D) {
    if (FGrabbed) {
      XUngrabPointer(D, CurrentTime);
      XUngrabKeyboard(D, CurrentTime);
      FGrabbed = false;
    }
    if (FWindowXID) {
      XEvent Discard;
      // The condition does the work: it removes the events still queued for this window, so that
      // they are not dispatched once it is gone.
      while (XCheckWindowEvent(D, FWindowXID, ~0L, &Discard)) {
      }
      // Destroying it a second time would just produce a BadWindow error.
      if (!FDestroyedByOtherClient)
        XDestroyWindow(D, FWindowXID);
    }
    if (FColormap)
      XFreeColormap(D, FColormap);
    // Waits for the server, so the errors of the requests above arrive here and not in another
    // window's check.
    XSync(D, False);
    // Errors of a closing window are of no use to anybody; keep them from the next check.
    try {
      CheckXlibErrors();
    } catch (const EXlibError &E) {
      WriteWarning("X11", std::string("Closing a window: ") + E.Message());
    }
  }
  FWindowXID = 0;
  FColormap = 0;
  FDestroyedByOtherClient = false;
  if (FContext) {
    FContext->FreeVisual();
    FContext.reset();
  }
}

void TZelmarWindow::MakeCurrent()
{
  TZelmarApplication &App = *Application();
  // CurrentGLWindow and the global render context are changed together, so a match means there is
  // nothing to switch.
  if (App.CurrentGLWindow == this)
    return;
  if (!FContext || !FWindowXID)
    return;
  FContext->WindowXID = FWindowXID;
  FContext->MakeCurrent();
  SetRenderContext(&FContainer->RenderContext());
  // Recorded last: if making the context current throws, the application does not take this window
  // for the current one.
  App.CurrentGLWindow = this;
}

void TZelmarWindow::SwapBuffers()
{
  if (!FContext || !FWindowXID)
    return;
  FContext->WindowXID = FWindowXID;
  FContext->SwapBuffers();
}

void TZelmarWindow::Invalidate()
{
  // Just a request; the frame is drawn later by DoRender, and several requests before it lead to
  // one frame.
  if (!FClosed)
    FInvalidated = true;
}

TRectangle TZelmarWindow::Rect() const
{
  if (FClosed)
    return TRectangle::Empty();
  return Rectangle(0, 0, static_cast<Cardinal>(FWidth), static_cast<Cardinal>(FHeight));
}

void TZelmarWindow::Update()
{
  MakeCurrent();
  // A frame of the frame profiler (the inspector's graph) starts with each update.
  FrameProfiler().StartFrame();
  FrameProfiler().Start(fmUpdate);
  // The profiler section is stopped on both ways out, so an exception does not leave it open.
  try {
    FContainer->EventUpdate();
  } catch (...) {
    FrameProfiler().Stop(fmUpdate);
    throw;
  }
  FrameProfiler().Stop(fmUpdate);
  // The first update sets the text at once, later ones after FpsCaptionInterval, which spares the
  // X server a new caption per frame.
  if (ShowFpsInCaption && (!FLastFpsCaptionUpdate.IsSet() ||
                           TimerSecondsBetween(TimerNow(), FLastFpsCaptionUpdate) >= FpsCaptionInterval)) {
    FLastFpsCaptionUpdate = TimerNow();
    SetCaption(cpFps, " - FPS: " + FContainer->Fps().ToString());
  }
  // Comes last because it may replace the X window and the context that the steps above use.
  UpdateFullScreenBackend();
}

bool TZelmarWindow::AllowSuspendForInput() const
{
  // The loop may sleep only when the container agrees, no frame is requested and no frame rate is
  // shown, since a shown rate has to be kept up to date.
  return FContainer->AllowSuspendForInput() && !FInvalidated && !ShowFpsInCaption;
}

void TZelmarWindow::DoRender()
{
  // Cleared before drawing, so an Invalidate made during the render events asks for another frame
  // instead of being lost.
  FInvalidated = false;
  MakeCurrent();
  FContainer->EventBeforeRender();
  if (FClosed)
    return;
  FContainer->Fps().RenderBegin();
  FrameProfiler().Start(fmRender);
  try {
    FContainer->EventRender();
  } catch (...) {
    FrameProfiler().Stop(fmRender);
    FContainer->Fps().RenderEnd();
    throw;
  }
  // Ends before the swap, so the time spent in presenting the frame is not counted as render time.
  FContainer->Fps().RenderEnd();
  // The render event may have closed the window, and then there is no context left to swap.
  if (FClosed) {
    FrameProfiler().Stop(fmRender);
    return;
  }
  if (GLVersion() && GLVersion()->BuggySwapNonStandardViewport)
    FContainer->RenderContext().SetViewport(Rect());
  FrameProfiler().Start(fmRenderSwapFlush);
  if (FDoubleBufferAtOpen)
    SwapBuffers();
  else if (glFlush)
    glFlush();
  FrameProfiler().Stop(fmRenderSwapFlush);
  FrameProfiler().Stop(fmRender);
  if (FAutoRedisplay)
    Invalidate();
}

void TZelmarWindow::DoResize(Integer W, Integer H, bool FromIndependentOpen)
{
  // The real size is what X reports; FWidth and FHeight follow it, within the limits, just when
  // resizing is allowed.
  FRealWidth = W;
  FRealHeight = H;
  if (FResizeAllowed == raAllowed ||
      (FResizeAllowed == raOnlyAtOpen && (FromIndependentOpen || !FEventOpenCalled))) {
    FWidth = Clamp(W, MinWidth, MaxWidth);
    FHeight = Clamp(H, MinHeight, MaxHeight);
  }
  // With raOnlyAtOpen the resize made by OpenCore sends an event, while a later one updates the
  // real size and stays silent.
  if (FEventOpenCalled && (FromIndependentOpen || FResizeAllowed == raAllowed)) {
    MakeCurrent();
    FContainer->EventResize();
  }
}

} // namespace zelmar
