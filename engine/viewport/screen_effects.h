#pragma once
// Screen effects: post-processing of what a viewport draws. When at least one effect is
// active the viewport renders into an offscreen colour texture (with a depth texture
// when an effect needs it), then draws a screen quad through each effect's fragment
// shader in turn: all but the last into ping-pong textures, the last onto the screen.
// With a multi-sampled context the textures are multi-sampled (every sample kept, the
// effects' library averages them), so anti-aliased edges survive the effects.
//
// An effect's fragment shader gets the quad's varying screenf_01_position, the uniforms
// screen (sampler2D, or sampler2DMS with multi-sampling; unit 0), screen_depth (unit 1, only with DEPTH),
// screen_width and screen_height, and a library of functions (screen_position, screen_get_color,
// screenf_get_original_color, screenf_01_get_color, the depth counterparts ...),
// placed before its code by GlslEffectLibrary.
//
// Effects come from X3D ScreenEffect nodes (their first GLSL ComposedShader's fragment
// parts) added to a TZelmarScreenEffects control (any control wrapped in it is
// post-processed), and from its subclasses (the viewport adds those of its world).
//
// Main thread only; rendering needs the GL context current.

#include <map>
#include <memory>
#include <tuple>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/gl/glsl_program.h"
#include "engine/math/rectangles.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TGLRenderToTexture;
class TRendererCache;
class TShaderFieldTextures;
class TVertexArrayObject;
class TX3DNode;
class TScreenEffectNode;
class TX3DRootNode;
class TZelmarScene;
class TZelmarRootTransform;
class TZelmarCamera;
class TPrepareParams;

/* The vertex shader of the screen quad: attributes vertex and tex_coord, varying
   screenf_01_position. */
const std::string &EffectQuadVertexShader();
/* The define lines ("#define DEPTH" when Depth; "#define MULTI_SAMPLING" and
   "#define MULTI_SAMPLING_<n>" when the context has n > 1 samples and framebuffers
   take multi-sampled textures) followed by the effect library; with multi-sampling
   screen and screen_depth are sampler2DMS and the colour and depth functions average
   the samples. A count other than 2, 4, 8 or 16 is warned about (category "Screen
   Effects") and the effects then fail to compile. */
std::string GlslEffectLibrary(bool Depth);
/* The samples the screen-effect textures keep: the context's, when framebuffers take
   multi-sampled textures; else 1. */
Integer ScreenEffectsSamples();

/* A GLSL program made of the quad vertex shader and the library + an effect's code. */
class TGLSLScreenEffect : public TGLSLProgram {
  ZELMAR_CLASS_NAME(TGLSLScreenEffect)
public:
  TGLSLScreenEffect();
  const std::string &ScreenEffectShader() const { return FScreenEffectShader; }
  void AttachScreenEffectShader(const std::string &Source) { FScreenEffectShader = Source; }
  bool NeedsDepth = false;
  /* Raises EGLSLError when no effect code was attached. */
  void Link() override;

private:
  std::string FScreenEffectShader;
};

/* One effect to apply: its program and, for an X3D node, the node whose shader fields
   become uniforms. */
struct TScreenEffectPass {
  TGLSLProgram *Program = nullptr;
  TScreenEffectNode *Node = nullptr;
};

/* The textures, framebuffer and quad of the effect chain of one control. */
class TScreenEffectsRenderer {
public:
  TScreenEffectsRenderer();
  ~TScreenEffectsRenderer();
  TScreenEffectsRenderer(const TScreenEffectsRenderer &) = delete;
  TScreenEffectsRenderer &operator=(const TScreenEffectsRenderer &) = delete;

  /* Starts capturing the rectangle Rect (window pixels) into the texture; false (and
     nothing changed) when effects cannot run (no shaders, bad size, no depth textures). */
  bool BeginCapture(const TRectangle &Rect, bool NeedDepth);
  /* Ends the capture and draws the chain; the last pass lands on Rect. */
  void EndCapture(const TRectangle &Rect, std::span<const TScreenEffectPass> Passes);
  void GLContextClose();
  /* The cache that makes the textures of the effects' node fields: Value (the
     viewport's, shared with its scenes) or, with nullptr, one of the renderer's own.
     Texture nodes keep what it made until their scene's GLContextClose. */
  void SetCache(TRendererCache *Value) { FCacheOverride = Value; }
  TRendererCache &Cache();

  Integer TextureWidth() const { return FWidth; }
  Integer TextureHeight() const { return FHeight; }
  /* Times the textures were (re)made (tests). */
  Integer TexturesCreated() const { return FTexturesCreated; }

  /* The program of a ScreenEffect node: the first GLSL ComposedShader with fragment
     code that links; nullptr (after one warning) when none does. Cached by code. */
  TGLSLScreenEffect *NodeProgram(TScreenEffectNode &Node);

private:
  void FreeTextures();
  Cardinal NewTexture(bool Depth);
  /* A stencil buffer for the capture: when the context's stencil serves shadow volumes. */
  static bool WantStencil();
  /* The depth texture holds the stencil too (depth 24, stencil 8). */
  static bool PackedDepthStencil();
  void DrawQuad(TScreenEffectPass Pass);

  Cardinal FDestination = 0, FSource = 0, FDepth = 0;
  Integer FWidth = 0, FHeight = 0;
  bool FNeedDepth = false;
  /* GL_TEXTURE_2D, or GL_TEXTURE_2D_MULTISAMPLE with FSamples samples. */
  Cardinal FTarget = 0x0DE1;
  Integer FSamples = 1;
  Integer FTexturesCreated = 0;
  std::unique_ptr<TGLRenderToTexture> FRenderTarget;
  Cardinal FQuadBuffer = 0;
  std::unique_ptr<TVertexArrayObject> FQuadVao;
  TRectangle FSavedViewport{};
  TVector2Integer FSavedDelta{};
  /* By (fragment code, needs depth); nullptr for code that failed. */
  std::map<std::tuple<std::string, bool, Integer>, std::unique_ptr<TGLSLScreenEffect>> FPrograms;
  TRendererCache *FCacheOverride = nullptr;
  std::unique_ptr<TRendererCache> FOwnCache;
  std::unique_ptr<TShaderFieldTextures> FFieldTextures;
};

/* The enabled ScreenEffect nodes under Root (active parts of the graph), in order. */
void CollectScreenEffectNodes(TX3DNode *Root, std::vector<TScreenEffectNode *> &Nodes);
/* Every ScreenEffect node under Root (active parts), enabled or not. */
void CollectAllScreenEffectNodes(TX3DNode *Root, std::vector<TScreenEffectNode *> &Nodes);

/* A control that post-processes what it and its children draw. While at least one
   effect is ready, Render captures the control's rectangle (its own drawing,
   RenderWithoutScreenEffects, and then its children) into a texture, and
   RenderAfterChildren draws that texture onto the rectangle through the effects in
   order: first the ScreenEffect nodes added by AddScreenEffect, then the extra effects
   of subclasses. The captured image starts cleared to transparent black (and the
   depth to the far plane). Effects that cannot run (no shaders, a size no texture
   takes, depth needed without depth textures) leave the frame drawn directly.
   Main thread only. */
class TZelmarScreenEffects : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarScreenEffects, TZelmarUserInterface)
public:
  explicit TZelmarScreenEffects(TComponent *AOwner);
  ~TZelmarScreenEffects() override;
  static void PublishProperties(TPropertyBuilder<TZelmarScreenEffects> &) {}

  /* False: no effect is applied (count 0) and the effect scene's time stands still. */
  bool ScreenEffectsEnabled() const { return FScreenEffectsEnabled; }
  void SetScreenEffectsEnabled(bool Value) { FScreenEffectsEnabled = Value; }
  /* Multiplies the seconds the effect scene is updated with (1 by default). */
  Single ScreenEffectsTimeScale() const { return FScreenEffectsTimeScale; }
  void SetScreenEffectsTimeScale(Single Value) { FScreenEffectsTimeScale = Value; }

  /* Adds an X3D node (a ScreenEffect, or a grouping node with ScreenEffect nodes below)
     to the effect scene, made by the first call; a node already added is not added
     twice. The scene holds the node until it is removed or the control is freed. */
  void AddScreenEffect(TX3DNode *Node);
  /* Removes the first occurrence of Node (freed when nothing else holds it). */
  void RemoveScreenEffect(TX3DNode *Node);
  /* The scene holding the added effects ("ScreenEffectsScene", owned); nullptr before
     the first AddScreenEffect. */
  TZelmarScene *ScreenEffectsScene() const { return FScene; }

  /* The effects ready this frame: the enabled ScreenEffect nodes of the effect scene
     whose program linked (with a GL context), then InternalExtraScreenEffectsCount;
     0 when not ScreenEffectsEnabled. */
  Integer ScreenEffectsCount();
  /* ScreenEffectsEnabled, and an effect of the scene or an extra one reads depth. */
  bool ScreenEffectsNeedDepth();
  /* The program of effect Index (0 .. ScreenEffectsCount - 1). */
  TGLSLProgram *ScreenEffect(Integer Index) { return ScreenEffectPass(Index).Program; }
  /* The program and, for an X3D node, the node whose fields become uniforms. */
  TScreenEffectPass ScreenEffectPass(Integer Index);
  /* The textures, framebuffer, quad and linked node programs of the chain. */
  TScreenEffectsRenderer &ScreenEffectsRenderer() { return FRenderer; }

  void Update(Single SecondsPassed, bool &HandleInput) override;
  /* Links the programs of the effect scene's nodes ahead of the first frame. */
  void BeforeRender() override;
  /* Starts the capture when effects are used, then RenderWithoutScreenEffects. */
  void Render() override;
  /* Ends the capture and draws the chain. */
  void RenderAfterChildren() override;
  void GLContextClose() override;

protected:
  /* The control's own drawing (nothing here). */
  virtual void RenderWithoutScreenEffects() {}
  /* Effects a subclass adds after the scene's (raises EInternalError here: the count
     is 0). */
  virtual TScreenEffectPass InternalExtraGetScreenEffects(Integer Index);
  virtual Integer InternalExtraScreenEffectsCount() { return 0; }
  virtual bool InternalExtraScreenEffectsNeedDepth() { return false; }
  /* This frame is drawn into the effects' texture (between Render and RenderAfterChildren). */
  bool ScreenEffectsCapturing() const { return FUsingEffects; }

private:
  /* The ready effects of the effect scene, in order. */
  void ScenePasses(std::vector<TScreenEffectPass> &Passes);
  void GLContextCloseEvent(TObject *Sender);

  bool FScreenEffectsEnabled = true;
  Single FScreenEffectsTimeScale = 1;
  TX3DRootNode *FRootNode = nullptr;
  TZelmarScene *FScene = nullptr;
  TZelmarRootTransform *FSceneRoot = nullptr;
  TZelmarCamera *FSceneCamera = nullptr;
  std::unique_ptr<TPrepareParams> FPrepareParams;
  TScreenEffectsRenderer FRenderer;
  /* This frame's chain, its rectangle, and whether it captures. */
  std::vector<TScreenEffectPass> FPasses;
  TRectangle FCaptureRect{};
  bool FUsingEffects = false;
};

} // namespace zelmar
