#pragma once
// The engine's exception base and the shared exception classes, checks,
// platform names, application mode and version texts.

#include <exception>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"

namespace zelmar {

/* Base of every engine exception: a message and the class name. */
class Exception : public std::exception {
public:
  explicit Exception(std::string Message = "") : FMessage(std::move(Message)) {}
  const char *what() const noexcept override { return FMessage.c_str(); }
  const std::string &Message() const { return FMessage; }
  void SetMessage(std::string Value) { FMessage = std::move(Value); }
  virtual std::string ClassName() const { return "Exception"; }

private:
  std::string FMessage;
};

} // namespace zelmar

/* Declares an exception class Name deriving from Parent with Parent's constructors. */
#define ZELMAR_DECLARE_EXCEPTION(Name, Parent)                                                               \
  class Name : public Parent {                                                                               \
  public:                                                                                                    \
    using Parent::Parent;                                                                                    \
    std::string ClassName() const override { return #Name; }                                                 \
  };

namespace zelmar {

/* A place in outside data: the line and column of a text (both from 1, the
   column in bytes) and the byte offset (from 0); -1 where unknown. */
struct TDataPosition {
  Int64 Line = -1;
  Int64 Column = -1;
  Int64 Offset = -1;

  static TDataPosition AtOffset(Int64 Offset);
  static TDataPosition AtLine(Int64 Line, Int64 Column = -1, Int64 Offset = -1);
  /* The line and column of byte Offset of Text (Offset is clamped to the text). */
  static TDataPosition InText(std::string_view Text, Int64 Offset);
  bool Known() const { return Line >= 0 || Offset >= 0; }
  /* "line 3, column 7", "line 3", "byte offset 120", or "" when unknown. */
  std::string ToString() const;
  bool operator==(const TDataPosition &) const = default;
};

/* What went wrong with outside data. Readers keep these apart, so that a caller
   can tell "not mine" from "not found" from "broken at offset N". */
enum class TDataFailure {
  dfBroken,        // the data is damaged or ends early (at Position, when known)
  dfNotRecognized, // no reader takes it: not this format, an unknown type or revision
  dfNotFound,      // it cannot be reached: no such file, member or resource, or access refused
  dfTooLarge,      // it exceeds a budget of Limits()
};

/* Base of the errors about outside data: the load errors of every reader, and
   the stream errors (a short read is data that ends early). Besides the message,
   which stays the reader's own text, it carries the URL (empty when the reader
   did not know it, filled by the caller that did), the position where reading
   stopped, and the kind of failure (a default per class). */
class EDataError : public Exception {
public:
  explicit EDataError(std::string Message = "") : Exception(std::move(Message)) {}
  EDataError(std::string Message, TDataFailure Failure) : Exception(std::move(Message)), FFailure(Failure) {}
  EDataError(std::string Message, std::string Url, TDataPosition Position = {})
      : Exception(std::move(Message)), FUrl(std::move(Url)), FPosition(Position)
  {
  }
  EDataError(std::string Message, std::string Url, TDataPosition Position, TDataFailure Failure)
      : Exception(std::move(Message)), FUrl(std::move(Url)), FPosition(Position), FFailure(Failure)
  {
  }
  std::string ClassName() const override { return "EDataError"; }

  /* The URL as given to the reader (show it with UriDisplay). */
  const std::string &Url() const { return FUrl; }
  void SetUrl(std::string Value) { FUrl = std::move(Value); }
  /* Sets the URL unless one is known: for callers that read a URL through a
     reader that only saw a stream. */
  void SetUrlWhenUnknown(const std::string &Value)
  {
    if (FUrl.empty())
      FUrl = Value;
  }
  const TDataPosition &Position() const { return FPosition; }
  void SetPosition(const TDataPosition &Value) { FPosition = Value; }
  TDataFailure Failure() const { return FFailure; }
  void SetFailure(TDataFailure Value) { FFailure = Value; }
  /* Where reading failed, for people: the URL (as UriDisplay shows it) in
     quotes and the position, joined by ", "; "" when neither is known. */
  std::string Location() const;

protected:
  /* For the class defaults of ZELMAR_DECLARE_DATA_ERROR. */
  struct TDefaultFailure {
    TDataFailure Value;
  };
  EDataError(TDefaultFailure Default, std::string Message, std::string Url, TDataPosition Position)
      : Exception(std::move(Message)), FUrl(std::move(Url)), FPosition(Position), FFailure(Default.Value)
  {
  }

private:
  std::string FUrl;
  TDataPosition FPosition;
  TDataFailure FFailure = TDataFailure::dfBroken;
};

} // namespace zelmar

/* Declares a data error class Name deriving from Parent (EDataError or one of
   its descendants) whose failure is DefaultFailure unless a constructor is
   given another. Classes declared from it by ZELMAR_DECLARE_EXCEPTION keep it. */
#define ZELMAR_DECLARE_DATA_ERROR(Name, Parent, DefaultFailure)                                              \
  class Name : public Parent {                                                                               \
  public:                                                                                                    \
    explicit Name(std::string Message = "")                                                                  \
        : Parent(TDefaultFailure{DefaultFailure}, std::move(Message), std::string(),                         \
                 ::zelmar::TDataPosition())                                                                  \
    {                                                                                                        \
    }                                                                                                        \
    Name(std::string Message, ::zelmar::TDataFailure Failure) : Name(std::move(Message))                     \
    {                                                                                                        \
      SetFailure(Failure);                                                                                   \
    }                                                                                                        \
    Name(std::string Message, std::string Url, ::zelmar::TDataPosition Position = {})                        \
        : Parent(TDefaultFailure{DefaultFailure}, std::move(Message), std::move(Url), Position)              \
    {                                                                                                        \
    }                                                                                                        \
    Name(std::string Message, std::string Url, ::zelmar::TDataPosition Position,                             \
         ::zelmar::TDataFailure Failure)                                                                     \
        : Name(std::move(Message), std::move(Url), Position)                                                 \
    {                                                                                                        \
      SetFailure(Failure);                                                                                   \
    }                                                                                                        \
    std::string ClassName() const override { return #Name; }                                                 \
                                                                                                             \
  protected:                                                                                                 \
    Name(TDefaultFailure Default, std::string Message, std::string Url, ::zelmar::TDataPosition Position)    \
        : Parent(Default, std::move(Message), std::move(Url), Position)                                      \
    {                                                                                                        \
    }                                                                                                        \
  };

namespace zelmar {

// General exceptions of the platform layer.
ZELMAR_DECLARE_EXCEPTION(EConvertError, Exception)
ZELMAR_DECLARE_EXCEPTION(EArgumentException, Exception)
ZELMAR_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ZELMAR_DECLARE_EXCEPTION(EListError, Exception)
ZELMAR_DECLARE_EXCEPTION(ERangeError, Exception)
ZELMAR_DECLARE_EXCEPTION(EDivByZero, Exception)
ZELMAR_DECLARE_EXCEPTION(EInvalidOperation, Exception)
ZELMAR_DECLARE_EXCEPTION(ENotImplemented, Exception)
/* A checked conversion to a class failed: an object, design root or field is not
   of the class asked for. */
ZELMAR_DECLARE_EXCEPTION(EInvalidCast, Exception)
// Stream errors are data errors: a stream carries outside data (the failure of a
// writing error has no meaning).
ZELMAR_DECLARE_EXCEPTION(EStreamError, EDataError)
/* Reading failed: the data ends early (ReadBuffer: at Position), or exceeds a
   budget (dfTooLarge). */
ZELMAR_DECLARE_EXCEPTION(EReadError, EStreamError)
ZELMAR_DECLARE_EXCEPTION(EWriteError, EStreamError)
ZELMAR_DECLARE_DATA_ERROR(EFOpenError, EStreamError, TDataFailure::dfNotFound)
ZELMAR_DECLARE_EXCEPTION(EFCreateError, EStreamError)

/* Input/output error with the platform's numeric error code. */
class EInOutError : public Exception {
public:
  EInOutError(std::string Message, Integer ErrorCode) : Exception(std::move(Message)), FErrorCode(ErrorCode)
  {
  }
  Integer ErrorCode() const { return FErrorCode; }
  std::string ClassName() const override { return "EInOutError"; }

private:
  Integer FErrorCode;
};

/* Operating-system error with errno. */
class EOSError : public Exception {
public:
  EOSError(std::string Message, Integer ErrorCode) : Exception(std::move(Message)), FErrorCode(ErrorCode) {}
  Integer ErrorCode() const { return FErrorCode; }
  std::string ClassName() const override { return "EOSError"; }

private:
  Integer FErrorCode;
};

/* Broken internal assumption. The message always starts with the request to report it. */
class EInternalError : public Exception {
public:
  explicit EInternalError(const std::string &Message);
  static EInternalError CreateFromCode(Integer Code);
  std::string ClassName() const override { return "EInternalError"; }
};

ZELMAR_DECLARE_EXCEPTION(ECheckFailed, Exception)
/* Marker: ExceptionDescription shows only the message of such an exception. */
ZELMAR_DECLARE_EXCEPTION(EShortErrorMessage, Exception)
ZELMAR_DECLARE_EXCEPTION(EListsDifferentCount, Exception)
ZELMAR_DECLARE_EXCEPTION(EVectorInvalidOp, Exception)
ZELMAR_DECLARE_EXCEPTION(ETransformedResultInvalid, EVectorInvalidOp)

/* Raises ECheckFailed with Message when Condition is false. */
void Check(bool Condition, const std::string &Message);

/* Raises EOSError for the last operating-system error (errno) when Value is false;
   with Additional, the message becomes Additional + ": " + the system's message. */
void OSCheck(bool Value);
void OSCheck(bool Value, const std::string &Additional);
/* Raises EOSError for the given errno value, prefixed like OSCheck. */
[[noreturn]] void RaiseLastOSError(int ErrorCode, const std::string &Additional = "");

/* The text shown to users for a caught exception. Never raises. For an
   EDataError it ends with a line naming the URL and position, each unless the
   message names it already: "(in \"file:///a.xml\", at line 3, column 7)". */
std::string ExceptionDescription(const std::exception &E);
/* For an exception that is not a std::exception (catch (...)). */
std::string ExceptionDescriptionUnknown();

/* Base for classes that must be built with arguments: building it without raises. */
class TNoParameterlessContructor {
public:
  virtual ~TNoParameterlessContructor() = default;
  virtual std::string ClassName() const { return "TNoParameterlessContructor"; }

protected:
  /* Call from a derived parameterless constructor: raises with the class name given. */
  [[noreturn]] static void RaiseParameterless(const std::string &ClassNameOfObject);
  struct TArgs {};
  explicit TNoParameterlessContructor(TArgs) {}
};

enum class TZelmarPlatform { cpDesktop, cpAndroid, cpIOS, cpNintendoSwitch, cpWeb };
using TZelmarPlatforms = TEnumSet<TZelmarPlatform>;

enum class TZelmarApplicationMode { appRunning, appDesign, appSimulation, appSimulationPaused };

TZelmarPlatform CurrentPlatform();
std::string PlatformToStr(TZelmarPlatform Platform);
/* Raises Exception "Invalid platform name "%s"" for an unknown name (case-insensitive). */
TZelmarPlatform StrToPlatform(const std::string &Name);

/* Where the engine runs; appRunning unless an editor changes it. */
TZelmarApplicationMode ApplicationMode();
void SetApplicationMode(TZelmarApplicationMode Value);
bool InsideEditor();
/* Base URL of an editor's own data; empty in a normal program. */
std::string &EditorDataUrl();

inline constexpr const char *ZelmarEngineVersion = "7.0-alpha.3.snapshot";
inline constexpr const char *ZelmarEngineWebsite = "https://zelmar-engine.example/";

std::string CompilerDescription();
std::string PlatformDescription();
/* Four lines joined by "\n" without a final line break. */
std::string VersionInformationText(const std::string &ApplicationName, const std::string &Version);

} // namespace zelmar
