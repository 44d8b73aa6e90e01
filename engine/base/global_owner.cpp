/*
 * Holds the head of the linked list that Enlist pushes owners onto, and walks it to name the types
 * of engine-lifetime objects still held.
 */
#include "engine/base/global_owner.h"

#include <cxxabi.h>

#include <cstdlib>

namespace zelmar {

std::atomic<TGlobalOwnerBase *> &TGlobalOwnerBase::FirstOwner() noexcept
{
  constinit static std::atomic<TGlobalOwnerBase *> First{nullptr};
  return First;
}

std::vector<std::string> GlobalOwnersHolding()
{
  std::vector<std::string> Result;
  for (TGlobalOwnerBase *O = TGlobalOwnerBase::FirstOwner().load(); O; O = O->FNext) {
    if (!O->FAddress || O->FLifetime != TGlobalLifetime::glEngine)
      continue;
    int Status = 0;
    // The demangled name is allocated with malloc, hence the free below; on failure the mangled
    // name is listed.
    char *Name = abi::__cxa_demangle(O->FType->name(), nullptr, nullptr, &Status);
    Result.push_back(Status == 0 && Name ? Name : O->FType->name());
    std::free(Name);
  }
  return Result;
}

} // namespace zelmar
