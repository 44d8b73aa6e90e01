#include "engine/base/resource_strings.h"

#include <map>

#include "engine/base/exceptions.h"
#include "engine/base/global_owner.h"

namespace zelmar {

namespace {

struct TRegistry {
  std::vector<std::unique_ptr<TResourceString>> Strings; // registration order
  std::map<std::string, TResourceString *, std::less<>> ByName;
};

TGlobalOwner<TRegistry> GRegistry; // made on first use, freed by FinalizeResourceStrings

TRegistry &Registry()
{
  if (!GRegistry)
    GRegistry = std::make_unique<TRegistry>();
  return *GRegistry;
}

} // namespace

TResourceString::TResourceString(std::string AName, std::string AOriginal)
    : FName(std::move(AName)), FOriginal(std::move(AOriginal)), FText(FOriginal)
{
}

const TResourceString &RegisterResourceString(const std::string &Name, const std::string &Original)
{
  if (Name.empty() || Original.empty())
    throw EInternalError("RegisterResourceString: empty name or text");
  if (Name.find_first_of(" \t\r\n") != std::string::npos)
    throw EInternalError("RegisterResourceString: \"" + Name + "\" contains white space");
  TRegistry &R = Registry();
  const auto It = R.ByName.find(Name);
  if (It != R.ByName.end()) {
    if (It->second->Original() != Original)
      throw EInternalError("RegisterResourceString: \"" + Name +
                           "\" is already registered with another text");
    return *It->second;
  }
  R.Strings.push_back(std::make_unique<TResourceString>(Name, Original));
  R.ByName.emplace(Name, R.Strings.back().get());
  return *R.Strings.back();
}

TResourceString *FindResourceString(std::string_view Name)
{
  if (!GRegistry)
    return nullptr;
  const auto It = GRegistry->ByName.find(Name);
  return It == GRegistry->ByName.end() ? nullptr : It->second;
}

const std::string &ResourceString(std::string_view Name)
{
  const TResourceString *S = FindResourceString(Name);
  if (!S)
    throw EInternalError("ResourceString: \"" + std::string(Name) + "\" is not registered");
  return S->Text();
}

std::vector<TResourceString *> ResourceStrings()
{
  std::vector<TResourceString *> Result;
  if (GRegistry)
    for (const auto &S : GRegistry->Strings)
      Result.push_back(S.get());
  return Result;
}

void ResetResourceStrings()
{
  for (TResourceString *S : ResourceStrings())
    S->SetText(S->Original());
}

void FinalizeResourceStrings()
{
  GRegistry.reset();
}

} // namespace zelmar
