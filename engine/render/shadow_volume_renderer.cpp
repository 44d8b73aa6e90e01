/*
 * Draws shadows from one main light by counting shadow volumes in the stencil buffer, then
 * lighting the receivers only where the count is zero. For each caster InitCaster decides from its
 * world box whether the shadow can be seen and whether to count on depth pass or depth fail;
 * RenderShapeShadowVolume then extrudes the silhouette away from the light, and Flush draws the
 * triangles. InitFrustumAndLight must come first, since both rely on the light it stores. Two
 * drivers run the passes: Render, through the caller's callbacks, and
 * RenderSceneWithShadowVolumes, directly on a scene.
 */
#include "engine/render/shadow_volume_renderer.h"

#include <string>

#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/shadow_edges.h"
#include "engine/scene/shadow_main_light.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"

namespace zelmar {

namespace {

// Vertices are vec4 in world space, so points at infinity (w = 0) go through the same matrix as
// ordinary ones.
const char *const VolumeVertex =
    "uniform mat4 zelmar_ModelViewProjection;\n"
    "attribute vec4 zelmar_Vertex;\n"
    "void main() { gl_Position = zelmar_ModelViewProjection * zelmar_Vertex; }\n";
const char *const VolumeFragment = "void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 0.3); }\n";

/* The plane through A, B, C: normal (C - B) x (A - B), offset -normal . A. */
TVector4 PlaneThrough(const TVector3 &A, const TVector3 &B, const TVector3 &C)
{
  // The order of the points decides which side is positive: A = (1,0,0), B = (0,0,0), C = (0,1,0)
  // give N = (0,0,-1), and swapping A and C gives (0,0,1).
  const TVector3 N = TVector3::CrossProduct(C - B, A - B);
  return {N.X, N.Y, N.Z, -TVector3::DotProduct(N, A)};
}

/* Whether Plane has every corner of Box strictly on its positive side. */
bool Separates(const TVector4 &Plane, const TBox3D &Box)
{
  if (Plane.XYZ.IsPerfectlyZero())
    return false;
  for (int I = 0; I < 8; ++I) {
    const TVector3 K((I & 1) ? Box.Data[1].X : Box.Data[0].X, (I & 2) ? Box.Data[1].Y : Box.Data[0].Y,
                     (I & 4) ? Box.Data[1].Z : Box.Data[0].Z);
    // Being a negated comparison, it treats a corner on the plane, and also a NaN, as not
    // separated.
    if (!(TVector3::DotProduct(Plane.XYZ, K) + Plane.W > 0))
      return false;
  }
  return true;
}

/* The extrusion of world point P away from Light, to infinity. */
TVector4 Extrude(const TVector3 &P, const TVector4 &Light)
{
  if (Light.W == 0)
    return Light;
  // Light.XYZ is used undivided, so a positional light needs W = 1. Light (0,10,0,1) and P =
  // (1,4,0) give (1,-6,0,0), a direction as a point at infinity.
  return {P.X - Light.X, P.Y - Light.Y, P.Z - Light.Z, 0};
}

TVector4 Point(const TVector3 &P)
{
  return {P.X, P.Y, P.Z, 1};
}

} // namespace

TGLShadowVolumeRenderer::TGLShadowVolumeRenderer() = default;
TGLShadowVolumeRenderer::~TGLShadowVolumeRenderer() = default;

void TGLShadowVolumeRenderer::InitFrustumAndLight(const TFrustum &Frustum, const TVector4 &LightPosition)
{
  FFrustum = Frustum;
  FLightPosition = LightPosition;
  Frustum.CalculatePoints(FFrustumPoints);
  TVector4 L = LightPosition;
  // The stored vector points the way the light shines, so the light itself stands at infinity in
  // the opposite direction.
  if (L.W == 0)
    L = -L;
  FLightFrustumPlanesCount = 0;
  const int Planes = Frustum.FarPlaneAtInfinity ? 5 : 6;
  for (int I = 0; I < Planes; ++I) {
    const TVector4 &P = Frustum.Planes[I];
    // Only planes with the light on their inner side can reject a caster. With the light at
    // distance 2 and a corner at -1, the shadow of that corner runs on to -1 - 3t and never comes
    // back inside; with the light outside, a shadow could enter.
    if (TVector3::DotProduct(P.XYZ, L.XYZ) + P.W * L.W >= 0)
      FLightFrustumPlanes[FLightFrustumPlanesCount++] = P;
  }
  // The GL stencil operation may have been changed since the last use, so the first visible caster
  // must set it again.
  FStencilSetupDone = false;
  CountCasters = CountShadowsNotVisible = CountZPass = CountZFailNoLightCap = CountZFailAndLightCap = 0;
  CountStencilSetups = 0;
  CountVolumeTriangles = 0;
}

// True does not promise a visible shadow; false is returned only for an empty box or when a single
// kept plane has the whole box outside.
bool TGLShadowVolumeRenderer::CasterShadowPossiblyVisible(const TBox3D &Box) const
{
  if (Box.IsEmpty())
    return false;
  for (Integer I = 0; I < FLightFrustumPlanesCount; ++I) {
    const TVector4 &P = FLightFrustumPlanes[I];
    // Every corner on the outer side of a plane that holds the light.
    bool AllOutside = true;
    for (int C = 0; C < 8 && AllOutside; ++C) {
      const TVector3 K((C & 1) ? Box.Data[1].X : Box.Data[0].X, (C & 2) ? Box.Data[1].Y : Box.Data[0].Y,
                       (C & 4) ? Box.Data[1].Z : Box.Data[0].Z);
      AllOutside = TVector3::DotProduct(P.XYZ, K) + P.W < 0;
    }
    if (AllOutside)
      return false;
  }
  return true;
}

// Depth-pass counting goes wrong when the near plane cuts a volume. With a positional light that
// takes a caster which meets the pyramid between the light and the near rectangle, so one plane
// with the box wholly outside proves that depth pass will do.
bool TGLShadowVolumeRenderer::ZFailNeeded(const TBox3D &Box) const
{
  const TVector3 N0 = FFrustumPoints[0].XYZ, N1 = FFrustumPoints[1].XYZ, N2 = FFrustumPoints[2].XYZ,
                 N3 = FFrustumPoints[3].XYZ;
  const TVector4 &L = FLightPosition;
  const TVector4 Near = PlaneThrough(N2, N1, N0);
  if (L.W != 0) {
    const TVector3 LP = L.XYZ / L.W;
    const Single V = TVector3::DotProduct(Near.XYZ, LP) + Near.W;
    if (V > 0) {
      // The light is on the positive side of the near plane here; the point order makes the
      // positive side of each plane lie outside the pyramid.
      const TVector4 Planes[] = {-Near, PlaneThrough(N1, N0, LP), PlaneThrough(N2, N1, LP),
                                 PlaneThrough(N3, N2, LP), PlaneThrough(N0, N3, LP)};
      for (const TVector4 &P : Planes)
        if (Separates(P, Box))
          return false;
    } else {
      // With the light on the other side, the orders used above would turn the planes inward, so
      // each pair of corners is swapped and Near keeps its sign.
      const TVector4 Planes[] = {Near, PlaneThrough(N0, N1, LP), PlaneThrough(N1, N2, LP),
                                 PlaneThrough(N2, N3, LP), PlaneThrough(N3, N0, LP)};
      for (const TVector4 &P : Planes)
        if (Separates(P, Box))
          return false;
    }
    return true;
  }
  const TVector3 D = L.XYZ;
  const Single V = TVector3::DotProduct(Near.XYZ, D);
  if (V > 0) {
    const TVector4 Planes[] = {PlaneThrough(N0, N1, N0 + D), PlaneThrough(N1, N2, N1 + D),
                               PlaneThrough(N2, N3, N2 + D), PlaneThrough(N3, N0, N3 + D)};
    for (const TVector4 &P : Planes)
      if (Separates(P, Box))
        return false;
  } else {
    const TVector4 Planes[] = {PlaneThrough(N1, N0, N1 + D), PlaneThrough(N2, N1, N2 + D),
                               PlaneThrough(N3, N2, N3 + D), PlaneThrough(N0, N3, N0 + D)};
    for (const TVector4 &P : Planes)
      if (Separates(P, Box))
        return false;
  }
  return true;
}

// Must run for a caster before its RenderShapeShadowVolume: it leaves the flags that the caller
// passes on and sets the stencil operation the volume is drawn with.
void TGLShadowVolumeRenderer::InitCaster(const TBox3D &Box)
{
  FCasterShadowPossiblyVisible = CasterShadowPossiblyVisible(Box);
  FZFail = FCasterShadowPossiblyVisible && ZFailNeeded(Box);
  // The light cap lies on the caster's own triangles, so it can only matter on the screen if the
  // caster may be inside the frustum.
  FZFailAndLightCap = FZFail && FFrustum.Box3DCollisionPossibleSimple(Box);
  if (Count) {
    ++CountCasters;
    if (!FCasterShadowPossiblyVisible)
      ++CountShadowsNotVisible;
    else if (!FZFail)
      ++CountZPass;
    else if (!FZFailAndLightCap)
      ++CountZFailNoLightCap;
    else
      ++CountZFailAndLightCap;
  }
  // Switched only on a change of method: visible casters counted pass, pass, fail cause two
  // set-ups. Casters with no visible shadow leave the state alone.
  if (FCasterShadowPossiblyVisible && (!FStencilSetupDone || FLastZFail != FZFail)) {
    // Depth fail counts the volume faces behind the visible surface, back faces up and front faces
    // down. Wrapping matters because faces arrive in any order: with 8 bits a first decrement
    // takes 0 to 255 and a later increment brings it back to 0, where clamping would leave 1.
    if (FZFail) {
      glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_DECR_WRAP, GL_KEEP);
      glStencilOpSeparate(GL_BACK, GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    } else {
      glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
      glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    }
    ++CountStencilSetups;
    FStencilSetupDone = true;
    FLastZFail = FZFail;
  }
}

void TGLShadowVolumeRenderer::Flush(const TMatrix4 &ViewProjection)
{
  if (FVertices.empty())
    return;
  if (!FProgram) {
    FProgram = std::make_unique<TGLSLProgram>();
    FProgram->Name = "TGLShadowVolumeRenderer";
    FProgram->AttachVertexShader(VolumeVertex);
    FProgram->AttachFragmentShader(VolumeFragment);
    FProgram->Link();
  }
  RenderContext()->SetCurrentProgram(FProgram.get());
  FProgram->SetUniform("zelmar_ModelViewProjection", ViewProjection);
  Cardinal Buffer = 0;
  glGenBuffers(1, &Buffer);
  glBindBuffer(GL_ARRAY_BUFFER, Buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(FVertices.size() * sizeof(TVector4)), FVertices.data(),
               GL_STREAM_DRAW);
  std::unique_ptr<TVertexArrayObject> Vao;
  if (GLFeatures() && GLFeatures()->VertexArrayObject)
    Vao = std::make_unique<TVertexArrayObject>(nullptr);
  RenderContext()->SetCurrentVao(Vao.get());
  TGLSLAttribute Vertex = FProgram->AttributeOptional("zelmar_Vertex");
  Vertex.EnableArrayVector4(Vao.get(), sizeof(TVector4), 0);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(FVertices.size()));
  Vertex.DisableArray();
  RenderContext()->SetCurrentVao(nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &Buffer);
  // A capped opaque shape is flushed twice; without this its caps would be drawn again together
  // with the sides.
  FVertices.clear();
}

Integer TGLShadowVolumeRenderer::RenderShapeShadowVolume(TShapeShadowVolumes &Volumes,
                                                         const TMatrix4 &ViewProjection,
                                                         const TMatrix4 &ShapeTransform, bool LightCap,
                                                         bool DarkCap, bool Blended, bool WholeSceneManifold)
{
  const std::vector<TEdge> &Border = Volumes.BorderEdges();
  // An open shape cannot bound a volume.
  if (!Border.empty() && !WholeSceneManifold)
    return 0;
  // Border edges that get this far belong to a scene that is closed as a whole, where other shapes
  // complete the volume.
  const std::vector<TTriangle3> &Triangles = Volumes.CasterTriangles();
  const std::vector<TEdge> &Manifold = Volumes.ManifoldEdges();
  const TVector4 &L = FLightPosition;
  Integer Drawn = 0;
  FVertices.clear();
  FSide.resize(Triangles.size());
  // For a directional light every extruded point is the same point at infinity, so a dark cap has
  // no area.
  DarkCap = DarkCap && L.W != 0;
  TDepthFunction SavedDepthFunc = RenderContext()->DepthFunc();
  // Blended shapes get their caps whatever the counting method, and keep the current depth
  // function for them.
  if (Blended) {
    LightCap = true;
    DarkCap = L.W != 0;
  } else if (LightCap || DarkCap)
    // Caps lie on the depth the shape wrote: every cap fragment takes the depth-fail
    // operation.
    RenderContext()->SetDepthFunc(dfNever);
  for (std::size_t I = 0; I < Triangles.size(); ++I) {
    const TTriangle3 W = Triangles[I].Transform(ShapeTransform);
    const bool Faces = TriangleFacesLight(W, L);
    FSide[I] = Byte(Faces);
    if (!Faces)
      continue;
    if (LightCap) {
      FVertices.push_back(Point(W[0]));
      FVertices.push_back(Point(W[1]));
      FVertices.push_back(Point(W[2]));
    }
    if (DarkCap) {
      // The reverse order turns the dark cap the other way from the light cap, so both face out of
      // the volume.
      FVertices.push_back(Extrude(W[2], L));
      FVertices.push_back(Extrude(W[1], L));
      FVertices.push_back(Extrude(W[0], L));
    }
  }
  Drawn += Integer(FVertices.size() / 3);
  // The caps must be drawn while dfNever is set; the sides need the real depth test and so wait
  // until it is restored.
  if (!Blended && (LightCap || DarkCap)) {
    Flush(ViewProjection);
    RenderContext()->SetDepthFunc(SavedDepthFunc);
  }
  // For a positional light the side is a quad of two triangles, (A, B, B at infinity) and (A, B at
  // infinity, A at infinity). For a directional light both far corners coincide and one triangle
  // is enough.
  const auto SideQuad = [&](const TVector3 &A, const TVector3 &B) {
    const TVector3 WA = ShapeTransform.MultPoint(A), WB = ShapeTransform.MultPoint(B);
    FVertices.push_back(Point(WA));
    FVertices.push_back(Point(WB));
    if (L.W == 0)
      FVertices.push_back(L);
    else {
      const TVector4 WBInf = Extrude(WB, L);
      FVertices.push_back(WBInf);
      FVertices.push_back(Point(WA));
      FVertices.push_back(WBInf);
      FVertices.push_back(Extrude(WA, L));
    }
  };
  // Caps of a blended shape are still in the list. With 12 cap vertices and 6 side vertices, (18 -
  // 12) / 3 adds just the 2 side triangles.
  const std::size_t Before = FVertices.size();
  for (const TEdge &E : Manifold) {
    const bool F0 = FSide[std::size_t(E.Triangles[0])] != 0, F1 = FSide[std::size_t(E.Triangles[1])] != 0;
    if (F0 == F1)
      continue;
    const TTriangle3 &T = Triangles[std::size_t(E.Triangles[0])];
    // The edge runs from VertexIndex to the next corner of its first triangle; % 3 takes corner 2
    // on to corner 0.
    const TVector3 &P0 = T[Integer(E.VertexIndex)], &P1 = T[Integer((E.VertexIndex + 1) % 3)];
    // The side runs along the edge against the order of the lit triangle, so its winding fits the
    // light cap. When the first triangle is unlit, the lit neighbour has the edge in the opposite
    // order, and P0, P1 is right.
    if (F0)
      SideQuad(P1, P0);
    else
      SideQuad(P0, P1);
  }
  // A border edge has no second triangle, so it bounds the silhouette whenever its only triangle
  // is lit.
  for (const TEdge &E : Border)
    if (FSide[std::size_t(E.Triangles[0])] != 0) {
      const TTriangle3 &T = Triangles[std::size_t(E.Triangles[0])];
      SideQuad(T[Integer((E.VertexIndex + 1) % 3)], T[Integer(E.VertexIndex)]);
    }
  Drawn += Integer((FVertices.size() - Before) / 3);
  Flush(ViewProjection);
  CountVolumeTriangles += Drawn;
  return Drawn;
}

// The stencil buffer is not cleared here. Step 4 draws where the count equals 0, so the buffer has
// to hold 0 when Render is called.
void TGLShadowVolumeRenderer::Render(TRenderParams &Params, const TRenderOnePassEvent &RenderOnePass,
                                     const TRenderShadowVolumesEvent &RenderShadowVolumes, bool WithBlended)
{
  TRenderOnePassParams Pass;
  // 1. The opaque shapes that do not receive shadow volumes, lit.
  Pass.Init();
  Pass.FilterShadowVolumesReceivers[0] = true;
  Pass.FilterShadowVolumesReceivers[1] = false;
  RenderOnePass(Pass);
  // 2. The opaque receivers as they look in the shadow: the light off.
  Pass.Init();
  Pass.DisableShadowVolumeCastingLights = true;
  RenderOnePass(Pass);

  // 3. The volumes into the stencil buffer: depth test on, depth and colour writes off.
  TRenderContext &Context = *RenderContext();
  const bool SavedCull = Context.CullFace(), SavedDepthTest = Context.DepthTest(),
             SavedDepthUpdate = Context.DepthBufferUpdate();
  glEnable(GL_STENCIL_TEST);
  Context.SetCullFace(false);
  Context.SetDepthTest(true);
  Context.SetDepthBufferUpdate(false);
  Context.SetColorMask(false);
  glStencilFunc(GL_ALWAYS, 0, 0);
  // Volumes reach to infinity and may start before the near plane; clamping the depth keeps them
  // from being clipped there and losing faces.
  glEnable(GL_DEPTH_CLAMP);
  // The state comes back also when a caster fails.
  struct TVolumesEnd {
    TRenderContext &Context;
    bool Cull, DepthTest, DepthUpdate;
    ~TVolumesEnd()
    {
      glDisable(GL_DEPTH_CLAMP);
      Context.SetDepthBufferUpdate(DepthUpdate);
      Context.SetColorMask(true);
      Context.SetCullFace(Cull);
      Context.SetDepthTest(DepthTest);
      glDisable(GL_STENCIL_TEST);
    }
  };
  {
    TVolumesEnd End{Context, SavedCull, SavedDepthTest, SavedDepthUpdate};
    RenderShadowVolumes();
  }
  ++Params.InternalPass;

  // 4. The receivers lit where no volume counts: the same surfaces again at equal depth.
  const TDepthFunction SavedDepthFunc = Context.DepthFunc();
  // A strict less would reject the receivers, since they have already written the same depth in
  // step 2.
  Context.SetDepthFunc(dfLessEqual);
  // The lit pass must not change the counts it is tested against.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // A line of sight that enters two volumes and leaves one has 2 - 1 = 1 and stays dark; one that
  // leaves what it entered has 0 and is lit. Only the low eight bits are compared.
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glEnable(GL_STENCIL_TEST);
  Pass.Init();
  Pass.InsideStencilTest = true;
  struct TStencilEnd {
    TRenderContext &Context;
    TDepthFunction DepthFunc;
    ~TStencilEnd()
    {
      glDisable(GL_STENCIL_TEST);
      Context.SetDepthFunc(DepthFunc);
    }
  };
  {
    TStencilEnd End{Context, SavedDepthFunc};
    RenderOnePass(Pass);
  }

  // 5. For debugging, the volumes themselves, see-through over the picture, uncounted.
  if (ShadowVolumesRender) {
    const bool SavedCount = Count;
    // With Count off, InitCaster leaves the caster counters as the stencil pass set them.
    Count = false;
    Context.SetCullFace(false);
    Context.SetDepthTest(true);
    Context.SetDepthBufferUpdate(false);
    Context.EnableBlending(bsSrcAlpha, bdOneMinusSrcAlpha);
    glEnable(GL_DEPTH_CLAMP);
    RenderShadowVolumes();
    glDisable(GL_DEPTH_CLAMP);
    Context.DisableBlending();
    Context.SetDepthBufferUpdate(SavedDepthUpdate);
    Context.SetDepthTest(SavedDepthTest);
    Context.SetCullFace(SavedCull);
    Count = SavedCount;
  }

  // 6. Every blended shape, lit.
  if (WithBlended) {
    Pass.Init();
    Pass.UsingBlending = true;
    Pass.FilterShadowVolumesReceivers[0] = true;
    RenderOnePass(Pass);
  }
}

Integer CurrentStencilBits()
{
  GLint Bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &Bits);
  if (glGetError() != 0) {
    // A core profile answers through the framebuffer's attachment.
    Bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &Bits);
    // Empties the error flags, so that a refused query is not blamed on a later GL call.
    while (glGetError() != 0) {
    }
  }
  return Integer(Bits);
}

void RenderSceneWithShadowVolumes(TZelmarScene &Scene, TRenderer &Renderer, const TRenderCamera &Camera,
                                  const TMatrix4 &SceneTransform, TShadowVolumesStatistics *Statistics)
{
  TShadowVolumesStatistics Local;
  TShadowVolumesStatistics &S = Statistics != nullptr ? *Statistics : Local;
  // Cleared before the early returns, so the caller does not read figures of an earlier call.
  S = TShadowVolumesStatistics();
  const TMainLightForShadows Light = Scene.MainLightForShadowsInfo();
  S.MainLight = Light.Node != nullptr;
  S.StencilAvailable = CurrentStencilBits() > 0;
  if (!S.MainLight) {
    Scene.Render(Renderer, Camera, SceneTransform);
    return;
  }
  if (!S.StencilAvailable) {
    static bool Warned = false; // one warning per process
    if (!Warned)
      WriteWarning("Renderer", "The rendering context has no stencil buffer: drawing without shadow volumes");
    Warned = true;
    Scene.Render(Renderer, Camera, SceneTransform);
    return;
  }
  // Brought to world space, where the frustum, the boxes and the volumes are. W becomes exactly 1
  // or 0, as Extrude expects.
  const TVector4 LightPosition = [&] {
    TVector4 P = Light.Position;
    if (P.W != 0) {
      const TVector3 W = SceneTransform.MultPoint(P.XYZ);
      return TVector4(W.X, W.Y, W.Z, 1);
    }
    const TVector3 D = SceneTransform.MultDirection(P.XYZ);
    return TVector4(D.X, D.Y, D.Z, 0);
  }();
  // Told by the render options, else detected once until the shapes change.
  S.WholeSceneManifold =
      (Renderer.RenderOptions() != nullptr && Renderer.RenderOptions()->WholeSceneManifold()) ||
      Scene.DetectWholeSceneManifold(false);

  // 1. The shapes that receive shadows as they look in the shadow: the main light off.
  // The others are drawn lit, once, and left out of step 3.
  const bool Receivers = Scene.ReceiveShadowVolumes();
  if (Receivers) {
    Renderer.SetLightOff(Light.Node);
    Scene.Render(Renderer, Camera, SceneTransform, TBooleanSet::Only(true));
    // Given back before the last pass, which must draw with the main light.
    Renderer.SetLightOff(nullptr);
  } else
    Scene.Render(Renderer, Camera, SceneTransform, TBooleanSet::Only(false));

  // 2. The volumes into the stencil buffer: depth test on, depth and colour writes off.
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  const bool SavedCull = RenderContext()->CullFace();
  RenderContext()->SetCullFace(false);
  RenderContext()->SetDepthTest(true);
  RenderContext()->SetDepthBufferUpdate(false);
  RenderContext()->SetColorMask(false);
  glStencilFunc(GL_ALWAYS, 0, 0);
  glEnable(GL_DEPTH_CLAMP);
  TGLShadowVolumeRenderer Volumes;
  TFrustum Frustum;
  Frustum.Init(Camera.ProjectionMatrix, Camera.Matrix);
  Volumes.InitFrustumAndLight(Frustum, LightPosition);
  const TMatrix4 ViewProjection = Camera.ProjectionMatrix * Camera.Matrix;
  const auto RenderVolumes = [&]() {
    Integer Triangles = 0;
    for (TShape *Shape : Scene.Shapes().TraverseList(true, true, false)) {
      auto *GLShape = dynamic_cast<TGLShape *>(Shape);
      if (GLShape == nullptr)
        continue;
      const TMatrix4 ShapeTransform = SceneTransform * Shape->State().Transform();
      // The box must be in the world, like the frustum planes and the light it is tested against.
      const TBox3D Box = Shape->LocalBoundingBox().Transform(ShapeTransform);
      Volumes.InitCaster(Box);
      if (!Volumes.CasterShadowVisible())
        continue;
      // The dark cap goes with every depth-fail caster, the light cap only where the caster may be
      // in view.
      Triangles += Volumes.RenderShapeShadowVolume(GLShape->ShadowVolumes(), ViewProjection, ShapeTransform,
                                                   Volumes.ZFailAndLightCap(), Volumes.ZFail(),
                                                   GLShape->UseBlending(), S.WholeSceneManifold);
    }
    return Triangles;
  };
  S.VolumeTriangles += RenderVolumes();
  glDisable(GL_DEPTH_CLAMP);
  RenderContext()->SetColorMask(true);
  RenderContext()->SetDepthBufferUpdate(true);
  RenderContext()->SetCullFace(SavedCull);
  // Copied before the debugging pass below starts the counters again.
  S.Casters = Volumes.CountCasters;
  S.ShadowsNotVisible = Volumes.CountShadowsNotVisible;
  S.ZPass = Volumes.CountZPass;
  S.ZFail = Volumes.CountZFailNoLightCap + Volumes.CountZFailAndLightCap;

  // 3. Lit where no volume counts: the same surfaces again at equal depth.
  const TDepthFunction SavedDepthFunc = RenderContext()->DepthFunc();
  RenderContext()->SetDepthFunc(dfLessEqual);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  if (Receivers)
    Scene.Render(Renderer, Camera, SceneTransform, TBooleanSet::Only(true));
  glDisable(GL_STENCIL_TEST);
  RenderContext()->SetDepthFunc(SavedDepthFunc);

  // 4. For debugging, the volumes themselves, see-through over the picture.
  if (Renderer.ShadowVolumesRender) {
    Volumes.CountCasters = Volumes.CountShadowsNotVisible = Volumes.CountZPass =
        Volumes.CountZFailNoLightCap = Volumes.CountZFailAndLightCap = 0;
    RenderContext()->SetCullFace(false);
    RenderContext()->SetDepthTest(true);
    RenderContext()->SetDepthBufferUpdate(false);
    RenderContext()->EnableBlending(bsSrcAlpha, bdOneMinusSrcAlpha);
    glEnable(GL_DEPTH_CLAMP);
    // The returned number of triangles is dropped, so the statistics keep those of the stencil
    // pass.
    RenderVolumes();
    glDisable(GL_DEPTH_CLAMP);
    RenderContext()->DisableBlending();
    RenderContext()->SetDepthBufferUpdate(true);
    RenderContext()->SetCullFace(SavedCull);
  }
}

} // namespace zelmar
