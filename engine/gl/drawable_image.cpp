/*
 * Draws images as textured quads and can also render into them. The Draw overloads end in one
 * method that either calls DrawNow or, between BatchingBegin and BatchingEnd, collects rectangles
 * for a later FlushBatch; DrawQuads does the same for quads with their own colour and rotation,
 * handing them to the 2D primitive batch. Batches, buffers, programs and scratch arrays sit in one
 * state shared by the images. Collected rectangles are drawn with the image's state at flush time,
 * so code that changes that state or the render target must flush first.
 */
#include "engine/gl/drawable_image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/base/application_properties.h"
#include "engine/base/callback_lists.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/gl/fixed_function_2d.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"

namespace zelmar {

std::string TDrawableImageRenderStatistics::ToString() const
{
  return Format("Draw calls: %d, Image draws: %d", {DrawCalls, ImageDraws});
}

// Plain geometry ------------------------------------------------------------

void ImageQuadPoints(const TFloatRectangle &S, const TFloatRectangle &I, Single W, Single H, Single Rotation,
                     const TVector2 &Center, std::span<TDrawableImagePoint, 4> P)
{
  // The corners run bottom left, bottom right, top right, top left. The triangle fan in DrawNow
  // and the indexes from FillQuadIndexes both depend on this order. Texture coordinates are
  // fractions of the image: an area from 25 with width 50 in an image 100 wide gives 0.25 to 0.75.
  P[0] = {{S.Left, S.Bottom}, {I.Left / W, I.Bottom / H}};
  P[1] = {{S.Left + S.Width, S.Bottom}, {(I.Left + I.Width) / W, I.Bottom / H}};
  P[2] = {{S.Left + S.Width, S.Bottom + S.Height}, {(I.Left + I.Width) / W, (I.Bottom + I.Height) / H}};
  P[3] = {{S.Left, S.Bottom + S.Height}, {I.Left / W, (I.Bottom + I.Height) / H}};
  // Only the positions turn; the texture coordinates stay with their corners, so the picture turns
  // along.
  if (Rotation != 0)
    for (TDrawableImagePoint &p : P)
      p.Position = Center + RotatePoint2D(p.Position - Center, Rotation);
}

namespace {

/* Fits the corners (A, B) into Size. */
void FitCorners(Single &A, Single &B, Single Size)
{
  // Sum is taken before A changes, as both divisions need the original total. Corners 30 and 10 in
  // a size of 20 become 15 and 5, keeping their ratio. The test for a positive sum prevents a
  // division by zero.
  const Single Sum = A + B;
  if (Size < Sum && Sum > 0) {
    A = Size * A / Sum;
    B = Size * B / Sum;
  }
}

} // namespace

void NineSlicePieces(const TFloatRectangle &S, Single CornerTop, Single CornerRight, Single CornerBottom,
                     Single CornerLeft, TFloatRectangle I, Single ImageWidth, Single ImageHeight,
                     Single CornerScale, bool SmoothScaling, std::span<TFloatRectangle, 9> SR,
                     std::span<TFloatRectangle, 9> IR)
{
  // In image pixels, how far the centre piece is moved inwards. With linear filtering a sample
  // closer than half a pixel to the border would mix in the neighbouring strip, so the inset is
  // slightly over a half; nearest filtering needs just enough to absorb rounding.
  const Single Epsilon = SmoothScaling ? 0.51f : 0.01f;
  // A negative width or height stands for the whole image.
  if (I.Width < 0 || I.Height < 0)
    I = FloatRectangle(0, 0, ImageWidth, ImageHeight);
  Single cT = CornerTop, cR = CornerRight, cB = CornerBottom, cL = CornerLeft;
  // Corners are fitted twice: here in image pixels, then after CornerScale against the screen
  // rectangle. A pair that is too large shrinks in proportion, so the strip between them goes to
  // about zero instead of turning negative.
  FitCorners(cL, cR, I.Width);
  FitCorners(cB, cT, I.Height);
  Single sT = cT * CornerScale, sR = cR * CornerScale, sB = cB * CornerScale, sL = cL * CornerScale;
  FitCorners(sL, sR, S.Width);
  FitCorners(sB, sT, S.Height);
  // The far corners start here, on the screen and in the image. A corner of 10 image pixels with
  // CornerScale 2 covers 20 screen pixels, so in a rectangle from 0 to 100 the right column starts
  // at 80 while its image part is still 10 wide.
  const Single XS = S.Left + S.Width - sR, YS = S.Bottom + S.Height - sT;
  const Single XI = I.Left + I.Width - cR, YI = I.Bottom + I.Height - cT;
  // A side without a corner has no neighbouring strip to keep away from, so it gets no inset.
  const Single eL = cL > 0 ? Epsilon : 0, eR = cR > 0 ? Epsilon : 0;
  const Single eB = cB > 0 ? Epsilon : 0, eT = cT > 0 ? Epsilon : 0;
  // SR and IR are parallel. Pieces 0 to 3 are the corners in the order of ImageQuadPoints, 4 and 5
  // the bottom and top edges, 6 and 7 the left and right edges, 8 the centre. Edges stretch along
  // one direction and the centre along both.
  SR[0] = {S.Left, S.Bottom, sL, sB};
  IR[0] = {I.Left, I.Bottom, cL, cB};
  SR[1] = {XS, S.Bottom, sR, sB};
  IR[1] = {XI, I.Bottom, cR, cB};
  SR[2] = {XS, YS, sR, sT};
  IR[2] = {XI, YI, cR, cT};
  SR[3] = {S.Left, YS, sL, sT};
  IR[3] = {I.Left, YI, cL, cT};
  SR[4] = {S.Left + sL, S.Bottom, S.Width - sL - sR, sB};
  IR[4] = {I.Left + cL, I.Bottom, I.Width - cL - cR, cB};
  SR[5] = {S.Left + sL, YS, S.Width - sL - sR, sT};
  IR[5] = {I.Left + cL, YI, I.Width - cL - cR, cT};
  SR[6] = {S.Left, S.Bottom + sB, sL, S.Height - sT - sB};
  IR[6] = {I.Left, I.Bottom + cB, cL, I.Height - cT - cB};
  SR[7] = {XS, S.Bottom + sB, sR, S.Height - sT - sB};
  IR[7] = {XI, I.Bottom + cB, cR, I.Height - cT - cB};
  SR[8] = {S.Left + sL, S.Bottom + sB, S.Width - sL - sR, S.Height - sT - sB};
  // The inset applies to the image part alone; the screen part above still meets the edge pieces
  // exactly. The size shrinks by the insets of both sides, so the far border moves inwards too.
  IR[8] = {I.Left + cL + eL, I.Bottom + cB + eB, I.Width - cL - cR - (eL + eR),
           I.Height - cT - cB - (eT + eB)};
}

/* The 2D draws put every vertex at w = 1, so a linear interpolation gives what a
   perspective-correct one does, without its division per pixel; a colour that is the
   same at every vertex of a primitive needs no interpolation at all. Both qualifiers
   need GLSL 1.30, which the version upgrade brings. Put before the sources of our own
   programs only: a custom fragment shader declares its inputs plainly, and the
   stages' interpolation must match. */
const char *const InterpolationDefines = "#ifdef ZELMAR_GLSL_VERSION_UPGRADE\n"
                                         "#define LINEAR_VARYING noperspective varying\n"
                                         "#define FLAT_VARYING flat varying\n"
                                         "#else\n"
                                         "#define LINEAR_VARYING varying\n"
                                         "#define FLAT_VARYING varying\n"
                                         "#endif\n";

// Maps pixels to clip space: with a viewport 800 wide, x = 0 becomes -1 and x = 800 becomes 1. The
// fallback define lets the source compile without InterpolationDefines in front, as a program with
// a custom fragment shader needs. LookUpInputs finds the inputs by these names.
const char *const ImageVertexShaderSource =
    "#ifndef LINEAR_VARYING\n"
    "#define LINEAR_VARYING varying\n"
    "#endif\n"
    "attribute vec2 vertex;\n"
    "attribute vec2 tex_coord;\n"
    "uniform vec2 viewport_size;\n"
    "LINEAR_VARYING vec2 tex_coord_frag;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "  gl_Position = vec4(vertex * 2.0 / viewport_size - vec2(1.0), 0.0, 1.0);\n"
    "  tex_coord_frag = tex_coord;\n"
    "}\n";

// Shared state --------------------------------------------------------------

namespace {

// A linked program with the handles of its inputs. A null Program marks an entry that is not built
// yet. DrawNow also fills one without a Program for ShaderOverride, which the image does not own
// through it.
struct TImageProgram {
  std::unique_ptr<TGLSLProgram> Program;
  TGLSLUniform UniformViewportSize, UniformColor, UniformClipLine;
  TGLSLAttribute AttribVertex, AttribTexCoord;
  TGLSLAttribute AttribColor; // DrawQuads only
};

// The buffers and vertex array of one draw. An id of 0 means not created; the allocated sizes
// record the largest upload so far in bytes.
struct TVboStorage {
  Cardinal PointBuffer = 0, IndexBuffer = 0;
  Cardinal PointAllocated = 0, IndexAllocated = 0;
  std::unique_ptr<TVertexArrayObject> Vao;
};

// Draws take the storages in turn, so a buffer is written again only after nine other draws. That
// makes it less likely that an upload has to wait for the GPU to finish reading the same buffer.
constexpr Integer VboStorageCount = 10;

/* One vertex of DrawQuads: position, texture coordinate and colour, 32 bytes. */
struct TQuadPoint {
  TVector2 Position;
  TVector2 TexCoord;
  TVector4 Color;
};

// State common to the TDrawableImage objects. BatchedImage does not own its image, which is why
// the destructor clears it.
struct TSharedState {
  Integer BatchingLevel = 0;
  TDrawableImage *BatchedImage = nullptr;
  // Parallel lists: entry i of one belongs to entry i of the other, and both belong to
  // BatchedImage.
  std::vector<TFloatRectangle> BatchScreenRects, BatchImageRects;
  TDrawableImageRenderStatistics Statistics;
  // Indexed by alpha test, clip and colour treatment, like QuadPrograms below; DrawNow fills an
  // entry at the first draw that needs it.
  TImageProgram Programs[2][2][3];
  // The programs of DrawQuads: [alpha test][clip][treatment], the colour per vertex
  // unless all quads are white (ctPureTexture: a varying less for the rasteriser).
  TImageProgram QuadPrograms[2][2][3];
  // Scratch space, like Points and Indexes below. These vectors grow and do not shrink, so their
  // size may exceed the current draw; uploads must compute their length from the quad count and
  // not from size().
  std::vector<TQuadPoint> QuadPoints;
  std::array<TVboStorage, VboStorageCount> Storages;
  Integer NextStorage = 0;
  std::vector<TDrawableImagePoint> Points;
  std::vector<Cardinal> Indexes;
  bool Prepared = false;
  bool ViewportWarningDone = false;
};

// Created by the first call of Shared(). Code that may run during shutdown or before anything is
// drawn tests SharedState itself, so that it does not create the state anew.
TGlobalOwner<TSharedState> SharedState;

TSharedState &Shared()
{
  if (!SharedState)
    SharedState = std::make_unique<TSharedState>();
  return *SharedState;
}

// One source for the image and the quad programs; the defines from BuildProgram and
// BuildQuadProgram choose its parts. With TEXTURE_HAS_ONLY_ALPHA the colour comes from color and
// the texture scales its alpha. The clip line works in texture coordinates: (1, 0, -0.5) discards
// fragments whose horizontal coordinate is below 0.5.
const char *const ImageFragmentSource =
    "LINEAR_VARYING vec2 tex_coord_frag;\n"
    "uniform sampler2D image_texture;\n"
    "#if defined(COLOR_UNIFORM)\n"
    "uniform vec4 color;\n"
    "#elif defined(COLOR_ATTRIBUTE)\n"
    "FLAT_VARYING vec4 color;\n"
    "#endif\n"
    "#ifdef CLIP_LINE\n"
    "uniform vec3 clip_line;\n"
    "#endif\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "#if defined(COLOR_UNIFORM) || defined(COLOR_ATTRIBUTE)\n"
    "  gl_FragColor = color;\n"
    "  #ifdef TEXTURE_HAS_ONLY_ALPHA\n"
    "  gl_FragColor.a *= texture2D(image_texture, tex_coord_frag).a;\n"
    "  #else\n"
    "  gl_FragColor *= texture2D(image_texture, tex_coord_frag);\n"
    "  #endif\n"
    "#else\n"
    "  gl_FragColor = texture2D(image_texture, tex_coord_frag);\n"
    "#endif\n"
    "#ifdef ALPHA_TEST\n"
    "  if (gl_FragColor.a < 0.5) discard;\n"
    "#endif\n"
    "#ifdef CLIP_LINE\n"
    "  if (dot(clip_line.xy, tex_coord_frag) + clip_line.z < 0.0) discard;\n"
    "#endif\n"
    "}\n";

/* The vertex shader of DrawQuads: the image one with the colour per quad. */
const char *const QuadVertexShaderSource =
    "attribute vec2 vertex;\n"
    "attribute vec2 tex_coord;\n"
    "uniform vec2 viewport_size;\n"
    "LINEAR_VARYING vec2 tex_coord_frag;\n"
    "#ifdef COLOR_ATTRIBUTE\n"
    "attribute vec4 quad_color;\n"
    "FLAT_VARYING vec4 color;\n"
    "#endif\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "  gl_Position = vec4(vertex * 2.0 / viewport_size - vec2(1.0), 0.0, 1.0);\n"
    "  tex_coord_frag = tex_coord;\n"
    "#ifdef COLOR_ATTRIBUTE\n"
    "  color = quad_color;\n"
    "#endif\n"
    "}\n";

/* Looks the inputs of Program up; the treatment and clip decide which uniforms. */
void LookUpInputs(TImageProgram &P, TGLSLProgram &Program, bool Clip, TColorTreatment Treatment)
{
  // The colour and clip inputs exist in our shaders only under the matching defines, so they are
  // looked up under the same conditions. DrawNow calls this for a custom shader too, which must
  // therefore use the same names.
  P.UniformViewportSize = Program.Uniform("viewport_size");
  P.UniformColor = Treatment != ctPureTexture ? Program.Uniform("color") : TGLSLUniform::NotExisting();
  P.UniformClipLine = Clip ? Program.Uniform("clip_line") : TGLSLUniform::NotExisting();
  P.AttribVertex = Program.Attribute("vertex");
  P.AttribTexCoord = Program.Attribute("tex_coord");
}

void BuildProgram(TImageProgram &P, bool AlphaTest, bool Clip, TColorTreatment Treatment)
{
  // The treatment and flags become defines in front of fixed sources, so the conditions here have
  // to agree with those in LookUpInputs and with the indexes DrawNow uses.
  std::string VertexPrefix = InterpolationDefines;
  if (Clip)
    VertexPrefix += "#define CLIP_LINE\n";
  std::string FragmentPrefix = InterpolationDefines;
  if (AlphaTest)
    FragmentPrefix += "#define ALPHA_TEST\n";
  if (Clip)
    FragmentPrefix += "#define CLIP_LINE\n";
  if (Treatment != ctPureTexture)
    FragmentPrefix += "#define COLOR_UNIFORM\n";
  // Comes in addition to COLOR_UNIFORM, because the shader tests it inside the coloured branch.
  if (Treatment == ctColorMultipliesTextureAlpha)
    FragmentPrefix += "#define TEXTURE_HAS_ONLY_ALPHA\n";
  auto Program = std::make_unique<TGLSLProgram>();
  Program->Name = "TDrawableImage";
  Program->AttachVertexShader(VertexPrefix + ImageVertexShaderSource);
  Program->AttachFragmentShader(FragmentPrefix + ImageFragmentSource);
  Program->Link();
  LookUpInputs(P, *Program, Clip, Treatment);
  // Stored last: when compiling or linking raises, P.Program stays null, the local program is
  // freed and the next draw tries again.
  P.Program = std::move(Program);
}

void BuildQuadProgram(TImageProgram &P, bool AlphaTest, bool Clip, TColorTreatment Treatment)
{
  const bool Colored = Treatment != ctPureTexture;
  std::string VertexPrefix = InterpolationDefines;
  if (Clip)
    VertexPrefix += "#define CLIP_LINE\n";
  std::string FragmentPrefix = InterpolationDefines;
  if (Colored) {
    // Both stages need this define: the vertex shader writes the colour varying and the fragment
    // shader reads it.
    VertexPrefix += "#define COLOR_ATTRIBUTE\n";
    FragmentPrefix += "#define COLOR_ATTRIBUTE\n";
  }
  if (AlphaTest)
    FragmentPrefix += "#define ALPHA_TEST\n";
  if (Clip)
    FragmentPrefix += "#define CLIP_LINE\n";
  if (Treatment == ctColorMultipliesTextureAlpha)
    FragmentPrefix += "#define TEXTURE_HAS_ONLY_ALPHA\n";
  auto Program = std::make_unique<TGLSLProgram>();
  Program->Name = "TDrawableImage.DrawQuads";
  Program->AttachVertexShader(VertexPrefix + QuadVertexShaderSource);
  Program->AttachFragmentShader(FragmentPrefix + ImageFragmentSource);
  Program->Link();
  P.UniformViewportSize = Program->Uniform("viewport_size");
  // The colour comes with the vertices here, so there is no uniform to set. AttribColor is looked
  // up only for coloured treatments, and DrawQuadsNow enables it under the same condition.
  P.UniformColor = TGLSLUniform::NotExisting();
  P.UniformClipLine = Clip ? Program->Uniform("clip_line") : TGLSLUniform::NotExisting();
  P.AttribVertex = Program->Attribute("vertex");
  P.AttribTexCoord = Program->Attribute("tex_coord");
  P.AttribColor = Colored ? Program->Attribute("quad_color") : TGLSLAttribute();
  P.Program = std::move(Program);
}

/* The indexes of Count quads, two counter-clockwise triangles each. */
void FillQuadIndexes(std::vector<Cardinal> &Indexes, std::size_t Count)
{
  // Grows only. The loop below rewrites the first 6 * Count entries, which depend on nothing but
  // their place.
  if (Indexes.size() < 6 * Count)
    Indexes.resize(6 * Count);
  for (std::size_t i = 0; i < Count; ++i) {
    // Four points per quad: quad 2 starts at point 8 and gets 8, 9, 10 and 8, 10, 11.
    const Cardinal b = Cardinal(4 * i);
    Cardinal *Ix = &Indexes[6 * i];
    Ix[0] = b, Ix[1] = b + 1, Ix[2] = b + 2, Ix[3] = b, Ix[4] = b + 2, Ix[5] = b + 3;
  }
}

/* Draws Count quads of indexes from FillQuadIndexes (Indexes: in the bound element
   buffer when null) in calls of at most 64 quads: llvmpipe rasterises the triangles
   of a call of more than about a thousand indexes much more slowly (the busy game
   frame, its 900 mice in one call of the turned atlas: 64.0 million instructions;
   in calls of 64 quads, the same pixels: 49.4). */
void DrawQuadTriangles(std::size_t Count, const Cardinal *Indexes)
{
  constexpr std::size_t MaxQuadsPerCall = 64;
  for (std::size_t First = 0; First < Count; First += MaxQuadsPerCall) {
    // With a bound element buffer the pointer argument of glDrawElements is a byte offset into it,
    // otherwise a real address. 150 quads go out as 64, 64 and 22; the second call starts at index
    // 384.
    const std::size_t Offset = 6 * First * sizeof(Cardinal);
    const void *Start =
        Indexes ? static_cast<const void *>(Indexes + 6 * First) : reinterpret_cast<const void *>(Offset);
    glDrawElements(GL_TRIANGLES, GLsizei(6 * std::min(MaxQuadsPerCall, Count - First)), GL_UNSIGNED_INT,
                   Start);
  }
}

void PrepareStaticResources()
{
  TSharedState &S = Shared();
  // The fixed-function path draws from client memory and needs no buffers. The tests for existing
  // objects let this run again without replacing what is there.
  if (!GLFeatures()->EnableFixedFunction) {
    for (TVboStorage &V : S.Storages) {
      if (V.PointBuffer == 0)
        V.PointBuffer = NewGLBufferId();
      if (V.IndexBuffer == 0)
        V.IndexBuffer = NewGLBufferId();
      if (!V.Vao)
        V.Vao = std::make_unique<TVertexArrayObject>(nullptr);
    }
    // The programs are built at their first draw: most programs use a few of them,
    // and each costs the GLSL compiler time at start-up.
  }
  S.Prepared = true;
}

/* Uploads Bytes from Data into Buffer (bound to Target), growing it when needed. */
void UploadToBuffer(TBufferTarget Target, Cardinal Buffer, Cardinal &Allocated, const void *Data,
                    Cardinal Bytes)
{
  // In DrawNow and DrawQuadsNow the vertex array is made current before this, because GL stores
  // the element buffer binding in the vertex array.
  RenderContext()->BindBuffer(Target, Buffer);
  const GLenum GLTarget = Target == btArray ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER;
  StreamToBuffer(GLTarget, Bytes, Data);
  Allocated = std::max(Allocated, Bytes);
}

bool IsConstantFactor(TBlendingSourceFactor F)
{
  return F == bsConstantColor || F == bsOneMinusConstantColor || F == bsConstantAlpha ||
         F == bsOneMinusConstantAlpha;
}

bool IsConstantFactor(TBlendingDestinationFactor F)
{
  return F == bdConstantColor || F == bdOneMinusConstantColor || F == bdConstantAlpha ||
         F == bdOneMinusConstantAlpha;
}

// The classes an image file may be loaded as when the caller of CreateFromUrl names none.
const TImageClass TextureClasses[] = {TRGBImage::StaticClass(),
                                      TRGBAlphaImage::StaticClass(),
                                      TGrayscaleImage::StaticClass(),
                                      TGrayscaleAlphaImage::StaticClass(),
                                      TGPUCompressedImage::StaticClass(),
                                      TGrayscaleFloatImage::StaticClass(),
                                      TGrayscaleAlphaFloatImage::StaticClass(),
                                      TRGBFloatImage::StaticClass(),
                                      TRGBAlphaFloatImage::StaticClass()};

} // namespace

// TDrawableImage ------------------------------------------------------------

TDrawableImage::TDrawableImage(TOwnedOrBorrowed<TEncodedImage> AImage, bool ASmoothScaling)
{
  // Must come before Load, which may create the texture at once and then reads FSmoothScaling for
  // its filter.
  Init(ASmoothScaling);
  Load(std::move(AImage));
}

TDrawableImage::TDrawableImage(Cardinal AWidth, Cardinal AHeight, TImageClass ImageClass, bool ASmoothScaling)
{
  Init(ASmoothScaling);
  Load(TOwnedOrBorrowed<TEncodedImage>(TZelmarImage::Create(ImageClass, AWidth, AHeight)));
}

void TDrawableImage::Init(bool ASmoothScaling)
{
  FSmoothScaling = ASmoothScaling;
  // The callback holds a plain pointer to this object, so the destructor has to remove it.
  ApplicationProperties().OnGLContextCloseObject().Add(
      TNotifyEvent::Method<&TDrawableImage::GLContextClose>(this));
}

std::unique_ptr<TDrawableImage> TDrawableImage::CreateFromUrl(const std::string &Url, bool ASmoothScaling,
                                                              std::span<const TImageClass> LoadAsClass)
{
  std::unique_ptr<TEncodedImage> Loaded = LoadEncodedImageClasses(
      Url, LoadAsClass.empty() ? std::span<const TImageClass>(TextureClasses) : LoadAsClass);
  auto Result =
      std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(std::move(Loaded)), ASmoothScaling);
  // Set directly, since SetUrl would load the image a second time.
  Result->FUrl = Url;
  return Result;
}

std::unique_ptr<TDrawableImage> TDrawableImage::CreateFromUrl(const std::string &Url,
                                                              std::span<const TImageClass> LoadAsClass,
                                                              Cardinal ResizeToX, Cardinal ResizeToY,
                                                              TResizeInterpolation Interpolation)
{
  std::unique_ptr<TZelmarImage> Loaded =
      LoadImageResized(Url, LoadAsClass.empty() ? std::span<const TImageClass>(TextureClasses) : LoadAsClass,
                       ResizeToX, ResizeToY, Interpolation);
  // Ownership of the resized image passes to the new object, which scales smoothly in this
  // overload.
  auto Result = std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(std::move(Loaded)), true);
  Result->FUrl = Url;
  return Result;
}

TDrawableImage::~TDrawableImage()
{
  // Pending rectangles need the texture, so they are drawn before anything is freed.
  FlushBatchIfThis();
  // FlushBatchIfThis does nothing outside batching; this makes sure no pointer to the dying object
  // stays behind.
  if (SharedState && SharedState->BatchedImage == this)
    SharedState->BatchedImage = nullptr;
  ApplicationProperties().OnGLContextCloseObject().Remove(
      TNotifyEvent::Method<&TDrawableImage::GLContextClose>(this));
  // The render target uses FTexture as its attachment, so it goes first.
  FRenderTarget.reset();
  FreeGLTextureId(FTexture);
}

void TDrawableImage::GLContextClose(TObject *)
{
  // Frees the GL side and keeps FImage, from which PrepareResources can build the texture again
  // once FTexture is 0.
  FRenderTarget.reset();
  FreeGLTextureId(FTexture);
}

void TDrawableImage::Load(TOwnedOrBorrowed<TEncodedImage> NewImage)
{
  // Rectangles collected so far belong to the old picture and are drawn before it changes. Then a
  // different or null image replaces the holder, and the same object replaces it only when the new
  // holder owns it and the old one does not, so ownership is gained and not lost.
  FlushBatchIfThis();
  // The same object again (a re-upload after its pixels changed) keeps the holder.
  if (NewImage.get() != FImage.get() || !NewImage.get())
    FImage = std::move(NewImage);
  else if (NewImage.Owns() && !FImage.Owns())
    FImage = std::move(NewImage);
  else
    (void)NewImage.Release(); // the same object, already held: never free it twice
  TEncodedImage *I = FImage.get();
  if (I) {
    FWidth = I->Width();
    FHeight = I->Height();
    FImageAlpha = I->AlphaChannel(5);
  } else {
    FWidth = FHeight = 0;
    FImageAlpha = acNone;
  }
  // The cast of a null pointer gives null, so an empty image ends up with the flag off.
  const auto *Gray = dynamic_cast<const TGrayscaleImage *>(I);
  FTextureHasOnlyAlpha = Gray && Gray->TreatAsAlpha();
  // Without an open context only the fields above are set; PrepareResources makes up for the
  // upload at the first draw.
  if (ApplicationProperties().GLContextOpen() && GLFeatures()) {
    if (I)
      LoadTextureFromImage();
    if (!Shared().Prepared)
      PrepareStaticResources();
  }
}

void TDrawableImage::LoadTextureFromImage()
{
  // The id is created once and reused by later uploads, so loading new pixels does not leak a
  // texture.
  if (FTexture == 0)
    FTexture = NewGLTextureId();
  const TTextureFilter Filter =
      FSmoothScaling ? TextureFilter(minLinear, magLinear) : TextureFilter(minNearest, magNearest);
  const Cardinal Clamp = GLFeatures()->ClampToEdgeMode;
  const TTextureWrap2D Wrap = {FRepeatHorizontally ? Cardinal(GL_REPEAT) : Clamp,
                               FRepeatVertically ? Cardinal(GL_REPEAT) : Clamp};
  if (FWindowRows) {
    // Only drawn into: storage in the window's format (an unsized format given BGRA
    // bytes), filled by the drawing.
    glBindTexture(GL_TEXTURE_2D, FTexture);
    // The null pointer reserves storage without copying pixels, so the content is undefined until
    // something is drawn into the image.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(FImage->Width()), GLsizei(FImage->Height()), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    // This branch returns before UploadImageToTexture, so filter and wrap are set by hand. They
    // matter even without pixels: GL's default minification filter expects mipmaps that this
    // texture does not have.
    SetTextureFilter(GL_TEXTURE_2D, Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(Wrap[0]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(Wrap[1]));
    return;
  }
  UploadImageToTexture(FTexture, *FImage, Filter, Wrap, nullptr, true);
}

void TDrawableImage::SetUrl(const std::string &Value)
{
  if (Value == FUrl)
    return;
  if (!Value.empty()) {
    // Loading comes before any change, so when it raises, the object keeps its old image and its
    // old FUrl.
    std::unique_ptr<TEncodedImage> Loaded = LoadEncodedImage(Value);
    FUrl = Value;
    Load(TOwnedOrBorrowed<TEncodedImage>(std::move(Loaded)));
  } else {
    Load(TOwnedOrBorrowed<TEncodedImage>());
    FUrl.clear();
  }
}

void TDrawableImage::PrepareResources()
{
  // Called by each real draw, so it must be cheap when all is ready. It also allows images to be
  // created before a context is open, or to be used again after one was closed.
  if (!ApplicationProperties().GLContextOpen() || !GLFeatures())
    return;
  if (!Shared().Prepared)
    PrepareStaticResources();
  if (FTexture == 0 && FImage.get())
    LoadTextureFromImage();
}

std::unique_ptr<TZelmarImage> TDrawableImage::ReadContents(TImageClass ImageClass)
{
  PrepareResources();
  // Still 0 when no context is open or when there is no image to upload.
  if (FTexture == 0)
    throw ECannotSaveTextureContents("TDrawableImage texture was not created for some reason");
  std::unique_ptr<TZelmarImage> Result = TZelmarImage::Create(ImageClass, FWidth, FHeight);
  ReadTextureIntoImage(*Result, FTexture);
  return Result;
}

// Parameters ----------------------------------------------------------------

void TDrawableImage::SetAlphaMode(TAutoAlphaChannel Value)
{
  // The pattern of the setters here: compare, flush, then assign. The flush draws with the members
  // as they are at that moment, so assigning first would give the new value to rectangles
  // collected under the old one. The comparison keeps a batch together when nothing changes.
  if (FAlphaMode != Value) {
    FlushBatchIfThis();
    FAlphaMode = Value;
  }
}

void TDrawableImage::SetColor(const TVector4 &Value)
{
  // Compares exactly, without a tolerance, so even a tiny change of colour takes effect.
  if (!TVector4::PerfectlyEquals(FColor, Value)) {
    FlushBatchIfThis();
    FColor = Value;
  }
}

void TDrawableImage::SetSmoothScaling(bool Value)
{
  if (FSmoothScaling == Value)
    return;
  FlushBatchIfThis();
  FSmoothScaling = Value;
  // The filter is stored in the texture object, so an existing texture is updated without a new
  // upload. Without a texture, LoadTextureFromImage picks the value up later.
  if (FTexture != 0) {
    glBindTexture(GL_TEXTURE_2D, FTexture);
    SetTextureFilter(GL_TEXTURE_2D,
                     Value ? TextureFilter(minLinear, magLinear) : TextureFilter(minNearest, magNearest));
  }
}

void TDrawableImage::SetRotation(Single Value)
{
  if (FRotation != Value) {
    FlushBatchIfThis();
    FRotation = Value;
  }
}

void TDrawableImage::SetRotationCenter(const TVector2 &Value)
{
  if (!TVector2::PerfectlyEquals(FRotationCenter, Value)) {
    FlushBatchIfThis();
    FRotationCenter = Value;
  }
}

void TDrawableImage::SetClip(bool Value)
{
  if (FClip != Value) {
    FlushBatchIfThis();
    FClip = Value;
  }
}

void TDrawableImage::SetClipLine(const TVector3 &Value)
{
  // The line is in texture coordinates, X and Y as the direction and Z as the offset, as the
  // fragment shader evaluates it.
  if (!TVector3::PerfectlyEquals(FClipLine, Value)) {
    FlushBatchIfThis();
    FClipLine = Value;
  }
}

void TDrawableImage::SetBlendingSourceFactor(TBlendingSourceFactor Value)
{
  if (FBlendingSourceFactor != Value) {
    FlushBatchIfThis();
    FBlendingSourceFactor = Value;
  }
}

void TDrawableImage::SetBlendingDestinationFactor(TBlendingDestinationFactor Value)
{
  if (FBlendingDestinationFactor != Value) {
    FlushBatchIfThis();
    FBlendingDestinationFactor = Value;
  }
}

void TDrawableImage::SetBlendingConstantColor(const TVector4 &Value)
{
  // Takes effect only when one of the blending factors is a constant one; see AlphaBegin.
  if (!TVector4::PerfectlyEquals(FBlendingConstantColor, Value)) {
    FlushBatchIfThis();
    FBlendingConstantColor = Value;
  }
}

void TDrawableImage::ApplyWrap()
{
  // Nothing to change yet; LoadTextureFromImage sets the wrap when it creates the texture.
  if (FTexture == 0)
    return;
  const Cardinal Clamp = GLFeatures()->ClampToEdgeMode;
  glBindTexture(GL_TEXTURE_2D, FTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(FRepeatHorizontally ? Cardinal(GL_REPEAT) : Clamp));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(FRepeatVertically ? Cardinal(GL_REPEAT) : Clamp));
}

void TDrawableImage::SetRepeatHorizontally(bool Value)
{
  if (FRepeatHorizontally != Value) {
    // The wrap applies to the whole texture, so pending rectangles must be drawn before ApplyWrap
    // changes it.
    FlushBatchIfThis();
    FRepeatHorizontally = Value;
    ApplyWrap();
  }
}

void TDrawableImage::SetRepeatVertically(bool Value)
{
  if (FRepeatVertically != Value) {
    FlushBatchIfThis();
    FRepeatVertically = Value;
    ApplyWrap();
  }
}

TAlphaChannel TDrawableImage::EffectiveAlpha() const
{
  // An explicit mode wins. After that a colour with alpha below 1 needs blending even if the image
  // itself is opaque; otherwise the image's own alpha decides.
  if (FAlphaMode != acAuto)
    return FAlphaMode;
  if (FColor.W < 1)
    return acBlending;
  return FImageAlpha;
}

TColorTreatment TDrawableImage::ColorTreatment() const
{
  // Tested before the colour: a texture that carries only alpha needs the colour even when it is
  // white. Plain white lets the cheaper program without a colour uniform serve.
  if (FTextureHasOnlyAlpha)
    return ctColorMultipliesTextureAlpha;
  if (TVector4::PerfectlyEquals(FColor, TVector4(1, 1, 1, 1)))
    return ctPureTexture;
  return ctColorMultipliesTexture;
}

// Drawing -------------------------------------------------------------------

void TDrawableImage::Draw(const TFloatRectangle *ScreenRects, const TFloatRectangle *ImageRects,
                          Integer Count)
{
  TSharedState &S = Shared();
  ++S.Statistics.ImageDraws;
  // Primitives collected earlier lie beneath this image, so they have to be drawn before it.
  FlushPrimitive2DBatch();
  if (S.BatchingLevel == 0) {
    DrawNow(ScreenRects, ImageRects, Count);
    return;
  }
  // A batch holds rectangles of a single image. Drawing A, A, B, A inside one batch therefore
  // makes three draws, and the painting order stays as called.
  if (S.BatchedImage != this) {
    FlushBatch();
    S.BatchedImage = this;
  }
  // The rectangles are copied, so the caller's arrays need to live no longer than this call.
  S.BatchScreenRects.insert(S.BatchScreenRects.end(), ScreenRects, ScreenRects + Count);
  S.BatchImageRects.insert(S.BatchImageRects.end(), ImageRects, ImageRects + Count);
}

void TDrawableImage::DrawNow(const TFloatRectangle *ScreenRects, const TFloatRectangle *ImageRects,
                             Integer Count)
{
  if (Count <= 0)
    return;
  // Skips a single empty rectangle before any GL work. In a longer list an empty one goes through
  // and covers no pixels.
  if (Count == 1 && (ScreenRects[0].Width == 0 || ScreenRects[0].Height == 0))
    return;
  TRenderContext *R = RenderContext();
  const TGLFeatures *F = GLFeatures();
  if (!R || !F)
    throw EInternalError("TDrawableImage.Draw: no OpenGL context is current");
  TSharedState &S = Shared();
  FrameProfiler().Start(fmDrawImage);
  PrepareResources();
  if (F->UseMultiTexturing)
    glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, FTexture);
  GLEnableTexture(et2D);

  const std::size_t N = std::size_t(Count);
  // A single quad is drawn as a fan straight from its four points and needs no indexes.
  if (Count > 1)
    FillQuadIndexes(S.Indexes, N);
  if (S.Points.size() < 4 * N)
    S.Points.resize(4 * N);
  // An empty image would divide by zero: its (meaningless) coordinates stay finite.
  const Single W = FWidth ? Single(FWidth) : 1, H = FHeight ? Single(FHeight) : 1;
  for (std::size_t i = 0; i < N; ++i) {
    const TFloatRectangle &Scr = ScreenRects[i];
    // FRotationCenter is a fraction of the rectangle: 0.5 on one that starts at 100 and is 40 wide
    // gives 120. A centre already given in screen coordinates takes precedence and then holds for
    // the whole list.
    const TVector2 Center = FScreenRotationCenterSet ? FScreenRotationCenter
                                                     : TVector2(FRotationCenter.X * Scr.Width + Scr.Left,
                                                                FRotationCenter.Y * Scr.Height + Scr.Bottom);
    ImageQuadPoints(Scr, ImageRects[i], W, H, FRotation, Center,
                    std::span<TDrawableImagePoint, 4>(&S.Points[4 * i], 4));
  }

  const TAlphaChannel Alpha = EffectiveAlpha();
  // The value in Alpha is kept for AlphaEnd, so that exactly what is switched on here is switched
  // off again.
  AlphaBegin(Alpha);
  const bool Fixed = F->EnableFixedFunction;
  // Input handles for ShaderOverride, looked up anew for this draw, so a different override needs
  // no clean-up of cached handles.
  TImageProgram CustomInputs;
  TImageProgram *P = nullptr;
  std::optional<TFixedFunction2DProjection> Projection;
  if (Fixed) {
    // Lives in the optional until the method returns and so spans the draw call below.
    Projection.emplace(R->Viewport());
    GLColor(FColor);
    glEnableClientState(GL_VERTEX_ARRAY);
    // GL reads these addresses at the draw call, so S.Points must not be resized before it.
    glVertexPointer(2, GL_FLOAT, sizeof(TDrawableImagePoint), &S.Points[0].Position);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TDrawableImagePoint), &S.Points[0].TexCoord);
  } else {
    TVboStorage &V = S.Storages[std::size_t(S.NextStorage)];
    S.NextStorage = (S.NextStorage + 1) % VboStorageCount;
    // Comes before the uploads: the element buffer binding and the attribute setup below are
    // recorded in the current vertex array.
    R->SetCurrentVao(V.Vao.get());
    UploadToBuffer(btArray, V.PointBuffer, V.PointAllocated, S.Points.data(),
                   Cardinal(sizeof(TDrawableImagePoint) * 4 * N));
    if (Count > 1)
      UploadToBuffer(btElementArray, V.IndexBuffer, V.IndexAllocated, S.Indexes.data(),
                     Cardinal(sizeof(Cardinal) * 6 * N));
    const TColorTreatment Treatment = ColorTreatment();
    if (ShaderOverride) {
      LookUpInputs(CustomInputs, *ShaderOverride, FClip, Treatment);
      P = &CustomInputs;
      R->SetCurrentProgram(ShaderOverride);
    } else {
      // The alpha test is part of the program here, since the core pipeline has none. Building at
      // first use keeps unused variants from being compiled.
      P = &S.Programs[Alpha == acTest ? 1 : 0][FClip ? 1 : 0][Treatment];
      if (!P->Program)
        BuildProgram(*P, Alpha == acTest, FClip, Treatment);
      R->SetCurrentProgram(P->Program.get());
    }
    // Position and texture coordinate alternate in one buffer: the stride is a whole point, and
    // the texture coordinate starts after the TVector2 of the position.
    P->AttribVertex.EnableArrayVector2(V.Vao.get(), sizeof(TDrawableImagePoint), 0);
    P->AttribTexCoord.EnableArrayVector2(V.Vao.get(), sizeof(TDrawableImagePoint), sizeof(TVector2));
    const TRectangle &Viewport = R->Viewport();
    if (Viewport.Left != 0 || Viewport.Bottom != 0)
      WriteWarningOnce(S.ViewportWarningDone,
                       "Drawing TDrawableImage when viewport (left,bottom) is not (0,0) is undefined now");
    P->UniformViewportSize.SetValue(TVector2(Single(Viewport.Width), Single(Viewport.Height)));
    // The same condition as in LookUpInputs: with ctPureTexture the uniform does not exist.
    if (Treatment != ctPureTexture)
      P->UniformColor.SetValue(FColor);
    if (FClip)
      P->UniformClipLine.SetValue(FClipLine);
  }

  ++S.Statistics.DrawCalls;
  // The four points go round the quad, which is what a fan needs. For more quads the
  // fixed-function path passes the index array itself, the other one null for the bound element
  // buffer.
  if (Count == 1)
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  else
    DrawQuadTriangles(N, Fixed ? S.Indexes.data() : nullptr);

  if (Fixed) {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    GLEnableTexture(etNone);
  } else {
    // Undoes the attribute and buffer bindings, so that code drawing afterwards does not pick up
    // this image's arrays. The element buffer was bound only for more than one quad.
    P->AttribVertex.DisableArray();
    P->AttribTexCoord.DisableArray();
    R->BindBuffer(btArray, 0);
    if (Count > 1)
      R->BindBuffer(btElementArray, 0);
  }
  AlphaEnd(Alpha);
  FrameProfiler().Stop(fmDrawImage);
}

TAlphaChannel TDrawableImage::EffectiveAlpha(const TVector4 &QuadColor) const
{
  // As for the whole image, but with the quad's colour in place of FColor. DrawQuads uses it to
  // split its list.
  if (FAlphaMode != acAuto)
    return FAlphaMode;
  if (QuadColor.W < 1)
    return acBlending;
  return FImageAlpha;
}

void TDrawableImage::DrawQuads(std::span<const TDrawableImageQuad> Quads)
{
  TSharedState &S = Shared();
  ++S.Statistics.ImageDraws;
  // Inside a batch the quads join the 2D primitives further down, so the primitives already
  // waiting need no flush to stay beneath them.
  if (S.BatchingLevel == 0)
    FlushPrimitive2DBatch();
  const Integer Count = Integer(Quads.size());
  Integer First = 0;
  while (First < Count) {
    // A run of quads of one alpha treatment.
    const TAlphaChannel Alpha = EffectiveAlpha(Quads[std::size_t(First)].Color);
    // Blending and alpha test are set per draw call, so neighbouring quads are joined only while
    // their treatment is equal. For an opaque image with automatic alpha, quad alphas 1, 1, 0.5, 1
    // make three runs, which keeps the painting order.
    Integer End = First + 1;
    while (End < Count && EffectiveAlpha(Quads[std::size_t(End)].Color) == Alpha)
      ++End;
    if (S.BatchingLevel == 0)
      DrawQuadsNow(&Quads[std::size_t(First)], End - First, Alpha);
    else {
      // Collected among the 2D primitives, after the plain draws of images.
      if (S.BatchedImage)
        FlushBatch();
      AddImageQuadsToPrimitive2DBatch(*this, Alpha, &Quads[std::size_t(First)], End - First);
    }
    First = End;
  }
}

void TDrawableImage::DrawQuadsOneByOne(const TDrawableImageQuad *Quads, Integer Count)
{
  // The image's own colour and rotation, lent to each quad and given back.
  struct TRestore {
    TDrawableImage &Image;
    TVector4 Color;
    Single Rotation;
    // Runs when the scope is left, also by an exception from DrawNow, so a failed draw does not
    // leave a quad's colour on the image.
    ~TRestore()
    {
      Image.FColor = Color;
      Image.FRotation = Rotation;
      Image.FScreenRotationCenterSet = false;
    }
  } Restore{*this, FColor, FRotation};
  for (Integer i = 0; i < Count; ++i) {
    const TDrawableImageQuad &Q = Quads[i];
    // The members are written directly, because the setters might flush a batch. DrawNow reads
    // them and derives the alpha treatment from the lent colour.
    FColor = Q.Color;
    FRotation = Q.Rotation;
    // A quad's centre is in screen coordinates already, so it bypasses the fraction that DrawNow
    // would apply to FRotationCenter.
    FScreenRotationCenter = Q.RotationCenter;
    FScreenRotationCenterSet = true;
    DrawNow(&Q.ScreenRect, &Q.ImageRect, 1);
  }
}

void TDrawableImage::DrawQuadsNow(const TDrawableImageQuad *Quads, Integer Count, TAlphaChannel Alpha)
{
  if (Count <= 0)
    return;
  TRenderContext *R = RenderContext();
  const TGLFeatures *F = GLFeatures();
  if (!R || !F)
    throw EInternalError("TDrawableImage.Draw: no OpenGL context is current");
  // The fixed-function pipeline and custom shaders have no colour per vertex.
  if (F->EnableFixedFunction || ShaderOverride) {
    DrawQuadsOneByOne(Quads, Count);
    return;
  }
  TSharedState &S = Shared();
  FrameProfiler().Start(fmDrawImage);
  PrepareResources();
  if (F->UseMultiTexturing)
    glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, FTexture);

  const std::size_t N = std::size_t(Count);
  // Unlike in DrawNow, indexes are filled and uploaded for a single quad as well, so one path
  // serves any count.
  FillQuadIndexes(S.Indexes, N);
  if (S.QuadPoints.size() < 4 * N)
    S.QuadPoints.resize(4 * N);
  // Replaces a zero size by 1, so that an image without pixels does not cause a division by zero.
  const Single W = FWidth ? Single(FWidth) : 1, H = FHeight ? Single(FHeight) : 1;
  for (std::size_t i = 0; i < N; ++i) {
    const TDrawableImageQuad &Q = Quads[i];
    std::array<TDrawableImagePoint, 4> P;
    // Rotation is worked out here for each quad, so quads with different angles and centres can
    // share one draw. The image's own FColor and FRotation play no part.
    ImageQuadPoints(Q.ScreenRect, Q.ImageRect, W, H, Q.Rotation, Q.RotationCenter, P);
    for (std::size_t k = 0; k < 4; ++k)
      S.QuadPoints[4 * i + k] = {P[k].Position, P[k].TexCoord, Q.Color};
  }

  AlphaBegin(Alpha);
  TVboStorage &V = S.Storages[std::size_t(S.NextStorage)];
  S.NextStorage = (S.NextStorage + 1) % VboStorageCount;
  R->SetCurrentVao(V.Vao.get());
  UploadToBuffer(btArray, V.PointBuffer, V.PointAllocated, S.QuadPoints.data(),
                 Cardinal(sizeof(TQuadPoint) * 4 * N));
  UploadToBuffer(btElementArray, V.IndexBuffer, V.IndexAllocated, S.Indexes.data(),
                 Cardinal(sizeof(Cardinal) * 6 * N));
  // One treatment holds for the whole call. A single quad that is not pure white switches it to
  // the coloured program, where the white ones multiply by 1 and look the same. An alpha-only
  // texture needs the colour in either case.
  TColorTreatment Treatment = FTextureHasOnlyAlpha ? ctColorMultipliesTextureAlpha : ctPureTexture;
  for (std::size_t i = 0; i < N && Treatment == ctPureTexture; ++i)
    if (!TVector4::PerfectlyEquals(Quads[i].Color, TVector4(1, 1, 1, 1)))
      Treatment = ctColorMultipliesTexture;
  TImageProgram &P = S.QuadPrograms[Alpha == acTest ? 1 : 0][FClip ? 1 : 0][Treatment];
  if (!P.Program)
    BuildQuadProgram(P, Alpha == acTest, FClip, Treatment);
  R->SetCurrentProgram(P.Program.get());
  // The offsets follow TQuadPoint: position at 0, texture coordinate at 8, colour at 16, with a
  // stride of 32 bytes. The colour is enabled only when the program has that attribute.
  P.AttribVertex.EnableArrayVector2(V.Vao.get(), sizeof(TQuadPoint), offsetof(TQuadPoint, Position));
  P.AttribTexCoord.EnableArrayVector2(V.Vao.get(), sizeof(TQuadPoint), offsetof(TQuadPoint, TexCoord));
  if (Treatment != ctPureTexture)
    P.AttribColor.EnableArrayVector4(V.Vao.get(), sizeof(TQuadPoint), offsetof(TQuadPoint, Color));
  const TRectangle &Viewport = R->Viewport();
  if (Viewport.Left != 0 || Viewport.Bottom != 0)
    WriteWarningOnce(S.ViewportWarningDone,
                     "Drawing TDrawableImage when viewport (left,bottom) is not (0,0) is undefined now");
  P.UniformViewportSize.SetValue(TVector2(Single(Viewport.Width), Single(Viewport.Height)));
  if (FClip)
    P.UniformClipLine.SetValue(FClipLine);

  ++S.Statistics.DrawCalls;
  // Null, because the indexes were uploaded into the element buffer bound above.
  DrawQuadTriangles(N, nullptr);

  P.AttribVertex.DisableArray();
  P.AttribTexCoord.DisableArray();
  if (Treatment != ctPureTexture)
    P.AttribColor.DisableArray();
  R->BindBuffer(btArray, 0);
  R->BindBuffer(btElementArray, 0);
  AlphaEnd(Alpha);
  FrameProfiler().Stop(fmDrawImage);
}

void TDrawableImage::AlphaBegin(TAlphaChannel Alpha)
{
  TRenderContext *R = RenderContext();
  // The limit 0.5 equals the one in the fragment shader, so both pipelines cut at the same alpha.
  // Without alpha test or blending nothing is changed.
  if (Alpha == acTest)
    R->EnableFixedFunctionAlphaTest(0.5f);
  else if (Alpha == acBlending) {
    // The constant colour is context state and matters only to the constant factors, so it is set
    // just for them and where the context supports it.
    if (GLFeatures()->BlendConstant &&
        (IsConstantFactor(FBlendingSourceFactor) || IsConstantFactor(FBlendingDestinationFactor)))
      glBlendColor(FBlendingConstantColor.X, FBlendingConstantColor.Y, FBlendingConstantColor.Z,
                   FBlendingConstantColor.W);
    R->EnableBlending(FBlendingSourceFactor, FBlendingDestinationFactor);
  }
}

void TDrawableImage::AlphaEnd(TAlphaChannel Alpha)
{
  // Must receive the same value as AlphaBegin, otherwise a state would stay enabled for later
  // draws.
  if (Alpha == acTest)
    RenderContext()->DisableFixedFunctionAlphaTest();
  else if (Alpha == acBlending)
    RenderContext()->DisableBlending();
}

void TDrawableImage::Draw(Single X, Single Y)
{
  // Draws at the image's own size, one image pixel to one screen unit.
  Draw(FloatRectangle(X, Y, Single(FWidth), Single(FHeight)), FloatRect());
}

void TDrawableImage::Draw(Single X, Single Y, Single DrawWidth, Single DrawHeight)
{
  Draw(FloatRectangle(X, Y, DrawWidth, DrawHeight), FloatRect());
}

void TDrawableImage::Draw(const TVector2Integer &Position)
{
  Draw(Single(Position.X), Single(Position.Y));
}

void TDrawableImage::Draw(Single X, Single Y, Single DrawWidth, Single DrawHeight, Single ImageX,
                          Single ImageY, Single ImageWidth, Single ImageHeight)
{
  Draw(FloatRectangle(X, Y, DrawWidth, DrawHeight), FloatRectangle(ImageX, ImageY, ImageWidth, ImageHeight));
}

void TDrawableImage::Draw(const TRectangle &ScreenRect)
{
  Draw(FloatRectangle(ScreenRect), FloatRect());
}

void TDrawableImage::Draw(const TFloatRectangle &ScreenRect)
{
  Draw(ScreenRect, FloatRect());
}

void TDrawableImage::Draw(const TRectangle &ScreenRect, Single ImageX, Single ImageY, Single ImageWidth,
                          Single ImageHeight)
{
  Draw(FloatRectangle(ScreenRect), FloatRectangle(ImageX, ImageY, ImageWidth, ImageHeight));
}

void TDrawableImage::Draw(const TRectangle &ScreenRect, const TRectangle &ImageRect)
{
  Draw(FloatRectangle(ScreenRect), FloatRectangle(ImageRect));
}

void TDrawableImage::Draw(const TFloatRectangle &ScreenRect, const TFloatRectangle &ImageRect)
{
  // The single-rectangle overloads meet here and pass a list of one. Taking the address of the
  // parameters is fine, because a batch copies them.
  Draw(&ScreenRect, &ImageRect, 1);
}

void TDrawableImage::DrawMirrored(const TFloatRectangle &ScreenRect, bool FlipHorizontal, bool FlipVertical)
{
  DrawMirrored(ScreenRect, FloatRect(), FlipHorizontal, FlipVertical);
}

void TDrawableImage::DrawMirrored(const TFloatRectangle &ScreenRect, TFloatRectangle ImageRect,
                                  bool FlipHorizontal, bool FlipVertical)
{
  // Mirroring starts at the far side with a negative size: Left 0, Width 32 becomes Left 32, Width
  // -32, so ImageQuadPoints gives the left corners the right end of the texture. ImageRect is a
  // copy, so the caller's rectangle stays unchanged.
  if (FlipHorizontal) {
    ImageRect.Left += ImageRect.Width;
    ImageRect.Width = -ImageRect.Width;
  }
  if (FlipVertical) {
    ImageRect.Bottom += ImageRect.Height;
    ImageRect.Height = -ImageRect.Height;
  }
  Draw(ScreenRect, ImageRect);
}

void TDrawableImage::DrawNineSlice(const TFloatRectangle &ScreenRect, Single CornerTop, Single CornerRight,
                                   Single CornerBottom, Single CornerLeft, const TFloatRectangle &ImageRect)
{
  std::array<TFloatRectangle, 9> Screen, Image;
  // The corner sizes are in image pixels; CornerScale turns them into screen sizes, and
  // FSmoothScaling selects the inset of the centre piece.
  NineSlicePieces(ScreenRect, CornerTop, CornerRight, CornerBottom, CornerLeft, ImageRect, Single(FWidth),
                  Single(FHeight), CornerScale, FSmoothScaling, Screen, Image);
  if (FRotation != 0) {
    // Computed from the whole rectangle and not from a piece: a fraction of 0.5 on a rectangle
    // that starts at 10 and is 100 wide gives 60.
    FScreenRotationCenter = TVector2(FRotationCenter.X * ScreenRect.Width + ScreenRect.Left,
                                     FRotationCenter.Y * ScreenRect.Height + ScreenRect.Bottom);
    FScreenRotationCenterSet = true;
  }
  try {
    Draw(Screen.data(), Image.data(), 9);
  } catch (...) {
    // Cleared on the failing path too, otherwise later draws of this image would keep using this
    // centre.
    FScreenRotationCenterSet = false;
    throw;
  }
  FScreenRotationCenterSet = false;
}

void TDrawableImage::DrawNineSlice(Single X, Single Y, Single DrawWidth, Single DrawHeight,
                                   const TVector4Integer &Corner, const TFloatRectangle &ImageRect)
{
  // In the vector forms X is the top corner size, Y the right, Z the bottom and W the left.
  DrawNineSlice(FloatRectangle(X, Y, DrawWidth, DrawHeight), Single(Corner.X), Single(Corner.Y),
                Single(Corner.Z), Single(Corner.W), ImageRect);
}

void TDrawableImage::DrawNineSlice(const TRectangle &ScreenRect, const TVector4Integer &Corner,
                                   const TFloatRectangle &ImageRect)
{
  DrawNineSlice(FloatRectangle(ScreenRect), Corner, ImageRect);
}

void TDrawableImage::DrawNineSlice(const TFloatRectangle &ScreenRect, const TVector4Integer &Corner,
                                   const TFloatRectangle &ImageRect)
{
  DrawNineSlice(ScreenRect, Single(Corner.X), Single(Corner.Y), Single(Corner.Z), Single(Corner.W),
                ImageRect);
}

void TDrawableImage::DrawNineSlice(const TFloatRectangle &ScreenRect, const TVector4 &Corner,
                                   const TFloatRectangle &ImageRect)
{
  DrawNineSlice(ScreenRect, Corner.X, Corner.Y, Corner.Z, Corner.W, ImageRect);
}

// Batching ------------------------------------------------------------------

void TDrawableImage::BatchingBegin()
{
  // Batches nest by counting; collecting goes on until the outermost BatchingEnd.
  ++Shared().BatchingLevel;
}

void TDrawableImage::BatchingEnd()
{
  TSharedState &S = Shared();
  if (S.BatchingLevel == 0)
    throw Exception("Calling BatchingEnd without matching BatchingBegin");
  // Only the outermost end draws what was collected. Inner pairs leave the batch open, so a method
  // that batches for itself does not break up its caller's batch.
  if (S.BatchingLevel == 1)
    FlushBatch();
  --S.BatchingLevel;
}

void TDrawableImage::FlushBatch()
{
  // At most one of the two is pending: each flushes the other before it collects.
  FlushPrimitive2DBatch();
  if (!SharedState)
    return; // nothing drawn yet (or the library shut down)
  TSharedState &S = *SharedState;
  TDrawableImage *Image = S.BatchedImage;
  if (!Image)
    return;
  // Cleared before drawing, so that after an exception no image is left waiting with emptied
  // lists.
  S.BatchedImage = nullptr;
  // The lists are swapped out so that a draw raising leaves an empty batch, and
  // their capacity returns for the next batch.
  std::vector<TFloatRectangle> Screen, Img;
  Screen.swap(S.BatchScreenRects);
  Img.swap(S.BatchImageRects);
  try {
    Image->DrawNow(Screen.data(), Img.data(), Integer(Img.size()));
  } catch (...) {
    Screen.clear(), Img.clear();
    S.BatchScreenRects.swap(Screen);
    S.BatchImageRects.swap(Img);
    throw;
  }
  // Clearing a vector keeps its memory, so swapping it back spares the next batch from growing its
  // lists again.
  Screen.clear(), Img.clear();
  S.BatchScreenRects.swap(Screen);
  S.BatchImageRects.swap(Img);
}

void TDrawableImage::FlushBatchIfThis()
{
  // Does nothing unless this image has something pending, either in the image batch or among the
  // 2D primitives, so that setters of other images leave the batch whole.
  if (SharedState && SharedState->BatchingLevel > 0 &&
      (SharedState->BatchedImage == this || Primitive2DBatchHolds(*this)))
    FlushBatch();
}

Integer TDrawableImage::BatchingLevel()
{
  return Shared().BatchingLevel;
}

TDrawableImageRenderStatistics &TDrawableImage::Statistics()
{
  // Returned by reference, so a caller can also reset the counters.
  return Shared().Statistics;
}

void TDrawableImage::ReleaseStaticResources()
{
  if (!SharedState)
    return;
  TSharedState &S = *SharedState;
  // Drops the GL objects and keeps the batch lists, counters and scratch arrays.
  for (TVboStorage &V : S.Storages) {
    FreeGLBufferId(V.PointBuffer);
    FreeGLBufferId(V.IndexBuffer);
    V.Vao.reset();
    V.PointAllocated = V.IndexAllocated = 0;
  }
  // Assigning an empty entry frees the program and leaves it null, which makes the next draw build
  // it again.
  for (auto &A : S.Programs)
    for (auto &C : A)
      for (TImageProgram &P : C)
        P = TImageProgram();
  for (auto &A : S.QuadPrograms)
    for (auto &C : A)
      for (TImageProgram &P : C)
        P = TImageProgram();
  S.NextStorage = 0;
  // Lets the next PrepareResources create buffers and vertex arrays again.
  S.Prepared = false;
}

void TDrawableImage::FinalizeStaticResources()
{
  // Normally the context closed first and the GL objects went with it.
  SharedState.reset();
}

// Rendering into the image --------------------------------------------------

void TDrawableImage::BeginDrawingInto(bool SetAndRestoreViewport)
{
  // Draws collected before this call are meant for the previous target, so they must go out before
  // the target changes.
  FlushBatch();
  PrepareResources();
  // The target is kept between calls and rebuilt only when the image size no longer matches.
  if (!FRenderTarget || FRenderTarget->Width() != Integer(FWidth) ||
      FRenderTarget->Height() != Integer(FHeight)) {
    FRenderTarget.reset();
    auto Target = std::make_unique<TGLRenderToTexture>(Integer(FWidth), Integer(FHeight));
    Target->Attachments = tbColor;
    Target->SetTexture(FTexture, GL_TEXTURE_2D);
    Target->GLContextOpen();
    // Stored after it has been set up completely, so a raise before this leaves FRenderTarget null
    // and the next call starts afresh.
    FRenderTarget = std::move(Target);
  }
  FRenderTarget->RenderBegin();
  // The window's rows only where BlitToBound can copy them back.
  FRowsFlipped = FWindowRows && FRenderTarget->HasFramebuffer() && glBlitFramebuffer && glClipControl &&
                 GLFeatures()->HasExtension("GL_ARB_clip_control");
  // Moves the clip origin to the top, so rows are stored from the top down. EndDrawingInto must be
  // called to put the default back, since this is context state.
  if (FRowsFlipped)
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  FViewportSaved = SetAndRestoreViewport;
  if (SetAndRestoreViewport) {
    // One saved viewport per image, so calls for the same image must not be nested.
    FSavedViewport = RenderContext()->Viewport();
    RenderContext()->SetViewport(Rect());
  }
}

void TDrawableImage::EndDrawingInto()
{
  // Must come first: draws still collected belong into this image and need its target, clip origin
  // and viewport.
  FlushBatch();
  if (FRowsFlipped)
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  FRenderTarget->RenderEnd(false);
  // Clearing the flag keeps a later end without a new begin from setting an old viewport again.
  if (FViewportSaved) {
    RenderContext()->SetViewport(FSavedViewport);
    FViewportSaved = false;
  }
}

bool TDrawableImage::BlitToBound(const TRectangle &Rect)
{
  // False until BeginDrawingInto has created a target with a framebuffer, so the caller can copy
  // the picture in another way.
  if (!FRenderTarget || !FRenderTarget->HasFramebuffer())
    return false;
  FlushBatch();
  // FRowsFlipped still holds the row order of the last BeginDrawingInto, which tells the copy how
  // the rows lie.
  return FRenderTarget->BlitToBound(Rect, FRowsFlipped);
}

void TDrawableImage::SetWindowRows(bool Value)
{
  if (Value == FWindowRows)
    return;
  FWindowRows = Value;
  // The storage of the texture depends on FWindowRows, so an existing one is made again. Pending
  // draws go out first, while the old content is there, and the target attached to the old storage
  // is dropped. Without a texture the flag is enough, as the first upload reads it.
  if (FTexture != 0) {
    FlushBatchIfThis();
    FRenderTarget.reset();
    LoadTextureFromImage();
  }
}

void TDrawableImage::PaintFrom(TDrawableImage &Source, const TFloatRectangle &DestinationRect,
                               const TFloatRectangle &SourceRect)
{
  // Works inside a batch as well: if Source only collects its rectangle, EndDrawingInto flushes it
  // while this image is still the target. Source must be a different image, because GL leaves
  // sampling a texture that is being rendered to undefined.
  BeginDrawingInto(true);
  Source.Draw(DestinationRect, SourceRect);
  EndDrawingInto();
}

} // namespace zelmar
