/*
 * Implements the bulk operations of the vector and matrix lists: interpolation, exact comparison,
 * conversion, bounds, transformation and merging of close points. Interpolating methods collect
 * their result in a separate array and assign it at the end, so a source may be the list being
 * written. Methods that index raw item pointers first make sure of the counts or ranges, as the
 * pointers carry no bounds. The merge is the one elaborate algorithm: it sorts points into a
 * hashed grid so that each point is compared with its neighbourhood rather than with the whole
 * list.
 */
#include "engine/math/vector_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/math/colors.h"

namespace zelmar {

// Double-precision lists -------------------------------------------------------------

namespace {
template <class T> bool ItemsExactlyEqual(const T &A, const T &B)
{
  if constexpr (requires { T::Size; })
    return T::PerfectlyEquals(A, B);
  else
    return T::PerfectlyEquals(A, B); // float comparison of every coordinate
}

template <class TSingleItem, class T> TSingleItem ToSingle(const T &V)
{
  // Item types with a Size member go through ConvertMatrix; the rest are narrowed coordinate by
  // coordinate using their Count.
  if constexpr (requires { T::Size; })
    return ConvertMatrix<TSingleItem>(V);
  else {
    TSingleItem R;
    for (int I = 0; I < T::Count; ++I)
      R.Data[I] = static_cast<Single>(V.Data[I]);
    return R;
  }
}
} // namespace

template <class Derived, class T, class TSingle>
void TDoubleStructList<Derived, T, TSingle>::AssignLerp(Double Fraction, const Derived &V1, const Derived &V2)
{
  // The loop below indexes both lists up to the count of V1, so the counts must agree before it
  // starts.
  if (V1.Count() != V2.Count())
    struct_list_internal::RaiseListsDifferentCount(V1.Count(), V2.Count());
  const Int64 N = V1.Count();
  std::vector<T> Result(static_cast<std::size_t>(N));
  for (Int64 I = 0; I < N; ++I)
    Result[I] = T::Lerp(Fraction, V1.ItemsPointer()[I], V2.ItemsPointer()[I]);
  this->AssignArray(Result);
}

template <class Derived, class T, class TSingle>
bool TDoubleStructList<Derived, T, TSingle>::EqualsExactly(const TObject &Obj) const
{
  // An object of another list class yields a null pointer here and compares as unequal. Two empty
  // lists of the same class are equal.
  const auto *Other = dynamic_cast<const Derived *>(&Obj);
  if (!Other || Other->Count() != this->Count())
    return false;
  for (Int64 I = 0; I < this->Count(); ++I)
    if (!ItemsExactlyEqual(this->ItemsPointer()[I], Other->ItemsPointer()[I]))
      return false;
  return true;
}

template <class Derived, class T, class TSingle>
std::unique_ptr<TSingle> TDoubleStructList<Derived, T, TSingle>::ToSingleList() const
{
  auto Result = std::make_unique<TSingle>();
  Result->SetCount(this->Count());
  for (Int64 I = 0; I < this->Count(); ++I)
    Result->ItemsPointer()[I] = ToSingle<typename TSingle::TItem>(this->ItemsPointer()[I]);
  return Result;
}

// The template's members are defined in this source file, so other units can link only to the
// combinations instantiated here. A new double-precision list type needs its own line.
template class TDoubleStructList<TVector2DoubleList, TVector2Double, TVector2List>;
template class TDoubleStructList<TVector3DoubleList, TVector3Double, TVector3List>;
template class TDoubleStructList<TVector4DoubleList, TVector4Double, TVector4List>;
template class TDoubleStructList<TMatrix3DoubleList, TMatrix3Double, TMatrix3List>;
template class TDoubleStructList<TMatrix4DoubleList, TMatrix4Double, TMatrix4List>;

// TVector2List ------------------------------------------------------------------------

bool TVector2List::MinMax(TVector2 &Min, TVector2 &Max) const
{
  // An empty list returns false and leaves Min and Max as the caller had them.
  if (Count() < 1)
    return false;
  const TVector2 *P = ItemsPointer();
  Min = Max = P[0];
  for (Int64 I = 1; I < Count(); ++I)
    for (int C = 0; C < 2; ++C) {
      // Min never exceeds Max, as both start from the first point, so a value below Min cannot
      // also be above Max and the else is enough. Points (3, 1) and (1, 5) give Min (1, 1) and Max
      // (3, 5).
      if (P[I].Data[C] < Min.Data[C])
        Min.Data[C] = P[I].Data[C];
      else if (P[I].Data[C] > Max.Data[C])
        Max.Data[C] = P[I].Data[C];
    }
  return true;
}

// TVector3List ------------------------------------------------------------------------

void TVector3List::AssignNegative(const TVector3List &Source)
{
  Assign(Source);
  Negate();
}

void TVector3List::Negate()
{
  for (TVector3 &V : *this)
    V = -V;
}

void TVector3List::Normalize()
{
  for (TVector3 &V : *this)
    V.NormalizeInPlace();
}

void TVector3List::ScaleComponents(const TVector3 &S)
{
  for (TVector3 &V : *this)
    V = V * S;
}

void TVector3List::AssignLerpRangeNormalized(Single Fraction, const TVector3List &V1, const TVector3List &V2,
                                             Int64 Index1, Int64 Index2, Int64 ACount)
{
  // Interpolating unit vectors shortens them: halfway between (1, 0, 0) and (0, 1, 0) lies (0.5,
  // 0.5, 0), of length about 0.71. The second pass restores the length.
  AssignLerpRange(Fraction, V1, V2, Index1, Index2, ACount);
  Normalize();
}

void TVector3List::AssignLerpRangeHsv(Single Fraction, const TVector3List &V1, const TVector3List &V2,
                                      Int64 Index1, Int64 Index2, Int64 ACount)
{
  // Must precede the loop, which reads both lists through raw pointers at the given offsets.
  CheckLerpRanges(V1, V2, Index1, Index2, ACount);
  std::vector<TVector3> Result(static_cast<std::size_t>(ACount));
  for (Int64 I = 0; I < ACount; ++I)
    Result[I] = LerpRgbInHsv(Fraction, V1.ItemsPointer()[Index1 + I], V2.ItemsPointer()[Index2 + I]);
  AssignArray(Result);
}

std::unique_ptr<TVector4List> TVector3List::ToVector4List(Single W) const
{
  auto Result = std::make_unique<TVector4List>();
  Result->SetCount(Count());
  for (Int64 I = 0; I < Count(); ++I)
    Result->ItemsPointer()[I] = Vector4(ItemsPointer()[I], W);
  return Result;
}

void TVector3List::AddTransformed(const TVector3List &Source, const TMatrix4 &Transform)
{
  // N is read before SetCount, because when Source is this list its count grows too and the loop
  // would run over the new items.
  const Int64 OldCount = Count(), N = Source.Count();
  SetCount(OldCount + N);
  try {
    // Source may be this list: read its items after growing, by index.
    for (Int64 I = 0; I < N; ++I)
      ItemsPointer()[OldCount + I] = Transform.MultPoint(Source.ItemsPointer()[I]);
  } catch (...) {
    // A transform that throws part way leaves the list with its former count, without half-filled
    // items at the end.
    SetCount(OldCount);
    throw;
  }
}

namespace {

/* A cell of the merge grid, hashed into 64 bits; two cells sharing a key only add candidates. */
QWord CellKey(Int64 X, Int64 Y, Int64 Z)
{
  // Unsigned arithmetic wraps on overflow, so negative and very large cell numbers hash without
  // undefined behaviour.
  QWord H = static_cast<QWord>(X) * 0x9E3779B97F4A7C15ull;
  H ^= static_cast<QWord>(Y) * 0xC2B2AE3D27D4EB4Full + (H << 6) + (H >> 2);
  H ^= static_cast<QWord>(Z) * 0x165667B19E3779F9ull + (H << 6) + (H >> 2);
  return H;
}

Int64 CellCoord(Single V, Double CellSize)
{
  // Rounding down rather than towards zero keeps the cells around zero as wide as the others: -0.5
  // with cell size 1.01 belongs to cell -1, not 0.
  const Double Q = std::floor(Double(V) / CellSize);
  constexpr Double Limit = 4.0e18;
  // Converting a double outside the Int64 range is undefined, so far cells are clamped. The limit
  // also leaves room for the neighbour search to add or subtract 1.
  if (Q > Limit)
    return static_cast<Int64>(Limit);
  if (Q < -Limit)
    return -static_cast<Int64>(Limit);
  return static_cast<Int64>(Q);
}

bool IsFinite(const TVector3 &V)
{
  return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

} // namespace

// Moves each point lying closer than MergeDistance to an earlier one onto that earlier point, and
// returns the number of moves; the count of the list stays the same. The outcome depends on order.
// For X = 0, 0.8, 1.6 and distance 1, the second point moves to 0, and the third, now 1.6 from
// both, stays, so the result is 1.
Cardinal TVector3List::MergeNearbyPoints(Single MergeDistance)
{
  const Single D = MergeDistance * MergeDistance;
  // Written as a negation so that a NaN distance is refused along with zero and squares that
  // underflow to zero.
  if (!(D > 0) || Count() < 2)
    return 0;
  TVector3 *P = ItemsPointer();
  const Int64 N = Count();
  // Cells a little wider than the distance: a pair closer than MergeDistance (as computed in
  // single precision) always lies in neighbouring cells.
  const Double CellSize = Double(std::fabs(MergeDistance)) * 1.01;

  // Points by cell: an open list per cell key. A merged point is appended to its new cell;
  // entries whose point has moved on (or was already processed) are skipped when met.
  std::unordered_map<QWord, std::vector<Int64>> Cells;
  Cells.reserve(static_cast<std::size_t>(N));
  std::vector<QWord> PointCell(static_cast<std::size_t>(N));
  auto Key = [&](const TVector3 &V, Int64 &X, Int64 &Y, Int64 &Z) {
    X = CellCoord(V.X, CellSize);
    Y = CellCoord(V.Y, CellSize);
    Z = CellCoord(V.Z, CellSize);
    return CellKey(X, Y, Z);
  };
  for (Int64 I = 0; I < N; ++I) {
    if (!IsFinite(P[I]))
      continue; // never closer than anything
    Int64 X, Y, Z;
    PointCell[I] = Key(P[I], X, Y, Z);
    Cells[PointCell[I]].push_back(I);
  }

  Cardinal Result = 0;
  std::vector<Int64> Candidates;
  for (Int64 I = 0; I < N - 1; ++I) {
    const TVector3 PI = P[I];
    if (!IsFinite(PI))
      continue;
    Int64 CX, CY, CZ;
    const QWord Home = Key(PI, CX, CY, CZ);
    // Candidates are gathered before anything is merged, because a merge appends to the list of
    // the home cell, which would invalidate a loop still running over it.
    Candidates.clear();
    for (Int64 DX = -1; DX <= 1; ++DX)
      for (Int64 DY = -1; DY <= 1; ++DY)
        for (Int64 DZ = -1; DZ <= 1; ++DZ) {
          const auto It = Cells.find(CellKey(CX + DX, CY + DY, CZ + DZ));
          if (It == Cells.end())
            continue;
          for (const Int64 J : It->second)
            if (J > I && PointCell[J] == It->first)
              Candidates.push_back(J);
        }
    for (const Int64 J : Candidates) {
      // Points equal to PI are skipped and not counted. This also covers a candidate gathered
      // twice because two neighbour cells share a key: after its first move it equals PI.
      if (PointsDistanceSqr(PI, P[J]) < D && !TVector3::PerfectlyEquals(P[J], PI)) {
        P[J] = PI;
        ++Result;
        // The grid must follow the move, or later points would look for J in its old cell.
        if (PointCell[J] != Home) {
          PointCell[J] = Home;
          Cells[Home].push_back(J);
        }
      }
    }
  }
  return Result;
}

} // namespace zelmar
