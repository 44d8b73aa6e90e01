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
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/gl/render_options.h" // TColorMode: the mode field of colour nodes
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
class TMFColor;
class TMFColorRGBA;
class TShapeNode;
class TTransformNode;

/* Coordinates were asked of a geometry node that is not coordinate-based. */
ZELMAR_DECLARE_EXCEPTION(ENotCoordinateBasedNode, Exception)

/* Told one coordinate range: its number (from 0) and [BeginIndex, EndIndex) positions, in
   the index list of a node that has one, else coordinate numbers. */
using TCoordRangeHandler = TDelegate<void(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex)>;

/* The tessellation of the curved primitives and of the 2D circles and disks, process-wide. */
inline constexpr Integer DefaultPrimitiveSlices = 30;
inline constexpr Integer DefaultPrimitiveStacks = 20;
inline constexpr Integer MinimumPrimitiveSlices = 3;
inline constexpr Integer MinimumPrimitiveStacks = 1;
/* The most slices and stacks a primitive uses; larger values are clamped, with a warning once per node. */
inline constexpr Integer MaximumPrimitiveSlices = 1024;
inline constexpr Integer MaximumPrimitiveStacks = 1024;

/* Told one polygon: positions in the index list of a node that has one, else coordinate
   numbers, in the order the face runs (valid during the call only). */
using TPolygonHandler = TDelegate<void(std::span<const Cardinal> Polygon)>;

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
  TX3DFieldMember<TSFStringEnum> FdMode;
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
  TX3DFieldMember<TSFString> FdMapping;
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
  TX3DFieldMember<TSFString> FdName;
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

  // Access (not virtual) ------------------------------------------------------------------

  /* The coordinate list (may be null); raises ENotCoordinateBasedNode when the node is
     not coordinate-based. */
  TMFVec3f *Coordinates(TX3DGraphTraverseState &State);
  /* The coordinates as a list of points (empty without any); same failure as Coordinates. */
  TVector3List CoordinatesList(TX3DGraphTraverseState &State);
  /* The solid field when the node has one, else the node's solid default; the setter sends
     through the field or changes the default. Convex likewise. */
  bool Solid() const;
  void SetSolid(bool Value);
  bool Convex() const;
  void SetConvex(bool Value);
  /* The ccw field ("ccw") when the node has one, else true. */
  bool CcwOrDefault() const;
  /* The node in ColorField when it is an X3DColorNode, else null; Color: the RGB list when
     that node is a Color node, ColorRGBA: the RGBA list when it is a ColorRGBA node. */
  TAbstractColorNode *ColorNode() const;
  TMFColor *Color() const;
  TMFColorRGBA *ColorRGBA() const;
  /* The vector list of a Normal node in NormalField / of a Tangent node in TangentField. */
  TMFVec3f *NormalList() const;
  TMFVec4f *TangentList() const;
  /* Splits the coordinates into ranges: by the negative entries of CoordIndexField, else by
     InternalCoordRangesCounts (warnings for ranges too short or past the coordinates). */
  void InternalMakeCoordRanges(TX3DGraphTraverseState &State, const TCoordRangeHandler &RangeCallback);
  /* The texture coordinate node for a texture's mapping (empty: any), with its position in
     a MultiTextureCoordinate (0 for a single node, -1 when none); warns once per node. */
  TX3DNode *FindTextureMapping(const std::string &Mapping, Integer &TexCoordIndex, bool MakeWarning);
  TX3DNode *FindTextureMapping(const std::string &Mapping, bool MakeWarning);
  /* The axes (0 X, 1 Y, 2 Z) along which default texture coordinates run: S along the
     largest size of BoxSize, T along the larger of the other two. Computed from BoxSize at
     every call (nothing is kept), so the axes follow the geometry when it changes. */
  void TextureGenerationAxes(const TVector3 &BoxSize, Integer &SAxis, Integer &TAxis);

  /* The solid and convex defaults, for nodes without those fields. */
  bool SolidDefault() const { return FSolidDefault; }
  void SetSolidDefault(bool Value) { FSolidDefault = Value; }
  bool ConvexDefault() const { return FConvexDefault; }
  void SetConvexDefault(bool Value) { FConvexDefault = Value; }

  /* A new node of class T inside a new Shape (and that inside a new Transform). */
  template <class T> static T *CreateWithShape(TShapeNode *&Shape)
  {
    T *Result = T::Create();
    Result->InternalPutIntoNewShape(Shape);
    return Result;
  }
  template <class T> static T *CreateWithTransform(TShapeNode *&Shape, TTransformNode *&Transform)
  {
    T *Result = CreateWithShape<T>(Shape);
    InternalPutIntoNewTransform(Shape, Transform);
    return Result;
  }
  /* The steps of CreateWithShape and CreateWithTransform. */
  void InternalPutIntoNewShape(TShapeNode *&Shape);
  static void InternalPutIntoNewTransform(TShapeNode *Shape, TTransformNode *&Transform);

  /* The base measures taken on ProxyGeometry, or, when the caller gives none, on the node's
     own Proxy made for the call and freed after it (empty box, 0 without a proxy). */
  TBox3D BoundingBoxOfProxy(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                            TX3DGraphTraverseState *ProxyState);
  TBox3D LocalBoundingBoxOfProxy(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                 TX3DGraphTraverseState *ProxyState);
  Cardinal VerticesCountOfProxy(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                TX3DGraphTraverseState *ProxyState);
  Cardinal TrianglesCountOfProxy(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                 TX3DGraphTraverseState *ProxyState);

protected:
  void CreateFieldsAndEvents() override;
  /* Value (a slice or stack count already at least its minimum) clamped to Maximum; a
     larger one warns once per node, naming FieldName. */
  Integer ClampedTessellation(Integer Value, Integer Maximum, const char *FieldName) const;
  /* Whether Vertices (a count the node's fields ask for) is within the vertex budget of
     the limits; beyond it warns once per node and answers false. */
  bool WithinVertexBudget(Int64 Vertices, const char *What) const;
  /* The base behaviour of the box and count operations for coordinate-based nodes: the
     coordinates' box (in State's transformation when World), their number. */
  TBox3D CoordinatesBox(TX3DGraphTraverseState &State, bool World);
  /* The receiver of an input event of a field that is not exposed: assigns Value to
     Field and reports the change, whether it differed or not. */
  static void AssignAndReport(TX3DField *Field, const TX3DField &Value);

private:
  bool FSolidDefault = true;
  bool FConvexDefault = true;
  bool FMappingWarningGiven = false;
  bool FRangesWarningGiven = false;
  mutable bool FTessellationWarningGiven = false;
  mutable bool FVertexBudgetWarningGiven = false;
  /* Set while LocalBoundingBox asks BoundingBox (the guard against endless hand-over). */
  bool FLocalBoxFromWorldBox = false;
};

/* Hands the polygons of coordinate ranges to a polygon handler: as a range callback, each
   range is a triangle fan (around its first position), a triangle strip (every second
   triangle's first two vertices swapped, so that all keep one winding) or one polygon of
   all its positions. */
class TCoordRangePolygonizer {
public:
  explicit TCoordRangePolygonizer(const TPolygonHandler &Handler) : FHandler(&Handler) {}
  void Fan(Integer RangeNumber, Cardinal Begin, Cardinal End);
  void Strip(Integer RangeNumber, Cardinal Begin, Cardinal End);
  void Polygon(Integer RangeNumber, Cardinal Begin, Cardinal End);

private:
  void Triangle(Cardinal A, Cardinal B, Cardinal C) const;
  const TPolygonHandler *FHandler;
  std::vector<Cardinal> FFace;
};

/* CoordPolygons through Node's coordinate ranges (InternalMakeCoordRanges): each range is a
   triangle fan, a triangle strip (every second triangle's first two vertices swapped, so
   that all keep one winding) or one polygon of all its positions. */
void FanRangesPolygons(TAbstractGeometryNode &Node, TX3DGraphTraverseState &State,
                       const TPolygonHandler &Handler);
void StripRangesPolygons(TAbstractGeometryNode &Node, TX3DGraphTraverseState &State,
                         const TPolygonHandler &Handler);
void FaceRangesPolygons(TAbstractGeometryNode &Node, TX3DGraphTraverseState &State,
                        const TPolygonHandler &Handler);

/* "X3DComposedGeometryNode". */
class TAbstractComposedGeometryNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractComposedGeometryNode, TAbstractGeometryNode)
public:
  /* attrib: MFNode, inputOutput, [ ], chGeometry; accepts TAbstractVertexAttributeNode. */
  TX3DFieldMember<TMFNode> FdAttrib;
  /* color: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TAbstractColorNode. */
  TX3DFieldMember<TSFNode> FdColor;
  /* coord: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TAbstractCoordinateNode.
   */
  TX3DFieldMember<TSFNode> FdCoord;
  /* fogCoord: SFNode, inputOutput, NULL, chGeometry; accepts TFogCoordinateNode. */
  TX3DFieldMember<TSFNode> FdFogCoord;
  /* normal: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TAbstractNormalNode. */
  TX3DFieldMember<TSFNode> FdNormal;
  /* tangent: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts TTangentNode. */
  TX3DFieldMember<TSFNode> FdTangent;
  /* texCoord: SFNode, inputOutput, NULL, chGeometry; moves shape associations; accepts
   * TAbstractTextureCoordinateNode. */
  TX3DFieldMember<TSFNode> FdTexCoord;
  /* ccw: SFBool, initializeOnly, TRUE, chGeometry. */
  TX3DFieldMember<TSFBool> FdCcw;
  /* colorPerVertex: SFBool, initializeOnly, TRUE, chGeometry. */
  TX3DFieldMember<TSFBool> FdColorPerVertex;
  /* normalPerVertex: SFBool, initializeOnly, TRUE, chGeometry. */
  TX3DFieldMember<TSFBool> FdNormalPerVertex;
  /* solid: SFBool, initializeOnly, TRUE, chGeometry. */
  TX3DFieldMember<TSFBool> FdSolid;
  /* radianceTransfer: MFVec3f, inputOutput, [ ], chGeometry; extension. */
  TX3DFieldMember<TMFVec3f> FdRadianceTransfer;
  /* skinWeights0: MFVec4f, inputOutput, [ ], chGeometry; extension. */
  TX3DFieldMember<TMFVec4f> FdSkinWeights0;
  /* skinJoints0: MFInt32, inputOutput, [ ], chGeometry; extension. */
  TX3DFieldMember<TMFInt32> FdSkinJoints0;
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

  bool InternalCoord(TX3DGraphTraverseState &State, TMFVec3f *&Coord) override;
  TSFNode *CoordField() const override;
  bool SkinWeightsJoints(TMFVec4f *&SkinWeights, TMFInt32 *&SkinJoints) const override;
  TSFNode *NormalField() const override;
  TSFNode *TangentField() const override;
  TSFNode *TexCoordField() const override;
  TMFFloat *FogCoord() const override;
  TMFNode *AttribField() const override;
  TSFNode *ColorField() const override;
  TSFBool *SolidField() const override;
  void *EnumerateActiveChildren(const TEnumerateChildrenFunction &Func) override;

protected:
  void CreateFieldsAndEvents() override;
};

/* The point list of the Coordinate node in Field, or null (no node, or another class). */
TMFVec3f *CoordinatePointsOf(const TSFNode *Field);
/* The depth list of the FogCoordinate node in Field, or null. */
TMFFloat *FogCoordinateDepthsOf(const TSFNode *Field);
/* Calls Func for every node of Attrib, then for the nodes of Fields in order (nulls skipped);
   the first non-null result ends the walk. */
void *EnumerateGeometryChildren(TX3DNode *Parent, const TMFNode *Attrib,
                                std::initializer_list<const TSFNode *> Fields,
                                const TEnumerateChildrenFunction &Func);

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
  TX3DFieldMember<TSFInt32> FdUTessellation;
  /* vTessellation: SFInt32, inputOutput, 0, chGeometry. */
  TX3DFieldMember<TSFInt32> FdVTessellation;
  /* weight: MFDouble, inputOutput, [ ], chGeometry. */
  TX3DFieldMember<TMFDouble> FdWeight;
  /* solid: SFBool, initializeOnly, TRUE, chGeometry. */
  TX3DFieldMember<TSFBool> FdSolid;
  /* uClosed: SFBool, initializeOnly, FALSE, chGeometry. */
  TX3DFieldMember<TSFBool> FdUClosed;
  /* uDimension: SFInt32, initializeOnly, 0, chGeometry; non-negative. */
  TX3DFieldMember<TSFInt32> FdUDimension;
  /* uKnot: MFDouble, initializeOnly, [ ], chGeometry. */
  TX3DFieldMember<TMFDouble> FdUKnot;
  /* uOrder: SFInt32, initializeOnly, 3, chGeometry. */
  TX3DFieldMember<TSFInt32> FdUOrder;
  /* vClosed: SFBool, initializeOnly, FALSE, chGeometry. */
  TX3DFieldMember<TSFBool> FdVClosed;
  /* vDimension: SFInt32, initializeOnly, 0, chGeometry; non-negative. */
  TX3DFieldMember<TSFInt32> FdVDimension;
  /* vKnot: MFDouble, initializeOnly, [ ], chGeometry. */
  TX3DFieldMember<TMFDouble> FdVKnot;
  /* vOrder: SFInt32, initializeOnly, 3, chGeometry. */
  TX3DFieldMember<TSFInt32> FdVOrder;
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
  TX3DFieldMember<TMFVec2d> FdControlPoint;
  void SetControlPoint(std::span<const TVector2Double> Value);
  void SetControlPoint(const TVector2DoubleList &Value);

protected:
  void CreateFieldsAndEvents() override;
};

} // namespace zelmar
