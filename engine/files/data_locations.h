#pragma once
// The engine's own URL schemes: zelmar-data:/ (the application's read-only
// data, detected once per process) and zelmar-config:/ (the per-user
// configuration directory, from XDG_CONFIG_HOME or HOME).

#include <string>

#include "engine/base/file_utils.h"

namespace zelmar {

/* Look every component of a zelmar-data path up ignoring letter case. */
extern bool ZelmarDataIgnoreCase;

/* The real URL of a zelmar-data: URL; other URLs unchanged. Dot segments
   never leave the data location. */
std::string ResolveZelmarDataUrl(const std::string &Url);
/* The real URL of a zelmar-config: URL; other URLs unchanged. ForReading
   allows the read-only fallback. Dot segments never leave the location. */
std::string ResolveZelmarConfigUrl(const std::string &Url, bool ForReading);
/* The data location URL followed by the encoded relative Path. */
std::string ApplicationDataCore(const std::string &Path);
/* The configuration location URL followed by the encoded relative Path. */
std::string ApplicationConfigCore(const std::string &Path);
std::string MaybeUseDataProtocol(const std::string &Url);
std::string MaybeUseConfigProtocol(const std::string &Url);
std::string RelativeToZelmarDataUrl(const std::string &Url, bool &IsInData);
bool StripBuildOutputDirs(const std::string &Dir, std::string &BaseDir);

/* "a/./b/../../../c" becomes "c": dot segments resolved, none above the root.
   A trailing "/" is kept. */
std::string NormalizeRelativePath(const std::string &Path);

/* Forgets the detected data location (program end). */
void FinalizeDataLocations();

} // namespace zelmar
