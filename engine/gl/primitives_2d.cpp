/*
 * Turns 2D shapes given in pixels into points, lines and triangles and draws them with OpenGL. The
 * shape functions build vertices, choose blending factors and end in DrawPrimitive2DCore, which
 * either appends the draw to a batch or sends it at once. The batch is a short list of runs,
 * shared with image quads; RunFor picks the run so that overlapping draws keep their order, and
 * FlushPrimitive2DBatch sends the runs. The flush reads the render context's viewport, so pending
 * draws must be flushed before the viewport changes. GL objects live apart, in Resources, and are
 * made on first use.
 */
#include "engine/gl/primitives_2d.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/base/parameters.h"
#include "engine/base/profiler.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/fixed_function_2d.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/render_context.h"
#include "engine/math/colors.h"

namespace zelmar {

// TVertexArrayObject --------------------------------------------------------

TVertexArrayObject::TVertexArrayObject(TComponent *AOwner) : TComponent(AOwner) {}

// Unregisters from each context, so that none of them later notifies a destroyed object. The GL
// names are deleted only while GL features are known; otherwise just the bookkeeping goes. The
// render context must also forget this object, or it would compare and use a dangling pointer.
TVertexArrayObject::~TVertexArrayObject()
{
  const TGLFeatures *F = GLFeatures();
  for (auto &[Context, Name] : FNames) {
    RemoveFreeNotification(Context);
    if (F && F->VertexArrayObject && Name != 0)
      DeleteGLVertexArrayId(Name);
  }
  FNames.clear();
  if (TRenderContext *R = RenderContext(); R && R->CurrentVao() == this)
    R->SetCurrentVao(nullptr);
}

// Finds or makes the name for one context, since vertex array objects are not shared between GL
// contexts. Where they are not supported the name is 0, and this is stored too, so the next call
// finds it. Registering for the free notification is what later lets Notification drop the entry.
Cardinal TVertexArrayObject::InternalCreate(TComponent *Context)
{
  auto It = FNames.find(Context);
  if (It != FNames.end())
    return It->second;
  const TGLFeatures *F = GLFeatures();
  const Cardinal Name = (F && F->VertexArrayObject) ? NewGLVertexArrayId() : 0;
  if (Context)
    FreeNotification(Context);
  FNames.emplace(Context, Name);
  return Name;
}

void TVertexArrayObject::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove)
    return;
  auto It = FNames.find(AComponent);
  if (It == FNames.end())
    return;
  Cardinal Name = It->second;
  // The context key goes away with its GL context: delete only while one is open.
  if (Name != 0 && GLFeatures())
    FreeGLVertexArrayId(Name);
  // Without this a later context allocated at the same address would be given a name that belonged
  // to the old one.
  FNames.erase(It);
}

// Point builders ------------------------------------------------------------

std::vector<TVector2> RectanglePoints(const TFloatRectangle &Rect)
{
  // Goes round the corners from the bottom left, so the same four points serve as a triangle fan
  // and as a line loop. Left 10, bottom 20, width 30 and height 40 give (10,20), (40,20), (40,60),
  // (10,60).
  return {{Rect.Left, Rect.Bottom},
          {Rect.Left + Rect.Width, Rect.Bottom},
          {Rect.Left + Rect.Width, Rect.Bottom + Rect.Height},
          {Rect.Left, Rect.Bottom + Rect.Height}};
}

namespace {

/* The sines and cosines of a circle's rim angles i * 2 pi / Divisor, i = 0 .. Last (the
   angle of i = Divisor given as 0 where ZeroAtDivisor), kept for the last set asked:
   callers draw many circles of one segment count a frame. Main thread only. */
struct TRimAngles {
  Cardinal Last = 0, Divisor = 0;
  bool ZeroAtDivisor = false;
  std::vector<TVector2> SinCos; // (Single(sin), Single(cos)) of each angle
};

// Recomputes the table when any of the three parameters differs from the last call. The reference
// returned stays valid until the next call with the same cache.
const std::vector<TVector2> &RimAngles(TRimAngles &Cache, Cardinal Last, Cardinal Divisor, bool ZeroAtDivisor)
{
  if (Cache.SinCos.empty() || Cache.Last != Last || Cache.Divisor != Divisor ||
      Cache.ZeroAtDivisor != ZeroAtDivisor) {
    Cache.SinCos.clear();
    Cache.SinCos.reserve(std::size_t(Last) + 1);
    for (Cardinal i = 0; i <= Last; ++i) {
      // The full turn is entered as angle 0 because the sine of a rounded 2 pi is not exactly 0;
      // this way the last rim point equals the first bit for bit and the circle closes without a
      // gap. It also covers Divisor 0, where i = 0 takes this branch and nothing is divided.
      const double Angle = ZeroAtDivisor && i == Divisor ? 0.0 : i * 2 * std::numbers::pi / Divisor;
      Cache.SinCos.emplace_back(Single(std::sin(Angle)), Single(std::cos(Angle)));
    }
    Cache.Last = Last, Cache.Divisor = Divisor, Cache.ZeroAtDivisor = ZeroAtDivisor;
  }
  return Cache.SinCos;
}

TVector2 Rim(const TVector2 &Center, Single RadiusX, Single RadiusY, const TVector2 &SinCos)
{
  // The sine goes to X and the cosine to Y, so angle 0 is the top of the circle and angles grow
  // clockwise with Y pointing up. Radius 10 around (0,0) gives (0,10) at angle 0 and (10,0) at a
  // quarter turn.
  return {Center.X + SinCos.X * RadiusX, Center.Y + SinCos.Y * RadiusY};
}

} // namespace

// Writes the centre and two neighbouring rim points for each segment, so 8 segments give 24
// points. Read as separate triangles these are the slices; read as a fan they give the same slices
// with triangles of no area between them. Segments 0 gives no points.
std::vector<TVector2> CirclePoints(const TVector2 &Center, Single RadiusX, Single RadiusY, Cardinal Segments)
{
  std::vector<TVector2> Points;
  Points.reserve(std::size_t(Segments) * 3);
  static TRimAngles Cache;
  const std::vector<TVector2> &SinCos = RimAngles(Cache, Segments, Segments, true);
  for (Cardinal i = 1; i <= Segments; ++i) {
    Points.push_back(Center);
    Points.push_back(Rim(Center, RadiusX, RadiusY, SinCos[i - 1]));
    Points.push_back(Rim(Center, RadiusX, RadiusY, SinCos[i]));
  }
  return Points;
}

std::vector<TVector2> CircleOutlinePoints(const TVector2 &Center, Single RadiusX, Single RadiusY,
                                          Cardinal Segments)
{
  // One segment would divide by zero below; it could not close an outline anyway.
  if (Segments < 2)
    throw EInvalidParams(Format("DrawCircleOutline: Segments must be at least 2, got %d", {Segments}));
  std::vector<TVector2> Points;
  Points.reserve(Segments);
  static TRimAngles Cache;
  // The angles run from 0 to a full turn inclusive, so the last point falls on the first apart
  // from rounding. Segments counts points, not sides: 5 gives the angles 0, 90, 180, 270 and 360
  // degrees, which is an outline of four sides.
  const std::vector<TVector2> &SinCos = RimAngles(Cache, Segments - 1, Segments - 1, false);
  for (Cardinal i = 0; i < Segments; ++i)
    Points.push_back(Rim(Center, RadiusX, RadiusY, SinCos[i]));
  return Points;
}

// Drawing -------------------------------------------------------------------

namespace {

/* One vertex of the batch. */
struct TBatchVertex {
  TVector2 Position;
  TVector4 Color;
};

// The GL objects behind both ways of drawing, each made when first needed: a null pointer or a
// buffer name of 0 means not made yet. The per-call members and the batch members are independent,
// so a program that just batches never builds the first set.
class TPrimitive2DResources {
public:
  ~TPrimitive2DResources()
  {
    FreeGLBufferId(Vbo);
    FreeGLBufferId(BatchVbo);
    Vao.reset();
    BatchVao.reset();
    Program.reset();
    BatchProgram.reset();
  }
  std::unique_ptr<TGLSLProgram> Program;
  TGLSLUniform UniformViewportSize;
  TGLSLUniform UniformColor;
  TGLSLAttribute AttribVertex;
  Cardinal Vbo = 0;
  std::unique_ptr<TVertexArrayObject> Vao;
  std::vector<TVector2> Points;
  // In bytes, not points; it never shrinks while the resources live.
  Integer PointsAllocated = 0;

  // The batch: its own program (colour per vertex), buffer and VAO.
  std::unique_ptr<TGLSLProgram> BatchProgram;
  TGLSLUniform BatchUniformViewportSize;
  TGLSLAttribute BatchAttribVertex, BatchAttribColor;
  Cardinal BatchVbo = 0;
  std::unique_ptr<TVertexArrayObject> BatchVao;
  // Joins the vertices of the runs for upload; kept between flushes for its capacity.
  std::vector<TBatchVertex> BatchVertices;
};

/* What the draws of one batch share: the GL primitive the modes become and the
   state DrawPrimitive2D sets. */
struct TBatchKey {
  // Quads of an image (drawn by the image) instead of primitives.
  const TDrawableImage *Image = nullptr;
  TAlphaChannel ImageAlpha = acNone;
  GLenum Mode = GL_TRIANGLES;
  bool Blending = false;
  TBlendingSourceFactor SourceFactor = bsSrcAlpha;
  TBlendingDestinationFactor DestinationFactor = bdOneMinusSrcAlpha;
  Single LineWidth = 1;
  Single PointSize = 1;
  // Compares every field, including those without effect on a given draw. Whoever fills a key must
  // leave such fields at their defaults, or draws that could share a run are kept apart.
  bool operator==(const TBatchKey &) const = default;
};

/* Pixels a draw may touch, a little larger than its points' box. */
struct TDrawBounds {
  Single Left, Bottom, Right, Top;
  // Boxes that merely touch count as overlapping. A wrong yes costs one more run at worst, while a
  // wrong no could change the order in which pixels are covered.
  bool Overlaps(const TDrawBounds &B) const
  {
    return Left <= B.Right && B.Left <= Right && Bottom <= B.Top && B.Bottom <= Top;
  }
};

/* Draws of one key, sent in one GL call: Vertices [First, First + Count) of the batch. */
struct TBatchRun {
  // A run with an image in its key fills Quads; the other runs fill Vertices.
  TBatchKey Key;
  std::vector<TBatchVertex> Vertices;
  std::vector<TDrawableImageQuad> Quads; // of an image run
  std::vector<TDrawBounds> Bounds;       // one per draw
  // Encloses Bounds, so that a draw far from the whole run is cleared with one comparison.
  TDrawBounds Union;
};

/* Kept apart from the GL resources: the batch outlives a context close only empty.
   Runs are sent in their order. A draw joins the last run of its key when it
   overlaps no draw of the runs after that one (which it then passes), so every
   pixel still gets its draws in the order they were made; otherwise it starts a
   new run. Fill and outline of many small shapes become two GL calls. */
struct TPrimitive2DBatch {
  std::vector<TBatchRun> Runs; // the first RunCount are in use; the others keep their capacity
  std::size_t RunCount = 0;
  bool Enabled = true;
  bool Empty() const { return RunCount == 0; }
};

/* Runs pending at most: each costs a GL call. A draw passes at most MaxPassedDraws
   draws (it is checked against each), so that a batch costs linear time. */
constexpr std::size_t MaxBatchRuns = 8;
constexpr std::size_t MaxPassedDraws = 512;

TPrimitive2DBatch &Batch()
{
  static TPrimitive2DBatch B;
  return B;
}

TGlobalOwner<TPrimitive2DResources> &Resources()
{
  static TGlobalOwner<TPrimitive2DResources> R;
  return R;
}

// Shared by the batched and the direct path, so the warning appears once for both.
bool ViewportWarningDone = false;

// Maps pixels to clip space from the viewport's size alone: in a viewport 800 wide, x = 0 becomes
// -1, 400 becomes 0 and 800 becomes 1. The batch's vertex shader must use the same formula, or a
// shape would move when it changes path.
const char *const VertexSource = "attribute vec2 vertex;\n"
                                 "uniform vec2 viewport_size;\n"
                                 "\n"
                                 "/* Simple GLSL shader to draw 2D primitive (like a rectangle). */\n"
                                 "\n"
                                 "void main(void)\n"
                                 "{\n"
                                 "  gl_Position = vec4(vertex * 2.0 / viewport_size - vec2(1.0), 0.0, 1.0);\n"
                                 "}\n";
const char *const FragmentSource = "uniform vec4 color;\n"
                                   "\n"
                                   "void main(void)\n"
                                   "{\n"
                                   "  gl_FragColor = color;\n"
                                   "}\n";

/* Every vertex of a batched draw has the draw's colour, so the colour needs no
   interpolation (GLSL 1.30 has the qualifier; the version upgrade brings it). */
const char *const BatchColorVarying = "#ifdef ZELMAR_GLSL_VERSION_UPGRADE\n"
                                      "flat varying vec4 color_frag;\n"
                                      "#else\n"
                                      "varying vec4 color_frag;\n"
                                      "#endif\n";

const char *const BatchVertexSource =
    "attribute vec2 vertex;\n"
    "attribute vec4 color;\n"
    "uniform vec2 viewport_size;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "  gl_Position = vec4(vertex * 2.0 / viewport_size - vec2(1.0), 0.0, 1.0);\n"
    "  color_frag = color;\n"
    "}\n";
const char *const BatchFragmentSource = "void main(void)\n"
                                        "{\n"
                                        "  gl_FragColor = color_frag;\n"
                                        "}\n";

// Indexed by TPrimitiveMode, so the entries must stay in the order of that enumeration; the same
// goes for BatchModes.
const GLenum PrimitiveModes[] = {GL_POINTS,         GL_LINE_STRIP,   GL_LINE_LOOP, GL_LINES,
                                 GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_TRIANGLES};

// Strips, loops and fans become plain lists of lines or triangles. Draws can then be put one after
// another in a single call without GL joining the end of one shape to the start of the next.
const GLenum BatchModes[] = {GL_POINTS,    GL_LINES,     GL_LINES,    GL_LINES,
                             GL_TRIANGLES, GL_TRIANGLES, GL_TRIANGLES};

void PrepareBatchResources(TPrimitive2DResources &Res)
{
  if (!Res.BatchProgram) {
    // Built in a local and moved over at the end: if compiling, linking or a lookup raises,
    // BatchProgram stays null and the next flush starts afresh instead of using half a program.
    auto Program = std::make_unique<TGLSLProgram>();
    Program->Name = "DrawPrimitive2D batch";
    // Both shaders get the same declaration in front, because the varying has to match between the
    // two stages.
    Program->AttachVertexShader(std::string(BatchColorVarying) + BatchVertexSource);
    Program->AttachFragmentShader(std::string(BatchColorVarying) + BatchFragmentSource);
    Program->Link();
    Res.BatchUniformViewportSize = Program->Uniform("viewport_size");
    Res.BatchAttribVertex = Program->Attribute("vertex");
    Res.BatchAttribColor = Program->Attribute("color");
    Res.BatchProgram = std::move(Program);
  }
  if (Res.BatchVbo == 0)
    Res.BatchVbo = NewGLBufferId();
  if (!Res.BatchVao)
    Res.BatchVao = std::make_unique<TVertexArrayObject>(nullptr);
}

/* Appends the draw to the batch as separate points, lines or triangles, each
   with the vertices in the order GL takes them from the strip, loop or fan.
   Triangles with two equal corners cover no pixel and are left out (a circle's
   fan is two thirds such triangles). */
void AddToBatch(std::vector<TBatchVertex> &V, TPrimitiveMode Mode, std::span<const TVector2> Points,
                const TVector4 &Color)
{
  const std::size_t N = Points.size();
  auto Add = [&](std::size_t i) { V.push_back({Points[i], Color}); };
  auto Same = [&](std::size_t a, std::size_t b) {
    return Points[a].X == Points[b].X && Points[a].Y == Points[b].Y;
  };
  auto AddTriangle = [&](std::size_t a, std::size_t b, std::size_t c) {
    if (!Same(a, b) && !Same(b, c) && !Same(a, c))
      Add(a), Add(b), Add(c);
  };
  switch (Mode) {
  case pmPoints:
    for (std::size_t i = 0; i < N; ++i)
      Add(i);
    break;
  case pmLines:
    // Tested as i + 1 < N and not i < N - 1, since N is unsigned and N - 1 would wrap round for an
    // empty draw. An odd last point is left out, as GL does.
    for (std::size_t i = 0; i + 1 < N; i += 2)
      Add(i), Add(i + 1);
    break;
  case pmLineStrip:
  case pmLineLoop:
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (!Same(i, i + 1))
        Add(i), Add(i + 1);
    // The closing edge of a loop. N is checked first, so that N - 1 cannot wrap.
    if (Mode == pmLineLoop && N >= 2 && !Same(N - 1, 0))
      Add(N - 1), Add(0);
    break;
  case pmTriangles:
    for (std::size_t i = 0; i + 2 < N; i += 3)
      AddTriangle(i, i + 1, i + 2);
    break;
  case pmTriangleStrip:
    // Every other triangle of a strip has its first two corners swapped, which keeps the winding
    // the same: points 0 to 3 give (0,1,2) and (2,1,3).
    for (std::size_t i = 0; i + 2 < N; ++i)
      if (i % 2 == 0)
        AddTriangle(i, i + 1, i + 2);
      else
        AddTriangle(i + 1, i, i + 2);
    break;
  case pmTriangleFan:
    // The four points of a rectangle give (0,1,2) and (0,2,3), so six vertices in the batch.
    for (std::size_t i = 1; i + 1 < N; ++i)
      AddTriangle(0, i, i + 1);
    break;
  }
}

TDrawBounds DrawBounds(TPrimitiveMode Mode, std::span<const TVector2> Points, Single LineWidth,
                       Cardinal PointSize)
{
  // An inside-out box for a draw without points. It can still meet a box that spans -1 to 0 on
  // both axes, which costs no more than an extra run.
  TDrawBounds B{0, 0, -1, -1};
  if (Points.empty())
    return B;
  B = {Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TVector2 &P : Points) {
    // Not a number anywhere: the draw may touch anything.
    if (!(P.X == P.X) || !(P.Y == P.Y))
      return {-1e30f, -1e30f, 1e30f, 1e30f};
    B.Left = std::min(B.Left, P.X), B.Right = std::max(B.Right, P.X);
    B.Bottom = std::min(B.Bottom, P.Y), B.Top = std::max(B.Top, P.Y);
  }
  Single Margin = 2;
  if (Mode == pmPoints)
    Margin += Single(PointSize);
  else if (Mode == pmLines || Mode == pmLineStrip || Mode == pmLineLoop)
    Margin += std::max(LineWidth, 1.0f);
  return {B.Left - Margin, B.Bottom - Margin, B.Right + Margin, B.Top + Margin};
}

/* The run a draw of Key with Bounds goes to (see TPrimitive2DBatch); may flush. */
TBatchRun &RunFor(const TBatchKey &Key, const TDrawBounds &Bounds)
{
  TPrimitive2DBatch &B = Batch();
  // Join equal to RunCount means that no run was found.
  std::size_t Join = B.RunCount, Passed = 0;
  // Walks back from the newest run. With a run of fills followed by a run of outlines, a new fill
  // is checked against the outlines first; if it touches none of them it joins the older fills,
  // otherwise the walk stops and it gets a run of its own.
  for (std::size_t i = B.RunCount; i-- > 0;) {
    if (B.Runs[i].Key == Key) {
      Join = i;
      break;
    }
    const TBatchRun &Later = B.Runs[i];
    // Counted before the boxes are compared, so a run that would exceed the limit is not searched
    // at all.
    Passed += Later.Bounds.size();
    if (Passed > MaxPassedDraws || (Later.Union.Overlaps(Bounds) &&
                                    std::any_of(Later.Bounds.begin(), Later.Bounds.end(),
                                                [&](const TDrawBounds &D) { return D.Overlaps(Bounds); })))
      break;
  }
  if (Join == B.RunCount) {
    // The flush sets RunCount back to 0, so the lines below must read it again; the new run then
    // takes index 0.
    if (B.RunCount == MaxBatchRuns)
      FlushPrimitive2DBatch();
    if (B.Runs.size() == B.RunCount)
      B.Runs.emplace_back();
    // A slot past the old count may be recycled and still hold the draws of an earlier batch,
    // hence the clearing below. Clearing keeps the vectors' capacity.
    TBatchRun &New = B.Runs[B.RunCount++];
    New.Key = Key;
    New.Vertices.clear();
    New.Quads.clear();
    New.Bounds.clear();
    New.Union = Bounds;
    Join = B.RunCount - 1;
  }
  // The reference handed out is good until the next call, which may flush the runs or move them in
  // memory.
  TBatchRun &Run = B.Runs[Join];
  Run.Bounds.push_back(Bounds);
  Run.Union = {std::min(Run.Union.Left, Bounds.Left), std::min(Run.Union.Bottom, Bounds.Bottom),
               std::max(Run.Union.Right, Bounds.Right), std::max(Run.Union.Top, Bounds.Top)};
  return Run;
}

void DrawPrimitive2DCore(TPrimitiveMode Mode, std::span<const TVector2> Points, const TVector4 &Color,
                         TBlendingSourceFactor BlendingSourceFactor,
                         TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending,
                         Single LineWidth, Cardinal PointSize, const TLineStipple *LineStipple)
{
  TRenderContext *R = RenderContext();
  const TGLFeatures *F = GLFeatures();
  if (!R || !F) {
    TDrawableImage::FlushBatch();
    throw EInternalError("DrawPrimitive2D: no OpenGL context is current");
  }
  const bool Modern = !F->EnableFixedFunction;
  // A translucent colour turns blending on by itself; ForceBlending is for factors that matter
  // with an opaque colour too.
  const bool Blending = ForceBlending || Color.W < 1;

  TPrimitive2DBatch &B = Batch();
  // An opaque draw under blending someone else enabled keeps the per-call path,
  // which draws it blended.
  if (Modern && !LineStipple && B.Enabled && TDrawableImage::BatchingLevel() > 0 &&
      (Blending || !R->BlendingEnabled())) {
    TBatchKey Key;
    Key.Mode = BatchModes[Mode];
    Key.Blending = Blending;
    // For an opaque draw the factors stay at their defaults, because the key compares them: two
    // opaque draws that were passed different factors can then share a run.
    if (Blending) {
      Key.SourceFactor = BlendingSourceFactor;
      Key.DestinationFactor = BlendingDestinationFactor;
    }
    Key.LineWidth = LineWidth;
    Key.PointSize = Single(PointSize);
    // Pending primitives mean no image is pending (an image draw flushes them).
    if (B.Empty())
      TDrawableImage::FlushBatch();
    FrameProfiler().Start(fmDrawPrimitive2D);
    const TRectangle &Viewport = R->Viewport();
    // The shader knows the viewport's size but not its position, so coordinates count from the
    // viewport's own corner and not from the window's. The warning tells callers who expect the
    // latter.
    if (!R->MaskStencilActive && (Viewport.Left != 0 || Viewport.Bottom != 0))
      WriteWarningOnce(ViewportWarningDone, "Drawing DrawPrimitive2D (DrawRectangle etc.) when viewport "
                                            "(left,bottom) is not (0,0) is undefined now");
    TBatchRun &Run = RunFor(Key, DrawBounds(Mode, Points, LineWidth, PointSize));
    // Copies the points, so the caller's array need not outlive this call. GL sees nothing of the
    // draw until the flush.
    AddToBatch(Run.Vertices, Mode, Points, Color);
    FrameProfiler().Stop(fmDrawPrimitive2D);
    return;
  }

  // This draw goes to GL at once, so images drawn earlier and still pending have to be sent first
  // or they would end up on top of it.
  TDrawableImage::FlushBatch();
  FrameProfiler().Start(fmDrawPrimitive2D);
  auto &Res = Resources();
  if (!Res)
    Res = std::make_unique<TPrimitive2DResources>();
  if (Modern) {
    if (!Res->Program) {
      auto Program = std::make_unique<TGLSLProgram>();
      Program->Name = "DrawPrimitive2D";
      Program->AttachVertexShader(VertexSource);
      Program->AttachFragmentShader(FragmentSource);
      Program->Link();
      Res->UniformViewportSize = Program->Uniform("viewport_size");
      Res->UniformColor = Program->Uniform("color");
      Res->AttribVertex = Program->Attribute("vertex");
      Res->Program = std::move(Program);
    }
    if (Res->Vbo == 0)
      Res->Vbo = NewGLBufferId();
    if (!Res->Vao)
      Res->Vao = std::make_unique<TVertexArrayObject>(nullptr);
  }

  R->SetLineWidth(LineWidth);
  R->SetPointSize(Single(PointSize));
  if (Blending)
    R->EnableBlending(BlendingSourceFactor, BlendingDestinationFactor);

  const Integer Size = Integer(Points.size() * sizeof(TVector2));
  // Grows when a draw is larger than any before it and is reused otherwise. With points of 8
  // bytes, 100 points set it to 800, and a later draw of 40 points leaves it alone.
  if (Res->PointsAllocated < Size) {
    Res->Points.assign(Points.size(), TVector2());
    Res->PointsAllocated = Size;
  }
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (!Points.empty())
    std::memcpy(Res->Points.data(), Points.data(), std::size_t(Size));

  // Declared outside the branch that fills it, so that the projection lives until the function
  // ends and thus past glDrawArrays.
  std::optional<TFixedFunction2DProjection> Projection;
  if (Modern) {
    R->SetCurrentProgram(Res->Program.get());
    R->SetCurrentVao(Res->Vao.get());
    // The order matters: the upload goes to the buffer that is bound, and the attribute setup
    // records that same buffer.
    R->BindBuffer(btArray, Res->Vbo);
    StreamToBuffer(GL_ARRAY_BUFFER, Cardinal(Size), Res->Points.data());
    Res->AttribVertex.EnableArrayVector2(Res->Vao.get(), sizeof(TVector2), 0);
    const TRectangle &Viewport = R->Viewport();
    if (!R->MaskStencilActive && (Viewport.Left != 0 || Viewport.Bottom != 0))
      WriteWarningOnce(ViewportWarningDone, "Drawing DrawPrimitive2D (DrawRectangle etc.) when viewport "
                                            "(left,bottom) is not (0,0) is undefined now");
    Res->UniformViewportSize.SetValue(TVector2(Single(Viewport.Width), Single(Viewport.Height)));
    Res->UniformColor.SetValue(Color);
  } else {
    Projection.emplace(R->Viewport());
    GLColor(Color);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(TVector2), Res->Points.data());
    if (LineStipple) {
      glLineStipple(1, LineStipple->Pattern);
      glEnable(GL_LINE_STIPPLE);
    }
  }

  glDrawArrays(PrimitiveModes[Mode], 0, GLsizei(Points.size()));

  if (Modern) {
    Res->AttribVertex.DisableArray();
    R->BindBuffer(btArray, 0);
  } else {
    if (LineStipple)
      glDisable(GL_LINE_STIPPLE);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  // Turned off only if this draw turned it on, so an opaque draw leaves alone the blending its
  // caller had enabled.
  if (Blending)
    R->DisableBlending();
  FrameProfiler().Stop(fmDrawPrimitive2D);
}

} // namespace

bool Primitive2DBatching()
{
  return Batch().Enabled;
}

void SetPrimitive2DBatching(bool Value)
{
  // Sends what is pending before switching off, so that the direct draws which follow do not
  // overtake it.
  if (!Value)
    FlushPrimitive2DBatch();
  Batch().Enabled = Value;
}

void FlushPrimitive2DBatch()
{
  TPrimitive2DBatch &B = Batch();
  if (B.Empty())
    return;
  // Taken out, so that the state changes below (which flush) find nothing pending
  // and a draw that raises leaves an empty batch; the runs come back for their capacity.
  std::vector<TBatchRun> Runs;
  Runs.swap(B.Runs);
  const std::size_t RunCount = B.RunCount;
  B.RunCount = 0;
  // Returns the emptied-out run list when the function is left, by an exception too. If a draw
  // made in the meantime has already started new runs, those are kept and the old list is freed.
  struct TGiveBack {
    std::vector<TBatchRun> &From, &To;
    ~TGiveBack()
    {
      if (To.empty())
        To.swap(From);
    }
  } GiveBack{Runs, B.Runs};

  TRenderContext *R = RenderContext();
  // The batch was emptied above, so without a context the pending draws are dropped and the error
  // is not raised again for them at the next flush.
  if (!R || !GLFeatures())
    throw EInternalError("DrawPrimitive2D: no OpenGL context is current");
  FrameProfiler().Start(fmDrawPrimitive2D);
  // All primitive runs in one buffer, filled fresh: GL need not wait for draws still reading the last.
  std::size_t Total = 0;
  for (std::size_t i = 0; i < RunCount; ++i)
    Total += Runs[i].Vertices.size();
  auto &Res = Resources();
  if (!Res)
    Res = std::make_unique<TPrimitive2DResources>();
  // With image runs alone there are no vertices, and neither the program nor the buffer is made.
  if (Total > 0) {
    PrepareBatchResources(*Res);
    std::vector<TBatchVertex> &All = Res->BatchVertices;
    All.clear();
    All.reserve(Total);
    // Joined in run order, which the offsets in the draw loop below rely on; image runs add
    // nothing.
    for (std::size_t i = 0; i < RunCount; ++i)
      All.insert(All.end(), Runs[i].Vertices.begin(), Runs[i].Vertices.end());
  }
  // Binds the primitives' program and buffer: first, and again after quads of an image.
  bool Bound = false;
  // The buffer is bound before the attributes are set up, because GL ties an attribute to the
  // buffer bound at that moment. Position and colour alternate in memory, hence the stride of a
  // whole TBatchVertex and the two offsets.
  auto Bind = [&]() {
    R->SetCurrentProgram(Res->BatchProgram.get());
    R->SetCurrentVao(Res->BatchVao.get());
    R->BindBuffer(btArray, Res->BatchVbo);
    Res->BatchAttribVertex.EnableArrayVector2(Res->BatchVao.get(), sizeof(TBatchVertex),
                                              offsetof(TBatchVertex, Position));
    Res->BatchAttribColor.EnableArrayVector4(Res->BatchVao.get(), sizeof(TBatchVertex),
                                             offsetof(TBatchVertex, Color));
    const TRectangle &Viewport = R->Viewport();
    Res->BatchUniformViewportSize.SetValue(TVector2(Single(Viewport.Width), Single(Viewport.Height)));
    Bound = true;
  };
  auto Unbind = [&]() {
    if (!Bound)
      return;
    Res->BatchAttribVertex.DisableArray();
    Res->BatchAttribColor.DisableArray();
    R->BindBuffer(btArray, 0);
    Bound = false;
  };
  if (Total > 0) {
    Bind();
    const std::vector<TBatchVertex> &All = Res->BatchVertices;
    // One upload serves all primitive runs. Binding again after an image run needs no second one,
    // as the buffer keeps its contents.
    StreamToBuffer(GL_ARRAY_BUFFER, Cardinal(All.size() * sizeof(TBatchVertex)), All.data());
  }
  std::size_t First = 0;
  for (std::size_t i = 0; i < RunCount; ++i) {
    const TBatchKey &Key = Runs[i].Key;
    if (Key.Image) {
      // The image draws with its own program and buffers, so the batch's arrays are switched off
      // first; the next primitive run binds them again.
      Unbind();
      R->DisableBlending();
      // The key has a const pointer because it is there to be compared. The image came in as a
      // non-const reference, so casting the const away is allowed.
      const_cast<TDrawableImage *>(Key.Image)->DrawQuadsNow(Runs[i].Quads.data(),
                                                            Integer(Runs[i].Quads.size()), Key.ImageAlpha);
      continue;
    }
    const std::size_t Count = Runs[i].Vertices.size();
    if (!Bound)
      Bind();
    R->SetLineWidth(Key.LineWidth);
    R->SetPointSize(Key.PointSize);
    if (Key.Blending)
      R->EnableBlending(Key.SourceFactor, Key.DestinationFactor);
    else
      R->DisableBlending();
    if (Count > 0)
      glDrawArrays(Key.Mode, GLint(First), GLsizei(Count));
    // Moves on to the next run's vertices. Runs of 6 vertices, an image and 12 vertices draw from
    // 0 and then from 6, since the image run skips this line.
    First += Count;
  }
  Unbind();
  R->DisableBlending();
  FrameProfiler().Stop(fmDrawPrimitive2D);
}

void AddImageQuadsToPrimitive2DBatch(TDrawableImage &Image, TAlphaChannel Alpha,
                                     const TDrawableImageQuad *Quads, Integer Count)
{
  TBatchKey Key;
  Key.Image = &Image;
  Key.ImageAlpha = Alpha;
  // A size of 0 is replaced by 1, so that the corner calculation is not given a zero image size.
  const Single W = Image.Width() ? Single(Image.Width()) : 1, H = Image.Height() ? Single(Image.Height()) : 1;
  for (Integer i = 0; i < Count; ++i) {
    const TDrawableImageQuad &Q = Quads[i];
    std::array<TDrawableImagePoint, 4> P;
    // The box is taken from the corners after rotation, as a turned quad can reach outside its
    // ScreenRect.
    ImageQuadPoints(Q.ScreenRect, Q.ImageRect, W, H, Q.Rotation, Q.RotationCenter, P);
    const TVector2 Corners[4] = {P[0].Position, P[1].Position, P[2].Position, P[3].Position};
    // Each quad looks for its own run, because one quad of the call may overlap a later run while
    // the next does not.
    RunFor(Key, DrawBounds(pmTriangleFan, Corners, 1, 1)).Quads.push_back(Q);
  }
}

// Runs refer to images by plain pointer, so a pending image must not be destroyed or altered
// before a flush; this tells whether that applies. It looks at the first RunCount runs alone,
// because recycled ones beyond them still carry old keys.
bool Primitive2DBatchHolds(const TDrawableImage &Image)
{
  const TPrimitive2DBatch &B = Batch();
  for (std::size_t i = 0; i < B.RunCount; ++i)
    if (B.Runs[i].Key.Image == &Image)
      return true;
  return false;
}

void DrawPrimitive2D(TPrimitiveMode Mode, std::span<const TVector2> Points, const TVector4 &Color,
                     TBlendingSourceFactor BlendingSourceFactor,
                     TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending,
                     Single LineWidth, Cardinal PointSize)
{
  DrawPrimitive2DCore(Mode, Points, Color, BlendingSourceFactor, BlendingDestinationFactor, ForceBlending,
                      LineWidth, PointSize, nullptr);
}

void DrawPrimitive2D(TPrimitiveMode Mode, std::span<const TVector2SmallInt> Points, const TVector4 &Color,
                     TBlendingSourceFactor BlendingSourceFactor,
                     TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending,
                     Single LineWidth, Cardinal PointSize)
{
  std::vector<TVector2> Floats;
  Floats.reserve(Points.size());
  for (const TVector2SmallInt &p : Points)
    Floats.push_back({Single(p.X), Single(p.Y)});
  DrawPrimitive2DCore(Mode, Floats, Color, BlendingSourceFactor, BlendingDestinationFactor, ForceBlending,
                      LineWidth, PointSize, nullptr);
}

void DrawPrimitive2D(TPrimitiveMode Mode, std::span<const TVector2> Points, const TVector4 &Color,
                     TBlendingSourceFactor BlendingSourceFactor,
                     TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending,
                     Single LineWidth, Cardinal PointSize, const TLineStipple &LineStipple)
{
  // Passing a pattern keeps the draw out of the batch, whose key has no field for one.
  DrawPrimitive2DCore(Mode, Points, Color, BlendingSourceFactor, BlendingDestinationFactor, ForceBlending,
                      LineWidth, PointSize, &LineStipple);
}

void DrawRectangle(const TFloatRectangle &Rect, const TVector4 &Color,
                   TBlendingSourceFactor BlendingSourceFactor,
                   TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawPrimitive2D(pmTriangleFan, RectanglePoints(Rect), Color, BlendingSourceFactor,
                  BlendingDestinationFactor, ForceBlending, 1, 1);
}

void DrawRectangle(const TRectangle &Rect, const TVector4 &Color, TBlendingSourceFactor BlendingSourceFactor,
                   TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawRectangle(FloatRectangle(Rect), Color, BlendingSourceFactor, BlendingDestinationFactor, ForceBlending);
}

void DrawRectangle(Integer X1, Integer Y1, Integer X2, Integer Y2, TBlendingSourceFactor BlendingSourceFactor,
                   TBlendingDestinationFactor BlendingDestinationFactor, const TVector4 &Color)
{
  // Takes corners, not a size: (10,20) and (40,60) give a rectangle of 30 by 40. Blending is
  // forced, so the factors count for an opaque colour too.
  DrawRectangle(FloatRectangle(Single(X1), Single(Y1), Single(X2 - X1), Single(Y2 - Y1)), Color,
                BlendingSourceFactor, BlendingDestinationFactor, true);
}

void DrawRectangle(const TRectangle &Rect, const TVector4 &Color)
{
  // These factors give colour + background * alpha, so alpha says how much of the background
  // stays. A component of 0.2 with alpha 0.25 over a background of 0.8 gives 0.2 + 0.8 * 0.25 =
  // 0.4.
  DrawRectangle(Rect, Color, bsOne, bdSrcAlpha, true);
}

void DrawRectangleOutline(const TFloatRectangle &Rect, const TVector4 &Color, Single LineWidth,
                          TBlendingSourceFactor BlendingSourceFactor,
                          TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawPrimitive2D(pmLineLoop, RectanglePoints(Rect), Color, BlendingSourceFactor, BlendingDestinationFactor,
                  ForceBlending, LineWidth, 1);
}

void DrawRectangleOutline(const TRectangle &Rect, const TVector4 &Color, Single LineWidth,
                          TBlendingSourceFactor BlendingSourceFactor,
                          TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawRectangleOutline(FloatRectangle(Rect), Color, LineWidth, BlendingSourceFactor,
                       BlendingDestinationFactor, ForceBlending);
}

void DrawCircle(const TVector2 &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                Cardinal Segments, TBlendingSourceFactor BlendingSourceFactor,
                TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawPrimitive2D(pmTriangleFan, CirclePoints(Center, RadiusX, RadiusY, Segments), Color,
                  BlendingSourceFactor, BlendingDestinationFactor, ForceBlending, 1, 1);
}

void DrawCircle(const TVector2Integer &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                Cardinal Segments, TBlendingSourceFactor BlendingSourceFactor,
                TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawCircle(TVector2(Single(Center.X), Single(Center.Y)), RadiusX, RadiusY, Color, Segments,
             BlendingSourceFactor, BlendingDestinationFactor, ForceBlending);
}

void DrawCircleOutline(const TVector2 &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                       Single LineWidth, Cardinal Segments, TBlendingSourceFactor BlendingSourceFactor,
                       TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawPrimitive2D(pmLineLoop, CircleOutlinePoints(Center, RadiusX, RadiusY, Segments), Color,
                  BlendingSourceFactor, BlendingDestinationFactor, ForceBlending, LineWidth, 1);
}

void DrawCircleOutline(const TVector2Integer &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                       Single LineWidth, Cardinal Segments, TBlendingSourceFactor BlendingSourceFactor,
                       TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending)
{
  DrawCircleOutline(TVector2(Single(Center.X), Single(Center.Y)), RadiusX, RadiusY, Color, LineWidth,
                    Segments, BlendingSourceFactor, BlendingDestinationFactor, ForceBlending);
}

void DrawFadeRectangleDark(const TRectangle &Rect, const TVector4 &Color, Single FadeIntensity)
{
  // These factors multiply the background by the colour and add nothing: a component of 0.5 halves
  // what is there and 1 leaves it as it is. At intensity 0 or below nothing is drawn.
  if (FadeIntensity > 0)
    DrawRectangle(Rect, DarkeningFadeColor(Color, FadeIntensity), bsZero, bdSrcColor, true);
}

void DrawFadeRectangleDark(const TFloatRectangle &Rect, const TVector4 &Color, Single FadeIntensity)
{
  DrawFadeRectangleDark(Rect.Round(), Color, FadeIntensity);
}

void DrawFadeRectangleDark(Integer X1, Integer Y1, Integer X2, Integer Y2, const TVector3 &Color,
                           Single FadeIntensity)
{
  // X2 and Y2 must not be less than X1 and Y1, as a negative difference would turn into a huge
  // Cardinal.
  DrawFadeRectangleDark(Rectangle(X1, Y1, Cardinal(X2 - X1), Cardinal(Y2 - Y1)), Vector4(Color, 1.0f),
                        FadeIntensity);
}

void DrawFadeRectangleLight(const TRectangle &Rect, const TVector4 &Color, Single FadeIntensity)
{
  // Ordinary transparency, colour * alpha + background * (1 - alpha), so unlike the dark fade this
  // one can brighten the picture.
  if (FadeIntensity > 0)
    DrawRectangle(Rect, AlphaFadeColor(Color, FadeIntensity), bsSrcAlpha, bdOneMinusSrcAlpha, true);
}

void DrawFadeRectangleLight(const TFloatRectangle &Rect, const TVector4 &Color, Single FadeIntensity)
{
  DrawFadeRectangleLight(Rect.Round(), Color, FadeIntensity);
}

void DrawFadeRectangleLight(Integer X1, Integer Y1, Integer X2, Integer Y2, const TVector3 &Color,
                            Single FadeIntensity)
{
  DrawFadeRectangleLight(Rectangle(X1, Y1, Cardinal(X2 - X1), Cardinal(Y2 - Y1)), Vector4(Color, 1.0f),
                         FadeIntensity);
}

// The size in bytes of the direct path's point buffer; batched draws do not add to it. It is 0
// before the resources exist and after they are freed.
Integer Primitive2DPointsAllocated()
{
  return Resources() ? Resources()->PointsAllocated : 0;
}

void FreePrimitive2DResources()
{
  // Draws still pending go with their context.
  Batch().RunCount = 0;
  // Destroys the programs, buffers and vertex arrays together, so this belongs before the context
  // goes away. The next draw that needs them makes them anew.
  Resources().reset();
}

} // namespace zelmar
