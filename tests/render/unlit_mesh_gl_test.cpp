// The unlit mesh on Mesa: a coloured triangle drawn from buffers, with and without
// indexes; the buffer storage is kept while the point count stays; a mesh without
// colour has a program without fragment shader and still writes depth; drawing with
// no points raises; closing the context frees the shared programs and the next mesh
// makes them again.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/math/vectors.h"
#include "engine/render/unlit_mesh.h"
#include "render_test_pictures.h"

using namespace zelmar;

namespace unlit_mesh_gl_test {

// Side of the square window in pixels. The tests probe pixels 2 and Size - 3 = 29 on both axes,
// which lie near opposite corners and far from the diagonal edge of the triangle.
constexpr Integer Size = 32;

// OpenGL counts window rows from the bottom, so (2, 2) is in the lower-left corner and (Size - 3,
// Size - 3) in the upper-right one.
TVector3Byte ReadPixel(Integer X, Integer Y)
{
  TVector3Byte P;
  // One RGB pixel makes a row of 3 bytes, which is no multiple of the default alignment of 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

// Asks OpenGL for the size in bytes of the storage, not the mesh for its own count. It leaves
// nothing bound to Target.
Integer BufferSize(Cardinal Target, Cardinal Buffer)
{
  GLint Result = 0;
  glBindBuffer(Target, Buffer);
  glGetBufferParameteriv(Target, GL_BUFFER_SIZE, &Result);
  glBindBuffer(Target, 0);
  return Result;
}

/* The lower-left half of the viewport (x + y < 0 in clip space), at depth Z. */
std::array<TVector4, 3> LowerLeftTriangle(Single Z)
{
  return {TVector4(-1, -1, Z, 1), TVector4(1, -1, Z, 1), TVector4(-1, 1, Z, 1)};
}

/* The whole viewport as four corners, at depth Z. */
std::array<TVector4, 4> Square(Single Z)
{
  // The corners go round the square, so they draw as a triangle fan as they stand; separate
  // triangles need indexes.
  return {TVector4(-1, -1, Z, 1), TVector4(1, -1, Z, 1), TVector4(1, 1, Z, 1), TVector4(-1, 1, Z, 1)};
}

// Needs an open context. Opaque black is what the tests expect wherever nothing was drawn, and the
// depth is cleared too, for the test that compares depths.
void Clear()
{
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
}

TEST(UnlitMesh, DrawsInItsColourWithAndWithoutIndexes)
{
  if (!test::HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  // Without shaders there are neither the shared programs nor the buffers checked here; the last
  // test covers that pipeline.
  if (GLFeatures()->EnableFixedFunction)
    GTEST_SKIP() << "fixed-function pipeline";
  TZelmarRenderUnlitMesh Mesh(true);
  // White is the default colour, which later tests rely on when they expect 255 in each channel
  // without setting one.
  EXPECT_TRUE(TVector4::PerfectlyEquals(Mesh.Color, TVector4(1, 1, 1, 1)));
  Mesh.Color = TVector4(1, 0, 0, 1);
  const auto Points = LowerLeftTriangle(0);
  Mesh.SetVertexes(Points, false);
  Clear();
  Mesh.Render(pmTriangles);
  EXPECT_EQ(ReadPixel(2, 2), TVector3Byte(255, 0, 0));
  EXPECT_EQ(ReadPixel(Size - 3, Size - 3), TVector3Byte(0, 0, 0));

  // Indexed: the square's corners as two triangles cover the whole viewport.
  TZelmarRenderUnlitMesh Indexed(true);
  Indexed.Color = TVector4(0, 0, 1, 1);
  Indexed.SetVertexes(Square(0), false);
  // Two triangles that share the diagonal from corner 0 to corner 2.
  const std::array<Word, 6> Indexes = {0, 1, 2, 0, 2, 3};
  Indexed.SetIndexes(Indexes);
  EXPECT_EQ(Indexed.IndexCount(), 6);
  Clear();
  Indexed.Render(pmTriangles);
  EXPECT_EQ(ReadPixel(2, 2), TVector3Byte(0, 0, 255));
  EXPECT_EQ(ReadPixel(Size - 3, Size - 3), TVector3Byte(0, 0, 255));

  // A transformation moves the triangle to the upper-right half.
  Mesh.ModelViewProjection = ScalingMatrix(TVector3(-1, -1, 1));
  Clear();
  Mesh.Render(pmTriangles);
  // Scaling x and y by -1 sends corner (-1, -1) to (1, 1), so the two probes swap their colours.
  // The points were not set again: the matrix alone moves them.
  EXPECT_EQ(ReadPixel(2, 2), TVector3Byte(0, 0, 0));
  EXPECT_EQ(ReadPixel(Size - 3, Size - 3), TVector3Byte(255, 0, 0));
  // The program is still current after Render, which shows that the mesh drew with the shared one.
  EXPECT_EQ(UnlitMeshProgramId(true), RenderContext()->CurrentProgram()->ProgramId());
}

TEST(UnlitMesh, SameCountReusesTheStorage)
{
  if (!test::HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  if (GLFeatures()->EnableFixedFunction)
    GTEST_SKIP() << "fixed-function pipeline";
  TZelmarRenderUnlitMesh Mesh(true);
  Mesh.SetVertexes(LowerLeftTriangle(0), true);
  const Cardinal Buffer = Mesh.VertexBuffer();
  ASSERT_NE(Buffer, 0u);
  // Three points of four 4-byte floats, 48 bytes.
  EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, Buffer), 3 * 16);
  // New points of the same count go into the same buffer: the picture follows them.
  Mesh.SetVertexes(LowerLeftTriangle(0.5f), true);
  EXPECT_EQ(Mesh.VertexBuffer(), Buffer);
  EXPECT_EQ(Mesh.VertexCount(), 3);
  Mesh.SetVertexes(Square(0), true);
  // Another count resizes the storage, from 48 to 64 bytes, but the buffer keeps its name.
  EXPECT_EQ(Mesh.VertexBuffer(), Buffer);
  EXPECT_EQ(Mesh.VertexCount(), 4);
  EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, Buffer), 4 * 16);
  Clear();
  Mesh.Render(pmTriangleFan);
  // The triangle set before does not reach this pixel, so white here means that the square's
  // points are the ones drawn.
  EXPECT_EQ(ReadPixel(Size - 3, Size - 3), TVector3Byte(255, 255, 255));
}

TEST(UnlitMesh, WithoutColourOnlyDepth)
{
  if (!test::HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  if (GLFeatures()->EnableFixedFunction)
    GTEST_SKIP() << "fixed-function pipeline";
  TZelmarRenderUnlitMesh DepthOnly(false);
  ASSERT_TRUE(UnlitMeshProgramExists(false));
  GLint Attached = 0;
  glGetProgramiv(UnlitMeshProgramId(false), GL_ATTACHED_SHADERS, &Attached);
  // Only the vertex shader is attached.
  EXPECT_EQ(Attached, 1);
  DepthOnly.SetVertexes(LowerLeftTriangle(-0.5f), false);
  Clear();
  RenderContext()->SetDepthTest(true);
  // Without a fragment shader the colour output is undefined, so colour writes are turned off
  // while this mesh draws.
  RenderContext()->SetColorChannels({});
  DepthOnly.Render(pmTriangles);
  // Has to come before the green square, which would otherwise leave no colour either.
  RenderContext()->SetColorChannels(AllColorChannels);
  // A green square behind it shows only where the invisible triangle left no depth.
  TZelmarRenderUnlitMesh Behind(true);
  Behind.Color = TVector4(0, 1, 0, 1);
  Behind.SetVertexes(Square(0.5f), false);
  // In the lower-left half the depth buffer holds 0.25 (from z = -0.5) and the square arrives with
  // 0.75 (from z = 0.5), so the depth test rejects it there.
  Behind.Render(pmTriangleFan);
  RenderContext()->SetDepthTest(false);
  EXPECT_EQ(ReadPixel(2, 2), TVector3Byte(0, 0, 0));
  EXPECT_EQ(ReadPixel(Size - 3, Size - 3), TVector3Byte(0, 255, 0));
}

TEST(UnlitMesh, NoVertexesRaises)
{
  if (!test::HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  if (GLFeatures()->EnableFixedFunction)
    GTEST_SKIP() << "fixed-function pipeline";
  TZelmarRenderUnlitMesh Mesh(true);
  try {
    Mesh.Render(pmTriangles);
    FAIL() << "no exception";
  } catch (const EInternalError &E) {
    // The search starts at the colon, so whatever the exception puts before it is not compared.
    EXPECT_NE(std::string(E.what()).find(": TZelmarRenderUnlitMesh has no vertexes defined to render"),
              std::string::npos)
        << E.what();
  }
}

TEST(UnlitMesh, ContextCloseFreesTheSharedPrograms)
{
  if (!test::HasDisplay())
    GTEST_SKIP() << "no display";
  {
    // At the end of this block the mesh is destroyed before the window, in reverse order of
    // declaration, so its context is still open while it goes.
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, Size, Size);
    if (GLFeatures()->EnableFixedFunction)
      GTEST_SKIP() << "fixed-function pipeline";
    TZelmarRenderUnlitMesh Mesh(true);
    EXPECT_TRUE(UnlitMeshProgramExists(true));
  }
  EXPECT_FALSE(UnlitMeshProgramExists(true));
  EXPECT_FALSE(UnlitMeshProgramExists(false));
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TZelmarRenderUnlitMesh Mesh(true);
  EXPECT_TRUE(UnlitMeshProgramExists(true));
  Mesh.SetVertexes(LowerLeftTriangle(0), false);
  Clear();
  Mesh.Render(pmTriangles);
  // Drawing proves that the program made for the second context works, beyond being reported as
  // existing.
  EXPECT_EQ(ReadPixel(2, 2), TVector3Byte(255, 255, 255));
}

TEST(UnlitMesh, FixedFunctionDrawsFromClientArrays)
{
  if (!test::HasDisplay())
    GTEST_SKIP() << "no display";
  TGLFeatures::SetRequestCapabilities(rcForceFixedFunction);
  // Restores the automatic choice on every way out, also when a failed ASSERT returns early;
  // otherwise the tests that follow in this process would still request fixed function.
  struct TRestore {
    ~TRestore() { TGLFeatures::SetRequestCapabilities(rcAutomatic); }
  } Restore;
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  ASSERT_TRUE(GLFeatures()->EnableFixedFunction);
  TZelmarRenderUnlitMesh Mesh(true);
  EXPECT_FALSE(UnlitMeshProgramExists(true));
  Mesh.Color = TVector4(0, 1, 0, 1);
  Mesh.SetVertexes(Square(0), false);
  // Corners 0, 1 and 3 are the lower-left half. If the indexes were ignored, corners 0, 1 and 2
  // would be drawn instead.
  const std::array<Word, 3> Indexes = {0, 1, 3};
  Mesh.SetIndexes(Indexes);
  // No buffer objects are made in this mode, for points or for indexes.
  EXPECT_EQ(Mesh.VertexBuffer(), 0u);
  EXPECT_EQ(Mesh.IndexBuffer(), 0u);
  Clear();
  Mesh.Render(pmTriangles);
  EXPECT_EQ(ReadPixel(2, 2), TVector3Byte(0, 255, 0));
  EXPECT_EQ(ReadPixel(Size - 3, Size - 3), TVector3Byte(0, 0, 0));
}

} // namespace unlit_mesh_gl_test
