#pragma once
// FieldOfClass: the other field of a value comparison or assignment seen as the class
// of the field doing it. Most often both are of the same class (an event delivering a
// value to the field it came from, an interpolator's output to the field it animates):
// then comparing the exact types is enough, much cheaper than a dynamic_cast over a
// deep class tree (thousands of values go through this in one animation step).

#include <typeinfo>

#include "engine/x3d/fields/x3d_fields.h"

namespace zelmar {

/* Other as a T (the class of Self, a T), or null when it is not one. */
template <class T> const T *FieldOfClass(const T &Self, const TX3DField &Other)
{
  if (typeid(Other) == typeid(Self))
    return static_cast<const T *>(&Other);
  return dynamic_cast<const T *>(&Other);
}

/* Other is of exactly the class of Self, told by the identity of the classes' type
   information alone (no name comparison): a false answer only costs the caller its
   general path. */
inline bool SameFieldClass(const TX3DField &Self, const TX3DField &Other)
{
  return &typeid(Other) == &typeid(Self);
}

} // namespace zelmar
