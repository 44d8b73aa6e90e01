/*
 * Keeps lists of strings with an object pointer beside each one, and a string dictionary that
 * remembers insertion order. In a list two vectors run in parallel, so insertions, deletions and
 * reorderings are applied to both. A sorted list finds places by binary search, which works only
 * while the order matches the current comparison; hence inserting at a chosen index is refused
 * there, and changing the case rule sorts again. Loading text, arrays or another list goes through
 * the same add path. The dictionary pairs a vector of entries with an index from key to position,
 * and the two must change together.
 */
#include "engine/base/string_list.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <typeinfo>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"

namespace zelmar {

namespace {

// Changes only a to z, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char UpperAscii(char C)
{
  return C >= 'a' && C <= 'z' ? static_cast<char>(C - ('a' - 'A')) : C;
}

// Compares upper-cased bytes as unsigned numbers, so '_' (95) sorts after the ASCII letters here,
// while by plain bytes it sorts before 'a' (97). When one string is the beginning of the other,
// the shorter comes first.
int CompareTextAscii(std::string_view S1, std::string_view S2)
{
  const size_t n = std::min(S1.size(), S2.size());
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(UpperAscii(S1[i]));
    const auto b = static_cast<unsigned char>(UpperAscii(S2[i]));
    if (a != b)
      return a < b ? -1 : 1;
  }
  return S1.size() < S2.size() ? -1 : S1.size() > S2.size() ? 1 : 0;
}

/* Calls Line for every line of Text: line ends CR LF, LF or CR; a final line end adds no empty line. */
template <class F> void ForEachLine(std::string_view Text, F Line)
{
  size_t start = 0;
  const size_t n = Text.size();
  while (start < n) {
    size_t end = start;
    while (end < n && Text[end] != '\n' && Text[end] != '\r')
      ++end;
    Line(Text.substr(start, end - start));
    // Steps over the CR so that CR LF counts as one line end: "a\r\nb\n\nc" gives "a", "b", "" and
    // "c".
    if (end < n && Text[end] == '\r' && end + 1 < n && Text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
}

} // namespace

// TStringList -----------------------------------------------------------------

TStringList::TStringList(std::initializer_list<std::string_view> Strings)
{
  for (std::string_view s : Strings)
    Add(std::string(s));
}

void TStringList::CheckIndex(Integer Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
}

void TStringList::SetCapacity(Integer Value)
{
  if (Value < Count())
    throw EListError(Format("List capacity (%d) exceeded.", {Value}));
  FStrings.reserve(static_cast<size_t>(Value));
  FObjects.reserve(static_cast<size_t>(Value));
}

const std::string &TStringList::Strings(Integer Index) const
{
  CheckIndex(Index);
  return FStrings[static_cast<size_t>(Index)];
}

void TStringList::SetStrings(Integer Index, std::string Value)
{
  CheckIndex(Index);
  // A new value at a fixed place could break the order that Find searches by.
  if (FSorted)
    throw EListError("Operation not allowed on sorted list");
  FStrings[static_cast<size_t>(Index)] = std::move(Value);
}

TObject *TStringList::Objects(Integer Index) const
{
  CheckIndex(Index);
  return FObjects[static_cast<size_t>(Index)];
}

void TStringList::SetObjects(Integer Index, TObject *Value)
{
  CheckIndex(Index);
  FObjects[static_cast<size_t>(Index)] = Value;
}

Integer TStringList::Add(std::string S)
{
  return AddObject(std::move(S), nullptr);
}

Integer TStringList::AddObject(std::string S, TObject *Obj)
{
  Integer index = Count();
  // Find sets index to the insertion place even when it returns false. An unsorted list skips the
  // call, so the string goes to the end and duplicates are not looked for. When duplicates are
  // accepted, the new string lands before its equals.
  if (FSorted && Find(S, index)) {
    // The list stays as it is: Obj is not stored, and the index of the string already present is
    // returned.
    if (FDuplicates == dupIgnore)
      return index;
    if (FDuplicates == dupError)
      throw EListError("String list does not allow duplicates");
  }
  InsertItem(index, std::move(S), Obj);
  return index;
}

void TStringList::Insert(Integer Index, std::string S)
{
  InsertObject(Index, std::move(S), nullptr);
}

void TStringList::InsertObject(Integer Index, std::string S, TObject *Obj)
{
  if (FSorted)
    throw EListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  InsertItem(Index, std::move(S), Obj);
}

// Checks nothing itself; callers pass an index from 0 to Count(), where Count() appends.
void TStringList::InsertItem(Integer Index, std::string S, TObject *Obj)
{
  FStrings.insert(FStrings.begin() + Index, std::move(S));
  FObjects.insert(FObjects.begin() + Index, Obj);
}

// Only the pointer to the object is dropped; the object itself is not destroyed, here or in Clear.
void TStringList::Delete(Integer Index)
{
  CheckIndex(Index);
  FStrings.erase(FStrings.begin() + Index);
  FObjects.erase(FObjects.begin() + Index);
}

void TStringList::Clear()
{
  FStrings.clear();
  FObjects.clear();
}

void TStringList::Exchange(Integer Index1, Integer Index2)
{
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FStrings[static_cast<size_t>(Index1)], FStrings[static_cast<size_t>(Index2)]);
  std::swap(FObjects[static_cast<size_t>(Index1)], FObjects[static_cast<size_t>(Index2)]);
}

// NewIndex is the place in the finished list. With a, b, c, d, Move(0, 2) first leaves b, c, d and
// then inserts a at 2, giving b, c, a, d.
void TStringList::Move(Integer CurIndex, Integer NewIndex)
{
  if (CurIndex == NewIndex)
    return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  std::string s = std::move(FStrings[static_cast<size_t>(CurIndex)]);
  TObject *o = FObjects[static_cast<size_t>(CurIndex)];
  FStrings.erase(FStrings.begin() + CurIndex);
  FObjects.erase(FObjects.begin() + CurIndex);
  InsertItem(NewIndex, std::move(s), o);
}

void TStringList::AddStrings(const TStringList &Source)
{
  if (&Source == this) {
    // Adding a list to itself reads what it held before.
    const std::vector<std::string> strings = FStrings;
    const std::vector<TObject *> objects = FObjects;
    for (size_t i = 0; i < strings.size(); ++i)
      AddObject(strings[i], objects[i]);
    return;
  }
  // Going through AddObject applies this list's own sorting and duplicate rules, so fewer strings
  // may be added than Source holds, and in another order.
  for (Integer i = 0; i < Source.Count(); ++i)
    AddObject(Source.FStrings[static_cast<size_t>(i)], Source.FObjects[static_cast<size_t>(i)]);
}

void TStringList::Assign(const TStringList &Source)
{
  // Without this test, Clear would empty the source before it is read.
  if (&Source == this)
    return;
  Clear();
  AddStrings(Source);
}

void TStringList::Assign(TPersistent *Source)
{
  // A null or unrelated Source fails the cast and is left to the base class.
  if (const auto *List = dynamic_cast<const TStringList *>(Source))
    Assign(*List);
  else
    TPersistent::Assign(Source);
}

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const
{
  if (FCaseSensitive) {
    const int c = S1.compare(S2);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return CompareTextAscii(S1, S2);
}

Integer TStringList::IndexOf(std::string_view S) const
{
  if (FSorted) {
    Integer index;
    // Find yields the first of several equal strings, as the linear search below does.
    return Find(S, index) ? index : -1;
  }
  for (Integer i = 0; i < Count(); ++i)
    if (CompareStrings(FStrings[static_cast<size_t>(i)], S) == 0)
      return i;
  return -1;
}

Integer TStringList::IndexOfObject(const TObject *Obj) const
{
  const auto it = std::find(FObjects.begin(), FObjects.end(), Obj);
  return it == FObjects.end() ? -1 : static_cast<Integer>(it - FObjects.begin());
}

bool TStringList::Find(std::string_view S, Integer &Index) const
{
  // Binary search for the first string not less than S.
  Integer lo = 0, hi = Count();
  // For a, c, e and S = d: mid 1 holds c, so lo becomes 2; mid 2 holds e, so hi becomes 2. Index
  // is then 2, where d would belong, and the result is false.
  while (lo < hi) {
    const Integer mid = lo + (hi - lo) / 2;
    if (CompareStrings(FStrings[static_cast<size_t>(mid)], S) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  Index = lo;
  return lo < Count() && CompareStrings(FStrings[static_cast<size_t>(lo)], S) == 0;
}

void TStringList::SetCaseSensitive(bool Value)
{
  if (FCaseSensitive == Value)
    return;
  FCaseSensitive = Value;
  // The order depends on the case rule; Find could miss strings if the old order stayed.
  if (FSorted)
    Sort();
}

void TStringList::SetSorted(bool Value)
{
  if (FSorted == Value)
    return;
  // Ordered first and flagged afterwards, because the flag makes other methods rely on the order.
  // Switching sorting off leaves the strings where they are.
  if (Value)
    Sort();
  FSorted = Value;
}

namespace {

// Order[k] is the old index of the item that goes to place k: c, a, b with Order 1, 2, 0 becomes
// a, b, c. Each index must occur exactly once, since the strings are moved out of the old vector.
void ApplyOrder(std::vector<std::string> &Strings, std::vector<TObject *> &Objects,
                const std::vector<Integer> &Order)
{
  std::vector<std::string> s;
  std::vector<TObject *> o;
  s.reserve(Order.size());
  o.reserve(Order.size());
  for (Integer i : Order) {
    s.push_back(std::move(Strings[static_cast<size_t>(i)]));
    o.push_back(Objects[static_cast<size_t>(i)]);
  }
  Strings = std::move(s);
  Objects = std::move(o);
}

} // namespace

namespace {

/* One string while sorting: the first eight bytes as a big-endian number (upper-cased
   when case is ignored, zero-filled), so that most comparisons need neither the
   string's bytes nor a call. Ties fall back to the whole strings, then to the index,
   which keeps equal strings in their order. */
struct TSortEntry {
  std::uint64_t Key;
  const std::string *S;
  Integer Index;
};

std::uint64_t SortKey(const std::string &S, bool CaseSensitive)
{
  std::uint64_t Key = 0;
  const size_t n = std::min<size_t>(S.size(), 8);
  for (size_t i = 0; i < n; ++i) {
    const char c = CaseSensitive ? S[i] : UpperAscii(S[i]);
    // The first byte goes to the top bits, so comparing numbers compares bytes from the left: "ab"
    // gives 0x6162000000000000, or 0x4142000000000000 when case is ignored. The zero fill puts a
    // shorter string at or before a longer one that begins with it.
    Key |= std::uint64_t(static_cast<unsigned char>(c)) << (56 - 8 * i);
  }
  return Key;
}

} // namespace

void TStringList::Sort()
{
  // The keys order strings as CompareStrings of this class does; a descendant that
  // overrides it is sorted through its own comparison.
  const std::type_info &type = typeid(*this);
  // The test is for the exact class. A descendant not named here takes the slower branch even if
  // it keeps the inherited comparison.
  const bool ownCompare =
      type == typeid(TStringList) || type == typeid(TStringListCaseSens) || type == typeid(TZelmarStringList);
  std::vector<Integer> order(FStrings.size());
  if (ownCompare) {
    // The entries point at strings inside FStrings, so these must stay in place until ApplyOrder
    // moves them after the sort.
    std::vector<TSortEntry> entries;
    entries.reserve(FStrings.size());
    for (size_t i = 0; i < FStrings.size(); ++i)
      entries.push_back({SortKey(FStrings[i], FCaseSensitive), &FStrings[i], static_cast<Integer>(i)});
    const bool caseSensitive = FCaseSensitive;
    // A total order (the index breaks ties), so the unstable sort gives the stable result.
    std::sort(entries.begin(), entries.end(), [caseSensitive](const TSortEntry &a, const TSortEntry &b) {
      if (a.Key != b.Key)
        return a.Key < b.Key;
      const int c = caseSensitive ? a.S->compare(*b.S) : CompareTextAscii(*a.S, *b.S);
      return c != 0 ? c < 0 : a.Index < b.Index;
    });
    for (size_t i = 0; i < entries.size(); ++i)
      order[i] = entries[i].Index;
  } else {
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](Integer a, Integer b) {
      return CompareStrings(FStrings[static_cast<size_t>(a)], FStrings[static_cast<size_t>(b)]) < 0;
    });
  }
  ApplyOrder(FStrings, FObjects, order);
}

// Compare receives two indices into the list, not strings. They stay meaningful throughout because
// only the order vector is rearranged while sorting. Items that compare equal keep their order.
void TStringList::CustomSort(TCompare Compare)
{
  if (FSorted)
    throw EListError("Operation not allowed on sorted list");
  std::vector<Integer> order(FStrings.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this, Compare](Integer a, Integer b) { return Compare(*this, a, b) < 0; });
  ApplyOrder(FStrings, FObjects, order);
}

std::string TStringList::Text() const
{
  // One extra byte per string for its line end, the last included: a and b give the 4 bytes
  // "a\nb\n", which SetText reads back as two lines. A string that itself contains a line end
  // comes back split.
  size_t size = 0;
  for (const std::string &s : FStrings)
    size += s.size() + 1;
  std::string result;
  result.reserve(size);
  for (const std::string &s : FStrings) {
    result += s;
    result.push_back('\n');
  }
  return result;
}

// Value must not view a string held by this list, because Clear runs before it is read.
void TStringList::SetText(std::string_view Value)
{
  Clear();
  ForEachLine(Value, [this](std::string_view Line) { Add(std::string(Line)); });
}

// Strings without '=' are passed over, and the names are compared under the list's case rule. The
// first match wins.
Integer TStringList::IndexOfName(std::string_view Name) const
{
  for (Integer i = 0; i < Count(); ++i) {
    const std::string &s = FStrings[static_cast<size_t>(i)];
    const size_t eq = s.find('=');
    if (eq != std::string::npos && CompareStrings(std::string_view(s).substr(0, eq), Name) == 0)
      return i;
  }
  return -1;
}

std::string TStringList::Names(Integer Index) const
{
  const std::string &s = Strings(Index);
  const size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(Integer Index) const
{
  const std::string &s = Strings(Index);
  const size_t eq = s.find('=');
  // The split is at the first '=', so a=b=c has the name a and the value b=c.
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

std::string TStringList::Values(std::string_view Name) const
{
  const Integer i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// An empty value removes the first entry of that name. This fits Values, which returns an empty
// string for an absent name.
void TStringList::SetValues(std::string_view Name, std::string_view Value)
{
  const Integer i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0)
      Delete(i);
    return;
  }
  std::string entry = std::string(Name) + "=" + std::string(Value);
  if (i < 0)
    Add(std::move(entry));
  else
    FStrings[static_cast<size_t>(i)] = std::move(entry);
}

// Compares exact bytes whatever the case setting, and ignores the objects; the versions in
// TZelmarStringList go through CompareStrings instead.
bool TStringList::Equals(const TStringList &Other) const
{
  return FStrings == Other.FStrings;
}

// TZelmarStringList -----------------------------------------------------------

TZelmarStringList::TZelmarStringList(std::initializer_list<std::string_view> Strings)
{
  SetCaseSensitive(true);
  AddArray(Strings);
}

void TZelmarStringList::SetCount(Integer Value)
{
  if (Value < 0)
    throw EListError(Format("List count (%d) out of bounds", {Value}));
  // Shrinking removes strings from the end, so the kept ones do not move.
  while (Count() > Value)
    Delete(Count() - 1);
  while (Count() < Value)
    Add(std::string());
}

void TZelmarStringList::AddArray(std::span<const std::string> A)
{
  for (const std::string &s : A)
    Add(s);
}

void TZelmarStringList::AddArray(std::initializer_list<std::string_view> A)
{
  for (std::string_view s : A)
    Add(std::string(s));
}

void TZelmarStringList::AssignArray(std::span<const std::string> A)
{
  Clear();
  AddArray(A);
}

void TZelmarStringList::AssignArray(std::initializer_list<std::string_view> A)
{
  Clear();
  AddArray(A);
}

void TZelmarStringList::Reverse()
{
  const Integer n = Count();
  // For n = 0 the bound (n - 1) / 2 is 0 in C++, so the loop would run once and Exchange would
  // raise on the missing index.
  if (n == 0)
    return;
  // With n = 4 the pairs are 0-3 and 1-2; with n = 5 the middle item is also exchanged with
  // itself, which changes nothing.
  for (Integer i = 0; i <= (n - 1) / 2; ++i)
    Exchange(i, n - 1 - i);
}

std::vector<std::string> TZelmarStringList::ToArray() const
{
  return std::vector<std::string>(begin(), end());
}

bool TZelmarStringList::Equals(const TObject *Other) const
{
  const auto *list = dynamic_cast<const TStringList *>(Other);
  // The counts are compared first, so i is a valid index in both lists below.
  if (!list || list->Count() != Count())
    return false;
  for (Integer i = 0; i < Count(); ++i)
    if (CompareStrings(list->Strings(i), Strings(i)) != 0)
      return false;
  return true;
}

bool TZelmarStringList::Equals(std::span<const std::string> A) const
{
  if (static_cast<Integer>(A.size()) != Count())
    return false;
  for (Integer i = 0; i < Count(); ++i)
    if (CompareStrings(A[static_cast<size_t>(i)], Strings(i)) != 0)
      return false;
  return true;
}

bool TZelmarStringList::Equals(std::initializer_list<std::string_view> A) const
{
  if (static_cast<Integer>(A.size()) != Count())
    return false;
  Integer i = 0;
  for (std::string_view s : A)
    if (CompareStrings(s, Strings(i++)) != 0)
      return false;
  return true;
}

void StringsAddMultiline(TStringList &Strings, std::string_view Text)
{
  // ForEachLine reports no line for an empty text, so the one empty string is added here.
  if (Text.empty()) {
    Strings.Add(std::string());
    return;
  }
  ForEachLine(Text, [&Strings](std::string_view Line) { Strings.Add(std::string(Line)); });
}

// TStringStringMap ------------------------------------------------------------

void TStringStringMap::Add(const std::string &Key, const std::string &Value)
{
  if (ContainsKey(Key))
    throw EListError("Duplicates not allowed in dictionary");
  // The size before the pair is appended is the position the pair will get.
  FIndex.emplace(Key, FPairs.size());
  FPairs.emplace_back(Key, Value);
}

void TStringStringMap::AddOrSetValue(const std::string &Key, const std::string &Value)
{
  const auto it = FIndex.find(Key);
  // A known key keeps its position in the order; only its value changes.
  if (it != FIndex.end())
    FPairs[it->second].second = Value;
  else
    Add(Key, Value);
}

// If k holds 1, setting 2 stores 1 under k-previous and 2 under k. Setting the same value again
// leaves the k-previous entry alone.
void TStringStringMap::SetValueKeepPrevious(const std::string &Key, const std::string &Value)
{
  const auto it = FIndex.find(Key);
  if (it != FIndex.end() && FPairs[it->second].second != Value) {
    // Copied first, because adding a pair can move the contents of FPairs to new storage.
    const std::string previous = FPairs[it->second].second;
    SetValue(Key + "-previous", previous);
  }
  SetValue(Key, Value);
}

bool TStringStringMap::TryGetValue(const std::string &Key, std::string &Value) const
{
  const auto it = FIndex.find(Key);
  if (it == FIndex.end())
    return false;
  Value = FPairs[it->second].second;
  return true;
}

// The reference points into FPairs, so do not keep it across a change to the map.
const std::string &TStringStringMap::Items(const std::string &Key) const
{
  const auto it = FIndex.find(Key);
  if (it == FIndex.end())
    throw EListError("Dictionary key does not exist");
  return FPairs[it->second].second;
}

void TStringStringMap::Remove(const std::string &Key)
{
  const auto it = FIndex.find(Key);
  if (it == FIndex.end())
    return;
  // Read before the erase, which invalidates the iterator.
  const size_t pos = it->second;
  FIndex.erase(it);
  FPairs.erase(FPairs.begin() + static_cast<std::ptrdiff_t>(pos));
  // Later pairs have moved down by one, so their positions are stored anew: after removing a from
  // a, b, c, b is at 0 and c at 1.
  for (size_t i = pos; i < FPairs.size(); ++i)
    FIndex[FPairs[i].first] = i;
}

void TStringStringMap::Clear()
{
  FPairs.clear();
  FIndex.clear();
}

// Keys and Values both follow FPairs, so equal positions in the two results belong to the same
// pair.
std::vector<std::string> TStringStringMap::Keys() const
{
  std::vector<std::string> result;
  result.reserve(FPairs.size());
  for (const TPair &p : FPairs)
    result.push_back(p.first);
  return result;
}

std::vector<std::string> TStringStringMap::Values() const
{
  std::vector<std::string> result;
  result.reserve(FPairs.size());
  for (const TPair &p : FPairs)
    result.push_back(p.second);
  return result;
}

void TStringStringMap::Assign(const TStringStringMap &Source)
{
  if (&Source == this)
    return;
  // The target is emptied first, so the pairs take the order they have in Source.
  Clear();
  for (const TPair &p : Source.FPairs)
    SetValue(p.first, p.second);
}

std::unique_ptr<TStringStringMap> TStringStringMap::CreateCopy() const
{
  auto result = std::make_unique<TStringStringMap>();
  result->Assign(*this);
  return result;
}

} // namespace zelmar
