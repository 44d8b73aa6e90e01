#pragma once
// The nodes of the X3D Geometry3D and CAD geometry components, generated from
// tables/geometry3d.txt and tables/cadgeometry.txt.

#include <vector>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d_generated.h"

#include "engine/math/vectors.h"

namespace zelmar {

/* The spine frames of an Extrusion, as the X3D standard defines them: for every spine point
   the matrix that places a cross-section point (x, 0, y) there (scale, then orientation,
   then the frame aligned with the spine, then the translation to the spine point). */
class TExtrusionUtility {
public:
  TExtrusionUtility() = default;
  /* Computes the frames of Node (writes the warnings about missing or too few scales and
     orientations); Node must stay alive while the utility is used. */
  explicit TExtrusionUtility(TExtrusionNode *Node) { Initialize(Node); }
  void Initialize(TExtrusionNode *Node);

  /* The index of the last spine point; -1 when there is nothing to extrude. */
  Integer High() const { return FHigh; }
  bool SpineClosed() const { return FSpineClosed; }
  bool CrossSectionClosed() const { return FCrossSectionClosed; }
  /* 1 when the cross-section is closed (its last point repeats the first), else 0. */
  Integer CrossSectionOmit() const { return FCrossSectionClosed ? 1 : 0; }
  /* The spine is closed and has the same scale and orientation at both ends. */
  bool BeginEndCapsMatching() const { return FBeginEndCapsMatching; }
  /* The transformation of the cross-section at spine index I (0 .. High). */
  const TMatrix4 &SpineTransform(Integer I) const { return FTransforms[static_cast<std::size_t>(I)]; }

private:
  Integer FHigh = -1;
  bool FSpineClosed = false;
  bool FCrossSectionClosed = false;
  bool FBeginEndCapsMatching = false;
  std::vector<TMatrix4> FTransforms;
};

} // namespace zelmar
