/*
 * Draws a control and its children into an off-screen texture, then runs GLSL effects over that
 * image in turn, the last one straight onto the screen. Render collects the passes and opens the
 * capture, the children draw into it, and RenderAfterChildren closes it and plays the passes.
 * Passes come from X3D effect nodes in a private scene, plus those a subclass adds; node programs
 * are linked on demand and kept by code, depth need and sample count. Two colour textures swap
 * roles between passes, one read while the other is written. If capture is impossible, the control
 * is drawn without effects.
 */
#include "engine/viewport/screen_effects.h"

#include <algorithm>
#include <cstring>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/render/render_caches.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_custom_shaders.h"
#include "engine/render/world_root_transform.h"
#include "engine/transform/camera.h"
#include "engine/transform/render_params.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"

namespace zelmar {

namespace {

// Goes in front of an effect's fragment code, with the defines from GlslEffectLibrary choosing the
// variant. Positions given to screen_ functions are whole pixels, to screenf_ functions float
// pixels, and to screenf_01_ functions the range 0 to 1. In the plain variant an integer position
// gets half a pixel added to hit the texel centre: pixel 0 on a screen 100 wide reads at 0.005.
// The multi-sampling variant fetches exact texels and averages their samples, while its fast depth
// functions take sample 0 alone.
const char *const EffectLibraryText = R"(
#ifdef MULTI_SAMPLING
#extension GL_ARB_texture_multisample : enable
#endif
#ifdef ZELMAR_SCREEN_EFFECT_VERSION_150
#define gl_FragColor zelmar_FragColor
out vec4 zelmar_FragColor;
#endif
#ifdef MULTI_SAMPLING
uniform sampler2DMS screen;
#ifdef DEPTH
uniform sampler2DMS screen_depth;
#endif
#else
uniform sampler2D screen;
#ifdef DEPTH
uniform sampler2D screen_depth;
#endif
#endif
varying vec2 screenf_01_position;
uniform int screen_width;
uniform int screen_height;

ivec2 screen_position()
{
  return ivec2(int(screenf_01_position.s * float(screen_width)),
               int(screenf_01_position.t * float(screen_height)));
}
int screen_x() { return screen_position().x; }
int screen_y() { return screen_position().y; }
vec2 screenf_position() { return screenf_01_position * vec2(screen_width, screen_height); }
float screenf_x() { return screenf_position().x; }
float screenf_y() { return screenf_position().y; }

#ifdef MULTI_SAMPLING
/* Only these sample counts have an average. */
#if defined(MULTI_SAMPLING_16)
const int screen_samples = 16;
#elif defined(MULTI_SAMPLING_8)
const int screen_samples = 8;
#elif defined(MULTI_SAMPLING_4)
const int screen_samples = 4;
#elif defined(MULTI_SAMPLING_2)
const int screen_samples = 2;
#endif
vec4 screen_get_color(ivec2 position)
{
  vec4 sum = vec4(0.0);
  for (int i = 0; i < screen_samples; i++)
    sum += texelFetch(screen, position, i);
  return sum / float(screen_samples);
}
vec4 screenf_get_color(vec2 position) { return screen_get_color(ivec2(position)); }
vec4 screenf_get_original_color() { return screenf_get_color(screenf_position()); }
vec4 screenf_01_get_color(vec2 position_01)
{
  return screenf_get_color(position_01 * vec2(screen_width, screen_height));
}
#ifdef DEPTH
float screen_get_depth(ivec2 position)
{
  float sum = 0.0;
  for (int i = 0; i < screen_samples; i++)
    sum += texelFetch(screen_depth, position, i).r;
  return sum / float(screen_samples);
}
float screen_get_depth_fast(ivec2 position) { return texelFetch(screen_depth, position, 0).r; }
float screenf_get_depth(vec2 position) { return screen_get_depth(ivec2(position)); }
float screenf_01_get_depth(vec2 position_01)
{
  return screenf_get_depth(position_01 * vec2(screen_width, screen_height));
}
float screenf_get_original_depth() { return screenf_get_depth(screenf_position()); }
float screenf_get_depth_fast(vec2 position) { return screen_get_depth_fast(ivec2(position)); }
#endif

#else
vec4 screen_get_color(ivec2 position)
{
  return texture2D(screen, (vec2(position) + vec2(0.5)) / vec2(screen_width, screen_height));
}
vec4 screenf_get_color(vec2 position)
{
  return texture2D(screen, position / vec2(screen_width, screen_height));
}
vec4 screenf_get_original_color() { return texture2D(screen, screenf_01_position); }
vec4 screenf_01_get_color(vec2 position_01) { return texture2D(screen, position_01); }
#ifdef DEPTH
float screen_get_depth(ivec2 position)
{
  return texture2D(screen_depth, (vec2(position) + vec2(0.5)) / vec2(screen_width, screen_height)).r;
}
float screen_get_depth_fast(ivec2 position) { return screen_get_depth(position); }
float screenf_get_depth(vec2 position)
{
  return texture2D(screen_depth, position / vec2(screen_width, screen_height)).r;
}
float screenf_01_get_depth(vec2 position_01) { return texture2D(screen_depth, position_01).r; }
float screenf_get_original_depth() { return texture2D(screen_depth, screenf_01_position).r; }
float screenf_get_depth_fast(vec2 position) { return screenf_get_depth(position); }
#endif
#endif
)";

/* Where the sample-count warning sends the user (the project keeps no web forum). */
const char *const ScreenEffectsForumUrl = "the engine's source repository";

/* Corners: position (x, y), texture coordinate (s, t); 64 bytes. */
const float QuadData[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};

// Receives nodes one by one from EnumerateNodesOfClass and appends the accepted effects to a list
// it doesn't own, which must outlive the walk. Disabled effects are dropped unless OnlyEnabled is
// false.
struct TScreenEffectCollector {
  std::vector<TScreenEffectNode *> *Nodes;
  bool OnlyEnabled = true;
  void Add(TX3DNode *Node)
  {
    auto *Effect = dynamic_cast<TScreenEffectNode *>(Node);
    if (Effect != nullptr && (!OnlyEnabled || Effect->Enabled()))
      Nodes->push_back(Effect);
  }
};

} // namespace

// The quad's corners are already in clip space (-1 to 1), so they pass through without a matrix.
// The varying must keep the name the effect library declares, or the two stages won't link.
const std::string &EffectQuadVertexShader()
{
  // Simple GLSL shader to apply 2D screen quad (desktop GLSL and GLSL ES 2.0 alike).
  static const std::string Text = "attribute vec2 vertex;\n"
                                  "attribute vec2 tex_coord;\n"
                                  "varying vec2 screenf_01_position;\n"
                                  "void main(void)\n"
                                  "{\n"
                                  "  gl_Position = vec4(vertex, 0.0, 1.0);\n"
                                  "  screenf_01_position = tex_coord;\n"
                                  "}\n";
  return Text;
}

// Gives 1 when there is no GL context, when framebuffers can't be multi-sampled or when the
// context has a single sample. The capture textures, the GLSL library and the program key rely on
// this one answer, so that textures and shaders agree on the sampler type.
Integer ScreenEffectsSamples()
{
  const TGLFeatures *F = GLFeatures();
  return F != nullptr && F->FBOMultiSampling && F->CurrentMultiSampling > 1 ? F->CurrentMultiSampling : 1;
}

// Builds the text as version prelude, defines, then the library. The version line must come first
// because GLSL allows only comments and white space before it. With depth and 4 samples the
// defines are DEPTH, MULTI_SAMPLING and MULTI_SAMPLING_4.
std::string GlslEffectLibrary(bool Depth)
{
  std::string Result;
  const Integer Samples = ScreenEffectsSamples();
  // A GL 3.1 context upgrades GLSL by a prelude that declares an output, after which no
  // #extension may follow: a multi-sampling library declares its version itself (1.50,
  // where sampler2DMS is core), with the prelude's renames.
  const TGLFeatures *F = GLFeatures();
  if (Samples > 1 && GLSLUpgradeVersion && F != nullptr && F->Version_3_1)
    Result += "#version 150\n#define ZELMAR_GLSL_VERSION_UPGRADE\n#define ZELMAR_SCREEN_EFFECT_VERSION_150\n"
              "#define varying in\n#define texture2D texture\n";
  if (Depth)
    Result += "#define DEPTH\n";
  if (Samples > 1) {
    Result += "#define MULTI_SAMPLING\n#define MULTI_SAMPLING_" + std::to_string(Samples) + "\n";
    // For a count such as 6 no branch of the library declares screen_samples, so the shader can't
    // compile; the warning explains this ahead of the link error.
    if (Samples != 2 && Samples != 4 && Samples != 8 && Samples != 16)
      WriteWarning("Screen Effects",
                   Format("Our GLSL library for screen effects is not prepared for your number of samples "
                          "(anti-aliasing): %d. This may indicate that your GPU is very new or very weird. "
                          "Please submit this as a bug (see %s for links to forum, bug tracker and more), "
                          "citing this message. For now, screen effects will not work.",
                          {Samples, ScreenEffectsForumUrl}));
  }
  return Result + EffectLibraryText;
}

// TGLSLScreenEffect ----------------------------------------------------------------

TGLSLScreenEffect::TGLSLScreenEffect()
{
  // An effect need not use every library uniform, and GLSL compilers drop unused ones, so a
  // missing uniform must not count as an error.
  UniformMissingMode = umIgnore;
  Name = "TGLSLScreenEffect";
}

// Attaches both stages this late because NeedsDepth selects the library variant and may be set
// until now. The effect's code follows the library so that it can call its functions. Throws
// EGLSLError when no effect code was given.
void TGLSLScreenEffect::Link()
{
  if (FScreenEffectShader.empty())
    throw EGLSLError("TGLSLScreenEffect shader not assigned by AttachScreenEffectShader method");
  AttachVertexShader(EffectQuadVertexShader());
  AttachFragmentShader(GlslEffectLibrary(NeedsDepth) + FScreenEffectShader);
  TGLSLProgram::Link();
}

// TScreenEffectsRenderer -------------------------------------------------------------

TScreenEffectsRenderer::TScreenEffectsRenderer() = default;

TScreenEffectsRenderer::~TScreenEffectsRenderer()
{
  GLContextClose();
}

// Uses the override when one is set, otherwise makes a private cache at the first request.
// DrawQuad passes it on for textures held in shader fields.
TRendererCache &TScreenEffectsRenderer::Cache()
{
  if (FCacheOverride != nullptr)
    return *FCacheOverride;
  if (FOwnCache == nullptr)
    FOwnCache = std::make_unique<TRendererCache>();
  return *FOwnCache;
}

// Zeroed names make the next BeginCapture create everything again. The render target goes too,
// since it was set up with these textures.
void TScreenEffectsRenderer::FreeTextures()
{
  for (Cardinal *T : {&FDestination, &FSource, &FDepth})
    if (*T != 0) {
      TextureMemoryProfiler().Deallocate(*T);
      glDeleteTextures(1, T);
      *T = 0;
    }
  FRenderTarget.reset();
}

// Can be called repeatedly: once the members are empty, the early return makes no GL calls, which
// matters in the destructor when the context has already gone.
void TScreenEffectsRenderer::GLContextClose()
{
  if (FDestination == 0 && FSource == 0 && FDepth == 0 && FQuadBuffer == 0 && FRenderTarget == nullptr &&
      FPrograms.empty())
    return;
  FreeTextures();
  FWidth = FHeight = 0;
  if (FQuadBuffer != 0) {
    glDeleteBuffers(1, &FQuadBuffer);
    FQuadBuffer = 0;
  }
  FQuadVao.reset();
  FPrograms.clear();
}

// Shadow volumes count in the stencil buffer, so content that uses them needs one in the capture
// just as on the screen.
bool TScreenEffectsRenderer::WantStencil()
{
  const TGLFeatures *F = GLFeatures();
  return F != nullptr && F->ShadowVolumesPossible;
}

// WantStencil is tested first, so GLFeatures is known to be non-null when it is dereferenced.
bool TScreenEffectsRenderer::PackedDepthStencil()
{
  // The render target attaches the depth texture as the stencil too when they come
  // packed: the texture must then hold both.
  return WantStencil() && GLFeatures()->PackedDepthStencil;
}

// Allocates an empty texture from the current FWidth, FHeight, FTarget and FSamples, so
// BeginCapture must set those first. The new texture is still bound on return.
Cardinal TScreenEffectsRenderer::NewTexture(bool Depth)
{
  Cardinal T = 0;
  glGenTextures(1, &T);
  glBindTexture(FTarget, T);
  const TGLFeatures *F = GLFeatures();
  if (FTarget == GL_TEXTURE_2D_MULTISAMPLE) {
    // Fixed sample locations: every texture of the chain and the depth agree.
    const GLenum DepthFormat = PackedDepthStencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, GLsizei(FSamples), Depth ? DepthFormat : GL_RGB8,
                            FWidth, FHeight, GL_TRUE);
  } else {
    // Only level 0 exists, so GL's default mipmapping filter would leave the texture incomplete.
    // Clamping gives an effect that reads past the border the edge pixel instead of one from the
    // opposite side. Multi-sample textures accept no such parameters, hence the separate branch.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Packed depth and stencil need their own format and type. Otherwise the features may name a
    // depth format and type, and a zero there selects the generic one.
    if (Depth && PackedDepthStencil())
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, FWidth, FHeight, 0, GL_DEPTH_STENCIL,
                   GL_UNSIGNED_INT_24_8, nullptr);
    else if (Depth)
      glTexImage2D(GL_TEXTURE_2D, 0,
                   F->DepthTextureInternalFormat != 0 ? F->DepthTextureInternalFormat : GL_DEPTH_COMPONENT,
                   FWidth, FHeight, 0, GL_DEPTH_COMPONENT,
                   F->DepthTextureType != 0 ? F->DepthTextureType : GL_UNSIGNED_INT, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, FWidth, FHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  }
  // The reported size is an estimate of 3 bytes per colour sample and 4 per depth sample: 800 x
  // 600 with 4 samples gives 5,760,000 bytes of colour. The cast on the first factor keeps the
  // whole product in 64 bits.
  TextureMemoryProfiler().Allocate(T, "screen-contents", Depth ? "depth" : "rgb",
                                   Int64(FWidth) * FHeight * (Depth ? 4 : 3) * FSamples, false, FWidth,
                                   FHeight, 1);
  return T;
}

// Redirects drawing into FDestination; after true the caller must finish with EndCapture. False
// comes before any state is changed, so the caller can simply draw to the screen. It is returned
// without shaders, for an empty or too large rectangle, or when depth is wanted but depth textures
// aren't supported.
bool TScreenEffectsRenderer::BeginCapture(const TRectangle &Rect, bool NeedDepth)
{
  const TGLFeatures *F = GLFeatures();
  // Widened to 64 bits so that large unsigned sizes compare correctly with the signed limits.
  const Int64 W = Rect.Width, H = Rect.Height;
  if (F == nullptr || !F->Shaders || F->EnableFixedFunction || W <= 0 || H <= 0 || W > F->MaxTextureSize ||
      H > F->MaxTextureSize || (NeedDepth && !F->TextureDepth))
    return false;
  const Integer Samples = ScreenEffectsSamples();
  // Textures are kept from frame to frame and rebuilt when the size, the sample count or the need
  // for depth changes. Going from 800 x 600 to 801 x 600 is enough, because texture and rectangle
  // must match pixel for pixel.
  if (FDestination == 0 || FSource == 0 || (FDepth != 0) != NeedDepth || FRenderTarget == nullptr ||
      W != FWidth || H != FHeight || Samples != FSamples) {
    FreeTextures();
    FWidth = Integer(W);
    FHeight = Integer(H);
    FNeedDepth = NeedDepth;
    // With a multi-sampled context the capture keeps every sample; the effects average
    // them (the library's MULTI_SAMPLING functions), so edges stay anti-aliased.
    FSamples = Samples;
    FTarget = Samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    FDestination = NewTexture(false);
    FSource = NewTexture(false);
    if (NeedDepth)
      FDepth = NewTexture(true);
    glBindTexture(FTarget, 0);
    FRenderTarget = std::make_unique<TGLRenderToTexture>(FWidth, FHeight);
    FRenderTarget->SetTexture(FDestination, FTarget);
    FRenderTarget->BindTarget = FTarget;
    FRenderTarget->MultiSampling = Cardinal(Samples);
    FRenderTarget->WantStencil = WantStencil();
    if (NeedDepth) {
      FRenderTarget->Attachments = tbColorAndDepth;
      FRenderTarget->DepthTextureName = FDepth;
      FRenderTarget->DepthAttachTarget = FTarget;
    } else
      FRenderTarget->Attachments = tbColor;
    FRenderTarget->GLContextOpen();
    ++FTexturesCreated;
    WriteLog("Screen effects", "Created texture for screen effects, with size " + std::to_string(FWidth) +
                                   " x " + std::to_string(FHeight) +
                                   ", with depth texture: " + (NeedDepth ? "True" : "False"));
  }
  TRenderContext *C = RenderContext();
  // EndCapture restores these two values. There is one slot for each, so captures on the same
  // renderer can't be nested.
  FSavedViewport = C->Viewport();
  FSavedDelta = C->ViewportDelta();
  C->SetViewport(Rect);
  // Content is still laid out in window coordinates, and the shift moves it to the texture's
  // origin: a rectangle at (100, 50) gets the delta (-100, -50), so its corner lands on pixel (0,
  // 0).
  C->SetViewportDelta(TVector2Integer(-Rect.Left, -Rect.Bottom));
  FRenderTarget->RenderBegin();
  // The swaps in EndCapture change which texture is FDestination, so the colour attachment is set
  // again after RenderBegin instead of relying on the one from creation.
  FRenderTarget->SetTexture(FDestination, FTarget);
  return true;
}

// Ends the capture and applies Passes in order. With three passes, the loop draws the first two
// into textures and the third goes to the screen at Rect; with one pass the loop body is skipped.
// Viewport, delta, projection and the two GL tests are put back for whatever is drawn next.
void TScreenEffectsRenderer::EndCapture(const TRectangle &Rect, std::span<const TScreenEffectPass> Passes)
{
  TRenderContext *C = RenderContext();
  FRenderTarget->RenderEnd();
  // The finished capture becomes the source and the other texture is free to be written. Sampling
  // a texture while rendering into it is undefined in GL, so each texture pass ends with the same
  // swap.
  std::swap(FDestination, FSource);
  const TMatrix4 SavedProjection = C->ProjectionMatrix();
  OrthoProjection(TFloatRectangle{0, 0, Single(FWidth), Single(FHeight)}, -1, 1);
  C->SetViewportDelta(TVector2Integer(0, 0));
  C->SetViewport(TRectangle{0, 0, Cardinal(FWidth), Cardinal(FHeight)});
  // The quad must cover its whole area whatever the depth buffer holds. With the test off GL
  // writes no depth either, so FDepth keeps the captured values for later passes.
  const bool DepthTest = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  // The passes between textures fill them whole; clipping applies to the last one only.
  const bool ScissorTest = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  // Written as i + 1 < size because size - 1 would wrap around for an empty list.
  for (std::size_t i = 0; i + 1 < Passes.size(); ++i) {
    FRenderTarget->RenderBegin();
    FRenderTarget->SetTexture(FDestination, FTarget);
    DrawQuad(Passes[i]);
    FRenderTarget->RenderEnd();
    std::swap(FDestination, FSource);
  }
  C->SetViewportDelta(TVector2Integer(0, 0));
  C->SetViewport(Rect);
  if (ScissorTest)
    glEnable(GL_SCISSOR_TEST);
  // With an empty list the captured image would not be drawn at all, which is why Render starts a
  // capture only when it has a pass.
  if (!Passes.empty())
    DrawQuad(Passes.back());
  if (DepthTest)
    glEnable(GL_DEPTH_TEST);
  C->SetViewportDelta(FSavedDelta);
  C->SetViewport(FSavedViewport);
  C->SetProjectionMatrix(SavedProjection);
}

// Runs one program over the quad, reading FSource and, if captured, FDepth, and writes to whatever
// target and viewport the caller has set. The vertex buffer and array object are made on first use
// and live until GLContextClose.
void TScreenEffectsRenderer::DrawQuad(TScreenEffectPass Pass)
{
  TRenderContext *C = RenderContext();
  if (FQuadBuffer == 0) {
    glGenBuffers(1, &FQuadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, FQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadData), QuadData, GL_STATIC_DRAW);
    FQuadVao = std::make_unique<TVertexArrayObject>(nullptr);
  }
  TGLSLProgram *P = Pass.Program;
  C->SetCurrentProgram(P);
  glBindBuffer(GL_ARRAY_BUFFER, FQuadBuffer);
  // Counts the units taken by the screen textures: 1 without depth, 2 with it. Textures from
  // shader fields start at that unit number, so they can't replace the screen or its depth.
  Cardinal BoundUnits = 1;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(FTarget, FSource);
  if (FNeedDepth) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(FTarget, FDepth);
    glActiveTexture(GL_TEXTURE0);
    BoundUnits = 2;
  }
  P->SetUniform("screen", Integer(0), umIgnore);
  if (FNeedDepth)
    P->SetUniform("screen_depth", Integer(1), umIgnore);
  P->SetUniform("screen_width", FWidth, umIgnore);
  P->SetUniform("screen_height", FHeight, umIgnore);
  P->PrepareUniforms(BoundUnits);
  if (Pass.Node != nullptr)
    for (Integer i = 0; i < Pass.Node->FdShaders->Count(); ++i)
      if (auto *Shader = dynamic_cast<TComposedShaderNode *>(Pass.Node->FdShaders->Items(i))) {
        // Texture nodes in the shader's node fields: samplers on the units after the
        // screen (and depth).
        if (FFieldTextures == nullptr)
          FFieldTextures = std::make_unique<TShaderFieldTextures>();
        TX3DNode *const Nodes[] = {Shader};
        FFieldTextures->Bind(*P, Nodes, Cache(), TShapeTextureOptions{}, Integer(BoundUnits));
        glActiveTexture(GL_TEXTURE0);
        // Plain fields are sent again at each draw, so a value changed since the last frame takes
        // effect. Node fields are passed over because Bind deals with them as samplers.
        for (Integer f = 0; f < Shader->InterfaceDeclarationsCount(); ++f) {
          const TX3DField *Field = Shader->InterfaceDeclarations(f)->Field();
          if (Field == nullptr || dynamic_cast<const TSFNode *>(Field) != nullptr ||
              dynamic_cast<const TMFNode *>(Field) != nullptr)
            continue;
          SetUniformFromField(*P, Field->Name(), *Field, umIgnore);
        }
        break;
      }
  TGLSLAttribute Vertex = P->AttributeOptional("vertex");
  TGLSLAttribute TexCoord = P->AttributeOptional("tex_coord");
  // A corner is four floats, 16 bytes: position at byte 0, texture coordinate at byte 8. The four
  // corners go around the square, so the fan makes two triangles that fill it.
  Vertex.EnableArrayVector2(FQuadVao.get(), 16, 0);
  TexCoord.EnableArrayVector2(FQuadVao.get(), 16, 8);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  Vertex.DisableArray();
  TexCoord.DisableArray();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  C->SetCurrentProgram(nullptr);
}

// Tries the node's shaders in order and returns the first that is GLSL, has fragment code and
// links, or nullptr when none does. The program stays owned by FPrograms, so the pointer is valid
// until GLContextClose clears that map.
TGLSLScreenEffect *TScreenEffectsRenderer::NodeProgram(TScreenEffectNode &Node)
{
  for (Integer i = 0; i < Node.FdShaders->Count(); ++i) {
    auto *Shader = dynamic_cast<TComposedShaderNode *>(Node.FdShaders->Items(i));
    if (Shader == nullptr || (Shader->Language() != slDefault && Shader->Language() != slGLSL))
      continue;
    std::string Code;
    // Fragment parts are joined in order into one source. Other part types are ignored, since the
    // vertex stage is the fixed quad shader.
    for (Integer p = 0; p < Shader->FdParts->Count(); ++p) {
      auto *Part = dynamic_cast<TShaderPartNode *>(Shader->FdParts->Items(p));
      if (Part != nullptr && Part->Type() == stFragment)
        Code += Part->Contents();
    }
    if (Code.empty())
      continue;
    // The library differs with the context's samples.
    const auto Key = std::make_tuple(Code, Node.NeedsDepth(), ScreenEffectsSamples());
    auto It = FPrograms.find(Key);
    if (It == FPrograms.end()) {
      auto Program = std::make_unique<TGLSLScreenEffect>();
      Program->NeedsDepth = Node.NeedsDepth();
      Program->AttachScreenEffectShader(Code);
      // A failed link is stored as a null entry. Later frames find it under the same key and move
      // on to the next shader, without linking and warning again.
      try {
        Program->Link();
      } catch (const EGLSLError &E) {
        WriteWarning("Screen Effects", Shader->DescriptiveName() + " cannot be used: " + E.what());
        Program.reset();
      }
      It = FPrograms.emplace(Key, std::move(Program)).first;
    }
    if (It->second != nullptr)
      return It->second.get();
  }
  return nullptr;
}

// Appends enabled effects behind whatever the list already holds; a null root adds nothing.
void CollectScreenEffectNodes(TX3DNode *Root, std::vector<TScreenEffectNode *> &Nodes)
{
  if (Root == nullptr)
    return;
  TScreenEffectCollector Collector{&Nodes};
  Root->EnumerateNodesOfClass(TScreenEffectNode::StaticClass(),
                              TX3DNodeProc::Method<&TScreenEffectCollector::Add>(&Collector), true);
}

// Same walk with OnlyEnabled off, for callers that must see disabled effects as well.
void CollectAllScreenEffectNodes(TX3DNode *Root, std::vector<TScreenEffectNode *> &Nodes)
{
  if (Root == nullptr)
    return;
  TScreenEffectCollector Collector{&Nodes, false};
  Root->EnumerateNodesOfClass(TScreenEffectNode::StaticClass(),
                              TX3DNodeProc::Method<&TScreenEffectCollector::Add>(&Collector), true);
}

// TZelmarScreenEffects ---------------------------------------------------------------

TZelmarScreenEffects::TZelmarScreenEffects(TComponent *AOwner)
    : TZelmarUserInterface(AOwner), FPrepareParams(std::make_unique<TPrepareParams>())
{
  // The handler is bound to this object, so the destructor has to remove it, or a later context
  // close would call into a destroyed control.
  ApplicationProperties().OnGLContextCloseObject().Add(
      TNotifyEvent::Method<&TZelmarScreenEffects::GLContextCloseEvent>(this));
}

TZelmarScreenEffects::~TZelmarScreenEffects()
{
  // The effect nodes' textures refer to the renderer's cache, freed before the scene.
  if (FScene != nullptr)
    FScene->GLContextClose();
  ApplicationProperties().OnGLContextCloseObject().Remove(
      TNotifyEvent::Method<&TZelmarScreenEffects::GLContextCloseEvent>(this));
}

void TZelmarScreenEffects::GLContextCloseEvent(TObject *)
{
  if (FScene != nullptr)
    FScene->GLContextClose();
}

// Builds the private scene, its root transform and camera on the first call. Until then FScene and
// FRootNode are null, which the other methods must allow for. Later effects join the same root
// node.
void TZelmarScreenEffects::AddScreenEffect(TX3DNode *Node)
{
  if (FScene == nullptr) {
    FRootNode = TX3DRootNode::Create();
    FScene = new TZelmarScene(this);
    FScene->MarkTransient();
    FScene->SetName("ScreenEffectsScene");
    FScene->Load(FRootNode, true);
    FScene->SetProcessEvents(true);
    FSceneRoot = new TZelmarRootTransform(this);
    FSceneRoot->MarkTransient();
    FSceneRoot->Add(FScene);
    FSceneCamera = TZelmarCamera::InternalCreateNonDesign(this);
    FSceneCamera->MarkTransient();
    FSceneRoot->Add(FSceneCamera);
    FSceneRoot->SetMainCamera(FSceneCamera);
  }
  FRootNode->AddChildren(Node, false);
  // Time sensors and routes of the new nodes take part in the scene's events.
  FScene->ChangedAll();
  FScene->CameraChanged();
}

// Does nothing before the first AddScreenEffect, when there is no root node. The scene stays after
// its last effect is removed; ScenePasses then finds no nodes.
void TZelmarScreenEffects::RemoveScreenEffect(TX3DNode *Node)
{
  if (FRootNode != nullptr)
    FRootNode->RemoveChildren(Node);
}

// Turns enabled effect nodes into passes in the order the walk finds them, skipping those without
// a usable program. NodeProgram links at the first request, so a call can be slow and needs a
// current context.
void TZelmarScreenEffects::ScenePasses(std::vector<TScreenEffectPass> &Passes)
{
  if (FRootNode == nullptr)
    return;
  // Programs are linked only with a GL context; without one no effect is ready.
  const TGLFeatures *F = GLFeatures();
  if (F == nullptr || !F->Shaders)
    return;
  std::vector<TScreenEffectNode *> Nodes;
  CollectScreenEffectNodes(FRootNode, Nodes);
  for (TScreenEffectNode *Node : Nodes)
    if (TGLSLScreenEffect *Program = FRenderer.NodeProgram(*Node))
      Passes.push_back({Program, Node});
}

// Counts scene passes first, then those a subclass adds, the numbering ScreenEffectPass uses too.
// With 3 enabled nodes, one of which failed to link, and 1 extra effect, the result is 3.
Integer TZelmarScreenEffects::ScreenEffectsCount()
{
  if (!FScreenEffectsEnabled)
    return 0;
  std::vector<TScreenEffectPass> Passes;
  ScenePasses(Passes);
  return Integer(Passes.size()) + InternalExtraScreenEffectsCount();
}

// FRootNode may still be null here, which the collecting function accepts. The answer decides
// whether BeginCapture makes a depth texture, so a change between frames rebuilds the textures.
bool TZelmarScreenEffects::ScreenEffectsNeedDepth()
{
  if (!FScreenEffectsEnabled)
    return false;
  std::vector<TScreenEffectNode *> Nodes;
  CollectScreenEffectNodes(FRootNode, Nodes);
  for (TScreenEffectNode *Node : Nodes)
    if (Node->NeedsDepth())
      return true;
  return InternalExtraScreenEffectsNeedDepth();
}

// With 2 scene passes, index 2 goes to the subclass as index 0. The scene list is rebuilt at each
// call, so indexes match ScreenEffectsCount only while the nodes and their enabled state stay the
// same.
TScreenEffectPass TZelmarScreenEffects::ScreenEffectPass(Integer Index)
{
  std::vector<TScreenEffectPass> Passes;
  ScenePasses(Passes);
  if (Index >= 0 && std::size_t(Index) < Passes.size())
    return Passes[std::size_t(Index)];
  return InternalExtraGetScreenEffects(Index - Integer(Passes.size()));
}

// Reached in this class when an index lies outside the scene passes. A subclass that reports extra
// effects must override both methods together.
TScreenEffectPass TZelmarScreenEffects::InternalExtraGetScreenEffects(Integer)
{
  throw EInternalError(
      "Override InternalExtraGetScreenEffects if you override InternalExtraScreenEffectsCount. "
      "In TZelmarScreenEffects, InternalExtraScreenEffectsCount returns zero, so "
      "InternalExtraGetScreenEffects should never be called");
}

// The effects' scene runs at its own rate: with a scale of 0.5, a frame of 0.02 seconds advances
// it by 0.01. While effects are disabled its time stands still. The scene's removal request goes
// to a local variable and is ignored.
void TZelmarScreenEffects::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  if (FScene != nullptr && FScreenEffectsEnabled) {
    TRemoveType RemoveMe = rtNone;
    FScene->Update(SecondsPassed * FScreenEffectsTimeScale, RemoveMe);
  }
}

void TZelmarScreenEffects::BeforeRender()
{
  TZelmarUserInterface::BeforeRender();
  if (FScene == nullptr)
    return;
  FScene->PrepareResources(TPrepareResourcesOptions{prScreenEffects}, *FPrepareParams);
  // This list is thrown away; the call is made for its side effect of linking programs into the
  // renderer's map, so that Render finds them ready.
  std::vector<TScreenEffectPass> Passes;
  ScenePasses(Passes);
}

// Opens the capture when there is an effect to apply and leaves it open for the children.
// FCaptureRect and FPasses are stored so that RenderAfterChildren finishes with the same rectangle
// and passes.
void TZelmarScreenEffects::Render()
{
  TZelmarUserInterface::Render();
  // Images batched before this point belong behind the control, so they must reach the screen
  // before output is redirected.
  TDrawableImage::FlushBatch();
  FUsingEffects = false;
  FPasses.clear();
  const Integer Count = ScreenEffectsCount();
  if (Count > 0) {
    FCaptureRect = RenderRect().Round();
    for (Integer I = 0; I < Count; ++I)
      if (TScreenEffectPass Pass = ScreenEffectPass(I); Pass.Program != nullptr)
        FPasses.push_back(Pass);
    // When BeginCapture refuses, FUsingEffects stays false and both this method and
    // RenderAfterChildren treat the frame as one without effects.
    FUsingEffects = !FPasses.empty() && FRenderer.BeginCapture(FCaptureRect, ScreenEffectsNeedDepth());
    if (FUsingEffects)
      RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 0));
  }
  RenderWithoutScreenEffects();
}

void TZelmarScreenEffects::RenderAfterChildren()
{
  if (FUsingEffects) {
    FUsingEffects = false;
    // The children's batched images must land in the texture before the capture ends, or they
    // would be drawn later, on top and without the effects.
    TDrawableImage::FlushBatch();
    FRenderer.EndCapture(FCaptureRect, FPasses);
  }
  // Passes hold raw pointers to programs and nodes that may go away between frames, so they are
  // collected anew in each Render.
  FPasses.clear();
  TZelmarUserInterface::RenderAfterChildren();
}

// Dropping the passes first leaves no pointer to a program that FRenderer is about to free.
// Clearing FUsingEffects keeps RenderAfterChildren from ending a capture whose render target is
// gone.
void TZelmarScreenEffects::GLContextClose()
{
  FUsingEffects = false;
  FPasses.clear();
  if (FScene != nullptr)
    FScene->GLContextClose();
  FRenderer.GLContextClose();
  TZelmarUserInterface::GLContextClose();
}

} // namespace zelmar
