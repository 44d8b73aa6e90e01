#include "engine/controls/clipboard.h"

namespace zelmar {

namespace {
std::unique_ptr<TZelmarClipboard> ClipboardInstance;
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
