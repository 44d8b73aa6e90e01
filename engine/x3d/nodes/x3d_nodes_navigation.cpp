/*
 * Chooses which children of collision, level-of-detail and viewpoint group nodes are visited,
 * turns billboards toward the camera and computes view projections. Child walks pass through a
 * callback whose first non-null result stops the walk and returns to the caller. A billboard stays
 * unrotated until SetCameraView has stored a camera; its rotation is applied through a
 * functionality object added in AfterCreate. Fitting angles or orthographic extents to a window is
 * done from the arguments alone, apart from the fields.
 */
#include "engine/x3d/nodes/x3d_nodes_navigation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/math/projection.h"
#include "engine/math/rectangles.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/math/boxes.h"
#include "engine/math/planes_lines.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

void TCollisionNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  FdEnabled->AddAlternativeName(ZELMAR_X3D_NAME("collide"), 2);
}

namespace {
// Declared ahead because the collision methods call it before its definition further down.
void *EnumerateNavigationChildItems(TX3DNode *Parent, const TMFNode &Children,
                                    const TEnumerateChildrenFunction &Func);

/* Raises a counter of the state on top of the stack while it lives. */
class TTraverseCounterRaise {
public:
  // The destructor undoes the increment on every way out of the scope, including an early return
  // from a walk. Copying is deleted because a copy would lower the counter a second time.
  explicit TTraverseCounterRaise(Integer &Counter) : FCounter(Counter) { ++FCounter; }
  ~TTraverseCounterRaise() { --FCounter; }
  TTraverseCounterRaise(const TTraverseCounterRaise &) = delete;
  TTraverseCounterRaise &operator=(const TTraverseCounterRaise &) = delete;

private:
  Integer &FCounter;
};

/* The billboard rotation of the node's children, after the transformation above. */
class TBillboardNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TBillboardNodeTransformFunctionality, TTransformFunctionality)
public:
  void ApplyTransform(TTransformation &Transformation) override
  {
    static_cast<TBillboardNode *>(Parent())->ApplyBillboardTransform(Transformation);
  }
};

// A point meets M first and the old transform second. The inverse of a product reverses the order,
// so MInverse goes on the left; changing only one of the two matrices would leave them no longer
// inverse to each other.
void MultiplyBoth(TTransformation &T, const TMatrix4 &M, const TMatrix4 &MInverse)
{
  T.Transform = T.Transform * M;
  T.InverseTransform = MInverse * T.InverseTransform;
}
} // namespace

// Collision ----------------------------------------------------------------------------------

void *TCollisionNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // The proxy and the children are both reported here, whatever FdEnabled says; only the traversal
  // below depends on it.
  if (TX3DNode *Proxy = FdProxy->Value())
    if (void *Result = Func(this, Proxy))
      return Result;
  return EnumerateNavigationChildItems(this, *FdChildren, Func);
}

// There are three cases. Enabled without a proxy, the children are visited with no counter raised.
// Enabled with a proxy, the proxy is visited as invisible and then the children with collisions
// ignored. Disabled, the proxy is skipped and the children are visited with collisions ignored.
void *TCollisionNode::EnumerateTraversedChildren(const TEnumerateChildrenFunction &Func,
                                                 TX3DGraphTraverseStateStack &StateStack)
{
  TX3DNode *Proxy = FdProxy->Value();
  if (FdEnabled->Value() && Proxy == nullptr)
    return EnumerateNavigationChildItems(this, *FdChildren, Func);
  if (FdEnabled->Value()) {
    // The raise ends with this block, so the children visited afterwards do not count as
    // invisible.
    TTraverseCounterRaise Invisible(StateStack.Top().InsideInvisible);
    if (void *Result = Func(this, Proxy))
      return Result;
  }
  TTraverseCounterRaise IgnoreCollision(StateStack.Top().InsideIgnoreCollision);
  return EnumerateNavigationChildItems(this, *FdChildren, Func);
}

void TCollisionNode::CollideAsBox(TAbstractChildNode *Child, const TBox3D &Box)
{
  // An empty box leaves the transform without a shape, yet it is still sent as the proxy. With a
  // null proxy an enabled node would collide with Child itself instead.
  auto *Transform = TX3DNode::CreateNode<TTransformNode>("", BaseUrl());
  if (!Box.IsEmpty()) {
    auto *BoxNode = TX3DNode::CreateNode<TBoxNode>("", BaseUrl());
    BoxNode->SetSize(Box.Size());
    auto *Shape = TX3DNode::CreateNode<TShapeNode>("", BaseUrl());
    Shape->FdGeometry->Send(BoxNode);
    Transform->SetTranslation(Box.Center());
    Transform->AddChildren(Shape);
  }
  FdProxy->Send(Transform);
  // Child is added before the others go, so a Child already among them stays alive.
  FdChildren->Add(Child);
  // Child was appended last, so deleting from the front until one entry is left removes the
  // earlier children and keeps it.
  while (FdChildren->Count() > 1)
    FdChildren->Delete(0);
}

// Billboard ----------------------------------------------------------------------------------

void TBillboardNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TBillboardNodeTransformFunctionality>(this));
}

void TBillboardNode::SetCameraView(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up)
{
  FCameraPosition = Position;
  FCameraDirection = Direction;
  FCameraUp = Up;
  FCameraViewKnown = true;
}

// Changes the transformation in place, or leaves it as it was when no camera is known or no
// rotation can be determined. A zero axis aligns the node with the camera's own axes; any other
// axis allows a turn around that axis only.
void TBillboardNode::ApplyBillboardTransform(TTransformation &Transformation) const
{
  if (!FCameraViewKnown)
    return;
  const TVector3 Axis = FdAxisOfRotation->Value();
  TMatrix4 M, MInverse;
  if (Axis.X == 0 && Axis.Y == 0 && Axis.Z == 0) {
    // The camera vectors are taken through the inverse transform because the rotation is applied
    // inside the node's coordinates. With D = (0, 0, -1) and U = (0, 1, 0), S is (1, 0, 0) and the
    // basis is the unrotated one.
    TVector3 D = Transformation.InverseTransform.MultDirection(FCameraDirection);
    TVector3 U = Transformation.InverseTransform.MultDirection(FCameraUp);
    if (D.Length() != 0)
      D = D.Normalize();
    if (U.Length() != 0)
      U = U.Normalize();
    MakeVectorOrthogonal(D, U);
    const TVector3 S = TVector3::CrossProduct(D, U);
    M = TransformToCoordsMatrix(S, U, -D);
    if (!TryMatrixInverse(M, MInverse))
      return;
  } else {
    const TVector3 P = Transformation.InverseTransform.MultPoint(FCameraPosition);
    const TVector4 Plane(Axis.X, Axis.Y, Axis.Z, 0);
    // Both the node's Z axis and the camera position are projected onto the plane through the
    // origin perpendicular to the axis. With axis (0, 1, 0) and P = (5, 3, 0), A is (0, 0, 1) and
    // B is (5, 0, 0), a quarter turn.
    const TVector3 A = PointOnPlaneClosestToPoint(Plane, TVector3(0, 0, 1));
    const TVector3 B = PointOnPlaneClosestToPoint(Plane, P);
    // An axis along Z, or a camera on the axis, projects to nearly zero and defines no angle.
    if (A.IsZero(1e-4f) || B.IsZero(1e-4f))
      return;
    Single Angle;
    try {
      Angle = RotationAngleRadBetweenVectors(A, B, Axis);
    } catch (const EVectorInvalidOp &) {
      return;
    }
    RotationMatricesRad(Angle, Axis, M, MInverse);
  }
  MultiplyBoth(Transformation, M, MInverse);
}

void TNavigationInfoNode::AfterCreate()
{
  TAbstractBindableNode::AfterCreate();
  EventSet_bind->AddNotification(TX3DEventReceive::Method<&TNavigationInfoNode::ReceiveSetBind>(this));
}

void TNavigationInfoNode::ReceiveSetBind(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  // Without a scene there is no stack to bind on, so the event has no effect.
  if (Scene() != nullptr)
    PassSetBind(Scene()->NavigationInfoStack(), Value);
}

void TLODNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  FdChildren->AddAlternativeName(ZELMAR_X3D_NAME("level"), 2);
}

namespace {
void *EnumerateNavigationChildItems(TX3DNode *Parent, const TMFNode &Children,
                                    const TEnumerateChildrenFunction &Func)
{
  for (Integer I = 0; I < Children.Count(); ++I)
    if (TX3DNode *Child = Children.Items(I))
      if (void *Result = Func(Parent, Child))
        return Result;
  return nullptr;
}
} // namespace

// LOD ----------------------------------------------------------------------------------------

void *TLODNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (FdChildren->Count() > 0)
    if (TX3DNode *Child = FdChildren->Items(0))
      return Func(this, Child);
  return nullptr;
}

// With ranges 10, 20, 30 and four children, distance 10 gives level 0, 15 gives 1, 20 gives 2 and
// 30 gives 3. A distance equal to the first range stays on the nearer level, while one equal to a
// later range moves on. With fewer children than levels, the last child stands in for the missing
// ones.
Integer TLODNode::LevelForDistance(Single Distance) const
{
  const TSingleList &Range = FdRange->Items();
  const Integer N = static_cast<Integer>(Range.Count());
  if (N == 0 || FdChildren->Count() == 0)
    return 0;
  Integer Level;
  if (Distance <= Range[0])
    Level = 0;
  else if (Distance >= Range[N - 1])
    Level = N;
  else {
    Level = 1;
    while (Level < N - 1 && !(Distance < Range[Level]))
      ++Level;
  }
  return std::min(Level, FdChildren->Count() - 1);
}

Integer TLODNode::LevelForCamera(const TVector3 &CameraPosition) const
{
  // The center is in the node's own coordinates, so CameraPosition must be given in them too.
  return LevelForDistance((CameraPosition - FdCenter->Value()).Length());
}

// Viewpoint ----------------------------------------------------------------------------------

TSFVec3f *TViewpointNode::PositionField() const
{
  return FdPosition;
}

TMatrix4 TViewpointNode::ProjectionMatrix() const
{
  return PerspectiveProjectionMatrixRad(FdFieldOfView->Value(), 1, 1, 100);
}

TVector2 TViewpointNode::ViewpointAngleOfView(Integer FieldOfViewAxis, Single FieldOfView, Single WindowWidth,
                                              Single WindowHeight)
{
  constexpr Single SinglePi = std::numbers::pi_v<Single>;
  // The comparison with pi is made in extended precision: an angle rounding to the
  // single-precision pi (slightly above the real one) counts as too large.
  constexpr Extended ExtendedPi = std::numbers::pi_v<Extended>;
  const auto Adjust = AdjustViewAngleRadToAspectRatio;
  Single Horizontal, Vertical;
  switch (FieldOfViewAxis) {
  case 0: // smallest
    // Keeps the angle off 0 and pi, the limits at which a perspective view degenerates.
    FieldOfView = std::clamp(FieldOfView, 0.01f, SinglePi - 0.01f);
    // The shorter side gets the requested angle and the other is derived from it: a 1600 by 800
    // window gives it to Vertical and passes ratio 2 for Horizontal.
    if (WindowWidth >= WindowHeight) {
      Vertical = FieldOfView;
      Horizontal = Adjust(Vertical, WindowWidth / WindowHeight);
      if (static_cast<Extended>(Horizontal) > ExtendedPi) {
        // When the derived angle is too large it is held at pi, and the requested one is
        // recomputed from it so that the pair still matches the window.
        Horizontal = SinglePi;
        Vertical = Adjust(Horizontal, WindowHeight / WindowWidth);
      }
    } else {
      Horizontal = FieldOfView;
      Vertical = Adjust(Horizontal, WindowHeight / WindowWidth);
      if (static_cast<Extended>(Vertical) > ExtendedPi) {
        Vertical = SinglePi;
        Horizontal = Adjust(Vertical, WindowWidth / WindowHeight);
      }
    }
    break;
  case 1: // largest
    // Here the longer side gets the angle, so 1600 by 800 gives it to Horizontal and passes ratio
    // 0.5 for Vertical.
    if (WindowWidth > WindowHeight) {
      Horizontal = FieldOfView;
      Vertical = Adjust(Horizontal, WindowHeight / WindowWidth);
    } else {
      Vertical = FieldOfView;
      Horizontal = Adjust(Vertical, WindowWidth / WindowHeight);
    }
    break;
  case 2: // horizontal
    Horizontal = FieldOfView;
    Vertical = Adjust(Horizontal, WindowHeight / WindowWidth);
    break;
  case 3: // vertical
    Vertical = FieldOfView;
    Horizontal = Adjust(Vertical, WindowWidth / WindowHeight);
    break;
  default:
    throw EInternalError("ViewpointAngleOfView-FieldOfViewAxis?");
  }
  return TVector2(Horizontal, Vertical);
}

// OrthoViewpoint -----------------------------------------------------------------------------

Single TOrthoViewpointNode::FieldOfViewDefaulted(Integer Index) const
{
  // Missing items read as -1, -1, 1, 1 for the first four indices and 0 beyond them; the list
  // itself is not extended.
  const TSingleList &Items = FdFieldOfView->Items();
  if (Index < Items.Count())
    return Items[Index]; // a negative index raises the list's index error
  return Index <= 1 ? -1.0f : (Index <= 3 ? 1.0f : 0.0f);
}

void TOrthoViewpointNode::SetFieldOfViewItem(Integer Index, Single Value)
{
  TSingleList &Items = FdFieldOfView->Items();
  if (Index < 0)
    Items[Index] = Value; // raises the list's index error
  // Gaps are filled with the defaults for their own positions. Setting item 2 to 5 in an empty
  // list gives -1, -1, 5.
  while (Items.Count() <= Index)
    Items.Add(FieldOfViewDefaulted(static_cast<Integer>(Items.Count())));
  Items[Index] = Value;
  FdFieldOfView->Changed();
}

TSFVec3f *TOrthoViewpointNode::PositionField() const
{
  return FdPosition;
}

TMatrix4 TOrthoViewpointNode::ProjectionMatrix() const
{
  const TSingleList &Items = FdFieldOfView->Items();
  TFloatRectangle R;
  R.Left = FieldOfViewDefaulted(0);
  R.Bottom = FieldOfViewDefaulted(1);
  // The field holds minimum and maximum coordinates while the rectangle needs sizes, so -1 and 1
  // give a width of 2.
  R.Width = Items.Count() >= 3 ? Items[2] - R.Left : 2;
  R.Height = Items.Count() >= 4 ? Items[3] - R.Bottom : 2;
  return OrthoProjectionMatrix(R, 1, 100);
}

TFloatRectangle TOrthoViewpointNode::AspectCorrectedFieldOfView(const TFloatRectangle &FieldOfView,
                                                                Single WindowWidth, Single WindowHeight)
{
  // Returns before the divisions below, since a zero height would be a divisor.
  if (FieldOfView.Width <= 0 || FieldOfView.Height <= 0) {
    WriteLog("OrthoViewpoint", "OrthoViewpoint.fieldOfView extent (max-min) is zero");
    return FieldOfView;
  }
  const Single WindowAspect = WindowWidth / WindowHeight;
  const Single RectAspect = FieldOfView.Width / FieldOfView.Height;
  TFloatRectangle Result = FieldOfView;
  // The extent only grows, around its middle, so nothing inside the requested area is cut off. A 2
  // by 2 area with Left -1 in a 200 by 100 window has factor 2, becoming 4 wide with Left at -2.
  if (WindowAspect < RectAspect) {
    const Single Factor = RectAspect / WindowAspect;
    const Single Middle = FieldOfView.Bottom + FieldOfView.Height / 2;
    Result.Height = FieldOfView.Height * Factor;
    Result.Bottom = Middle - Result.Height / 2;
  } else if (WindowAspect > RectAspect) {
    const Single Factor = WindowAspect / RectAspect;
    const Single Middle = FieldOfView.Left + FieldOfView.Width / 2;
    Result.Width = FieldOfView.Width * Factor;
    Result.Left = Middle - Result.Width / 2;
  }
  return Result;
}

// ViewpointGroup -----------------------------------------------------------------------------

void *TViewpointGroupNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // The base class's children come first, and a result found there skips the group's own.
  if (void *Result = TAbstractChildNode::EnumerateActiveChildren(Func))
    return Result;
  return EnumerateNavigationChildItems(this, *FdChildren, Func);
}

std::string TViewpointGroupNode::DisplayDescription() const
{
  std::string Result = FdDescription->Value();
  // The fallback goes from description to node name to type.
  if (Result.empty())
    Result = X3DName();
  if (Result.empty())
    Result = X3DType();
  return Result;
}

} // namespace zelmar
