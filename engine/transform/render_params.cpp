/*
 * Holds the camera state of one rendering and the small helpers of a render walk. A
 * TRenderingCamera is filled from a camera component or from view vectors, and both ways mark the
 * two inverse matrices as stale. The inverses are computed only when a caller asks through the
 * matching Needed method, so that call must come before reading them. Render parameters start at
 * one shared identity transformation, which the start-up code has to initialise first.
 */
#include "engine/transform/render_params.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/vectors_free_functions.h"
#include "engine/transform/camera.h"

namespace zelmar {

namespace {

TTransformation MakeIdentityTransformation()
{
  TTransformation T;
  T.Init();
  return T;
}

// Set by the unit start-up (no work in static initialisers).
TTransformation GIdentityTransformation{};

TMatrix3 UpperLeft3(const TMatrix4 &M)
{
  TMatrix3 R;
  for (int C = 0; C < 3; ++C)
    for (int Row = 0; Row < 3; ++Row)
      R.Data[C][Row] = M.Data[C][Row];
  return R;
}

// Leaves a usable matrix in Inverse on every path. The determinant test runs first and skips the
// inversion for nearly flat matrices: a uniform scale of 0.04 gives 0.000064, which is under 1e-4,
// so the result is identity plus a log entry.
void InvertOrIdentity(const TMatrix4 &M, TMatrix4 &Inverse, const char *Message)
{
  if (std::fabs(M.Determinant()) <= 1e-4f || !TryMatrixInverse(M, Inverse)) {
    Inverse = TMatrix4::Identity();
    WriteLogMultiline("Camera", std::string(Message) + "\n" + M.ToRawString("  ", "%g"));
  }
}

} // namespace

const TTransformation &IdentityTransformation()
{
  return GIdentityTransformation;
}

// Assigns into the existing object, so render parameters that already hold its address see the new
// value too.
void InitializeIdentityTransformation()
{
  GIdentityTransformation = MakeIdentityTransformation();
}

// TRenderingCamera ----------------------------------------------------------------

TRenderingCamera::TRenderingCamera()
{
  Frustum.Init(TMatrix4::Identity());
}

void TRenderingCamera::FromCameraObject(TZelmarCamera *ACamera)
{
  Camera = ACamera;
  View = ACamera->GetWorldView();
  Matrix = ACamera->ViewMatrix();
  RotationMatrix = ACamera->ViewRotationMatrix();
  InverseMatrixDone = false;
  RotationInverseMatrixDone = false;
  Frustum = ACamera->ViewFrustum();
}

void TRenderingCamera::FromViewVectors(const TViewVectors &AView, const TMatrix4 &ProjectionMatrix)
{
  Camera = nullptr;
  View = AView;
  Matrix = LookDirMatrix(AView);
  RotationMatrix = LookDirRotationMatrix(AView);
  InverseMatrixDone = false;
  RotationInverseMatrixDone = false;
  // Reads Matrix, so it has to follow the LookDirMatrix line above.
  Frustum.Init(ProjectionMatrix, Matrix);
}

void TRenderingCamera::InverseMatrixNeeded()
{
  if (InverseMatrixDone)
    return;
  InvertOrIdentity(Matrix, InverseMatrix,
                   "Camera matrix cannot be inverted, conversions between world and camera space will not be "
                   "done. Camera matrix is: ");
  // Set after the identity fallback too, so a singular matrix is logged once and not on every call
  // until the camera is refilled.
  InverseMatrixDone = true;
}

void TRenderingCamera::RotationInverseMatrixNeeded()
{
  if (RotationInverseMatrixDone)
    return;
  InvertOrIdentity(
      RotationMatrix, RotationInverseMatrix,
      "Camera rotation matrix cannot be inverted, conversions between world and camera space will "
      "not be done. Camera matrix is: ");
  RotationInverseMatrixDone = true;
}

TMatrix3 TRenderingCamera::RotationMatrix3() const
{
  return UpperLeft3(RotationMatrix);
}

TMatrix3 TRenderingCamera::RotationInverseMatrix3() const
{
  return UpperLeft3(RotationInverseMatrix);
}

// The Done flags travel with the inverses, so an inverse already computed in Source is not
// computed again here.
void TRenderingCamera::Assign(const TRenderingCamera &Source)
{
  Target = Source.Target;
  Matrix = Source.Matrix;
  InverseMatrix = Source.InverseMatrix;
  InverseMatrixDone = Source.InverseMatrixDone;
  RotationMatrix = Source.RotationMatrix;
  RotationInverseMatrix = Source.RotationInverseMatrix;
  RotationInverseMatrixDone = Source.RotationInverseMatrixDone;
  RotationOnly = Source.RotationOnly;
  Frustum = Source.Frustum;
}

// TRenderStatistics, TRenderOnePassParams ------------------------------------------

std::string TRenderStatistics::ToString() const
{
  // The occlusion part appears only when boxes were queried: 5 boxes add " (+ 5 boxes for
  // occlusion query)", 0 add nothing.
  const std::string Occlusion =
      BoxesOcclusionQueried != 0 ? Format(" (+ %d boxes for occlusion query)", {BoxesOcclusionQueried}) : "";
  return Format("Shapes %d (with blending: %d)%s / %d, Scenes: %d / %d, Draw calls: %d",
                {ShapesRendered, ShapesRenderedBlending, Occlusion, ShapesVisible, ScenesRendered,
                 ScenesVisible, DrawCalls});
}

void TRenderOnePassParams::Init()
{
  UsingBlending = false;
  FilterShadowVolumesReceivers[0] = false;
  FilterShadowVolumesReceivers[1] = true;
  DisableShadowVolumeCastingLights = false;
  InsideStencilTest = false;
}

// TRenderParams -------------------------------------------------------------------

TRenderParams::TRenderParams() : Transformation(&GIdentityTransformation) {}

TVector3 TRenderParams::LocalCameraPosition() const
{
  // Without a camera the world origin stands in. For a node moved by (10, 0, 0) and a camera at
  // (12, 0, 0) the result is (2, 0, 0).
  const TVector3 World = RenderingCamera ? RenderingCamera->View.Translation : TVector3(0, 0, 0);
  return MatTransformPoint(Transformation->InverseTransform, World);
}

void TRenderParams::AddRenderEvent(const TRenderEvent &Event)
{
  // Without a collector the event is dropped silently.
  if (Collector)
    Collector->AddRenderEvent(Event, *Transformation);
}

} // namespace zelmar
