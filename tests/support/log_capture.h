#pragma once
// The one way tests capture what the engine logs: the texts the log writes
// (OnLog) and the warnings (OnWarning) while an object of this class lives,
// from every thread.

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/streams.h"

namespace zelmar::test {

class TLogCapture {
public:
  enum TLogStart {
    lsStartLog, // a log not started yet is started into memory, and finalized at the end
    lsLeaveLog  // the log is left alone: only warnings, and texts once the test starts the log
  };
  /* The log hands texts to OnLog only once started, hence lsStartLog by default;
     tests of the log itself use lsLeaveLog. */
  explicit TLogCapture(TLogStart Start = lsStartLog);
  ~TLogCapture();
  TLogCapture(const TLogCapture &) = delete;
  TLogCapture &operator=(const TLogCapture &) = delete;

  /* Every text the log wrote, in order, as written (a line ends with "\n"). */
  std::vector<std::string> Lines() const;
  /* The texts joined. */
  std::string LogText() const;
  /* How many texts contain Part. */
  int CountLines(const std::string &Part) const;

  /* "Category: Message" of every warning, in order. */
  std::vector<std::string> Warnings() const;
  /* The messages alone, in order. */
  std::vector<std::string> WarningMessages() const;
  /* The messages, each followed by "\n". */
  std::string WarningText() const;
  /* How many warnings ("Category: Message") contain Part. */
  int CountWarnings(const std::string &Part) const;
  /* "LINE:COLUMN Message" of every warning, in order, by the place its writer told
     (ThreadWarningPlace; "?" where it told none). */
  std::vector<std::string> PlacedWarnings() const;

  /* Forgets what was captured so far. */
  void Clear();

private:
  void Line(const std::string &Text);
  void Warning(const std::string &Category, const std::string &Message);

  mutable std::mutex FMutex;
  std::vector<std::string> FLines;
  std::vector<std::string> FWarnings;
  std::vector<std::string> FMessages;
  std::vector<std::string> FPlaced;
  TMemoryStream FTarget;
  bool FStartedLog = false;
};

} // namespace zelmar::test
