#include "engine/base/exceptions.h"
#include "engine/base/string_utils.h"
#include "engine/base/url_services.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace zelmar {

namespace {

const char *const InternalErrorPrefix =
    "Internal error occured. Please submit a bugreport providing this information to the developers: ";

std::string SystemErrorText(int Code)
{
  char buf[256];
  // GNU strerror_r returns the text, possibly not in buf.
  return strerror_r(Code, buf, sizeof(buf));
}

TZelmarApplicationMode GApplicationMode = TZelmarApplicationMode::appRunning;

const char *const PlatformNames[] = {"Desktop", "Android", "iOS", "Nintendo Switch", "Web"};

} // namespace

TDataPosition TDataPosition::AtOffset(Int64 Offset)
{
  TDataPosition p;
  p.Offset = Offset;
  return p;
}

TDataPosition TDataPosition::AtLine(Int64 Line, Int64 Column, Int64 Offset)
{
  TDataPosition p;
  p.Line = Line;
  p.Column = Column;
  p.Offset = Offset;
  return p;
}

TDataPosition TDataPosition::InText(std::string_view Text, Int64 Offset)
{
  const size_t end = Offset < 0 ? 0 : std::min(static_cast<size_t>(Offset), Text.size());
  Int64 line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i)
    if (Text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return AtLine(line, static_cast<Int64>(end - lineStart) + 1, static_cast<Int64>(end));
}

std::string TDataPosition::ToString() const
{
  if (Line >= 0)
    return "line " + std::to_string(Line) + (Column >= 0 ? ", column " + std::to_string(Column) : "");
  if (Offset >= 0)
    return "byte offset " + std::to_string(Offset);
  return "";
}

std::string EDataError::Location() const
{
  std::string result;
  if (!FUrl.empty())
    result = "\"" + UrlServices().UriDisplay(FUrl) + "\"";
  const std::string position = FPosition.ToString();
  if (!position.empty())
    result += (result.empty() ? "" : ", ") + position;
  return result;
}

namespace {

/* The line ExceptionDescription adds to a data error's message: the URL and the
   position that the message does not name yet. */
std::string DataErrorLocationLine(const EDataError &E)
{
  std::vector<std::string> parts;
  if (!E.Url().empty()) {
    const std::string url = UrlServices().UriDisplay(E.Url());
    if (E.Message().find(url) == std::string::npos)
      parts.push_back("in \"" + url + "\"");
  }
  const std::string position = E.Position().ToString();
  if (!position.empty() && E.Message().find(position) == std::string::npos)
    parts.push_back("at " + position);
  if (parts.empty())
    return "";
  std::string result = "(" + parts[0];
  for (size_t i = 1; i < parts.size(); ++i)
    result += ", " + parts[i];
  return result + ")";
}

} // namespace

EInternalError::EInternalError(const std::string &Message) : Exception(InternalErrorPrefix + Message) {}

EInternalError EInternalError::CreateFromCode(Integer Code)
{
  return EInternalError(std::to_string(Code));
}

void Check(bool Condition, const std::string &Message)
{
  if (!Condition)
    throw ECheckFailed(Message);
}

void RaiseLastOSError(int ErrorCode, const std::string &Additional)
{
  std::string msg =
      "System error, (OS Code " + std::to_string(ErrorCode) + "):\n" + SystemErrorText(ErrorCode);
  if (!Additional.empty())
    msg = Additional + ": " + msg;
  throw EOSError(msg, ErrorCode);
}

void OSCheck(bool Value)
{
  if (!Value)
    RaiseLastOSError(errno);
}

void OSCheck(bool Value, const std::string &Additional)
{
  if (!Value)
    RaiseLastOSError(errno, Additional);
}

std::string ExceptionDescription(const std::exception &E)
{
  // Out of memory: said plainly (the library's what() is "std::bad_alloc").
  if (dynamic_cast<const std::bad_alloc *>(&E))
    return "Out of memory: the data needs more memory than the program can get";
  const auto *engineException = dynamic_cast<const Exception *>(&E);
  std::string message = E.what();
  std::string className = engineException ? engineException->ClassName() : "std::exception";

  if (const auto *io = dynamic_cast<const EInOutError *>(&E)) {
    const int c = io->ErrorCode();
    std::string t;
    if (c >= 1 && c <= 99)
      t = SystemErrorText(c);
    else {
      switch (c) {
      case 100:
        t = "End of File";
        break;
      case 101:
        t = "Disk Full";
        break;
      case 102:
        t = "File variable not assigned";
        break;
      case 103:
        t = "File not open";
        break;
      case 104:
        t = "File not open for input";
        break;
      case 105:
        t = "File not open for output";
        break;
      case 106:
        t = "Error in formatted input";
        break;
      case 107:
        t = "File already open";
        break;
      default:
        break;
      }
    }
    if (!t.empty())
      message += " (" + t + ")";
  }

  if (const auto *data = dynamic_cast<const EDataError *>(&E)) {
    try {
      const std::string location = DataErrorLocationLine(*data);
      if (!location.empty())
        message += (message.empty() ? "" : "\n") + location;
    } catch (...) { // never raises: the message alone
    }
  }

  if (dynamic_cast<const EShortErrorMessage *>(&E) && !message.empty())
    return message;

  std::string result = "Exception \"" + className + "\"";
  if (!message.empty())
    result += ":\n" + message;
  return result;
}

std::string ExceptionDescriptionUnknown()
{
  return "Exception \"unknown\"";
}

void TNoParameterlessContructor::RaiseParameterless(const std::string &ClassNameOfObject)
{
  throw Exception("Parameterless constructor of " + ClassNameOfObject + " should never be called");
}

TZelmarPlatform CurrentPlatform()
{
  return TZelmarPlatform::cpDesktop;
}

std::string PlatformToStr(TZelmarPlatform Platform)
{
  return PlatformNames[static_cast<int>(Platform)];
}

TZelmarPlatform StrToPlatform(const std::string &Name)
{
  for (int i = 0; i < 5; ++i)
    if (SameTexts(Name, PlatformNames[i], true))
      return static_cast<TZelmarPlatform>(i);
  throw Exception("Invalid platform name \"" + Name + "\"");
}

TZelmarApplicationMode ApplicationMode()
{
  return GApplicationMode;
}
void SetApplicationMode(TZelmarApplicationMode Value)
{
  GApplicationMode = Value;
}
bool InsideEditor()
{
  return GApplicationMode != TZelmarApplicationMode::appRunning;
}

std::string &EditorDataUrl()
{
  static std::string url;
  return url;
}

std::string CompilerDescription()
{
#ifdef ZELMAR_COMPILER_DESCRIPTION
  return ZELMAR_COMPILER_DESCRIPTION;
#else
  return "GNU C++ " __VERSION__;
#endif
}

std::string PlatformDescription()
{
  return PlatformToStr(CurrentPlatform()) + ", OS: Linux, CPU: x86_64 (code compiled for " +
         std::to_string(sizeof(void *) * 8) + "-bit architecture)";
}

std::string VersionInformationText(const std::string &ApplicationName, const std::string &Version)
{
  return ApplicationName + " version " + Version + ".\n" + "Using Zelmar Game Engine ( " +
         ZelmarEngineWebsite + " ) version " + ZelmarEngineVersion + ".\n" + "Compiled with " +
         CompilerDescription() + ".\n" + "Platform: " + PlatformDescription() + ".";
}

} // namespace zelmar
