#pragma once
// IFC building models as X3D node graphs, and back.
//
//   TX3DNodeOwner<TX3DRootNode> Root(IfcToX3D(*File, Url));
//
// TZelmarIfcMapping builds one Transform per object definition (the spatial tree of
// decomposition and containment, then moved so that the nesting follows the
// placements), X3D geometry from the IFC representation items (extruded areas,
// polylines, face sets, boolean operands, mapped items, bounding boxes) and keeps the
// IFC identity of each node in MetadataString entries named "IFC_...". Nodes of equal
// content are shared by USE rather than copied: the metadata sets and strings, and the
// default surface and line appearances (one per colour), each up to a bounded number of
// holders; a shape whose material the conversion adjusts (voided elements, openings,
// boolean results) gets an appearance of its own first. With
// OptimizeAssumingOneMapping every product remembers its Transform, so that
// TIfcProduct::SetTranslation moves it and UpdatePlacementsFromX3D carries moved
// Transforms back into the placements. Malformed input (cycles, references past the
// ends of lists, too deep nesting) is skipped with a warning under "IFC".
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/object.h"

namespace zelmar {

class TIfcFile;
class TIfcProduct;
class TIfcObjectPlacement;
class TX3DNode;
class TX3DRootNode;
class TTransformNode;

/* How deep the conversion follows nested IFC objects before it gives up on a branch. */
inline constexpr int IfcMaxBuildDepth = 256;

class TZelmarIfcMapping : public TObject {
  ZELMAR_CLASS_NAME(TZelmarIfcMapping)
public:
  TZelmarIfcMapping();
  ~TZelmarIfcMapping() override;
  TZelmarIfcMapping(const TZelmarIfcMapping &) = delete;
  TZelmarIfcMapping &operator=(const TZelmarIfcMapping &) = delete;

  /* Builds a new graph of AFile into RootNode (the caller owns it). AFile must have a project
     (EInvalidIfc otherwise). */
  void Load(TIfcFile &AFile, const std::string &ABaseUrl);
  /* Builds the graph of AFile (changed since Load, or not) again and carries it into the
     existing RootNode: where both graphs have the same structure (the same node classes,
     fields, node lists and VRML 1.0 children) the changed field values are sent into the
     live nodes, so a scene showing RootNode updates in place; otherwise RootNode's
     children are replaced by the new ones. Raises EInvalidIfc without a project and
     Exception without an earlier Load. */
  void Update(TIfcFile &AFile);
  TX3DRootNode *RootNode() const { return FRootNode; }
  const std::string &BaseUrl() const { return FBaseUrl; }

  bool OptimizeAssumingOneMapping() const { return FOptimizeAssumingOneMapping; }
  /* Raises Exception when changed after Load. */
  void SetOptimizeAssumingOneMapping(bool Value);

  /* The product a shape node was built for, or nullptr. */
  TIfcProduct *ProductOfNode(TX3DNode *AShapeNode) const;
  /* Every shape node built for AProduct. */
  std::vector<TX3DNode *> NodesOfProduct(TIfcProduct *AProduct) const;
  /* Shows or hides the shapes built for IFC bounding boxes. */
  void SetBoundingBoxesVisible(bool Value);
  /* Registers AShapeNode as built for AProduct (nothing for a null product). */
  void AddMapping(TX3DNode *AShapeNode, TIfcProduct *AProduct);

  /* Records ATransform as built for AProduct (and, with OptimizeAssumingOneMapping, tells the product). */
  void AddProductTransform(TIfcProduct *AProduct, TTransformNode *ATransform);
  /* The Transform built for AProduct (null when none). */
  TTransformNode *TransformOfProduct(TIfcProduct *AProduct) const;
  /* Carries the translation of every product's Transform back into its placement
     (TIfcProduct::SetTranslation) when it differs; answers how many products moved. */
  int UpdatePlacementsFromX3D();

  /* Used while building (null outside Load). */
  struct TBuildState;
  TBuildState *BuildState() const { return FState.get(); }

private:
  std::string FBaseUrl;
  TX3DRootNode *FRootNode = nullptr;
  bool FOptimizeAssumingOneMapping = false;
  std::map<TX3DNode *, TIfcProduct *> FNodeToProduct;
  std::map<TIfcProduct *, TTransformNode *> FProductTransform;
  std::unordered_map<TX3DNode *, TIfcProduct *> FTransformProduct;
  /* The nodes that carry this mapping's destruction notification. */
  std::unordered_set<TX3DNode *> FWatched;
  void Watch(TX3DNode *Node);
  std::unique_ptr<TBuildState> FState;
  /* False while IfcToX3D builds with a mapping that ends with it: nothing is recorded. */
  bool FRecordMappings = true;
  void NodeDestroyed(TX3DNode &Node);
  friend TX3DRootNode *IfcToX3D(TIfcFile &AFile, const std::string &ABaseUrl);
};

/* A new graph of AFile (the caller owns it). */
TX3DRootNode *IfcToX3D(TIfcFile &AFile, const std::string &ABaseUrl);

/* The value of the MetadataString named AName of ANode, empty when none. */
std::string IfcMetadataString(TX3DNode *ANode, const std::string &AName);

/* A new IFC model holding the triangles of ARootNode's scene (in scene space) as one mesh of a
   building element proxy, in a new project, site, building and storey. ARootNode is not changed
   (a root shown by a scene is copied first). */
std::unique_ptr<TIfcFile> X3DToIfc(TX3DRootNode &ARootNode);

/* An edge of a text box: none, low (left or bottom), middle, high (right or top). */
enum class TIfcAlignEdge { None, Low, Middle, High };
/* The horizontal and vertical edges of an IFC box alignment ("center", "top-left", any letter case,
   spaces around ignored); what cannot be read stays None, with a warning. */
void ParseIfcBoxAlignment(const std::string &AText, TIfcAlignEdge &Horizontal, TIfcAlignEdge &Vertical);

/* Registers the IFC JSON model format ("application/x-ifc-json", ".ifcjson"). */
void RegisterIfcModelFormat();

} // namespace zelmar
