#pragma once
// TX11Clipboard: the clipboard over the X11 CLIPBOARD selection. Copying makes
// the clipboard's own unmapped window the selection's owner and answers other
// clients' requests (TARGETS, UTF8_STRING, TEXT, STRING); pasting asks the
// owner for UTF8_STRING and waits at most ClipboardRequestTimeout seconds.
// Without an X display it keeps the text within the process. Main thread only.

#include <memory>
#include <string>

#include "engine/controls/clipboard.h"
#include "engine/gl/x_handles.h"

namespace zelmar {

/* Seconds a paste waits for another client's answer. */
inline constexpr double ClipboardRequestTimeout = 1.0;
/* Bytes a paste accepts from another client; more is refused with a warning. */
inline constexpr unsigned long ClipboardMaxBytes = 16ul * 1024 * 1024;

class TX11Clipboard : public TZelmarClipboard {
  ZELMAR_CLASS_NAME(TX11Clipboard)
public:
  /* On the application's display connection (opened on first use). */
  TX11Clipboard();
  /* On a connection of its own to DisplayName ("" the environment's);
     raises Exception when it cannot be opened. */
  explicit TX11Clipboard(const std::string &DisplayName);
  ~TX11Clipboard() override;

  std::string AsText() override;
  void SetAsText(const std::string &Value) override;

  /* Handles a selection event of this clipboard's window; false for other events. */
  bool HandleXEvent(void *Event);
  /* Answers the queued requests to every clipboard of the process. */
  static void ServeAllPending();

private:
  /* The display and window, made on first use; false without a display. */
  bool Prepare();
  bool DisplayStillOpen() const;
  void Serve(void *Event);
  bool ReadReply(std::string &Text);

  struct TCloseDisplay {
    void operator()(TXDisplay *Display) const;
  };
  /* The connection of its own (the DisplayName constructor), closed with it. */
  std::unique_ptr<TXDisplay, TCloseDisplay> FOwnDisplay;
  /* FOwnDisplay, or the application's connection (borrowed). */
  TXDisplay *FDisplay = nullptr;
  TXID FWindow = 0;
  bool FOwner = false;
  std::string FText;
};

/* The application's main loop gives selection events here first: true when a
   clipboard handled it. */
bool HandleClipboardXEvent(void *Event);

} // namespace zelmar
