#pragma once
// The state a node sees while the scene graph is traversed (TX3DGraphTraverseState)
// and the stack of such states (TX3DGraphTraverseStateStack), which keeps its state
// objects after a pop and reuses them, so that a traversal allocates states only
// once per depth. Also the VRML 1.0 current-property nodes (TVRML1State) and the
// light and clip-plane records collected in a state.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

class TAbstractLightNode;
class TClipPlaneNode;
class TAbstractShapeNode;
class TAppearanceNode;
class TMaterialInfo;
class TAbstractTextureNode;
class TBlendModeNode;
class THAnimHumanoidNode;
class TSkinNode;
class TLocalFogNode;

/* The VRML 1.0 nodes that set a current property for the nodes after them. */
enum class TVRML1StateNode : Integer {
  vsCoordinate3,
  vsShapeHints,
  vsFontStyle,
  vsMaterial,
  vsMaterialBinding,
  vsNormal,
  vsNormalBinding,
  vsTexture2,
  vsTextureCoordinate2
};
inline constexpr Integer VRML1StateNodeCount = 9;

/* The node class that makes the default of Kind. */
TX3DNodeClass VRML1StateNodeClass(TVRML1StateNode Kind);
/* The kind whose class is exactly NodeClass; none when it is no VRML 1.0 state class. */
std::optional<TVRML1StateNode> VRML1StateNodeKind(TX3DNodeClass NodeClass);

/* The nine VRML 1.0 current-property nodes. A node is owned only when set by SetOwnNode. */
class TVRML1State : public TObject {
  ZELMAR_CLASS_NAME(TVRML1State)
public:
  TVRML1State() = default;
  ~TVRML1State() override;
  TVRML1State(const TVRML1State &) = delete;
  TVRML1State &operator=(const TVRML1State &) = delete;

  TX3DNode *Nodes(TVRML1StateNode Kind) const { return FNodes[static_cast<size_t>(Kind)]; }
  bool OwnsNodes(TVRML1StateNode Kind) const { return FOwnsNodes[static_cast<size_t>(Kind)]; }
  /* Stores Node, not owned; an owned previous node is freed. Nothing when Node is already there. */
  void SetNode(TVRML1StateNode Kind, TX3DNode *Node);
  /* SetNode, then the node is owned. */
  void SetOwnNode(TVRML1StateNode Kind, TX3DNode *Node);
  /* A new, owned node of each kind's class. */
  void CreateNodes();
  /* Source's nodes, none owned. */
  void Assign(const TVRML1State &Source);

  TX3DNode *Coordinate3() const { return Nodes(TVRML1StateNode::vsCoordinate3); }
  TX3DNode *ShapeHints() const { return Nodes(TVRML1StateNode::vsShapeHints); }
  TX3DNode *FontStyle() const { return Nodes(TVRML1StateNode::vsFontStyle); }
  TX3DNode *Material() const { return Nodes(TVRML1StateNode::vsMaterial); }
  TX3DNode *MaterialBinding() const { return Nodes(TVRML1StateNode::vsMaterialBinding); }
  TX3DNode *Normal() const { return Nodes(TVRML1StateNode::vsNormal); }
  TX3DNode *NormalBinding() const { return Nodes(TVRML1StateNode::vsNormalBinding); }
  TX3DNode *Texture2() const { return Nodes(TVRML1StateNode::vsTexture2); }
  TX3DNode *TextureCoordinate2() const { return Nodes(TVRML1StateNode::vsTextureCoordinate2); }

private:
  std::array<TX3DNode *, VRML1StateNodeCount> FNodes{};
  std::array<bool, VRML1StateNodeCount> FOwnsNodes{};
};

/* A light met by traversal (or placed in world coordinates, like a headlight). */
struct TLightInstance {
  TAbstractLightNode *Node = nullptr;
  TMatrix4 Transform = TMatrix4::Identity();
  Single TransformScale = 1;
  TVector3 Location{};
  TVector3 Direction{};
  Single Radius = 0;
  bool WorldCoordinates = false;

  /* (Location, 1) for a positional light, (-Direction, 0) otherwise. */
  TVector4 Position() const;
  /* The colour this light adds at Point (world space, Normal of unit length) to a surface
     of State's material seen from CamPosition: attenuation, spot factor, and the ambient,
     diffuse and specular terms of the X3D lighting model, lit from both sides. Black for
     a light that is off or a state without material information. */
  TVector3 Contribution(const TVector3 &Point, const TVector3 &Normal, const TX3DGraphTraverseState &State,
                        const TVector3 &CamPosition) const;
};

class TLightInstancesList : public TObject {
  ZELMAR_CLASS_NAME(TLightInstancesList)
public:
  std::vector<TLightInstance> Items;

  Integer Count() const { return static_cast<Integer>(Items.size()); }
  Integer IndexOfNode(const TAbstractLightNode *Node) const;
  /* The first instance whose node has that X3DName (case-sensitive); null when none. */
  TLightInstance *FindName(const std::string &Name);
  /* Same count and, index by index, the same node and a bitwise-equal Transform. */
  bool Equals(const TLightInstancesList *Other) const;
};

struct TClipPlane {
  TClipPlaneNode *Node = nullptr;
  TMatrix4 Transform = TMatrix4::Identity();
};

class TClipPlaneList : public TObject {
  ZELMAR_CLASS_NAME(TClipPlaneList)
public:
  std::vector<TClipPlane> Items;

  Integer Count() const { return static_cast<Integer>(Items.size()); }
  Integer IndexOfNode(const TClipPlaneNode *Node) const;
  bool Equals(const TClipPlaneList *Other) const;
};

/* The pointing-device sensors acting on the nodes below, with the transformation
   under which they were met. Does not own the nodes. */
class TPointingDeviceSensorList : public TX3DNodeList {
  ZELMAR_CLASS_NAME(TPointingDeviceSensorList)
public:
  TTransformation Transformation{};
  /* Items and Transformation of Source. */
  void Assign(const TPointingDeviceSensorList &Source);
};

class TX3DGraphTraverseState : public TObject {
  ZELMAR_CLASS_NAME(TX3DGraphTraverseState)
public:
  /* Identity transformations, the default VRML 1.0 nodes, everything else empty. */
  TX3DGraphTraverseState();
  /* A copy of Source (Assign). */
  explicit TX3DGraphTraverseState(const TX3DGraphTraverseState &Source);
  ~TX3DGraphTraverseState() override;
  TX3DGraphTraverseState &operator=(const TX3DGraphTraverseState &) = delete;

  /* Back to what the constructor gives; frees Lights, ClipPlanes and Effects. */
  void Clear();
  void Assign(const TX3DGraphTraverseState &Source);
  /* Appends a copy of Instance (Lights is created when needed). */
  void AddLight(const TLightInstance &Instance);
  /* Appends an empty record for the caller to fill (ClipPlanes is created when needed). */
  TClipPlane *AddClipPlane();

  const TMatrix4 &Transform() const { return Transformation.Transform; }
  const TMatrix4 &InverseTransform() const { return Transformation.InverseTransform; }
  /* Same transform matrix (unless IgnoreTransform), texture transformation, shape,
     local fog and VRML 1.0 nodes. */
  bool EqualsState(const TX3DGraphTraverseState &Other, bool IgnoreTransform) const;
  /* Skin and ShapeNode are set and the skin's shapes hold ShapeNode. */
  bool IsSkinnedShape() const;
  /* The material information of the current shape: without Appearance none; else
     that of the appearance's material node, else the appearance's fallback (defined
     with the Shape nodes). */
  TMaterialInfo *MaterialInfo() const;
  /* The texture that modulates the main colour (MaterialInfo's MainTexture), or null
     without material information; the second form also gives the index of the texture
     coordinates it uses in the shape's geometry (-1: the default ones, or no material). */
  TAbstractTextureNode *MainTexture() const;
  TAbstractTextureNode *MainTextureWithCoordIndex(Integer &CoordIndex) const;
  /* The appearance's blendMode when it is a BlendMode node, else null. */
  TBlendModeNode *BlendMode() const;

  TVRML1State &VRML1State() { return *FVRML1State; }
  const TVRML1State &VRML1State() const { return *FVRML1State; }
  /* Null until the first AddLight. */
  TLightInstancesList *Lights() const { return FLights.get(); }
  /* Null until the first AddClipPlane. */
  TClipPlaneList *ClipPlanes() const { return FClipPlanes.get(); }
  TPointingDeviceSensorList &PointingDeviceSensors() { return *FPointingDeviceSensors; }
  /* The effect nodes in scope; null until the first AddEffect. */
  TX3DNodeList *Effects() const { return FEffects.get(); }
  void AddEffect(TX3DNode *Effect);

  TTransformation Transformation{};
  TMatrix4 TextureTransformation = TMatrix4::Identity();
  TAbstractShapeNode *ShapeNode = nullptr;
  TAppearanceNode *Appearance = nullptr;
  Integer InsideInline = 0;
  Integer InsidePrototype = 0;
  Integer InsideIgnoreCollision = 0;
  Integer InsideInvisible = 0;
  THAnimHumanoidNode *Humanoid = nullptr;
  TSkinNode *Skin = nullptr;
  TLocalFogNode *LocalFog = nullptr;

private:
  void ResetValues();

  std::unique_ptr<TVRML1State> FVRML1State;
  std::unique_ptr<TLightInstancesList> FLights;
  std::unique_ptr<TPointingDeviceSensorList> FPointingDeviceSensors;
  std::unique_ptr<TClipPlaneList> FClipPlanes;
  std::unique_ptr<TX3DNodeList> FEffects;
};

/* Grouping nodes push a copy of the top, change it and pop it after their children.
   Popped states stay in their slots and are reused by later pushes. Pushes and pops
   must pair; Top needs Count > 0, PreviousTop Count > 1, Push a state below. */
class TX3DGraphTraverseStateStack : public TObject {
  ZELMAR_CLASS_NAME(TX3DGraphTraverseStateStack)
public:
  TX3DGraphTraverseStateStack() = default;
  TX3DGraphTraverseStateStack(const TX3DGraphTraverseStateStack &) = delete;
  TX3DGraphTraverseStateStack &operator=(const TX3DGraphTraverseStateStack &) = delete;

  /* Count := 0; the states are kept. */
  void Clear() { FCount = 0; }
  /* A cleared state on top. */
  void PushClear();
  /* A copy of the top on top. */
  void Push();
  /* A copy of State on top. */
  void PushState(const TX3DGraphTraverseState &State);
  void Pop();
  TX3DGraphTraverseState &Top() const { return *FItems[static_cast<size_t>(FCount - 1)]; }
  TX3DGraphTraverseState &PreviousTop() const { return *FItems[static_cast<size_t>(FCount - 2)]; }
  Integer Count() const { return FCount; }
  /* Slots allocated so far (grows by 8). */
  Integer Capacity() const { return static_cast<Integer>(FItems.size()); }

private:
  TX3DGraphTraverseState &NextSlot();

  std::vector<std::unique_ptr<TX3DGraphTraverseState>> FItems;
  Integer FCount = 0;
};

/* Start-up and shutdown of the default VRML 1.0 state (its nine default nodes) and of
   the stack used by TX3DNode::Traverse. */
void CreateTraverseGlobals();
void FreeTraverseGlobals();
/* Raise EInternalError before CreateTraverseGlobals. */
TVRML1State &VRML1DefaultState();
TX3DGraphTraverseStateStack &GlobalTraverseStateStack();

} // namespace zelmar
