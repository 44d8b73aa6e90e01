#pragma once
// Splines over lists of floats: Catmull-Rom and Hermite, for script functions and
// animation curves.

#include "engine/base/typed_lists.h"

namespace zelmar {

/* Splines through Values at the increasing Keys, in single precision. Raise
   Exception when the counts differ; keys that do not increase give NaN or
   infinities. With Loop, X wraps into the key range; without, X outside the
   range gives the first or last value. No keys give 0, one key its value. */
Single CatmullRomSpline(Single X, bool Loop, const TSingleList &Keys, const TSingleList &Values);
/* The tangents are used as they are, not scaled by the key intervals. */
Single HermiteSpline(Single X, bool Loop, const TSingleList &Keys, const TSingleList &Values,
                     const TSingleList &Tangents);
/* HermiteSpline with every tangent 0. */
Single HermiteTenseSpline(Single X, bool Loop, const TSingleList &Keys, const TSingleList &Values);

} // namespace zelmar
