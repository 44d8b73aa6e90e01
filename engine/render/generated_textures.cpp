/*
 * Fills textures whose picture is rendered at run time: cube maps of the surroundings, views from
 * a camera or mirror, and shadow maps. UpdateGeneratedTexturesOfScenes builds a function that
 * draws the whole world from a given camera and hands it to UpdateGeneratedTextures for each
 * scene, which skips textures that are up to date and passes the others to the update function of
 * their kind. The GL texture and its render target are made once per node and kept on the node,
 * also after a failure. Flags that steer the drawing are set on the scenes for one rendering and
 * then put back.
 */
#include "engine/render/generated_textures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/math/projection.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"
#include "engine/render/background_renderer.h"
#include "engine/render/cube_map_capture.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_resources.h"
#include "engine/scene/bindable_stack.h"
#include "engine/scene/shadow_map_setup.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_generated_textures.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"

namespace zelmar {

namespace {

/* The GL texture of a generated texture node and the target rendering into it. */
class TGeneratedTextureResource : public TInternalRendererResource {
  ZELMAR_CLASS_NAME(TGeneratedTextureResource)
public:
  // 0 means there is no texture, because making it was refused or failed; PrepareGeneratedTexture
  // then answers 0 and the update skips the node.
  Cardinal GLName = 0;
  TTextureType Type = tt2D;
  Integer Width = 0, Height = 0;
  // Decided once while the texture is made. When true, the smaller levels have to be made again
  // after each rendering, or they would keep showing the old picture.
  bool NeedsMipmaps = false;
  std::unique_ptr<TGLRenderToTexture> RenderToTexture;
  // Each flag lets its warning through once per texture, since the update that finds the problem
  // may run every frame.
  bool WarnedPointLight = false, WarnedNoLight = false, WarnedViewpoint = false, WarnedMirror = false;
  ~TGeneratedTextureResource() override
  {
    // The render target goes first, because the texture is attached to it.
    RenderToTexture.reset();
    FreeGLTextureId(GLName);
  }
};

bool IsPowerOf2(Integer Value)
{
  // Value & (Value - 1) clears the lowest set bit, which leaves 0 for a power of two: 64 & 63 is
  // 0, but 96 & 95 is 64. Zero and negative values are refused first.
  return Value > 0 && (Value & (Value - 1)) == 0;
}

/* The smallest power of two >= Value (>= 1), at most Max (itself a power of two, or the
   largest power of two below it). */
Integer PowerOf2Within(Integer Value, Integer Max)
{
  Integer Limit = 1;
  // Comparing with Max / 2 keeps the doubling from overflowing. With Max 1000 Limit ends at 512,
  // so Value 100 gives 128 and Value 600 gives 512.
  while (Limit <= Max / 2)
    Limit *= 2;
  Integer Result = 1;
  while (Result < Value && Result < Limit)
    Result *= 2;
  return Result;
}

/* The model's limit combined with the GL's (MaxGLSize <= 0: none known). */
Integer SizeLimit(Integer MaxGLSize)
{
  // The lower bound of 1 keeps the result usable as the upper end of std::clamp in
  // GeneratedTexture2DSize, which needs low <= high.
  Integer Max = std::max(Limits().GeneratedTextureMaxSize, 1);
  if (MaxGLSize > 0)
    Max = std::min(Max, MaxGLSize);
  return Max;
}

TTextureParameters DecideParameters(TTexturePropertiesNode *Properties, bool RepeatS, bool RepeatT,
                                    TAutoMinificationFilter OptionsMinification,
                                    TAutoMagnificationFilter OptionsMagnification, bool &NeedsMipmaps,
                                    const char *NodeType)
{
  TTextureParameters P =
      DecideTextureParameters2D(Properties, RepeatS, RepeatT, OptionsMinification, OptionsMagnification);
  NeedsMipmaps = P.Filter.UsesMipmaps();
  if (NeedsMipmaps && !HasGenerateMipmap()) {
    WriteWarning("VRML/X3D",
                 std::string("OpenGL(ES) doesn't have glGenerateMipmap, so you cannot use mipmaps for ") +
                     NodeType);
    // The filter has to change together with the flag: a mipmapping filter on a texture that has
    // just its base level makes the texture incomplete in GL, and it would not show its picture.
    P.Filter.DisableMipmaps();
    NeedsMipmaps = false;
  }
  return P;
}

void OpenTarget(TGeneratedTextureResource &R, Cardinal AttachTarget, TGLRenderToTextureBuffer Buffer,
                Cardinal BindTarget)
{
  auto RT = std::make_unique<TGLRenderToTexture>(R.Width, R.Height);
  RT->SetTexture(R.GLName, AttachTarget);
  RT->BindTarget = BindTarget;
  RT->Attachments = Buffer;
  // Colour targets also ask for a stencil buffer; a shadow map, which draws depth alone, does not.
  RT->WantStencil = Buffer == tbColor;
  RT->GLContextOpen();
  // R receives the target after it has been opened. If opening throws, the half-made target is
  // destroyed here and R holds none.
  R.RenderToTexture = std::move(RT);
}

/* Width x Height magenta RGB pixels. */
std::vector<Byte> Magenta(Integer Width, Integer Height)
{
  // The factors are widened before multiplying, so that large sizes do not overflow Integer.
  std::vector<Byte> Pixels(std::size_t(Width) * std::size_t(Height) * 3);
  for (std::size_t I = 0; I < Pixels.size(); I += 3) {
    Pixels[I] = 255;
    Pixels[I + 1] = 0;
    Pixels[I + 2] = 255;
  }
  return Pixels;
}

void PrepareCubeMap(TGeneratedCubeMapTextureNode &Node, TGeneratedTextureResource &R,
                    TAutoMinificationFilter OptionsMinification,
                    TAutoMagnificationFilter OptionsMagnification)
{
  const TGLFeatures *Features = GLFeatures();
  if (Features == nullptr || !Features->TextureCubeMap) {
    WriteWarning("VRML/X3D",
                 "Rendering context doesn't support cube maps, cannot use GeneratedCubeMapTexture");
    // Returning early leaves GLName at 0. Resource still stores the result on the node, so the
    // warning is not repeated each frame. The early returns of the other two Prepare functions
    // work the same way.
    return;
  }
  const TTextureParameters P =
      DecideParameters(Node.TextureProperties(), false, false, OptionsMinification, OptionsMagnification,
                       R.NeedsMipmaps, "GeneratedCubeMapTexture");
  const Integer Size =
      GeneratedCubeMapSize(Node.Size(), Features->MaxCubeMapTextureSize, Node.DescriptiveName());
  R.Type = ttCubeMap;
  R.Width = R.Height = Size;
  R.GLName = NewGLTextureId();
  glBindTexture(GL_TEXTURE_CUBE_MAP, R.GLName);
  // These pixels are what the texture shows until its first update. They also give each face its
  // storage, which a cube map needs to be complete.
  const std::vector<Byte> Pixels = Magenta(Size, Size);
  // Rows are tightly packed RGB. With GL's default alignment of 4, a row of 2 pixels, 6 bytes,
  // would be read as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (Cardinal Face = 0; Face < 6; ++Face)
    glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face), 0, GL_RGB8, Size, Size, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, Pixels.data());
  SetTextureFilter(GL_TEXTURE_CUBE_MAP, P.Filter);
  const Cardinal Clamp = RepeatToWrap(false);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GLint(Clamp));
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GLint(Clamp));
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GLint(Clamp));
  ApplyMaxAnisotropy(GL_TEXTURE_CUBE_MAP, P.Anisotropy);
  if (R.NeedsMipmaps)
    GenerateMipmap(GL_TEXTURE_CUBE_MAP);
  // The texture is attached by one of its faces but bound as a whole cube map, so the two targets
  // differ here; for the 2D textures below they are the same.
  OpenTarget(R, GL_TEXTURE_CUBE_MAP_POSITIVE_X, tbColor, GL_TEXTURE_CUBE_MAP);
}

void PrepareRendered(TRenderedTextureNode &Node, TGeneratedTextureResource &R,
                     TAutoMinificationFilter OptionsMinification,
                     TAutoMagnificationFilter OptionsMagnification)
{
  const TTextureParameters P =
      DecideParameters(Node.TextureProperties(), Node.RepeatS(), Node.RepeatT(), OptionsMinification,
                       OptionsMagnification, R.NeedsMipmaps, "RenderedTexture");
  const auto &Dimensions = Node.FdDimensions->Items();
  // A missing dimension counts as 128. A negative one becomes 0 here and is then raised to 1, with
  // a warning, by GeneratedTexture2DSize.
  R.Width = Dimensions.size() > 0 ? std::max<Integer>(Dimensions[0], 0) : 128;
  R.Height = Dimensions.size() > 1 ? std::max<Integer>(Dimensions[1], 0) : 128;
  const TGLFeatures *Features = GLFeatures();
  // Sizes other than powers of two are kept just for textures marked as GUI textures, and then
  // only if the GL supports them.
  GeneratedTexture2DSize(R.Width, R.Height,
                         P.GUITexture && Features != nullptr && Features->TextureNonPowerOfTwo,
                         Features != nullptr ? Features->MaxTextureSize : 0, Node.DescriptiveName());
  if (Node.FdDepthMap->Count() > 0 && Node.FdDepthMap->Items()[0]) {
    WriteWarning("VRML/X3D",
                 "RenderedTexture with depthMap = TRUE is no longer supported. For shadow maps, use "
                 "GeneratedShadowMap nodes.");
    return;
  }
  // Further render targets (several colour outputs, depth) are not made: the texture
  // itself gets the picture. Said once, when the texture is made.
  if (Node.FdTargets->Count() > 0)
    WriteWarning("VRML/X3D", Node.DescriptiveName() +
                                 ": RenderedTexture.targets is not supported, only the texture itself is "
                                 "rendered");
  R.Type = tt2D;
  R.GLName = NewGLTextureId();
  glBindTexture(GL_TEXTURE_2D, R.GLName);
  const std::vector<Byte> Pixels = Magenta(R.Width, R.Height);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, R.Width, R.Height, 0, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  SetTextureFilter(GL_TEXTURE_2D, P.Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(P.Wrap[0]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(P.Wrap[1]));
  ApplyMaxAnisotropy(GL_TEXTURE_2D, P.Anisotropy);
  // The levels are made from the magenta pixels already, so that a mipmapping filter finds a
  // complete texture before the first update.
  if (R.NeedsMipmaps)
    GenerateMipmap(GL_TEXTURE_2D);
  OpenTarget(R, GL_TEXTURE_2D, tbColor, GL_TEXTURE_2D);
}

void PrepareShadowMap(TGeneratedShadowMapNode &Node, TGeneratedTextureResource &R)
{
  const TGLFeatures *Features = GLFeatures();
  if (Features == nullptr || !Features->Shaders || !Features->TextureDepth) {
    WriteWarning("VRML/X3D",
                 "Shadow maps not supported. OpenGL(ES) doesn't support depth textures, cannot use "
                 "GeneratedShadowMap nodes.");
    return;
  }
  if (Node.CompareMode() != smCompareRLEqual)
    WriteWarning("VRML/X3D", "Only GeneratedShadowMap.compareMode = \"COMPARE_R_LEQUAL\" is supported");
  // The same clamp as the shadow maps of lights.
  R.Width = R.Height = ShadowMapTextureSize(Node);
  // ShadowMapTextureSize is given the node alone, so the limit of the current GL is applied here
  // on top of it.
  if (Features->MaxTextureSize > 0 && R.Width > Features->MaxTextureSize) {
    WriteWarning("VRML/X3D", Node.DescriptiveName() + ": shadow map size " + std::to_string(R.Width) +
                                 " is above GL_MAX_TEXTURE_SIZE = " +
                                 std::to_string(Features->MaxTextureSize) + ", corrected");
    R.Width = R.Height = Features->MaxTextureSize;
  }
  R.Type = tt2D;
  R.GLName = NewGLTextureId();
  glBindTexture(GL_TEXTURE_2D, R.GLName);
  // An internal format of 0 stands for none being known, and the unsized GL_DEPTH_COMPONENT leaves
  // the choice to the GL.
  const Cardinal Format =
      Features->DepthTextureInternalFormat != 0 ? Features->DepthTextureInternalFormat : GL_DEPTH_COMPONENT;
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(Format), R.Width, R.Height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // Read as a plain grey texture: no comparison.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const Cardinal Clamp = RepeatToWrap(false);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(Clamp));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(Clamp));
  if (Features->TextureDepthCompare)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  OpenTarget(R, GL_TEXTURE_2D, tbDepth, GL_TEXTURE_2D);
}

TGeneratedTextureResource *Resource(TAbstractTextureNode &Node, TAutoMinificationFilter OptionsMinification,
                                    TAutoMagnificationFilter OptionsMagnification)
{
  // An existing resource is returned as it is, so the filter options matter just for the call that
  // makes the texture.
  if (auto *Existing = dynamic_cast<TGeneratedTextureResource *>(Node.InternalRendererResource()))
    return Existing;
  auto *CubeMap = dynamic_cast<TGeneratedCubeMapTextureNode *>(&Node);
  auto *Rendered = dynamic_cast<TRenderedTextureNode *>(&Node);
  auto *ShadowMap = dynamic_cast<TGeneratedShadowMapNode *>(&Node);
  if (CubeMap == nullptr && Rendered == nullptr && ShadowMap == nullptr)
    return nullptr;
  auto R = std::make_unique<TGeneratedTextureResource>();
  // Either failure caught below leaves a resource without a render target on the node, so making
  // it is not tried again and the warning appears once. Other exceptions pass through, and the
  // unique_ptr then destroys the half-made resource.
  try {
    if (CubeMap != nullptr)
      PrepareCubeMap(*CubeMap, *R, OptionsMinification, OptionsMagnification);
    else if (Rendered != nullptr)
      PrepareRendered(*Rendered, *R, OptionsMinification, OptionsMagnification);
    else
      PrepareShadowMap(*ShadowMap, *R);
  } catch (const EFramebufferError &E) {
    WriteWarning("Renderer", "Cannot render the texture " + Node.DescriptiveName() + ": " + E.what());
    R->RenderToTexture.reset();
    FreeGLTextureId(R->GLName);
  } catch (const EGenerateMipmapNotAvailable &E) {
    WriteWarning("Renderer", "Cannot make mipmaps of " + Node.DescriptiveName() + ": " + E.what());
    R->RenderToTexture.reset();
    FreeGLTextureId(R->GLName);
  }
  if (R->GLName == 0)
    R->RenderToTexture.reset();
  // The pointer is taken before release(), which hands the object to the node and leaves R empty.
  TGeneratedTextureResource *Result = R.get();
  Node.SetInternalRendererResource(R.release());
  return Result;
}

/* Saves the viewport and projection matrix, restores them at the end. */
class TSavedView {
public:
  TSavedView() : FViewport(RenderContext()->Viewport()), FProjection(RenderContext()->ProjectionMatrix()) {}
  // Restoring in the destructor covers the exits by exception from the drawing as well.
  ~TSavedView()
  {
    RenderContext()->SetProjectionMatrix(FProjection);
    RenderContext()->SetViewport(FViewport);
  }
  TSavedView(const TSavedView &) = delete;
  TSavedView &operator=(const TSavedView &) = delete;

private:
  TRectangle FViewport;
  TMatrix4 FProjection;
};

TRenderCamera CameraFromView(const TViewVectors &View, const TMatrix4 &Projection, Single Near, Single Far)
{
  TRenderCamera C;
  C.Position = View.Translation;
  C.Direction = View.Direction;
  C.Up = View.Up;
  C.Matrix = LookDirMatrix(C.Position, C.Direction, C.Up);
  C.ProjectionMatrix = Projection;
  C.ZNear = Near;
  C.ZFar = Far;
  return C;
}

/* A camera in scene space placed in the world by SceneTransform. */
TRenderCamera SceneToWorld(const TRenderCamera &C, const TMatrix4 &SceneTransform)
{
  TMatrix4 Inverse = TMatrix4::Identity();
  // A transformation without an inverse, such as one with a zero scale, leaves the camera in scene
  // space.
  if (!TryMatrixInverse(SceneTransform, Inverse))
    return C;
  TRenderCamera Result = C;
  Result.Position = SceneTransform.MultPoint(C.Position);
  Result.Direction = SceneTransform.MultDirection(C.Direction);
  Result.Up = SceneTransform.MultDirection(C.Up);
  // The old matrix goes from scene to eye. A world point has to be brought into the scene first,
  // so the inverse stands on the right, where it is applied first.
  Result.Matrix = C.Matrix * Inverse;
  return Result;
}

/* Renders into the bound target through RenderFunction with the texture's viewport. */
void RenderView(const TGeneratedTextureResource &R, const TRenderCamera &Camera, TRenderTarget Target,
                const TRenderFromViewFunction &RenderFunction, const TVector4 &ClearColor,
                const TGeneratedViewSettings &Settings = TGeneratedViewSettings())
{
  // Has to run after RenderBegin, since the clears below act on the bound target. The viewport
  // starts at the texture's own corner and is put back by the caller's TSavedView.
  RenderContext()->SetViewport(Rectangle(0, 0, R.Width, R.Height));
  RenderContext()->SetProjectionMatrix(Camera.ProjectionMatrix);
  // A shadow map's target was opened for depth alone, so there is no colour to clear.
  if (Target == rtShadowMap)
    RenderContext()->Clear({cbDepth}, ClearColor);
  else
    RenderContext()->Clear({cbColor, cbDepth}, ClearColor);
  RenderFunction(Camera, Target, Settings);
}

bool UpdateCubeMap(TGeneratedCubeMapTextureNode &Node, TGeneratedTextureResource &R, TShape *Shape,
                   const TRenderFromViewFunction &RenderFunction, const TGeneratedTexturesView &View)
{
  const TBox3D Box = Shape != nullptr ? Shape->BoundingBox() : TBox3D::Empty();
  // Without a shape, or with an empty one, there is no point to look from. The answer false keeps
  // the texture due, so a later update tries again.
  if (Box.IsEmpty())
    return false;
  // The bias is added before the transformation, so it is measured in the scene's coordinates and
  // turns and scales with the scene.
  const TVector3 Middle = View.SceneTransform.MultPoint(Box.Center() + Node.Bias());
  // A failed face leaves the viewport and projection as the capture set them.
  TSavedView Saved;
  GLCaptureCubeMapTexture(
      R.GLName, R.Width, Middle,
      [&](const TRenderCamera &Camera, TRenderTarget Target, const TGeneratedViewSettings &Settings) {
        // GLCaptureCubeMapTexture leaves clearing to the function it is given. Without this a face
        // would be drawn over the old depths and colours.
        RenderContext()->Clear({cbColor, cbDepth}, View.ClearColor);
        RenderFunction(Camera, Target, Settings);
      },
      View.ProjectionNear, View.ProjectionFar, *R.RenderToTexture);
  if (R.NeedsMipmaps) {
    // Made once after the six faces, as the levels of a cube map are generated for the whole
    // texture. The texture is bound again because GenerateMipmap works on the bound one.
    glBindTexture(GL_TEXTURE_CUBE_MAP, R.GLName);
    GenerateMipmap(GL_TEXTURE_CUBE_MAP);
  }
  return true;
}

/* The plane through Points (world space) as the sum of the unit normals of the
   triangle fan from the first point, its normal made unit; false for fewer than 3 points
   or when every triangle is degenerate (the points on one line). */
bool PlaneOfPoints(const std::vector<TVector3> &Points, TVector4 &Plane)
{
  if (Points.size() < 3)
    return false;
  TVector3 Normal(0, 0, 0);
  for (std::size_t I = 2; I < Points.size(); ++I) {
    const TVector3 Direction = TVector3::CrossProduct(Points[I - 1] - Points[0], Points[I] - Points[0]);
    // Making each triangle's normal a unit one gives large and small triangles the same weight.
    // The length test skips degenerate triangles, whose normal cannot be normalised.
    if (Direction.LengthSqr() > 0)
      Normal = Normal + Direction.Normalize();
  }
  // Beyond points on one line, this also refuses a fan whose triangles face opposite ways and
  // cancel each other out.
  if (Normal.LengthSqr() <= 1e-12f)
    return false;
  Normal = Normal.Normalize();
  double Sum = 0;
  for (const TVector3 &P : Points)
    Sum += double(TVector3::DotProduct(Normal, P));
  // The offset is minus the mean distance of the points along the normal, which evens out points
  // slightly off the plane. Points at z = 2 with normal (0, 0, 1) give the plane (0, 0, 1, -2).
  Plane = TVector4(Normal.X, Normal.Y, Normal.Z, Single(-Sum / double(Points.size())));
  return true;
}

/* The camera of a RenderedTexture on Shape seen through Mirror: the main camera
   reflected in the shape's plane, looking at the plane straight on through the
   rectangle of the shape's box on it (generated_textures.h). Fills the shape's mirror
   data. False, warned once, when it cannot be made. */
bool MirrorCamera(TViewpointMirrorNode &Mirror, TShape *Shape, TGeneratedTextureResource &R,
                  const TGeneratedTexturesView &View, TRenderCamera &Camera)
{
  const auto Fail = [&R](const std::string &Message) {
    WriteWarningOnce(R.WarnedMirror, Message);
    return false;
  };
  auto *GLShape = dynamic_cast<TGLShape *>(Shape);
  // The mirror data belongs to the shape and holds one plane in world space, so a scene shown at
  // several places has no single right answer.
  if (!View.SceneTransformUnique || GLShape == nullptr)
    return Fail("ViewpointMirror can only work in a scene that is part of the viewport exactly once");
  if (!View.CameraViewKnown)
    return Fail("ViewpointMirror will not work correctly until camera vectors are known");
  // The geometry node's own coordinates (not those of a primitive's triangles).
  TAbstractGeometryNode *Geometry = Shape->OriginalGeometry();
  TMFVec3f *Coordinates = nullptr;
  if (Geometry == nullptr || !Geometry->InternalCoord(Shape->OriginalState(), Coordinates))
    Coordinates = nullptr;
  if (Coordinates == nullptr || Coordinates->Count() == 0)
    return Fail("ViewpointMirror can only be used on node with coordinates");
  // Points go through the shape's own transformation and then the scene's. The shape's bounding
  // box below is already in scene space and needs just the second one.
  const TMatrix4 World = View.SceneTransform * Shape->OriginalState().Transform();
  std::vector<TVector3> Points;
  Points.reserve(std::size_t(Coordinates->Count()));
  for (const TVector3 &P : Coordinates->Items())
    Points.push_back(World.MultPoint(P));
  TVector4 Plane;
  if (!PlaneOfPoints(Points, Plane))
    return Fail("ViewpointMirror plane cannot be determined, the shape does not define a plane");
  const TVector3 Normal = Plane.XYZ;
  const auto OnPlane = [&](const TVector3 &Point) {
    // Subtracts the signed distance to the plane along its normal, which is right because
    // PlaneOfPoints returns a unit normal.
    return Point - Normal * (TVector3::DotProduct(Normal, Point) + Plane.W);
  };
  // The main camera reflected in the plane, looking at it straight on.
  const TViewVectors &Old = View.CameraView;
  const TVector3 P = OnPlane(Old.Translation);
  // P is the foot of the perpendicular, halfway between the two cameras. A main camera 5 units
  // above the plane z = 0 gives a mirror camera at z = -5 looking along +Z.
  const TVector3 Position = P * 2 - Old.Translation;
  TVector3 Direction = P - Position;
  // With the main camera exactly on the plane both points coincide and give no direction, so the
  // camera's own direction is used.
  Direction = Direction.LengthSqr() > 0 ? Direction.Normalize() : Old.Direction.Normalize();
  TVector3 Up = OrthogonalizedVector(Old.Up, Direction);
  // A main camera whose up vector is parallel to the new direction, for example above a floor with
  // up along the floor's normal, leaves nothing after orthogonalising; any perpendicular vector
  // then serves as up.
  if (Up.LengthSqr() <= 1e-12f)
    Up = AnyOrthogonalVector(Direction);
  Up = Up.Normalize();
  const TVector3 Side = TVector3::CrossProduct(Direction, Up);
  // The rectangle the shape's box covers on the plane, in (side, up) from P.
  TBoxCorners Corners;
  Shape->BoundingBox().Corners(Corners);
  TFloatRectangle Rect = TFloatRectangle::Empty();
  for (const TVector3 &Corner : Corners) {
    const TVector3 D = OnPlane(View.SceneTransform.MultPoint(Corner)) - P;
    Rect = Rect.IncludePoint(TVector2(TVector3::DotProduct(D, Side), TVector3::DotProduct(D, Up)));
  }
  // A rectangle without width or height would give a frustum whose projection matrix divides by
  // zero.
  if (Rect.Width <= 0 || Rect.Height <= 0)
    return Fail("ViewpointMirror plane cannot be determined, the shape does not define a plane");
  // The rectangle is on the plane; the frustum's sides are given at its near plane,
  // distanceFromShape beyond it.
  const Single Distance = (P - Position).Length();
  // The lower bound keeps the near plane in front of the camera when the main camera lies on the
  // mirror plane or the shape's distance is negative.
  const Single Near = std::max(Mirror.DistanceFromShape() + Distance, 1e-4f);
  // Similar triangles carry the rectangle from the plane to the near plane. With Distance 5 and
  // DistanceFromShape 0.1, Near is 5.1 and Scale 1.02, so an edge at 2 moves to 2.04.
  const Single Scale = Distance > 0 ? Near / Distance : 1;
  // What the main camera sees within its far distance is at most twice the distance to
  // the plane farther from the mirror camera; the background is drawn between near and
  // far (at a radius of 2 √(near × far), within them from far > 4 near). 0: infinite.
  const Single Far = View.ProjectionFar > 0 ? std::max(View.ProjectionFar + 2 * Distance, 5 * Near) : 0;
  const TMatrix4 Projection = FrustumProjectionMatrix(Rect.Left * Scale, Rect.Right() * Scale,
                                                      Rect.Bottom * Scale, Rect.Top() * Scale, Near, Far);
  Camera = CameraFromView(TViewVectors{Position, Direction, Up}, Projection, Near, Far);
  TMirrorPlaneUniforms &Uniforms = GLShape->MirrorPlaneCreate();
  Uniforms.NormalizedPlane = Plane;
  Uniforms.CameraPositionOnPlane = P;
  Uniforms.CameraSide = Side;
  Uniforms.CameraUp = Up;
  // Stored as measured on the mirror plane, without Scale, unlike the sides given to the
  // projection matrix. The vectors above are in world space.
  Uniforms.FrustumDimensions = TVector4(Rect.Left, Rect.Bottom, Rect.Width, Rect.Height);
  return true;
}

/* The camera of RenderedTexture: a mirror's, its viewpoint's, else the main camera's. */
TRenderCamera RenderedTextureCamera(TZelmarScene &Scene, TRenderedTextureNode &Node, TShape *Shape,
                                    TGeneratedTextureResource &R, const TGeneratedTexturesView &View)
{
  const Single Aspect = Single(R.Width) / Single(std::max(R.Height, 1));
  TX3DNode *ViewpointField = Node.FdViewpoint->Value();
  if (auto *Mirror = dynamic_cast<TViewpointMirrorNode *>(ViewpointField)) {
    TRenderCamera Camera;
    // Camera is filled just when this succeeds. Otherwise the choices below decide, so a mirror
    // that cannot work still gets some picture.
    if (MirrorCamera(*Mirror, Shape, R, View, Camera))
      return Camera;
  } else if (ViewpointField != nullptr && dynamic_cast<TAbstractViewpointNode *>(ViewpointField) == nullptr)
    WriteWarningOnce(R.WarnedViewpoint, "VRML/X3D",
                     Node.DescriptiveName() + ": viewpoint " + ViewpointField->DescriptiveName() +
                         " is not supported, the current view is rendered");
  if (auto *Viewpoint = dynamic_cast<TAbstractViewpointNode *>(ViewpointField)) {
    const auto &List = Scene.ViewpointsArray();
    // SceneCamera takes a position in the scene's viewpoint list, so a viewpoint that is not
    // listed there cannot be used.
    const auto It = std::find(List.begin(), List.end(), Viewpoint);
    if (It != List.end())
      return SceneToWorld(SceneCamera(Scene, Aspect, Integer(It - List.begin())), View.SceneTransform);
    WriteWarningOnce(R.WarnedViewpoint, "VRML/X3D",
                     Node.DescriptiveName() + ": viewpoint " + Viewpoint->DescriptiveName() +
                         " is not in the scene, the current view is rendered");
  }
  // Before the main view is known, the scene's own current camera stands in, moved from scene to
  // world space. View.CameraView below is used without that step.
  if (!View.CameraViewKnown)
    return SceneToWorld(SceneCamera(Scene, Aspect), View.SceneTransform);
  // The field of view is a fixed 45 degrees, not the main camera's, and the aspect is the
  // texture's.
  const TMatrix4 Projection =
      PerspectiveProjectionMatrixRad(Single(M_PI) / 4, Aspect, View.ProjectionNear, View.ProjectionFar);
  return CameraFromView(View.CameraView, Projection, View.ProjectionNear, View.ProjectionFar);
}

/* Adds Node and every node below it to Set. */
struct TNodeSetCollector {
  TX3DNodeSet &Set;
  void Add(TX3DNode *Node) { Set.insert(Node); }
};

void AddNodeAndChildren(TX3DNodeSet &Set, TX3DNode *Node)
{
  // A node already in the set came in with the nodes below it, so listing it twice in excludeNodes
  // costs nothing more.
  if (Node == nullptr || !Set.insert(Node).second)
    return;
  TNodeSetCollector Collector{Set};
  Node->EnumerateNodes(TX3DNodeProc::Method<&TNodeSetCollector::Add>(&Collector), false);
}

bool UpdateRendered(TZelmarScene &Scene, TRenderedTextureNode &Node, TShape *Shape,
                    TGeneratedTextureResource &R, const TRenderFromViewFunction &RenderFunction,
                    const TGeneratedTexturesView &View)
{
  const TRenderCamera Camera = RenderedTextureCamera(Scene, Node, Shape, R, View);
  TGeneratedViewSettings Settings;
  Settings.Background = Node.Background();
  Settings.Fog = Node.Fog();
  TX3DNodeSet Excluded;
  for (Integer I = 0; I < Node.FdExcludeNodes->Count(); ++I)
    AddNodeAndChildren(Excluded, Node.FdExcludeNodes->Items(I));
  // Settings keeps a pointer to the local set, which lives until this function returns and so
  // outlasts the rendering. A null pointer means that nothing is excluded.
  if (!Excluded.empty())
    Settings.Excluded = &Excluded;
  // Projection and viewing go out before rendering turns true, so that a receiver of the latter
  // already has the matrices of this picture.
  Node.EventProjection->SendAtSceneTime(Camera.ProjectionMatrix);
  Node.EventViewing->SendAtSceneTime(Camera.Matrix);
  Node.EventRendering->SendAtSceneTime(true);
  {
    // The inner block puts the viewport and projection back before the event that reports the end
    // of rendering goes out.
    TSavedView Saved;
    R.RenderToTexture->RenderBegin();
    RenderView(R, Camera, rfRenderedTexture, RenderFunction, View.ClearColor, Settings);
    R.RenderToTexture->RenderEnd();
  }
  // Comes before rendering turns false, so the texture is complete, smaller levels included, when
  // receivers hear of the end.
  if (R.NeedsMipmaps) {
    glBindTexture(GL_TEXTURE_2D, R.GLName);
    GenerateMipmap(GL_TEXTURE_2D);
  }
  Node.EventRendering->SendAtSceneTime(false);
  return true;
}

bool UpdateShadowMap(TGeneratedShadowMapNode &Node, TGeneratedTextureResource &R,
                     const TRenderFromViewFunction &RenderFunction, const TGeneratedTexturesView &View)
{
  TAbstractPunctualLightNode *Light = Node.Light();
  // Without a light there is no view to render from. The node stays due, and is rendered once a
  // light has been set.
  if (Light == nullptr) {
    // Once per node: the check runs every frame.
    WriteWarningOnce(R.WarnedNoLight, "VRML/X3D",
                     Node.DescriptiveName() + " needs updating, but light = NULL or incorrect");
    return false;
  }
  // A point light shines in all directions, which one flat map with a single frustum cannot cover.
  if (dynamic_cast<TAbstractPointLightNode *>(Light) != nullptr) {
    WriteWarningOnce(R.WarnedPointLight, "VRML/X3D",
                     Light->DescriptiveName() + " is a point light: the shadow map " +
                         Node.DescriptiveName() + " is not rendered");
    return false;
  }
  TVector3 Position, Direction, Side, Up;
  LightProjectionView(*Light, Position, Direction, Side, Up);
  // The light's own projection (near and far 0 mean 1 and 100, as its matrix takes them).
  const Single Near = Light->ProjectionNear() != 0 ? Light->ProjectionNear() : 1;
  const Single Far = Light->ProjectionFar() != 0 ? Light->ProjectionFar() : 100;
  TRenderCamera Camera =
      CameraFromView(TViewVectors{Position, Direction, Up}, Light->ProjectionMatrix(), Near, Far);
  // Has to be set before SceneToWorld, which multiplies this matrix by the inverse of the scene's
  // transformation.
  Camera.Matrix = LightViewMatrix(*Light);
  Camera = SceneToWorld(Camera, View.SceneTransform);
  TSavedView Saved;
  const TPolygonOffset SavedOffset = RenderContext()->PolygonOffset();
  R.RenderToTexture->RenderBegin();
  // The offset shifts the stored depths a little, so that a lit surface does not shadow itself
  // through rounding. It is global GL state, hence the saved value put back after drawing.
  RenderContext()->EnablePolygonOffset(Node.Scale(), Node.Bias());
  RenderView(R, Camera, rtShadowMap, RenderFunction, View.ClearColor);
  RenderContext()->SetPolygonOffset(SavedOffset);
  R.RenderToTexture->RenderEnd();
  return true;
}

} // namespace

Integer GeneratedCubeMapSize(Integer Requested, Integer MaxGLSize, const std::string &NodeName)
{
  const Integer Max = SizeLimit(MaxGLSize);
  if (IsPowerOf2(Requested) && Requested <= Max)
    return Requested;
  // With Max 4096, a request of 100 becomes 128, and 0 or a negative one becomes 1. A request
  // above Max ends at the largest power of two within it.
  const Integer Size = PowerOf2Within(std::max(Requested, 1), Max);
  WriteWarning("VRML/X3D", NodeName + ": cube map texture size " + std::to_string(Requested) +
                               " is incorrect (cube map texture size must be a power of two, > 0 and <= " +
                               std::to_string(Max) + "), corrected to " + std::to_string(Size));
  return Size;
}

void GeneratedTexture2DSize(Integer &Width, Integer &Height, bool AnySize, Integer MaxGLSize,
                            const std::string &NodeName)
{
  const Integer Max = SizeLimit(MaxGLSize);
  const auto Correct = [&](Integer Side) {
    if (AnySize)
      return std::clamp(Side, 1, Max);
    return IsPowerOf2(Side) && Side <= Max ? Side : PowerOf2Within(std::max(Side, 1), Max);
  };
  // Each side is corrected on its own, so the proportions may change: with Max 4096, 300 x 200
  // becomes 512 x 256 unless any size is allowed.
  const Integer NewWidth = Correct(Width), NewHeight = Correct(Height);
  if (NewWidth != Width || NewHeight != Height)
    WriteWarning("VRML/X3D", NodeName + ": rendered texture size " + std::to_string(Width) + " x " +
                                 std::to_string(Height) + " is incorrect (texture size must be " +
                                 (AnySize ? "" : "a power of two, ") + "> 0 and <= " + std::to_string(Max) +
                                 "), corrected to " + std::to_string(NewWidth) + " x " +
                                 std::to_string(NewHeight));
  Width = NewWidth;
  Height = NewHeight;
}

Integer UpdateGeneratedTexturesOfScenes(const std::vector<TZelmarScene *> &Scenes, TRenderer &Renderer,
                                        TRendererCache &Cache, TGeneratedTexturesView View)
{
  // The scenes' lists: nothing to set up in a world without generated textures.
  if (std::all_of(Scenes.begin(), Scenes.end(),
                  [](const TZelmarScene *Scene) { return Scene->GeneratedTextures().empty(); }))
    return 0;
  const auto Placement = [](const TZelmarScene &Scene) {
    // A scene that has no single place in a world is drawn in its own coordinates.
    return Scene.HasWorldTransform() ? Scene.WorldTransform() : TMatrix4::Identity();
  };
  TBackgroundRenderer Background(Cache);
  // The lambda holds references to the parameters and to Background, so it must not outlive this
  // call. UpdateGeneratedTextures calls it with the texture's target already bound and cleared.
  const TRenderFromViewFunction RenderWorld = [&](const TRenderCamera &Camera, TRenderTarget Target,
                                                  const TGeneratedViewSettings &Settings) {
    const bool OnlyCasters = Target == rtShadowMap || Target == rtVarianceShadowMap;
    if (!OnlyCasters) {
      // The node's own background wins over that of the first scene. front() is valid here because
      // an empty list of scenes has already returned above: std::all_of is true for it.
      TAbstractBackgroundNode *Node =
          Settings.Background != nullptr ? Settings.Background : Scenes.front()->Backgrounds().Top();
      if (Node != nullptr) {
        // The background is drawn at a radius between the near and far planes: with an
        // infinite far plane (ZFar 0) any radius past the near one.
        TRenderCamera BackgroundCamera = Camera;
        if (BackgroundCamera.ZFar <= 0)
          BackgroundCamera.ZFar = BackgroundCamera.ZNear * 100;
        Background.Render(*Node, BackgroundCamera);
      }
    }
    for (TZelmarScene *Scene : Scenes) {
      const bool SavedCasters = Scene->ShadowMapOnlyCasters;
      TFogNode *const SavedFog = Scene->FogOverride;
      const TX3DNodeSet *const SavedExcluded = Scene->ExcludedNodes;
      // The flag may already be on, since UpdateGeneratedTextures sets it on the scene that owns
      // the shadow map. Combining the two lets the other scenes draw casters alone as well.
      Scene->ShadowMapOnlyCasters = SavedCasters || OnlyCasters;
      // A null fog or exclusion list means no wish from the texture, and whatever the scene had
      // set stays in force.
      if (Settings.Fog != nullptr)
        Scene->FogOverride = Settings.Fog;
      if (Settings.Excluded != nullptr)
        Scene->ExcludedNodes = Settings.Excluded;
      const auto Restore = [&] {
        Scene->ShadowMapOnlyCasters = SavedCasters;
        Scene->FogOverride = SavedFog;
        Scene->ExcludedNodes = SavedExcluded;
      };
      try {
        Scene->Render(Renderer, Camera, Placement(*Scene));
      } catch (...) {
        // The overrides are undone before the exception goes on. ExcludedNodes may point to a
        // local set of UpdateRendered, which is gone once that function has been left.
        Restore();
        throw;
      }
      Restore();
    }
  };
  Integer Rendered = 0;
  for (TZelmarScene *Scene : Scenes) {
    // View is this function's own copy, so filling in the placement of each scene does not reach
    // the caller.
    View.SceneTransform = Placement(*Scene);
    // A scene outside any world counts as unique too. What is refused for mirrors is a scene in a
    // world without one definite transformation.
    View.SceneTransformUnique = Scene->World() == nullptr || Scene->HasWorldTransform();
    Rendered += UpdateGeneratedTextures(*Scene, RenderWorld, View);
  }
  return Rendered;
}

void GeneratedTexturesCameraChanged(TZelmarScene &Scene)
{
  // Just these textures can depend on the main camera. A cube map looks from the middle of its
  // shape and a shadow map from its light, so both stay valid when the camera moves.
  for (const TGeneratedTexture &Item : Scene.GeneratedTextures())
    if (dynamic_cast<TRenderedTextureNode *>(Item.Node) != nullptr)
      Item.Functionality->UpdateNeeded = true;
}

TMirrorPlaneUniforms &TGLShape::MirrorPlaneCreate()
{
  // Made at the first successful mirror rendering and then reused, so later updates overwrite the
  // same object.
  if (FMirrorPlane == nullptr)
    FMirrorPlane = std::make_unique<TMirrorPlaneUniforms>();
  return *FMirrorPlane;
}

Cardinal PrepareGeneratedTexture(TAbstractTextureNode &Node, TTextureType &Type,
                                 TAutoMinificationFilter OptionsMinification,
                                 TAutoMagnificationFilter OptionsMagnification)
{
  TGeneratedTextureResource *R = Resource(Node, OptionsMinification, OptionsMagnification);
  // Type is left untouched when the answer is 0.
  if (R == nullptr || R->GLName == 0)
    return 0;
  Type = R->Type;
  return R->GLName;
}

Integer UpdateGeneratedTextures(TZelmarScene &Scene, const TRenderFromViewFunction &RenderFunction,
                                const TGeneratedTexturesView &View)
{
  if (Scene.GeneratedTextures().empty())
    return 0;
  // A copy: events sent while rendering may change the scene's list.
  const TGeneratedTextureList List = Scene.GeneratedTextures();
  // Timed as the frame profiler's metric, ended on every exit.
  struct TMetric {
    TMetric() { FrameProfiler().Start(fmUpdateGeneratedTextures); }
    ~TMetric() { FrameProfiler().Stop(fmUpdateGeneratedTextures); }
    TMetric(const TMetric &) = delete;
    TMetric &operator=(const TMetric &) = delete;
  } Metric;
  if (View.FrameNumber != 0) {
    // A world shown more than once in a frame gets its textures rendered once, and the later calls
    // answer 0. A frame number of 0 switches this check off.
    if (Scene.LastGeneratedTexturesFrame == View.FrameNumber)
      return 0;
    Scene.LastGeneratedTexturesFrame = View.FrameNumber;
  }
  Integer Rendered = 0;
  // The output events of a texture may rebuild the scene (a route loading an Inline):
  // the shapes of the list are then gone, the rest waits for the next update.
  const QWord StateHash = Scene.StateHash();
  for (const TGeneratedTexture &Item : List) {
    if (Scene.StateHash() != StateHash)
      break;
    auto *ShadowMap = dynamic_cast<TGeneratedShadowMapNode *>(Item.Node);
    // A shadow map depends on shapes, so it follows geometry changes. The other kinds also show
    // colours and the like, and follow any visible change.
    const Int64 Counter = ShadowMap != nullptr ? View.GeometryChangeCounter : View.VisibleChangeCounter;
    if (Counter > Item.Functionality->WorldCounter) {
      // The counter is stored at once, while UpdateNeeded carries the request until a rendering
      // succeeds. With 4 stored and a counter of 7 the texture is marked; a second call at 7 adds
      // no new mark.
      Item.Functionality->WorldCounter = Counter;
      Item.Functionality->UpdateNeeded = true;
    }
    if (!Item.Functionality->NeedsUpdate())
      continue;
    TGeneratedTextureResource *R = Resource(*Item.Node, minDefault, magDefault);
    // The render target is checked too, since a resource whose making failed stays on its node and
    // would otherwise be used here each frame.
    if (R == nullptr || R->GLName == 0 || R->RenderToTexture == nullptr)
      continue;
    bool Done = false;
    if (auto *CubeMap = dynamic_cast<TGeneratedCubeMapTextureNode *>(Item.Node)) {
      // Marks the shape whose middle the capture looks from, for the length of this rendering. It
      // is cleared on a throw as well, or later drawings would still see it.
      Scene.AvoidShapeForCubeMap = Item.Shape;
      try {
        Done = UpdateCubeMap(*CubeMap, *R, Item.Shape, RenderFunction, View);
      } catch (...) {
        Scene.AvoidShapeForCubeMap = nullptr;
        throw;
      }
      Scene.AvoidShapeForCubeMap = nullptr;
    } else if (auto *RenderedNode = dynamic_cast<TRenderedTextureNode *>(Item.Node))
      Done = UpdateRendered(Scene, *RenderedNode, Item.Shape, *R, RenderFunction, View);
    else if (ShadowMap != nullptr) {
      // Set for this scene here because RenderFunction comes from the caller and need not set it.
      // Afterwards it becomes false, not its earlier value.
      Scene.ShadowMapOnlyCasters = true;
      try {
        Done = UpdateShadowMap(*ShadowMap, *R, RenderFunction, View);
      } catch (...) {
        Scene.ShadowMapOnlyCasters = false;
        throw;
      }
      Scene.ShadowMapOnlyCasters = false;
    }
    if (!Done)
      continue;
    // Reached just after a successful rendering. A texture skipped above keeps its request and is
    // tried again at the next update.
    Item.Functionality->PostUpdate();
    ++Rendered;
  }
  return Rendered;
}

} // namespace zelmar
