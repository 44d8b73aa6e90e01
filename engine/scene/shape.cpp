#include "engine/scene/shape.h"

#include <utility>

#include "engine/scene/scene_core.h"
#include "engine/scene/shape_geometry.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"

namespace zelmar {

TShape::TShape(TZelmarSceneCore *ParentScene, TAbstractGeometryNode *Geometry,
               std::unique_ptr<TX3DGraphTraverseState> State, const TTraversingInfo *ParentInfo)
    : TShapeTree(ParentScene), FOriginalGeometry(Geometry), FOriginalState(std::move(State))
{
  AssociateGeometryAndState(true);
  if (ParentInfo != nullptr) {
    FGeometryParentNode = ParentInfo->Node;
    if (ParentInfo->ParentInfo != nullptr) {
      FGeometryGrandParentNode = ParentInfo->ParentInfo->Node;
      if (ParentInfo->ParentInfo->ParentInfo != nullptr)
        FGeometryGrandGrandParentNode = ParentInfo->ParentInfo->ParentInfo->Node;
    }
  }
}

TShape::~TShape()
{
  FreeProxy();
  if (FOriginalState)
    AssociateGeometryAndState(false);
}

void TShape::AssociateGeometryAndState(bool Associate)
{
  for (TX3DNode *Node : ShapeAssociatedNodes(FOriginalGeometry, *FOriginalState)) {
    if (Associate)
      AssociateNode(Node);
    else
      UnAssociateNode(Node);
  }
}

void TShape::ValidateGeometryState()
{
  if (FProxyResolvedGeometry != nullptr)
    return;
  TX3DGraphTraverseState *ProxyState = FOriginalState.get();
  TAbstractGeometryNode *Proxy = GeometryProxy(FOriginalGeometry, ProxyState);
  if (Proxy != nullptr) {
    FProxyResolvedGeometry = Proxy;
    FProxyResolvedState = ProxyState;
  } else {
    FProxyResolvedGeometry = FOriginalGeometry;
    FProxyResolvedState = FOriginalState.get();
  }
}

void TShape::FreeProxy()
{
  if (FProxyResolvedGeometry != nullptr && FProxyResolvedGeometry != FOriginalGeometry)
    FreeGeometryProxy(FProxyResolvedGeometry);
  if (FProxyResolvedState != nullptr && FProxyResolvedState != FOriginalState.get())
    delete FProxyResolvedState;
  FProxyResolvedGeometry = nullptr;
  FProxyResolvedState = nullptr;
}

TAbstractGeometryNode *TShape::Geometry()
{
  ValidateGeometryState();
  return FProxyResolvedGeometry;
}

TX3DGraphTraverseState &TShape::State()
{
  ValidateGeometryState();
  return *FProxyResolvedState;
}

TAbstractGeometryNode *TShape::ProxyGeometry()
{
  ValidateGeometryState();
  return FProxyResolvedGeometry != FOriginalGeometry ? FProxyResolvedGeometry : nullptr;
}

TX3DGraphTraverseState *TShape::ProxyState()
{
  ValidateGeometryState();
  return FProxyResolvedGeometry != FOriginalGeometry ? FProxyResolvedState : nullptr;
}

TShapeNode *TShape::Node() const
{
  return dynamic_cast<TShapeNode *>(FOriginalState->ShapeNode);
}

TBox3D TShape::LocalBoundingBox()
{
  if (!FValidities.Contains(TShapeValidity::svLocalBBox)) {
    FLocalBoundingBoxCache =
        GeometryLocalBoundingBox(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svLocalBBox);
  }
  return FLocalBoundingBoxCache;
}

TBox3D TShape::BoundingBox()
{
  if (!FValidities.Contains(TShapeValidity::svBBox)) {
    FBoundingBoxCache =
        GeometryBoundingBox(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svBBox);
  }
  return FBoundingBoxCache;
}

Cardinal TShape::VerticesCount()
{
  if (!FValidities.Contains(TShapeValidity::svVerticesCount)) {
    FVerticesCountCache =
        GeometryVerticesCount(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svVerticesCount);
  }
  return FVerticesCountCache;
}

Cardinal TShape::TrianglesCount()
{
  if (!FValidities.Contains(TShapeValidity::svTrianglesCount)) {
    FTrianglesCountCache =
        GeometryTrianglesCount(FOriginalGeometry, *FOriginalState, ProxyGeometry(), ProxyState());
    FValidities.Include(TShapeValidity::svTrianglesCount);
  }
  return FTrianglesCountCache;
}

bool TShape::Visible() const
{
  return FOriginalState->InsideInvisible == 0;
}

bool TShape::Collidable() const
{
  if (FOriginalState->InsideIgnoreCollision != 0)
    return false;
  const TAbstractShapeNode *ShapeNode = FOriginalState->ShapeNode;
  return ShapeNode == nullptr || ShapeNode->Collision() != scNone;
}

std::string TShape::NiceName() const
{
  std::string Result = GeometryAsNode(FOriginalGeometry)->DescriptiveName();
  for (const TX3DNode *Parent :
       {FGeometryParentNode, FGeometryGrandParentNode, FGeometryGrandGrandParentNode}) {
    if (Parent == nullptr)
      break;
    Result = Parent->X3DName() + "/" + Result;
  }
  return Result;
}

void TShape::Changed(bool InactiveOnly, TX3DChanges Changes)
{
  const TX3DChanges ProxyChanges{chCoordinate,
                                 chNormal,
                                 chTangent,
                                 chVisibleVRML1State,
                                 chGeometryVRML1State,
                                 chTextureCoordinate,
                                 chGeometry,
                                 chGeometryFontChanged,
                                 chFontStyle,
                                 chFontStyleFontChanged,
                                 chWireframe};
  if (!(Changes * ProxyChanges).Empty())
    FreeProxy();
  const TX3DChanges BoxChanges{chTransform,           chCoordinate, chGeometryVRML1State,   chGeometry,
                               chGeometryFontChanged, chFontStyle,  chFontStyleFontChanged, chEverything};
  if (!(Changes * BoxChanges).Empty()) {
    FValidities.Exclude(TShapeValidity::svBBox);
    FValidities.Exclude(TShapeValidity::svBoundingSphere);
  }
  if (Changes.Contains(chCoordinate))
    LocalGeometryChanged(true);
  const TX3DChanges LocalChanges{chGeometryVRML1State,   chGeometry, chGeometryFontChanged, chFontStyle,
                                 chFontStyleFontChanged, chWireframe};
  if (!(Changes * LocalChanges).Empty())
    LocalGeometryChanged(false);
  // A Text node makes its font texture again for the new font.
  if (Changes.Contains(chGeometryFontChanged) || Changes.Contains(chFontStyleFontChanged))
    if (auto *Text = dynamic_cast<TTextNode *>(FOriginalGeometry))
      Text->ReleaseFontTexture();
  if (Changes.Contains(chBBox)) {
    FValidities.Exclude(TShapeValidity::svLocalBBox);
    FValidities.Exclude(TShapeValidity::svBBox);
  }
  if (ParentScene() != nullptr && !InactiveOnly)
    ParentScene()->VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
}

void TShape::LocalGeometryChanged(bool CalledFromChangedCoord)
{
  (void)CalledFromChangedCoord;
  if (FLocalGeometryChangedCount == 0)
    FLocalGeometryChangedCount = 1;
  else
    FGeometryDynamic = true;
  FValidities = {};
}

void TShape::Traverse(TShapeList &List, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable)
{
  (void)OnlyActive;
  if ((OnlyVisible && !Visible()) || (OnlyCollidable && !Collidable()))
    return;
  List.Add(this);
}

void TShape::FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation)
{
  FOriginalState->Transformation = ParentTransformation;
  if (FProxyResolvedState != nullptr && FProxyResolvedState != FOriginalState.get())
    FProxyResolvedState->Transformation = ParentTransformation;
  FValidities.Exclude(TShapeValidity::svBBox);
  FValidities.Exclude(TShapeValidity::svBoundingSphere);
  AnythingChanged = true;
}

} // namespace zelmar
