#pragma once
// Screen effects: post-processing of what a viewport draws. When at least one effect is
// active the viewport renders into an offscreen colour texture (with a depth texture
// when an effect needs it), then draws a screen quad through each effect's fragment
// shader in turn: all but the last into ping-pong textures, the last onto the screen.
//
// An effect's fragment shader gets the quad's varying screenf_01_position, the uniforms
// screen (sampler2D, unit 0), screen_depth (unit 1, only with DEPTH), screen_width and
// screen_height, and a library of functions (screen_position, screen_get_color,
// screenf_get_original_color, screenf_01_get_color, the depth counterparts ...),
// placed before its code by GlslEffectLibrary.
//
// Effects come from X3D ScreenEffect nodes (their first GLSL ComposedShader's fragment
// parts) in the viewport's scenes and added to the viewport itself.
//
// Main thread only; rendering needs the GL context current.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/gl/glsl_program.h"
#include "engine/math/rectangles.h"

namespace zelmar {

class TGLRenderToTexture;
class TVertexArrayObject;
class TX3DNode;
class TScreenEffectNode;

/* The vertex shader of the screen quad: attributes vertex and tex_coord, varying
   screenf_01_position. */
const std::string &EffectQuadVertexShader();
/* The define lines ("#define DEPTH" when Depth) followed by the effect library. */
std::string GlslEffectLibrary(bool Depth);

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
  void DrawQuad(TScreenEffectPass Pass);

  Cardinal FDestination = 0, FSource = 0, FDepth = 0;
  Integer FWidth = 0, FHeight = 0;
  bool FNeedDepth = false;
  Integer FTexturesCreated = 0;
  std::unique_ptr<TGLRenderToTexture> FRenderTarget;
  Cardinal FQuadBuffer = 0;
  std::unique_ptr<TVertexArrayObject> FQuadVao;
  TRectangle FSavedViewport{};
  TVector2Integer FSavedDelta{};
  /* By (fragment code, needs depth); nullptr for code that failed. */
  std::map<std::pair<std::string, bool>, std::unique_ptr<TGLSLScreenEffect>> FPrograms;
};

/* The enabled ScreenEffect nodes under Root (active parts of the graph), in order. */
void CollectScreenEffectNodes(TX3DNode *Root, std::vector<TScreenEffectNode *> &Nodes);
/* Every ScreenEffect node under Root (active parts), enabled or not. */
void CollectAllScreenEffectNodes(TX3DNode *Root, std::vector<TScreenEffectNode *> &Nodes);

} // namespace zelmar
