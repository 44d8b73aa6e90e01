#include "engine/base/file_filters.h"

#include <cctype>

#include "engine/base/url_services.h"

namespace zelmar {

namespace {

std::vector<std::string> SplitAt(const std::string &S, char Delimiter)
{
  std::vector<std::string> result;
  size_t start = 0;
  for (;;) {
    const size_t pos = S.find(Delimiter, start);
    if (pos == std::string::npos) {
      result.push_back(S.substr(start));
      return result;
    }
    result.push_back(S.substr(start, pos - start));
    start = pos + 1;
  }
}

char Lower(char C)
{
  return static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
}

/* "*" any run, "?" one character, letter case ignored. */
bool WildcardMatchesIgnoreCase(const std::string &Mask, const std::string &Name)
{
  size_t m = 0, n = 0, starMask = std::string::npos, starName = 0;
  while (n < Name.size()) {
    if (m < Mask.size() && Mask[m] == '*') {
      starMask = ++m;
      starName = n;
    } else if (m < Mask.size() && (Mask[m] == '?' || Lower(Mask[m]) == Lower(Name[n]))) {
      ++m;
      ++n;
    } else if (starMask != std::string::npos) {
      m = starMask;
      n = ++starName;
    } else
      return false;
  }
  while (m < Mask.size() && Mask[m] == '*')
    ++m;
  return m == Mask.size();
}

bool IsAllPattern(const std::string &Pattern)
{
  return Pattern == "*" || Pattern == "*.*";
}

bool StartsWithAllIgnoreCase(const std::string &Name)
{
  return Name.size() >= 4 && Lower(Name[0]) == 'a' && Lower(Name[1]) == 'l' && Lower(Name[2]) == 'l' &&
         Name[3] == ' ';
}

std::string JoinPatterns(const std::vector<std::string> &Patterns)
{
  std::string result;
  for (size_t i = 0; i < Patterns.size(); ++i) {
    if (i > 0)
      result += ';';
    result += Patterns[i];
  }
  return result;
}

} // namespace

TFileFilter &TFileFilterList::Add(std::unique_ptr<TFileFilter> Filter)
{
  FItems.push_back(std::move(Filter));
  return *FItems.back();
}

void TFileFilterList::AddFilter(const std::string &Name, std::span<const std::string> Patterns)
{
  auto filter = std::make_unique<TFileFilter>();
  filter->Name = Name;
  filter->Patterns.assign(Patterns.begin(), Patterns.end());
  Add(std::move(filter));
}

void TFileFilterList::AddFiltersFromString(const std::string &FiltersText)
{
  const std::vector<std::string> pieces = SplitAt(FiltersText, '|');
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    std::string name = pieces[i];
    if (!name.empty() && name[0] == '*') {
      DefaultFilter = Count();
      name.erase(0, 1);
    }
    auto filter = std::make_unique<TFileFilter>();
    filter->Name = name;
    filter->Patterns = SplitAt(pieces[i + 1], ';');
    Add(std::move(filter));
  }
}

bool TFileFilterList::Matches(const std::string &Url) const
{
  const std::string name = UrlServices().ExtractUriName(Url);
  for (const auto &filter : FItems)
    for (const std::string &pattern : filter->Patterns)
      if (!IsAllPattern(pattern) && WildcardMatchesIgnoreCase(pattern, name))
        return true;
  return false;
}

bool TFileFilterList::MatchesFilters(const std::string &FiltersText, const std::string &Url)
{
  TFileFilterList list;
  list.AddFiltersFromString(FiltersText);
  return list.Matches(Url);
}

void TFileFilterList::JoinedPatterns(std::string &Text) const
{
  Text.clear();
  for (const auto &filter : FItems)
    for (const std::string &pattern : filter->Patterns)
      if (!IsAllPattern(pattern)) {
        if (!Text.empty())
          Text += ';';
        Text += pattern;
      }
}

void TFileFilterList::ToDialogFilter(std::string &FilterText, Integer &FilterIndex,
                                     bool IncludeAllEntries) const
{
  FilterText.clear();
  FilterIndex = DefaultFilter;
  for (Integer i = 0; i < Count(); ++i) {
    const TFileFilter &filter = (*this)[i];
    if (!IncludeAllEntries && StartsWithAllIgnoreCase(filter.Name)) {
      if (i == DefaultFilter)
        FilterIndex = 0;
      else if (i < DefaultFilter)
        --FilterIndex;
      continue;
    }
    FilterText += filter.Name + "|" + JoinPatterns(filter.Patterns) + "|";
  }
  ++FilterIndex;
}

void TFileFilterList::ToDialogFilter(const std::string &FiltersText, std::string &FilterText,
                                     Integer &FilterIndex, bool IncludeAllEntries)
{
  TFileFilterList list;
  list.AddFiltersFromString(FiltersText);
  list.ToDialogFilter(FilterText, FilterIndex, IncludeAllEntries);
}

} // namespace zelmar
