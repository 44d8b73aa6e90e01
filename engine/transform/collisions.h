#pragma once
// Answers of the transform tree's collision queries: TRayCollision, the path
// of a ray hit from the geometry that was hit up to the transform asked, and
// TCollisionDetails, the transforms a 2D query touched.

#include "engine/base/struct_list.h"
#include "engine/math/triangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarTransform;

/* One level of a ray hit. */
struct TRayCollisionNode {
  /* The transform this level describes. */
  TZelmarTransform *Item;
  /* The hit point, in the coordinates of Item's parent (where Item was asked). */
  TVector3 Point;
  /* The triangle hit, when the level came from geometry; nullptr for plain transforms. */
  PTriangle Triangle;
  /* The ray in the same space as Point. */
  TVector3 RayOrigin;
  TVector3 RayDirection;
};

/* The path of a ray hit: node 0 is the innermost object, the last node the
   transform the query was asked of. */
class TRayCollision : public TStructList<TRayCollisionNode> {
  ZELMAR_CLASS_NAME(TRayCollision)
public:
  /* Distance along the ray to the hit, as the geometry reported it. */
  Single Distance = 0;

  /* Index of the first node of Item, or -1. */
  Integer IndexOfItem(const TZelmarTransform *Item) const;
  /* Index of the first node whose Item is of the class (or a descendant), or -1. */
  Integer IndexOfItem(const TClassInfo &ItemClass) const;
  /* Item of the first node that is not transient, or nullptr. */
  TZelmarTransform *Transform() const;
  /* Copies the first such node; false when there is none. */
  bool Info(TRayCollisionNode &Node) const;
};

struct TCollisionDetailsItem {
  TZelmarTransform *Item;
};

/* The transforms that took part in a collision (2D queries). */
class TCollisionDetails : public TStructList<TCollisionDetailsItem> {
  ZELMAR_CLASS_NAME(TCollisionDetails)
public:
  Integer IndexOfItem(const TZelmarTransform *Item) const;
  using TStructList<TCollisionDetailsItem>::Add;
  void Add(TZelmarTransform *Item);
};

} // namespace zelmar
