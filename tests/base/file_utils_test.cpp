/*
 * Exercises path handling, program lookup, file and directory operations, URL reading and writing,
 * and the file-only URL services against a real file system. Tests that touch files build their
 * own tree in a TTempDir and compare results with paths derived from it. Some tests change state
 * that outlives a single call, such as environment variables, the current directory, the limits or
 * the installed URL services, and put it back through scoped objects or explicit calls. Several
 * expectations rely on Linux features such as /proc/self/exe and /dev/zero.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/file_utils.h"
#include "engine/base/limits.h"
#include "engine/base/url_services.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using test::ReadFile;
using test::TScopedChdir;
using test::TScopedEnv;
using test::TTempDir;
using test::WriteFile;

// Creates an executable sh script. The mode must include the execute bit because XdgUserDirectory
// runs such a file as a program.
void WriteScript(const std::string &FileName, const std::string &Body)
{
  WriteFile(FileName, "#!/bin/sh\n" + Body);
  chmod(FileName.c_str(), 0755);
}

TEST(FileUtils, ExpandTilde)
{
  // Fixing HOME makes the expected strings independent of the account that runs the test.
  TScopedEnv home("HOME", "/home/tester");
  EXPECT_EQ(UserHomePath(), "/home/tester/");
  // UserHomePath ends in "/", but a lone "~" expands without it. A tilde is expanded only at the
  // start of the name, so "a~" stays as it is.
  EXPECT_EQ(ExpandTilde("~"), "/home/tester");
  EXPECT_EQ(ExpandTilde("~/x"), "/home/tester/x");
  EXPECT_EQ(ExpandTilde("a~"), "a~");
  EXPECT_EQ(ExpandTilde(""), "");
}

TEST(FileUtils, ParentDirectoryPath)
{
  EXPECT_EQ(ParentDirectoryPath("/a/b/c", false), "/a/b/");
  // A trailing "/" belongs to the last component, so the parent of "/a/b/" is "/a/" and not
  // "/a/b/". A bare name has no directory part and gives "/".
  EXPECT_EQ(ParentDirectoryPath("/a/b/", false), "/a/");
  EXPECT_EQ(ParentDirectoryPath("name", false), "/");
  // With true the dots are resolved before the last component is cut: "/a/./b/../c/d" becomes
  // "/a/c/d", whose parent is "/a/c/".
  EXPECT_EQ(ParentDirectoryPath("/a/./b/../c/d", true), "/a/c/");
}

TEST(FileUtils, CombineFilePaths)
{
  // A leading "../" removes one directory from the base and a leading "./" removes none. From
  // "/a/b/" the relative "../../x" drops b, then a, leaving "/x". An absolute second path replaces
  // the base.
  const struct {
    const char *Base, *Relative, *Expected;
  } cases[] = {
      {"/a/b", "../x", "/a/x"},
      {"/a/b/", "../x", "/a/x"}, // a trailing "/" does not hide the parent
      {"/a/b/", "../../x", "/x"},
      {"/a", "../x", "/x"},
      {"/a/b", "./x", "/a/b/x"},
      {"/a/b", "././y/z", "/a/b/y/z"},
      {"", "x", "x"},
      {"/a/b", "/abs", "/abs"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CombineFilePaths(c.Base, c.Relative), c.Expected) << c.Base << " + " << c.Relative;
}

TEST(FileUtils, SearchInPathAndFindProgram)
{
  TTempDir dir;
  const std::string bin1 = dir.File("bin1"), bin2 = dir.File("bin2"), cwd = dir.File("cwd");
  for (const std::string &d : {bin1, bin2, cwd})
    std::filesystem::create_directory(d);
  WriteScript(bin2 + "/tool", "exit 0\n");
  WriteScript(cwd + "/tool", "exit 0\n");
  std::filesystem::create_directory(bin1 + "/tool-dir");

  // By convention an empty PATH entry means the current directory, which here holds a tool of its
  // own. Finding the one in bin2 shows that empty entries are skipped. The "/" after bin2 must not
  // be doubled in the result.
  TScopedEnv path("PATH", "::" + bin1 + "::" + bin2 + "/:");
  TScopedChdir chdir(cwd);
  EXPECT_EQ(SearchInPath("tool", false), bin2 + "/tool");
  EXPECT_EQ(SearchInPath("tool", true), "tool");  // the current directory wins
  EXPECT_EQ(SearchInPath("tool-dir", false), ""); // directories do not count
  EXPECT_EQ(SearchInPath("missing", true), "");
  EXPECT_EQ(FindProgram("tool"), bin2 + "/tool");
  EXPECT_EQ(FindProgram("missing"), "");
}

TEST(FileUtils, ExeName)
{
  EXPECT_EQ(ExeName(), std::filesystem::read_symlink("/proc/self/exe").string());
  // These values come from the name of the running executable, so renaming the test binary from
  // test_base breaks them, as well as the temporary name check further down.
  EXPECT_EQ(ProgramApplicationName(), "test_base");
  EXPECT_EQ(ApplicationConfigFileUrl(".conf"), "zelmar-config:/test_base.conf");
  EXPECT_EQ(ApplicationDataUrl("gfx/a.png"), "zelmar-data:/gfx/a.png");
}

TEST(FileUtils, FileOperations)
{
  TTempDir dir;
  ForceDirectoriesChecked(dir.File("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
  EXPECT_FALSE(IsRegularFile(dir.File("a/b")));
  WriteFile(dir.File("a/b/c/f.txt"), "hello");
  EXPECT_TRUE(IsRegularFile(dir.File("a/b/c/f.txt")));

  CopyFileContents(dir.File("a/b/c/f.txt"), dir.File("copy.txt"));
  EXPECT_EQ(ReadFile(dir.File("copy.txt")), "hello");
  MoveFileOrCopy(dir.File("copy.txt"), dir.File("moved.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("copy.txt")));
  EXPECT_EQ(ReadFile(dir.File("moved.txt")), "hello");
  EXPECT_THROW(CopyFileContents(dir.File("missing"), dir.File("x")), EFOpenError);

  // A try block is used instead of EXPECT_THROW so that the message can be compared too. FAIL()
  // leaves the test when nothing is thrown.
  try {
    DeleteFileChecked(dir.File("missing.txt"));
    FAIL();
  } catch (const ERemoveFailed &e) {
    EXPECT_EQ(e.Message(), "Cannot delete file \"" + dir.File("missing.txt") + "\"");
  }
  EXPECT_NO_THROW(DeleteFileChecked(dir.File("missing.txt"), true));
  try {
    // The directory still contains b, so a plain removal has to fail; only RemoveDirRecursively
    // deletes contents.
    RemoveDirChecked(dir.File("a"));
    FAIL();
  } catch (const ERemoveFailed &e) {
    EXPECT_EQ(e.Message(), "Cannot remove directory \"" + dir.File("a") + "\"");
  }
  // A regular file in the middle of the path makes it impossible to create the directory below it.
  WriteFile(dir.File("plain"), "");
  try {
    ForceDirectoriesChecked(dir.File("plain/sub"));
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Cannot create directory \"" + dir.File("plain/sub") + "\"");
  }
}

TEST(FileUtils, DirectoryTrees)
{
  TTempDir dir, outside;
  const std::string src = dir.File("src");
  std::filesystem::create_directories(src + "/sub/deeper");
  std::filesystem::create_directories(src + "/empty");
  WriteFile(src + "/a.txt", "12345");
  WriteFile(src + "/sub/b.txt", "123");
  WriteFile(src + "/sub/deeper/c.txt", "1");
  // The sum of the file lengths in all levels: 5 + 3 + 1 = 9. Directories themselves add nothing.
  EXPECT_EQ(DirectoryTreeSize(src), 9);
  EXPECT_EQ(DirectoryTreeSize(src + "/empty"), 0);

  CopyDirectoryTree(src, dir.File("dest"));
  EXPECT_EQ(ReadFile(dir.File("dest/a.txt")), "12345");
  EXPECT_EQ(ReadFile(dir.File("dest/sub/deeper/c.txt")), "1");
  EXPECT_FALSE(std::filesystem::exists(dir.File("dest/empty"))); // empty directories are not recreated

  // A link to a directory outside the tree: only the link goes.
  WriteFile(outside.File("keep.txt"), "keep");
  std::filesystem::create_directory_symlink(outside.Path(), src + "/sub/link");
  RemoveDirRecursively(src);
  EXPECT_FALSE(std::filesystem::exists(src));
  EXPECT_EQ(ReadFile(outside.File("keep.txt")), "keep");

  EXPECT_THROW(RemoveDirRecursively(dir.File("missing")), ERemoveFailed);
  EXPECT_NO_THROW(RemoveDirRecursively(dir.File("missing"), true));
}

TEST(FileUtils, ReadAndWriteUrls)
{
  TTempDir dir;
  const std::string name = dir.File("a b.txt");
  WriteStringToUrl(name, "plain");
  EXPECT_EQ(ReadUrlToString(name), "plain");
  // The URL names the same file as the plain path, with the blank written as %20. The explicit
  // length 7 keeps the bytes after the NUL, which a conversion from the bare literal would cut
  // off.
  WriteStringToUrl("file://" + dir.Path() + "/a%20b.txt", std::string("bin\0ary", 7));
  std::string mime;
  EXPECT_EQ(ReadUrlToString("file://" + dir.Path() + "/a%20b.txt", mime), std::string("bin\0ary", 7));
  WriteStringToUrl(name, "");
  EXPECT_EQ(ReadFile(name), "");
  EXPECT_THROW(ReadUrlToString(dir.File("missing")), EDownloadError);
  EXPECT_THROW(ReadUrlToString(dir.Path()), EDownloadError);
  EXPECT_THROW(ReadUrlToString("http://127.0.0.1/x"), EDownloadError);
  EXPECT_THROW(WriteStringToUrl("http://127.0.0.1/x", "x"), ESaveError);

  // Reading follows the read-to-the-end budget, also from a device that never ends.
  const TZelmarLimits saved = Limits();
  WriteStringToUrl(name, "plain");
  // "plain" has 5 bytes, so a budget of 4 raises and a budget of exactly 5 still succeeds: the
  // limit is inclusive.
  Limits().MaxReadToEndSize = 4;
  EXPECT_THROW(ReadUrlToString(name), EReadError);
  Limits().MaxReadToEndSize = 5;
  EXPECT_EQ(ReadUrlToString(name), "plain");
  // One MiB keeps the endless device from being read for long before the error comes.
  Limits().MaxReadToEndSize = Int64(1) << 20;
  EXPECT_THROW(ReadUrlToString("/dev/zero"), EReadError);
  Limits() = saved;
}

// Answers "unknown" for the first two candidate names and passes other names on to the file-only
// services, so a search can still end on a name known to be free.
TUriExists FirstNamesUnknown(const std::string &Url)
{
  if (Url.find("shot_0") != std::string::npos || Url.find("shot_1") != std::string::npos)
    return ueUnknown;
  return FileOnlyUrlServices().UriExists(Url);
}

TUriExists AlwaysUnknown(const std::string &)
{
  return ueUnknown;
}

TEST(FileUtils, NextFreeFileName)
{
  TTempDir dir;
  const std::string prefix = dir.File("shot_");
  EXPECT_EQ(NextFreeFileName(prefix, "%d.png"), prefix + "0.png");
  WriteFile(prefix + "0.png", "");
  WriteFile(prefix + "1.png", "");
  // A directory occupies a name just as a file does, so number 2 is skipped and 3 is the first
  // free one.
  std::filesystem::create_directory(prefix + "2.png");
  EXPECT_EQ(NextFreeFileName(prefix, "%d.png"), prefix + "3.png");

  // An unknown answer is never taken as free.
  TUrlServices services = FileOnlyUrlServices();
  services.UriExists = &FirstNamesUnknown;
  SetUrlServices(services);
  // Number 0 is now free on disk, but the hook reports it as unknown, so the result stays at 3.
  std::filesystem::remove(prefix + "0.png");
  EXPECT_EQ(NextFreeFileName(prefix, "%d.png"), prefix + "3.png");
  services.UriExists = &AlwaysUnknown;
  SetUrlServices(services);
  // If no name can ever be confirmed as free, the search has to give up with an exception instead
  // of counting on without end.
  EXPECT_THROW(NextFreeFileName(prefix, "%d.png"), Exception);
  // The replaced services stay installed after the test body ends, so they must be reset here for
  // later tests.
  ResetUrlServices();
}

TEST(FileUtils, TemporaryNamesArePrivateAndNew)
{
  const std::string a = TemporaryFileNameChecked(), b = TemporaryFileNameChecked();
  EXPECT_NE(a, b);
  struct stat st;
  // The file already exists when the name is returned, which is what reserves it. The caller owns
  // it and has to delete it, as done below.
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(a.find("test_base_"), std::string::npos);
  unlink(a.c_str());
  unlink(b.c_str());

  const std::string prefix = TemporaryFilePrefix();
  // The prefix lies in a directory created for this one call, open to its owner alone. A caller
  // that is done with its files must remove that directory too, not just the files.
  const std::string prefixDir = ParentDirectoryPath(prefix, false);
  ASSERT_EQ(stat(prefixDir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(prefix.back(), '_');
  const std::string other = TemporaryFilePrefix();
  EXPECT_NE(ParentDirectoryPath(other, false), prefixDir);
  RemoveDirRecursively(ParentDirectoryPath(other, false));
  WriteFile(prefix + "0001.png", "frame");
  RemoveDirRecursively(prefixDir);
  EXPECT_FALSE(std::filesystem::exists(prefixDir));
}

TEST(FileUtils, XdgUserDirectory)
{
  TTempDir bin, pictures;
  // PATH holds only this empty directory, so an xdg-user-dir installed on the machine cannot be
  // found and change the result.
  TScopedEnv path("PATH", bin.Path());
  const std::string home = UserHomePath();
  EXPECT_EQ(XdgUserDirectory("PICTURES"), home); // no program

  // The script prints two leading blanks and a line end, which must be trimmed before the path is
  // used, and the result gains a final "/". For another argument the test in brackets fails, so
  // the script exits with status 1.
  WriteScript(bin.File("xdg-user-dir"), "[ \"$1\" = PICTURES ] && printf '  " + pictures.Path() + "\\n'\n");
  EXPECT_EQ(XdgUserDirectory("PICTURES"), pictures.Path() + "/");
  EXPECT_EQ(XdgUserDirectory("MUSIC"), home); // exit status 1: failed

  // A successful run that names a directory which does not exist also falls back to the home path.
  WriteScript(bin.File("xdg-user-dir"), "echo /nonexistent/dir\n");
  EXPECT_EQ(XdgUserDirectory("PICTURES"), home);
}

// The file-only URL services -------------------------------------------------

void Collect(const TFileInfo &FileInfo, void *Data, bool &)
{
  static_cast<std::vector<TFileInfo> *>(Data)->push_back(FileInfo);
}

// Records the entry, then asks the search to end through the Stop reference, so the size of the
// vector tells how many times the callback ran.
void StopAtFirst(const TFileInfo &FileInfo, void *Data, bool &Stop)
{
  Collect(FileInfo, Data, Stop);
  Stop = true;
}

TEST(FileOnlyUrlServices, FindFiles)
{
  TTempDir dir;
  std::filesystem::create_directories(dir.File("sub/deeper"));
  WriteFile(dir.File("top.txt"), "12");
  WriteFile(dir.File(".hidden.txt"), "");
  WriteFile(dir.File("sub/inner.txt"), "1234");
  WriteFile(dir.File("sub/deeper/deep.txt"), "");
  WriteFile(dir.File("other.dat"), "");
  std::filesystem::create_directory_symlink(dir.File("sub"), dir.File("link"));
  const TUrlServices &s = FileOnlyUrlServices();

  std::vector<TFileInfo> found;
  // Hidden files take part in matching: top.txt and .hidden.txt give 2. The files below sub are
  // left out without ffRecursive.
  EXPECT_EQ(s.FindFiles(dir.Path(), "*.txt", false, &Collect, &found, {}), 2);
  EXPECT_EQ(s.FindFiles(dir.Path(), "*.none", false, &Collect, &found, {}), 0);
  found.clear();
  EXPECT_EQ(s.FindFiles(dir.Path(), "top.txt", false, &Collect, &found, {}), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Name, "top.txt");
  EXPECT_EQ(found[0].AbsoluteName, dir.File("top.txt"));
  EXPECT_EQ(found[0].Url, "file://" + dir.File("top.txt"));
  EXPECT_EQ(found[0].Size, 2u);
  EXPECT_FALSE(found[0].Directory);

  found.clear();
  s.FindFiles(dir.Path(), "*", true, &Collect, &found, {});
  // The five entries are sub, link, top.txt, .hidden.txt and other.dat. The link is reported as a
  // symlink and not as a directory, although it points to one.
  EXPECT_EQ(found.size(), 5u); // "." and ".." never
  for (const TFileInfo &f : found)
    if (f.Name == "link") {
      EXPECT_TRUE(f.Symlink);
      EXPECT_FALSE(f.Directory);
    }

  // Recursive, following the link: inner.txt and deep.txt are reached twice.
  found.clear();
  // Two files at the top, plus inner.txt and deep.txt once through sub and once through link, make
  // 6.
  EXPECT_EQ(s.FindFiles("file://" + dir.Path(), "*.txt", false, &Collect, &found, {ffRecursive}), 6);
  EXPECT_EQ(found.front().AbsoluteName.find(dir.File("sub")), std::string::npos); // top level first
  found.clear();
  s.FindFiles(dir.Path(), "*.txt", false, &Collect, &found, {ffRecursive, ffDirContentsLast});
  // If the last "/" sits right at the length of the root path, the file lies directly in the root.
  EXPECT_EQ(found.back().AbsoluteName.rfind('/'), dir.Path().size()); // top level last

  found.clear();
  EXPECT_EQ(s.FindFiles(dir.Path(), "*.txt", false, &StopAtFirst, &found, {ffRecursive}), 1);
  found.clear();
  // With ffReadAllFirst the matches are gathered before the callback runs, so the return value is
  // the full 6 although stopping limits the callback to one call.
  EXPECT_EQ(s.FindFiles(dir.Path(), "*.txt", false, &StopAtFirst, &found, {ffRecursive, ffReadAllFirst}), 6);
  EXPECT_EQ(found.size(), 1u);

  TFileInfo info;
  EXPECT_TRUE(UrlServicesFindFirstFile(dir.Path(), "*.dat", false, {}, info));
  EXPECT_EQ(info.Name, "other.dat");
  EXPECT_FALSE(UrlServicesFindFirstFile(dir.Path(), "*.none", false, {}, info));
  // A failed search clears the record, so the name from the earlier success does not linger.
  EXPECT_EQ(info.Name, "");
  EXPECT_EQ(s.FindFiles("http://127.0.0.1/", "*", true, &Collect, &found, {}), 0);
}

TEST(FileOnlyUrlServices, NamesAndExistence)
{
  TTempDir dir;
  WriteFile(dir.File("a b.txt"), "");
  const TUrlServices &s = FileOnlyUrlServices();
  EXPECT_EQ(s.UriExists(dir.File("a b.txt")), ueFile);
  EXPECT_EQ(s.UriExists("file://" + dir.Path() + "/a%20b.txt"), ueFile);
  EXPECT_EQ(s.UriExists("file://" + dir.Path()), ueDirectory);
  EXPECT_EQ(s.UriExists(dir.File("missing")), ueNotExists);
  EXPECT_EQ(s.UriExists(""), ueNotExists);
  EXPECT_EQ(s.UriExists("http://127.0.0.1/"), ueNotExists);

  EXPECT_EQ(s.UriToFilenameSafe("file:///tmp/a%20b.txt#anchor"), "/tmp/a b.txt");
  // An empty host or localhost means this machine. Another host, or a scheme other than file,
  // gives an empty name instead of an error.
  EXPECT_EQ(s.UriToFilenameSafe("file://localhost/tmp/x"), "/tmp/x");
  EXPECT_EQ(s.UriToFilenameSafe("file://otherhost/tmp/x"), "");
  EXPECT_EQ(s.UriToFilenameSafe("relative/name"), "relative/name");
  EXPECT_EQ(s.UriToFilenameSafe("https://example.com/x"), "");

  // The split happens at the last "#", so an earlier one stays in the URL.
  std::string url = "http://example.com/a.x3d#View#Point", anchor;
  s.UriExtractAnchor(url, anchor);
  EXPECT_EQ(url, "http://example.com/a.x3d#View");
  EXPECT_EQ(anchor, "Point");
  // In a data URL "#" can be content, so nothing is split off, and the anchor left from the
  // previous call is emptied.
  url = "data:text/plain,a#b";
  s.UriExtractAnchor(url, anchor);
  EXPECT_EQ(url, "data:text/plain,a#b");
  EXPECT_EQ(anchor, "");

  // The result is a URL part even for a plain path: the blank becomes %20 and the anchor is
  // dropped.
  EXPECT_EQ(s.ExtractUriName("/dir/my file.png#x"), "my%20file.png");
  EXPECT_EQ(s.ExtractUriName("http://example.com/models/b.wrl"), "b.wrl");
}

} // namespace
} // namespace zelmar
