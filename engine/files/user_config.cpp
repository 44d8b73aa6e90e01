/*
 * Builds the one TZelmarConfig lazily, so a UserConfig call after FinalizeUserConfig would build a
 * fresh one instead of returning the freed object.
 */
#include "engine/files/user_config.h"

#include <memory>

#include "engine/base/global_owner.h"

namespace zelmar {

namespace {

TGlobalOwner<TZelmarConfig> GUserConfig;

} // namespace

TZelmarConfig &UserConfig()
{
  if (!GUserConfig)
    GUserConfig = std::make_unique<TZelmarConfig>(nullptr);
  return *GUserConfig;
}

TZelmarConfig &UserConfigFile()
{
  return UserConfig();
}

void FinalizeUserConfig()
{
  GUserConfig.reset();
}

} // namespace zelmar
