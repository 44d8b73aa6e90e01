/*
 * Draws a background node as a coloured sphere with up to six textured quads over it. Render is
 * the way in: it calls Build when the node differs from the remembered one, makes the two shader
 * programs on first use, then draws the sphere before the sides. Build turns the node's colours
 * and angles into triangles through BackgroundSphereColor and takes hold of the side textures,
 * which FreeSideTextures lets go before the next build and on destruction. Sphere and sides share
 * one vertex layout, so DrawTriangles serves both programs. Depth testing is off, so drawing order
 * decides what covers what.
 */
#include "engine/render/background_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_resources.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"

namespace zelmar {

namespace {

const char *const ColorVertex = "uniform mat4 zelmar_ModelViewProjection;\n"
                                "attribute vec3 zelmar_Vertex;\n"
                                "attribute vec3 zelmar_Color;\n"
                                "varying vec3 color;\n"
                                "void main()\n"
                                "{\n"
                                "  color = zelmar_Color;\n"
                                "  gl_Position = zelmar_ModelViewProjection * vec4(zelmar_Vertex, 1.0);\n"
                                "}\n";
const char *const ColorFragment = "varying vec3 color;\n"
                                  "void main() { gl_FragColor = vec4(color, 1.0); }\n";
// Texture coordinates arrive in zelmar_Color, of which x and y are used, so DrawTriangles can feed
// this program and the colour one alike.
const char *const TextureVertex = "uniform mat4 zelmar_ModelViewProjection;\n"
                                  "attribute vec3 zelmar_Vertex;\n"
                                  "attribute vec3 zelmar_Color;\n"
                                  "varying vec2 tex_coord;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  tex_coord = zelmar_Color.xy;\n"
                                  "  gl_Position = zelmar_ModelViewProjection * vec4(zelmar_Vertex, 1.0);\n"
                                  "}\n";
const char *const TextureFragment = "uniform sampler2D side_texture;\n"
                                    "varying vec2 tex_coord;\n"
                                    "void main() { gl_FragColor = texture2D(side_texture, tex_coord); }\n";

/* Colour between the colours at the angles (Colors[0] at 0, Colors[i + 1] at Angles[i]). */
TVector3 Interpolate(std::span<const TVector3> Colors, std::span<const Single> Angles, Single Angle)
{
  // Colors must not be empty, or the unsigned size() - 1 would wrap. Surplus entries on either
  // side are ignored: three colours with one angle give Count 1, and the third colour is never
  // used.
  const std::size_t Count = std::min(Colors.size() - 1, Angles.size());
  Single Previous = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    // The first angle not below Angle closes the interval. With angles 1.0 and 1.5, Angle 1.25
    // stops at i = 1 with T = 0.5, halfway between Colors[1] and Colors[2].
    if (Angle <= Angles[i]) {
      const Single Span = Angles[i] - Previous;
      // A first angle of 0 makes Span 0 when Angle is 0 too; T = 1 then avoids the division and
      // picks Colors[1].
      const Single T = Span > 0 ? std::clamp((Angle - Previous) / Span, 0.f, 1.f) : 1.f;
      return Colors[i] * (1 - T) + Colors[i + 1] * T;
    }
    Previous = Angles[i];
  }
  return Colors[Count];
}

/* The corners of each side (image bottom-left, bottom-right, top-right, top-left) on the
   cube of half-size 1, in TBackgroundSide order. */
const Single SideCorners[6][4][3] = {{{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},     // back (+Z)
                                     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, // bottom (-Y)
                                     {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, // front (-Z)
                                     {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}, // left (-X)
                                     {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},     // right (+X)
                                     {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}};    // top (+Y)

/* Draws Data (6 floats per vertex: position and colour or texture coordinates). */
void DrawTriangles(TGLSLProgram &Program, const std::vector<Single> &Data)
{
  if (Data.empty())
    return;
  Cardinal Buffer = 0;
  glGenBuffers(1, &Buffer);
  glBindBuffer(GL_ARRAY_BUFFER, Buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Data.size() * sizeof(Single)), Data.data(), GL_STREAM_DRAW);
  std::unique_ptr<TVertexArrayObject> Vao;
  if (GLFeatures() && GLFeatures()->VertexArrayObject)
    Vao = std::make_unique<TVertexArrayObject>(nullptr);
  RenderContext()->SetCurrentVao(Vao.get());
  TGLSLAttribute Vertex = Program.AttributeOptional("zelmar_Vertex");
  // A vertex takes 24 bytes: the position at byte 0, the colour or texture coordinates at byte 12.
  Vertex.EnableArrayVector3(Vao.get(), 6 * sizeof(Single), 0);
  TGLSLAttribute Color = Program.AttributeOptional("zelmar_Color");
  Color.EnableArrayVector3(Vao.get(), 6 * sizeof(Single), 3 * sizeof(Single));
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(Data.size() / 6));
  Vertex.DisableArray();
  Color.DisableArray();
  RenderContext()->SetCurrentVao(nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &Buffer);
}

} // namespace

TVector3 BackgroundSphereColor(std::span<const TVector3> SkyColor, std::span<const Single> SkyAngle,
                               std::span<const TVector3> GroundColor, std::span<const Single> GroundAngle,
                               Single Angle)
{
  const Single FromBottom = Single(M_PI) - Angle;
  // The ground needs two colours and one angle, and these tests come first because the index below
  // would wrap without them. With a last ground angle of 1.57, Angle 2.0 lies 1.14 from the bottom
  // and takes the ground; Angle 1.0 lies 2.14 from it and takes the sky.
  if (GroundColor.size() >= 2 && !GroundAngle.empty() &&
      FromBottom <= GroundAngle[std::min(GroundColor.size() - 1, GroundAngle.size()) - 1])
    return Interpolate(GroundColor, GroundAngle, FromBottom);
  if (SkyColor.empty())
    return {0, 0, 0};
  return Interpolate(SkyColor, SkyAngle, Angle);
}

TBackgroundRenderer::TBackgroundRenderer(TRendererCache &Cache) : FCache(Cache) {}

TBackgroundRenderer::~TBackgroundRenderer()
{
  FreeSideTextures();
}

// Ends the hold that Build began on each side, and for sides this renderer owns also calls
// FreeIfUnused, after the hold has ended. Slots become null, so a second call does nothing.
void TBackgroundRenderer::FreeSideTextures()
{
  for (TAbstractTextureNode *&Side : FSides)
    if (Side != nullptr) {
      if (FOwnsSides) {
        Side->KeepAliveEnd();
        Side->FreeIfUnused();
      } else
        Side->KeepAliveEnd();
      Side = nullptr;
    }
}

void TBackgroundRenderer::Build(TAbstractBackgroundNode &Node)
{
  FNode = &Node;
  FSphere.clear();
  // Has to run before FOwnsSides is set below, since it still needs the value that belongs to the
  // old sides.
  FreeSideTextures();
  if (auto *Node3D = dynamic_cast<TAbstract3DBackgroundNode *>(&Node)) {
    const std::span<const TVector3> Sky(Node3D->FdSkyColor->Items().data(),
                                        std::size_t(Node3D->FdSkyColor->Count()));
    const std::span<const Single> SkyAngle(Node3D->FdSkyAngle->Items().data(),
                                           std::size_t(Node3D->FdSkyAngle->Count()));
    const std::span<const TVector3> Ground(Node3D->FdGroundColor->Items().data(),
                                           std::size_t(Node3D->FdGroundColor->Count()));
    const std::span<const Single> GroundAngle(Node3D->FdGroundAngle->Items().data(),
                                              std::size_t(Node3D->FdGroundAngle->Count()));
    // Rings: every few degrees and at every angle, the ground's edge twice (sharp).
    std::vector<std::pair<Single, TVector3>> Rings;
    std::vector<Single> Angles;
    for (int i = 0; i <= 36; ++i)
      Angles.push_back(Single(M_PI) * Single(i) / 36);
    // The node's own angles become rings too, so that a bend in the gradient falls on a ring
    // instead of being smeared across a 5 degree band. The poles are in the list already.
    for (Single A : SkyAngle)
      if (A > 0 && A < Single(M_PI))
        Angles.push_back(A);
    for (Single A : GroundAngle)
      if (A > 0 && A < Single(M_PI))
        Angles.push_back(Single(M_PI) - A);
    std::sort(Angles.begin(), Angles.end());
    // Computed exactly as the ground angles were added to Angles, so the comparison with == below
    // can find it. Without a usable ground it is -1, which matches no ring, as all angles are 0 or
    // more.
    const Single Edge = Ground.size() >= 2 && !GroundAngle.empty()
                            ? Single(M_PI) - GroundAngle[std::min(Ground.size() - 1, GroundAngle.size()) - 1]
                            : -1;
    for (Single A : Angles) {
      if (A == Edge)
        Rings.emplace_back(A, BackgroundSphereColor(Sky, SkyAngle, {}, {}, A));
      Rings.emplace_back(A, BackgroundSphereColor(Sky, SkyAngle, Ground, GroundAngle, A));
    }
    const int Segments = 32;
    const auto Add = [&](Single Polar, Integer Segment, const TVector3 &Color) {
      // Segment may equal Segments: the azimuth is then a full turn and closes the ring without a
      // wrap. Positions have radius 1; Render scales them.
      const Single Azimuth = 2 * Single(M_PI) * Single(Segment) / Segments;
      FSphere.insert(FSphere.end(), {std::sin(Polar) * std::cos(Azimuth), std::cos(Polar),
                                     std::sin(Polar) * std::sin(Azimuth), Color.X, Color.Y, Color.Z});
    };
    for (std::size_t r = 0; r + 1 < Rings.size(); ++r) {
      const auto &[A0, C0] = Rings[r];
      const auto &[A1, C1] = Rings[r + 1];
      // Doubled rings at one angle would give a band of no height.
      if (A0 == A1)
        continue;
      for (int s = 0; s < Segments; ++s) {
        Add(A0, s, C0);
        Add(A1, s, C1);
        Add(A1, s + 1, C1);
        Add(A0, s, C0);
        Add(A1, s + 1, C1);
        Add(A0, s + 1, C0);
      }
    }
  }
  FOwnsSides = dynamic_cast<TBackgroundNode *>(&Node) != nullptr;
  for (int Side = 0; Side < 6; ++Side)
    if (auto *Node3D = dynamic_cast<TAbstract3DBackgroundNode *>(&Node))
      if ((FSides[std::size_t(Side)] = Node3D->Texture(TBackgroundSide(Side))) != nullptr)
        FSides[std::size_t(Side)]->KeepAliveBegin();
}

void TBackgroundRenderer::Render(TAbstractBackgroundNode &Node, const TRenderCamera &Camera,
                                 const TVector4 &Rotation)
{
  if (FNode != &Node)
    Build(Node);
  if (!FColorProgram) {
    FColorProgram = std::make_unique<TGLSLProgram>();
    FColorProgram->Name = "TBackgroundRenderer:Color";
    FColorProgram->AttachVertexShader(ColorVertex);
    FColorProgram->AttachFragmentShader(ColorFragment);
    FColorProgram->Link();
    FTextureProgram = std::make_unique<TGLSLProgram>();
    FTextureProgram->Name = "TBackgroundRenderer:Texture";
    FTextureProgram->AttachVertexShader(TextureVertex);
    FTextureProgram->AttachFragmentShader(TextureFragment);
    FTextureProgram->Link();
  }
  // The camera's rotation and the node's own, at a radius between the near and far planes.
  TMatrix4 View = Camera.Matrix * Node.Transform();
  // The matrices act from right to left: Rotation turns the background first, then the node's
  // transformation applies, then the camera's.
  if (Rotation.W != 0)
    View = View * RotationMatrixRad(Rotation);
  // Clears the translation of the finished product, so neither the camera's position nor a
  // translation in the node's transformation shifts the background. Doing it before the
  // multiplications would let the node's translation back in.
  View.Data[3][0] = View.Data[3][1] = View.Data[3][2] = 0;
  // Near 0.1 and far 1000 give 2 * sqrt(100) = 20. The radius stays below the far plane while far
  // is more than four times near; both must be positive and finite.
  const Single Radius = 2 * std::sqrt(Camera.ZNear * Camera.ZFar);
  const TMatrix4 Scale = ScalingMatrix(TVector3(Radius, Radius, Radius));
  // With the test off the background paints over whatever is there, so it has to be drawn before
  // the scene's shapes. Depth test and depth writes are switched on at the end, whatever they were
  // before.
  RenderContext()->SetDepthTest(false);
  RenderContext()->SetDepthBufferUpdate(false);
  RenderContext()->SetCullFace(false);
  RenderContext()->SetCurrentProgram(FColorProgram.get());
  FColorProgram->SetUniform("zelmar_ModelViewProjection", Camera.ProjectionMatrix * View * Scale);
  DrawTriangles(*FColorProgram, FSphere);

  // At half the radius the cube's corners lie at about 0.87 of Radius, still within the sphere.
  const TMatrix4 CubeScale = ScalingMatrix(TVector3(Radius / 2, Radius / 2, Radius / 2));
  bool AnySide = false;
  for (int Side = 0; Side < 6; ++Side) {
    TAbstractTextureNode *Texture = FSides[std::size_t(Side)];
    TAlphaChannel Alpha = acNone;
    // A side without a texture node, or for which no texture name comes back, is skipped and
    // leaves the sphere visible there.
    const Cardinal Name = Texture ? PrepareTexture2D(FCache, *Texture, Alpha) : 0;
    if (Name == 0)
      continue;
    // Program and blending are set once, at the first usable side. Blending lets the sphere show
    // through transparent parts of an image.
    if (!AnySide) {
      AnySide = true;
      RenderContext()->SetCurrentProgram(FTextureProgram.get());
      FTextureProgram->SetUniform("zelmar_ModelViewProjection", Camera.ProjectionMatrix * View * CubeScale);
      FTextureProgram->SetUniform("side_texture", Integer(0));
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Name);
    const Single TexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Single> Quad;
    for (int Corner : {0, 1, 2, 0, 2, 3}) {
      const Single *P = SideCorners[Side][Corner];
      // The last 0 fills the sixth float of the shared layout. The two triangles come to 36
      // floats.
      Quad.insert(Quad.end(), {P[0], P[1], P[2], TexCoords[Corner][0], TexCoords[Corner][1], 0});
    }
    DrawTriangles(*FTextureProgram, Quad);
  }
  if (AnySide)
    glDisable(GL_BLEND);
  RenderContext()->SetCurrentProgram(nullptr);
  TGLSLProgram::Disable();
  RenderContext()->SetDepthBufferUpdate(true);
  RenderContext()->SetDepthTest(true);
}

} // namespace zelmar
