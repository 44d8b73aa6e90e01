#pragma once
// Collects the log lines of the data-access library (engine/files) during one test.

#include <string>
#include <vector>

#include "engine/files/files_support.h"

namespace zelmar::test {

class TLogCapture {
public:
  TLogCapture()
  {
    Lines().clear();
    files_internal::SetLogListener(&Add);
  }
  ~TLogCapture() { files_internal::SetLogListener(nullptr); }
  const std::vector<std::string> &Captured() const { return Lines(); }
  int CountContaining(const std::string &Text) const
  {
    int n = 0;
    for (const auto &l : Lines())
      if (l.find(Text) != std::string::npos)
        ++n;
    return n;
  }

private:
  static std::vector<std::string> &Lines()
  {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Add(const std::string &Line) { Lines().push_back(Line); }
};

} // namespace zelmar::test
