#pragma once
// The version, vendor and renderer of the current OpenGL context, parsed from the
// strings GL reports, with the driver-bug flags derived from them.

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

/* What the GL_VERSION string alone says. */
class TGenericGLVersion : public TObject {
  ZELMAR_CLASS_NAME(TGenericGLVersion)
public:
  /* Parses "MAJOR.MINOR[.RELEASE] vendor-specific text"; never fails (the fields
     parsed before a problem stay, the rest keep 0, false and empty). */
  explicit TGenericGLVersion(const std::string &AVersionString);

  std::string VersionString;
  Integer Major = 0;
  Integer Minor = 0;
  bool ReleaseExists = false;
  Integer Release = 0;
  /* The rest after the numbers, leading whitespace removed. */
  std::string VendorVersion;

  /* Major > AMajor, or Major = AMajor and Minor >= AMinor (Release not considered). */
  bool AtLeast(Integer AMajor, Integer AMinor) const;
};

enum TGLVendorType {
  gvOther,
  gvATI,
  gvNvidia,
  gvIntel,
  gvImaginationTechnologies,
  gvQualcomm,
  gvArm,
};

/* "Other", "ATI", "Nvidia", "Intel", "Imagination Technologies", "Qualcomm", "Arm". */
std::string VendorTypeToStr(TGLVendorType VendorType);

/* The current context as GL_VERSION, GL_VENDOR and GL_RENDERER describe it. */
class TGLVersion : public TGenericGLVersion {
  ZELMAR_CLASS_NAME(TGLVersion)
public:
  /* Raises Exception "Cannot initialize TGLVersion before OpenGL context is open"
     for an empty version string. */
  TGLVersion(const std::string &AVersionString, const std::string &AVendor, const std::string &ARenderer);

  std::string Vendor;
  TGLVendorType VendorType = gvOther;
  std::string Renderer;
  /* VendorType = gvATI. */
  bool Fglrx = false;
  /* The vendor-specific text names Mesa. */
  bool Mesa = false;
  /* The driver's own version in the vendor-specific text; 0 when absent. */
  Integer VendorMajor = 0;
  Integer VendorMinor = 0;
  Integer VendorRelease = 0;

  // Driver-bug flags. The always-false ones keep their users' workaround paths alive.
  bool BuggyGeneratedCubeMap = false;
  bool BuggyFBOCubeMap = false;
  bool BuggyVBO = false;
  bool BuggyFBOMultiSampling = false;
  bool BuggySwapNonStandardViewport = false;
  bool BuggyDepth32 = false;
  bool BuggyGLSLFrontFacing = false;
  bool BuggyGLSLReadVarying = false;
  bool BuggyTextureSizeAbove2048 = false;
  bool BuggyShaderBumpMappingNumSteps = false;

private:
  void ParseVendorVersion();
};

} // namespace zelmar
