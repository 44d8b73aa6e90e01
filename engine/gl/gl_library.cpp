/*
 * Opens libGL and libGLU at run time and fills the engine's function pointers from them.
 * LoadGLLibrary takes the glX lookup functions from libGL's symbol table, then resolves the GLX
 * and GL tables through GLGetProcAddress. The real address of a GL function is kept in
 * GLEntryPointTargets, apart from the pointer the engine calls, so InstallEntryPoint can switch
 * between driver and counting trampoline without a new lookup. Entry points, targets and counts
 * share one index.
 */
#include "engine/gl/gl_library.h"

#include <cstring>
#include <memory>

#include <dlfcn.h>

#include "engine/base/exceptions.h"
#include "engine/base/global_owner.h"
#include "engine/files/dyn_lib.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/glu_entry_points.h"
#include "engine/gl/glx_entry_points.h"

namespace zelmar {

PFN_gluErrorString gluErrorString = nullptr;
PFN_gluGetString gluGetString = nullptr;
PFN_gluScaleImage gluScaleImage = nullptr;
PFN_gluBuild2DMipmaps gluBuild2DMipmaps = nullptr;
PFN_gluOrtho2D gluOrtho2D = nullptr;
PFN_gluPerspective gluPerspective = nullptr;

namespace {

/* Kept for the process, as the driver stays loaded (OpenLibrary). */
TGlobalOwner<TDynLib> &LibGL()
{
  static TGlobalOwner<TDynLib> Lib(TGlobalLifetime::glProcess);
  return Lib;
}

TGlobalOwner<TDynLib> &LibGLU()
{
  static TGlobalOwner<TDynLib> Lib(TGlobalLifetime::glProcess);
  return Lib;
}

// Read when a pointer is installed, not on each call: a new value has no effect until
// InstallEntryPoint has run over the table, as in SetGLCallCounting.
bool Counting = false;

/* The drivers register exit handlers and thread-local state, so the libraries are
   never unloaded: RTLD_NODELETE keeps them in memory when the handle is closed. */
std::unique_ptr<TDynLib> OpenLibrary(const char *Name)
{
  if (DisableDynamicLibraries)
    return nullptr;
  void *Handle = dlopen(Name, RTLD_LAZY | RTLD_NODELETE);
  if (!Handle)
    return nullptr;
  auto Lib = std::make_unique<TDynLib>(Name, Handle);
  Lib->SetSymbolError(seReturnNil);
  return Lib;
}

template <class F> void SetFromSymbol(TDynLib *Lib, F &Pointer, const char *Name)
{
  Pointer = Lib ? reinterpret_cast<F>(Lib->Symbol(Name)) : nullptr;
}

void InstallEntryPoint(std::size_t Index)
{
  const TGLEntryPoint &e = GLEntryPoints[Index];
  // A null target stays null while counting too, so tests such as if (glGetString) still tell
  // whether the function was found.
  void *Target = GLEntryPointTargets[Index];
  *e.Address = (Counting && Target) ? e.Counting : Target;
}

} // namespace

void *GLGetProcAddress(const char *Name)
{
  if (!LibGL())
    return nullptr;
  const auto *N = reinterpret_cast<const GLubyte *>(Name);
  void *Result = nullptr;
  if (glXGetProcAddress)
    Result = reinterpret_cast<void *>(glXGetProcAddress(N));
  if (!Result && glXGetProcAddressARB)
    Result = reinterpret_cast<void *>(glXGetProcAddressARB(N));
  if (!Result)
    Result = LibGL()->Symbol(Name);
  return Result;
}

void LoadGLEntryPoints()
{
  for (std::size_t i = 0; i < GLEntryPointCount; ++i) {
    GLEntryPointTargets[i] = GLGetProcAddress(GLEntryPoints[i].Name);
    InstallEntryPoint(i);
  }
}

void LoadGLLibrary()
{
  // Only libGL is tested: while it is closed a later call tries both libraries again, and once it
  // is open neither is reopened.
  if (!LibGL()) {
    LibGL() = OpenLibrary("libGL.so.1");
    LibGLU() = OpenLibrary("libGLU.so.1");
  }
  // These two come before the tables because GLGetProcAddress relies on them.
  SetFromSymbol(LibGL().get(), glXGetProcAddress, "glXGetProcAddress");
  SetFromSymbol(LibGL().get(), glXGetProcAddressARB, "glXGetProcAddressARB");
  for (const TGLXEntryPoint &e : GLXEntryPoints)
    *e.Address = GLGetProcAddress(e.Name);

  TDynLib *Glu = LibGLU().get();
  SetFromSymbol(Glu, gluErrorString, "gluErrorString");
  SetFromSymbol(Glu, gluGetString, "gluGetString");
  SetFromSymbol(Glu, gluScaleImage, "gluScaleImage");
  SetFromSymbol(Glu, gluBuild2DMipmaps, "gluBuild2DMipmaps");
  SetFromSymbol(Glu, gluOrtho2D, "gluOrtho2D");
  SetFromSymbol(Glu, gluPerspective, "gluPerspective");

  LoadGLEntryPoints();
}

bool GLLibraryLoaded()
{
  return LibGL() != nullptr;
}

// Builds one space-separated list from either source and looks up each known name in it. When
// nothing can be read the list is empty and all flags become false.
void LoadGLExtensionFlags()
{
  std::string List;
  // The leading number of GL_VERSION is the major version on every driver.
  int Major = 0;
  // Reads digits up to the first other character: "3.1" gives 3. The bound of 1000 keeps Major at
  // 9999 or less, so it cannot overflow.
  if (glGetString)
    if (const GLubyte *Version = glGetString(GL_VERSION))
      for (const char *c = reinterpret_cast<const char *>(Version); *c >= '0' && *c <= '9' && Major < 1000;
           ++c)
        Major = Major * 10 + (*c - '0');
  // Core profiles reject GL_EXTENSIONS in glGetString, hence the indexed form from GL 3 on.
  if (Major >= 3 && glGetStringi) {
    GLint Count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &Count);
    for (GLint i = 0; i < Count; ++i) {
      const GLubyte *Name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
      if (Name) {
        List += ' ';
        List += reinterpret_cast<const char *>(Name);
      }
    }
  } else if (glGetString) {
    const GLubyte *S = glGetString(GL_EXTENSIONS);
    if (S)
      List = reinterpret_cast<const char *>(S);
  }
  // The spaces around list and name let only whole names match: GL_EXT_texture is not found in
  // GL_EXT_texture3D.
  const std::string Padded = " " + List + " ";
  for (std::size_t i = 0; i < GLExtensionCount; ++i)
    GLExtensionPresent[i] = Padded.find(" " + std::string(GLExtensionNames[i]) + " ") != std::string::npos;
}

bool GLExtensionFlag(std::string_view Name)
{
  for (std::size_t i = 0; i < GLExtensionCount; ++i)
    if (Name == GLExtensionNames[i])
      return GLExtensionPresent[i];
  throw EInternalError("GLExtensionFlag: extension " + std::string(Name) + " is not in the engine's table");
}

void SetGLCallCounting(bool Value)
{
  if (Counting == Value)
    return;
  // Switching leaves the counts as they are. A copy of an entry point taken before the switch
  // keeps its old route.
  Counting = Value;
  for (std::size_t i = 0; i < GLEntryPointCount; ++i)
    InstallEntryPoint(i);
}

bool GLCallCounting()
{
  return Counting;
}

QWord GLCallCount()
{
  QWord Sum = 0;
  for (std::uint64_t n : GLEntryPointCalls)
    Sum += n;
  return Sum;
}

QWord GLCallCount(std::string_view EntryPoint)
{
  for (std::size_t i = 0; i < GLEntryPointCount; ++i)
    if (EntryPoint == GLEntryPoints[i].Name)
      return GLEntryPointCalls[i];
  return 0;
}

void ResetGLCallCounts()
{
  std::memset(GLEntryPointCalls, 0, sizeof(GLEntryPointCalls));
}

} // namespace zelmar
