/*
 * Runs file searches over a small directory tree built afresh for each test, and checks masks,
 * recursion order, early stopping, symbolic links and name lookup that ignores case. The searches
 * take either a plain path or a URL and report each match as a TFileInfo, through a callback or in
 * a list. Since a directory can list its entries in any order, results are sorted before
 * comparison unless the order itself is being tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/files/data_locations.h"
#include "engine/files/find_files.h"
#include "engine/files/uri.h"
#include "support/test_env.h"

using namespace zelmar;
namespace fs = std::filesystem;

namespace {

class FindFiles_ : public testing::Test {
protected:
  void SetUp() override
  {
    fs::create_directories(FDir.File("sub/deeper"));
    // The five bytes are what the size check expects, and the mixed case of the next name serves
    // the lookups that ignore case.
    test::WriteFile(FDir.File("top.txt"), "12345");
    test::WriteFile(FDir.File("Other.PNG"), "x");
    test::WriteFile(FDir.File("sub/inner.txt"), "x");
    test::WriteFile(FDir.File("sub/deeper/deep.txt"), "x");
  }
  std::vector<std::string> Names(const std::string &Path, const std::string &Mask, bool Dirs,
                                 TFindFilesOptions O)
  {
    std::vector<std::string> names;
    // Keeps the returned list alive while the loop below walks through it.
    const auto list = FindFilesList(Path, Mask, Dirs, O);
    for (const auto &f : *list)
      names.push_back(f.Name);
    return names;
  }
  test::TTempDir FDir;
};

std::vector<std::string> Sorted(std::vector<std::string> V)
{
  std::sort(V.begin(), V.end());
  return V;
}

} // namespace

TEST_F(FindFiles_, MasksAndDirectories)
{
  const std::string dir = FilenameToUriSafe(FDir.Path()) + "/";
  // With no match the null callback is never needed, and the count is 0.
  EXPECT_EQ(FindFiles(dir, "*.none", true, TFoundFileProc(nullptr), nullptr, {}), 0);
  EXPECT_EQ(Sorted(Names(dir, "*", false, {})), (std::vector<std::string>{"Other.PNG", "top.txt"}));
  EXPECT_EQ(Sorted(Names(dir, "*", true, {})), (std::vector<std::string>{"Other.PNG", "sub", "top.txt"}));
  EXPECT_EQ(Names(dir, "t?p.*", false, {}), (std::vector<std::string>{"top.txt"}));
  EXPECT_EQ(Names(dir, "[t]*", false, {}), (std::vector<std::string>{})); // only * and ? are wildcards
  const auto top = FindFilesList(dir, "top.txt", false, {});
  ASSERT_EQ(top->size(), 1u);
  EXPECT_EQ((*top)[0].Size, 5u);
  EXPECT_EQ((*top)[0].AbsoluteName, FDir.File("top.txt"));
  EXPECT_EQ((*top)[0].Url, dir + "top.txt");
  // PathAndMask decodes the mask; a separate mask is used as given.
  EXPECT_EQ(FindFilesList(FDir.Path() + "/%2A", false, {})->size(), 2u);
  // In the one-string form above, %2A turns into * and finds both files; here it stays a literal
  // name that no file has.
  EXPECT_EQ(FindFilesList(FDir.Path() + "/", "%2A", false, {})->size(), 0u);
}

TEST_F(FindFiles_, RecursionOrderAndStopping)
{
  const std::string dir = FDir.Path() + "/";
  const TFindFilesOptions rec{ffRecursive};
  EXPECT_EQ(Sorted(Names(dir, "*.txt", false, rec)),
            (std::vector<std::string>{"deep.txt", "inner.txt", "top.txt"}));
  // By default a directory's own matches come before those of its subdirectories;
  // ffDirContentsLast turns that around, so top.txt moves from first to last.
  EXPECT_EQ(Names(dir, "*.txt", false, rec).front(), "top.txt");
  EXPECT_EQ(Names(dir, "*.txt", false, rec + TFindFilesOptions{ffDirContentsLast}).back(), "top.txt");
  // "sub" does not match the mask and is not reported, yet it is still searched: the mask filters
  // results, not the directories entered.
  EXPECT_EQ(Sorted(Names(dir, "*e*", true, rec)),
            (std::vector<std::string>{"Other.PNG", "deep.txt", "deeper", "inner.txt"}));

  struct TStopper {
    int Calls = 0;
    void Found(const TFileInfo &, bool &Stop)
    {
      // Asks to stop at the first match, so the number of calls shows when the search obeys.
      ++Calls;
      Stop = true;
    }
  } stopper;
  // The match that asked for the stop is counted, which gives 1.
  EXPECT_EQ(FindFiles(dir, "*.txt", false, TFoundFileMethod::Method<&TStopper::Found>(&stopper), rec), 1);
  EXPECT_EQ(stopper.Calls, 1);
  stopper.Calls = 0;
  // With ffReadAllFirst the whole tree is read before the first callback, so all 3 matches are
  // counted while stopping still limits the calls to one.
  EXPECT_EQ(FindFiles(dir, "*.txt", false, TFoundFileMethod::Method<&TStopper::Found>(&stopper),
                      rec + TFindFilesOptions{ffReadAllFirst}),
            3);
  EXPECT_EQ(stopper.Calls, 1);
}

TEST_F(FindFiles_, SymbolicLinksAndCycles)
{
  fs::create_directory_symlink(FDir.File("sub"), FDir.File("link"));
  fs::create_directory_symlink(FDir.Path(), FDir.File("sub/deeper/back")); // a cycle
  const auto all = FindFilesList(FDir.Path() + "/", "*", true, {});
  const auto link =
      std::find_if(all->begin(), all->end(), [](const TFileInfo &f) { return f.Name == "link"; });
  ASSERT_NE(link, all->end());
  EXPECT_TRUE(link->Directory);
  EXPECT_TRUE(link->Symlink);
  // The recursive search ends, and visits each real directory once.
  const auto deep = Names(FDir.Path() + "/", "deep.txt", false, {ffRecursive});
  // deep.txt can also be reached through "link" and, round the cycle, through "back", but must be
  // listed once.
  EXPECT_EQ(deep, (std::vector<std::string>{"deep.txt"}));
}

TEST_F(FindFiles_, ConfigSearchReportsConfigUrls)
{
  // The override is global state and so is set again at the end of the test.
  SetApplicationConfigOverride(FilenameToUriSafe(FDir.Path()) + "/");
  const auto list = FindFilesList("zelmar-config:/sub/", "*.txt", false, {});
  ASSERT_EQ(list->size(), 1u);
  // The URL keeps the protocol the caller searched with, while AbsoluteName holds the real path.
  EXPECT_EQ((*list)[0].Url, "zelmar-config:/sub/inner.txt");
  EXPECT_EQ((*list)[0].AbsoluteName, FDir.File("sub/inner.txt"));
  SetApplicationConfigOverride("");
}

TEST_F(FindFiles_, SearchFileHardRepairsCase)
{
  std::string found;
  EXPECT_TRUE(SearchFileHard(FDir.Path() + "/", "other.png", found));
  // The name comes back as spelled on disk, not as asked for.
  EXPECT_EQ(found, "Other.PNG");
  EXPECT_TRUE(SearchFileHard(FilenameToUriSafe(FDir.Path()) + "/", "TOP.TXT", found));
  EXPECT_EQ(found, "top.txt");
  EXPECT_FALSE(SearchFileHard(FDir.Path() + "/", "none.png", found));
  // An http location has no directory to list, so the name is accepted without being confirmed.
  EXPECT_TRUE(SearchFileHard("http://h/", "whatever.png", found));
  TFileInfo info;
  EXPECT_TRUE(FindFirstFileIgnoreCase(FDir.Path() + "/", "OTHER.*", false, {}, info));
  EXPECT_EQ(info.Name, "Other.PNG");
}

TEST(MatchesMask, Wildcards)
{
  EXPECT_TRUE(MatchesMask("abc", "a*"));
  EXPECT_TRUE(MatchesMask("abc", "*c"));
  EXPECT_TRUE(MatchesMask("abc", "a?c"));
  EXPECT_TRUE(MatchesMask("", "*"));
  // A mask must cover the whole text; here "c" is left over.
  EXPECT_FALSE(MatchesMask("abc", "a?"));
  EXPECT_TRUE(MatchesMask("aXbXc", "a*b*c"));
  EXPECT_FALSE(MatchesMask("ABC", "abc"));
  // The third argument true makes the comparison ignore case; without it, case counts, as the line
  // above shows.
  EXPECT_TRUE(MatchesMask("ABC", "a*", true));
}
