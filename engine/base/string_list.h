#pragma once
// The string list (strings with optional objects, case sensitivity, whole text,
// sorting), the engine's case-sensitive TZelmarStringList, and the string-to-string
// map TStringStringMap.

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/base/published_properties.h"

namespace zelmar {

/* What a sorted string list does when a string it already holds is added. */
enum TDuplicates { dupIgnore, dupAccept, dupError };

/* An ordered list of strings, each with an optional object (not owned).
   Searching and sorting compare bytes exactly when CaseSensitive, else ignoring
   ASCII letter case. Index errors raise EListError "List index (%d) out of bounds". */
class TStringList : public TPersistent {
  ZELMAR_PUBLISHED(TStringList, TPersistent)
public:
  using TCompare = int (*)(const TStringList &List, Integer Index1, Integer Index2);

  TStringList() = default;
  TStringList(std::initializer_list<std::string_view> Strings);

  Integer Count() const { return static_cast<Integer>(FStrings.size()); }
  bool Empty() const { return FStrings.empty(); }
  Integer Capacity() const { return static_cast<Integer>(FStrings.capacity()); }
  void SetCapacity(Integer Value);

  const std::string &Strings(Integer Index) const;
  void SetStrings(Integer Index, std::string Value);
  const std::string &operator[](Integer Index) const { return Strings(Index); }
  TObject *Objects(Integer Index) const;
  void SetObjects(Integer Index, TObject *Value);

  /* Appends S (a sorted list inserts it in order, following Duplicates);
     returns its index. */
  Integer Add(std::string S);
  Integer AddObject(std::string S, TObject *Obj);
  /* Raises EListError on a sorted list. */
  void Insert(Integer Index, std::string S);
  void InsertObject(Integer Index, std::string S, TObject *Obj);
  void Delete(Integer Index);
  void Clear();
  void Exchange(Integer Index1, Integer Index2);
  /* Moves the string (with its object) at CurIndex to NewIndex. */
  void Move(Integer CurIndex, Integer NewIndex);
  /* Appends all strings (and objects) of Source. */
  void AddStrings(const TStringList &Source);
  /* Replaces the strings and objects by those of Source (settings are kept). */
  void Assign(const TStringList &Source);
  /* Assign of a string list; other sources raise EConvertError "Cannot assign a ...". */
  void Assign(TPersistent *Source) override;

  /* Index of the first string equal to S under this list's comparison, -1 when none. */
  Integer IndexOf(std::string_view S) const;
  Integer IndexOfObject(const TObject *Obj) const;
  /* On a sorted list: whether S is there; Index is its position or where it would go. */
  bool Find(std::string_view S, Integer &Index) const;

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  /* Sorts with this list's comparison (stable). */
  void Sort();
  /* Sorts with Compare (stable); the list must not be sorted. */
  void CustomSort(TCompare Compare);

  /* Compares two strings under this list's case sensitivity: < 0, 0 or > 0. */
  virtual int CompareStrings(std::string_view S1, std::string_view S2) const;

  /* Every string followed by "\n". */
  std::string Text() const;
  /* Replaces the content by the lines of Value: line ends CR LF, LF or CR;
     a final line end adds no empty line. */
  void SetText(std::string_view Value);

  /* "Name=Value" entries. */
  Integer IndexOfName(std::string_view Name) const;
  std::string Names(Integer Index) const;
  std::string ValueFromIndex(Integer Index) const;
  /* The value of the first entry named Name, "" when none. */
  std::string Values(std::string_view Name) const;
  /* Sets the value of Name (adds the entry; an empty Value deletes it). */
  void SetValues(std::string_view Name, std::string_view Value);

  /* Same count and byte-identical strings. */
  bool Equals(const TStringList &Other) const;

  std::vector<std::string>::const_iterator begin() const { return FStrings.begin(); }
  std::vector<std::string>::const_iterator end() const { return FStrings.end(); }

protected:
  void CheckIndex(Integer Index) const;
  /* Insertion without the sorted-list checks. */
  void InsertItem(Integer Index, std::string S, TObject *Obj);

private:
  std::vector<std::string> FStrings;
  std::vector<TObject *> FObjects;
  bool FCaseSensitive = false;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

/* A string list whose CaseSensitive is true from creation; publishes
   CaseSensitive with the default true. */
class TStringListCaseSens : public TStringList {
  ZELMAR_PUBLISHED(TStringListCaseSens, TStringList)
public:
  TStringListCaseSens() { SetCaseSensitive(true); }
  static void PublishProperties(TPropertyBuilder<TStringListCaseSens> &P)
  {
    P.Property("CaseSensitive", &TStringListCaseSens::CaseSensitive, &TStringListCaseSens::SetCaseSensitive)
        .Default(true);
  }
};

/* The engine's string list: case-sensitive from creation. */
class TZelmarStringList : public TStringList {
  ZELMAR_CLASS_NAME(TZelmarStringList)
public:
  TZelmarStringList() { SetCaseSensitive(true); }
  TZelmarStringList(std::initializer_list<std::string_view> Strings);

  /* Deletes strings from the end or appends empty strings until Count is Value. */
  void SetCount(Integer Value);
  void AddArray(std::span<const std::string> A);
  void AddArray(std::initializer_list<std::string_view> A);
  /* Clear, then AddArray. */
  void AssignArray(std::span<const std::string> A);
  void AssignArray(std::initializer_list<std::string_view> A);
  /* Appends all strings of Source (AddStrings). */
  void AppendStrings(const TStringList &Source) { AddStrings(Source); }
  /* Reverses the order in place (objects move with their strings). */
  void Reverse();
  std::vector<std::string> ToArray() const;

  const std::string &Items(Integer Index) const { return Strings(Index); }
  void SetItems(Integer Index, std::string Value) { SetStrings(Index, std::move(Value)); }

  using TStringList::Equals;
  /* True for a string list (any kind) of the same count whose strings equal
     these under this list's comparison. */
  bool Equals(const TObject *Other) const;
  /* True when A has Count elements equal to these under this list's comparison. */
  bool Equals(std::span<const std::string> A) const;
  bool Equals(std::initializer_list<std::string_view> A) const;
};

/* Appends the lines of Text (as SetText splits them); an empty Text appends one empty string. */
void StringsAddMultiline(TStringList &Strings, std::string_view Text);

/* Case-sensitive string-to-string dictionary. Enumerates its pairs, keys and
   values in insertion order. */
class TStringStringMap : public TObject {
  ZELMAR_CLASS_NAME(TStringStringMap)
public:
  using TPair = std::pair<std::string, std::string>;

  Integer Count() const { return static_cast<Integer>(FPairs.size()); }
  /* Adds a new pair; raises EListError "Duplicates not allowed in dictionary" when Key exists. */
  void Add(const std::string &Key, const std::string &Value);
  /* Adds the pair or replaces the value of an existing key. */
  void AddOrSetValue(const std::string &Key, const std::string &Value);
  void SetValue(const std::string &Key, const std::string &Value) { AddOrSetValue(Key, Value); }
  /* When Key holds a different value, that value is first stored under Key + "-previous". */
  void SetValueKeepPrevious(const std::string &Key, const std::string &Value);
  bool TryGetValue(const std::string &Key, std::string &Value) const;
  bool ContainsKey(const std::string &Key) const { return FIndex.count(Key) != 0; }
  /* The value of Key; raises EListError "Dictionary key does not exist" when absent. */
  const std::string &Items(const std::string &Key) const;
  /* Removes Key when present. */
  void Remove(const std::string &Key);
  void Clear();
  std::vector<std::string> Keys() const;
  std::vector<std::string> Values() const;

  /* Clears this map, then copies every pair of Source in its order. */
  void Assign(const TStringStringMap &Source);
  /* A new map holding a copy of this one. */
  std::unique_ptr<TStringStringMap> CreateCopy() const;

  std::vector<TPair>::const_iterator begin() const { return FPairs.begin(); }
  std::vector<TPair>::const_iterator end() const { return FPairs.end(); }

private:
  std::vector<TPair> FPairs;
  std::unordered_map<std::string, size_t> FIndex; // key -> position in FPairs
};

} // namespace zelmar
