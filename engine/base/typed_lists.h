#pragma once
// The engine's lists of numbers and booleans, each an instance of TStructList.

#include <memory>

#include "engine/base/struct_list.h"

namespace zelmar {

// Instantiated once, in typed_lists.cpp.
extern template class TStructList<Single>;
extern template class TStructList<Double>;
extern template class TStructList<Extended>;
extern template class TStructList<std::int32_t>;
extern template class TStructList<std::uint32_t>;
extern template class TStructList<Word>;
extern template class TStructList<bool>;

class TDoubleList;
class TFloatList;
class TInt32List;
class TUInt32List;

class TSingleList : public TStructList<Single> {
  ZELMAR_CLASS_NAME(TSingleList)
public:
  using TStructList<Single>::TStructList;
  using TStructList<Single>::Assign;

  /* Same class (or derived), same Count, every pair equal within the default tolerance
     |A - B| <= max(min(|A|, |B|) * 1e-4, 1e-4); a NaN item makes the lists unequal. */
  bool Equals(const TObject &Obj) const override;
  /* Appends Source's items rounded to single precision. */
  void AddFloats(const TFloatList &Source);
  /* A new list with these values in double precision. */
  std::unique_ptr<TDoubleList> CreateDoubleList() const;
  /* Count becomes Source's, every item converted (to the nearest single). */
  void Assign(const TDoubleList &Source);
  /* Single-precision sum in index order, from 0. */
  Single Sum() const;
  void MultiplyAll(Single Factor);
  /* Sorts (NaN items by IEEE total order) and keeps one of each run of exactly equal items;
     a NaN differs from everything, 0 and -0 are equal. */
  void SortAndRemoveDuplicates();
};

class TDoubleList : public TStructList<Double> {
  ZELMAR_CLASS_NAME(TDoubleList)
public:
  using TStructList<Double>::TStructList;
  using TStructList<Double>::Assign;

  /* As TSingleList::Equals with the tolerance 1e-12. */
  bool Equals(const TObject &Obj) const override;
  std::unique_ptr<TSingleList> CreateSingleList() const;
  void Assign(const TSingleList &Source);
};

/* Extended precision (80-bit values; ItemSize is the 16-byte storage stride on x86-64). */
class TFloatList : public TStructList<Extended> {
  ZELMAR_CLASS_NAME(TFloatList)
public:
  using TStructList<Extended>::TStructList;
  void AddSingles(const TSingleList &Source);
};

class TInt32List : public TStructList<std::int32_t> {
  ZELMAR_CLASS_NAME(TInt32List)
public:
  using TStructList<std::int32_t>::TStructList;

  /* Same class (or derived) and PerfectlyEquals. */
  bool Equals(const TObject &Obj) const override;
  /* The largest item; -2147483648 for an empty list. */
  std::int32_t Max() const;
  /* 32-bit sum, wrapping on overflow. */
  std::int32_t Sum() const;
  /* Appends DupCount copies of Value. */
  void AddDuplicate(std::int32_t Value, Int64 DupCount);
};

class TIntegerList : public TStructList<Integer> {
  ZELMAR_CLASS_NAME(TIntegerList)
public:
  using TStructList<Integer>::TStructList;
  /* 32-bit sum, wrapping on overflow. */
  Integer Sum() const;
};

class TUInt32List : public TStructList<std::uint32_t> {
  ZELMAR_CLASS_NAME(TUInt32List)
public:
  using TStructList<std::uint32_t>::TStructList;
  using TStructList<std::uint32_t>::Assign;

  /* The largest item; 0 for an empty list. */
  std::uint32_t Max() const;
  /* Count becomes Source's; items copied bit for bit (-1 becomes 4294967295). */
  void Assign(const TInt32List &Source);
  /* Raises Exception "TUInt32List.AssignCheckUnsigned: Source[%d] = %d is negative" at the first
     negative item, leaving this list unchanged; otherwise Assign. */
  void AssignCheckUnsigned(const TInt32List &Source);
};

class TCardinalList : public TStructList<Cardinal> {
  ZELMAR_CLASS_NAME(TCardinalList)
public:
  using TStructList<Cardinal>::TStructList;
  /* 32-bit sum, wrapping on overflow. */
  Cardinal Sum() const;
  /* 64-bit sum. */
  QWord BigSum() const;
};

class TWordList : public TStructList<Word> {
  ZELMAR_CLASS_NAME(TWordList)
public:
  using TStructList<Word>::TStructList;
  using TStructList<Word>::Assign;

  /* The largest item; 0 for an empty list. */
  Word Max() const;
  /* Count becomes Source's; each item takes the low 16 bits of the source item. */
  void Assign(const TInt32List &Source);
  void Assign(const TUInt32List &Source);
};

class TBooleanList : public TStructList<bool> {
  ZELMAR_CLASS_NAME(TBooleanList)
public:
  using TStructList<bool>::TStructList;

  /* Same class (or derived) and PerfectlyEquals. */
  bool Equals(const TObject &Obj) const override;
  void SetFalse(Int64 Index) { Items(Index) = false; }
  void SetTrue(Int64 Index) { Items(Index) = true; }
  /* A new list with 1 for true and 0 for false. */
  std::unique_ptr<TInt32List> ToInt32() const;
};

} // namespace zelmar
