/*
 * Finds out what the current GL context can do and reports it as text. The constructor of
 * TGLFeatures runs once per context, in a fixed order: versions, extensions and entry points, then
 * limits and features, then the choice between shaders and fixed function, and last the values
 * that depend on that choice. The requested capabilities and the debug setting are process-wide
 * and must be settled before a context exists. The report functions at the end read the finished
 * object together with the parsed version.
 */
#include "engine/gl/gl_features.h"

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/gl/gl_debug_output.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/gl_version.h"

namespace zelmar {

TTextureCompressions GPUSupportedTextureCompressions;
// Tells an empty set that was really determined from one that no context has filled yet.
bool GPUSupportedTextureCompressionsKnown = false;

namespace {

// Shared by all contexts. The context creation code reads both settings to choose its attributes,
// and the TGLFeatures constructor reads them again to judge the result.
TGLRequestCapabilities FRequestCapabilities = rcAutomatic;
bool FDebug = false;

// Indexed by the enum value, so the order must follow TGLRequestCapabilities from rcAutomatic to
// rcForceModern.
constexpr const char *CapabilitiesNames[] = {"automatic", "force-fixed-function", "force-modern"};

const char *BoolToStr(bool Value)
{
  return Value ? "True" : "False";
}

void CheckNoContextInitialized(const char *Setter)
{
  // Existing features mean that a context was already created with the old setting, and a change
  // could no longer take effect on it.
  if (GLFeatures())
    throw Exception(
        Format("You cannot change \"%s\" once rendering context is already initialized.\n\n"
               "You can only change it before TZelmarWindow.Open and before "
               "TZelmarApplication.OnInitialize. In usual applications, put it in \"initialization\" "
               "of unit like GameInitialize that creates TZelmarWindow.",
               {Setter}));
}

} // namespace

std::string CapabilitiesToStr(TGLRequestCapabilities Value)
{
  // Guards the array index below against a value cast from outside the enum.
  if (Value < rcAutomatic || Value > rcForceModern)
    throw EInternalError("CapabilitiesToStr: Value?");
  return CapabilitiesNames[Value];
}

TGLRequestCapabilities StrToCapabilities(const std::string &Name)
{
  for (int i = rcAutomatic; i <= rcForceModern; ++i)
    if (SameTexts(Name, CapabilitiesNames[i], true))
      return static_cast<TGLRequestCapabilities>(i);
  // An unknown name raises instead of falling back to "automatic", so a mistyped setting does not
  // go unnoticed.
  throw Exception(Format("Invalid capabilities name \"%s\"", {Name}));
}

// TGLMemoryInfo ---------------------------------------------------------------

TGLMemoryInfo::TGLMemoryInfo(const TGLFeatures &AFeatures) : FFeatures(AFeatures)
{
  // The extensions are looked up once and remembered, so Refresh can be repeated at the cost of
  // the queries alone.
  HasNvxGpuMemoryInfo = FFeatures.HasExtension("GL_NVX_gpu_memory_info");
  HasAtiMemInfo = FFeatures.HasExtension("GL_ATI_meminfo");
  Refresh();
}

// Fields whose extension is absent are left untouched. The ATI part depends on VertexBufferObject
// and Framebuffer, so the object must be created after those two have their final values.
void TGLMemoryInfo::Refresh()
{
  if (HasNvxGpuMemoryInfo) {
    Dedicated = GLGetInteger(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX);
    TotalAvailable = GLGetInteger(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX);
    CurrentAvailable = GLGetInteger(GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX);
  }
  if (HasAtiMemInfo) {
    // Each query fills four integers; the first is the total free amount.
    auto First = [](GLenum Pname) {
      GLint V[4] = {};
      glGetIntegerv(Pname, V);
      return V[0];
    };
    if (FFeatures.VertexBufferObject)
      VboFree = First(GL_VBO_FREE_MEMORY_ATI);
    TextureFree = First(GL_TEXTURE_FREE_MEMORY_ATI);
    if (FFeatures.Framebuffer)
      RenderbufferFree = First(GL_RENDERBUFFER_FREE_MEMORY_ATI);
  }
}

// Compares in kilobytes, with the NVX figure preferred over the ATI one; 0 counts as unknown. With
// 300000 available and 262144 required the answer is false. When neither figure is known the
// answer is true, so callers assume that memory is short.
bool TGLMemoryInfo::LessTextureMemoryThan(Integer RequiredKb) const
{
  if (CurrentAvailable != 0)
    return CurrentAvailable < RequiredKb;
  if (TextureFree != 0)
    return TextureFree < RequiredKb;
  return true;
}

// TGLFeatures -----------------------------------------------------------------

TGLRequestCapabilities TGLFeatures::RequestCapabilities()
{
  return FRequestCapabilities;
}

void TGLFeatures::SetRequestCapabilities(TGLRequestCapabilities Value)
{
  // Setting the value already in force is accepted even after a context exists; only a real change
  // is refused.
  if (FRequestCapabilities == Value)
    return;
  CheckNoContextInitialized("TGLFeatures.SetRequestCapabilities");
  FRequestCapabilities = Value;
}

bool TGLFeatures::Debug()
{
  return FDebug;
}

void TGLFeatures::SetDebug(bool Value)
{
  if (FDebug == Value)
    return;
  CheckNoContextInitialized("TGLFeatures.Debug");
  FDebug = Value;
}

// Needs a current context, as most steps query GL. Later steps read fields set by earlier ones, so
// moving a step can change results without any error; HasExtension, for one, depends on
// Version_3_0.
TGLFeatures::TGLFeatures(const TGLVersion &Version)
{
  // 1. Versions; the shader-era ones stay false when fixed function is forced.
  Version_1_2 = Version.AtLeast(1, 2);
  Version_1_3 = Version.AtLeast(1, 3);
  Version_1_4 = Version.AtLeast(1, 4);
  Version_1_5 = Version.AtLeast(1, 5);
  // With fixed function forced on a 4.0 driver, Version_1_5 is true but Version_2_0 and above stay
  // false, which keeps off what is derived from them alone. It also makes HasExtension read the
  // single extension string instead of the indexed list.
  if (FRequestCapabilities != rcForceFixedFunction) {
    Version_2_0 = Version.AtLeast(2, 0);
    Version_2_1 = Version.AtLeast(2, 1);
    Version_3_0 = Version.AtLeast(3, 0);
    Version_3_1 = Version.AtLeast(3, 1);
    Version_3_2 = Version.AtLeast(3, 2);
    Version_3_3 = Version.AtLeast(3, 3);
    Version_4_0 = Version.AtLeast(4, 0);
  }

  // 2. Extension flags and entry points of this context, then debug output.
  LoadGLExtensionFlags();
  // Debug output needs its entry points loaded, or EnableGLDebugOutput raises. Enabling it this
  // early lets it cover the queries that follow.
  LoadGLEntryPoints();
  if (FDebug)
    EnableGLDebugOutput(*this);

  // 3.
  NVMultisampleFilterHint = HasExtension("GL_NV_multisample_filter_hint");
  // GL_CLAMP_TO_EDGE became core in OpenGL 1.2; older contexts get the nearest older mode.
  ClampToEdgeMode = Version_1_2 ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  MaxTextureSize = GLGetInteger(GL_MAX_TEXTURE_SIZE);
  // On a driver with this bug a reported 8192 becomes 2048, while a reported 1024 stays.
  if (Version.BuggyTextureSizeAbove2048 && MaxTextureSize > 2048)
    MaxTextureSize = 2048;
  MaxLights = 8;

  // 4.
  TextureCubeMap = Version_1_3;
  // The limit is asked for only when the feature exists, because an unknown enum would queue a GL
  // error. The other optional limits here follow the same pattern, with 0 for absent.
  MaxCubeMapTextureSize = TextureCubeMap ? GLGetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE) : 0;

  // 5.
  Texture3D = Version_1_2;
  if (Texture3D) {
    MaxTexture3DSize = GLGetInteger(GL_MAX_3D_TEXTURE_SIZE);
    // A zero limit contradicts the version, so the feature is withdrawn; code that tests Texture3D
    // then never meets a maximum size of 0.
    if (MaxTexture3DSize == 0) {
      Texture3D = false;
      WriteLog("OpenGL",
               "Buggy OpenGL 3D texture support: reported as supported, but GL_MAX_3D_TEXTURE_SIZE is "
               "zero. (Bug may be found on Mesa 7.0.4.)");
    }
  }

  // 6.
  TextureFilterAnisotropic = HasExtension("GL_EXT_texture_filter_anisotropic");
  MaxTextureMaxAnisotropy = TextureFilterAnisotropic ? GLGetFloat(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 0.0f;

  // 7.
  OcclusionQuery = Version_1_5;
  // glGetQueryiv belongs to OpenGL 1.5, so it is called only behind this test.
  if (OcclusionQuery) {
    GLint Bits = 0;
    glGetQueryiv(GL_SAMPLES_PASSED, GL_QUERY_COUNTER_BITS, &Bits);
    QueryCounterBits = Bits;
  }

  // 8.
  Framebuffer = Version_3_0 || GLExtensionFlag("GL_ARB_framebuffer_object");
  if (Framebuffer) {
    MaxRenderbufferSize = GLGetInteger(GL_MAX_RENDERBUFFER_SIZE);
    // The same withdrawal as for 3D textures. It has to come before FBOMultiSampling below, which
    // reads Framebuffer.
    if (MaxRenderbufferSize == 0) {
      Framebuffer = false;
      WriteLog("OpenGL",
               "Buggy OpenGL Framebuffer: reported as supported, but GL_MAX_RENDERBUFFER_SIZE is zero. "
               "(Bug may be found on Mesa 7.0.4.)");
    }
  }
  FramebufferBlit = Version_3_0;

  // 9.
  UseMultiTexturing = Version_1_3;
  MaxTextureUnitsFixedFunction = UseMultiTexturing ? 2 : 1;
  FBOMultiSampling =
      Framebuffer && GLExtensionFlag("GL_ARB_texture_multisample") && !Version.BuggyFBOMultiSampling;
  Multisample = Version_1_3 || HasExtension("GL_ARB_multisample");

  // 10.
  CurrentMultiSampling = 1;
  if (Multisample && GLGetInteger(GL_SAMPLE_BUFFERS) != 0) {
    CurrentMultiSampling = GLGetInteger(GL_SAMPLES);
    if (CurrentMultiSampling <= 1) {
      WriteWarningFormat(
          "MultiSampling",
          "We successfully got multi-sampling buffer, but only %d samples per pixel. This doesn't "
          "make much sense, assuming buggy OpenGL implementation, and anti-aliasing may not work.",
          {CurrentMultiSampling});
      CurrentMultiSampling = 1;
    }
  }

  // 11., 12.
  PackedDepthStencil = HasExtension("GL_EXT_packed_depth_stencil");
  // Has to run before ShadowVolumesPossible is worked out below, which reads StencilBits.
  ReadBufferBits();

  // 13.
  DepthRenderbufferFormat = GL_DEPTH_COMPONENT;
  DepthTextureInternalFormat = GL_DEPTH_COMPONENT;
  DepthTextureType = GL_UNSIGNED_BYTE;
  // Two-sided stencil operations are core since OpenGL 2.0. With 8 stencil bits on a 3.3 context
  // this is true; with fixed function forced it is false, because Version_2_0 is.
  ShadowVolumesPossible = StencilBits >= 4 && Version_2_0;
  TextureNonPowerOfTwo = Version_2_0 || HasExtension("GL_ARB_texture_non_power_of_two");

  // 14.
  TextureCompression = {};
  // Compressed texture uploads are core since OpenGL 1.3, so below that the set stays empty
  // whatever the extensions say. Several extensions can name the same format; adding it twice to
  // the set changes nothing.
  if (Version_1_3) {
    if (HasExtension("GL_OES_texture_compression_S3TC") || HasExtension("GL_EXT_texture_compression_s3tc") ||
        HasExtension("GL_NV_texture_compression_s3tc"))
      TextureCompression += {tcDxt1_RGB, tcDxt1_RGBA, tcDxt3, tcDxt5};
    if (HasExtension("GL_EXT_texture_compression_dxt1"))
      TextureCompression += {tcDxt1_RGB, tcDxt1_RGBA};
    if (HasExtension("GL_EXT_texture_compression_dxt3"))
      TextureCompression.Include(tcDxt3);
    if (HasExtension("GL_EXT_texture_compression_dxt5"))
      TextureCompression.Include(tcDxt5);
    if (HasExtension("GL_IMG_texture_compression_pvrtc"))
      TextureCompression += {tcPvrtc1_4bpp_RGB, tcPvrtc1_2bpp_RGB, tcPvrtc1_4bpp_RGBA, tcPvrtc1_2bpp_RGBA};
    if (HasExtension("GL_IMG_texture_compression_pvrtc2"))
      TextureCompression += {tcPvrtc2_4bpp, tcPvrtc2_2bpp};
    if (HasExtension("GL_AMD_compressed_ATC_texture") || HasExtension("GL_ATI_texture_compression_atitc"))
      TextureCompression += {tcATITC_RGB, tcATITC_RGBA_ExplicitAlpha, tcATITC_RGBA_InterpolatedAlpha};
    if (HasExtension("GL_OES_compressed_ETC1_RGB8_texture"))
      TextureCompression.Include(tcETC1);
    // Either ASTC extension adds the whole range. The loop relies on the ASTC values being
    // consecutive in the enum: a value placed between the two ends would be reported as supported
    // too.
    if (HasExtension("GL_KHR_texture_compression_astc_ldr") ||
        HasExtension("GL_KHR_texture_compression_astc_hdr"))
      for (int c = tcASTC_4x4_RGBA; c <= tcASTC_12x12_SRGB8_ALPHA8; ++c)
        TextureCompression.Include(static_cast<TTextureCompression>(c));
  }
  // Copied to globals so that code without a TGLFeatures object can ask. A context created later
  // overwrites the set.
  GPUSupportedTextureCompressions = TextureCompression;
  GPUSupportedTextureCompressionsKnown = true;

  // 15.
  VertexBufferObject = Version_1_5 && !Version.BuggyVBO;
  BlendConstant = Version_1_4;
  TextureFloat = HasExtension("GL_ATI_texture_float") || HasExtension("GL_ARB_texture_float") || Version_3_0;
  TextureFloatLinear = TextureFloat;
  TextureDepth = Version_1_4 || HasExtension("GL_ARB_depth_texture");
  TextureDepthCompare = Version_1_4 || HasExtension("GL_ARB_shadow");
  // Reached below OpenGL 1.4 when GL_ARB_shadow is listed but GL_ARB_depth_texture is not.
  // Comparison works on depth textures, so it cannot be kept alone.
  if (TextureDepthCompare && !TextureDepth) {
    WriteWarning("", "OpenGL(ES) feature TextureDepthCompare is not possible without TextureDepth, fixing");
    TextureDepthCompare = false;
  }

  // 16.
  Shaders = Version_2_0;
  // Modern rendering needs all three together. A 3.3 context with BuggyVBO set has
  // VertexBufferObject false, so it falls back to fixed function as a whole.
  EnableFixedFunction = !(UseMultiTexturing && Shaders && VertexBufferObject);
  if (EnableFixedFunction) {
    // Cleared so that the later steps and callers do not see a mix of the two pipelines.
    Shaders = false;
    VertexBufferObject = false;
  }

  // 17.
  if (FRequestCapabilities == rcForceFixedFunction) {
    if (Version.AtLeast(3, 1) && !HasExtension("GL_ARB_compatibility"))
      throw Exception("Requested deprecated fixed-function approach, but this is a modern context without "
                      "compatibility (ARB_compatibility). Cannot use fixed-function.");
    EnableFixedFunction = true;
    Shaders = false;
    VertexBufferObject = false;
  }

  // 18.
  MaxTextureUnitsShaders = Shaders ? GLGetInteger(GL_MAX_TEXTURE_IMAGE_UNITS) : 0;
  VertexArrayObject = !EnableFixedFunction && Version_3_0;
  MaxClipPlanes = GLGetInteger(GL_MAX_CLIP_PLANES);
  MaxViewportDimensions = GLGetInteger2(GL_MAX_VIEWPORT_DIMS);
  TextureModernFormatsAndSwizzle =
      !EnableFixedFunction &&
      (Version_3_3 || HasExtension("GL_ARB_texture_swizzle") || HasExtension("GL_EXT_texture_swizzle"));
  // The query is tied to Version_2_0; otherwise a fixed range of 1 to 8 is assumed.
  LineWidthRange = Version_2_0 ? GLGetFloat2(GL_ALIASED_LINE_WIDTH_RANGE) : TVector2{1.0f, 8.0f};
  TextureMaxLevel = Version_1_2;
  TransformFeedback = Version_3_0 && Shaders;
  MaxFragmentUniformComponents = Shaders ? GLGetInteger(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS) : 0;
  MaxVertexUniformComponents = Shaders ? GLGetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS) : 0;

  // 19. The memory information reads extensions through this object, not the global.
  Memory = std::make_unique<TGLMemoryInfo>(*this);

  // 20.
  if (FRequestCapabilities == rcForceModern && EnableFixedFunction)
    throw Exception(
        "Requested modern context, but it was detected that we have to use fixed-function. We failed "
        "to really get modern context.");

  // 21.
  CheckGLErrors("End of TGLFeatures.Create");
}

TGLFeatures::~TGLFeatures() = default;

// Uses attachment queries from OpenGL 3.2 on, because the core profile dropped GL_RED_BITS and its
// relatives. GL_BACK_LEFT, GL_DEPTH and GL_STENCIL name attachments of the default framebuffer, so
// that one must be bound for drawing during the call.
void TGLFeatures::ReadBufferBits()
{
  if (Version_3_2) {
    // Reports errors left by earlier calls first, since the queries below take whatever glGetError
    // returns as their own result.
    CheckGLErrors("before glGetFramebufferAttachmentParameteriv");
    auto Query = [](GLenum Attachment, GLenum Pname, const char *PnameName, Integer Fallback) -> Integer {
      // A default framebuffer without this buffer (a window made without depth or
      // stencil) has no attachment there: it has 0 bits, and asking for its size is an
      // error that the fallback would answer wrongly.
      GLint Type = GL_FRAMEBUFFER_DEFAULT;
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, Attachment,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &Type);
      // Only a successful answer of GL_NONE counts as an absent buffer. If this query itself
      // fails, the size query below still runs and decides.
      if (glGetError() == GL_NO_ERROR && Type == GL_NONE)
        return 0;
      GLint Value = 0;
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, Attachment, Pname, &Value);
      // Read here directly, so a failing size query ends as a warning and the fallback value, and
      // the failure does not stay queued for the next CheckGLErrors.
      const GLenum Error = glGetError();
      if (Error == GL_NO_ERROR)
        return Value;
      WriteWarningFormat(
          "",
          "glGetFramebufferAttachmentParameteriv failed with error.\n  Error: %s\n  Call parameters: "
          "Target=%d, Attachment=%d, Pname=%s.\n  We continue, assuming reasonable context "
          "properties: %d",
          {GLErrorString(Error), Int64(GL_DRAW_FRAMEBUFFER), Int64(Attachment), PnameName, Fallback});
      return Fallback;
    };
    // The last argument is the size assumed when the query fails: 8 bits for a color channel or
    // stencil, 24 for depth.
    RedBits = Query(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, "RED_SIZE", 8);
    GreenBits = Query(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, "GREEN_SIZE", 8);
    BlueBits = Query(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, "BLUE_SIZE", 8);
    AlphaBits = Query(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, "ALPHA_SIZE", 8);
    StencilBits = Query(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, "STENCIL_SIZE", 8);
    DepthBits = Query(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, "DEPTH_SIZE", 24);
    DoubleBuffer = true;
  } else {
    RedBits = GLGetInteger(GL_RED_BITS);
    GreenBits = GLGetInteger(GL_GREEN_BITS);
    BlueBits = GLGetInteger(GL_BLUE_BITS);
    AlphaBits = GLGetInteger(GL_ALPHA_BITS);
    StencilBits = GLGetInteger(GL_STENCIL_BITS);
    DepthBits = GLGetInteger(GL_DEPTH_BITS);
    DoubleBuffer = GLGetBoolean(GL_DOUBLEBUFFER);
  }
}

// Reads the list from GL on first use and keeps it, so the first call needs the context current.
// The returned reference points into this object and lives as long as it does.
const std::vector<std::string> &TGLFeatures::ExtensionNames() const
{
  if (!FExtensionNamesRead) {
    // Set before the queries, so an empty list is remembered as well and not asked for again.
    FExtensionNamesRead = true;
    const Integer Count = GLGetInteger(GL_NUM_EXTENSIONS);
    for (Integer i = 0; i < Count; ++i) {
      const GLubyte *Name = glGetStringi ? glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)) : nullptr;
      // A missing name is stored as an empty string: constructing from null is not allowed, and
      // the list keeps one entry per index.
      FExtensionNames.push_back(Name ? reinterpret_cast<const char *>(Name) : "");
    }
  }
  return FExtensionNames;
}

const std::string &TGLFeatures::ExtensionsString() const
{
  // Cached like the list above, but from the single string that serves contexts handled as older
  // than 3.0. A null answer becomes an empty string, which means no extensions.
  if (!FExtensionsStringRead) {
    FExtensionsStringRead = true;
    const GLubyte *S = glGetString(GL_EXTENSIONS);
    FExtensionsString = S ? reinterpret_cast<const char *>(S) : "";
  }
  return FExtensionsString;
}

bool TGLFeatures::HasExtension(const std::string &Name) const
{
  // Raises for a name such as "ARB_shadow", which could never match and would otherwise look like
  // an unsupported extension.
  if (!HasPrefix("GL_", Name, false))
    throw Exception("Using TGLFeatures.HasExtension with extension name without GL_ prefix: " + Name);
  // The indexed list is used from 3.0 on, because the core profile no longer accepts GL_EXTENSIONS
  // in glGetString.
  if (Version_3_0) {
    for (const std::string &e : ExtensionNames())
      if (e == Name)
        return true;
    return false;
  }
  // The spaces on both sides keep "GL_ARB_shadow" from matching inside "GL_ARB_shadow_ambient".
  return (" " + ExtensionsString() + " ").find(" " + Name + " ") != std::string::npos;
}

Integer TGLFeatures::MaxTextureUnits() const
{
  // Gives the limit of the pipeline in use. MaxTextureUnitsShaders is 0 under fixed function, so
  // reading that field directly would suggest no units at all.
  return EnableFixedFunction ? MaxTextureUnitsFixedFunction : MaxTextureUnitsShaders;
}

Integer TGLFeatures::MaxSkinJointsInUniforms() const
{
  // Avoids a negative count on small limits, including the 0 stored when there are no shaders.
  if (MaxVertexUniformComponents < 80)
    return 0;
  // 80 components are set aside and each joint takes 16. A limit of 1024 gives 944 / 16 = 59
  // joints; 4096 would give 251 and is capped at 128.
  const Integer Joints = (MaxVertexUniformComponents - 80) / 16;
  return Joints > 128 ? 128 : Joints;
}

// From 3.0 on, the names are numbered from 0, as in "2 extensions: (0) GL_A (1) GL_B "; below that
// the driver's string is returned unchanged.
std::string TGLFeatures::AllExtensions() const
{
  if (!Version_3_0)
    return ExtensionsString();
  const std::vector<std::string> &Names = ExtensionNames();
  std::string Result = Format("%d extensions: ", {Int64(Names.size())});
  for (size_t i = 0; i < Names.size(); ++i)
    Result += Format("(%d) %s ", {Int64(i), Names[i]});
  return Result;
}

// The report -------------------------------------------------------------------

namespace {

// Puts a rule of 40 dashes and the title above the lines. The last section of the report passes
// false, to end without blank lines.
std::string Section(const std::string &Title, const std::string &Lines, bool EmptyLineAfter = true)
{
  return std::string(40, '-') + "\n" + Title + "\n\n" + Lines + (EmptyLineAfter ? "\n\n" : "");
}

std::string CompressionsToStr(TTextureCompressions Set)
{
  std::string Result;
  // Uses the enum value both as set member and as index into TextureCompressionInfo, so the two
  // must stay in the same order. An empty set gives "[]".
  for (int c = 0; c < TextureCompressionCount; ++c)
    if (Set.Contains(static_cast<TTextureCompression>(c)))
      Result = AppendWithSeparator(Result, ", ", TextureCompressionInfo[c].Name);
  return "[" + Result + "]";
}

std::string MemoryLines(const TGLMemoryInfo &M)
{
  std::string Result;
  auto Line = [&Result](const char *Name, Integer Kb) {
    // A figure of 0 is unknown and gets no line, so the result is empty when neither memory
    // extension is present. Otherwise 2097152 kb is shown as 2048 mb; the division drops the
    // remainder, so 1500 kb shows as 1 mb.
    if (Kb != 0)
      Result += Format("  %s: %d mb (%d kb)\n", {Name, Kb / 1024, Kb});
  };
  Line("Dedicated video memory", M.Dedicated);
  Line("Total available memory", M.TotalAvailable);
  Line("Currently available dedicated video memory", M.CurrentAvailable);
  Line("VBO free memory", M.VboFree);
  Line("Texture free memory", M.TextureFree);
  Line("Renderbuffer free memory", M.RenderbufferFree);
  return Result;
}

} // namespace

std::string GLInformationString()
{
  // Both pointers are used without a test, so the version and features of a context must already
  // be set. Most values are those found at creation, and the memory figures are from the last
  // Refresh.
  const TGLVersion &V = *GLVersion();
  const TGLFeatures &F = *GLFeatures();
  std::string Result = "OpenGL information (detected by " + GetApplicationName() + "):\n\n";

  Result += Section(
      "Basic information:",
      "  Context requested: " + CapabilitiesToStr(TGLFeatures::RequestCapabilities()) + "\n\n" +
          "  Version string: " + V.VersionString + "\n" +
          Format("  Version parsed: major: %d, minor: %d, release exists: %s, release: %d, vendor-specific "
                 "information: \"%s\"\n",
                 {V.Major, V.Minor, BoolToStr(V.ReleaseExists), V.Release, V.VendorVersion}) +
          Format("  Version in suffix, specific to vendor: major: %d, minor: %d, release: %d\n\n  Vendor "
                 "string: "
                 "%s\n  Vendor type: %s\n  Special vendors:\n    Fglrx: %s\n    Mesa: %s\n\n  Renderer: %s",
                 {V.VendorMajor, V.VendorMinor, V.VendorRelease, V.Vendor, VendorTypeToStr(V.VendorType),
                  BoolToStr(V.Fglrx), BoolToStr(V.Mesa), V.Renderer}));

  // These are the flags after the requested capabilities were applied. With fixed function forced,
  // a context parsed as 4.0 still shows False from 2.0 upwards.
  const std::pair<const char *, bool> Versions[] = {
      {"1.2", F.Version_1_2}, {"1.3", F.Version_1_3}, {"1.4", F.Version_1_4}, {"1.5", F.Version_1_5},
      {"2.0", F.Version_2_0}, {"2.1", F.Version_2_1}, {"3.0", F.Version_3_0}, {"3.1", F.Version_3_1},
      {"3.2", F.Version_3_2}, {"3.3", F.Version_3_3}, {"4.0", F.Version_4_0}};
  std::string VersionLines;
  for (const auto &[Name, Value] : Versions)
    VersionLines =
        AppendWithSeparator(VersionLines, "\n", std::string("  ") + Name + ": " + BoolToStr(Value));
  Result += Section("Determined versions:", VersionLines);

  const std::pair<const char *, std::string> Features[] = {
      {"Shaders (GLSL)", BoolToStr(F.Shaders)},
      {"Multi-texturing", BoolToStr(F.UseMultiTexturing)},
      {"Framebuffer Object", BoolToStr(F.Framebuffer)},
      {"Multi-sampling for FBO buffers and textures", BoolToStr(F.FBOMultiSampling)},
      {"Vertex Buffer Object", BoolToStr(F.VertexBufferObject)},
      {"Vertex Array Object", BoolToStr(F.VertexArrayObject)},
      {"GenerateMipmap available (and reliable)", BoolToStr(HasGenerateMipmap())},
      {"Cube map textures", BoolToStr(F.TextureCubeMap)},
      {"Compressed textures supported", CompressionsToStr(F.TextureCompression)},
      {"3D textures", BoolToStr(F.Texture3D)},
      {"Textures non-power-of-2", BoolToStr(F.TextureNonPowerOfTwo)},
      {"Blend constant parameter", BoolToStr(F.BlendConstant)},
      {"Float textures", BoolToStr(F.TextureFloat)},
      {"Linear filtering of float textures", BoolToStr(F.TextureFloatLinear)},
      {"Depth textures", BoolToStr(F.TextureDepth)},
      {"Shadow samplers (necessary for shadow maps)", BoolToStr(F.TextureDepthCompare)},
      {"Packed depth + stencil", BoolToStr(F.PackedDepthStencil)},
      {"Texture Modern Formats + Swizzle", BoolToStr(F.TextureModernFormatsAndSwizzle)},
      {"Shadow Volumes Possible (stencil buffer, two-sided stencil operations)",
       BoolToStr(F.ShadowVolumesPossible)},
      {"Occlusion Query", BoolToStr(F.OcclusionQuery)},
      {"Texture Max Level", BoolToStr(F.TextureMaxLevel)},
      {"Transform Feedback Varyings", BoolToStr(F.TransformFeedback)},
  };
  std::string FeatureLines;
  // Each entry ends with a newline here, whereas the version lines above are only separated by
  // one; the blank line before the fixed-function entry comes from that difference.
  for (const auto &[Name, Value] : Features)
    FeatureLines += std::string("  ") + Name + ": " + Value + "\n";
  FeatureLines += std::string("\n  Necessary to use deprecated fixed-function pipeline: ") +
                  BoolToStr(F.EnableFixedFunction) + "\n\n  All extensions: " + F.AllExtensions();
  Result += Section("Features:", FeatureLines);

  Result += Section(
      "Bugs:",
      Format("  Buggy VBO: %s\n  Buggy FBO rendering to multi-sampling texture: %s\n  Buggy FBO rendering to "
             "cube "
             "map texture: %s\n  Buggy swap buffers with non-standard glViewport: %s\n  Buggy 32-bit depth "
             "buffer: "
             "%s\n  Buggy GLSL gl_FrontFacing: %s\n  Buggy GLSL read varying: %s\n  Buggy Texture Size Above "
             "2048: %s\n  Buggy Shader Bump Mapping num_steps: %s",
             {BoolToStr(V.BuggyVBO), BoolToStr(V.BuggyFBOMultiSampling), BoolToStr(V.BuggyFBOCubeMap),
              BoolToStr(V.BuggySwapNonStandardViewport), BoolToStr(V.BuggyDepth32),
              BoolToStr(V.BuggyGLSLFrontFacing), BoolToStr(V.BuggyGLSLReadVarying),
              BoolToStr(V.BuggyTextureSizeAbove2048), BoolToStr(V.BuggyShaderBumpMappingNumSteps)}));

  Result += Section(
      "Current buffers bit depths:",
      Format(
          "  Color buffer (red, green, blue, alpha): %d / %d / %d / %d\n  Depth: %d\n  Stencil: %d\n  Double "
          "buffer: %s\n  Multi-sampling (full-screen anti-aliasing) possible: %s\n    Current: %d samples "
          "per "
          "pixel",
          {F.RedBits, F.GreenBits, F.BlueBits, F.AlphaBits, F.DepthBits, F.StencilBits,
           BoolToStr(F.DoubleBuffer), BoolToStr(F.Multisample), F.CurrentMultiSampling}));

  // A text replaces the number when the feature is absent, so that the stored 0 is not taken for a
  // measured limit.
  const std::string Anisotropy = F.TextureFilterAnisotropic ? FloatToStrWithDot(F.MaxTextureMaxAnisotropy)
                                                            : "EXT_texture_filter_anisotropic not available";
  const std::string QueryBits =
      F.OcclusionQuery ? Format("%d", {F.QueryCounterBits}) : std::string("Occlusion query not available");
  Result += Section(
      "Limits:",
      Format("  Max clip planes: %d\n  Max lights (fixed-function limit): %d\n  Max texture size: %d\n  Max "
             "viewport dims (width, height): %d %d\n  Max texture units (shader pipeline): %d\n  Max texture "
             "units "
             "(fixed-function): %d\n  Max cube map texture size: %d\n  Max 3d texture size: %d\n  Max "
             "texture max "
             "anisotropy: %s\n  Occlusion query counter bits: %s\n  Max renderbuffer size: %d\n  Max line "
             "width: "
             "%s\n  Max fragment uniform components: %d\n  Max vertex uniform components: %d\n  Max skin "
             "joints in "
             "uniforms: %d",
             {F.MaxClipPlanes, F.MaxLights, F.MaxTextureSize, F.MaxViewportDimensions.X,
              F.MaxViewportDimensions.Y, F.MaxTextureUnitsShaders, F.MaxTextureUnitsFixedFunction,
              F.MaxCubeMapTextureSize, F.MaxTexture3DSize, Anisotropy, QueryBits, F.MaxRenderbufferSize,
              F.LineWidthRange.ToString(), F.MaxFragmentUniformComponents, F.MaxVertexUniformComponents,
              F.MaxSkinJointsInUniforms()}));

  Result += Section("Memory:", MemoryLines(*F.Memory), false);

  // Listing extensions may have queried GL just now. The check can raise a recorded debug error,
  // and then no report is returned.
  CheckGLErrors("End of GLInformationString");
  return Result;
}

std::string GLInformationStringSummary()
{
  const TGLVersion &V = *GLVersion();
  const TGLFeatures &F = *GLFeatures();
  // An unrecognized vendor is left out: a 3.3 context of type gvOther that uses shaders gives
  // "OpenGL 3.3 (modern rendering: True)".
  return Format("%s %d.%d%s (modern rendering: %s)",
                {"OpenGL", V.Major, V.Minor,
                 V.VendorType == gvOther ? std::string() : " (" + VendorTypeToStr(V.VendorType) + ")",
                 BoolToStr(!F.EnableFixedFunction)});
}

} // namespace zelmar
