/*
 * Pins how filter strings of the form name|patterns|name|patterns are parsed, matched against
 * URLs, joined and turned into dialog text. Patterns are split at ";", and a "*" in front of a
 * name marks the default filter and is stripped. The tests use either a list object filled first
 * or static functions that take the string directly, and they share no state.
 */
#include <gtest/gtest.h>

#include "engine/base/file_filters.h"

namespace zelmar {
namespace {

TEST(FileFilters, AddFiltersFromString)
{
  TFileFilterList list;
  list.AddFiltersFromString("All Files|*|*Images|*.png;*.jpg");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Name, "All Files");
  EXPECT_EQ(list[0].Patterns, std::vector<std::string>{"*"});
  EXPECT_EQ(list[1].Name, "Images");
  EXPECT_EQ(list[1].Patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
  EXPECT_EQ(list.DefaultFilter, 1);

  TFileFilterList empty, nameOnly, trailing, twoDefaults;
  empty.AddFiltersFromString("");
  nameOnly.AddFiltersFromString("Only a name");
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(nameOnly.Count(), 0);
  // The ";" at the end leaves an empty second pattern, while the name B has no pattern field after
  // it and adds no filter.
  trailing.AddFiltersFromString("A|*.a;|B");
  ASSERT_EQ(trailing.Count(), 1);
  EXPECT_EQ(trailing[0].Patterns, (std::vector<std::string>{"*.a", ""}));
  // With two marked names the later one wins, so the default is index 2 (C), not 0 (A).
  twoDefaults.AddFiltersFromString("*A|*.a|B|*.b|*C|*.c");
  EXPECT_EQ(twoDefaults.DefaultFilter, 2);
  EXPECT_EQ(twoDefaults[2].Name, "C");
}

TEST(FileFilters, Matches)
{
  TFileFilterList list;
  // The catch-all filter must not count as a match, or picture.png would pass. "*.wr?" takes
  // exactly one more character, hence a.wrl but not a.wrlx.
  list.AddFiltersFromString("All Files|*|Models|*.x3d;*.wr?;model_*");
  const struct {
    const char *Url;
    bool Expected;
  } cases[] = {
      {"scene.x3d", true},
      {"/data/Scene.X3D", true},
      {"file:///data/a.wrl", true},
      {"http://example.com/b.wrz#Viewpoint", true},
      {"a.wrlx", false},
      {"dir.x3d/readme.txt", false},
      {"model_tree.obj", true},
      {"picture.png", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(list.Matches(c.Url), c.Expected) << c.Url;

  EXPECT_FALSE(TFileFilterList::MatchesFilters("All|*;*.*", "anything.txt"));
  EXPECT_TRUE(TFileFilterList::MatchesFilters("Text|*.txt", "notes.TXT"));
}

TEST(FileFilters, AddFilterAndJoinedPatterns)
{
  TFileFilterList list;
  list.AddFilter("All Files", {"*", "*.*"});
  list.AddFilter("Images", {"*.png", "*.jpg"});
  list.AddFilter("Sounds", {"*.wav"});
  std::string joined;
  list.JoinedPatterns(joined);
  EXPECT_EQ(joined, "*.png;*.jpg;*.wav");
}

TEST(FileFilters, ToDialogFilter)
{
  std::string text;
  Integer index = -1;
  // The dialog index counts from 1, whereas DefaultFilter counts from 0.
  TFileFilterList::ToDialogFilter("All Files|*|*Images|*.png;*.jpg", text, index, false);
  EXPECT_EQ(text, "Images|*.png;*.jpg|");
  EXPECT_EQ(index, 1);

  TFileFilterList::ToDialogFilter("All Files|*|*Images|*.png;*.jpg", text, index, true);
  EXPECT_EQ(text, "All Files|*|Images|*.png;*.jpg|");
  EXPECT_EQ(index, 2);

  // The default left out: the first remaining entry.
  TFileFilterList::ToDialogFilter("A|*.a|*all images|*.png|B|*.b", text, index, false);
  EXPECT_EQ(text, "A|*.a|B|*.b|");
  EXPECT_EQ(index, 1);

  // An "All " filter before the default shifts it down.
  TFileFilterList::ToDialogFilter("ALL Files|*|A|*.a|*B|*.b", text, index, false);
  EXPECT_EQ(text, "A|*.a|B|*.b|");
  EXPECT_EQ(index, 2);
}

} // namespace
} // namespace zelmar
