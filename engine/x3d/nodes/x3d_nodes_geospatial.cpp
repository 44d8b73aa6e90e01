/*
 * Gives the geospatial nodes the answers that the rest of the engine asks of them. An elevation
 * grid reports empty boxes and zero counts, a coordinate node counts its points, and a metadata
 * node gets URL handling. The viewpoint declares its position in double precision and hands out a
 * single-precision field, which is brought up to date whenever it is asked for.
 */
#include "engine/x3d/nodes/x3d_nodes_geospatial.h"

#include <memory>

#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"

namespace zelmar {

namespace {
// Rounds each component to a Single. At a magnitude of about 6,000,000 neighbouring Single values
// are 0.5 apart, so finer detail is lost here.
TVector3 SinglePrecision(const TVector3Double &V)
{
  return TVector3(Single(V.X), Single(V.Y), Single(V.Z));
}
} // namespace

Integer TGeoCoordinateNode::CoordCount() const
{
  return FdPoint->Count();
}

TBox3D TGeoElevationGridNode::BoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                          TX3DGraphTraverseState *)
{
  return TBox3D::Empty();
}

TBox3D TGeoElevationGridNode::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                               TX3DGraphTraverseState *)
{
  return TBox3D::Empty();
}

Cardinal TGeoElevationGridNode::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                              TX3DGraphTraverseState *)
{
  return 0;
}

Cardinal TGeoElevationGridNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                               TX3DGraphTraverseState *)
{
  return 0;
}

TSFBool *TGeoElevationGridNode::SolidField() const
{
  return FdSolid;
}

void TGeoMetadataNode::AfterCreate()
{
  TAbstractInfoNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TGeoViewpointNode::AfterCreate()
{
  TAbstractViewpointNode::AfterCreate();
  // The unrounded value is kept beside the rounded field, so that PositionField can compare at
  // full precision.
  FCopiedPosition = FdPosition->Value();
  FCameraPosition = std::make_unique<TSFVec3f>(this, false, "position", SinglePrecision(FCopiedPosition));
}

// Null before AfterCreate has run. The field is rewritten only when the declared position differs
// exactly from the last one copied, so a value set on the returned field lasts until then.
TSFVec3f *TGeoViewpointNode::PositionField() const
{
  if (!FCameraPosition)
    return nullptr;
  const TVector3Double Declared = FdPosition->Value();
  if (!TVector3Double::PerfectlyEquals(Declared, FCopiedPosition)) {
    FCopiedPosition = Declared;
    FCameraPosition->SetValue(SinglePrecision(Declared));
  }
  return FCameraPosition.get();
}

} // namespace zelmar
