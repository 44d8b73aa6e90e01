#pragma once
// TGLMode takes an open window over for a while (a modal dialog's own loop) and
// gives it back as it was: it saves the window's callbacks, menu state, cursor,
// shortcut options and the container's controls, leaves a neutral window (no
// callbacks, no controls, menu disabled, the window manager's close ignored),
// releases everything the user holds, and restores it all when destroyed.
// TGLModeFrozenScreen also shows a still, tinted image of the previous screen
// behind whatever the mode shows. Main thread only.

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/window/window.h"

namespace zelmar {

class TInternalChildrenControls;
class TZelmarUserInterface;

class TGLMode : public TObject {
  ZELMAR_CLASS_NAME(TGLMode)
public:
  /* The saved part of one window. */
  class TWindowState {
  public:
    /* Saves the window's state; the container keeps its controls for now. */
    explicit TWindowState(TZelmarWindow &AWindow);
    /* Restores the state and the container's controls. */
    ~TWindowState();
    TWindowState(const TWindowState &) = delete;
    TWindowState &operator=(const TWindowState &) = delete;

    /* Takes the controls out of the container (kept here, their GL context
       notifications suppressed). */
    void TakeControls();
    /* The neutral state of a mode. */
    static void SetStandardState(TZelmarWindow &Window);

    TZelmarWindow &Window;

  private:
    TMenuClickFunc OldMenuClick;
    TMenuItemClickEvent OldMenuItemClick;
    TContainerEvent OldCloseQuery;
    std::string OldCaption;
    bool OldAutoRedisplay;
    TMenu *OldMainMenu;
    bool OldMainMenuEnabled = false;
    TMouseCursor OldCursor;
    TKey OldFullScreenToggleKey;
    std::string OldQuitKeyString;
    std::unique_ptr<TInternalChildrenControls> OldControls;
  };

  /* Saves and resets the window; it must be open (ECheckFailed otherwise). */
  explicit TGLMode(TZelmarWindow &AWindow);
  /* Restores the window. */
  ~TGLMode() override;
  TGLMode(const TGLMode &) = delete;
  TGLMode &operator=(const TGLMode &) = delete;

  TZelmarWindow &Window;
  TWindowState *WindowState() const { return FWindowState.get(); }
  Integer OldWidth() const { return FOldWidth; }
  Integer OldHeight() const { return FOldHeight; }
  /* Buttons still held at the end get press events again. */
  bool FakeMouseDown = false;

protected:
  struct TNoReset {};
  /* Saves without the reset (the frozen screen builds its background first). */
  TGLMode(TZelmarWindow &AWindow, TNoReset);
  void Reset();
  /* Gives the window back (once). */
  void Restore();

private:
  void Save();
  std::unique_ptr<TWindowState> FWindowState;
  Integer FOldWidth = 0, FOldHeight = 0;
};

class TGLModeFrozenScreen : public TGLMode {
  ZELMAR_CLASS_NAME(TGLModeFrozenScreen)
public:
  explicit TGLModeFrozenScreen(TZelmarWindow &AWindow);
  ~TGLModeFrozenScreen() override;

  /* The full-size still of the previous screen (or an opaque colour). */
  TZelmarUserInterface *Background() const { return FBackground; }

private:
  TZelmarUserInterface *FBackground = nullptr;
};

} // namespace zelmar
