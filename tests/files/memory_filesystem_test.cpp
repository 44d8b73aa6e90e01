/*
 * Exercises an in-memory file store that is reached through URLs: the tests write with
 * UrlSaveStream, read back with Download, and ask UriExists and FindFilesList what is there. The
 * fixture registers one store under the protocol "scratch" before each test and captures the log,
 * because some outcomes show up as log lines. Content becomes readable when the writing stream is
 * destroyed, so the lifetime of each stream decides what a later read sees. The last test goes
 * through WebConfigUrl instead, which hands out a store the test does not register itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files/download.h"
#include "engine/files/find_files.h"
#include "engine/files/memory_filesystem.h"
#include "engine/files/save_file_stream.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// The string is sized from the stream before reading, so this suits streams that know their size.
// An empty file gives an empty string.
std::string ReadUrl(const std::string &Url)
{
  TStreamPtr s = Download(Url);
  std::string r(static_cast<size_t>(s->Size()), '\0');
  s->ReadBuffer(r.data(), static_cast<Int64>(r.size()));
  return r;
}

void WriteUrl(const std::string &Url, const std::string &Data)
{
  // There is no explicit close: the stream dies on return, and that stores the data, so the caller
  // can read the URL in its next statement.
  TStreamPtr s = UrlSaveStream(Url);
  s->WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
}

// Packs a listing into one string, "name/=url " for a directory and "name:size=url " for a file,
// so a single comparison checks order, kind, size and URL together.
std::string Listing(const std::string &Url)
{
  std::string r;
  // FindFilesList returns a raw pointer that the caller must free.
  std::unique_ptr<TFileInfoList> l(FindFilesList(Url, "*", true, {}));
  for (const TFileInfo &f : *l)
    r += f.Name + (f.Directory ? "/" : ":" + std::to_string(f.Size)) + "=" + f.Url + " ";
  return r;
}

class MemoryFileSystem : public testing::Test {
protected:
  void SetUp() override { Fs.RegisterUrlProtocol("scratch"); }
  TZelmarMemoryFileSystem Fs;
  test::TLogCapture Log;
};

} // namespace

TEST_F(MemoryFileSystem, WriteReadBack)
{
  TStreamPtr w = UrlSaveStream("scratch:/dir/a.txt");
  w->WriteBuffer("hello", 5);
  // Not visible until the write finishes.
  EXPECT_THROW(Download("scratch:/dir/a.txt"), EDownloadError);
  // Destroying the stream commits the file and writes the log line checked next. The logged name
  // has no leading slash.
  w.reset();
  EXPECT_EQ(Log.CountLines("Stored \"dir/a.txt\" (size 5 bytes) in TZelmarMemoryFileSystem, total size "
                           "of TZelmarMemoryFileSystem "
                           "now: 5 bytes"),
            1);
  std::string mime;
  TStreamPtr r = DownloadWithMimeType("scratch:/dir/a.txt", {}, mime);
  EXPECT_EQ(mime, "text/plain");
  EXPECT_EQ(r->Size(), 5);
  EXPECT_EQ(ReadUrl("scratch:dir/a.txt"), "hello"); // with or without the leading slash

  // A copy: later writes do not change a stream already read.
  WriteUrl("scratch:/dir/a.txt", "second");
  // r still holds the 5 bytes of "hello", although the file now has the 6 bytes of "second".
  EXPECT_EQ(r->Size(), 5);
  EXPECT_EQ(ReadUrl("scratch:/dir/a.txt"), "second");
  EXPECT_EQ(Fs.FileNames().size(), 1u);

  WriteUrl("scratch:/a%20b.txt", std::string(2048, 'x')); // decoded name
  EXPECT_EQ(ReadUrl("scratch:/a b.txt").size(), 2048u);
  // The total counts "second" (6) and the new file (2048). The 5 bytes of the replaced "hello" are
  // gone from it.
  EXPECT_EQ(Fs.TotalSize(), 6 + 2048);
  EXPECT_EQ(Log.CountLines("(size 2.00 KB)"), 1);

  try {
    Download("scratch:/nothing.txt");
    FAIL();
  } catch (const EDownloadError &E) {
    EXPECT_NE(std::string(E.what()).find(
                  "Cannot read URL \"scratch:/nothing.txt\", path \"nothing.txt\" not found in "
                  "TZelmarMemoryFileSystem"),
              std::string::npos);
  }
}

TEST_F(MemoryFileSystem, NamesAreCaseSensitiveEverywhere)
{
  WriteUrl("scratch:/Dir/a.txt", "lower");
  WriteUrl("scratch:/Dir/A.TXT", "upper");
  EXPECT_EQ(ReadUrl("scratch:/Dir/a.txt"), "lower");
  EXPECT_EQ(ReadUrl("scratch:/Dir/A.TXT"), "upper");
  EXPECT_THROW(Download("scratch:/dir/a.txt"), EDownloadError);
  // Existence follows the same rule as reading.
  EXPECT_EQ(UriExists("scratch:/Dir/a.txt"), ueFile);
  // Neither a.txt nor A.TXT matches A.txt, so a name that differs in the case of one letter does
  // not exist.
  EXPECT_EQ(UriExists("scratch:/Dir/A.txt"), ueNotExists);
  EXPECT_EQ(UriExists("scratch:/Dir"), ueDirectory);
  EXPECT_EQ(UriExists("scratch:/dir"), ueNotExists);
}

TEST_F(MemoryFileSystem, ExistenceAndListing)
{
  WriteUrl("scratch:/dir/a.txt", "aa");
  WriteUrl("scratch:/dir/b.txt", "bbb");
  WriteUrl("scratch:/c.txt", "c");
  WriteUrl("scratch:/dir/sub/d.txt", "d");
  EXPECT_EQ(UriExists("scratch:/"), ueDirectory);
  // Nothing creates directories explicitly: "dir" exists because stored names begin with "dir/".
  EXPECT_EQ(UriExists("scratch:/dir"), ueDirectory);
  EXPECT_EQ(UriExists("scratch:/dir/"), ueDirectory);
  EXPECT_EQ(UriExists("scratch:/dir/a.txt"), ueFile);
  // "di" is a textual prefix of "dir/a.txt", but a directory name has to end at a slash.
  EXPECT_EQ(UriExists("scratch:/di"), ueNotExists);
  EXPECT_EQ(UriExists("scratch:/other"), ueNotExists);

  // "dir" is listed once although three files lie below it, and it comes before c.txt just as its
  // first file was written before c.txt.
  EXPECT_EQ(Listing("scratch:/"), "dir/=scratch:/dir c.txt:1=scratch:/c.txt ");
  EXPECT_EQ(Listing("scratch:/dir"),
            "a.txt:2=scratch:/dir/a.txt b.txt:3=scratch:/dir/b.txt sub/=scratch:/dir/sub ");
  std::unique_ptr<TFileInfoList> masked(FindFilesList("scratch:/dir/", "b*", false, {}));
  ASSERT_EQ(masked->size(), 1u);
  EXPECT_EQ((*masked)[0].Name, "b.txt");
  // The mask applies to the file name at every depth, so a, b, c and d all match.
  std::unique_ptr<TFileInfoList> all(
      FindFilesList("scratch:/", "*.txt", false, {TFindFilesOption::ffRecursive}));
  EXPECT_EQ(all->size(), 4u);
}

TEST_F(MemoryFileSystem, FreedWithWriteOpen)
{
  // Declared outside the block so that the stream outlives the store it writes to.
  TStreamPtr w;
  {
    TZelmarMemoryFileSystem other;
    other.RegisterUrlProtocol("other");
    w = UrlSaveStream("other:/x.txt");
    w->WriteBuffer("x", 1);
  }
  EXPECT_EQ(Log.CountLines("Unfinished writing to TZelmarMemoryFileSystem file \"x.txt\", aborting because "
                           "TZelmarMemoryFileSystem is destroyed"),
            1);
  // Destroying the store also frees its protocol name.
  EXPECT_FALSE(IsRegisteredUrlProtocol("other"));
  w.reset(); // stores nothing, does not fail
  EXPECT_EQ(Log.CountLines("Stored"), 0);
}

TEST_F(MemoryFileSystem, Registration)
{
  try {
    Fs.RegisterUrlProtocol("second");
    FAIL();
  } catch (const Exception &E) {
    EXPECT_STREQ(
        E.what(),
        "Cannot register TZelmarMemoryFileSystem as URL protocol \"second\", already registered \"scratch\"");
  }
  // A store serves one protocol at a time, so it has to give up "scratch" before it can take
  // "second".
  Fs.UnregisterUrlProtocol();
  EXPECT_FALSE(IsRegisteredUrlProtocol("scratch"));
  Fs.RegisterUrlProtocol("second");
  EXPECT_TRUE(IsRegisteredUrlProtocol("second"));
  TZelmarMemoryFileSystem clash;
  // Protocol names ignore case, so "SECOND" collides with "second". The failed attempt leaves
  // clash with no protocol.
  EXPECT_THROW(clash.RegisterUrlProtocol("SECOND"), EProtocolAlreadyRegistered);
  EXPECT_EQ(clash.RegisteredProtocol(), "");
}

TEST(WebConfig, MemoryStoreAsConfigLocation)
{
  EXPECT_EQ(WebConfigUrl(), "zelmar-internal-web-config:/");
  // Asking again returns the same location instead of failing on a protocol that is already
  // registered.
  EXPECT_EQ(WebConfigUrl(), "zelmar-internal-web-config:/");
  WriteUrl("zelmar-internal-web-config:/a.conf", "<x/>");
  EXPECT_EQ(ReadUrl("zelmar-internal-web-config:/a.conf"), "<x/>");
  FinalizeWebConfig();
  EXPECT_FALSE(IsRegisteredUrlProtocol("zelmar-internal-web-config"));
}
