/*
 * Holds what a graph traversal carries from node to node: transformations, the current VRML 1.0
 * nodes, lights, clip planes, effects and sensors. The stack pushes copies of states and keeps
 * popped ones in their slots for reuse, so deep traversals seldom allocate. VRML 1.0 nodes are
 * mostly borrowed pointers; a reset state points to those owned by one global default state.
 * CreateTraverseGlobals therefore has to run before any state is constructed. Light instances can
 * also compute their own contribution to the colour of a point.
 */
#include "engine/x3d/core/x3d_traverse_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/base/exceptions.h"
#include "engine/base/global_owner.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {

// Compares bytes, not numbers: 0.0 and -0.0 count as different, while identical NaN patterns count
// as equal. A numerically equal matrix can thus be reported as different.
bool MatricesBitwiseEqual(const TMatrix4 &A, const TMatrix4 &B)
{
  return std::memcmp(&A, &B, sizeof(TMatrix4)) == 0;
}

} // namespace

// TVRML1State ---------------------------------------------------------------------------------

TX3DNodeClass VRML1StateNodeClass(TVRML1StateNode Kind)
{
  switch (Kind) {
  case TVRML1StateNode::vsCoordinate3:
    return TCoordinate3Node_1::StaticClass();
  case TVRML1StateNode::vsShapeHints:
    return TShapeHintsNode_1::StaticClass();
  case TVRML1StateNode::vsFontStyle:
    return TFontStyleNode_1::StaticClass();
  case TVRML1StateNode::vsMaterial:
    return TMaterialNode_1::StaticClass();
  case TVRML1StateNode::vsMaterialBinding:
    return TMaterialBindingNode_1::StaticClass();
  case TVRML1StateNode::vsNormal:
    return TNormalNode::StaticClass();
  case TVRML1StateNode::vsNormalBinding:
    return TNormalBindingNode_1::StaticClass();
  case TVRML1StateNode::vsTexture2:
    return TTexture2Node_1::StaticClass();
  case TVRML1StateNode::vsTextureCoordinate2:
    return TTextureCoordinate2Node_1::StaticClass();
  }
  // Reached only when Kind holds a value outside the cases above, for example after a cast from an
  // integer.
  throw EInternalError("VRML1StateNodeClass: invalid kind");
}

namespace {
/* The answers of VRML1StateNodeKind by class, direct-mapped: asked for every visited
   node. Main thread only, as the traversal. */
struct TRecentKind {
  TX3DNodeClass Class = nullptr;
  std::int8_t Kind = -1; // -1: none
};
// A fresh slot has a null class, so it matches no real class and the first question goes to the
// full search.
TRecentKind RecentKinds[64];

// Handles a cache miss: overwrites the slot with the new class and its answer. The answer "none"
// is stored as well, so ordinary nodes do not cause a new search each time.
[[gnu::noinline]] std::int8_t FindVRML1StateNodeKind(TX3DNodeClass NodeClass, TRecentKind &Slot)
{
  // Built once, on the first miss, and indexed by the numeric value of the kind.
  static const std::array<TX3DNodeClass, VRML1StateNodeCount> Classes = [] {
    std::array<TX3DNodeClass, VRML1StateNodeCount> Result{};
    for (Integer I = 0; I < VRML1StateNodeCount; ++I)
      Result[static_cast<size_t>(I)] = VRML1StateNodeClass(static_cast<TVRML1StateNode>(I));
    return Result;
  }();
  Slot.Class = NodeClass;
  Slot.Kind = -1;
  // Classes must be identical; a class derived from one in the table is not a state node here.
  for (Integer I = 0; I < VRML1StateNodeCount; ++I)
    if (Classes[static_cast<size_t>(I)] == NodeClass)
      Slot.Kind = static_cast<std::int8_t>(I);
  return Slot.Kind;
}
} // namespace

std::optional<TVRML1StateNode> VRML1StateNodeKind(TX3DNodeClass NodeClass)
{
  // Two classes may fall into the same slot and then replace each other. Comparing Slot.Class
  // catches this, so a collision costs time but never gives a wrong kind. The index must stay
  // within 0 to 63.
  TRecentKind &Slot = RecentKinds[X3DClassCacheSlot<6>(NodeClass)];
  const std::int8_t Kind = Slot.Class == NodeClass ? Slot.Kind : FindVRML1StateNodeKind(NodeClass, Slot);
  if (Kind < 0)
    return std::nullopt;
  return static_cast<TVRML1StateNode>(Kind);
}

// Only owned nodes are released. Borrowed ones belong to the graph or to another state.
TVRML1State::~TVRML1State()
{
  for (size_t I = 0; I < FNodes.size(); ++I)
    if (FOwnsNodes[I])
      FreeIfUnusedAndNil(FNodes[I]);
}

void TVRML1State::SetNode(TVRML1StateNode Kind, TX3DNode *Node)
{
  const auto I = static_cast<size_t>(Kind);
  // Setting the same node again leaves the ownership flag as it was, so an owned node stays owned.
  if (FNodes[I] == Node)
    return;
  if (FOwnsNodes[I])
    FreeIfUnusedAndNil(FNodes[I]);
  FNodes[I] = Node;
  FOwnsNodes[I] = false;
}

void TVRML1State::SetOwnNode(TVRML1StateNode Kind, TX3DNode *Node)
{
  // SetNode clears the flag when the pointer changes, so ownership has to be set after it.
  SetNode(Kind, Node);
  FOwnsNodes[static_cast<size_t>(Kind)] = true;
}

void TVRML1State::CreateNodes()
{
  for (Integer I = 0; I < VRML1StateNodeCount; ++I) {
    const auto Kind = static_cast<TVRML1StateNode>(I);
    SetOwnNode(Kind, CreateX3DNode(VRML1StateNodeClass(Kind)));
  }
}

// Copies pointers without ownership. The nodes must therefore outlive their use through this
// state, even when Source owns them.
void TVRML1State::Assign(const TVRML1State &Source)
{
  for (Integer I = 0; I < VRML1StateNodeCount; ++I) {
    const auto Kind = static_cast<TVRML1StateNode>(I);
    SetNode(Kind, Source.Nodes(Kind));
  }
}

// Lights and clip planes ------------------------------------------------------------------------

TVector4 TLightInstance::Position() const
{
  // Homogeneous form: w is 1 for a light with a place and 0 for one that has only a direction. The
  // latter is negated to point towards the light, so direction (0, 0, -1) gives (0, 0, 1, 0).
  if (dynamic_cast<const TAbstractPositionalLightNode *>(Node))
    return TVector4(Location.X, Location.Y, Location.Z, 1);
  return TVector4(-Direction.X, -Direction.Y, -Direction.Z, 0);
}

TVector3 TLightInstance::Contribution(const TVector3 &Point, const TVector3 &Normal,
                                      const TX3DGraphTraverseState &State, const TVector3 &CamPosition) const
{
  TMaterialInfo *Material = State.MaterialInfo();
  if (Material == nullptr || Node == nullptr || !Node->FdOn->Value())
    return TVector3(0, 0, 0);
  const auto *Positional = dynamic_cast<const TAbstractPositionalLightNode *>(Node);

  Single Attenuation = 1;
  TVector3 L = -Direction;
  if (Positional != nullptr) {
    const TVector3 A = Positional->FdAttenuation->Value();
    // The distance is needed only when the linear or quadratic factor is set. The divisor is at
    // least 1, so a light never gets brighter than its own intensity: factors (0, 0, 1) give 1/4
    // at distance 2, but 1 at distance 0.5.
    if (A.Y != 0 || A.Z != 0) {
      const Single D = (Point - Location).Length();
      Attenuation = 1 / std::max(A.X + A.Y * D + A.Z * D * D, 1.0f);
    } else
      Attenuation = 1 / std::max(A.X, 1.0f);
    // Points from the surface to the light. If both coincide the vector stays zero, which avoids a
    // division by zero in Normalize.
    L = Location - Point;
    if (L.Length() != 0)
      L = L.Normalize();
  }
  // Lit from both sides.
  TVector3 N = Normal;
  if (TVector3::DotProduct(N, L) < 0)
    N = -N;

  Single Spot = 1;
  if (const auto *X3DSpot = dynamic_cast<const TSpotLightNode *>(Node)) {
    // Angle between the spot's axis and the ray to the point. Rounding can push the cosine
    // slightly past 1, where acos would return NaN, hence the clamp.
    const Single Alpha = std::acos(std::clamp(-TVector3::DotProduct(L, Direction), -1.0f, 1.0f));
    const Single CutOff = X3DSpot->FdCutOffAngle->Value(), Beam = X3DSpot->FdBeamWidth->Value();
    // Dark from the cut-off outwards, full inside the beam, linear between. With cut-off 0.8, beam
    // 0.4 and angle 0.6 the factor is (0.6 - 0.8) / (0.4 - 0.8) = 0.5. The last case implies beam
    // < angle < cut-off, so the divisor is not zero.
    if (CutOff <= Alpha)
      Spot = 0;
    else if (Beam >= Alpha)
      Spot = 1;
    else
      Spot = (Alpha - CutOff) / (Beam - CutOff);
  } else if (const auto *Spot1 = dynamic_cast<const TSpotLightNode_1 *>(Node)) {
    // The VRML 1.0 spot falls off as a power of the cosine and drops to 0 beyond the cut-off. The
    // base is kept from going negative, since pow would give NaN for a fractional exponent.
    const Single K = -TVector3::DotProduct(L, Direction);
    Spot = std::acos(std::clamp(K, -1.0f, 1.0f)) > Spot1->FdCutOffAngle->Value()
               ? 0
               : std::pow(std::max(K, 0.0f), Spot1->SpotExponent());
  }

  const Single Intensity = Node->FdIntensity->Value();
  // Stays zero for a material that is neither Phong nor physical.
  TVector3 Sum(0, 0, 0);
  if (auto *Phong = dynamic_cast<TPhongMaterialInfo *>(Material)) {
    // The ambient part uses its own intensity, yet attenuation and the spot factor still reduce it
    // at the end.
    Sum += Phong->AmbientColor() * Node->FdAmbientIntensity->Value();
    // N has been turned towards L, so the product is not negative and needs no clamp.
    Sum += Phong->DiffuseColor() * (TVector3::DotProduct(N, L) * Intensity);
    TVector3 V = CamPosition - Point;
    if (V.Length() != 0)
      V = V.Normalize();
    // Half vector between viewer and light. It is zero when the two are exactly opposite, and is
    // then left unnormalized.
    TVector3 H = V + L;
    if (H.Length() != 0)
      H = H.Normalize();
    Sum += Phong->SpecularColor() *
           (std::pow(std::max(TVector3::DotProduct(N, H), 0.0f), Phong->ShininessExp()) * Intensity);
  } else if (auto *Physical = dynamic_cast<TPhysicalMaterialInfo *>(Material))
    Sum += Physical->BaseColor() * (TVector3::DotProduct(N, L) * Intensity);

  const TVector3 Color = Node->FdColor->Value();
  const Single Factor = Attenuation * Spot;
  return TVector3(Color.X * Factor * Sum.X, Color.Y * Factor * Sum.Y, Color.Z * Factor * Sum.Z);
}

Integer TLightInstancesList::IndexOfNode(const TAbstractLightNode *Node) const
{
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].Node == Node)
      return static_cast<Integer>(I);
  return -1;
}

// Returns a pointer into Items, not a copy, so it holds only until the list changes.
TLightInstance *TLightInstancesList::FindName(const std::string &Name)
{
  for (TLightInstance &L : Items)
    if (L.Node && L.Node->X3DName() == Name)
      return &L;
  return nullptr;
}

// Order matters: the same lights in another sequence are unequal. Only the node and transform of
// each instance are compared.
bool TLightInstancesList::Equals(const TLightInstancesList *Other) const
{
  if (!Other || Other->Items.size() != Items.size())
    return false;
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].Node != Other->Items[I].Node ||
        !MatricesBitwiseEqual(Items[I].Transform, Other->Items[I].Transform))
      return false;
  return true;
}

Integer TClipPlaneList::IndexOfNode(const TClipPlaneNode *Node) const
{
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].Node == Node)
      return static_cast<Integer>(I);
  return -1;
}

bool TClipPlaneList::Equals(const TClipPlaneList *Other) const
{
  if (!Other || Other->Items.size() != Items.size())
    return false;
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].Node != Other->Items[I].Node ||
        !MatricesBitwiseEqual(Items[I].Transform, Other->Items[I].Transform))
      return false;
  return true;
}

void TPointingDeviceSensorList::Assign(const TPointingDeviceSensorList &Source)
{
  // Reuses the vector's capacity: no allocation once the list has grown.
  Clear();
  for (Integer I = 0; I < Source.Count(); ++I)
    Add(Source.Items(I));
  Transformation = Source.Transformation;
}

// TX3DGraphTraverseState --------------------------------------------------------------------------

TX3DGraphTraverseState::TX3DGraphTraverseState()
    : FVRML1State(std::make_unique<TVRML1State>()),
      FPointingDeviceSensors(std::make_unique<TPointingDeviceSensorList>())
{
  ResetValues();
}

TX3DGraphTraverseState::TX3DGraphTraverseState(const TX3DGraphTraverseState &Source)
    : TObject(), FVRML1State(std::make_unique<TVRML1State>()),
      FPointingDeviceSensors(std::make_unique<TPointingDeviceSensorList>())
{
  Assign(Source);
}

TX3DGraphTraverseState::~TX3DGraphTraverseState() = default;

// Leaves lights, clip planes, effects and sensors alone; Clear handles those. The constructor can
// call this directly because its lists start out empty.
void TX3DGraphTraverseState::ResetValues()
{
  Transformation.Init();
  TextureTransformation = TMatrix4::Identity();
  // Borrows the default nodes instead of creating new ones, and throws if the globals have not
  // been created.
  FVRML1State->Assign(VRML1DefaultState());
  ShapeNode = nullptr;
  Appearance = nullptr;
  InsideInline = 0;
  InsidePrototype = 0;
  InsideIgnoreCollision = 0;
  InsideInvisible = 0;
  Humanoid = nullptr;
  Skin = nullptr;
  LocalFog = nullptr;
}

void TX3DGraphTraverseState::Clear()
{
  ResetValues();
  // The sensor list object is kept because it always exists, whereas the other three are dropped:
  // a null pointer there means that there are none.
  FPointingDeviceSensors->Clear();
  FLights.reset();
  FClipPlanes.reset();
  FEffects.reset();
}

void TX3DGraphTraverseState::Assign(const TX3DGraphTraverseState &Source)
{
  // Without this test a self-assignment would clear the effects and sensors before copying them.
  if (&Source == this)
    return;
  Transformation = Source.Transformation;
  if (Source.FClipPlanes) {
    // A list left from an earlier use of this slot is filled again rather than replaced.
    if (!FClipPlanes)
      FClipPlanes = std::make_unique<TClipPlaneList>();
    FClipPlanes->Items = Source.FClipPlanes->Items;
  } else
    FClipPlanes.reset();
  if (Source.FEffects) {
    if (!FEffects)
      FEffects = std::make_unique<TX3DNodeList>();
    FEffects->Clear();
    for (Integer I = 0; I < Source.FEffects->Count(); ++I)
      FEffects->Add(Source.FEffects->Items(I));
  } else
    FEffects.reset();
  TextureTransformation = Source.TextureTransformation;
  FVRML1State->Assign(*Source.FVRML1State);
  ShapeNode = Source.ShapeNode;
  Appearance = Source.Appearance;
  InsideInline = Source.InsideInline;
  InsidePrototype = Source.InsidePrototype;
  InsideIgnoreCollision = Source.InsideIgnoreCollision;
  InsideInvisible = Source.InsideInvisible;
  Humanoid = Source.Humanoid;
  Skin = Source.Skin;
  LocalFog = Source.LocalFog;
  FPointingDeviceSensors->Assign(*Source.FPointingDeviceSensors);
  if (Source.FLights) {
    if (!FLights)
      FLights = std::make_unique<TLightInstancesList>();
    FLights->Items = Source.FLights->Items;
  } else
    FLights.reset();
}

void TX3DGraphTraverseState::AddLight(const TLightInstance &Instance)
{
  if (!FLights)
    FLights = std::make_unique<TLightInstancesList>();
  FLights->Items.push_back(Instance);
}

TClipPlane *TX3DGraphTraverseState::AddClipPlane()
{
  if (!FClipPlanes)
    FClipPlanes = std::make_unique<TClipPlaneList>();
  // The caller fills in the new entry through this pointer and should do so before adding another
  // plane, as growth may move the entries.
  return &FClipPlanes->Items.emplace_back();
}

void TX3DGraphTraverseState::AddEffect(TX3DNode *Effect)
{
  if (!FEffects)
    FEffects = std::make_unique<TX3DNodeList>();
  FEffects->Add(Effect);
}

// Lights, clip planes, effects, sensors, Appearance and the Inside counters are not compared, so
// states that differ only there are equal. IgnoreTransform skips the main matrix but not the
// texture matrix.
bool TX3DGraphTraverseState::EqualsState(const TX3DGraphTraverseState &Other, bool IgnoreTransform) const
{
  if (!IgnoreTransform && !MatricesBitwiseEqual(Transform(), Other.Transform()))
    return false;
  if (!MatricesBitwiseEqual(TextureTransformation, Other.TextureTransformation) ||
      ShapeNode != Other.ShapeNode || LocalFog != Other.LocalFog)
    return false;
  for (Integer I = 0; I < VRML1StateNodeCount; ++I) {
    const auto Kind = static_cast<TVRML1StateNode>(I);
    if (FVRML1State->Nodes(Kind) != Other.FVRML1State->Nodes(Kind))
      return false;
  }
  return true;
}

bool TX3DGraphTraverseState::IsSkinnedShape() const
{
  if (!Skin || !ShapeNode)
    return false;
  // The Skin node's fields come from its table; look the field up by name.
  auto *Shapes = dynamic_cast<TMFNode *>(static_cast<TX3DNode *>(Skin)->FieldByName("shapes", false));
  return Shapes && Shapes->IndexOf(static_cast<const TX3DNode *>(ShapeNode)) != -1;
}

// TX3DGraphTraverseStateStack ---------------------------------------------------------------------

TX3DGraphTraverseState &TX3DGraphTraverseStateStack::NextSlot()
{
  // Growing moves only the owning pointers, not the states, so a reference to a state further down
  // stays valid. FCount is left to the caller, which raises it after filling the slot; if filling
  // throws, the stack's depth is unchanged.
  if (FCount == Capacity())
    FItems.resize(FItems.size() + 8);
  auto &Slot = FItems[static_cast<size_t>(FCount)];
  if (!Slot)
    Slot = std::make_unique<TX3DGraphTraverseState>();
  return *Slot;
}

void TX3DGraphTraverseStateStack::PushClear()
{
  // The slot may still hold values from a popped state, so it has to be cleared before use.
  NextSlot().Clear();
  ++FCount;
}

void TX3DGraphTraverseStateStack::Push()
{
  if (FCount == 0)
    throw EInternalError("TX3DGraphTraverseStateStack.Push needs a state below");
  TX3DGraphTraverseState &Slot = NextSlot();
  // The state below is looked up after NextSlot, which may have resized FItems.
  Slot.Assign(*FItems[static_cast<size_t>(FCount - 1)]);
  ++FCount;
}

void TX3DGraphTraverseStateStack::PushState(const TX3DGraphTraverseState &State)
{
  NextSlot().Assign(State);
  ++FCount;
}

void TX3DGraphTraverseStateStack::Pop()
{
  if (FCount == 0)
    throw EInternalError("TX3DGraphTraverseStateStack.Pop on an empty stack");
  // The state object stays in its slot for the next push, so a reference to the popped state will
  // later see other values.
  --FCount;
}

// Globals -------------------------------------------------------------------------------------------

namespace {
TGlobalOwner<TVRML1State> GVRML1DefaultState;
TGlobalOwner<TX3DGraphTraverseStateStack> GGlobalTraverseStateStack;
} // namespace

void CreateTraverseGlobals()
{
  GVRML1DefaultState = std::make_unique<TVRML1State>();
  GVRML1DefaultState->CreateNodes();
  GGlobalTraverseStateStack = std::make_unique<TX3DGraphTraverseStateStack>();
}

void FreeTraverseGlobals()
{
  // States on the stack borrow the default nodes, and their destructors release only nodes they
  // own, so these pointers are not followed after the defaults are gone.
  GVRML1DefaultState.reset();
  GGlobalTraverseStateStack.reset();
}

TVRML1State &VRML1DefaultState()
{
  // Fails with a clear message instead of dereferencing null when a state is built too early or
  // after FreeTraverseGlobals.
  if (!GVRML1DefaultState)
    throw EInternalError("VRML1DefaultState used before InitializeZelmarX3D");
  return *GVRML1DefaultState;
}

TX3DGraphTraverseStateStack &GlobalTraverseStateStack()
{
  if (!GGlobalTraverseStateStack)
    throw EInternalError("GlobalTraverseStateStack used before InitializeZelmarX3D");
  return *GGlobalTraverseStateStack;
}

} // namespace zelmar
