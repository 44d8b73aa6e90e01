/*
 * Tests string lists and an insertion-ordered string map. The list tests cover the attached
 * objects, sorting and duplicates, conversion to and from text, and the variants that compare
 * case-sensitively by default. Most checks copy the lines into a vector and compare the whole
 * content, so order and count are verified together. Sorting is also compared with
 * std::stable_sort on generated data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/string_list.h"

using namespace zelmar;

namespace {
std::vector<std::string> Contents(const TStringList &L)
{
  return std::vector<std::string>(L.begin(), L.end());
}
using TV = std::vector<std::string>;
} // namespace

TEST(StringList, ObjectsIndexesAndErrors)
{
  TObject a, b;
  TStringList l;
  EXPECT_FALSE(l.CaseSensitive());
  l.AddObject("one", &a);
  l.Add("two");
  l.InsertObject(0, "zero", &b);
  EXPECT_EQ(Contents(l), (TV{"zero", "one", "two"}));
  EXPECT_EQ(l.Objects(1), &a);
  EXPECT_EQ(l.IndexOfObject(&b), 0);
  EXPECT_EQ(l.IndexOf("ONE"), 1); // not case-sensitive by default
  // An object travels with its string: &b goes from index 0 to 2 here and back to 0 with the Move
  // below.
  l.Exchange(0, 2);
  EXPECT_EQ(Contents(l), (TV{"two", "one", "zero"}));
  EXPECT_EQ(l.Objects(2), &b);
  // Move takes the line out and shifts the others, unlike Exchange: two, one, zero becomes zero,
  // two, one.
  l.Move(2, 0);
  EXPECT_EQ(Contents(l), (TV{"zero", "two", "one"}));
  EXPECT_EQ(l.Objects(0), &b);
  l.Delete(1);
  EXPECT_EQ(Contents(l), (TV{"zero", "one"}));

  try {
    l.Strings(2);
    FAIL();
  } catch (const EListError &e) {
    EXPECT_STREQ(e.what(), "List index (2) out of bounds");
  }
  EXPECT_THROW(l.Delete(-1), EListError);
  // The list has two lines here, so index 2 is still valid for inserting, as it appends, while 3
  // is out of bounds.
  EXPECT_THROW(l.Insert(3, "x"), EListError);
  l.Insert(2, "end");
  EXPECT_EQ(l[2], "end");
}

TEST(StringList, SortedDuplicatesAndCase)
{
  TStringList l;
  l.SetSorted(true);
  for (const char *s : {"b", "C", "a", "B"})
    l.Add(s);
  EXPECT_EQ(Contents(l), (TV{"a", "b", "C"})); // "B" ignored as a duplicate of "b"
  Integer i;
  EXPECT_TRUE(l.Find("c", i));
  EXPECT_EQ(i, 2);
  // A sorted list chooses the position itself, so a caller's index is refused.
  EXPECT_THROW(l.Insert(0, "x"), EListError);
  l.SetDuplicates(dupError);
  EXPECT_THROW(l.Add("A"), EListError);
  l.SetCaseSensitive(true); // re-sorts byte-wise
  // Upper case comes first in byte order: 'C' is 67 and 'a' is 97.
  EXPECT_EQ(Contents(l), (TV{"C", "a", "b"}));
  l.SetDuplicates(dupAccept);
  l.Add("a");
  EXPECT_EQ(Contents(l), (TV{"C", "a", "a", "b"}));
  EXPECT_EQ(l.IndexOf("A"), -1);

  TStringList u{"b", "a", "c"};
  // The callback gets indexes, not strings; swapping them in the comparison gives descending
  // order.
  u.CustomSort([](const TStringList &L, Integer I1, Integer I2) { return L.CompareStrings(L[I2], L[I1]); });
  EXPECT_EQ(Contents(u), (TV{"c", "b", "a"}));
}

namespace {
/* Orders by the reverse of the default comparison, to check that Sort uses it. */
class TReversedList : public TStringList {
public:
  int CompareStrings(std::string_view S1, std::string_view S2) const override
  {
    return TStringList::CompareStrings(S2, S1);
  }
};
} // namespace

TEST(StringList, SortMatchesStableSortByComparison)
{
  // Short and long strings, shared prefixes of eight bytes and more, letter case,
  // bytes above 127 and zero bytes, many duplicates.
  std::mt19937 random(7);
  // The explicit lengths matter: without the 3, the second literal would end at its leading zero
  // byte and add nothing.
  const std::string alphabet = std::string("aAbBzZ_09", 9) + std::string("\0\xC3\x84", 3);
  auto randomString = [&] {
    // The prefix is exactly eight bytes long, so strings sharing it differ only from the ninth
    // byte on.
    std::string s = random() % 3 == 0 ? "prefix12" : "";
    const size_t n = random() % 14;
    for (size_t i = 0; i < n; ++i)
      s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (bool caseSensitive : {false, true})
    for (bool reversed : {false, true}) {
      std::unique_ptr<TStringList> l =
          reversed ? std::make_unique<TReversedList>() : std::make_unique<TStringList>();
      l->SetCaseSensitive(caseSensitive);
      std::vector<std::pair<std::string, Integer>> expected;
      for (Integer i = 0; i < 3000; ++i) {
        expected.emplace_back(randomString(), i);
        // The object pointer merely carries the number i + 1 and is never dereferenced. It records
        // the insertion order, so the check below can tell equal strings apart and prove that the
        // sort is stable.
        l->AddObject(expected.back().first, reinterpret_cast<TObject *>(static_cast<std::intptr_t>(i + 1)));
      }
      // Uses the list's own comparison, so the expected order follows both the case setting and
      // the override in TReversedList.
      std::stable_sort(expected.begin(), expected.end(),
                       [&](const auto &a, const auto &b) { return l->CompareStrings(a.first, b.first) < 0; });
      l->Sort();
      ASSERT_EQ(l->Count(), 3000);
      for (Integer i = 0; i < l->Count(); ++i) {
        ASSERT_EQ(l->Strings(i), expected[static_cast<size_t>(i)].first) << i;
        ASSERT_EQ(reinterpret_cast<std::intptr_t>(l->Objects(i)), expected[static_cast<size_t>(i)].second + 1)
            << i;
      }
    }
}

TEST(StringList, TextAndValues)
{
  // A line break ends a line and does not begin another, so "x\r\ny\n" has two lines and "\n" a
  // single empty one. CR, LF and CR LF each count as one break.
  struct {
    const char *Text;
    TV Lines;
  } cases[] = {
      {"", {}},     {"x", {"x"}},           {"x\r\ny\n", {"x", "y"}}, {"a\rb\n\nc", {"a", "b", "", "c"}},
      {"\n", {""}}, {"\r\n\r\n", {"", ""}},
  };
  for (const auto &c : cases) {
    TStringList l;
    l.SetText(c.Text);
    EXPECT_EQ(Contents(l), c.Lines) << c.Text;
  }
  TStringList l{"a", "", "b"};
  EXPECT_EQ(l.Text(), "a\n\nb\n");

  TStringList v;
  v.SetValues("key", "1");
  v.SetValues("other", "2");
  // The name is matched without regard to case and the whole line is replaced in place, so the new
  // spelling "KEY" is kept at index 0.
  v.SetValues("KEY", "3");
  EXPECT_EQ(Contents(v), (TV{"KEY=3", "other=2"}));
  EXPECT_EQ(v.Values("key"), "3");
  EXPECT_EQ(v.Names(1), "other");
  // Setting an empty value removes the line.
  v.SetValues("other", "");
  EXPECT_EQ(v.Count(), 1);
}

TEST(ZelmarStringList, Operations)
{
  TZelmarStringList l{"a", "b", "c"};
  EXPECT_TRUE(l.CaseSensitive());
  l.SetCount(5);
  EXPECT_EQ(l.ToArray(), (TV{"a", "b", "c", "", ""}));
  l.SetCount(2);
  EXPECT_EQ(l.ToArray(), (TV{"a", "b"}));
  EXPECT_THROW(l.SetCount(-1), EListError);

  l.AssignArray({"one", "two", "three"});
  TObject o;
  l.SetObjects(0, &o);
  l.Reverse();
  EXPECT_EQ(l.ToArray(), (TV{"three", "two", "one"}));
  EXPECT_EQ(l.Objects(2), &o);
  // Covers empty, single and even lengths; the three lines above cover an odd length with a middle
  // line that stays put.
  for (TV list : {TV{}, TV{"x"}, TV{"1", "2"}, TV{"1", "2", "3", "4"}}) {
    TZelmarStringList r;
    r.AddArray(list);
    r.Reverse();
    EXPECT_EQ(r.ToArray(), TV(list.rbegin(), list.rend()));
  }

  TZelmarStringList other{"x"};
  l.AppendStrings(other);
  l.AppendStrings(l); // appending itself doubles the list
  EXPECT_EQ(l.Count(), 8);
  l.SetItems(0, "first");
  EXPECT_EQ(l.Items(0), "first");
  EXPECT_EQ(l.IndexOf("X"), -1);
  // The doubled list holds "x" at 3 and 7, and the first match is returned.
  EXPECT_EQ(l.IndexOf("x"), 3);
}

TEST(ZelmarStringList, Equality)
{
  TZelmarStringList upper{"A"};
  TStringList lower{"a"};
  // The cast selects the overload taking an object pointer, which must also cope with objects that
  // are not lists and with null.
  EXPECT_FALSE(upper.Equals(static_cast<const TObject *>(&lower))); // this list compares case-sensitively
  TZelmarStringList same{"A"};
  EXPECT_TRUE(upper.Equals(static_cast<const TObject *>(&same)));
  TObject notAList;
  EXPECT_FALSE(upper.Equals(&notAList));
  EXPECT_FALSE(upper.Equals(static_cast<const TObject *>(nullptr)));

  EXPECT_TRUE(upper.Equals({"A"}));
  EXPECT_FALSE(upper.Equals({"A", "B"}));
  const TV arr{"a"};
  EXPECT_FALSE(upper.Equals(arr));
  EXPECT_TRUE(upper.Equals(same));   // byte-identical
  EXPECT_FALSE(upper.Equals(lower)); // byte-identical test
}

TEST(StringList, AddMultiline)
{
  TStringList l;
  StringsAddMultiline(l, "x\r\ny\n");
  EXPECT_EQ(Contents(l), (TV{"x", "y"}));
  // Empty text still adds one empty line here, whereas SetText with "" leaves the list without
  // lines.
  StringsAddMultiline(l, "");
  EXPECT_EQ(Contents(l), (TV{"x", "y", ""}));
}

TEST(StringStringMap, Operations)
{
  TStringStringMap m;
  m.Add("b", "1");
  m.Add("a", "2");
  try {
    m.Add("a", "3");
    FAIL();
  } catch (const EListError &e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed in dictionary");
  }
  // Replacing a value keeps the key's place, so "a" stays between "b" and "c" in Keys and Values
  // below.
  m.SetValue("a", "4");
  EXPECT_EQ(m.Items("a"), "4");
  EXPECT_FALSE(m.ContainsKey("A")); // case-sensitive
  try {
    m.Items("A");
    FAIL();
  } catch (const EListError &e) {
    EXPECT_STREQ(e.what(), "Dictionary key does not exist");
  }
  std::string v = "unchanged";
  // A failed lookup leaves the output variable untouched.
  EXPECT_FALSE(m.TryGetValue("c", v));
  EXPECT_EQ(v, "unchanged");
  m.Add("c", "5");
  EXPECT_EQ(m.Keys(), (TV{"b", "a", "c"}));
  EXPECT_EQ(m.Values(), (TV{"1", "4", "5"}));
  m.Remove("a");
  m.Remove("missing");
  EXPECT_EQ(m.Keys(), (TV{"b", "c"}));
  EXPECT_TRUE(m.TryGetValue("c", v));
  EXPECT_EQ(v, "5");

  // The copy must be independent: clearing the source leaves its two pairs in place.
  auto copy = m.CreateCopy();
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  ASSERT_EQ(copy->Count(), 2);
  std::vector<std::pair<std::string, std::string>> pairs(copy->begin(), copy->end());
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>("c", "5")));
}

TEST(StringStringMap, SetValueKeepPrevious)
{
  TStringStringMap m;
  m.SetValueKeepPrevious("generator", "B"); // absent: only added
  EXPECT_EQ(m.Count(), 1);
  m.SetValue("generator", "A");
  // The old value "A" moves to "generator-previous" before "B" takes its place.
  m.SetValueKeepPrevious("generator", "B");
  EXPECT_EQ(m.Items("generator"), "B");
  EXPECT_EQ(m.Items("generator-previous"), "A");
  // Saving the previous value again here would overwrite "A" with "B", so an equal value must be
  // ignored.
  m.SetValueKeepPrevious("generator", "B"); // same value: nothing changes
  EXPECT_EQ(m.Items("generator-previous"), "A");
  EXPECT_EQ(m.Count(), 2);
}

TEST(StringListCaseSens, PublishesCaseSensitiveWithDefaultTrue)
{
  TStringListCaseSens L;
  EXPECT_TRUE(L.CaseSensitive());
  EXPECT_EQ(L.ClassInfo().Name(), "TStringListCaseSens");
  const TPropInfo *P = L.ClassInfo().FindProperty("CaseSensitive");
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Kind, tkBool);
  EXPECT_TRUE(P->HasDefault);
  EXPECT_TRUE(PropertyValueIsDefault(&L, P, false));

  L.Add("Abc");
  EXPECT_EQ(L.IndexOf("ABC"), -1);
  // Writing through the property information has to reach the live setting: the search for "ABC"
  // now finds "Abc".
  PropertySetBoolean(&L, P, false);
  EXPECT_FALSE(L.CaseSensitive());
  EXPECT_FALSE(PropertyValueIsDefault(&L, P, false));
  EXPECT_EQ(L.IndexOf("ABC"), 0);
  std::string Name, Value;
  ASSERT_TRUE(PropertyGet(&L, P, Name, Value));
  EXPECT_EQ(Name, "CaseSensitive");

  // The plain list publishes nothing of its own.
  TStringList Plain;
  EXPECT_EQ(Plain.ClassInfo().FindProperty("CaseSensitive"), nullptr);
  EXPECT_TRUE(TStringListCaseSens::StaticClassInfo().InheritsFrom(TStringList::StaticClassInfo()));
}

TEST(StringList, AssignFromPersistentAndAddToItself)
{
  TStringList Source{"a", "b"};
  TStringListCaseSens Dest;
  Dest.Add("old");
  // The cast makes the call go through the general persistent assignment, which must recognise a
  // string list at run time and replace the old lines.
  Dest.Assign(static_cast<TPersistent *>(&Source));
  EXPECT_EQ(Contents(Dest), (TV{"a", "b"}));
  EXPECT_TRUE(Dest.CaseSensitive()); // settings are kept

  TPersistent Other;
  try {
    Dest.Assign(&Other);
    FAIL();
  } catch (const EConvertError &E) {
    EXPECT_STREQ(E.what(), "Cannot assign a TPersistent to a TStringListCaseSens.");
  }

  // Only the two lines present at the start may be added; reading on into the newly added ones
  // would never end.
  Dest.AddStrings(Dest);
  EXPECT_EQ(Contents(Dest), (TV{"a", "b", "a", "b"}));

  // Freed through the base pointer (the persistent's destroying delete).
  std::unique_ptr<TStringList> Owned = std::make_unique<TStringListCaseSens>();
  Owned->Add("x");
  Owned.reset();
}
