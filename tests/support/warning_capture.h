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
  /* The messages alone, each followed by "\n". */
  std::string Text;

  /* How many warnings ("Category: Message") contain Part. */
  int Count(const std::string &Part) const
  {
    int n = 0;
    for (const auto &w : Warnings)
      if (w.find(Part) != std::string::npos)
        ++n;
    return n;
  }

private:
  void Warning(const std::string &Category, const std::string &Message)
  {
    Warnings.push_back(Category + ": " + Message);
    Text += Message + "\n";
  }
};

} // namespace zelmar::test
