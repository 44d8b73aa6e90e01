// Conversion of IFC models to X3D node graphs, and of moved Transforms back to placements.

#include "engine/ifc/ifc_x3d.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_operations.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/base/numeric_utils.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

// Exists just while Load runs. A non-null BuildState() is therefore also the sign, read by the
// ApplyToTransform methods, that a graph is under construction.
struct TZelmarIfcMapping::TBuildState {
  /* placement -> the Transform it was applied to. */
  std::unordered_map<TIfcObjectPlacement *, TTransformNode *> PlacementTransform;
  /* Transform -> the PlacementRelTo of the placement applied to it, in insertion order. */
  std::vector<std::pair<TTransformNode *, TIfcObjectPlacement *>> TransformRelTo;
  /* IFC objects being built on the current path (a cycle returns to one of them); at most
     IfcMaxBuildDepth, so a search is cheaper than a hashed set. */
  std::vector<const TIfcPersistent *> OnPath;
};

namespace {

const char *Category = "IFC";

/* Enters AObject on the build path; false (with a warning) for a cycle or too deep nesting. */
class TBuildGuard {
public:
  // A null object is refused silently, so callers can pass an optional item without testing it.
  // Without a state there is no path to track and the object is accepted.
  TBuildGuard(TZelmarIfcMapping::TBuildState *State, const TIfcPersistent *Object)
      : FState(State), FObject(Object)
  {
    if (!FState || !FObject) {
      FOk = FObject != nullptr;
      return;
    }
    auto &Path = FState->OnPath;
    // The limit bounds the recursion of the builder, which takes at least one guard per level.
    if (static_cast<int>(Path.size()) >= IfcMaxBuildDepth) {
      WriteWarning(Category, Format("Nesting deeper than %d objects at %s, skipping",
                                    {IfcMaxBuildDepth, FObject->ClassName()}));
      return;
    }
    // Just the current path is searched. An object reached again through another branch is no
    // cycle and is built a second time.
    if (std::find(Path.begin(), Path.end(), FObject) != Path.end()) {
      WriteWarning(Category, Format("Cycle through %s, skipping", {FObject->ClassName()}));
      return;
    }
    Path.push_back(FObject);
    // FEntered is kept apart from FOk because an object accepted without a state was never pushed
    // and must not be popped.
    FOk = FEntered = true;
  }
  // Guards are local variables and end in the reverse order of their creation, so the last entry
  // of the path is this guard's own.
  ~TBuildGuard()
  {
    if (FEntered)
      FState->OnPath.pop_back();
  }
  // A copy would pop the path twice.
  TBuildGuard(const TBuildGuard &) = delete;
  TBuildGuard &operator=(const TBuildGuard &) = delete;
  bool Ok() const { return FOk; }

private:
  TZelmarIfcMapping::TBuildState *FState;
  const TIfcPersistent *FObject;
  bool FOk = false;
  bool FEntered = false;
};

/* How many holders one shared node gets before an equal one is made. A node finds a holder that lets
   go by a search of its parent list, so a bounded list keeps freeing the graph linear. */
constexpr Integer SharedNodeHolders = 128;

/* Nodes that many built nodes hold (USE) instead of equal copies of their own: metadata sets and
   strings of equal content and the default surface and line appearances. Each is kept alive while
   the graph is built (a holder may let go of it meanwhile) and freed at the end when unused. Nodes
   are fresh and in no scene: their fields are set directly, without events. */
class TSharedNodes {
public:
  using TMetadataPair = std::pair<std::string_view, std::string_view>;

  // Keeps a reference to BaseUrl, so the string must outlive this object.
  explicit TSharedNodes(const std::string &BaseUrl) : FBaseUrl(BaseUrl) {}
  ~TSharedNodes()
  {
    // A node not visited yet is still kept alive, so freeing one never reaches a later entry.
    for (TX3DNode *Node : FAll) {
      // Ends the hold taken in Keep. A node that the graph took is left alone by FreeIfUnused; one
      // without holders, such as an appearance whose shapes all went over to an adjusted look, is
      // freed.
      Node->KeepAliveEnd();
      Node->FreeIfUnused();
    }
  }
  TSharedNodes(const TSharedNodes &) = delete;
  TSharedNodes &operator=(const TSharedNodes &) = delete;

  /* Gives Node a metadata set of MetadataString entries for the pairs whose value is not empty
     (none when all are empty). Node must have no metadata yet. */
  void SetMetadata(TAbstractNode *Node, std::initializer_list<TMetadataPair> Pairs)
  {
    // The key is the name and value of each non-empty pair, in order. A class name "TIfcWall" with
    // an empty IFC_Name gives the same key as the class name alone, so both nodes share one set.
    FKey.clear();
    for (const auto &[Name, Value] : Pairs)
      if (!Value.empty())
        AppendKey(Name, Value);
    // Returning before the look-up keeps an empty set out of FSets.
    if (FKey.empty())
      return;
    // A new key starts with a null slot. A set that already has 128 holders keeps them, but the
    // slot moves on to a fresh equal set, so the 129th node begins a new one.
    TMetadataSetNode *&Set = FSets[FKey];
    if (!Set || Set->ParentFieldsCount() >= SharedNodeHolders) {
      static const std::string ContainerName = "ContainerForAllMetadataValues";
      Set = Keep(TMetadataSetNode::Create("", FBaseUrl));
      Set->FdName->SetValue(ContainerName);
      for (const auto &[Name, Value] : Pairs)
        if (!Value.empty())
          Set->FdValue->Add(String(Name, Value));
    }
    Node->FdMetadata->SetValue(Set);
  }

  /* The material of a shared appearance: lit (a Material: diffuse, emissive) or not (an
     UnlitMaterial: emissive), and its transparency. */
  struct TLook {
    bool Lit = true;
    TVector3 Diffuse{0, 0, 0};
    TVector3 Emissive{0, 0, 0};
    Single Transparency = 0;
    bool operator==(const TLook &Other) const
    {
      // The comparison is exact: colours that differ by a rounding error are separate looks, and a
      // look with a NaN component matches nothing, not even itself.
      const auto Same = [](const TVector3 &A, const TVector3 &B) {
        return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
      };
      return Lit == Other.Lit && Same(Diffuse, Other.Diffuse) && Same(Emissive, Other.Emissive) &&
             Transparency == Other.Transparency;
    }
  };

  /* A shared Appearance of Look. */
  TAppearanceNode *Appearance(const TLook &Look)
  {
    // The search is linear, so the number of distinct looks should stay small.
    auto Found =
        std::find_if(FLooks.begin(), FLooks.end(), [&](const auto &Entry) { return Entry.first == Look; });
    if (Found == FLooks.end())
      Found = FLooks.insert(FLooks.end(), {Look, nullptr});
    // This is a reference into the vector, so nothing below may insert into FLooks while it is in
    // use.
    TAppearanceNode *&Appearance = Found->second;
    if (!Appearance || Appearance->ParentFieldsCount() >= SharedNodeHolders) {
      Appearance = Keep(TAppearanceNode::Create("", FBaseUrl));
      if (Look.Lit) {
        // Each Appearance gets a Material of its own, which keeps the holder count of the Material
        // at one however many shapes use the Appearance.
        auto *Material = Keep(TMaterialNode::Create("", FBaseUrl));
        Material->SetDiffuseColor(Look.Diffuse);
        Material->SetEmissiveColor(Look.Emissive);
        Material->SetTransparency(Look.Transparency);
        Appearance->SetMaterial(Material);
      } else {
        auto *Unlit = Keep(TUnlitMaterialNode::Create("", FBaseUrl));
        Unlit->SetEmissiveColor(Look.Emissive);
        Unlit->SetTransparency(Look.Transparency);
        Appearance->SetMaterial(Unlit);
      }
      // An appearance replaced in FLooks for having too many holders stays registered here, so
      // LookOf still recognises it. The pointer cannot come to mean another node, because Keep
      // holds the node until this object ends.
      FAppearances.emplace(Appearance, Look);
    }
    return Appearance;
  }

  /* A lit Appearance with a default Material. */
  TAppearanceNode *SurfaceAppearance()
  {
    // The default colours are read once from a temporary Material instead of being repeated here,
    // so they follow the node's own defaults.
    if (!FSurfaceLook) {
      TX3DNode *Default = TMaterialNode::Create("", FBaseUrl);
      auto *Material = static_cast<TMaterialNode *>(Default);
      FSurfaceLook = TLook{true, Material->FdDiffuseColor->Value(), Material->FdEmissiveColor->Value(),
                           Material->FdTransparency->Value()};
      // Just the values were wanted; the node was never given to a holder.
      FreeIfUnusedAndNil(Default);
    }
    return Appearance(*FSurfaceLook);
  }

  /* An Appearance of lines: unlit, of Color, half transparent. */
  TAppearanceNode *LineAppearance(const TVector3 &Color)
  {
    // The diffuse colour has no effect on an unlit look but takes part in the comparison, so it is
    // given a fixed value.
    return Appearance(TLook{false, {0, 0, 0}, Color, 0.5f});
  }

  /* The look of Appearance when it is a shared one (which must not be changed for one holder),
     else null. */
  const TLook *LookOf(const TX3DNode *Appearance) const
  {
    // Null tells AdjustMaterialsOf that the appearance belongs to its shape and may be changed in
    // place.
    auto Found = FAppearances.find(Appearance);
    return Found == FAppearances.end() ? nullptr : &Found->second;
  }

private:
  const std::string &FBaseUrl;
  std::vector<TX3DNode *> FAll;
  /* The shared appearances with their looks. */
  std::unordered_map<const TX3DNode *, TLook> FAppearances;
  // Holds the current appearance of each look, the one that is handed out next, while FAppearances
  // also knows the full ones.
  std::vector<std::pair<TLook, TAppearanceNode *>> FLooks;
  std::optional<TLook> FSurfaceLook;
  std::unordered_map<std::string, TMetadataSetNode *> FSets;
  std::unordered_map<std::string, TMetadataStringNode *> FStrings;
  /* Reused for every look-up, so that a look-up allocates nothing. */
  std::string FKey;

  // Must be called once per node, since the destructor ends exactly one hold for each entry of
  // FAll.
  template <class T> T *Keep(T *Node)
  {
    Node->KeepAliveBegin();
    FAll.push_back(Node);
    return Node;
  }
  // The NUL after each part keeps different pairs from running together: "ab" with "c" and "a"
  // with "bc" would otherwise give equal keys.
  void AppendKey(std::string_view Name, std::string_view Value)
  {
    FKey.append(Name);
    FKey.push_back('\0');
    FKey.append(Value);
    FKey.push_back('\0');
  }
  // Strings are shared on their own, below the sets: two walls with different names have different
  // sets, but both sets hold the same IFC_ClassName string until it reaches the holder limit.
  TMetadataStringNode *String(std::string_view Name, std::string_view Value)
  {
    std::string Key(Name);
    Key.push_back('\0');
    Key.append(Value);
    TMetadataStringNode *&Str = FStrings[Key];
    if (!Str || Str->ParentFieldsCount() >= SharedNodeHolders) {
      Str = Keep(TMetadataStringNode::Create("", FBaseUrl));
      Str->FdName->SetValue(std::string(Name));
      Str->FdValue->Items().Add(std::string(Value));
    }
    return Str;
  }
};

// A missing point counts as the origin.
TVector3 PointOf(TIfcCartesianPoint *Point)
{
  return Point ? Point->Coordinates()->Value() : TVector3{0, 0, 0};
}

/* The slices of a circle or ellipse of the larger radius R: 16 to 32 for R from 0.25 to 1,
   32 to 64 for R from 1 to 5, clamped, nearest with halves to even. */
Integer CircleSlices(Single R)
{
  // Both ranges give 32 at R = 1, so there is no jump between them. R = 3 is halfway from 1 to 5
  // and gives 48; R = 0.1 is clamped and gives 16.
  const Extended S = R >= 1 ? MapRangeClamped(Extended(R), 1.0L, 5.0L, 32.0L, 64.0L)
                            : MapRangeClamped(Extended(R), 0.25L, 1.0L, 16.0L, 32.0L);
  // S == S is false just for NaN, whose conversion to an integer would be undefined; such a radius
  // gets the minimum.
  return S == S ? static_cast<Integer>(std::nearbyint(S)) : 16;
}

// Looks at the angle and not at the axis, since an angle of 0 turns nothing about any axis. NaN
// fails the comparisons, so it counts as a transform.
bool IsNoTransform(const TVector3 &Translation, const TVector4 &Rotation)
{
  return std::fabs(Translation.X) <= 1e-4f && std::fabs(Translation.Y) <= 1e-4f &&
         std::fabs(Translation.Z) <= 1e-4f && std::fabs(Rotation.W) <= 1e-4f;
}

/* The points of a 2D or 3D point list (2D points get z = 0). */
TVector3List PointListCoordinates(TIfcCartesianPointList_Spec *List)
{
  // Stays empty for a null list and for a list of any other class.
  TVector3List Result;
  if (auto *L2 = dynamic_cast<TIfcCartesianPointList2D *>(List))
    for (Int64 I = 0; I < L2->CoordList()->Count(); ++I)
      Result.Add(TVector3{(*L2->CoordList())[I].X, (*L2->CoordList())[I].Y, 0});
  else if (auto *L3 = dynamic_cast<TIfcCartesianPointList3D *>(List))
    Result.AddList(*L3->CoordList());
  return Result;
}

/* The 0-based point indexes of every segment of an indexed poly curve; segments of other classes
   warn, segments reaching past the PointCount points are skipped with a warning. */
std::vector<std::vector<Integer>> PolyCurveSegments(TIfcIndexedPolyCurve *Curve, Int64 PointCount)
{
  std::vector<std::vector<Integer>> Result;
  // Remembered until the end, so that a curve with many bad segments warns once.
  bool OutOfRange = false;
  auto *Segments = Curve->Segments();
  for (Integer I = 0; I < Segments->Count(); ++I) {
    auto *Segment = (*Segments)[I];
    if (!Segment)
      continue;
    const TIntegerList *Values = nullptr;
    // Lines and arcs are both returned as the indexes they list, so a caller that joins the points
    // draws an arc as straight pieces through its points.
    if (auto *Line = dynamic_cast<TIfcLineIndex *>(Segment))
      Values = Line->Value();
    else if (auto *Arc = dynamic_cast<TIfcArcIndex *>(Segment))
      Values = Arc->Value();
    else {
      WriteWarning(Category, "Unsupported Segment class: " + std::string(Segment->ClassName()));
      continue;
    }
    std::vector<Integer> Indexes;
    for (Int64 J = 0; J < Values->Count(); ++J) {
      const Integer V = (*Values)[J];
      // One bad index drops its whole segment. With 4 points, the segment (1, 2) gives 0 and 1,
      // while (3, 4, 5) gives nothing. The remaining segments are still read.
      if (V < 1 || V > PointCount) {
        OutOfRange = true;
        Indexes.clear();
        break;
      }
      Indexes.push_back(V - 1);
    }
    // Callers rely on this: they read the first index of a returned segment without testing for an
    // empty one.
    if (!Indexes.empty())
      Result.push_back(std::move(Indexes));
  }
  if (OutOfRange)
    WriteWarning(Category, Format("TIfcIndexedPolyCurve has segments with indexes outside its %d points, "
                                  "skipping them",
                                  {static_cast<Integer>(PointCount)}));
  return Result;
}

// Forward means that the text runs from the low edge to the high one. Text running the other way
// ends at the low edge, so Low then gives fjEnd. None, for an alignment that is absent or not
// understood, gives Default.
TX3DFontJustify EdgeToJustify(TIfcAlignEdge Edge, bool Forward, TX3DFontJustify Default)
{
  switch (Edge) {
  case TIfcAlignEdge::None:
    return Default;
  case TIfcAlignEdge::Low:
    return Forward ? fjBegin : fjEnd;
  case TIfcAlignEdge::Middle:
    return fjMiddle;
  case TIfcAlignEdge::High:
    return Forward ? fjEnd : fjBegin;
  }
  // Reached just by a number outside the enumeration; the switch handles its four values.
  throw EInternalError("EdgeToJustify: Invalid TAlignEdge value");
}

} // namespace

// Both results are set on every path. A part that is missing or not understood stays None, without
// affecting the other: "Top-Left" gives High and Low, and "top-x" gives High and None with a
// warning.
void ParseIfcBoxAlignment(const std::string &AText, TIfcAlignEdge &Horizontal, TIfcAlignEdge &Vertical)
{
  Horizontal = Vertical = TIfcAlignEdge::None;
  std::string Text = AText;
  // The cast matters where char is signed: the bytes of non-ASCII UTF-8 characters would be
  // negative there and would be trimmed like blanks.
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ')
    Text.pop_back();
  std::size_t Start = 0;
  while (Start < Text.size() && static_cast<unsigned char>(Text[Start]) <= ' ')
    ++Start;
  Text = Text.substr(Start);
  // Lowers ASCII letters by hand, so the result does not depend on the locale.
  for (char &C : Text)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  if (Text.empty())
    return;
  if (Text == "center") {
    Horizontal = Vertical = TIfcAlignEdge::Middle;
    return;
  }
  const std::size_t Dash = Text.find('-');
  if (Dash == std::string::npos) {
    WriteWarning(Category, Format("Invalid IfcBoxAlignment for TIfcTextLiteralWithExtent: \"%s\" (it is "
                                  "neither \"center\" nor \"<vertical>-<horizontal>\")",
                                  {AText}));
    return;
  }
  // Split at the first dash, vertical part first. Anything after a second dash stays in the
  // horizontal part, which then matches no known word.
  const std::string V = Text.substr(0, Dash), H = Text.substr(Dash + 1);
  if (V == "top")
    Vertical = TIfcAlignEdge::High;
  else if (V == "middle")
    Vertical = TIfcAlignEdge::Middle;
  else if (V == "bottom")
    Vertical = TIfcAlignEdge::Low;
  else
    WriteWarning(Category, Format("Invalid vertical alignment for TIfcTextLiteralWithExtent: %s", {V}));
  if (H == "left")
    Horizontal = TIfcAlignEdge::Low;
  else if (H == "middle")
    Horizontal = TIfcAlignEdge::Middle;
  else if (H == "right")
    Horizontal = TIfcAlignEdge::High;
  else
    WriteWarning(Category, Format("Invalid horizontal alignment for TIfcTextLiteralWithExtent: %s", {H}));
}

namespace {

/* A FontStyle for text written along APath, aligned in its box by ABoxAlignment. */
TFontStyleNode *TextLiteralFontStyle(TIfcTextPath APath, const std::string &ABoxAlignment,
                                     const std::string &ABaseUrl)
{
  auto *Style = TFontStyleNode::Create("", ABaseUrl);
  // These start as the values for text written to the right, so the cases below change just what
  // differs. An unknown path is treated as Right.
  bool Horizontal = true, LeftToRight = true, TopToBottom = true;
  switch (APath) {
  case TIfcTextPath::Unknown:
  case TIfcTextPath::Right:
    break;
  case TIfcTextPath::Down:
    Horizontal = false;
    break;
  case TIfcTextPath::Left:
    LeftToRight = false;
    break;
  case TIfcTextPath::Up:
    Horizontal = false;
    TopToBottom = false;
    break;
  default:
    throw EInternalError("TextLiteralFontStyle: Invalid TIfcTextPath value");
  }
  Style->SetHorizontal(Horizontal);
  Style->SetLeftToRight(LeftToRight);
  Style->SetTopToBottom(TopToBottom);
  TIfcAlignEdge H, V;
  ParseIfcBoxAlignment(ABoxAlignment, H, V);
  // Justify works along the line of text and JustifyMinor across the lines, so the two edges swap
  // roles for vertical text. Rows that run downwards begin at the top, the high edge, hence
  // Forward is !TopToBottom. For "top-left" on a path to the right, Low read forwards and High
  // read backwards both give fjBegin.
  if (Horizontal) {
    Style->SetJustify(EdgeToJustify(H, LeftToRight, fjBegin));
    Style->SetJustifyMinor(EdgeToJustify(V, !TopToBottom, fjFirst));
  } else {
    Style->SetJustify(EdgeToJustify(V, !TopToBottom, fjBegin));
    Style->SetJustifyMinor(EdgeToJustify(H, LeftToRight, fjFirst));
  }
  return Style;
}

/* The main colour (diffuse when lit, else emissive) times Factor, the opacity at most OpacityLimit;
   when Wireframe, a lit emissive colour becomes the new main colour. */
void AdjustLook(TSharedNodes::TLook &Look, bool Wireframe, const TVector3 &Factor, Single OpacityLimit)
{
  // Main refers into Look, so the product is stored there directly.
  TVector3 &Main = Look.Lit ? Look.Diffuse : Look.Emissive;
  Main = {Main.X * Factor.X, Main.Y * Factor.Y, Main.Z * Factor.Z};
  // The limit is on opacity, which is 1 minus transparency. With a limit of 0.2, a transparency of
  // 0 becomes 0.8, while 0.9 stays 0.9 because it is already fainter. A limit of 1 changes no
  // transparency from 0 to 1.
  Look.Transparency = 1 - std::min(1 - Look.Transparency, OpacityLimit);
  // Must follow the multiplication above, so that the emissive colour takes the scaled diffuse
  // one.
  if (Wireframe && Look.Lit)
    Look.Emissive = Look.Diffuse;
}

/* The line appearance of one product, taken on its first use (most products have no line
   geometry), then the same for every line of the product. */
class TLineAppearance {
public:
  TLineAppearance(TSharedNodes &Shared, const TVector3 &Color) : FShared(Shared), FColor(Color) {}
  TAppearanceNode *Get()
  {
    // The holder limit of shared nodes is tested when the node is taken here, not for each later
    // line, so a product with 200 lines gives one appearance 200 holders.
    if (!FNode)
      FNode = FShared.LineAppearance(FColor);
    return FNode;
  }

private:
  TSharedNodes &FShared;
  TVector3 FColor;
  TAppearanceNode *FNode = nullptr;
};

// Turns the entity tree into nodes by recursion: ObjectDefinition makes a Transform per object and
// calls Item for its geometry and itself for related objects. Both return null for something that
// is skipped, which callers leave out. FixPlacementRelTo runs last, on the finished tree. The
// mapping must have its build state before a builder is made, because the constructor reads it.
class TBuilder {
public:
  TBuilder(TZelmarIfcMapping &Mapping) : M(Mapping), S(Mapping.BuildState()), FShared(Mapping.BaseUrl()) {}

  template <class T> T *New() { return T::Create("", M.BaseUrl()); }

  TTransformNode *ObjectDefinition(TIfcObjectDefinition *Def);
  TX3DNode *Item(TIfcRepresentationItem *Item, TIfcProduct *Product, TAppearanceNode *Surface,
                 TLineAppearance &Line);
  TGroupNode *ItemsGroup(TIfcRepresentation *Rep, TIfcProduct *Product, TAppearanceNode *Surface,
                         TLineAppearance &Line);
  void FixPlacementRelTo(TX3DRootNode *Root);

private:
  TZelmarIfcMapping &M;
  TZelmarIfcMapping::TBuildState *S;
  TSharedNodes FShared;
  /* While AdjustMaterials runs: the materials adjusted. */
  std::unordered_set<TAbstractMaterialNode *> FAdjusted;
  /* What the build asks of an IFC class, found once per class: ClassName makes a new string on
     every call, and a dynamic_cast through the deep IFC hierarchy costs hundreds of instructions. */
  struct TClassFacts {
    std::string Name;
    bool Context = false, Element = false, Product = false, Spatial = false, Grid = false, Extrusion = false;
  };
  // The address of the class info can serve as the key because StaticClassInfo returns one static
  // object per class.
  std::unordered_map<const TClassInfo *, TClassFacts> FClassFacts;
  /* Reused by every extrusion: its outline and the name of its Coordinate. */
  std::vector<TVector2> FPoints;
  std::string FName;

  // The returned reference stays valid when more classes are added, since an unordered_map does
  // not move its elements. ObjectDefinition depends on this: it keeps the reference while it
  // builds its children.
  const TClassFacts &FactsOf(const TIfcPersistent *Object)
  {
    const TClassInfo &Info = Object->ClassInfo();
    auto Found = FClassFacts.find(&Info);
    if (Found == FClassFacts.end()) {
      TClassFacts Facts;
      Facts.Name = Object->ClassName();
      Facts.Context = dynamic_cast<const TIfcContext *>(Object) != nullptr;
      Facts.Element = dynamic_cast<const TIfcElement *>(Object) != nullptr;
      Facts.Product = dynamic_cast<const TIfcProduct *>(Object) != nullptr;
      Facts.Spatial = dynamic_cast<const TIfcSpatialElement *>(Object) != nullptr;
      Facts.Grid = dynamic_cast<const TIfcGrid *>(Object) != nullptr;
      Facts.Extrusion = dynamic_cast<const TIfcExtrudedAreaSolid *>(Object) != nullptr;
      Found = FClassFacts.emplace(&Info, std::move(Facts)).first;
    }
    return Found->second;
  }
  const std::string &NameOf(const TIfcPersistent *Object) { return FactsOf(Object).Name; }

  void SetMetadata(TAbstractNode *Node, std::initializer_list<TSharedNodes::TMetadataPair> Pairs)
  {
    FShared.SetMetadata(Node, Pairs);
  }

  // Creates the Shape, tags it with the class of the item and records its product, which is what
  // later ties a node back to its product. Appearance may be null; AdjustMaterialsOf gives such a
  // shape an appearance when it has to change it.
  TShapeNode *NewShape(TIfcRepresentationItem *Item, TIfcProduct *Product, TAppearanceNode *Appearance)
  {
    auto *Shape = New<TShapeNode>();
    if (Appearance)
      Shape->FdAppearance->SetValue(Appearance);
    SetMetadata(Shape, {{"IFC_ClassName", NameOf(Item)}});
    M.AddMapping(Shape, Product);
    return Shape;
  }
  void AdjustMaterials(TX3DNode *Node, bool Wireframe, const TVector3 &Factor, Single OpacityLimit);
  void AdjustMaterialsOf(TX3DNode *Node, bool Wireframe, const TVector3 &Factor, Single OpacityLimit,
                         int Depth);
  TX3DNode *Extrusion(TIfcExtrudedAreaSolid *Solid, TIfcProduct *Product, TAppearanceNode *Surface);
  bool CrossSection(TIfcProfileDef *Profile, std::vector<TVector2> &Points, bool &Convex);
  bool CurveOutline(TIfcCurve *Curve, std::vector<TVector2> &Points, bool &Convex);
};

TTransformNode *TBuilder::ObjectDefinition(TIfcObjectDefinition *Def)
{
  // The guard lasts until the function returns, so it also covers the related objects and openings
  // built below; that is how an object which contains itself is noticed.
  TBuildGuard Guard(S, Def);
  if (!Guard.Ok())
    return nullptr;
  auto *Transform = New<TTransformNode>();
  // Every IFC class derives singly, without virtual bases: the facts allow static casts.
  const TClassFacts &Facts = FactsOf(Def);
  auto *Context = Facts.Context ? static_cast<TIfcContext *>(Def) : nullptr;
  auto *Element = Facts.Element ? static_cast<TIfcElement *>(Def) : nullptr;
  // A default-made view is empty, and SetMetadata drops empty values, so an attribute that does
  // not apply to this class leaves no entry.
  const std::string_view NoValue;
  SetMetadata(Transform, {{"IFC_ClassName", Facts.Name},
                          {"IFC_Name", Def->Name()},
                          {"IFC_Description", Def->Description()},
                          {"IFC_ObjectType", Context ? std::string_view(Context->ObjectType()) : NoValue},
                          {"IFC_LongName", Context ? std::string_view(Context->LongName()) : NoValue},
                          {"IFC_Phase", Context ? std::string_view(Context->Phase()) : NoValue},
                          {"IFC_Tag", Element ? std::string_view(Element->Tag()) : NoValue}});
  auto *Product = Facts.Product ? static_cast<TIfcProduct *>(Def) : nullptr;
  if (Product) {
    M.AddProductTransform(Product, Transform);
    // Besides moving the Transform, this registers the placement in the build state, which
    // FixPlacementRelTo needs later.
    if (Product->ObjectPlacement())
      Product->ObjectPlacement()->ApplyToTransform(&M, Transform);
    if (auto *ProdRep = Product->Representation()) {
      TAppearanceNode *Surface = FShared.SurfaceAppearance();
      // One holder for the whole product, passed by reference through the recursion, so its lines
      // share one white appearance.
      TLineAppearance Line(FShared, {1, 1, 1});
      auto *RepGroup = New<TGroupNode>();
      SetMetadata(RepGroup, {{"IFC_ClassName", NameOf(ProdRep)},
                             {"IFC_Name", ProdRep->Name()},
                             {"IFC_Description", ProdRep->Description()}});
      // The nesting is Transform, group of the product representation, this list, then one group
      // per representation from ItemsGroup.
      auto *List = New<TGroupNode>();
      SetMetadata(List, {{"IFC_ListOfChildren", "TIfcRepresentation"}});
      RepGroup->FdChildren->Add(List);
      auto *Reps = ProdRep->Representations();
      for (Integer I = 0; I < Reps->Count(); ++I)
        if (auto *Rep = (*Reps)[I])
          List->FdChildren->Add(ItemsGroup(Rep, Product, Surface, Line));
      Transform->FdChildren->Add(RepGroup);
    }
  }
  if (auto *Grid = Facts.Grid ? static_cast<TIfcGrid *>(Def) : nullptr) {
    // U axes are red, V axes green and W axes blue.
    const TVector3 Colors[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    TIfcGridAxisList *Lists[3] = {Grid->UAxes(), Grid->VAxes(), Grid->WAxes()};
    for (int L = 0; L < 3; ++L) {
      // A separate holder per list, since it keeps the first appearance it takes and the colour
      // changes with the list.
      TLineAppearance Appearance(FShared, Colors[L]);
      for (Integer I = 0; I < Lists[L]->Count(); ++I)
        if (auto *Axis = (*Lists[L])[I]; Axis && Axis->AxisCurve())
          if (auto *Node = Item(Axis->AxisCurve(), Grid, nullptr, Appearance))
            Transform->FdChildren->Add(Node);
    }
  }
  // One Group per relation (decomposition or spatial containment), holding the
  // converted related objects.
  const auto AddRelationGroups = [&](auto *Relations, auto RelatedOf) {
    // RelatedOf hides that decomposition and containment name their related objects differently.
    // The children are placed below this Transform for now; where a placement says it is relative
    // to another one, FixPlacementRelTo moves them.
    for (Integer I = 0; I < Relations->Count(); ++I) {
      auto *Rel = (*Relations)[I];
      if (!Rel)
        continue;
      auto *Group = New<TGroupNode>();
      SetMetadata(Group, {{"IFC_ClassName", NameOf(Rel)},
                          {"IFC_Name", Rel->Name()},
                          {"IFC_Description", Rel->Description()}});
      auto *Related = RelatedOf(Rel);
      for (Integer J = 0; J < Related->Count(); ++J)
        if (auto *Object = (*Related)[J])
          if (auto *Child = ObjectDefinition(Object))
            Group->FdChildren->Add(Child);
      Transform->FdChildren->Add(Group);
    }
  };
  AddRelationGroups(Def->IsDecomposedBy(), [](auto *Rel) { return Rel->RelatedObjects(); });
  if (auto *Spatial = Facts.Spatial ? static_cast<TIfcSpatialElement *>(Def) : nullptr)
    AddRelationGroups(Spatial->ContainsElements(), [](auto *Rel) { return Rel->RelatedElements(); });
  if (Element) {
    auto *Openings = Element->HasOpenings();
    if (Openings->Count() > 0) {
      // The order matters: the element's own geometry and its parts are attached by now and become
      // see-through, with an opacity of at most 0.2. The openings are attached later, so they are
      // not dimmed with it.
      AdjustMaterials(Transform, false, {1, 1, 1}, 0.2f);
      for (Integer I = 0; I < Openings->Count(); ++I) {
        auto *Rel = (*Openings)[I];
        if (!Rel)
          continue;
        auto *Group = New<TGroupNode>();
        SetMetadata(Group, {{"IFC_ClassName", NameOf(Rel)}});
        if (Rel->RelatedOpeningElement())
          if (auto *Child = ObjectDefinition(Rel->RelatedOpeningElement()))
            Group->FdChildren->Add(Child);
        // Each opening becomes a reddish wireframe: a diffuse colour of (0.8, 0.8, 0.8) turns into
        // (0.8, 0.264, 0.264). It has to be done before the group joins the Transform, or at least
        // on the group alone, so that the element keeps its colour.
        AdjustMaterials(Group, true, {1, 0.33f, 0.33f}, 1.0f);
        Transform->FdChildren->Add(Group);
      }
    }
  }
  return Transform;
}

// Never returns null: a representation refused by the guard gives an empty group, so callers add
// the result without a test.
TGroupNode *TBuilder::ItemsGroup(TIfcRepresentation *Rep, TIfcProduct *Product, TAppearanceNode *Surface,
                                 TLineAppearance &Line)
{
  auto *Group = New<TGroupNode>();
  SetMetadata(Group, {{"IFC_ListOfChildren", "TIfcRepresentationItem"}});
  TBuildGuard Guard(S, Rep);
  if (!Guard.Ok())
    return Group;
  auto *Items = Rep->Items();
  // A null item needs no test here, since the guard in Item refuses it.
  for (Integer I = 0; I < Items->Count(); ++I)
    if (auto *Node = Item((*Items)[I], Product, Surface, Line))
      Group->FdChildren->Add(Node);
  return Group;
}

void TBuilder::AdjustMaterials(TX3DNode *Node, bool Wireframe, const TVector3 &Factor, Single OpacityLimit)
{
  // The set covers one run. A material met again in a later run, for instance by an enclosing
  // element with openings, is adjusted again on top of the earlier change.
  FAdjusted.clear();
  AdjustMaterialsOf(Node, Wireframe, Factor, OpacityLimit, 0);
}

void TBuilder::AdjustMaterialsOf(TX3DNode *Node, bool Wireframe, const TVector3 &Factor, Single OpacityLimit,
                                 int Depth)
{
  // Groups nested deeper than the limit keep their materials as they are.
  if (!Node || Depth > IfcMaxBuildDepth)
    return;
  // Only nodes of this build are adjusted: fresh, in no scene, so their fields are set directly.
  if (auto *Shape = X3DNodeAs<TShapeNode>(Node)) {
    // The shading belongs to the Shape and is set for each one, even where the material is shared
    // and adjusted once.
    if (Wireframe)
      Shape->FdShading->SetEnumValue(static_cast<Integer>(shWireframe));
    auto *Appearance = X3DNodeAs<TAppearanceNode>(Shape->FdAppearance->Value());
    if (!Appearance) {
      Appearance = New<TAppearanceNode>();
      Shape->FdAppearance->SetValue(Appearance);
    } else if (const TSharedNodes::TLook *Shared = FShared.LookOf(Appearance)) {
      // A shared appearance is not changed: the shape gets the shared appearance of the adjusted
      // look (equal for every shape met here that had the same one, so adjusted once for them).
      TSharedNodes::TLook Look = *Shared;
      // Look is a copy, so the entry in the shared table keeps its values.
      AdjustLook(Look, Wireframe, Factor, OpacityLimit);
      // The old appearance loses a holder here but lives on, because TSharedNodes keeps it alive
      // until the build ends.
      Shape->FdAppearance->SetValue(FShared.Appearance(Look));
      return;
    }
    auto *Material = X3DNodeAs<TAbstractMaterialNode>(Appearance->FdMaterial->Value());
    if (!Material) {
      // A shape without a material gets one first, so that there is a colour and a transparency to
      // adjust; being unlit, it is changed through its emissive colour.
      Material = New<TUnlitMaterialNode>();
      Appearance->SetMaterial(Material);
    }
    // A material used by several shapes met here is adjusted once.
    if (!FAdjusted.insert(Material).second)
      return;
    if (auto *Lit = X3DNodeAs<TMaterialNode>(Material)) {
      TSharedNodes::TLook Look{true, Lit->FdDiffuseColor->Value(), Lit->FdEmissiveColor->Value(),
                               Lit->FdTransparency->Value()};
      AdjustLook(Look, Wireframe, Factor, OpacityLimit);
      Lit->SetDiffuseColor(Look.Diffuse);
      Lit->SetTransparency(Look.Transparency);
      // Without Wireframe the emissive colour of a lit material is unchanged, so it need not be
      // written back.
      if (Wireframe)
        Lit->SetEmissiveColor(Look.Emissive);
    } else if (auto *Unlit = X3DNodeAs<TUnlitMaterialNode>(Material)) {
      TSharedNodes::TLook Look{
          false, {0, 0, 0}, Unlit->FdEmissiveColor->Value(), Unlit->FdTransparency->Value()};
      AdjustLook(Look, Wireframe, Factor, OpacityLimit);
      Unlit->SetEmissiveColor(Look.Emissive);
      Unlit->SetTransparency(Look.Transparency);
    }
    return;
  }
  // Transforms and groups are passed through; a node that is neither a Shape nor a grouping node
  // is left alone.
  if (auto *Grouping = X3DNodeAs<TAbstractGroupingNode>(Node))
    for (Integer I = 0; I < Grouping->FdChildren->Count(); ++I)
      AdjustMaterialsOf(Grouping->FdChildren->Items(I), Wireframe, Factor, OpacityLimit, Depth + 1);
}

// Appends to Points without clearing it, so the caller must start with an empty vector. Returns
// false, with nothing appended, when the curve cannot be used. Convex is true just where the shape
// is known to be convex, since concave outlines need more work to fill.
bool TBuilder::CurveOutline(TIfcCurve *Curve, std::vector<TVector2> &Points, bool &Convex)
{
  TBuildGuard Guard(S, Curve);
  if (!Guard.Ok())
    return false;
  if (auto *Polyline = dynamic_cast<TIfcPolyline *>(Curve)) {
    // The points are not examined, so the polygon has to be taken as possibly concave.
    Convex = false;
    auto *List = Polyline->Points();
    for (Integer I = 0; I < List->Count(); ++I) {
      const TVector3 P = PointOf((*List)[I]);
      // A profile is flat, so Z is dropped.
      Points.push_back({P.X, P.Y});
    }
    return true;
  }
  if (auto *Trimmed = dynamic_cast<TIfcTrimmedCurve *>(Curve))
    return Trimmed->BasisCurve() && CurveOutline(Trimmed->BasisCurve(), Points, Convex);
  if (auto *Composite = dynamic_cast<TIfcCompositeCurve *>(Curve)) {
    Convex = false;
    auto *Segments = Composite->Segments();
    for (Integer I = 0; I < Segments->Count(); ++I) {
      auto *Segment = dynamic_cast<TIfcCompositeCurveSegment *>((*Segments)[I]);
      if (!Segment || !Segment->ParentCurve())
        continue;
      // The segment is collected apart from Points, so that its first point can be compared with
      // the end of the outline before joining.
      std::vector<TVector2> Part;
      // Needed for the call but not used afterwards: convex pieces joined together do not have to
      // form a convex outline.
      bool PartConvex = false;
      // A segment that cannot be used is left out and the others still count.
      if (!CurveOutline(Segment->ParentCurve(), Part, PartConvex))
        continue;
      // Consecutive segments share their joining point.
      std::size_t From = !Points.empty() && !Part.empty() && Points.back().X == Part.front().X &&
                                 Points.back().Y == Part.front().Y
                             ? 1
                             : 0;
      // With an outline ending in (1, 0) and a part (1, 0), (1, 1), From is 1 and just (1, 1) is
      // added. The match is exact; points that differ slightly are both kept. An empty part has
      // From 0, so the range stays valid.
      Points.insert(Points.end(), Part.begin() + From, Part.end());
    }
    return true;
  }
  if (auto *Conic = dynamic_cast<TIfcConic *>(Curve)) {
    // The outline of the Circle2D that the conversion builds: slices points around, closed.
    Single R = 0, RY = 0;
    if (auto *Circle = dynamic_cast<TIfcCircle *>(Curve))
      R = Circle->Radius();
    else if (auto *Ellipse = dynamic_cast<TIfcEllipse *>(Curve)) {
      R = Ellipse->SemiAxis1();
      RY = Ellipse->SemiAxis2();
    }
    // Written so that NaN, which fails the comparison, becomes 0 like a negative radius.
    R = R > 0 ? R : 0;
    // A circle leaves RY at 0 and so gets R on both axes.
    RY = RY > 0 ? RY : R;
    const Integer Slices = CircleSlices(std::max(R, RY));
    TVector3 Translation{0, 0, 0};
    TVector4 Rotation{0, 0, 1, 0};
    if (Conic->Position())
      Conic->Position()->GetTransform(Translation, Rotation);
    // Runs one step past the last slice to close the outline: 32 slices give 33 points.
    for (Integer I = 0; I <= Slices; ++I) {
      // The last point uses angle 0 instead of a full turn, whose sine is not exactly 0 in
      // floating point. It thus equals the first point exactly, which Extrusion requires before it
      // makes caps.
      const double Angle = 2 * 3.14159265358979323846 * (I == Slices ? 0 : I) / Slices;
      // The radii are applied in the conic's own axes, then the rotation, then the shift.
      const TVector3 P = RotatePointAroundAxis(Rotation, TVector3{R * Single(std::cos(Angle)),
                                                                  RY * Single(std::sin(Angle)), 0}) +
                         Translation;
      Points.push_back({P.X, P.Y});
    }
    Convex = true;
    return true;
  }
  if (auto *PolyCurve = dynamic_cast<TIfcIndexedPolyCurve *>(Curve)) {
    Convex = false;
    const TVector3List Coords = PointListCoordinates(PolyCurve->Points());
    // Without segments the points are joined in the order of the list.
    if (PolyCurve->Segments()->Count() == 0) {
      for (Int64 I = 0; I < Coords.Count(); ++I)
        Points.push_back({Coords[I].X, Coords[I].Y});
      return true;
    }
    // Last is the point index added most recently. Segments (0, 1), (1, 2), (2, 0) give the
    // outline 0, 1, 2, 0: the first contributes both ends, the later ones everything but their
    // start.
    Integer Last = -1;
    bool First = true;
    for (const auto &Segment : PolyCurveSegments(PolyCurve, Coords.Count())) {
      for (std::size_t J = 0; J < Segment.size(); ++J) {
        // A later segment starts where the previous one ended.
        if (!First && J == 0) {
          if (Segment[0] != Last)
            WriteWarningUncategorized(
                "Cross-section segments, from IfcIndexedPolyCurve, are not connected. This is either invalid "
                "IFC (disconnected IfcIndexedPolyCurve segments) or a bug in our code.");
          continue;
        }
        Points.push_back({Coords[Segment[J]].X, Coords[Segment[J]].Y});
        Last = Segment[J];
      }
      First = false;
    }
    return true;
  }
  WriteWarning(Category,
               Format("Unsupported class for TIfcCurve.UpdateCrossSection: %s", {Curve->ClassName()}));
  return false;
}

// Fills Points with the outline in the plane of the profile. Convex is left as the caller set it
// for a rectangle, so it must come in as true.
bool TBuilder::CrossSection(TIfcProfileDef *Profile, std::vector<TVector2> &Points, bool &Convex)
{
  if (auto *Rect = dynamic_cast<TIfcRectangleProfileDef *>(Profile)) {
    const Single X = Rect->XDim() / 2, Y = Rect->YDim() / 2;
    // The rectangle is centred on the origin and its first corner is repeated to close it:
    // dimensions 4 and 2 give (-2, -1), (2, -1), (2, 1), (-2, 1), (-2, -1).
    Points = {{-X, -Y}, {X, -Y}, {X, Y}, {-X, Y}, {-X, -Y}};
    if (auto *Position = Rect->Position()) {
      TVector3 Translation;
      TVector4 Rotation;
      Position->GetTransform(Translation, Rotation);
      // The first and last corners are equal and go through the same arithmetic, so the outline
      // stays exactly closed.
      for (auto &P : Points) {
        const TVector3 R = RotatePointAroundAxis(Rotation, TVector3{P.X, P.Y, 0}) + Translation;
        P = {R.X, R.Y};
      }
    }
    return true;
  }
  if (auto *Arbitrary = dynamic_cast<TIfcArbitraryClosedProfileDef *>(Profile))
    return Arbitrary->OuterCurve() && CurveOutline(Arbitrary->OuterCurve(), Points, Convex);
  WriteWarning(Category, Format("Unsupported class used for %s: %s",
                                {std::string("IfcExtrudedAreaSolid.SweptArea"), Profile->ClassName()}));
  return false;
}

TX3DNode *TBuilder::Extrusion(TIfcExtrudedAreaSolid *Solid, TIfcProduct *Product, TAppearanceNode *Surface)
{
  // The nodes are fresh and in no scene: their fields are set directly, without events, and the
  // lists are filled in place at their exact size.
  auto *Sides = New<TIndexedQuadSetNode>();
  auto *Caps = New<TIndexedFaceSetNode>();
  bool Convex = true;
  if (Solid->SweptArea()) {
    // The buffer is shared by all extrusions and the outline is appended to it, so points of the
    // previous one must go.
    FPoints.clear();
    // The result is not needed: a profile that cannot be used leaves FPoints empty, and N is
    // tested below.
    CrossSection(Solid->SweptArea(), FPoints, Convex);
    const std::vector<TVector2> &Points = FPoints;
    // The direction is normalised, so that Depth is the length of the extrusion whatever the ratios.
    TVector3 Direction = Solid->ExtrudedDirection() ? Solid->ExtrudedDirection()->DirectionRatios()->Value()
                                                    : TVector3{0, 0, 1};
    // A zero vector is left as it is, since it has no length to divide by. A direction of (0, 0,
    // 2) with a depth of 3 gives E = (0, 0, 3).
    if (const Single Length =
            std::sqrt(Direction.X * Direction.X + Direction.Y * Direction.Y + Direction.Z * Direction.Z);
        Length > 0)
      Direction = Direction * (1 / Length);
    const TVector3 E = Direction * Solid->Depth();
    const Integer N = static_cast<Integer>(Points.size());
    if (N > 0) {
      // The name comes from the GlobalId where there is one, so it is the same on each build;
      // otherwise a new GUID keeps it unique.
      FName.assign("ExtrudedAreaSolid_Coordinate_");
      if (Solid->GlobalId().empty())
        FName += NewGuid();
      else
        FName += Solid->GlobalId();
      auto *Coord = TCoordinateNode::Create(FName, M.BaseUrl());
      TVector3List &Coords = Coord->FdPoint->Items();
      Coords.SetCapacity(2 * Int64(N));
      for (const auto &P : Points) {
        // The base point must be added before its extruded copy, because the index formulas below
        // rely on base points being even and copies odd.
        Coords.Add(TVector3{P.X, P.Y, 0});
        Coords.Add(TVector3{P.X, P.Y, 0} + E);
      }
      Sides->FdCoord->SetValue(Coord);
      Caps->FdCoord->SetValue(Coord);
      TInt32List &SideIndex = Sides->FdIndex->Items();
      // One quad joins two neighbouring outline points, so N points give N - 1 quads: 5 points of
      // a closed rectangle give 16 indexes.
      SideIndex.SetCapacity(4 * Int64(N - 1));
      // Goes around the quad: base I, base I + 1, top I + 1, top I. For I = 0 that is 0, 2, 3, 1;
      // any other order would cross the quad over itself.
      for (Integer I = 0; I + 1 < N; ++I)
        for (Integer V : {2 * I, 2 * I + 2, 2 * I + 3, 2 * I + 1})
          SideIndex.Add(V);
      // Caps need a closed outline; an open one gets walls alone. The equality is exact, which is
      // why the outline builders repeat the first point instead of computing it anew.
      if (N > 1 && Points.front().X == Points.back().X && Points.front().Y == Points.back().Y) {
        TInt32List &CapIndex = Caps->FdCoordIndex->Items();
        // For a closed rectangle, N = 5, the list is 0, 2, 4, 6, -1, 1, 3, 5, 7: nine entries, or
        // 2 * N - 1. The repeated last point is left out, as a polygon closes itself, and the last
        // polygon needs no -1 after it.
        CapIndex.SetCapacity(2 * Int64(N) - 1);
        for (Integer I = 0; I + 1 < N; ++I)
          CapIndex.Add(2 * I);
        CapIndex.Add(-1);
        for (Integer I = 0; I + 1 < N; ++I)
          CapIndex.Add(2 * I + 1);
      } else
        Convex = false;
    }
  }
  // Both sides of the faces are drawn. The winding follows the direction of the outline, which is
  // not checked, and the two caps list their points in the same order, so they cannot both face
  // outwards.
  Sides->FdSolid->SetValue(false);
  // One normal per face keeps the edges between the walls sharp; a crease angle of 0 does the same
  // for the caps.
  Sides->FdNormalPerVertex->SetValue(false);
  Caps->FdSolid->SetValue(false);
  Caps->FdCreaseAngle->SetValueDirect(0);
  // With a false value the face set is treated as possibly concave and is split properly into
  // triangles.
  Caps->FdConvex->SetValue(Convex);
  auto *Transform = New<TTransformNode>();
  // The outline and the depth are in the solid's own axes, and this places them. Without a
  // position the Transform stays the identity.
  if (Solid->Position()) {
    TVector3 Translation;
    TVector4 Rotation;
    Solid->Position()->GetTransform(Translation, Rotation);
    Transform->FdTranslation->SetValue(Translation);
    Transform->FdRotation->SetValue(Rotation);
  }
  // A Shape holds a single geometry, hence two shapes. Both are made even when there is no
  // outline, and both are recorded for the product.
  for (TAbstractGeometryNode *Geometry :
       {static_cast<TAbstractGeometryNode *>(Sides), static_cast<TAbstractGeometryNode *>(Caps)}) {
    auto *Shape = NewShape(Solid, Product, Surface);
    Shape->FdGeometry->SetValue(Geometry);
    Transform->FdChildren->Add(Shape);
  }
  return Transform;
}

// Picks the conversion by the class of the item. Classes that just wrap another item recurse into
// it, and unsupported ones give null. Surface is used for faces, Line for curves, text and boxes.
// The parameter Item hides the method of that name, so recursive calls have to be written
// this->Item.
TX3DNode *TBuilder::Item(TIfcRepresentationItem *Item, TIfcProduct *Product, TAppearanceNode *Surface,
                         TLineAppearance &Line)
{
  TBuildGuard Guard(S, Item);
  if (!Guard.Ok())
    return nullptr;
  // Extrusions first: most items of a building are (no other class tested here is one).
  if (FactsOf(Item).Extrusion)
    return Extrusion(static_cast<TIfcExtrudedAreaSolid *>(Item), Product, Surface);
  if (auto *Polyline = dynamic_cast<TIfcPolyline *>(Item)) {
    auto *Lines = New<TLineSetNode>();
    auto *Coord = New<TCoordinateNode>();
    TVector3List Points;
    for (Integer I = 0; I < Polyline->Points()->Count(); ++I)
      Points.Add(PointOf((*Polyline->Points())[I]));
    Coord->FdPoint->Items().Assign(Points);
    Lines->FdCoord->SetValue(Coord);
    // One count covering every point makes a single unbroken line.
    const std::int32_t Count[] = {static_cast<std::int32_t>(Points.Count())};
    Lines->SetVertexCount(std::span<const std::int32_t>(Count));
    auto *Shape = NewShape(Item, Product, Line.Get());
    Shape->FdGeometry->SetValue(Lines);
    return Shape;
  }
  if (auto *Trimmed = dynamic_cast<TIfcTrimmedCurve *>(Item))
    return Trimmed->BasisCurve() ? this->Item(Trimmed->BasisCurve(), Product, Surface, Line) : nullptr;
  if (auto *Segment = dynamic_cast<TIfcCompositeCurveSegment *>(Item))
    return Segment->ParentCurve() ? this->Item(Segment->ParentCurve(), Product, Surface, Line) : nullptr;
  if (auto *Composite = dynamic_cast<TIfcCompositeCurve *>(Item)) {
    auto *Group = New<TGroupNode>();
    SetMetadata(Group, {{"IFC_ClassName", NameOf(Item)}});
    for (Integer I = 0; I < Composite->Segments()->Count(); ++I)
      if (auto *Node = this->Item((*Composite->Segments())[I], Product, Surface, Line))
        Group->FdChildren->Add(Node);
    return Group;
  }
  if (auto *Boolean = dynamic_cast<TIfcBooleanResult *>(Item)) {
    if (!Boolean->FirstOperand())
      return nullptr;
    auto *Group = New<TGroupNode>();
    SetMetadata(Group, {{"IFC_ClassName", NameOf(Item)}});
    if (auto *Node = this->Item(Boolean->FirstOperand(), Product, Surface, Line))
      Group->FdChildren->Add(Node);
    // The operands are shown together, not combined into one solid. For a difference the second
    // operand is the part to be taken away, so drawing it would fill the very space that should be
    // empty.
    if (Boolean->Operator() != TIfcBooleanOperator::Difference && Boolean->SecondOperand())
      if (auto *Node = this->Item(Boolean->SecondOperand(), Product, Surface, Line))
        Group->FdChildren->Add(Node);
    // Runs when both operands are attached, so that it reaches both: their opacity is limited to
    // 0.9, a transparency of at least 0.1.
    AdjustMaterials(Group, false, {1, 1, 1}, 0.9f);
    return Group;
  }
  if (auto *Faces = dynamic_cast<TIfcPolygonalFaceSet *>(Item)) {
    auto *Geometry = New<TIndexedFaceSetNode>();
    // Stays 0 without coordinates, which makes every index count as out of range below.
    Integer PointCount = 0;
    if (auto *List = Faces->Coordinates()) {
      auto *Coord = New<TCoordinateNode>();
      Coord->FdPoint->Items().Assign(*List->CoordList());
      Geometry->FdCoord->SetValue(Coord);
      PointCount = List->CoordList()->Count();
    }
    // In a closed set the back faces cannot be seen from outside and need not be drawn; an open
    // one shows both sides.
    Geometry->FdSolid->SetValue(Faces->Closed());
    Geometry->SetCreaseAngle(0);
    // The lists are built at their exact size (faces refused below only leave room unused).
    TInt32List Index;
    // The extra entry per face is for its closing -1.
    Int64 IndexCount = 0;
    for (Integer I = 0; I < Faces->Faces()->Count(); ++I)
      if (auto *Face = (*Faces->Faces())[I])
        IndexCount += Face->CoordIndex()->Count() + 1;
    Index.SetCapacity(IndexCount);
    TInt32List FaceIndex;
    auto *PnIndex = Faces->PnIndex();
    bool Skipped = false;
    for (Integer I = 0; I < Faces->Faces()->Count(); ++I) {
      auto *Face = (*Faces->Faces())[I];
      if (!Face)
        continue;
      // A face is collected here first, so that one refused halfway leaves no indexes behind in
      // Index.
      FaceIndex.SetCount(0);
      bool Valid = true;
      for (Integer J = 0; J < Face->CoordIndex()->Count(); ++J) {
        Integer V = (*Face->CoordIndex())[J];
        // PnIndex, when present, translates a face index into a point index, both counted from 1.
        // With PnIndex (5, 7, 9) the index 2 means point 7, stored as 6. With an empty PnIndex the
        // test fails and the index names the point directly.
        if (V >= 1 && V <= PnIndex->Count())
          V = (*PnIndex)[V - 1];
        // IFC indexes start at 1; an index outside the points would reach past the coordinates.
        if (V < 1 || V > PointCount) {
          Valid = false;
          break;
        }
        FaceIndex.Add(V - 1);
      }
      if (!Valid) {
        Skipped = true;
        continue;
      }
      for (Integer J = 0; J < FaceIndex.Count(); ++J)
        Index.Add(FaceIndex[J]);
      Index.Add(-1);
    }
    if (Skipped)
      WriteWarning(Category, Format("%s has faces with indexes outside its %d points, skipping them",
                                    {Item->ClassName(), PointCount}));
    Geometry->FdCoordIndex->Items() = std::move(Index);
    auto *Shape = NewShape(Item, Product, Surface);
    Shape->FdGeometry->SetValue(Geometry);
    return Shape;
  }
  if (auto *Triangles = dynamic_cast<TIfcTriangulatedFaceSet *>(Item)) {
    auto *Geometry = New<TIndexedTriangleSetNode>();
    Integer PointCount = 0;
    if (auto *List = Triangles->Coordinates()) {
      auto *Coord = New<TCoordinateNode>();
      Coord->FdPoint->Items().Assign(*List->CoordList());
      Geometry->FdCoord->SetValue(Coord);
      PointCount = List->CoordList()->Count();
    }
    Geometry->FdSolid->SetValue(Triangles->Closed());
    // One normal per triangle gives flat shading.
    Geometry->SetNormalPerVertex(false);
    TInt32List Index;
    // Three indexes per triangle; this node type needs no -1 between them.
    Index.SetCapacity(3 * Int64(Triangles->CoordIndex()->Count()));
    auto *PnIndex = Triangles->PnIndex();
    bool Skipped = false;
    for (Integer I = 0; I < Triangles->CoordIndex()->Count(); ++I) {
      const auto &T = (*Triangles->CoordIndex())[I];
      Integer Corners[3] = {T.X, T.Y, T.Z};
      bool Valid = true;
      // Taken by reference, so the translated index is stored back in Corners for the loop that
      // adds them.
      for (auto &V : Corners) {
        if (V >= 1 && V <= PnIndex->Count())
          V = (*PnIndex)[V - 1];
        // The range is tested after the translation, since PnIndex itself may name a point that
        // does not exist.
        Valid = Valid && V >= 1 && V <= PointCount;
      }
      if (!Valid) {
        Skipped = true;
        continue;
      }
      for (auto V : Corners)
        Index.Add(V - 1);
    }
    if (Skipped)
      WriteWarning(Category, Format("%s has triangles with indexes outside its %d points, skipping them",
                                    {Item->ClassName(), PointCount}));
    Geometry->FdIndex->Items() = std::move(Index);
    auto *Shape = NewShape(Item, Product, Surface);
    Shape->FdGeometry->SetValue(Geometry);
    return Shape;
  }
  if (auto *Brep = dynamic_cast<TIfcManifoldSolidBrep *>(Item))
    return Brep->Outer() ? this->Item(Brep->Outer(), Product, Surface, Line) : nullptr;
  if (auto *Box = dynamic_cast<TIfcBoundingBox *>(Item)) {
    const TVector3 Size{Box->XDim(), Box->YDim(), Box->ZDim()};
    auto *Geometry = New<TBoxNode>();
    Geometry->SetSize(Size);
    auto *Shape = NewShape(Item, Product, Line.Get());
    Shape->FdGeometry->SetValue(Geometry);
    // Hidden at first; SetBoundingBoxesVisible finds these shapes again by the class name that
    // NewShape stored in their metadata.
    Shape->SetVisible(false);
    Shape->SetShading(shWireframe);
    auto *Transform = New<TTransformNode>();
    // The X3D Box is centred on its origin while the IFC box is given by a corner, so it moves by
    // half its size: corner (1, 1, 0) with size (2, 4, 6) gives the centre (2, 3, 3).
    Transform->FdTranslation->SetValue(PointOf(Box->Corner()) + Size * 0.5f);
    Transform->FdChildren->Add(Shape);
    return Transform;
  }
  // Two nested Transforms place the reused geometry: the outer one carries the target, with its
  // scale, and the inner one belongs to the origin of the source.
  if (auto *Mapped = dynamic_cast<TIfcMappedItem *>(Item)) {
    auto *Outer = New<TTransformNode>();
    SetMetadata(Outer, {{"IFC_ClassName", NameOf(Item)}, {"IFC_MappedItem_Purpose", "MappingTarget"}});
    if (auto *Target = Mapped->MappingTarget()) {
      TVector3 Translation, Scale;
      TVector4 Rotation;
      Target->GetTransform(Translation, Rotation, Scale);
      Outer->FdTranslation->SetValue(Translation);
      Outer->FdRotation->SetValue(Rotation);
      Outer->FdScale->SetValue(Scale);
    }
    if (auto *Source = Mapped->MappingSource()) {
      // The source is guarded as well as the item, so a representation that maps itself stops here
      // with the outer Transform alone.
      TBuildGuard SourceGuard(S, Source);
      if (!SourceGuard.Ok())
        return Outer;
      auto *Inner = New<TTransformNode>();
      SetMetadata(Inner, {{"IFC_ClassName", NameOf(Item)},
                          {"IFC_MappedItem_Purpose", "MappingSource.MappingOrigin"}});
      if (auto *Origin = Source->MappingOrigin()) {
        TVector3 T;
        TVector4 R;
        Origin->GetTransform(T, R);
        Inner->FdTranslation->SetValue(T * -1.0f);
        Inner->FdRotation->SetValue({R.X, R.Y, R.Z, -R.W});
      }
      Outer->FdChildren->Add(Inner);
      // The geometry is built afresh for each mapped item rather than shared, because a Shape is
      // recorded for a single product.
      if (Source->MappedRepresentation())
        Inner->FdChildren->Add(ItemsGroup(Source->MappedRepresentation(), Product, Surface, Line));
    }
    return Outer;
  }
  if (auto *Conic = dynamic_cast<TIfcConic *>(Item)) {
    Single R = 0, RY = 0;
    if (auto *Circle = dynamic_cast<TIfcCircle *>(Item))
      R = Circle->Radius();
    else if (auto *Ellipse = dynamic_cast<TIfcEllipse *>(Item)) {
      R = Ellipse->SemiAxis1();
      RY = Ellipse->SemiAxis2();
    }
    // Circle2D radii are non-negative (a NaN becomes 0).
    R = R > 0 ? R : 0;
    RY = RY > 0 ? RY : 0;
    auto *Geometry = New<TCircle2DNode>();
    Geometry->SetRadius(R);
    Geometry->SetRadiusY(RY);
    // The larger radius decides, so a long thin ellipse still gets enough slices.
    Geometry->SetSlices(CircleSlices(std::max(R, RY)));
    auto *Shape = NewShape(Item, Product, Line.Get());
    Shape->FdGeometry->SetValue(Geometry);
    if (!Conic->Position())
      return Shape;
    TVector3 Translation;
    TVector4 Rotation;
    Conic->Position()->GetTransform(Translation, Rotation);
    // A placement that changes nothing gets no Transform, and the Shape is returned bare.
    if (IsNoTransform(Translation, Rotation))
      return Shape;
    auto *Transform = New<TTransformNode>();
    Transform->FdTranslation->SetValue(Translation);
    Transform->FdRotation->SetValue(Rotation);
    Transform->FdChildren->Add(Shape);
    return Transform;
  }
  if (auto *PolyCurve = dynamic_cast<TIfcIndexedPolyCurve *>(Item)) {
    auto *Coord = New<TCoordinateNode>();
    const TVector3List Points = PointListCoordinates(PolyCurve->Points());
    Coord->FdPoint->Items().Assign(Points);
    auto *Shape = NewShape(Item, Product, Line.Get());
    if (PolyCurve->Segments()->Count() > 0) {
      auto *Lines = New<TIndexedLineSetNode>();
      Lines->SetMode(lmStrip);
      Lines->FdCoord->SetValue(Coord);
      TInt32List Index;
      // Each segment becomes a strip closed off by -1, so a joining point appears twice: segments
      // (1, 2, 3) and (3, 4) give 0, 1, 2, -1, 2, 3, -1.
      for (const auto &Segment : PolyCurveSegments(PolyCurve, Points.Count())) {
        for (Integer V : Segment)
          Index.Add(V);
        Index.Add(-1);
      }
      Lines->FdCoordIndex->Items() = std::move(Index);
      Shape->FdGeometry->SetValue(Lines);
    } else {
      auto *Lines = New<TLineSetNode>();
      Lines->FdCoord->SetValue(Coord);
      const std::int32_t Count[] = {static_cast<std::int32_t>(Points.Count())};
      Lines->SetVertexCount(std::span<const std::int32_t>(Count));
      Shape->FdGeometry->SetValue(Lines);
    }
    return Shape;
  }
  if (auto *CurveSet = dynamic_cast<TIfcGeometricCurveSet *>(Item)) {
    auto *Group = New<TGroupNode>();
    SetMetadata(Group, {{"IFC_ClassName", NameOf(Item)}});
    for (Integer I = 0; I < CurveSet->Elements()->Count(); ++I)
      if (auto *Element = (*CurveSet->Elements())[I])
        if (auto *Node = this->Item(Element, Product, Surface, Line))
          Group->FdChildren->Add(Node);
    return Group;
  }
  if (auto *FaceSet = dynamic_cast<TIfcConnectedFaceSet *>(Item)) {
    auto *Geometry = New<TIndexedFaceSetNode>();
    auto *Coord = New<TCoordinateNode>();
    TVector3List Points;
    TInt32List Index;
    for (Integer I = 0; I < FaceSet->CfsFaces()->Count(); ++I) {
      auto *Face = (*FaceSet->CfsFaces())[I];
      if (!Face)
        continue;
      for (Integer J = 0; J < Face->Bounds()->Count(); ++J) {
        auto *Bound = (*Face->Bounds())[J];
        // Bounds that are not polygon loops are passed over.
        auto *Loop = Bound ? dynamic_cast<TIfcPolyLoop *>(Bound->Bound()) : nullptr;
        if (!Loop)
          continue;
        const Integer Count = Loop->Polygon()->Count();
        for (Integer K = 0; K < Count; ++K) {
          // The index is the count before the point is added, so this line must come before the
          // next one. Points are not shared: a corner used by three faces is stored three times.
          Index.Add(static_cast<std::int32_t>(Points.Count()));
          // A bound with false orientation is read backwards: for 4 points the order is 3, 2, 1,
          // 0.
          Points.Add(PointOf((*Loop->Polygon())[Bound->Orientation() ? K : Count - 1 - K]));
        }
        Index.Add(-1);
      }
    }
    Coord->FdPoint->Items().Assign(Points);
    Geometry->FdCoord->SetValue(Coord);
    Geometry->FdCoordIndex->Items() = std::move(Index);
    // Both sides are drawn, so the faces are visible whatever their winding.
    Geometry->FdSolid->SetValue(false);
    Geometry->SetCreaseAngle(0);
    auto *Shape = NewShape(Item, Product, Surface);
    Shape->FdGeometry->SetValue(Geometry);
    return Shape;
  }
  if (auto *TextLiteral = dynamic_cast<TIfcTextLiteral *>(Item)) {
    auto *Text = New<TTextNode>();
    std::vector<std::string> Lines;
    std::string Current;
    const std::string &Literal = TextLiteral->Literal();
    for (std::size_t I = 0; I < Literal.size(); ++I) {
      // CR, LF and CR LF each end one line; the pair is skipped together so that it does not add
      // an empty line.
      if (Literal[I] == '\r' || Literal[I] == '\n') {
        if (Literal[I] == '\r' && I + 1 < Literal.size() && Literal[I + 1] == '\n')
          ++I;
        Lines.push_back(Current);
        Current.clear();
      } else
        Current += Literal[I];
    }
    // The text after the last break is a line too, even when it is empty, so Lines has at least
    // one entry.
    Lines.push_back(Current);
    Text->SetString(std::span<const std::string>(Lines));
    Text->FdSolid->SetValue(false);
    auto *Style = TextLiteralFontStyle(TextLiteral->Path(), TextLiteral->GetBoxAlignment(), M.BaseUrl());
    Single Size = 0;
    if (TextLiteral->GetFontSize(Size)) {
      // Negated so that NaN is refused too. The style then keeps its default size.
      if (!(Size > 0))
        WriteWarning(Category,
                     Format("Invalid (non-positive) font size %f of text \"%s\", ignoring", {Size, Literal}));
      else
        Style->SetSize(Size);
    }
    Text->SetFontStyle(Style);
    auto *Shape = NewShape(Item, Product, Line.Get());
    Shape->FdGeometry->SetValue(Text);
    auto *Transform = New<TTransformNode>();
    if (auto *Placement = TextLiteral->Placement()) {
      TVector3 Translation;
      TVector4 Rotation;
      Placement->GetTransform(Translation, Rotation);
      Transform->FdTranslation->SetValue(Translation);
      Transform->FdRotation->SetValue(Rotation);
    }
    Transform->FdChildren->Add(Shape);
    return Transform;
  }
  WriteWarningUncategorized(
      Format("TODO: TIfcRepresentationItem.BuildNode not implemented for %s", {Item->ClassName()}));
  return nullptr;
}

/* The nearest Transform or root above Node through single parents; null with a warning otherwise. */
TAbstractGroupingNode *TransformAncestor(TX3DNode *Node, TAbstractGroupingNode *&DirectParent)
{
  // DirectParent receives the node that holds Node itself, which is where it must be removed from.
  // It can differ from the result, because plain groups may lie between Node and the nearest
  // Transform. It is meaningful just when the result is not null.
  DirectParent = nullptr;
  TX3DNode *Current = Node;
  // The limit ends the climb even if the parents form a loop.
  for (int Step = 0; Step < 100000; ++Step) {
    if (Current->ParentFieldsCount() == 0)
      return nullptr;
    // With several parents there is no single path up, and so no single transformation to replace.
    if (Current->ParentFieldsCount() > 1) {
      WriteWarning(Category,
                   "Corresponding X3D node has more than one parent field, cannot fix parents to follow "
                   "placementRelTo");
      return nullptr;
    }
    TX3DNode *ParentNode = Current->ParentFieldsNode(0);
    // The root is tested first: it is no registered grouping node class.
    if (auto *Root = dynamic_cast<TX3DRootNode *>(ParentNode)) {
      if (!DirectParent)
        DirectParent = Root;
      return Root;
    }
    auto *Parent = X3DNodeAs<TAbstractGroupingNode>(ParentNode);
    if (!Parent) {
      WriteWarning(Category,
                   "Corresponding X3D node has parent field that is not a TAbstractGroupingNode, cannot "
                   "fix parents to follow placementRelTo");
      return nullptr;
    }
    if (!DirectParent)
      DirectParent = Parent;
    if (X3DNodeAs<TTransformNode>(Parent))
      return Parent;
    Current = Parent;
  }
  return nullptr;
}

// Follows single parents as TransformAncestor does. A node without a parent, or with several, ends
// the search with false.
bool IsAncestorOrSelf(TX3DNode *Ancestor, TX3DNode *Node)
{
  for (int Step = 0; Node && Step < 100000; ++Step) {
    if (Node == Ancestor)
      return true;
    Node = Node->ParentFieldsCount() == 1 ? Node->ParentFieldsNode(0) : nullptr;
  }
  return false;
}

// Works in two passes: the first gives each referenced placement a Transform, the second moves
// each placed Transform below that of the placement it is relative to. The moves need the first
// pass to be complete, since a target may be one of the Transforms it makes.
void TBuilder::FixPlacementRelTo(TX3DRootNode *Root)
{
  // Placements referenced only through PlacementRelTo get a Transform of their own under the root.
  for (std::size_t I = 0; I < S->TransformRelTo.size(); ++I) {
    // The pointer is copied and the loop counts by index because ApplyToTransform can grow the
    // vector, which would invalidate references and iterators into it.
    TIfcObjectPlacement *Placement = S->TransformRelTo[I].second;
    // Each placement handled here is registered by ApplyToTransform, so placements that refer to
    // each other in a ring do not keep the loop going.
    if (S->PlacementTransform.count(Placement))
      continue;
    auto *Transform = New<TTransformNode>();
    SetMetadata(Transform, {{"IFC_ClassName", NameOf(Placement)}});
    Root->FdChildren->Add(Transform);
    Placement->ApplyToTransform(&M, Transform); // may append further pairs, visited by this loop
  }
  for (const auto &[T, P] : S->TransformRelTo) {
    TAbstractGroupingNode *G = nullptr;
    TAbstractGroupingNode *A = TransformAncestor(T, G);
    if (!A) {
      WriteWarning(Category,
                   Format("Cannot find parent of \"%s\". This means that transformation of some objects may "
                          "be incorrect due to unresolved placementRelTo. Please submit a bug.",
                          {T->DescriptiveName()}));
      continue;
    }
    auto Found = S->PlacementTransform.find(P);
    if (Found == S->PlacementTransform.end())
      continue;
    TTransformNode *N = Found->second;
    // The tree already has the wanted nesting, as when a wall is relative to the storey that
    // contains it.
    if (N == A)
      continue;
    // Moving T under its own descendant (or itself) would make a cycle in the graph.
    if (IsAncestorOrSelf(T, N)) {
      WriteWarning(Category,
                   Format("Placement of \"%s\" is relative to a placement inside it, ignoring placementRelTo",
                          {T->DescriptiveName()}));
      continue;
    }
    TX3DNode *Moved = T;
    // Between Remove and Add the node may have no holder, and would then be freed without this
    // hold.
    Moved->KeepAliveBegin();
    G->FdChildren->Remove(T);
    N->FdChildren->Add(T);
    Moved->KeepAliveEnd();
  }
}

} // namespace

TZelmarIfcMapping::TZelmarIfcMapping() = default;

// Nodes can outlive the mapping, so their notifications must be taken back or they would later
// call a method of a destroyed object.
TZelmarIfcMapping::~TZelmarIfcMapping()
{
  for (auto *Node : FWatched)
    Node->RemoveDestructionNotification(
        TNodeDestructionNotification::Method<&TZelmarIfcMapping::NodeDestroyed>(this));
}

void TZelmarIfcMapping::Watch(TX3DNode *Node)
{
  // The set doubles as a check that a node is registered once, however many times it is recorded.
  if (FWatched.insert(Node).second)
    Node->AddDestructionNotification(
        TNodeDestructionNotification::Method<&TZelmarIfcMapping::NodeDestroyed>(this));
}

// Called by a node that is going away. It removes the node from every table, so that the look-ups
// never return a dangling pointer and the destructor does not touch it.
void TZelmarIfcMapping::NodeDestroyed(TX3DNode &Node)
{
  FWatched.erase(&Node);
  FNodeToProduct.erase(&Node);
  if (auto Found = FTransformProduct.find(&Node); Found != FTransformProduct.end()) {
    // The product may have a newer Transform by now, as after an Update that replaced the graph;
    // that entry must stay.
    if (auto Entry = FProductTransform.find(Found->second);
        Entry != FProductTransform.end() && Entry->second == &Node)
      FProductTransform.erase(Entry);
    FTransformProduct.erase(Found);
  }
}

void TZelmarIfcMapping::SetOptimizeAssumingOneMapping(bool Value)
{
  // Setting the same value again is allowed at any time; a change has to come before Load, which
  // acts on the flag while it records the products.
  if (Value == FOptimizeAssumingOneMapping)
    return;
  if (FRootNode)
    throw Exception(
        "Cannot change TZelmarIfcMapping.OptimizeAssumingOneMapping after TZelmarIfcMapping.Load was "
        "called");
  FOptimizeAssumingOneMapping = Value;
}

void TZelmarIfcMapping::AddMapping(TX3DNode *AShapeNode, TIfcProduct *AProduct)
{
  // Nothing is recorded or watched for a null product, or when IfcToX3D has switched recording
  // off.
  if (!AProduct || !FRecordMappings)
    return;
  Watch(AShapeNode);
  FNodeToProduct[AShapeNode] = AProduct;
}

void TZelmarIfcMapping::AddProductTransform(TIfcProduct *AProduct, TTransformNode *ATransform)
{
  if (!FRecordMappings)
    return;
  Watch(ATransform);
  auto &Slot = FProductTransform[AProduct];
  // The product gets a new Transform, so the reverse entry of the old one is dropped to keep the
  // two tables in agreement.
  if (Slot && Slot != ATransform)
    FTransformProduct.erase(Slot);
  Slot = ATransform;
  FTransformProduct[ATransform] = AProduct;
  if (FOptimizeAssumingOneMapping) {
    // The product then leads to its node without a look-up in these tables.
    AProduct->SetMapping(this);
    AProduct->SetMappingNode(ATransform);
  }
}

TIfcProduct *TZelmarIfcMapping::ProductOfNode(TX3DNode *AShapeNode) const
{
  auto Found = FNodeToProduct.find(AShapeNode);
  return Found == FNodeToProduct.end() ? nullptr : Found->second;
}

// Goes through every recorded node, so its cost grows with the whole model and not with the
// product.
std::vector<TX3DNode *> TZelmarIfcMapping::NodesOfProduct(TIfcProduct *AProduct) const
{
  std::vector<TX3DNode *> Result;
  for (const auto &[Node, Product] : FNodeToProduct)
    if (Product == AProduct && dynamic_cast<TShapeNode *>(Node))
      Result.push_back(Node);
  return Result;
}

TTransformNode *TZelmarIfcMapping::TransformOfProduct(TIfcProduct *AProduct) const
{
  auto Found = FProductTransform.find(AProduct);
  return Found == FProductTransform.end() ? nullptr : Found->second;
}

// Reaches just the shapes that Load recorded for a product.
void TZelmarIfcMapping::SetBoundingBoxesVisible(bool Value)
{
  for (const auto &[Node, Product] : FNodeToProduct)
    if (auto *Shape = dynamic_cast<TShapeNode *>(Node))
      if (IfcMetadataString(Shape, "IFC_ClassName") == "TIfcBoundingBox")
        Shape->SetVisible(Value);
}

// Carries translations back from the graph to the products and returns how many changed. Rotations
// are not looked at.
int TZelmarIfcMapping::UpdatePlacementsFromX3D()
{
  int Moved = 0;
  for (const auto &[Product, Transform] : FProductTransform) {
    const TVector3 Now = Transform->FdTranslation->Value();
    const TVector3 Was = Product->Translation();
    // Exact comparison is enough to find the untouched ones, and they are skipped so that their
    // placements are not rewritten.
    if (Now.X == Was.X && Now.Y == Was.Y && Now.Z == Was.Z)
      continue;
    Product->SetTranslation(Now);
    ++Moved;
  }
  return Moved;
}

void TZelmarIfcMapping::Load(TIfcFile &AFile, const std::string &ABaseUrl)
{
  // Tested before anything is changed, so the mapping keeps its previous content when it throws.
  if (!AFile.Project())
    throw EInvalidIfc("IFC file has no TIfcProject");
  FBaseUrl = ABaseUrl;
  // Must exist before the TBuilder is made, which copies the pointer.
  FState = std::make_unique<TBuildState>();
  // Owns the graph during the build, so an exception frees what was attached so far.
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ABaseUrl));
  if (!AFile.Version().empty())
    Root->Meta.AddOrSetValue("IFC_Version", AFile.Version());
  if (!AFile.SchemaIdentifier().empty())
    Root->Meta.AddOrSetValue("IFC_SchemaIdentifier", AFile.SchemaIdentifier());
  if (!AFile.OriginatingSystem().empty())
    Root->Meta.AddOrSetValue("IFC_OriginatingSystem", AFile.OriginatingSystem());
  if (!AFile.PreprocessorVersion().empty())
    Root->Meta.AddOrSetValue("IFC_PreprocessorVersion", AFile.PreprocessorVersion());
  if (!AFile.TimeStamp().empty())
    Root->Meta.AddOrSetValue("IFC_TimeStamp", AFile.TimeStamp());
  try {
    // The builder lives inside the try block: it ends, and frees its unused shared nodes, before
    // the state it points to is reset.
    TBuilder Builder(*this);
    if (auto *Node = Builder.ObjectDefinition(AFile.Project()))
      Root->FdChildren->Add(Node);
    // Needs the finished tree under the root, because it climbs from each Transform through its
    // parents.
    Builder.FixPlacementRelTo(Root.get());
  } catch (...) {
    // The state has to go on failure too; a state left behind would make ApplyToTransform believe
    // that a build is still running.
    FState.reset();
    throw;
  }
  FState.reset();
  FRootNode = Root.release();
}

namespace {

/* Compares the graph under New with the one under Old by structure, sending New's field
   values into Old's fields as it goes (only those that differ: an equal value would only
   cost an event). Stops at the first difference; values sent by then stay. Pairs met
   before (shared nodes) are not compared again. */
class TStructureCopy {
public:
  bool Nodes(TX3DNode *Old, TX3DNode *New)
  {
    if (Old == nullptr || New == nullptr)
      return Old == New;
    // Nodes of different classes end the comparison; the static casts further down also depend on
    // this test.
    if (Old->ClassType() != New->ClassType())
      return false;
    // Entered before the contents are compared, so a cycle ends too. Answering true for a pair in
    // progress does no harm: if its first visit finds a difference, that false reaches the top.
    if (!FVisited.insert({Old, New}).second)
      return true;
    if (auto *OldInline = dynamic_cast<TInlineNode *>(Old)) {
      OldInline->LoadInlined(false);
      static_cast<TInlineNode *>(New)->LoadInlined(false);
    }
    if (auto *OldRoot = dynamic_cast<TX3DRootNode *>(Old))
      OldRoot->AssignHeader(*static_cast<TX3DRootNode *>(New));
    // Names are copied, not compared. They can differ between two builds of one model, for example
    // where an extrusion without a GlobalId is named by a new GUID.
    Old->SetX3DName(New->X3DName());
    Old->SetBaseUrl(New->BaseUrl());
    if (Old->VRML1ChildrenCount() != New->VRML1ChildrenCount())
      return false;
    for (Integer I = 0; I < Old->VRML1ChildrenCount(); ++I)
      if (!Nodes(Old->VRML1Children(I), New->VRML1Children(I)))
        return false;
    if (Old->FieldsCount() != New->FieldsCount())
      return false;
    for (Integer I = 0; I < Old->FieldsCount(); ++I) {
      TX3DField *OldField, *NewField;
      if (!Old->FieldsToCompare(*New, I, OldField, NewField))
        continue;
      if (OldField->ClassType() != NewField->ClassType())
        return false;
      // Fields that hold nodes are compared by recursion, and a missing child or a changed count
      // is a difference of structure. Other fields just pass on their value. A moved wall
      // therefore ends as one sent translation, while an added wall makes the result false.
      if (auto *OldSF = dynamic_cast<TSFNode *>(OldField)) {
        if (!Nodes(OldSF->Value(), static_cast<TSFNode *>(NewField)->Value()))
          return false;
      } else if (auto *OldMF = dynamic_cast<TMFNode *>(OldField)) {
        auto *NewMF = static_cast<TMFNode *>(NewField);
        if (OldMF->Count() != NewMF->Count())
          return false;
        for (Integer J = 0; J < OldMF->Count(); ++J)
          if (!Nodes(OldMF->Items(J), NewMF->Items(J)))
            return false;
      } else if (!OldField->Equals(*NewField))
        OldField->Send(*NewField);
    }
    return true;
  }

private:
  struct TPairHash {
    std::size_t operator()(const std::pair<TX3DNode *, TX3DNode *> &P) const noexcept
    {
      // The factor makes the order matter, so that (A, B) and (B, A) usually get different hashes.
      return std::hash<TX3DNode *>()(P.first) * 31 + std::hash<TX3DNode *>()(P.second);
    }
  };
  std::unordered_set<std::pair<TX3DNode *, TX3DNode *>, TPairHash> FVisited;
};

} // namespace

void TZelmarIfcMapping::Update(TIfcFile &AFile)
{
  if (FRootNode == nullptr)
    throw Exception("TZelmarIfcMapping.Update needs the RootNode of an earlier Load");
  TX3DRootNode *Live = FRootNode;
  // The new graph records its products' nodes; when it only carries values into the
  // live graph, the live nodes keep theirs.
  const auto SavedNodeToProduct = FNodeToProduct;
  // Load gives the products the Transforms of the new graph and drops the reverse entries of the
  // live ones, so copies are needed to restore them.
  const auto SavedProductTransform = FProductTransform;
  const auto SavedTransformProduct = FTransformProduct;
  FRootNode = nullptr;
  try {
    Load(AFile, FBaseUrl);
  } catch (...) {
    // The earlier graph remains the current one when the new one cannot be built.
    FRootNode = Live;
    throw;
  }
  // Takes over the new root, which Load left in FRootNode, and frees it on leaving.
  TX3DNodeOwner<TX3DRootNode> Built(FRootNode);
  FRootNode = Live;
  if (TStructureCopy().Nodes(Live, Built.get())) {
    Built.reset(); // its nodes' entries go with them
    FNodeToProduct = SavedNodeToProduct;
    FProductTransform = SavedProductTransform;
    FTransformProduct = SavedTransformProduct;
    // Load pointed the products at Transforms of the new graph, which has just been freed; this
    // leads them back to the live ones.
    if (FOptimizeAssumingOneMapping)
      for (const auto &[Product, Transform] : FProductTransform) {
        Product->SetMapping(this);
        Product->SetMappingNode(Transform);
      }
    return;
  }
  // The root node itself stays, so pointers to it remain valid, and just its children are
  // exchanged. Each new child is held by both roots until Built goes at the end.
  Live->FdChildren->Clear();
  for (Integer I = 0; I < Built->FdChildren->Count(); ++I)
    Live->FdChildren->Add(Built->FdChildren->Items(I));
}

void TIfcLocalPlacement::ApplyToTransform(TObject *AMapping, TObject *ATransform)
{
  // The base class comes first and registers the placement, even when there is no relative
  // placement to apply.
  TIfcObjectPlacement::ApplyToTransform(AMapping, ATransform);
  auto *Transform = dynamic_cast<TTransformNode *>(ATransform);
  if (Transform && RelativePlacement()) {
    TVector3 Translation;
    TVector4 Rotation;
    RelativePlacement()->GetTransform(Translation, Rotation);
    auto *Mapping = dynamic_cast<TZelmarIfcMapping *>(AMapping);
    if (Mapping && Mapping->BuildState()) {
      // A Transform being built is fresh and in no scene: set without events.
      Transform->FdTranslation->SetValue(Translation);
      Transform->FdRotation->SetValue(Rotation);
    } else {
      // Outside a build the Transform may be part of a live scene, so the setters are used, which
      // let the scene know of the change.
      Transform->SetTranslation(Translation);
      Transform->SetRotation(Rotation);
    }
  }
}

void TIfcObjectPlacement::ApplyToTransform(TObject *AMapping, TObject *ATransform)
{
  auto *Mapping = dynamic_cast<TZelmarIfcMapping *>(AMapping);
  auto *Transform = dynamic_cast<TTransformNode *>(ATransform);
  // There is nothing to record outside a build, when the tables do not exist.
  if (!Mapping || !Transform || !Mapping->BuildState())
    return;
  auto *State = Mapping->BuildState();
  // When several products share a placement, the Transform applied last is the one that relative
  // placements are attached to.
  State->PlacementTransform[this] = Transform;
  // Just noted here, since the other placement may not have a Transform yet; FixPlacementRelTo
  // resolves the pairs at the end.
  if (PlacementRelTo())
    State->TransformRelTo.emplace_back(Transform, PlacementRelTo());
}

TX3DRootNode *IfcToX3D(TIfcFile &AFile, const std::string &ABaseUrl)
{
  // The graph outlives this local mapping, and the caller receives the root to own.
  TZelmarIfcMapping Mapping;
  // The mapping ends here: watching every node for it would be work thrown away.
  Mapping.FRecordMappings = false;
  Mapping.Load(AFile, ABaseUrl);
  return Mapping.RootNode();
}

// Reads back what SetMetadata stored. Empty values are never stored there, so an empty result
// means that the name is absent, or that the node is null or has no metadata set. With several
// entries of one name the first that has a value counts.
std::string IfcMetadataString(TX3DNode *ANode, const std::string &AName)
{
  auto *Abstract = dynamic_cast<TAbstractNode *>(ANode);
  if (!Abstract)
    return "";
  auto *Set = dynamic_cast<TMetadataSetNode *>(Abstract->FdMetadata->Value());
  if (!Set)
    return "";
  for (Integer I = 0; I < Set->FdValue->Count(); ++I)
    if (auto *Str = dynamic_cast<TMetadataStringNode *>(Set->FdValue->Items(I)))
      if (Str->FdName->Value() == AName && Str->FdValue->Count() > 0)
        return Str->FdValue->Items()[0];
  return "";
}

} // namespace zelmar
