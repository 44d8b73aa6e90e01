#pragma once
// The abstract node types of geometry and its properties: X3DGeometryNode with the
// operations through which the engine asks any geometry for its coordinates, boxes
// and counts, X3DComposedGeometryNode, the parametric (NURBS) geometry, the
// geometric property nodes (colour, coordinate, normal, texture coordinate, vertex
// attribute), X3DFontStyleNode and X3DNurbsControlCurveNode.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

struct TBox3D;
class TDoubleList;
class TInt32List;
class TMFDouble;
class TMFFloat;
class TMFInt32;
class TMFNode;
class TMFVec2d;
class TMFVec3f;
class TMFVec4f;
class TSFBool;
class TSFInt32;
class TSFNode;
class TSFString;
class TSFStringEnum;
class TVector2DoubleList;
class TVector3List;
class TVector4List;
class TX3DGraphTraverseState;
class TZelmarStringList;
class TAbstractTexture2DNode;
class TTangentNode;
class TAbstractColorNode;
class TAbstractCoordinateNode;
class TAbstractGeometryNode;
class TAbstractNormalNode;
class TAbstractTextureCoordinateNode;

/* Told one polygon: positions in the index list of a node that has one, else coordinate
   numbers, in the order the face runs (valid during the call only). */
using TPolygonHandler = TDelegate<void(std::span<const Cardinal> Polygon)>;

/* The mode field of colour nodes ("REPLACE", "MODULATE"). */
enum TColorMode { cmReplace, cmModulate };

/* The mode field of IndexedLineSet and LineSet ("STRIP", "LOOP", "PAIR"). */
enum TLineMode { lmStrip, lmLoop, lmPair };
inline constexpr const char *LineModeNames[3] = {"STRIP", "LOOP", "PAIR"};

/* "X3DFontStyleNode". */
class TAbstractFontStyleNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractFontStyleNode, TAbstractNode)

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DGeometricPropertyNode". */
class TAbstractGeometricPropertyNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractGeometricPropertyNode, TAbstractNode)
};

/* "X3DColorNode". */
class TAbstractColorNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractColorNode, TAbstractGeometricPropertyNode)
public:
  /* mode: SFString, initializeOnly, "REPLACE", chVisibleNonGeometry. */
  TSFStringEnum *FdMode = nullptr;
  TColorMode Mode() const;
  void SetMode(TColorMode Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DCoordinateNode". */
class TAbstractCoordinateNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractCoordinateNode, TAbstractGeometricPropertyNode)
public:
  /* The number of points of the node's point list; abstract here. */
  virtual Integer CoordCount() const;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DNormalNode". */
class TAbstractNormalNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractNormalNode, TAbstractGeometricPropertyNode)

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DTextureCoordinateNode". */
class TAbstractTextureCoordinateNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTextureCoordinateNode, TAbstractGeometricPropertyNode)

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DSingleTextureCoordinateNode". */
class TAbstractSingleTextureCoordinateNode : public TAbstractTextureCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSingleTextureCoordinateNode, TAbstractTextureCoordinateNode)
public:
  /* mapping: SFString, inputOutput, "", chTextureCoordinate. */
  TSFString *FdMapping = nullptr;
  std::string Mapping() const;
  void SetMapping(const std::string &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DVertexAttributeNode". */
class TAbstractVertexAttributeNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractVertexAttributeNode, TAbstractGeometricPropertyNode)
public:
  /* name: SFString, initializeOnly, "", chVisibleNonGeometry. */
  TSFString *FdName = nullptr;
  std::string Name() const;
  void SetName(const std::string &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DGeometryNode". */
class TAbstractGeometryNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractGeometryNode, TAbstractNode)
public:
  /* The counts of the coordinate ranges of a node split without an index (fans, strips
     ...), with the plural range name, the count field's name and the smallest range; false here. */
  virtual bool InternalCoordRangesCounts(const TInt32List *&RangeCount, std::string &RangesName,
                                         std::string &RangeCountName, Integer &RangeMinimumCount);
  /* The geometry measures (world and local box, vertex and triangle counts); ProxyGeometry
     and ProxyState are the node's proxy, when it has one. */
  virtual TBox3D BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                             TX3DGraphTraverseState *ProxyState);
  virtual TBox3D LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                  TX3DGraphTraverseState *ProxyState);
  virtual Cardinal VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                 TX3DGraphTraverseState *ProxyState);
  virtual Cardinal TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                  TX3DGraphTraverseState *ProxyState);
  /* Whether the node is coordinate-based, and its coordinate list (or null); false here. */
  virtual bool InternalCoord(TX3DGraphTraverseState &State, TMFVec3f *&Coord);
  /* The field holding the coordinate node, or null (here). */
  virtual TSFNode *CoordField() const;
  /* The skinning weights and joints; false and both null here. */
  virtual bool SkinWeightsJoints(TMFVec4f *&SkinWeights, TMFInt32 *&SkinJoints) const;
  /* The fields holding the normal and tangent nodes, or null (here). */
  virtual TSFNode *NormalField() const;
  virtual TSFNode *TangentField() const;
  /* The index field ("coordIndex", "index"), or null (here). */
  virtual TMFInt32 *CoordIndexField() const;
  /* Calls PolygonHandler once per polygon of the coordinates, with the polygon's positions
     in order; nothing here. */
  virtual void CoordPolygons(TX3DGraphTraverseState &State, const TPolygonHandler &PolygonHandler);
  /* The texture coordinate node in force; false here (no texture coordinates). */
  virtual bool InternalTexCoord(TX3DGraphTraverseState &State, TX3DNode *&TexCoord);
  /* The field holding the texture coordinate node, or null (here). */
  virtual TSFNode *TexCoordField() const;
  /* A new geometry node that stands in for this one (State may be replaced by a new
     state for it), or null (here). */
  virtual TAbstractGeometryNode *Proxy(TX3DGraphTraverseState *&State);
  /* The fog depths of the vertices, or null (here). */
  virtual TMFFloat *FogCoord() const;
  /* The field of vertex attributes, or null (here). */
  virtual TMFNode *AttribField() const;
  /* The fields of the colour node, solid and convex, or null (here). */
  virtual TSFNode *ColorField() const;
  virtual TSFBool *SolidField() const;
  virtual TSFBool *ConvexField() const;
  /* Default texture coordinates are generated in 3D; false here. */
  virtual bool AutoGenerate3DTexCoords() const;
  /* The geometry is lit; true here. */
  virtual bool Lit(TX3DGraphTraverseState &State) const;
  /* The texture of the node's font, or null (here). */
  virtual TAbstractTexture2DNode *FontTextureNode();

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DComposedGeometryNode". */
class TAbstractComposedGeometryNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractComposedGeometryNode, TAbstractGeometryNode)
public:
  /* attrib: MFNode, inputOutput, [ ], chGeometry; accepts TAbstractVertexAttributeNode. */
  TMFNode *FdAttrib = nullptr;
  /* color: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TAbstractColorNode. */
  TSFNode *FdColor = nullptr;
  /* coord: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TAbstractCoordinateNode.
   */
  TSFNode *FdCoord = nullptr;
  /* fogCoord: SFNode, inputOutput, NULL, chGeometry; accepts TFogCoordinateNode. */
  TSFNode *FdFogCoord = nullptr;
  /* normal: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TAbstractNormalNode. */
  TSFNode *FdNormal = nullptr;
  /* tangent: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TTangentNode. */
  TSFNode *FdTangent = nullptr;
  /* texCoord: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts
   * TAbstractTextureCoordinateNode. */
  TSFNode *FdTexCoord = nullptr;
  /* ccw: SFBool, initializeOnly, TRUE, chGeometry. */
  TSFBool *FdCcw = nullptr;
  /* colorPerVertex: SFBool, initializeOnly, TRUE, chGeometry. */
  TSFBool *FdColorPerVertex = nullptr;
  /* normalPerVertex: SFBool, initializeOnly, TRUE, chGeometry. */
  TSFBool *FdNormalPerVertex = nullptr;
  /* solid: SFBool, initializeOnly, TRUE, chGeometry. */
  TSFBool *FdSolid = nullptr;
  /* radianceTransfer: MFVec3f, inputOutput, [ ], chGeometry; extension. */
  TMFVec3f *FdRadianceTransfer = nullptr;
  /* skinWeights0: MFVec4f, inputOutput, [ ], chGeometry; extension. */
  TMFVec4f *FdSkinWeights0 = nullptr;
  /* skinJoints0: MFInt32, inputOutput, [ ], chGeometry; extension. */
  TMFInt32 *FdSkinJoints0 = nullptr;
  void SetAttrib(std::span<TX3DNode *const> Value);
  void SetAttrib(std::initializer_list<TX3DNode *> Value)
  {
    SetAttrib(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }
  TAbstractColorNode *Color() const;
  void SetColor(TAbstractColorNode *Value);
  TAbstractCoordinateNode *Coord() const;
  void SetCoord(TAbstractCoordinateNode *Value);
  TAbstractNormalNode *Normal() const;
  void SetNormal(TAbstractNormalNode *Value);
  TTangentNode *Tangent() const;
  void SetTangent(TTangentNode *Value);
  TAbstractTextureCoordinateNode *TexCoord() const;
  void SetTexCoord(TAbstractTextureCoordinateNode *Value);
  bool Ccw() const;
  void SetCcw(bool Value);
  bool ColorPerVertex() const;
  void SetColorPerVertex(bool Value);
  bool NormalPerVertex() const;
  void SetNormalPerVertex(bool Value);
  void SetRadianceTransfer(std::span<const TVector3> Value);
  void SetRadianceTransfer(const TVector3List &Value);
  void SetSkinWeights0(std::span<const TVector4> Value);
  void SetSkinWeights0(const TVector4List &Value);
  void SetSkinJoints0(std::span<const std::int32_t> Value);
  void SetSkinJoints0(const TInt32List &Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DParametricGeometryNode". */
class TAbstractParametricGeometryNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractParametricGeometryNode, TAbstractGeometryNode)
};

/* "X3DNurbsSurfaceGeometryNode". */
class TAbstractNurbsSurfaceGeometryNode : public TAbstractParametricGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractNurbsSurfaceGeometryNode, TAbstractParametricGeometryNode)
public:
  /* controlPoint: SFNode, inputOutput, NULL, chGeometry; accepts TAbstractCoordinateNode. */
  TSFNode *FdControlPoint = nullptr;
  /* texCoord: SFNode, inputOutput, NULL, chGeometry; accepts TAbstractTextureCoordinateNode,
   * TNurbsTextureCoordinateNode. */
  TSFNode *FdTexCoord = nullptr;
  /* uTessellation: SFInt32, inputOutput, 0, chGeometry. */
  TSFInt32 *FdUTessellation = nullptr;
  /* vTessellation: SFInt32, inputOutput, 0, chGeometry. */
  TSFInt32 *FdVTessellation = nullptr;
  /* weight: MFDouble, inputOutput, [ ], chGeometry. */
  TMFDouble *FdWeight = nullptr;
  /* solid: SFBool, initializeOnly, TRUE, chGeometry. */
  TSFBool *FdSolid = nullptr;
  /* uClosed: SFBool, initializeOnly, FALSE, chGeometry. */
  TSFBool *FdUClosed = nullptr;
  /* uDimension: SFInt32, initializeOnly, 0, chGeometry; non-negative. */
  TSFInt32 *FdUDimension = nullptr;
  /* uKnot: MFDouble, initializeOnly, [ ], chGeometry. */
  TMFDouble *FdUKnot = nullptr;
  /* uOrder: SFInt32, initializeOnly, 3, chGeometry. */
  TSFInt32 *FdUOrder = nullptr;
  /* vClosed: SFBool, initializeOnly, FALSE, chGeometry. */
  TSFBool *FdVClosed = nullptr;
  /* vDimension: SFInt32, initializeOnly, 0, chGeometry; non-negative. */
  TSFInt32 *FdVDimension = nullptr;
  /* vKnot: MFDouble, initializeOnly, [ ], chGeometry. */
  TMFDouble *FdVKnot = nullptr;
  /* vOrder: SFInt32, initializeOnly, 3, chGeometry. */
  TSFInt32 *FdVOrder = nullptr;
  TAbstractCoordinateNode *ControlPoint() const;
  void SetControlPoint(TAbstractCoordinateNode *Value);
  TX3DNode *TexCoord() const;
  void SetTexCoord(TX3DNode *Value);
  Integer UTessellation() const;
  void SetUTessellation(Integer Value);
  Integer VTessellation() const;
  void SetVTessellation(Integer Value);
  void SetWeight(std::span<const Double> Value);
  void SetWeight(const TDoubleList &Value);
  bool UClosed() const;
  void SetUClosed(bool Value);
  Integer UDimension() const;
  void SetUDimension(Integer Value);
  void SetUKnot(std::span<const Double> Value);
  void SetUKnot(const TDoubleList &Value);
  Integer UOrder() const;
  void SetUOrder(Integer Value);
  bool VClosed() const;
  void SetVClosed(bool Value);
  Integer VDimension() const;
  void SetVDimension(Integer Value);
  void SetVKnot(std::span<const Double> Value);
  void SetVKnot(const TDoubleList &Value);
  Integer VOrder() const;
  void SetVOrder(Integer Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DNurbsControlCurveNode". */
class TAbstractNurbsControlCurveNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractNurbsControlCurveNode, TAbstractNode)
public:
  /* controlPoint: MFVec2d, inputOutput, [ ], chVisibleNonGeometry. */
  TMFVec2d *FdControlPoint = nullptr;
  void SetControlPoint(std::span<const TVector2Double> Value);
  void SetControlPoint(const TVector2DoubleList &Value);

protected:
  void CreateFieldsAndEvents() override;
};

} // namespace zelmar
