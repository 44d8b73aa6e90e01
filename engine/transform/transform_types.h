#pragma once
// Small types shared by the transform tree: removal requests of updates, kinds
// of visible change, orientation types, and the tree's exceptions.

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/published_properties.h"
#include "engine/math/vectors.h"

namespace zelmar {

/* The answer of an update to whether the node should leave its parent. */
enum TRemoveType { rtNone, rtRemove, rtRemoveAndFree };

/* Kinds of visible change, used as a set. */
enum TVisibleChange { vcVisibleGeometry, vcVisibleNonGeometry };
using TVisibleChanges = TEnumSet<TVisibleChange>;

/* Which local axes are a transform's direction and up. */
enum TOrientationType { otUpYDirectionMinusZ, otUpYDirectionZ, otUpZDirectionMinusY, otUpZDirectionX };
inline constexpr const char *OrientationTypeNames[] = {"otUpYDirectionMinusZ", "otUpYDirectionZ",
                                                       "otUpZDirectionMinusY", "otUpZDirectionX"};
constexpr TEnumTypeInfo EnumTypeInfo(TOrientationType)
{
  return {"TOrientationType", OrientationTypeNames};
}

/* Default direction and up (local coordinates) of each orientation type. */
TVector3 OrientationDefaultDirection(TOrientationType Orientation);
TVector3 OrientationDefaultUp(TOrientationType Orientation);

/* The orientation new transforms get (otUpYDirectionZ after the unit start-up). Main thread only. */
TOrientationType DefaultOrientation();
void SetDefaultOrientation(TOrientationType Value);

/* A transform that belongs to one world was added to another. */
ZELMAR_DECLARE_EXCEPTION(ECannotAddToAnotherWorld, Exception)
/* A transform has no unique parent where one is needed. */
ZELMAR_DECLARE_EXCEPTION(ETransformParentUndefined, Exception)
/* Physics on a transform that is the root or is in its world more than once. */
ZELMAR_DECLARE_EXCEPTION(EMultipleReferencesInWorld, ETransformParentUndefined)
/* A transform design includes designs too deeply (usually itself). */
ZELMAR_DECLARE_EXCEPTION(EMaximumTransformDesignDepth, Exception)

/* Two singles are the same when |A - B| <= max(min(|A|, |B|) x 0.0001, 0.0001). */
bool SameValueTolerant(Single A, Single B);
bool SameVectorTolerant(const TVector3 &A, const TVector3 &B);

/* Mean of the three components when they share one sign, else the mean of their absolute values. */
Single AverageScale(const TVector3 &Scale);
/* The same for X and Y. */
Single AverageScale2D(const TVector3 &Scale);

} // namespace zelmar
