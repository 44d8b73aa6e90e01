#pragma once
// What the current OpenGL context can do: Boolean features and limits derived from
// its version, extensions and queries, the choice between the fixed-function and
// the shader pipeline, and the capability report written to the log.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TGLVersion;
class TGLFeatures;

/* Which rendering approach the application asks for. */
enum TGLRequestCapabilities { rcAutomatic, rcForceFixedFunction, rcForceModern };

/* "automatic", "force-fixed-function", "force-modern". */
std::string CapabilitiesToStr(TGLRequestCapabilities Value);
/* The value whose name equals Name ignoring ASCII case; raises Exception
   "Invalid capabilities name "%s"" otherwise. */
TGLRequestCapabilities StrToCapabilities(const std::string &Name);

using TTextureCompressions = TEnumSet<TTextureCompression>;

/* The GPU-compressed formats the last context can upload, and whether that is known
   (false before the first context). */
extern TTextureCompressions GPUSupportedTextureCompressions;
extern bool GPUSupportedTextureCompressionsKnown;

/* Video memory as the NVX and ATI extensions report it, in kilobytes (0: not reported). */
class TGLMemoryInfo : public TObject {
  ZELMAR_CLASS_NAME(TGLMemoryInfo)
public:
  /* Reads the two extension flags through Features, then Refresh. */
  explicit TGLMemoryInfo(const TGLFeatures &AFeatures);
  /* Reads the amounts again. */
  void Refresh();
  /* CurrentAvailable < RequiredKb when known, else TextureFree < RequiredKb when known, else true. */
  bool LessTextureMemoryThan(Integer RequiredKb) const;

  bool HasNvxGpuMemoryInfo = false;
  bool HasAtiMemInfo = false;
  Integer Dedicated = 0;
  Integer TotalAvailable = 0;
  Integer CurrentAvailable = 0;
  Integer VboFree = 0;
  Integer TextureFree = 0;
  Integer RenderbufferFree = 0;

private:
  const TGLFeatures &FFeatures;
};

/* Capabilities of one context, made by InitializeGLInformation with the context
   current; its fields never change afterwards. */
class TGLFeatures : public TObject {
  ZELMAR_CLASS_NAME(TGLFeatures)
public:
  /* Detects everything (the context must be current). Raises when the requested
     capabilities cannot be had. The object is not published here: the caller makes
     it the global GLFeatures once it is complete. */
  explicit TGLFeatures(const TGLVersion &Version);
  ~TGLFeatures() override;

  /* Which approach the application asks for (default rcAutomatic). Changing it while
     a context is initialized (GLFeatures exists) raises. */
  static TGLRequestCapabilities RequestCapabilities();
  static void SetRequestCapabilities(TGLRequestCapabilities Value);
  /* Ask for a debug context with GL debug output (default false); same rule. */
  static bool Debug();
  static void SetDebug(bool Value);

  /* Name must begin with "GL_" (else Exception). Exact match among the
     GL_NUM_EXTENSIONS names on GL 3.0 and later, else a whole word of GL_EXTENSIONS. */
  bool HasExtension(const std::string &Name) const;
  /* MaxTextureUnitsFixedFunction or MaxTextureUnitsShaders, by the pipeline in use. */
  Integer MaxTextureUnits() const;
  /* 0 below 80 vertex uniform components, else (components - 80) div 16, at most 128. */
  Integer MaxSkinJointsInUniforms() const;
  /* The extension list for the report. */
  std::string AllExtensions() const;

  bool Version_1_2 = false, Version_1_3 = false, Version_1_4 = false, Version_1_5 = false;
  bool Version_2_0 = false, Version_2_1 = false;
  bool Version_3_0 = false, Version_3_1 = false, Version_3_2 = false, Version_3_3 = false;
  bool Version_4_0 = false;
  bool TextureFilterAnisotropic = false;
  bool NVMultisampleFilterHint = false;
  bool OcclusionQuery = false;
  Cardinal ClampToEdgeMode = 0;
  Integer MaxTextureSize = 0;
  Integer MaxLights = 0;
  Integer MaxCubeMapTextureSize = 0;
  Integer MaxTexture3DSize = 0;
  Single MaxTextureMaxAnisotropy = 0;
  Integer QueryCounterBits = 0;
  Integer MaxRenderbufferSize = 0;
  Integer MaxClipPlanes = 0;
  bool Multisample = false;
  Integer MaxTextureUnitsFixedFunction = 0;
  Integer MaxTextureUnitsShaders = 0;
  bool UseMultiTexturing = false;
  bool Texture3D = false;
  bool Framebuffer = false;
  bool FramebufferBlit = false;
  bool FBOMultiSampling = false;
  Integer CurrentMultiSampling = 1;
  bool PackedDepthStencil = false;
  bool ShadowVolumesPossible = false;
  bool TextureNonPowerOfTwo = false;
  bool TextureCubeMap = false;
  TTextureCompressions TextureCompression;
  bool VertexBufferObject = false;
  bool VertexArrayObject = false;
  bool BlendConstant = false;
  bool TextureFloat = false;
  bool TextureFloatLinear = false;
  bool TextureDepth = false;
  bool TextureDepthCompare = false;
  bool Shaders = false;
  bool EnableFixedFunction = false;
  std::unique_ptr<TGLMemoryInfo> Memory;
  TVector2Integer MaxViewportDimensions{0, 0};
  bool TextureModernFormatsAndSwizzle = false;
  Integer RedBits = 0, GreenBits = 0, BlueBits = 0, AlphaBits = 0, DepthBits = 0, StencilBits = 0;
  bool DoubleBuffer = false;
  TVector2 LineWidthRange{1, 8};
  bool TextureMaxLevel = false;
  bool TransformFeedback = false;
  Integer MaxFragmentUniformComponents = 0;
  Integer MaxVertexUniformComponents = 0;
  Cardinal DepthRenderbufferFormat = 0;
  Cardinal DepthTextureInternalFormat = 0;
  Cardinal DepthTextureType = 0;

private:
  void ReadBufferBits();
  const std::vector<std::string> &ExtensionNames() const;
  const std::string &ExtensionsString() const;

  mutable std::vector<std::string> FExtensionNames;
  mutable bool FExtensionNamesRead = false;
  mutable std::string FExtensionsString;
  mutable bool FExtensionsStringRead = false;
};

/* The multi-line capability report of the current context (GLVersion and GLFeatures
   must exist). */
std::string GLInformationString();
/* "OpenGL 4.6 (Nvidia) (modern rendering: True)" and the like. */
std::string GLInformationStringSummary();

} // namespace zelmar
