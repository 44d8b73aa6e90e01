/*
 * Picks an X visual that fits the requested buffers, creates a GLX context for it and binds that
 * context to a window for drawing. InitializeVisual has to run first: it works out which GLX level
 * is usable and leaves HasGlx13, FBConfig, VisualInfo and the extension flags, from which
 * ContextCreate picks one of three creation calls. MakeCurrent and SwapBuffers then act on
 * WindowXID. X errors can arrive later than the call that caused them, so a check follows the
 * visual choice, the creation and the binding.
 */
#include "engine/gl/gl_context_glx.h"

#include <dlfcn.h>

#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/glx_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/gl/xlib_support.h"

namespace zelmar {

namespace {

const char *BoolToStr(bool Value)
{
  return Value ? "True" : "False";
}

// Both strings are padded with spaces so that only whole words match: "GLX_ARB_create_context" is
// not found in a list that holds just "GLX_ARB_create_context_profile".
bool HasWord(const std::string &List, const char *Word)
{
  return (" " + List + " ").find(" " + std::string(Word) + " ") != std::string::npos;
}

} // namespace

TGLContextGlx::~TGLContextGlx()
{
  FreeVisual();
}

void HoldSoftwareGLDriverLoaded()
{
  static bool Done = false;
  if (Done)
    return;
  // Set before the attempts, so a missing driver is looked for only once per process.
  Done = true;
  // A name with a slash is opened as that exact path; the bare name goes through the loader's
  // search path. The handle is dropped because nothing ever closes the driver.
  for (const char *Driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
    if (dlopen(Driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE))
      break;
}

void TGLContextGlx::InitializeVisual(const TGLContextRequirements &Requirements)
{
  HoldSoftwareGLDriverLoaded();
  if (!GLLibraryLoaded())
    LoadGLLibrary();

  // GLX version and extensions: the server's answer plus the entry points we got.
  int ErrorBase = 0, EventBase = 0;
  // The entry points are pointers filled at run time, so they are tested before the first call
  // through them.
  if (!glXQueryExtension || !glXQueryVersion || !glXQueryExtension(Display, &ErrorBase, &EventBase))
    throw Exception("glX extension (version at least 1.0) not found (necessary for OpenGL-based programs)");
  int Major = 1, Minor = 0;
  if (!glXQueryVersion(Display, &Major, &Minor))
    Major = 1, Minor = 0;
  // Each level below also requires the one before it, so one missing 1.1 entry point turns off 1.2
  // to 1.4 as well, whatever version was reported. A reported 1.4 passes AtLeast(3); a 2.0 passes
  // every test.
  auto AtLeast = [Major, Minor](int M) { return Major > 1 || (Major == 1 && Minor >= M); };
  const bool Glx11 = AtLeast(1) && glXQueryExtensionsString && glXQueryServerString && glXGetClientString;
  const bool Glx12 = Glx11 && AtLeast(2) && glXGetCurrentDisplay;
  const bool Glx13 = Glx12 && AtLeast(3) && glXChooseFBConfig && glXGetFBConfigAttrib &&
                     glXGetVisualFromFBConfig && glXCreateNewContext && glXCreateWindow && glXCreatePbuffer &&
                     glXMakeContextCurrent;
  const bool Glx14 = Glx13 && AtLeast(4) && glXGetProcAddress;
  const char *ExtensionsText = Glx11 ? glXQueryExtensionsString(Display, Screen) : nullptr;
  // A std::string must not be built from a null pointer. With GLX 1.0 the text is empty, which
  // leaves the three extension flags false.
  const std::string Extensions = ExtensionsText ? ExtensionsText : "";
  FHasArbMultisample = HasWord(Extensions, "GLX_ARB_multisample");
  FHasCreateContext = HasWord(Extensions, "GLX_ARB_create_context") && glXCreateContextAttribsARB;
  FHasCreateContextProfile =
      HasWord(Extensions, "GLX_ARB_create_context_profile") && glXCreateContextAttribsARB;

  if (LogGLInformationVerbose)
    WriteLogMultiline(
        "GLX",
        Format("glX extension at least 1.0 found.\nVersions (determined by checking both glXQueryExtension, "
               "glXQueryVersion and assigned entry points):\n  Version 1.1: %s\n  Version 1.2: %s\n  Version "
               "1.3: "
               "%s\n  Version 1.4: %s\n\nImportant extensions (determined by checking "
               "glXQueryExtensionsString and "
               "assigned entry points):\n  GLX_ARB_multisample: %s\n  GLX_ARB_create_context: %s\n\nAll "
               "extensions "
               "(according to glXQueryExtensionsString):\n%s",
               {BoolToStr(Glx11), BoolToStr(Glx12), BoolToStr(Glx13), BoolToStr(Glx14),
                BoolToStr(FHasArbMultisample), BoolToStr(FHasCreateContext), Extensions}));
  else
    WriteLog("GLX",
             Format("glX initialized (version >= %s). Multisample possible: %s, modern context creation: %s "
                    "(more info: LogGLInformationVerbose:=true)",
                    {Glx14   ? "1.4"
                     : Glx13 ? "1.3"
                     : Glx12 ? "1.2"
                     : Glx11 ? "1.1"
                             : "1.0",
                     BoolToStr(FHasArbMultisample), BoolToStr(FHasCreateContext)}));

  // The attribute list.
  HasGlx13 = Glx13;
  std::vector<int> Attribs;
  // The two choosers read different list formats. glXChooseFBConfig takes name and value pairs
  // throughout, while for glXChooseVisual a boolean attribute is just its name; a True after it
  // would be read as the next attribute.
  if (HasGlx13)
    Attribs.insert(Attribs.end(), {GLX_X_RENDERABLE, True});
  else
    Attribs.push_back(GLX_RGBA);
  if (Requirements.DoubleBuffer()) {
    if (HasGlx13)
      Attribs.insert(Attribs.end(), {GLX_DOUBLEBUFFER, True});
    else
      Attribs.push_back(GLX_DOUBLEBUFFER);
  }
  Attribs.insert(Attribs.end(), {GLX_DEPTH_SIZE, static_cast<int>(Requirements.DepthBits()), GLX_STENCIL_SIZE,
                                 static_cast<int>(Requirements.StencilBits()), GLX_ALPHA_SIZE,
                                 static_cast<int>(Requirements.AlphaBits())});
  // A color size of 0 means no wish, so the attribute is left out; depth, stencil and alpha are
  // passed even when 0.
  if (Requirements.RedBits() != 0)
    Attribs.insert(Attribs.end(), {GLX_RED_SIZE, static_cast<int>(Requirements.RedBits())});
  if (Requirements.GreenBits() != 0)
    Attribs.insert(Attribs.end(), {GLX_GREEN_SIZE, static_cast<int>(Requirements.GreenBits())});
  if (Requirements.BlueBits() != 0)
    Attribs.insert(Attribs.end(), {GLX_BLUE_SIZE, static_cast<int>(Requirements.BlueBits())});
  // Counts of 0 and 1 both mean no multisampling. A request for 4 adds one sample buffer with 4
  // samples.
  if (Requirements.MultiSampling() > 1) {
    if (!FHasArbMultisample)
      throw EGLContextNotPossible(
          Format("Multisampling (%d samples) requested, but GLX_ARB_multisample not supported on this screen",
                 {Requirements.MultiSampling()}));
    Attribs.insert(Attribs.end(), {GLX_SAMPLE_BUFFERS_ARB, 1, GLX_SAMPLES_ARB,
                                   static_cast<int>(Requirements.MultiSampling())});
    WriteLogFormat("MultiSampling", "GLX_ARB_multisample supported, using multisampling %d",
                   {Requirements.MultiSampling()});
  }
  // Both choosers read up to this zero; without it they would run past the end of the vector.
  Attribs.push_back(0);

  // Releases the result of an earlier call before it is overwritten. The multisampling exception
  // above leaves that earlier visual in place.
  FreeVisual();
  if (HasGlx13) {
    int Count = 0;
    GLXFBConfig *Configs = glXChooseFBConfig(Display, Screen, Attribs.data(), &Count);
    // An empty result may still come with an allocated list, which has to be freed before raising.
    if (!Configs || Count <= 0) {
      if (Configs)
        XFree(Configs);
      throw EGLContextNotPossible(
          Format("No frame buffer configurations that match the specified attributes (%s)",
                 {Requirements.RequestedBufferAttributes()}));
    }
    // GLX sorts the list with the best match first. Only the array is freed; the configuration
    // handle taken from it stays valid.
    FBConfig = Configs[0];
    XFree(Configs);
    VisualInfo = glXGetVisualFromFBConfig(Display, FBConfig);
  } else
    VisualInfo = glXChooseVisual(Display, Screen, Attribs.data());
  // Covers both routes: no match from glXChooseVisual, and a configuration that has no X visual
  // and so cannot be used for a window.
  if (!VisualInfo)
    throw EGLContextNotPossible(Format("X visual with requested attributes (%s) not found",
                                       {Requirements.RequestedBufferAttributes()}));

  // What the chosen configuration provides, against what was asked.
  if (HasGlx13) {
    // A failed query leaves Value at 0 and a negative one is clamped, so the conversion to
    // unsigned cannot give a huge bit count.
    auto Attrib = [this](int Name) {
      int Value = 0;
      glXGetFBConfigAttrib(Display, FBConfig, Name, &Value);
      return static_cast<Cardinal>(Value < 0 ? 0 : Value);
    };
    Requirements.CheckRequestedBufferAttributes("GLX", Attrib(GLX_STENCIL_SIZE), Attrib(GLX_DEPTH_SIZE),
                                                Attrib(GLX_ALPHA_SIZE),
                                                FHasArbMultisample ? Attrib(GLX_SAMPLES_ARB) : 0);
  }
  SyncAndCheckXlibErrors(Display);
}

// Can be called repeatedly, since the pointer is cleared after the XFree. FBConfig is only
// forgotten, as GLX owns it.
void TGLContextGlx::FreeVisual()
{
  if (VisualInfo) {
    XFree(VisualInfo);
    VisualInfo = nullptr;
  }
  FBConfig = nullptr;
}

void TGLContextGlx::ContextCreate(const TGLContextRequirements &)
{
  // Stays null, which means no sharing, when there is no shared context or it is of another class.
  GLXContext Share = nullptr;
  if (auto *First = dynamic_cast<TGLContextGlx *>(SharedContext()))
    Share = First->Context;

  const bool Modern = TGLFeatures::RequestCapabilities() == rcForceModern;
  const bool Debug = TGLFeatures::Debug();
  // A plain request takes the older calls. A core profile or a debug context can only be asked for
  // through an attribute list, hence the ARB call.
  if (!HasGlx13)
    Context = glXCreateContext(Display, static_cast<XVisualInfo *>(VisualInfo), Share, True);
  else if (!Modern && !Debug)
    Context = glXCreateNewContext(Display, FBConfig, GLX_RGBA_TYPE, Share, True);
  else {
    if (!FHasCreateContextProfile)
      throw EGLContextNotPossible(
          "GLX_ARB_create_context_profile not available, cannot initialize context with "
          "\"core\" profile or debug bit");
    // With both options set the list holds version 3.3, the core profile bit and the debug flag,
    // then the closing zero: nine integers.
    std::vector<int> Attribs;
    if (Modern)
      Attribs.insert(Attribs.end(), {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                     GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB});
    if (Debug)
      Attribs.insert(Attribs.end(), {GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_DEBUG_BIT_ARB});
    Attribs.push_back(0);
    Context = glXCreateContextAttribsARB(Display, FBConfig, Share, True, Attribs.data());
  }
  // Comes before the null check, so that an X error behind a failed creation is looked at before
  // the general message.
  SyncAndCheckXlibErrors(Display);
  Check(Context != nullptr, "Could not initialize rendering context");
}

void TGLContextGlx::ContextDestroy()
{
  if (!Context)
    return;
  // GLX delays the destruction of a context that is still current, so it is released from the
  // thread first.
  if (glXGetCurrentContext && glXGetCurrentContext() == Context)
    glXMakeCurrent(Display, None, nullptr);
  glXDestroyContext(Display, Context);
  Context = nullptr;
}

void TGLContextGlx::MakeCurrent()
{
  Check(glXMakeCurrent(Display, WindowXID, Context), "glXMakeCurrent");
  CheckXlibErrors();
}

void TGLContextGlx::SwapBuffers()
{
  // Drawing still held in the batch has to reach GL before the swap, or it would miss this frame.
  TDrawableImage::FlushBatch();
  glXSwapBuffers(Display, WindowXID);
}

} // namespace zelmar
