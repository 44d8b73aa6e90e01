/*
 * Checks the typed lists from the outside: item access, editing, assignment, interpolation,
 * comparison, sorting, sums, conversions and filling in place. Two helpers carry much of the work:
 * one turns a list into a vector that a single EXPECT_EQ can compare, the other turns a thrown
 * exception into text, so class name and wording are pinned together. Failing calls are often
 * followed by a look at the target list, because a rejected operation has to leave its items as
 * they were. The last two tests write items straight into list storage, then move, grow, shrink
 * and free that storage, also across threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"

using namespace zelmar;

namespace {

// The copy compares with the item type's ==, so a NaN never matches and -0 matches 0. Tests that
// care about NaN or the sign of a zero look at the items themselves instead.
template <class TList> std::vector<typename TList::TItem> Items(const TList &L)
{
  return std::vector<typename TList::TItem>(L.begin(), L.end());
}

// An exception not derived from Exception passes through and fails the test by itself. When
// nothing is thrown, the placeholder text fails the comparison and shows up in the output.
template <class F> std::string MessageOf(F &&Action)
{
  try {
    Action();
  } catch (const Exception &E) {
    return E.ClassName() + ": " + E.Message();
  }
  return "(no exception)";
}

// Has no TStructListItemLerp specialization, so it serves both the comparison by bytes and the
// case where interpolation is refused.
struct TRec {
  Integer A;
  Single B;
};

struct TPoint2 {
  Single X, Y;
};

} // namespace

// An item type made interpolable the way the math lists do it.
template <> struct zelmar::TStructListItemLerp<TPoint2> {
  // The specialization stands outside the unnamed namespace, as it must be declared in a namespace
  // that encloses zelmar's template, and before the first use that would instantiate it for
  // TPoint2. With F = 0.5, {0, 0} and {2, 4} give {1, 2}.
  static TPoint2 Lerp(Single F, const TPoint2 &A, const TPoint2 &B)
  {
    return {A.X + (B.X - A.X) * F, A.Y + (B.Y - A.Y) * F};
  }
};

TEST(TypedLists, CountCapacityAndCheckedAccess)
{
  TInt32List L;
  EXPECT_EQ(L.ItemsPointer(), nullptr);
  // The pointer leads into the list's storage and is read before SetCount(5), which may move the
  // items and leave it dangling.
  std::int32_t *P = L.AddNew();
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(P, L.ItemPointer(0));
  EXPECT_EQ(*P, 0); // new items are zeroed

  L.SetCount(5);
  EXPECT_EQ(Items(L), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
  // A capacity below the count cuts the list: five items become two.
  L.SetCapacity(2);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Capacity(), 2);

  EXPECT_THROW(L.SetCount(-1), EArgumentOutOfRangeException);
  // With two items left, index 2 is the first one past the end.
  EXPECT_THROW(L[2], EArgumentOutOfRangeException);
  EXPECT_THROW(L.Items(-1), EArgumentOutOfRangeException);
  EXPECT_EQ(MessageOf([&] { L.Delete(7); }),
            "EArgumentOutOfRangeException: TInt32List.Delete: index 7 out of range (Count is 2)");
  // Insert takes indexes from 0 up to Count, where Count means append; 3 is one beyond that. The
  // count is checked afterwards to show that nothing was inserted.
  EXPECT_THROW(L.Insert(3, 1), EArgumentOutOfRangeException);
  EXPECT_EQ(L.Count(), 2);

  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Capacity(), 0);
  EXPECT_EQ(L.ItemsPointer(), nullptr);
}

TEST(TypedLists, AddInsertDeleteKeepOrderAndSurviveSelfReferences)
{
  TInt32List L{1, 2, 3};
  L.Insert(0, 0);
  // The list holds four items by now, so index 4 equals Count and the value is appended.
  L.Insert(4, 4);
  EXPECT_EQ(Items(L), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  L.Delete(2);
  EXPECT_EQ(Items(L), (std::vector<std::int32_t>{0, 1, 3, 4}));

  // Values taken from the list itself while it reallocates.
  TInt32List S{7};
  for (int I = 0; I < 100; ++I)
    S.Add(S[S.Count() - 1] + 1);
  EXPECT_EQ(S.Count(), 101);
  EXPECT_EQ(S.Last(), 107);
  // The argument is an item of the list being changed. Insertion shifts the 107 from index 100 to
  // 101, so the value has to be taken before the items move or the storage is replaced.
  S.Insert(0, S[100]);
  EXPECT_EQ(S[0], 107);
  TInt32List T{1, 2};
  // Source and target are the same list, so the number of items to copy must be fixed before the
  // count grows. {1, 2} becomes {1, 2, 1, 2}; the span then picks {2, 1} from the middle and
  // appends it.
  T.AddList(T);
  T.AddArray(T.Span().subspan(1, 2));
  EXPECT_EQ(Items(T), (std::vector<std::int32_t>{1, 2, 1, 2, 2, 1}));
  EXPECT_EQ(T.IndexOf(2), 1);
  EXPECT_EQ(T.IndexOf(9), -1);
  // Returns the index where the value was found and takes out just the first match; the other 1
  // stays at the end.
  EXPECT_EQ(T.Remove(1), 0);
  EXPECT_EQ(Items(T), (std::vector<std::int32_t>{2, 1, 2, 2, 1}));
}

TEST(TypedLists, AddRangeChecksTheSourceRange)
{
  TSingleList Source{1, 2, 3, 4};
  TSingleList L{9};
  L.AddRange(Source, 1, 2);
  EXPECT_EQ(Items(L), (std::vector<Single>{9, 2, 3}));
  L.AddRange(Source, 4, 0); // empty range at the end
  EXPECT_EQ(L.Count(), 3);

  struct TCase {
    // Wide enough to hold the largest index, whose sum with a count of 2 doesn't fit in Int64. A
    // check written as Index + Count <= size would overflow there; comparing Count with size -
    // Index does not.
    Int64 Index, Count;
  } Bad[] = {{3, 2}, {5, 0}, {-1, 1}, {0, -1}, {0, 5}, {std::numeric_limits<Int64>::max(), 2}};
  // {3, 2} would end at 5 in a list of 4. {5, 0} fails although it is empty, because a start may
  // be at most the count, while the {4, 0} above is accepted.
  for (const auto &C : Bad) {
    EXPECT_THROW(L.AddRange(Source, C.Index, C.Count), EArgumentOutOfRangeException)
        << C.Index << " " << C.Count;
    EXPECT_EQ(Items(L), (std::vector<Single>{9, 2, 3})) << "unchanged after a failed AddRange";
  }
  // The count in the message is that of the source, 0, and not that of L, which holds 3 items.
  EXPECT_EQ(MessageOf([&] { L.AddRange(TSingleList(), 0, 1); }),
            "EArgumentOutOfRangeException: TSingleList.AddRange: range of 1 items from index 0 out of range "
            "(Count is 0)");

  // From itself, across a reallocation.
  L.AddRange(L, 1, 2);
  EXPECT_EQ(Items(L), (std::vector<Single>{9, 2, 3, 2, 3}));
}

TEST(TypedLists, AssignmentCopiesAndMoves)
{
  TInt32List A{1, 2, 3};
  TInt32List B(A);
  B[0] = 10;
  EXPECT_EQ(A[0], 1);
  TInt32List C;
  C = A;
  EXPECT_TRUE(C.PerfectlyEquals(A));
  TInt32List D(std::move(C));
  // Reading a list after it was moved from is deliberate: it must be left empty and usable.
  EXPECT_EQ(C.Count(), 0);
  EXPECT_EQ(Items(D), (std::vector<std::int32_t>{1, 2, 3}));
  // The span points into D itself. Clearing or freeing D before copying would destroy the source
  // of {2, 3}.
  D.AssignArray(D.Span().subspan(1)); // from its own storage
  EXPECT_EQ(Items(D), (std::vector<std::int32_t>{2, 3}));
  D.Assign({5});
  EXPECT_EQ(Items(D), (std::vector<std::int32_t>{5}));
  D.Assign(D);
  EXPECT_EQ(Items(D), (std::vector<std::int32_t>{5}));
}

TEST(TypedLists, AssignLerp)
{
  TSingleList V1{0, 10}, V2{10, 20}, R;
  // Item by item: 0 + (10 - 0) * 0.5 = 5 and 10 + (20 - 10) * 0.5 = 15. The factors and items used
  // here are exact in binary, so the results can be compared with ==.
  R.AssignLerp(0.5f, V1, V2);
  EXPECT_EQ(Items(R), (std::vector<Single>{5, 15}));
  R.AssignLerp(0, V1, V2);
  EXPECT_EQ(Items(R), Items(V1));
  R.AssignLerp(1, V1, V2);
  EXPECT_EQ(Items(R), Items(V2));

  TDoubleList D1{0, 1}, D2{1, 3}, DR;
  DR.AssignLerp(0.25f, D1, D2);
  EXPECT_EQ(Items(DR), (std::vector<Double>{0.25, 1.5}));

  // Sub-ranges, and this list as a source.
  TSingleList W{0, 100, 200, 300};
  // The numbers after the lists are the start in the first list, the start in the second, and the
  // count. W[2] = 200 with 10 gives 105 and W[3] = 300 with 20 gives 160. W is read and
  // overwritten in one call and ends with two items.
  W.AssignLerpRange(0.5f, W, V2, 2, 0, 2);
  EXPECT_EQ(Items(W), (std::vector<Single>{105, 160}));

  TSingleList Three{1, 2, 3}, Four{1, 2, 3, 4}, Kept{42};
  EXPECT_EQ(MessageOf([&] { Kept.AssignLerp(0.5f, Three, Four); }),
            "EListsDifferentCount: Different lists length: 3 and 4, cannot do AssignLerp on the lists");
  EXPECT_EQ(MessageOf([&] { Kept.AssignLerpRange(0.5f, Three, Four, 2, 0, 2); }),
            "EArgumentOutOfRangeException: TSingleList.AssignLerpRange: range of 2 items from index 2 out of "
            "range (Count is 3)");
  // Here the first range fits and the second doesn't: 3 + 2 = 5 in a list of 4. Both sources are
  // checked, and Kept still holds its 42 after the three failures.
  EXPECT_THROW(Kept.AssignLerpRange(0.5f, Three, Four, 0, 3, 2), EArgumentOutOfRangeException);
  EXPECT_EQ(Items(Kept), (std::vector<Single>{42}));

  TInt32List I1{1}, I2{2}, IR{7};
  // The lack of interpolation shows at run time as an exception, since the call compiles for
  // integer lists too.
  EXPECT_EQ(MessageOf([&] { IR.AssignLerp(0.5f, I1, I2); }),
            "Exception: AssignLerpRange not implemented for TInt32List");
  EXPECT_EQ(Items(IR), (std::vector<std::int32_t>{7}));
  TStructList<TRec> R1, R2, RR;
  // Both sources are empty, so the refusal depends on the item type and not on there being
  // something to interpolate.
  EXPECT_EQ(MessageOf([&] { RR.AssignLerp(0.5f, R1, R2); }),
            "Exception: AssignLerpRange not implemented for TStructList");

  TStructList<TPoint2> P1{{0, 0}}, P2{{2, 4}}, PR;
  PR.AssignLerp(0.5f, P1, P2);
  ASSERT_EQ(PR.Count(), 1);
  EXPECT_EQ(PR[0].X, 1);
  EXPECT_EQ(PR[0].Y, 2);
}

TEST(TypedLists, PerfectlyEqualsAndEquals)
{
  EXPECT_TRUE(TSingleList().PerfectlyEquals(TSingleList()));
  TSingleList Zero{0.0f}, NegZero{-0.0f};
  // PerfectlyEquals looks at the bits, where the two zeros differ in the sign. Equals looks at the
  // values.
  EXPECT_FALSE(Zero.PerfectlyEquals(NegZero));
  EXPECT_TRUE(Zero.Equals(NegZero));

  const Single NaN = std::numeric_limits<Single>::quiet_NaN();
  TSingleList N1{NaN}, N2{NaN};
  // Two NaNs with the same bits are perfectly equal, yet Equals rejects them because a NaN is not
  // near anything, itself included.
  EXPECT_TRUE(N1.PerfectlyEquals(N2));
  EXPECT_FALSE(N1.Equals(N2));

  const Single Inf = std::numeric_limits<Single>::infinity();
  // The tolerance grows with the size of the values: at 1e6 a difference of 64 passes, while at 1
  // a difference of 0.001 fails. Near 0 it doesn't shrink to nothing, as 0.00009 still counts as
  // 0.
  struct TCase {
    Single A, B;
    bool Equal;
  } Cases[] = {{1.0f, 1.00005f, true},
               {1.0f, 1.001f, false},
               {0, 0.00009f, true},
               {1e6f, 1e6f + 64, true},
               {1e6f, 1e6f + 256, false},
               // An infinity equals itself, though the difference of the two is NaN.
               {Inf, Inf, true},
               {-Inf, -Inf, true},
               {Inf, -Inf, false},
               {Inf, std::numeric_limits<Single>::max(), false}};
  for (const auto &C : Cases)
    EXPECT_EQ(TSingleList{C.A}.Equals(TSingleList{C.B}), C.Equal) << C.A << " " << C.B;
  const Double DInf = std::numeric_limits<Double>::infinity();
  EXPECT_TRUE((TDoubleList{DInf, -DInf}.Equals(TDoubleList{DInf, -DInf})));
  // Doubles get a much tighter tolerance than singles: near 1 it lies between 1e-13 and 1e-11.
  EXPECT_TRUE(TDoubleList{1.0}.Equals(TDoubleList{1.0 + 1e-13}));
  EXPECT_FALSE(TDoubleList{1.0}.Equals(TDoubleList{1.0 + 1e-11}));

  // Equality needs the same class (or a derived one) and the same count.
  EXPECT_FALSE(TSingleList{1}.Equals(TDoubleList{1}));
  EXPECT_FALSE(TSingleList{1}.Equals(TSingleList{1, 1}));
  EXPECT_TRUE((TInt32List{1, 2}.Equals(TInt32List{1, 2})));
  // Same items, different list classes: the class decides before the values matter.
  EXPECT_FALSE((TInt32List{1, 2}.Equals(TIntegerList{1, 2})));
  EXPECT_TRUE((TBooleanList{true, false}.Equals(TBooleanList{true, false})));
  EXPECT_FALSE(TBooleanList{true}.Equals(TBooleanList{false}));

  // Extended items compare their 10 value bytes, not the padding of the 16-byte stride.
  TFloatList F1{1.5L}, F2{1.5L};
  // The paddings get different bytes, so a comparison of whole 16-byte items would report a
  // difference between two equal values.
  std::memset(reinterpret_cast<Byte *>(F1.ItemPointer(0)) + 10, 0xAA, 6);
  std::memset(reinterpret_cast<Byte *>(F2.ItemPointer(0)) + 10, 0x55, 6);
  EXPECT_TRUE(F1.PerfectlyEquals(F2));
  EXPECT_FALSE(F1.PerfectlyEquals(TFloatList{2.5L}));
}

TEST(TypedLists, SortWithNaNUsesTotalOrder)
{
  const Single NaN = std::numeric_limits<Single>::quiet_NaN();
  const Single Inf = std::numeric_limits<Single>::infinity();
  // Plain < is no valid ordering once NaNs are present, and std::sort has undefined behaviour
  // without one. The total order puts the negative NaN first, then -Inf, then the numbers, then
  // the two positive NaNs.
  TSingleList L{3, NaN, 1, 0.0f, -NaN, -0.0f, -Inf, 2, NaN, 1};
  for (int I = 0; I < 50; ++I) // enough items for introsort's partitioning, not only insertion sort
    L.Add(Single(I % 7) - 3);
  L.Sort();
  const Single *P = L.ItemsPointer();
  EXPECT_TRUE(std::isnan(P[0]) && std::signbit(P[0]));
  EXPECT_EQ(P[1], -Inf);
  // The list has 60 items: the negative NaN at 0, -Inf at 1 and NaNs at 58 and 59. The loop stops
  // after index 57, because <= is false with a NaN on either side.
  for (Int64 I = 2; I + 2 < L.Count(); ++I)
    EXPECT_LE(P[I - 1], P[I]);
  EXPECT_TRUE(std::isnan(P[L.Count() - 1]) && std::isnan(P[L.Count() - 2]));

  TDoubleList D{1, std::nan(""), -1, 0};
  D.Sort();
  EXPECT_EQ(D[0], -1);
  EXPECT_TRUE(std::isnan(D[3]));

  // Sorted this becomes -5, -0, 0, 2, NaN. The zeros are equal under <, so their order shows that
  // the sign takes part.
  TFloatList E{2, std::numeric_limits<Extended>::quiet_NaN(), -0.0L, 0.0L, -5};
  E.Sort();
  EXPECT_EQ(E[0], -5);
  EXPECT_TRUE(std::signbit(E[1]) && E[1] == 0);
  EXPECT_FALSE(std::signbit(E[2]));
  EXPECT_TRUE(std::isnan(E[4]));

  TInt32List I{3, -1, 2};
  I.Sort();
  EXPECT_EQ(Items(I), (std::vector<std::int32_t>{-1, 2, 3}));
  I.Sort([](std::int32_t A, std::int32_t B) { return A > B; });
  EXPECT_EQ(Items(I), (std::vector<std::int32_t>{3, 2, -1}));
}

TEST(TypedLists, SortAndRemoveDuplicates)
{
  struct TCase {
    std::vector<Single> In, Out;
  } Cases[] = {
      {{3, 1, 3, 2, 1}, {1, 2, 3}}, {{}, {}}, {{5}, {5}}, {{2, 2, 2}, {2}}, {{0.0f, -0.0f}, {-0.0f}}};
  // Sorting brings equal items together, so removal needs to compare neighbours only. The zeros
  // differ for the sort but are equal as numbers, which leaves one of them.
  for (const auto &C : Cases) {
    TSingleList L(C.In);
    L.SortAndRemoveDuplicates();
    EXPECT_EQ(Items(L), C.Out);
  }
  const Single NaN = std::numeric_limits<Single>::quiet_NaN();
  // Sorted to {1, 1, NaN, NaN}: one 1 goes and both NaNs stay.
  TSingleList L{NaN, 1, NaN, 1};
  L.SortAndRemoveDuplicates();
  ASSERT_EQ(L.Count(), 3); // a NaN differs from everything, also from another NaN
  EXPECT_EQ(L[0], 1);
  EXPECT_TRUE(std::isnan(L[1]) && std::isnan(L[2]));
}

TEST(TypedLists, NumberListOperations)
{
  // An empty list yields the lowest value of its item type, 0 for the unsigned ones. The constant
  // is written as a subtraction because 2147483648 alone doesn't fit in an int.
  EXPECT_EQ(TInt32List().Max(), -2147483647 - 1);
  EXPECT_EQ((TInt32List{-5, 7, 3}.Max()), 7);
  EXPECT_EQ(TWordList().Max(), 0);
  EXPECT_EQ((TWordList{3, 65535}.Max()), 65535);
  EXPECT_EQ(TUInt32List().Max(), 0u);
  // Sum stays in the item type and wraps: 4294967295 + 1 gives 0. BigSum adds in a wider type and
  // keeps 4294967296.
  EXPECT_EQ((TCardinalList{4294967295u, 1}.Sum()), 0u);
  EXPECT_EQ((TCardinalList{4294967295u, 1}.BigSum()), 4294967296ull);
  EXPECT_EQ((TInt32List{2147483647, 1}.Sum()), -2147483647 - 1);
  EXPECT_EQ((TIntegerList{1, 2, 3}.Sum()), 6);
  EXPECT_EQ((TSingleList{0.5f, 0.25f}.Sum()), 0.75f);

  TSingleList M{1, -2};
  M.MultiplyAll(3);
  EXPECT_EQ(Items(M), (std::vector<Single>{3, -6}));

  TInt32List D{1, 2, 3};
  // A range that runs past the end is cut: of the ten items asked for, the two that exist go. A
  // start equal to the count removes nothing, and a negative one throws.
  D.DeleteRange(1, 10);
  EXPECT_EQ(Items(D), (std::vector<std::int32_t>{1}));
  TInt32List E{1, 2, 3};
  E.DeleteRange(3, 1);
  EXPECT_EQ(Items(E), (std::vector<std::int32_t>{1, 2, 3}));
  E.DeleteRange(0, 2);
  EXPECT_EQ(Items(E), (std::vector<std::int32_t>{3}));
  EXPECT_THROW(E.DeleteRange(-1, 1), EArgumentOutOfRangeException);
  E.AddDuplicate(4, 3);
  EXPECT_EQ(Items(E), (std::vector<std::int32_t>{3, 4, 4, 4}));
}

TEST(TypedLists, Conversions)
{
  TInt32List Signed{5, -1};
  TUInt32List U{9};
  // The negative value is at index 1, after a valid one. U still holds its 9, so no part of the
  // source was stored before the failure.
  EXPECT_EQ(MessageOf([&] { U.AssignCheckUnsigned(Signed); }),
            "Exception: TUInt32List.AssignCheckUnsigned: Source[1] = -1 is negative");
  EXPECT_EQ(Items(U), (std::vector<std::uint32_t>{9}));
  // The unchecked Assign keeps the low 32 bits, so -1 turns into 4294967295.
  U.Assign(Signed);
  EXPECT_EQ(Items(U), (std::vector<std::uint32_t>{5, 4294967295u}));
  U.AssignCheckUnsigned(TInt32List{1, 2});
  EXPECT_EQ(Items(U), (std::vector<std::uint32_t>{1, 2}));

  TWordList W;
  // Only the low 16 bits survive: 65537 - 65536 = 1, and -1 becomes 65535.
  W.Assign(TInt32List{65537, -1});
  EXPECT_EQ(Items(W), (std::vector<Word>{1, 65535}));
  W.Assign(TUInt32List{65536u + 7});
  EXPECT_EQ(Items(W), (std::vector<Word>{7}));

  TSingleList S{0.1f, 2};
  auto D = S.CreateDoubleList();
  // Widening is exact and keeps the rounding already made, so the expected value is Double(0.1f)
  // and not 0.1.
  EXPECT_EQ(Items(*D), (std::vector<Double>{Double(0.1f), 2}));
  TDoubleList D2{0.1, 1e300};
  auto S2 = D2.CreateSingleList();
  EXPECT_EQ((*S2)[0], 0.1f);
  // 1e300 is beyond the range of a Single and becomes infinity.
  EXPECT_TRUE(std::isinf((*S2)[1]));

  TFloatList F;
  F.AddSingles(TSingleList{1.5f});
  TSingleList FromF{7};
  FromF.AddFloats(F);
  EXPECT_EQ(Items(FromF), (std::vector<Single>{7, 1.5f}));

  TBooleanList B{true, false, true};
  B.SetFalse(0);
  B.SetTrue(1);
  EXPECT_THROW(B.SetTrue(3), EArgumentOutOfRangeException);
  auto I = B.ToInt32();
  EXPECT_EQ(Items(*I), (std::vector<std::int32_t>{0, 1, 1}));
}

TEST(TypedLists, RecordItemsCompareByBytes)
{
  TStructList<TRec> L{{1, 0.0f}, {2, 0.5f}};
  EXPECT_EQ(L.IndexOf(TRec{2, 0.5f}), 1);
  // Equal as numbers, but -0.0f has another sign bit, so the search by bytes doesn't find it.
  EXPECT_EQ(L.IndexOf(TRec{1, -0.0f}), -1);
  EXPECT_EQ(L.ClassName(), "TStructList");
  EXPECT_EQ(TStructList<TRec>::ItemSize(), Int64(sizeof(TRec)));
  TRec *P = L.AddNew();
  P->A = 3;
  EXPECT_EQ(L.Last().A, 3);
  // Only A was set through the pointer, so B of the third item is not the 1 it is compared with.
  EXPECT_FALSE(L.PerfectlyEquals(TStructList<TRec>{{1, 0.0f}, {2, 0.5f}, {3, 1}}));
}

namespace {

/* A list filled at once with Count items I * Step + Offset (StartFill room for MaxCount). */
TInt32List FilledList(Int64 MaxCount, Int64 Count, std::int32_t Offset)
{
  TInt32List L;
  // StartFill hands out room to write into directly, and the list counts no items until FinishFill
  // says how many were written. Count must not exceed MaxCount, or the loop writes past that room.
  // With Offset 5 the items are 5, 8, 11 and so on.
  std::int32_t *P = L.StartFill(MaxCount);
  for (Int64 I = 0; I < Count; ++I)
    P[I] = static_cast<std::int32_t>(I * 3) + Offset;
  L.FinishFill(Count);
  return L;
}

bool HoldsFilledItems(const TInt32List &L, Int64 Count, std::int32_t Offset)
{
  // A wrong count ends the check here, before the loop could index past the end and throw.
  if (L.Count() != Count)
    return false;
  for (Int64 I = 0; I < Count; ++I)
    if (L[I] != static_cast<std::int32_t>(I * 3) + Offset)
      return false;
  return true;
}

} // namespace

TEST(TypedLists, FilledListsBehaveAsAnyOther)
{
  // Room of any size (carved for small lists, the heap's beyond), filled partly, then
  // every operation that may move, grow, shrink or free the storage.
  for (const Int64 MaxCount : {Int64(1), Int64(10), Int64(2048), Int64(2049), Int64(100000)}) {
    SCOPED_TRACE(MaxCount);
    // Leaves three places unused where there is room for it: 10 gives 7 items and 2049 gives 2046,
    // while 1 stays 1.
    const Int64 Count = MaxCount > 3 ? MaxCount - 3 : MaxCount;
    TInt32List L = FilledList(MaxCount, Count, 5);
    EXPECT_TRUE(HoldsFilledItems(L, Count, 5));
    EXPECT_EQ(L.Capacity(), MaxCount > 2048 ? MaxCount : Count); // carved room keeps only the items

    TInt32List Copy(L);
    EXPECT_TRUE(Copy.PerfectlyEquals(L));
    L.Add(-1);
    L.Add(-2);
    EXPECT_EQ(L.Count(), Count + 2);
    EXPECT_EQ(L[Count + 1], -2);
    L.SetCount(Count);
    EXPECT_TRUE(HoldsFilledItems(L, Count, 5));

    TInt32List Shrunk = FilledList(MaxCount, Count, 1);
    // The items were 1, 4, 7 and so on. Growing back to three must not bring 4 and 7 into view
    // again, although their memory may still hold them.
    Shrunk.SetCount(1);
    Shrunk.SetCount(3);
    EXPECT_EQ(Items(Shrunk), (std::vector<std::int32_t>{1, 0, 0})); // zeroed again when grown
    Shrunk.SetCapacity(1);
    EXPECT_EQ(Items(Shrunk), (std::vector<std::int32_t>{1}));

    TInt32List Inserted = FilledList(MaxCount, Count, 2);
    Inserted.Insert(0, 9);
    EXPECT_EQ(Inserted[0], 9);
    EXPECT_EQ(Inserted[1], 2);
    Inserted.AddArray(Inserted.Span().subspan(0, 1)); // from its own storage
    EXPECT_EQ(Inserted.Last(), 9);

    TInt32List Moved(FilledList(MaxCount, Count, 7));
    TInt32List Target{1, 2};
    // The target owns storage of its own, which the move has to give up before or while it takes
    // over the filled one.
    Target = std::move(Moved);
    EXPECT_EQ(Moved.Count(), 0);
    EXPECT_TRUE(HoldsFilledItems(Target, Count, 7));
    Target.Clear();
    EXPECT_EQ(Target.Capacity(), 0);
    EXPECT_EQ(Target.ItemsPointer(), nullptr);

    // Filled again over items and storage of either kind.
    TInt32List Refilled = FilledList(MaxCount, Count, 3);
    // Starting again drops the old items at once: the count is 0 until FinishFill.
    std::int32_t *P = Refilled.StartFill(4);
    EXPECT_EQ(Refilled.Count(), 0);
    P[0] = 42;
    Refilled.FinishFill(1);
    EXPECT_EQ(Items(Refilled), (std::vector<std::int32_t>{42}));
    Refilled.StartFill(MaxCount);
    // Finishing with nothing is allowed, and the list must then accept Add as an empty one does.
    Refilled.FinishFill(0);
    EXPECT_EQ(Refilled.Count(), 0);
    EXPECT_EQ(Refilled.Add(8), 0);
    EXPECT_EQ(Items(Refilled), (std::vector<std::int32_t>{8}));
  }
  TInt32List L;
  EXPECT_THROW(L.StartFill(-1), EArgumentOutOfRangeException);
}

TEST(TypedLists, FilledListsKeepTheirItemsWhileOthersComeAndGo)
{
  // Many small lists (more than a block of carved room holds), freed in an order unlike
  // the one they were made in, some on another thread, some made there: every list keeps
  // its own items.
  std::vector<TInt32List> Lists;
  // Lengths run from 1 to 40, and the offset differs from list to list, so storage handed out
  // twice would show up as wrong items.
  for (int I = 0; I < 3000; ++I)
    Lists.push_back(FilledList(I % 40 + 1, I % 40 + 1, I));
  for (size_t I = 0; I < Lists.size(); I += 3)
    Lists[I] = TInt32List();
  std::vector<TInt32List> Others;
  // The thread is joined in the same statement, so Lists and Others are never used by two threads
  // at once. What is tested is freeing on one thread what another made, and reading lists after
  // the thread that made them has ended.
  std::thread([&] {
    for (size_t I = 1; I < Lists.size(); I += 3)
      Lists[I] = TInt32List();
    for (int I = 0; I < 2000; ++I)
      Others.push_back(FilledList(I % 30 + 1, I % 30 + 1, -I));
  }).join();
  // Indexes with remainder 0 were freed on this thread and those with remainder 1 on the other;
  // remainder 2 must still hold its items.
  for (int I = 0; I < 3000; ++I) {
    if (I % 3 == 2)
      EXPECT_TRUE(HoldsFilledItems(Lists[size_t(I)], I % 40 + 1, I)) << I;
    else
      EXPECT_EQ(Lists[size_t(I)].Count(), 0);
  }
  for (int I = 0; I < 2000; ++I)
    EXPECT_TRUE(HoldsFilledItems(Others[size_t(I)], I % 30 + 1, -I)) << I;
  // Frees here the lists that were made on the finished thread.
  Others.clear();
  Lists.clear();
}
