/*
 * Listens to the engine's log and warning events for as long as the object lives and keeps the
 * texts in lists behind one mutex. The listeners append as events arrive; the readers copy, join
 * or count under the same lock, so a test may query while other threads still log. The destructor
 * unsubscribes first and then finalizes the log only if this object started it.
 */
#include "support/log_capture.h"

#include "engine/base/application_properties.h"
#include "engine/base/log.h"

namespace zelmar::test {

namespace {

// Counts texts, not occurrences, and an empty Part matches every text. The caller must hold
// FMutex, as the list is passed by reference.
int CountContaining(const std::vector<std::string> &Texts, const std::string &Part)
{
  int n = 0;
  for (const auto &t : Texts)
    if (t.find(Part) != std::string::npos)
      ++n;
  return n;
}

} // namespace

TLogCapture::TLogCapture(TLogStart Start)
{
  if (Start == lsStartLog && !LogStarted()) {
    StartLog(&FTarget);
    FStartedLog = true;
  }
  // After the start: the header and the replayed lines are not captured.
  TZelmarApplicationProperties &app = ApplicationProperties();
  app.OnLog().Add(TLogEvent::Method<&TLogCapture::Line>(this));
  app.OnWarning().Add(TWarningEvent::Method<&TLogCapture::Warning>(this));
}

TLogCapture::~TLogCapture()
{
  // Once removed, no listener call runs or follows on any thread.
  if (TZelmarApplicationProperties *app = ApplicationProperties(false)) {
    // Remove gets an event built the same way as in the constructor, so the two must stay matched.
    app->OnLog().Remove(TLogEvent::Method<&TLogCapture::Line>(this));
    app->OnWarning().Remove(TWarningEvent::Method<&TLogCapture::Warning>(this));
  }
  // A log the test has since pointed elsewhere is left running. Ours must end here, before the
  // member FTarget it writes to is destroyed.
  if (FStartedLog && LogStarted() && LogOutput() == "<custom-stream>")
    FinalizeLog();
}

void TLogCapture::Line(const std::string &Text)
{
  std::lock_guard lock(FMutex);
  FLines.push_back(Text);
}

void TLogCapture::Warning(const std::string &Category, const std::string &Message)
{
  const TWarningPlace Place = ThreadWarningPlace();
  std::lock_guard lock(FMutex);
  FWarnings.push_back(Category + ": " + Message);
  FMessages.push_back(Message);
  // A known place gives "3:5 text", an unknown one "? text".
  FPlaced.push_back(
      (Place.Known() ? std::to_string(Place.Line) + ":" + std::to_string(Place.Column) : std::string("?")) +
      " " + Message);
}

std::vector<std::string> TLogCapture::PlacedWarnings() const
{
  std::lock_guard lock(FMutex);
  return FPlaced;
}

std::vector<std::string> TLogCapture::Lines() const
{
  std::lock_guard lock(FMutex);
  return FLines;
}

std::string TLogCapture::LogText() const
{
  std::lock_guard lock(FMutex);
  std::string result;
  for (const auto &l : FLines)
    result += l;
  return result;
}

int TLogCapture::CountLines(const std::string &Part) const
{
  std::lock_guard lock(FMutex);
  return CountContaining(FLines, Part);
}

std::vector<std::string> TLogCapture::Warnings() const
{
  std::lock_guard lock(FMutex);
  return FWarnings;
}

std::vector<std::string> TLogCapture::WarningMessages() const
{
  std::lock_guard lock(FMutex);
  return FMessages;
}

std::string TLogCapture::WarningText() const
{
  std::lock_guard lock(FMutex);
  std::string result;
  for (const auto &m : FMessages)
    result += m + "\n";
  return result;
}

int TLogCapture::CountWarnings(const std::string &Part) const
{
  std::lock_guard lock(FMutex);
  return CountContaining(FWarnings, Part);
}

void TLogCapture::Clear()
{
  std::lock_guard lock(FMutex);
  FLines.clear();
  FWarnings.clear();
  FMessages.clear();
  FPlaced.clear();
}

} // namespace zelmar::test
