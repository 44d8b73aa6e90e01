#pragma once
// The engine's exception base and the shared exception classes, checks,
// platform names, application mode and version texts.

#include <exception>
#include <string>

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

// General exceptions of the platform layer.
ZELMAR_DECLARE_EXCEPTION(EConvertError, Exception)
ZELMAR_DECLARE_EXCEPTION(EArgumentException, Exception)
ZELMAR_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ZELMAR_DECLARE_EXCEPTION(EListError, Exception)
ZELMAR_DECLARE_EXCEPTION(ERangeError, Exception)
ZELMAR_DECLARE_EXCEPTION(EDivByZero, Exception)
ZELMAR_DECLARE_EXCEPTION(EInvalidOperation, Exception)
ZELMAR_DECLARE_EXCEPTION(ENotImplemented, Exception)
ZELMAR_DECLARE_EXCEPTION(EStreamError, Exception)
ZELMAR_DECLARE_EXCEPTION(EReadError, EStreamError)
ZELMAR_DECLARE_EXCEPTION(EWriteError, EStreamError)
ZELMAR_DECLARE_EXCEPTION(EFOpenError, EStreamError)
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

/* The text shown to users for a caught exception. Never raises. */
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
