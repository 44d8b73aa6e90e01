/*
 * Prepares lights and shapes for shadow maps in two passes over data gathered in a local list. The
 * first pass goes through the shapes, growing the casters' box, and pairs each receiver with its
 * lights; the second goes through the lights so found and fills in projection values from the
 * finished boxes. The view helpers place a light in scene coordinates and measure boxes from it,
 * and the second pass relies on them. The list lives for one run only, and the results stay in the
 * nodes' fields and in the shapes' lists.
 */
#include "engine/scene/shadow_map_setup.h"

#include <algorithm>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/math/rectangles.h"
#include "engine/math/transformation.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

namespace {

/* V normalised; left as it is when its length is exactly 0. */
TVector3 NormalizedOrZero(const TVector3 &V)
{
  const Single Length = V.Length();
  return Length == 0 ? V : V / Length;
}

// Takes the inverse kept with the traversed transformation when that is marked valid and computes
// it from the forward matrix otherwise.
TMatrix4 LightInverseTransform(const TAbstractPunctualLightNode &Light)
{
  const TTransformation &T = Light.TraversedTransformation();
  if (T.InverseTransformValid)
    return T.InverseTransform;
  TMatrix4 Inverse = TMatrix4::Identity();
  TryMatrixInverse(T.Transform, Inverse);
  return Inverse;
}

// One entry per light that at least one shape receives from. ShadowReceiversBox is the union of
// the boxes of those shapes and limits the far distance.
struct TShadowLight {
  TAbstractPunctualLightNode *Light = nullptr;
  TGeneratedShadowMapNode *ShadowMap = nullptr;
  TBox3D ShadowReceiversBox = TBox3D::Empty();
};

class TShadowLightList {
public:
  Cardinal DefaultShadowMapSize = 0;
  TBox3D ShadowCastersBox = TBox3D::Empty();
  std::vector<TAbstractPunctualLightNode *> LightsCastingOnEverything;
  bool ShadowMapsUsed = false;
  std::vector<TShadowLight> Items;

  /* A punctual light of the model: casts on everything when its shadows field is TRUE. */
  void CollectLight(TX3DNode *Node)
  {
    auto *Light = static_cast<TAbstractPunctualLightNode *>(Node);
    // A node may be used in several places of the graph, so the search keeps a light from being
    // listed twice.
    if (Light->Shadows() && std::find(LightsCastingOnEverything.begin(), LightsCastingOnEverything.end(),
                                      Light) == LightsCastingOnEverything.end())
      LightsCastingOnEverything.push_back(Light);
  }

  /* Light shines its shadow on Shape. */
  void HandleLight(TAbstractPunctualLightNode *Light, TShape &Shape)
  {
    ShadowMapsUsed = true;
    TShadowLight *Entry = nullptr;
    for (TShadowLight &L : Items)
      if (L.Light == Light) {
        Entry = &L;
        break;
      }
    if (Entry == nullptr)
      Entry = &Append(Light);
    // A light may reach the same shape twice, once through receiveShadows and once as a light
    // casting on everything. The node is still listed once, and including the same box again does
    // not change the union.
    if (std::find(Shape.ShadowMaps.begin(), Shape.ShadowMaps.end(), Entry->ShadowMap) ==
        Shape.ShadowMaps.end())
      Shape.ShadowMaps.push_back(Entry->ShadowMap);
    Entry->ShadowReceiversBox.Include(Shape.BoundingBox());
  }

  // The returned reference holds only until the next Append, since growing the vector may move its
  // entries.
  TShadowLight &Append(TAbstractPunctualLightNode *Light)
  {
    TShadowLight Entry;
    Entry.Light = Light;
    Entry.ShadowMap = Light->DefaultShadowMap();
    if (Entry.ShadowMap == nullptr) {
      Entry.ShadowMap = TGeneratedShadowMapNode::Create();
      Entry.ShadowMap->FdUpdate->SetEnumValue(upAlways);
      // Cardinal reaches beyond the range of Integer, so the size is capped at 0x7FFFFFFF before
      // the conversion; otherwise a huge value could turn negative.
      Entry.ShadowMap->FdSize->SetValue(Integer(std::min<Cardinal>(DefaultShadowMapSize, 0x7FFFFFFF)));
      // Set without events: a changed graph would be rebuilt, dropping the shapes' lists.
      Light->FdDefaultShadowMap->SetValue(Entry.ShadowMap);
    }
    // Also done for a map node the light already had, so that it refers to this light too.
    Entry.ShadowMap->FdLight->SetValue(Light);
    Items.push_back(Entry);
    return Items.back();
  }

  void DirectionalProjection(TAbstractDirectionalLightNode &Light) const
  {
    // A rectangle that is not all zeros counts as set and is kept together with its location.
    // Without casters there is no box to fit to.
    if (!TVector4::PerfectlyEquals(Light.ProjectionRectangle(), TVector4(0, 0, 0, 0)) ||
        ShadowCastersBox.IsEmpty())
      return;
    TVector3 Position, D, Side, Up;
    LightProjectionView(Light, Position, D, Side, Up);
    const TBox3D &B = ShadowCastersBox;
    TVector3 A, Z;
    // A becomes the box corner the light reaches first and Z the opposite one. With D = (0, -1, 0)
    // and a box from (0, 0, 0) to (2, 4, 2), A is (0, 4, 0) and Z is (2, 0, 2). Location is then
    // 2A - Z = (-2, 8, -2), one whole diagonal in front of the box.
    for (int K = 0; K < 3; ++K) {
      A.Data[K] = D.Data[K] < 0 ? B.Data[1].Data[K] : B.Data[0].Data[K];
      Z.Data[K] = D.Data[K] >= 0 ? B.Data[1].Data[K] : B.Data[0].Data[K];
    }
    const TVector3 Location = A * 2 - Z;
    const TFloatRectangle Rect = B.ProjectionRectangle(Location, D, Side, Up);
    Light.FdProjectionRectangle->SetValue(TVector4(Rect.Left, Rect.Bottom, Rect.Right(), Rect.Top()));
    // Location is in scene coordinates while the field is in the light's own, and
    // LightProjectionView applies the forward transformation again when it reads it.
    Light.FdProjectionLocation->SetValue(LightInverseTransform(Light).MultPoint(Location));
    WriteLog("Shadow Maps",
             Format("Auto-calculated directional light source \"%s\" projectionLocation as %s, "
                    "projectionRectangle as %s",
                    {Light.DescriptiveName(), Location.ToString(), Rect.ToString()}));
  }

  void NearFar(const TShadowLight &Entry) const
  {
    TAbstractPunctualLightNode &Light = *Entry.Light;
    Single Near, Far;
    if (ShadowCastersBox.IsEmpty()) {
      Near = 0.1f;
      Far = 1;
    } else {
      // Near comes from the casters alone, Far from the nearer of the two far ends. Casters at 10
      // to 50 and receivers ending at 30 give 10 and 30, which the margins below widen to 5 and
      // 60.
      LightBoxDistances(Light, ShadowCastersBox, Near, Far);
      Single MinR = 0, MaxR = Far;
      if (!Entry.ShadowReceiversBox.IsEmpty())
        LightBoxDistances(Light, Entry.ShadowReceiversBox, MinR, MaxR);
      if (Near < 0)
        Near = 0;
      if (MaxR < Far)
        Far = MaxR;
      // Happens when the casters begin beyond the last receiver, or when everything is behind the
      // light: distances -8 to -5 become Near 0 and Far -5. Fixed values then keep the range
      // usable.
      if (Near > Far) {
        Near = 0.1f;
        Far = 1;
      } else {
        // Near is at least 0 and not above Far here, so this catches only both being 0. The result
        // is then Far 2 and Near 0.002.
        if (Far <= 0)
          Far = 1;
        Far *= 2;
        Near *= 0.5f;
        // Keeps Near at no less than a thousandth of Far: a perspective projection cannot have a
        // near plane at 0, and a very small one wastes depth precision.
        const Single MinNear = Single(static_cast<long double>(Far) * 0.001L);
        if (MinNear > Near)
          Near = MinNear;
      }
    }
    WriteLog("Shadow Maps",
             Format("Auto-calculated light source \"%s\" projectionNear is %f, projectionFar is %f",
                    {Light.DescriptiveName(), Near, Far}));
    // Zero means not set. A value written by an earlier run counts as set, so running again does
    // not replace it.
    if (Light.ProjectionNear() == 0)
      Light.FdProjectionNear->SetValue(Near);
    if (Light.ProjectionFar() == 0)
      Light.FdProjectionFar->SetValue(Far);
  }
};

} // namespace

void LightProjectionView(const TAbstractPunctualLightNode &Light, TVector3 &Position, TVector3 &Direction,
                         TVector3 &Side, TVector3 &Up)
{
  const TMatrix4 &Transform = Light.TraversedTransformation().Transform;
  Position = Transform.MultPoint(Light.ProjectionLocationLocal());
  Direction = Transform.MultDirection(Light.ProjectionDirectionLocal());
  Up = Light.Up();
  if (TVector3::PerfectlyEquals(Up, TVector3(0, 0, 0)))
    Up = TVector3(0, 1, 0);
  Up = Transform.MultDirection(Up);
  // Tested after the transformation and before the cross product, which would be zero for parallel
  // vectors and leave Side and Up without a direction. A light pointing straight down with the
  // default up vector gets here.
  if (VectorsParallel(Up, Direction))
    Up = AnyOrthogonalVector(Direction);
  // The up vector need not be perpendicular to Direction, so it is rebuilt from Side. Direction
  // (0, 0, -2) and Up (0, 1, 0) give Side (1, 0, 0), Direction (0, 0, -1) and Up (0, 1, 0).
  Side = NormalizedOrZero(TVector3::CrossProduct(Direction, Up));
  Direction = NormalizedOrZero(Direction);
  Up = TVector3::CrossProduct(Side, Direction);
}

TMatrix4 LightViewMatrix(const TAbstractPunctualLightNode &Light)
{
  TVector3 Position, Direction, Side, Up;
  LightProjectionView(Light, Position, Direction, Side, Up);
  // The translation stands on the right and so acts first: points are moved relative to the light,
  // then turned into its axes.
  return FastLookDirMatrix(Direction, Up) * TranslationMatrix(-Position);
}

void LightBoxDistances(const TAbstractPunctualLightNode &Light, const TBox3D &Box, Single &MinDistance,
                       Single &MaxDistance)
{
  TVector3 Position, Direction, Side, Up;
  LightProjectionView(Light, Position, Direction, Side, Up);
  // Distances along a direction are signed, so parts of the box behind the light can come out
  // negative; NearFar clamps them.
  if (dynamic_cast<const TAbstractPointLightNode *>(&Light) != nullptr)
    Box.CornerDistances(Position, MinDistance, MaxDistance);
  else
    Box.DirectionDistances(Position, Direction, MinDistance, MaxDistance);
}

void ProcessShadowMapsReceivers(TX3DNode *Model, TShapeTree &Shapes, bool Enable,
                                Cardinal DefaultShadowMapSize, bool &ShadowMapsUsed)
{
  ShadowMapsUsed = false;
  if (Model == nullptr)
    return;
  TShadowLightList List;
  const TShapeList AllShapes(Shapes, false, false, false);
  // Comes before the Enable test, so switching shadow maps off drops the lists of an earlier run.
  for (TShape *Shape : AllShapes)
    Shape->ShadowMaps.clear();
  if (!Enable)
    return;
  List.DefaultShadowMapSize = DefaultShadowMapSize;
  Model->EnumerateNodesOfClass(TAbstractPunctualLightNode::StaticClass(),
                               TX3DNodeProc::Method<&TShadowLightList::CollectLight>(&List), false);
  for (TShape *Shape : AllShapes) {
    TShapeNode *ShapeNode = Shape->Node();
    // A shape without a Shape node has no appearance to ask. It counts as a caster and receives
    // nothing, not even from lights casting on everything.
    if (ShapeNode == nullptr) {
      List.ShadowCastersBox.Include(Shape->BoundingBox());
      continue;
    }
    TAppearanceNode *Appearance = ShapeNode->Appearance();
    if (Appearance == nullptr || Appearance->ShadowCaster())
      List.ShadowCastersBox.Include(Shape->BoundingBox());
    if (Appearance != nullptr)
      for (Integer I = 0; I < Appearance->FdReceiveShadows->Count(); ++I)
        if (auto *Light = dynamic_cast<TAbstractPunctualLightNode *>(Appearance->FdReceiveShadows->Items(I)))
          List.HandleLight(Light, *Shape);
    for (TAbstractPunctualLightNode *Light : List.LightsCastingOnEverything)
      List.HandleLight(Light, *Shape);
  }
  // Has to wait until all shapes are handled, because the casters' box is shared by all lights and
  // complete only now. For a directional light the projection location comes first, as NearFar
  // measures from it.
  for (TShadowLight &Entry : List.Items) {
    if (auto *Directional = dynamic_cast<TAbstractDirectionalLightNode *>(Entry.Light))
      List.DirectionalProjection(*Directional);
    List.NearFar(Entry);
    // The light's defaultShadowMap keeps the node alive.
    Entry.ShadowMap->FreeIfUnused();
    Entry.ShadowMap = nullptr;
  }
  ShadowMapsUsed = List.ShadowMapsUsed;
}

Integer ShadowMapTextureSize(const TGeneratedShadowMapNode &Node)
{
  // Keeps the upper bound at 1 or more even if the limit is 0, so the result can always serve as a
  // texture side.
  const Integer Max = std::max(Limits().ShadowMapMaxSize, 1);
  const Integer Size = Node.Size();
  if (Size > Max) {
    WriteWarning("VRML/X3D", Format("Shadow map size %d of %s is larger than the limit %d, clamped to %d",
                                    {Size, Node.DescriptiveName(), Max, Max}));
    return Max;
  }
  return std::max(Size, 1);
}

} // namespace zelmar
