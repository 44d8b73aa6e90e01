/*
 * Supplies the textures of the two background nodes and the fog of Fog and LocalFog. Both fog
 * nodes publish their fields through one functionality template attached in AfterCreate. A Fog is
 * also bindable and passes set_bind to the fog stack of its scene, while a LocalFog enters the
 * traversal state of its group. For colouring a vertex, FogTypeOrNone first reduces a fog to its
 * effective type, and ApplyFog then expects that type.
 */
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"

#include <cmath>
#include <memory>

#include "engine/base/exceptions.h"
#include "engine/math/planes_lines.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

// Backgrounds --------------------------------------------------------------------------------

TAbstractTextureNode *TBackgroundNode::Texture(TBackgroundSide Side) const
{
  const TMFString *Urls;
  switch (Side) {
  case bsBack:
    Urls = FdBackUrl;
    break;
  case bsBottom:
    Urls = FdBottomUrl;
    break;
  case bsFront:
    Urls = FdFrontUrl;
    break;
  case bsLeft:
    Urls = FdLeftUrl;
    break;
  case bsRight:
    Urls = FdRightUrl;
    break;
  case bsTop:
    Urls = FdTopUrl;
    break;
  default:
    throw EInternalError("TTextureBackgroundNode.Texture:Side?");
  }
  // A side without urls has no texture. Otherwise each call creates a new image texture node,
  // unlike TTextureBackgroundNode, which returns the node already in its field.
  if (Urls->Items().Count() == 0)
    return nullptr;
  // The background's base url is handed on so that relative urls refer to the same place as in the
  // background itself.
  auto *Result = TX3DNode::CreateNode<TImageTextureNode>("", BaseUrl());
  Result->FdUrl->Items().Assign(Urls->Items());
  return Result;
}

TAbstractTextureNode *TTextureBackgroundNode::Texture(TBackgroundSide Side) const
{
  const TSFNode *Field;
  switch (Side) {
  case bsBack:
    Field = FdBackTexture;
    break;
  case bsBottom:
    Field = FdBottomTexture;
    break;
  case bsFront:
    Field = FdFrontTexture;
    break;
  case bsLeft:
    Field = FdLeftTexture;
    break;
  case bsRight:
    Field = FdRightTexture;
    break;
  case bsTop:
    Field = FdTopTexture;
    break;
  default:
    throw EInternalError("TTextureBackgroundNode.Texture:Side?");
  }
  // The cast gives null both for an empty field and for a node that is not a TAbstractTextureNode.
  return dynamic_cast<TAbstractTextureNode *>(Field->Value());
}

// Fog ----------------------------------------------------------------------------------------

namespace {

/* The fog of a Fog or LocalFog node: its fields as they are. */
template <class TNode> class TFogFieldsFunctionality : public TFogFunctionality {
  // Every getter reads the node at the time of the call, so field changes show up without any
  // update step.
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TFogFieldsFunctionality, TFogFunctionality)
public:
  TVector3 Color() const override { return Node().FdColor->Value(); }
  TFogType FogType() const override { return Node().FogType(); }
  Single VisibilityRange() const override { return Node().FdVisibilityRange->Value(); }
  Single TransformScale() const override { return Node().TransformScale(); }
  bool Volumetric() const override { return Node().FdVolumetric->Value(); }
  TVector3 VolumetricDirection() const override { return Node().FdVolumetricDirection->Value(); }
  Single VolumetricVisibilityStart() const override { return Node().FdVolumetricVisibilityStart->Value(); }

private:
  // The cast is unchecked: TNode must be the class of the node this object is attached to.
  const TNode &Node() const { return *static_cast<TNode *>(Parent()); }
};

} // namespace

void TFogNode::AfterCreate()
{
  TAbstractBindableNode::AfterCreate();
  AddFunctionality(std::make_unique<TFogFieldsFunctionality<TFogNode>>(this));
  EventSet_bind->AddNotification(TX3DEventReceive::Method<&TFogNode::ReceiveSetBind>(this));
}

void TFogNode::ReceiveSetBind(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  // A fog outside a scene has no stack to bind to, so the event is ignored.
  if (Scene() == nullptr)
    return;
  TObject *Stack = Scene()->FogStack();
  // A redraw is announced only when PassSetBind returns true.
  if (PassSetBind(Stack, Value))
    TX3DEventsEngine::AsBindableStack(Stack)->VisibleChangeNonGeometry();
}

// Treats a missing fog and a visibility range of 0 alike as no fog. This also keeps ApplyFog from
// dividing by a zero range.
TFogTypeOrNone TFogNode::FogTypeOrNone(const TFogNode *Fog)
{
  if (Fog == nullptr || Fog->FdVisibilityRange->Value() == 0)
    return TFogTypeOrNone::ftNone;
  return Fog->FogType() == ftExponential ? TFogTypeOrNone::ftExponential : TFogTypeOrNone::ftLinear;
}

void TFogNode::ApplyFog(TVector3 &VertexColor, TFogTypeOrNone FogType, const TVector3 &CameraPosition,
                        const TVector3 &VertexPosition) const
{
  if (FogType == TFogTypeOrNone::ftNone)
    return;
  const Single Scale = TransformScale();
  // The range is given in the fog's own coordinates; a range of 10 under a scale of 2 reaches 20
  // units here.
  const Single V = FdVisibilityRange->Value() * Scale;
  const TVector3 FogColor = FdColor->Value();
  Single Distance;
  if (!FdVolumetric->Value()) {
    const Single DistanceSqr = PointsDistanceSqr(CameraPosition, VertexPosition);
    // Comparing squares avoids the square root for vertices fully in fog. The small margin keeps
    // Distance below V, since the exponential formula divides by V - Distance.
    if (DistanceSqr >= (V - 0.0001f) * (V - 0.0001f)) {
      VertexColor = FogColor;
      return;
    }
    Distance = std::sqrt(DistanceSqr);
  } else {
    // Volumetric fog measures along its direction from the coordinate origin, so the camera
    // position plays no part in this branch.
    const TVector3 Direction = FdVolumetricDirection->Value();
    const TVector3 Projected = PointOnLineClosestToPoint(TVector3(0, 0, 0), Direction, VertexPosition);
    Distance = Projected.Length();
    // Length has no sign, so a projection pointing against the direction is made negative. After
    // the start offset is subtracted, anything before the start counts as distance 0 and stays
    // free of fog.
    if (VecDot(Projected, Direction) < 0)
      Distance = -Distance;
    Distance -= FdVolumetricVisibilityStart->Value() * Scale;
    if (Distance < 0)
      Distance = 0;
    if (Distance >= V - 0.0001f) {
      VertexColor = FogColor;
      return;
    }
  }
  // Kept is the share of the vertex colour that remains, 1 at distance 0. With V = 10 and Distance
  // = 2.5, linear fog keeps 0.75 and exponential fog exp(-2.5 / 7.5), about 0.72.
  Single Kept;
  switch (FogType) {
  case TFogTypeOrNone::ftLinear:
    Kept = (V - Distance) / V;
    break;
  case TFogTypeOrNone::ftExponential:
    Kept = std::exp(-Distance / (V - Distance));
    break;
  default:
    throw EInternalError("AFogType?");
  }
  VertexColor = FogColor + (VertexColor - FogColor) * Kept;
}

// LocalFog -----------------------------------------------------------------------------------

void TLocalFogNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AddFunctionality(std::make_unique<TFogFieldsFunctionality<TLocalFogNode>>(this));
}

void TLocalFogNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  // Remembers the scale in force where the node is traversed. If it is reached several times under
  // different transformations, the last one stays.
  FTransformScale = StateStack.Top().Transformation.Scale;
}

void TLocalFogNode::GroupBeforeTraverse(TX3DGraphTraverseState &State, bool &SensorListStarted)
{
  TAbstractChildNode::GroupBeforeTraverse(State, SensorListStarted);
  // A later LocalFog entered into the same state replaces an earlier one.
  State.LocalFog = this;
}

} // namespace zelmar
