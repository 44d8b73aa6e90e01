#pragma once
// File-type choices of open and save dialogs: named groups of wildcard
// patterns, one group the default. Built in code or from a text such as
// "All Files|*|*Images|*.png;*.jpg" (a "*" before a name marks the default).

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

class TFileFilter : public TObject {
  ZELMAR_CLASS_NAME(TFileFilter)
public:
  std::string Name;                  // shown to the user
  std::vector<std::string> Patterns; // wildcard patterns such as "*.png"
};

/* An owning list of filters. */
class TFileFilterList : public TObject {
  ZELMAR_CLASS_NAME(TFileFilterList)
public:
  TFileFilterList() = default;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TFileFilter &operator[](Integer Index) const { return *FItems.at(static_cast<size_t>(Index)); }
  TFileFilter &Items(Integer Index) const { return (*this)[Index]; }
  /* Appends Filter, taking ownership; returns it. */
  TFileFilter &Add(std::unique_ptr<TFileFilter> Filter);
  void Clear()
  {
    FItems.clear();
    DefaultFilter = 0;
  }

  /* Index (0-based) of the default filter. */
  Integer DefaultFilter = 0;

  /* Appends a filter named Name with Patterns in order. */
  void AddFilter(const std::string &Name, std::span<const std::string> Patterns);
  void AddFilter(const std::string &Name, std::initializer_list<std::string> Patterns)
  {
    AddFilter(Name, std::span<const std::string>(Patterns.begin(), Patterns.size()));
  }
  /* Appends the filters of "Name|Pattern;Pattern|Name|..." text. */
  void AddFiltersFromString(const std::string &FiltersText);
  /* Whether the file name of Url fits any pattern (case-insensitive);
     the patterns "*" and "*.*" are skipped. */
  bool Matches(const std::string &Url) const;
  static bool MatchesFilters(const std::string &FiltersText, const std::string &Url);
  /* Every pattern except "*" and "*.*", joined with ";". */
  void JoinedPatterns(std::string &Text) const;
  /* The dialog form "Name|Patterns|..." and the 1-based index of the default;
     without IncludeAllEntries, filters named "All ..." are left out. */
  void ToDialogFilter(std::string &FilterText, Integer &FilterIndex, bool IncludeAllEntries) const;
  static void ToDialogFilter(const std::string &FiltersText, std::string &FilterText, Integer &FilterIndex,
                             bool IncludeAllEntries);

private:
  std::vector<std::unique_ptr<TFileFilter>> FItems;
};

} // namespace zelmar
