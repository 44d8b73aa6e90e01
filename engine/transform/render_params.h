#pragma once
// What one rendering walk of the transform tree carries: TRenderingCamera (the
// camera of one rendering, with lazily inverted matrices), TRenderStatistics,
// TRenderParams (the current transformation and frustum, the collector of
// shapes and the layers), and TPrepareParams. The viewport fills them; the
// scene core and the renderer (later libraries) supply the collector, the
// light list and the renderer behind the small interfaces declared here.

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/math/boxes.h"
#include "engine/math/frustum.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarCamera;
class TLightInstancesList;
class TX3DNode;

/* What is being rendered. */
enum TRenderTarget { rtScreen, rfRenderedTexture, rtCubeMapEnvironment, rtShadowMap, rtVarianceShadowMap };

/* The camera of one rendering. */
class TRenderingCamera : public TObject {
  ZELMAR_CLASS_NAME(TRenderingCamera)
public:
  TRenderTarget Target = rtScreen;
  /* The camera component, when the view came from one. */
  TZelmarCamera *Camera = nullptr;
  /* Camera position and orientation in world space. */
  TViewVectors View{};
  /* World-to-camera matrix. */
  TMatrix4 Matrix = TMatrix4::Identity();
  TMatrix4 InverseMatrix = TMatrix4::Identity();
  bool InverseMatrixDone = false;
  /* Matrix without translation. */
  TMatrix4 RotationMatrix = TMatrix4::Identity();
  /* CurrentMatrix answers RotationMatrix instead of Matrix. */
  bool RotationOnly = false;
  TMatrix4 RotationInverseMatrix = TMatrix4::Identity();
  bool RotationInverseMatrixDone = false;
  /* World-space frustum of the camera. */
  TFrustum Frustum{};

  TRenderingCamera();
  /* From a camera component: its world view, view matrices and frustum. */
  void FromCameraObject(TZelmarCamera *ACamera);
  /* From view vectors and a projection matrix (Camera becomes nullptr). */
  void FromViewVectors(const TViewVectors &AView, const TMatrix4 &ProjectionMatrix);
  /* Computes InverseMatrix when not done; a matrix that cannot be inverted
     gives identity with a log line (category "Camera"). */
  void InverseMatrixNeeded();
  void RotationInverseMatrixNeeded();
  TMatrix3 RotationMatrix3() const;
  /* Upper-left 3x3 of RotationInverseMatrix as stored (call RotationInverseMatrixNeeded first). */
  TMatrix3 RotationInverseMatrix3() const;
  const TMatrix4 &CurrentMatrix() const { return RotationOnly ? RotationMatrix : Matrix; }
  /* Copies Target, the matrices with their flags, RotationOnly and Frustum (not Camera or View). */
  void Assign(const TRenderingCamera &Source);
};

/* Counters of one rendering. */
struct TRenderStatistics {
  Integer ShapesRendered;
  Integer ShapesVisible;
  Integer ShapesRenderedBlending;
  Integer BoxesOcclusionQueried;
  Integer ScenesRendered;
  Integer ScenesVisible;
  Integer DrawCalls;

  std::string ToString() const;
};

/* Flags passed to render events. */
struct TRenderOnePassParams {
  bool UsingBlending;
  bool FilterShadowVolumesReceivers[2];
  bool DisableShadowVolumeCastingLights;
  bool InsideStencilTest;
  /* Clears everything; FilterShadowVolumesReceivers becomes [false, true]. */
  void Init();
};

using TRenderEvent =
    TDelegate<void(const TTransformation &Transformation, const TRenderOnePassParams &PassParams)>;

class TRenderParams;

/* Receives the shapes and render events of a walk (TShapesCollector of the renderer
   library implements it). */
class TBaseShapesCollector : public TObject {
  ZELMAR_CLASS_NAME(TBaseShapesCollector)
public:
  /* Records Event with a copy of the walk's current transformation. */
  virtual void AddRenderEvent(const TRenderEvent &Event, const TTransformation &Transformation) = 0;
};

/* The renderer that draws the collected shapes (the renderer library implements it). */
class TRenderParamsRenderer : public TObject {
  ZELMAR_CLASS_NAME(TRenderParamsRenderer)
};

/* Renders shadow volumes of the shapes it is given (the scene core implements it). */
class TBaseShadowVolumeRenderer : public TObject {
  ZELMAR_CLASS_NAME(TBaseShadowVolumeRenderer)
};

using TInternalRenderingPass = Byte; // 0..1
using TUserRenderingPass = Byte;     // 0..2

/* The parameters of one render walk. Main thread, with a current GL context. */
class TRenderParams : public TObject {
  ZELMAR_CLASS_NAME(TRenderParams)
public:
  /* Transformation points at the process-wide identity transformation. */
  TRenderParams();

  /* The renderer's internal pass; statistics count in pass 0 only. */
  TInternalRenderingPass InternalPass = 0;
  /* Pass number chosen by the viewport. */
  TUserRenderingPass UserPass = 0;
  /* From the current node's local space to world space (not owned). */
  const TTransformation *Transformation;
  TRenderStatistics Statistics{};
  /* Camera frustum in the current node's local space (not owned); the walk needs it set. */
  const TFrustum *Frustum = nullptr;
  /* The camera of this rendering (not owned). */
  TRenderingCamera *RenderingCamera = nullptr;
  /* False below the container of a transform reference: geometry there is a second instance. */
  bool InsideOriginalTree = true;
  /* Receives the shapes and render events (not owned). */
  TBaseShapesCollector *Collector = nullptr;
  /* Depth-range layer of the current subtree: 1 front, 2 main. */
  Integer DepthLayer = 2;

  // Filled by the viewport for scenes and their gizmos.
  /* The global fog node, or nullptr. */
  TX3DNode *GlobalFog = nullptr;
  /* The viewport's box of its items without gizmos, and with the excluded ones. */
  TBox3DEvent BoundingBoxWithoutGizmos;
  TBox3DEvent BoundingBoxWithExcluded;
  /* The viewport's effective size in unscaled UI units. */
  Integer ViewportWidth = 0;
  Integer ViewportHeight = 0;
  /* The renderer that draws the collected shapes (not owned). */
  TRenderParamsRenderer *Renderer = nullptr;

  /* The global light instances; the scene core's render parameters supply them. */
  virtual TLightInstancesList *GlobalLights() const = 0;

  /* The camera position in the current node's local space. */
  TVector3 LocalCameraPosition() const;
  /* Hands Event with a copy of the current Transformation to the collector. */
  void AddRenderEvent(const TRenderEvent &Event);
};

/* What PrepareResources prepares. */
enum TPrepareResourcesOption {
  prRenderSelf,
  prRenderClones,
  prBackground,
  prBoundingBox,
  prShadowVolume,
  prSpatial,
  prScreenEffects
};
using TPrepareResourcesOptions = TEnumSet<TPrepareResourcesOption>;

/* Parameters PrepareResources passes down unchanged (filled by the viewport). */
class TPrepareParams : public TObject {
  ZELMAR_CLASS_NAME(TPrepareParams)
public:
  /* The global lights and fog the prepared shapes will be rendered with (not owned). */
  TLightInstancesList *GlobalLights = nullptr;
  TX3DNode *GlobalFog = nullptr;
  /* The renderer resources are prepared for (not owned). */
  TRenderParamsRenderer *Renderer = nullptr;
};

/* The identity transformation new render parameters point at (set up by the unit start-up). */
const TTransformation &IdentityTransformation();
/* Sets it up; called by the transform unit's start-up. */
void InitializeIdentityTransformation();

} // namespace zelmar
