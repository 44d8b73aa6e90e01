#pragma once
// Shared libraries opened by name at run time, with symbol lookup under a
// policy for missing symbols. Native bindings use it so that a missing
// library degrades a feature instead of stopping the program.

#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/object.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EDynLibError, Exception)

enum TDynLibSymbolError { seRaise, seReturnNil, seWarnAndReturnNil };

/* When true, every TDynLib::Load behaves as if the library were missing. */
extern bool DisableDynamicLibraries;

class TDynLib : public TObject {
  ZELMAR_CLASS_NAME(TDynLib)
public:
  /* From an already opened handle; a null handle fails the check
     "TDynLib can not be created with invalid DynLibHandle". */
  TDynLib(const std::string &Name, void *Handle);
  /* Closes the library (a failure is a warning). */
  ~TDynLib() override;
  TDynLib(const TDynLib &) = delete;
  TDynLib &operator=(const TDynLib &) = delete;

  /* Opens Name with the loader's search path; null when it cannot be opened
     (or EDynLibError with RaiseExceptionOnError). */
  static std::unique_ptr<TDynLib> Load(const std::string &Name, bool RaiseExceptionOnError = true);

  /* The symbol's address; when missing, by SymbolError: raise, null, or null
     with a line on standard error. */
  void *Symbol(const char *SymbolName);

  const std::string &Name() const { return FName; }
  void *Handle() const { return FHandle; }
  TDynLibSymbolError SymbolError() const { return FSymbolError; }
  void SetSymbolError(TDynLibSymbolError Value) { FSymbolError = Value; }

private:
  void *FHandle;
  std::string FName;
  TDynLibSymbolError FSymbolError = seRaise;
};

} // namespace zelmar
