/*
 * Holds the current clipboard in a global owner that Clipboard() fills when empty. Registering or
 * freeing discards that object with its text, so a reference obtained earlier must not be kept.
 */
#include "engine/controls/clipboard.h"

#include "engine/base/global_owner.h"

namespace zelmar {

namespace {
TGlobalOwner<TZelmarClipboard> ClipboardInstance;
}

std::string TZelmarClipboard::AsText()
{
  return FText;
}

void TZelmarClipboard::SetAsText(const std::string &Value)
{
  FText = Value;
}

TZelmarClipboard &Clipboard()
{
  if (!ClipboardInstance)
    ClipboardInstance = std::make_unique<TZelmarClipboard>();
  return *ClipboardInstance;
}

void RegisterClipboard(std::unique_ptr<TZelmarClipboard> Value)
{
  ClipboardInstance = std::move(Value);
}

void FreeClipboard()
{
  ClipboardInstance.reset();
}

} // namespace zelmar
