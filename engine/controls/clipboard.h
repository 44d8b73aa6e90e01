#pragma once
// TZelmarClipboard: the process-wide text clipboard of the edits and the input
// dialog. The base class keeps the text in the object (copy and paste within
// the process); a platform registers a descendant (the window library: the X11
// CLIPBOARD selection). Main thread only.

#include <memory>
#include <string>

#include "engine/base/object.h"

namespace zelmar {

class TZelmarClipboard : public TObject {
  ZELMAR_CLASS_NAME(TZelmarClipboard)
public:
  TZelmarClipboard() = default;
  ~TZelmarClipboard() override = default;
  TZelmarClipboard(const TZelmarClipboard &) = delete;
  TZelmarClipboard &operator=(const TZelmarClipboard &) = delete;

  virtual std::string AsText();
  virtual void SetAsText(const std::string &Value);

private:
  std::string FText;
};

/* The clipboard, a TZelmarClipboard made on first use. */
TZelmarClipboard &Clipboard();
/* Frees the current clipboard and installs Value (nullptr: back to the
   in-process one on the next use). */
void RegisterClipboard(std::unique_ptr<TZelmarClipboard> Value);
/* Frees the clipboard (the controls library's finalization). */
void FreeClipboard();

} // namespace zelmar
