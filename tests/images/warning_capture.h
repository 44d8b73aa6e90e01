#pragma once
// Collects the warnings written while an object of this class lives.

#include <string>
#include <vector>

#include "engine/base/application_properties.h"

namespace zelmar::test {

class TWarningCapture {
public:
  TWarningCapture()
  {
    ApplicationProperties().OnWarning().Add(TWarningEvent::Method<&TWarningCapture::Warning>(this));
  }
  ~TWarningCapture()
  {
    ApplicationProperties().OnWarning().Remove(TWarningEvent::Method<&TWarningCapture::Warning>(this));
  }
  TWarningCapture(const TWarningCapture &) = delete;
  TWarningCapture &operator=(const TWarningCapture &) = delete;

  /* "Category: Message" of every warning, in order. */
  std::vector<std::string> Warnings;

private:
  void Warning(const std::string &Category, const std::string &Message)
  {
    Warnings.push_back(Category + ": " + Message);
  }
};

} // namespace zelmar::test
