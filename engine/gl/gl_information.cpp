/*
 * Keeps the description of the current OpenGL context in two process-wide owners and rebuilds it
 * each time a context is initialized. InitializeGLInformation works in a fixed order: library,
 * version strings, features derived from the version, heap tuning, log. GLVersion and GLFeatures
 * hand out raw pointers that the owners keep, so a saved pointer is not valid past the next
 * InitializeGLInformation or FreeGLGlobals.
 */
#include "engine/gl/gl_information.h"

#include <memory>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/exceptions.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/gl_version.h"

namespace zelmar {

bool LogGLInformationVerbose = false;
bool KeepHeapForSoftwareRasterizer = true;

namespace {

/* Once per process: see KeepHeapForSoftwareRasterizer. */
void KeepHeapForSoftwareRenderer(const TGLVersion &Version)
{
  // Set only after a software renderer was matched, so an earlier context on another driver does
  // not use up the one chance.
  static bool Done = false;
  if (Done || !KeepHeapForSoftwareRasterizer || !Version.Mesa ||
      (Version.Renderer.find("llvmpipe") == std::string::npos &&
       Version.Renderer.find("softpipe") == std::string::npos))
    return;
  Done = true;
#if defined(__GLIBC__)
  // Fixing these values also ends glibc's own adjustment of the mmap threshold at run time.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

TGlobalOwner<TGLVersion> &VersionHolder()
{
  static TGlobalOwner<TGLVersion> Holder;
  return Holder;
}

TGlobalOwner<TGLFeatures> &FeaturesHolder()
{
  static TGlobalOwner<TGLFeatures> Holder;
  return Holder;
}

std::string GLString(GLenum Name)
{
  // glGetString gives null without a current context; the empty string then makes the TGLVersion
  // constructor raise.
  const GLubyte *S = glGetString(Name);
  return S ? reinterpret_cast<const char *>(S) : "";
}

} // namespace

TGLVersion *GLVersion()
{
  return VersionHolder().get();
}

TGLFeatures *GLFeatures()
{
  return FeaturesHolder().get();
}

void InitializeGLInformation()
{
  if (!GLLibraryLoaded())
    LoadGLLibrary();
  if (!glGetString)
    throw Exception("Failed to load OpenGL(ES) library");

  VersionHolder().reset();
  VersionHolder() =
      std::make_unique<TGLVersion>(GLString(GL_VERSION), GLString(GL_VENDOR), GLString(GL_RENDERER));

  // The new features object becomes the global only once it is complete: a failed
  // detection (for example force-modern on a context that cannot do it) leaves none.
  FeaturesHolder().reset();
  // The detection reads the version, so the version has to be stored first.
  FeaturesHolder() = std::make_unique<TGLFeatures>(*VersionHolder());
  KeepHeapForSoftwareRenderer(*VersionHolder());

  if (LogGLInformationVerbose)
    WriteLogMultiline("Rendering Initialized", GLInformationString());
  else
    WriteLog("Rendering Initialized",
             GLInformationStringSummary() + " (for more info: LogGLInformationVerbose:=true)");
}

void FreeGLGlobals()
{
  VersionHolder().reset();
  FeaturesHolder().reset();
}

} // namespace zelmar
