#include "engine/files/dyn_lib.h"

#include <dlfcn.h>

#include "engine/base/log.h"

namespace zelmar {

bool DisableDynamicLibraries = false;

TDynLib::TDynLib(const std::string &Name, void *Handle) : FHandle(Handle), FName(Name)
{
  Check(Handle != nullptr, "TDynLib can not be created with invalid DynLibHandle");
}

TDynLib::~TDynLib()
{
  if (dlclose(FHandle) != 0)
    WriteWarning("", "Unloading library " + FName + " failed");
}

std::unique_ptr<TDynLib> TDynLib::Load(const std::string &Name, bool RaiseExceptionOnError)
{
  void *handle = DisableDynamicLibraries ? nullptr : dlopen(Name.c_str(), RTLD_LAZY);
  if (!handle) {
    if (RaiseExceptionOnError)
      throw EDynLibError("Cannot load dynamic library \"" + Name + "\"");
    return nullptr;
  }
  return std::make_unique<TDynLib>(Name, handle);
}

void *TDynLib::Symbol(const char *SymbolName)
{
  dlerror();
  void *result = dlsym(FHandle, SymbolName);
  if (result)
    return result;
  const std::string message =
      "Symbol \"" + std::string(SymbolName) + "\" not found in library \"" + FName + "\"";
  switch (FSymbolError) {
  case seRaise:
    throw EDynLibError(message);
  case seReturnNil:
    return nullptr;
  case seWarnAndReturnNil:
    WriteWarning("Dynamic library", message);
    return nullptr;
  }
  throw EInternalError("SymbolError=?");
}

} // namespace zelmar
