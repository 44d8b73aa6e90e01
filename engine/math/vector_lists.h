#pragma once
// Lists of vectors, matrices and transformations: instances of the engine's
// generic TStructList with tolerant Equals, interpolation and vertex operations.

#include <memory>

#include "engine/base/struct_list.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors.h"

namespace zelmar {

// Interpolation of one item, used by the generic AssignLerpRange.
template <> struct TStructListItemLerp<TVector2> {
  static TVector2 Lerp(Single F, const TVector2 &A, const TVector2 &B) { return TVector2::Lerp(F, A, B); }
};
template <> struct TStructListItemLerp<TVector3> {
  static TVector3 Lerp(Single F, const TVector3 &A, const TVector3 &B) { return TVector3::Lerp(F, A, B); }
};
template <> struct TStructListItemLerp<TVector4> {
  static TVector4 Lerp(Single F, const TVector4 &A, const TVector4 &B) { return TVector4::Lerp(F, A, B); }
};
template <> struct TStructListItemLerp<TMatrix3> {
  static TMatrix3 Lerp(Single F, const TMatrix3 &A, const TMatrix3 &B) { return TMatrix3::Lerp(F, A, B); }
};
template <> struct TStructListItemLerp<TMatrix4> {
  static TMatrix4 Lerp(Single F, const TMatrix4 &A, const TMatrix4 &B) { return TMatrix4::Lerp(F, A, B); }
};

namespace vector_lists_detail {
template <class T> bool ItemEquals(const T &A, const T &B)
{
  if constexpr (requires { T::Equals(A, B); })
    return T::Equals(A, B);
  else
    return A == B;
}
} // namespace vector_lists_detail

/* A list whose Equals compares items with the element's default tolerance (exactly for
   integer vectors); Derived is the concrete class, whose instances (and those of classes
   derived from it) compare. */
template <class Derived, class T> class TTolerantStructList : public TStructList<T> {
public:
  using TStructList<T>::TStructList;
  bool Equals(const TObject &Obj) const override
  {
    const auto *Other = dynamic_cast<const Derived *>(&Obj);
    if (!Other || Other->Count() != this->Count())
      return false;
    for (Int64 I = 0; I < this->Count(); ++I)
      if (!vector_lists_detail::ItemEquals(this->ItemsPointer()[I], Other->ItemsPointer()[I]))
        return false;
    return true;
  }
};

/* The double-precision lists: AssignLerp with a double fraction, exact comparison and
   conversion to the single-precision list TSingle. */
template <class Derived, class T, class TSingle>
class TDoubleStructList : public TTolerantStructList<Derived, T> {
public:
  using TTolerantStructList<Derived, T>::TTolerantStructList;
  using TStructList<T>::AssignLerp;
  /* Raises EListsDifferentCount for lists of different counts. */
  void AssignLerp(Double Fraction, const Derived &V1, const Derived &V2);
  /* Every coordinate equal by float comparison (matrices: identical storage). */
  bool EqualsExactly(const TObject &Obj) const;
  std::unique_ptr<TSingle> ToSingleList() const;
};

class TVector4List;

class TVector2List : public TTolerantStructList<TVector2List, TVector2> {
  ZELMAR_CLASS_NAME(TVector2List)
public:
  using TTolerantStructList::TTolerantStructList;
  /* Coordinate-wise minimum and maximum; false (Min and Max untouched) for an empty list. */
  bool MinMax(TVector2 &Min, TVector2 &Max) const;
};

class TVector3List : public TTolerantStructList<TVector3List, TVector3> {
  ZELMAR_CLASS_NAME(TVector3List)
public:
  using TTolerantStructList::TTolerantStructList;
  void AssignNegative(const TVector3List &Source);
  void Negate();
  void Normalize();
  void ScaleComponents(const TVector3 &V);
  /* AssignLerpRange, then every item normalized. */
  void AssignLerpRangeNormalized(Single Fraction, const TVector3List &V1, const TVector3List &V2,
                                 Int64 Index1, Int64 Index2, Int64 Count);
  /* AssignLerpRange of RGB colours through HSV. */
  void AssignLerpRangeHsv(Single Fraction, const TVector3List &V1, const TVector3List &V2, Int64 Index1,
                          Int64 Index2, Int64 Count);
  std::unique_ptr<TVector4List> ToVector4List(Single W) const;
  /* In index order, every later point closer than MergeDistance to an earlier one (and not
     equal to it) becomes a copy of it; returns how many changed. Grid-hashed: near-linear. */
  Cardinal MergeNearbyPoints(Single MergeDistance);
  /* Appends Source's points transformed by MultPoint. When MultPoint raises, the list is
     left as it was. */
  void AddTransformed(const TVector3List &Source, const TMatrix4 &Transform);
};

class TVector4List : public TTolerantStructList<TVector4List, TVector4> {
  ZELMAR_CLASS_NAME(TVector4List)
public:
  using TTolerantStructList::TTolerantStructList;
};

class TVector3IntegerList : public TTolerantStructList<TVector3IntegerList, TVector3Integer> {
  ZELMAR_CLASS_NAME(TVector3IntegerList)
public:
  using TTolerantStructList::TTolerantStructList;
};

class TVector4IntegerList : public TTolerantStructList<TVector4IntegerList, TVector4Integer> {
  ZELMAR_CLASS_NAME(TVector4IntegerList)
public:
  using TTolerantStructList::TTolerantStructList;
};

class TMatrix3List : public TTolerantStructList<TMatrix3List, TMatrix3> {
  ZELMAR_CLASS_NAME(TMatrix3List)
public:
  using TTolerantStructList::TTolerantStructList;
};

class TMatrix4List : public TTolerantStructList<TMatrix4List, TMatrix4> {
  ZELMAR_CLASS_NAME(TMatrix4List)
public:
  using TTolerantStructList::TTolerantStructList;
};

class TVector2DoubleList : public TDoubleStructList<TVector2DoubleList, TVector2Double, TVector2List> {
  ZELMAR_CLASS_NAME(TVector2DoubleList)
public:
  using TDoubleStructList::TDoubleStructList;
};

class TVector3DoubleList : public TDoubleStructList<TVector3DoubleList, TVector3Double, TVector3List> {
  ZELMAR_CLASS_NAME(TVector3DoubleList)
public:
  using TDoubleStructList::TDoubleStructList;
};

class TVector4DoubleList : public TDoubleStructList<TVector4DoubleList, TVector4Double, TVector4List> {
  ZELMAR_CLASS_NAME(TVector4DoubleList)
public:
  using TDoubleStructList::TDoubleStructList;
};

class TMatrix3DoubleList : public TDoubleStructList<TMatrix3DoubleList, TMatrix3Double, TMatrix3List> {
  ZELMAR_CLASS_NAME(TMatrix3DoubleList)
public:
  using TDoubleStructList::TDoubleStructList;
};

class TMatrix4DoubleList : public TDoubleStructList<TMatrix4DoubleList, TMatrix4Double, TMatrix4List> {
  ZELMAR_CLASS_NAME(TMatrix4DoubleList)
public:
  using TDoubleStructList::TDoubleStructList;
};

class TTransformationList : public TStructList<TTransformation> {
  ZELMAR_CLASS_NAME(TTransformationList)
public:
  using TStructList::TStructList;
};

using TVector2SmallIntList = TStructList<TVector2SmallInt>;
using TVector3CardinalList = TStructList<TVector3Cardinal>;

} // namespace zelmar
