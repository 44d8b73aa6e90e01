#pragma once
// TZelmarWindow: a top-level X11 window with its own GLX rendering context and
// one UI container (TWindowContainer). It keeps the requested geometry and buffer
// attributes, creates and destroys the X window and the context on Open and Close
// (retrying with fewer buffers when the context cannot be had), renders frames on
// request, switches between windowed and full-screen presentation (EWMH when the
// window manager supports it, override-redirect otherwise), sets the title and the
// mouse cursor, and turns X events into input records for its container.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/component.h"
#include "engine/base/delegate.h"
#include "engine/base/timers.h"
#include "engine/gl/x_handles.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TFileFilterList;
class TGLContextGlx;
class TMemoryStream;
class TMenu;
class TMenuItem;
class TGLContextRequirements;
class TWindowContainer;
class TZelmarContainer;
class TZelmarWindow;

enum TResizeAllowed { raNotAllowed, raOnlyAtOpen, raAllowed };
enum TCaptionPart { cpPublic, cpFps };
/* Kind of a message of ShowMessageOK and AskYesNo (no effect on X11). */
enum TWindowMessageType { mtInfo, mtWarning, mtQuestion, mtError, mtOther };
enum TAntiAliasing {
  aaNone,
  aa2SamplesFaster,
  aa2SamplesNicer,
  aa4SamplesFaster,
  aa4SamplesNicer,
  aa8SamplesFaster,
  aa8SamplesNicer,
  aa16SamplesFaster,
  aa16SamplesNicer
};
/* Samples of each anti-aliasing value: 1, 2, 2, 4, 4, 8, 8, 16, 16. */
Cardinal AntiAliasingSamples(TAntiAliasing Value);

/* Asked after EGLContextNotPossible; true: try to open again. */
using TGLContextRetryOpenFunc = bool (*)(TZelmarWindow &Window);
using TContainerEvent = TDelegate<void(TZelmarContainer &Container)>;
using TMenuClickFunc = TDelegate<void(TZelmarContainer &Container, TMenuItem *Item)>;
using TMenuItemClickEvent = TDelegate<void(TMenuItem *Item)>;
using TDropFilesFunc =
    TDelegate<void(TZelmarContainer &Container, const std::vector<std::string> &FileNames)>;

inline constexpr Integer WindowDefaultSize = -1000000;
inline constexpr Integer WindowPositionCenter = -1000000;

class TZelmarWindow : public TComponent {
  ZELMAR_CLASS_NAME(TZelmarWindow)
public:
  explicit TZelmarWindow(TComponent *AOwner);
  ~TZelmarWindow() override;

  // Geometry. Changing it while open stores the value for the next open and logs
  // a warning (category "Window").
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value);
  Integer Top() const { return FTop; }
  void SetTop(Integer Value);
  TResizeAllowed ResizeAllowed() const { return FResizeAllowed; }
  void SetResizeAllowed(TResizeAllowed Value);
  Integer MinWidth = 100, MinHeight = 100;
  Integer MaxWidth = 1000000, MaxHeight = 1000000;

  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool Value);
  void ToggleFullScreen() { SetFullScreen(!FFullScreen); }

  const std::string &Caption(TCaptionPart Part = cpPublic) const { return FCaption[Part]; }
  void SetCaption(const std::string &Value) { SetCaption(cpPublic, Value); }
  void SetCaption(TCaptionPart Part, const std::string &Value);
  /* Caption(cpPublic) + Caption(cpFps). */
  std::string FullCaption() const { return FCaption[cpPublic] + FCaption[cpFps]; }

  /* False creates the X window unmapped. */
  bool Visible = true;

  // Buffers of the rendering context.
  bool DoubleBuffer = true;
  Cardinal RedBits = 0, GreenBits = 0, BlueBits = 0, AlphaBits = 0;
  Cardinal ColorBits() const { return RedBits + GreenBits + BlueBits; }
  Cardinal DepthBits = 24;
  Cardinal StencilBits = 8;
  TAntiAliasing AntiAliasing() const { return FAntiAliasing; }
  /* Also sets MultiSampling. */
  void SetAntiAliasing(TAntiAliasing Value);
  Cardinal MultiSampling = 1;

  /* Invalidate after each rendered frame. */
  bool AutoRedisplay() const { return FAutoRedisplay; }
  void SetAutoRedisplay(bool Value);

  TMouseCursor Cursor() const { return FCursor; }
  void SetCursor(TMouseCursor Value);

  /* Asked when the window manager asks to close; nil: close. */
  TContainerEvent OnCloseQuery;
  TDropFilesFunc OnDropFiles;

  /* Pressing it toggles FullScreen (keyNone: none). */
  TKey FullScreenToggleKey = keyNone;
  /* A key press producing exactly this string closes the window ("" or #0: none). */
  const std::string &QuitKeyString() const { return FQuitKeyString; }
  void SetQuitKeyString(const std::string &Value);
  bool ShowFpsInCaption = false;
  Single FpsCaptionInterval = 1.0f;
  void SetShortcutOptions(TKey AFullScreenToggleKey, const std::string &AQuitKeyString,
                          bool AShowFpsInCaption);

  TWindowContainer &Container() { return *FContainer; }
  TGLContextRequirements &ContextRequirements() { return *FContextRequirements; }

  // State.
  bool Closed() const { return FClosed; }
  bool Focused() const { return FFocused; }
  Integer RealWidth() const { return FRealWidth; }
  Integer RealHeight() const { return FRealHeight; }
  bool Invalidated() const { return FInvalidated; }
  bool EventOpenCalled() const { return FEventOpenCalled; }
  bool DoubleBufferAtOpen() const { return FDoubleBufferAtOpen; }
  bool FullScreenBackend() const { return FFullScreenBackend; }
  /* The X window id (0 while closed) and its parent. */
  TXID WindowXID() const { return FWindowXID; }
  TXID ParentWindowXID() const { return FParentXID; }
  /* Full screen was made by EWMH (else override-redirect) at the last open. */
  bool UsedEwmh() const { return FUsedEwmh; }
  bool Grabbed() const { return FGrabbed; }

  /* Opens with the default retry ladder. Nothing when open. */
  void Open();
  void Open(TGLContextRetryOpenFunc Retry);
  /* Open, then Application()->Run(). */
  void OpenThenRun();
  /* Nothing when closed. */
  void Close(bool QuitWhenLastWindowClosed = true);
  /* Makes the context current with the container's render context as
     RenderContext, unless this window is current already. */
  void MakeCurrent();
  void SwapBuffers();
  void Invalidate();
  virtual void Update();
  virtual bool AllowSuspendForInput() const;
  void DoRender();
  /* (0, 0, Width, Height) when open, empty when closed. */
  TRectangle Rect() const;

  /* Moves the X pointer to a position in container pixels (bottom-left origin). */
  void SetMousePosition(const TVector2 &Value);

  // Input, called by the X event translation and by tests.
  void DoKeyDown(TKey Key, const std::string &KeyString);
  void DoKeyUp(TKey Key);
  void DoMouseDown(const TVector2 &Position, TZelmarMouseButton Button);
  void DoMouseUp(const TVector2 &Position, TZelmarMouseButton Button);
  void DoMouseWheel(Single Scroll, bool Vertical);
  void DoMotion(const TInputMotion &Event);
  void DoCloseQuery();
  void DoDropFiles(const std::vector<std::string> &FileNames);
  void SetFocused(bool Value);
  void ReleaseAllKeysAndMouse();
  /* W, H: the new client size. */
  void DoResize(Integer W, Integer H, bool FromIndependentOpen);

  /* Parses the window options (--fullscreen, --window, --geometry,
     --fullscreen-custom) out of Parameters(). */
  void ParseWindowOptions();
  static std::string WindowOptionsHelp();
  /* The --geometry argument applied to this window (EInvalidParams on errors). */
  void ApplyGeometryOption(const std::string &Argument);
  /* The --fullscreen-custom argument (EInvalidParams on errors). */
  void ApplyFullScreenCustomOption(const std::string &Argument);

  /* The default retry ladder: anti-aliasing off, else stencil off, else depth to
     16 bits (each logged); false when nothing is left. */
  static bool DefaultRetryOpen(TZelmarWindow &Window);

  // Menu (window_menus.h). X11 never draws it; its shortcuts work.
  TMenu *MainMenu() const { return FMainMenu; }
  /* While open, only a menu may replace a menu (EInternalError otherwise). */
  void SetMainMenu(TMenu *Value);
  bool MainMenuVisible = true;
  /* Destroying the window frees MainMenu. */
  bool OwnsMainMenu = true;
  TMenuClickFunc OnMenuClick;
  TMenuItemClickEvent OnMenuItemClick;
  void MenuUpdateBegin();
  void MenuUpdateEnd();
  void MenuInitialize();
  void MenuFinalize();
  /* The back end built the menu (a flag only on X11). */
  bool MenuInitialized() const { return FMenuInitialized; }
  /* Key presses are matched against the menu by the window itself. */
  static constexpr bool RedirectKeyDownToMenuClick() { return true; }
  /* Nothing when MainMenu is disabled; else Item's DoClick, then OnMenuClick
     and OnMenuItemClick unless the item handled the click. */
  void DoMenuClick(TMenuItem *Item);

  // Questions, as modal dialogs over the open window (message_dialogs.h).
  void ShowMessageOK(const std::string &Text, TWindowMessageType MessageType = mtInfo);
  bool AskYesNo(const std::string &Text, TWindowMessageType MessageType = mtQuestion);
  /* A plain text question; OpenDialog and FileFilters have no effect. */
  bool AskFileName(const std::string &Title, std::string &FileName, bool OpenDialog,
                   TFileFilterList *FileFilters = nullptr);
  /* As AskFileName on the file name of Url (its directory when opening). */
  bool AskFileNameUrl(const std::string &Title, std::string &Url, bool OpenDialog,
                      TFileFilterList *FileFilters = nullptr);
  bool AskFileNameUrl(const std::string &Title, std::string &Url, bool OpenDialog,
                      const std::string &FileFilters);
  /* Asks a file name (starting from DefaultUrl) and saves the screen there; a
     failure to save is shown as a message. */
  void SaveScreenDialog(const std::string &DefaultUrl);
  /* Four questions, red to alpha; false (and Color unchanged) at the first cancel. */
  bool AskColor(TVector4 &Color);
  bool AskColor(TVector3 &Color);
  bool AskColor(TVector3Byte &Color);

  /* Handles one X event of this window (an XEvent *). */
  void HandleXEvent(void *XEvent);

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  /* "open-associated-url", URL: the URL goes to the drop handler. */
  bool MessageReceived(const std::vector<std::string> &Received, TMemoryStream *ReceivedStream);
  void OpenCore();
  void OpenBackend();
  void CloseBackend();
  void UpdateFullScreenBackend();
  void ApplyCursor();
  void ApplyCaption();
  void DrawLoadingScreen();
  void WarnChangeWhenOpen(const char *Property);
  void HandleKey(void *XKeyEvent, bool Press);
  /* Another client destroyed the X window: closed as a close request would, without
     touching the window that is gone. */
  void DestroyedByOtherClient();

  Integer FWidth = WindowDefaultSize, FHeight = WindowDefaultSize;
  Integer FLeft = WindowPositionCenter, FTop = WindowPositionCenter;
  TResizeAllowed FResizeAllowed = raAllowed;
  bool FFullScreen = false;
  bool FFullScreenBackend = false;
  std::string FCaption[2];
  TAntiAliasing FAntiAliasing = aaNone;
  bool FAutoRedisplay = true;
  TMouseCursor FCursor = mcDefault;
  std::string FQuitKeyString;

  bool FClosed = true;
  bool FFocused = false;
  Integer FRealWidth = 0, FRealHeight = 0;
  bool FInvalidated = false;
  bool FEventOpenCalled = false;
  bool FInsideOpen = false;
  bool FInsideBackendOpen = false;
  bool FInsideBackendClose = false;
  bool FDoubleBufferAtOpen = true;
  bool FSavedWindowed = false;
  Integer FSavedLeft = 0, FSavedTop = 0, FSavedWidth = 0, FSavedHeight = 0;
  TTimerResult FLastFpsCaptionUpdate;

  TXID FWindowXID = 0;
  TXID FParentXID = 0;
  TXID FColormap = 0;
  bool FUsedEwmh = false;
  bool FGrabbed = false;
  bool FDestroyedByOtherClient = false;
  /* Pressed flags of the left and right key of each modifier. */
  bool FModifierSide[3][2] = {};

  TMenu *FMainMenu = nullptr;
  Integer FMenuUpdateLevel = 0;
  bool FMenuInitializePending = false;
  bool FMenuInitialized = false;

  std::unique_ptr<TGLContextGlx> FContext;
  std::unique_ptr<TGLContextRequirements> FContextRequirements;
  std::unique_ptr<TWindowContainer> FContainer;
};

} // namespace zelmar
