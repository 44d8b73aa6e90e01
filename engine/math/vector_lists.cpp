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

template class TDoubleStructList<TVector2DoubleList, TVector2Double, TVector2List>;
template class TDoubleStructList<TVector3DoubleList, TVector3Double, TVector3List>;
template class TDoubleStructList<TVector4DoubleList, TVector4Double, TVector4List>;
template class TDoubleStructList<TMatrix3DoubleList, TMatrix3Double, TMatrix3List>;
template class TDoubleStructList<TMatrix4DoubleList, TMatrix4Double, TMatrix4List>;

// TVector2List ------------------------------------------------------------------------

bool TVector2List::MinMax(TVector2 &Min, TVector2 &Max) const
{
  if (Count() < 1)
    return false;
  const TVector2 *P = ItemsPointer();
  Min = Max = P[0];
  for (Int64 I = 1; I < Count(); ++I)
    for (int C = 0; C < 2; ++C) {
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
  AssignLerpRange(Fraction, V1, V2, Index1, Index2, ACount);
  Normalize();
}

void TVector3List::AssignLerpRangeHsv(Single Fraction, const TVector3List &V1, const TVector3List &V2,
                                      Int64 Index1, Int64 Index2, Int64 ACount)
{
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
  const Int64 OldCount = Count(), N = Source.Count();
  SetCount(OldCount + N);
  try {
    // Source may be this list: read its items after growing, by index.
    for (Int64 I = 0; I < N; ++I)
      ItemsPointer()[OldCount + I] = Transform.MultPoint(Source.ItemsPointer()[I]);
  } catch (...) {
    SetCount(OldCount);
    throw;
  }
}

namespace {

/* A cell of the merge grid, hashed into 64 bits; two cells sharing a key only add candidates. */
QWord CellKey(Int64 X, Int64 Y, Int64 Z)
{
  QWord H = static_cast<QWord>(X) * 0x9E3779B97F4A7C15ull;
  H ^= static_cast<QWord>(Y) * 0xC2B2AE3D27D4EB4Full + (H << 6) + (H >> 2);
  H ^= static_cast<QWord>(Z) * 0x165667B19E3779F9ull + (H << 6) + (H >> 2);
  return H ^ (H >> 29);
}

/* The cell coordinate of V and the neighbour cell (-1 or +1) on the side V is nearer to. */
Int64 CellCoord(Single V, Double CellSize, Int64 &Neighbour)
{
  const Double Scaled = Double(V) / CellSize;
  const Double Q = std::floor(Scaled);
  Neighbour = Scaled - Q < 0.5 ? -1 : 1;
  constexpr Double Limit = 4.0e18;
  if (!(Q < Limit))
    return static_cast<Int64>(Limit);
  if (!(Q > -Limit))
    return -static_cast<Int64>(Limit);
  return static_cast<Int64>(Q);
}

bool IsFinite(const TVector3 &V)
{
  return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

/* The points of each cell: a flat open-addressing table over index runs sorted by cell key,
   an occupancy bitmap that answers most empty neighbour cells without touching the table,
   and per-cell lists of points that moved into a cell by merging. */
class TMergeGrid {
public:
  void Build(const std::vector<std::pair<QWord, Int64>> &KeyedPoints, Int64 PointCount)
  {
    FDirect = PointCount <= Int64(UINT32_MAX);
    FOrder.resize(KeyedPoints.size());
    std::size_t Distinct = 0;
    for (std::size_t I = 0; I < KeyedPoints.size(); ++I) {
      FOrder[I] = KeyedPoints[I].second;
      Distinct += I == 0 || KeyedPoints[I].first != KeyedPoints[I - 1].first;
    }
    std::size_t Capacity = 16;
    while (Capacity < Distinct * 2)
      Capacity *= 2;
    FMask = Capacity - 1;
    FSlots.assign(Capacity, TSlot{0, 0, 0});
    FBits.assign(BitmapWords, 0);
    FMovedBits.assign(BitmapWords, 0);
    for (std::size_t I = 0; I < KeyedPoints.size();) {
      std::size_t End = I + 1;
      while (End < KeyedPoints.size() && KeyedPoints[End].first == KeyedPoints[I].first)
        ++End;
      const QWord Key = KeyedPoints[I].first;
      std::size_t S = Key & FMask;
      while (FSlots[S].Count != 0)
        S = (S + 1) & FMask;
      // A cell of one point (the usual case) keeps the point itself, saving a memory access.
      const bool Single = End - I == 1 && FDirect;
      FSlots[S] = TSlot{Key, static_cast<std::uint32_t>(Single ? KeyedPoints[I].second : Int64(I)),
                        static_cast<std::uint32_t>(End - I)};
      SetBit(Key);
      I = End;
    }
  }

  /* Calls Visit(J) for every point listed in the cell (possibly stale or repeated). */
  template <class TVisit> void ForEach(QWord Key, TVisit Visit) const
  {
    if (!(FBits[(Key >> 6) & (BitmapWords - 1)] & (QWord(1) << (Key & 63))))
      return;
    for (std::size_t S = Key & FMask; FSlots[S].Count != 0; S = (S + 1) & FMask)
      if (FSlots[S].Key == Key) {
        if (FSlots[S].Count == 1 && FDirect)
          Visit(Int64(FSlots[S].Start));
        else
          for (std::uint32_t K = 0; K < FSlots[S].Count; ++K)
            Visit(FOrder[FSlots[S].Start + K]);
        break;
      }
    if (FMovedBits[(Key >> 6) & (BitmapWords - 1)] & (QWord(1) << (Key & 63))) {
      const auto It = FMoved.find(Key);
      if (It != FMoved.end())
        for (const Int64 J : It->second)
          Visit(J);
    }
  }

  /* Starts loading the cell's table slot when the cell is occupied. */
  void PrefetchSlot(QWord Key) const
  {
    if (FBits[(Key >> 6) & (BitmapWords - 1)] & (QWord(1) << (Key & 63)))
      __builtin_prefetch(&FSlots[Key & FMask]);
  }

  void AddMoved(QWord Key, Int64 Point)
  {
    FMoved[Key].push_back(Point);
    SetBit(Key);
    FMovedBits[(Key >> 6) & (BitmapWords - 1)] |= QWord(1) << (Key & 63);
  }

private:
  static constexpr std::size_t BitmapWords = std::size_t(1) << 18; // 2^24 bits, 2 MiB
  struct TSlot {
    QWord Key;
    std::uint32_t Start, Count;
  };
  void SetBit(QWord Key) { FBits[(Key >> 6) & (BitmapWords - 1)] |= QWord(1) << (Key & 63); }

  std::vector<Int64> FOrder;
  std::vector<TSlot> FSlots;
  std::size_t FMask = 0;
  bool FDirect = true;
  std::vector<QWord> FBits, FMovedBits;
  std::unordered_map<QWord, std::vector<Int64>> FMoved;
};

/* Marks the points that have another point closer than the merge distance (squared D), at
   the starting positions. The points are sorted by cells of at least MinCellSize, packed in
   one 64-bit key (21 bits per axis, the cells widened when the data is too large for that);
   for every cell the 9 rows of neighbour cells are scanned by cursors that only move forward,
   so memory is read in order. */
std::vector<char> PointsWithNeighbours(const TVector3 *P, Int64 N, Single D, Double MinCellSize)
{
  constexpr Int64 AxisCells = Int64(1) << 21;
  Double Lo[3] = {0, 0, 0}, Hi[3] = {0, 0, 0};
  bool Any = false;
  for (Int64 I = 0; I < N; ++I)
    if (IsFinite(P[I]))
      for (int A = 0; A < 3; ++A) {
        const Double V = P[I].Data[A];
        Lo[A] = Any ? std::fmin(Lo[A], V) : V;
        Hi[A] = Any ? std::fmax(Hi[A], V) : V;
        Any = Any || A == 2;
      }
  Double CellSize = MinCellSize;
  for (int A = 0; A < 3; ++A)
    CellSize = std::fmax(CellSize, (Hi[A] - Lo[A]) / Double(AxisCells - 4));
  auto Coord = [&](Single V, int A) {
    const Int64 C = static_cast<Int64>(std::floor((Double(V) - Lo[A]) / CellSize));
    return std::clamp<Int64>(C, 0, AxisCells - 1);
  };
  auto Pack = [](Int64 Z, Int64 Y, Int64 X) { return (QWord(Z) << 42) | (QWord(Y) << 21) | QWord(X); };

  struct TEntry {
    QWord Key;
    Int64 Index;
    TVector3 Position; // a copy, so the sweep reads memory in order
    bool operator<(const TEntry &O) const { return Key != O.Key ? Key < O.Key : Index < O.Index; }
  };
  std::vector<TEntry> S;
  S.reserve(static_cast<std::size_t>(N));
  for (Int64 I = 0; I < N; ++I)
    if (IsFinite(P[I]))
      S.push_back({Pack(Coord(P[I].Z, 2), Coord(P[I].Y, 1), Coord(P[I].X, 0)), I, P[I]});
  std::sort(S.begin(), S.end());

  std::vector<char> Has(static_cast<std::size_t>(N), 0);
  std::size_t Cursor[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t CellStart = 0; CellStart < S.size();) {
    const QWord Key = S[CellStart].Key;
    std::size_t CellEnd = CellStart + 1;
    while (CellEnd < S.size() && S[CellEnd].Key == Key)
      ++CellEnd;
    const Int64 CZ = Int64(Key >> 42), CY = Int64((Key >> 21) & (AxisCells - 1)),
                CX = Int64(Key & (AxisCells - 1));
    for (int Row = 0; Row < 9; ++Row) {
      const Int64 Z = CZ + Row / 3 - 1, Y = CY + Row % 3 - 1;
      if (Z < 0 || Y < 0 || Z >= AxisCells || Y >= AxisCells)
        continue;
      const QWord First = Pack(Z, Y, CX > 0 ? CX - 1 : 0), Last = Pack(Z, Y, std::min(CX + 1, AxisCells - 1));
      std::size_t &K = Cursor[Row];
      while (K < S.size() && S[K].Key < First)
        ++K;
      for (std::size_t J = K; J < S.size() && S[J].Key <= Last; ++J)
        for (std::size_t I = CellStart; I < CellEnd; ++I)
          if (S[I].Index != S[J].Index && PointsDistanceSqr(S[I].Position, S[J].Position) < D) {
            Has[S[I].Index] = 1;
            Has[S[J].Index] = 1;
          }
    }
    CellStart = CellEnd;
  }
  return Has;
}

} // namespace

Cardinal TVector3List::MergeNearbyPoints(Single MergeDistance)
{
  const Single D = MergeDistance * MergeDistance;
  if (!(D > 0) || Count() < 2)
    return 0;
  TVector3 *P = ItemsPointer();
  const Int64 N = Count();
  // Cells a little over twice the distance: a pair closer than MergeDistance (as computed in
  // single precision) lies in the point's own cell or the neighbour on its nearer side, on
  // every axis, so 8 cells are searched.
  const Double CellSize = Double(std::fabs(MergeDistance)) * 2.02;

  // A point with no other point within the distance at the starting positions is inert:
  // every position a point ever takes is the starting position of some point, so it neither
  // merges nor is merged. Most points of sparse data are inert and are left out below.
  const std::vector<char> Active = PointsWithNeighbours(P, N, D, Double(std::fabs(MergeDistance)) * 1.01);

  std::vector<QWord> PointCell(static_cast<std::size_t>(N), 0);
  std::vector<std::pair<QWord, Int64>> KeyedPoints;
  for (Int64 I = 0; I < N; ++I) {
    if (!Active[I])
      continue;
    Int64 NX, NY, NZ;
    PointCell[I] = CellKey(CellCoord(P[I].X, CellSize, NX), CellCoord(P[I].Y, CellSize, NY),
                           CellCoord(P[I].Z, CellSize, NZ));
    KeyedPoints.emplace_back(PointCell[I], I);
  }
  std::sort(KeyedPoints.begin(), KeyedPoints.end());
  TMergeGrid Grid;
  Grid.Build(KeyedPoints, N);
  KeyedPoints = {};

  // The 8 cells searched around a point; Keys[0] is its own cell.
  auto NeighbourCells = [&](const TVector3 &V, QWord(&Keys)[8]) {
    Int64 NX, NY, NZ;
    const Int64 CX = CellCoord(V.X, CellSize, NX), CY = CellCoord(V.Y, CellSize, NY),
                CZ = CellCoord(V.Z, CellSize, NZ);
    for (int Corner = 0; Corner < 8; ++Corner)
      Keys[Corner] =
          CellKey(CX + ((Corner & 4) ? NX : 0), CY + ((Corner & 2) ? NY : 0), CZ + ((Corner & 1) ? NZ : 0));
  };
  constexpr Int64 PrefetchDistance = 12;

  Cardinal Result = 0;
  std::vector<Int64> Candidates;
  for (Int64 I = 0; I < N - 1; ++I) {
    if (!Active[I])
      continue;
    // Points are visited in index order, their cells at random: load the table slots of the
    // occupied cells of a later point.
    if (I + PrefetchDistance < N && Active[I + PrefetchDistance]) {
      QWord Ahead[8];
      NeighbourCells(P[I + PrefetchDistance], Ahead);
      for (const QWord Key : Ahead)
        Grid.PrefetchSlot(Key);
    }
    const TVector3 PI = P[I];
    QWord Keys[8];
    NeighbourCells(PI, Keys);
    const QWord Home = Keys[0];
    Candidates.clear();
    for (const QWord Key : Keys) {
      Grid.ForEach(Key, [&](Int64 J) {
        if (J > I && PointCell[J] == Key)
          Candidates.push_back(J);
      });
    }
    // The merges of one I do not depend on each other, so their order does not matter.
    for (const Int64 J : Candidates) {
      if (PointsDistanceSqr(PI, P[J]) < D && !TVector3::PerfectlyEquals(P[J], PI)) {
        P[J] = PI;
        ++Result;
        if (PointCell[J] != Home) {
          PointCell[J] = Home;
          Grid.AddMoved(Home, J);
        }
      }
    }
  }
  return Result;
}

} // namespace zelmar
