/*
 * Checks reading, writing and URL access of ZIP archives against Python's zipfile module, so that
 * neither direction is tested only against itself. Most tests create an archive in a temporary
 * directory, open it with TZelmarZip and compare member data or the exact error text. Some
 * register the archive as a URL protocol and then reach its members through the general download,
 * exists and listing functions. Limits, registered protocols, the application name and the working
 * directory are shared by the whole process, so a test that changes one of them has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

#include "engine/base/application_properties.h"
#include "engine/base/limits.h"
#include "engine/files/data_locations.h"
#include "engine/files/download.h"
#include "engine/files/find_files.h"
#include "engine/files/zip.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;

namespace {

// Reads from the current position to the end, so a stream that was partly read gives only the
// rest. The buffer is sized from Size() beforehand, which means the stream must know its size.
std::string ReadAll(TStream &S)
{
  std::string r(static_cast<size_t>(S.Size() - S.Position()), '\0');
  S.ReadBuffer(r.data(), static_cast<Int64>(r.size()));
  return r;
}

/* Runs a Python script with the arguments; fails the test on error. */
std::string Python(const std::string &Script, const std::vector<std::string> &Args)
{
  // The script follows -c, so the first element of Args reaches it as sys.argv[1].
  std::vector<std::string> a = {"-c", Script};
  a.insert(a.end(), Args.begin(), Args.end());
  const test::TProcessResult r = test::RunProcess("python3", a);
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  return r.Output;
}

const char *MakeSample = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a/', '')
    z.writestr('a/b.txt', 'bee')
    z.writestr('c.txt', 'see')
    z.writestr('\u00fcn\u00ef/\u00e7\u00f6d\u00e9.txt', 'utf')
    z.writestr('empty/', '')
)";

// Flattens a listing into one string so that a single comparison covers names, kinds, sizes, URLs
// and order. A directory gives "a/=pack:/a " and a file of 3 bytes gives "c.txt:3=pack:/c.txt ",
// each with a trailing space.
std::string Listing(const std::string &Url, const std::string &Mask = "*")
{
  std::string r;
  std::unique_ptr<TFileInfoList> l(FindFilesList(Url, Mask, true, {}));
  for (const TFileInfo &f : *l)
    r += f.Name + (f.Directory ? "/" : ":" + std::to_string(f.Size)) + "=" + f.Url + " ";
  return r;
}

// Gives each test its own temporary directory with a fresh sample.zip, a log capture and the
// limits as they were before the test.
class Zip : public testing::Test {
protected:
  void SetUp() override
  {
    Sample = Dir.File("sample.zip");
    Python(MakeSample, {Sample});
  }
  // Limits() refers to state that outlives the test, so a lowered limit left in place would make
  // later tests fail.
  void TearDown() override { Limits() = SavedLimits; }
  // This copy is taken when the fixture is constructed, before SetUp and the test body can change
  // a limit.
  const TZelmarLimits SavedLimits = Limits();
  test::TTempDir Dir;
  std::string Sample;
  test::TLogCapture Log;
};

} // namespace

TEST_F(Zip, ReadsArchiveMadeByPython)
{
  TZelmarZip zip;
  EXPECT_FALSE(zip.IsOpen());
  zip.Open(FilenameToUriSafe(Sample));
  EXPECT_TRUE(zip.IsOpenForReading());
  EXPECT_FALSE(zip.IsOpenForWriting());
  // Directory entries a/ and empty/ are left out, and the names come in archive order.
  EXPECT_EQ(zip.Files(),
            (std::vector<std::string>{"a/b.txt", "c.txt", "\u00fcn\u00ef/\u00e7\u00f6d\u00e9.txt"}));
  EXPECT_EQ(ReadAll(*zip.Read("a/b.txt")), "bee");
  EXPECT_EQ(ReadAll(*zip.Read("\u00fcn\u00ef/\u00e7\u00f6d\u00e9.txt")), "utf");

  // A missing member is an error, not an empty stream; names are case-sensitive.
  for (const char *missing : {"nothing.txt", "A/b.txt", "a/", "a"})
    EXPECT_EQ(MessageOf([&] { zip.Read(missing); }),
              std::string("File \"") + missing + "\" not found in the ZIP archive");

  zip.Close();
  // A closed archive reports an empty member list without an error, while reading from it throws.
  EXPECT_EQ(zip.Files().size(), 0u);
  EXPECT_EQ(MessageOf([&] { zip.Read("c.txt"); }), "Cannot read from ZIP, it is not open for reading");
}

TEST_F(Zip, ProtocolReadExistsAndListing)
{
  TZelmarZip zip;
  zip.Open(FilenameToUriSafe(Sample));
  zip.RegisterUrlProtocol("pack");
  std::string mime;
  TStreamPtr s = DownloadWithMimeType("pack:/a/b.txt", {}, mime);
  EXPECT_EQ(ReadAll(*s), "bee");
  EXPECT_EQ(mime, "text/plain");
  EXPECT_EQ(ReadAll(*Download("pack:/%C3%BCn%C3%AF/%C3%A7%C3%B6d%C3%A9.txt")), "utf");
  EXPECT_THROW(Download("pack:/missing.txt"), EDownloadError);

  // Directories are recognised with or without a trailing slash, whether or not they hold members.
  // A trailing slash after a file name asks for a directory, so "pack:/c.txt/" does not exist, and
  // "pack:/b.txt" fails because b.txt lies only under a/.
  struct {
    const char *Url;
    TUriExists Expected;
  } cases[] = {
      {"pack:/", ueDirectory},      {"pack:/a", ueDirectory},       {"pack:/a/", ueDirectory},
      {"pack:/a/b.txt", ueFile},    {"pack:/A/b.txt", ueNotExists}, {"pack:/A", ueNotExists},
      {"pack:/empty", ueDirectory}, {"pack:/c.txt/", ueNotExists},  {"pack:/b.txt", ueNotExists},
  };
  for (const auto &c : cases)
    EXPECT_EQ(UriExists(c.Url), c.Expected) << c.Url;

  const std::string root = Listing("pack:/");
  // Names stay in plain UTF-8 while the URLs are percent-encoded, and the accented directory
  // appears although it has no entry of its own.
  EXPECT_EQ(root, "a/=pack:/a c.txt:3=pack:/c.txt \u00fcn\u00ef/=pack:/%C3%BCn%C3%AF empty/=pack:/empty ");
  EXPECT_EQ(Listing("pack:/a/"), "b.txt:3=pack:/a/b.txt ");
  // The mask applies to directories too, and a/b.txt is absent because the listing covers a single
  // level.
  EXPECT_EQ(Listing("pack:/", "*.txt"), "c.txt:3=pack:/c.txt ");

  try {
    zip.RegisterUrlProtocol("pack2");
    FAIL();
  } catch (const Exception &E) {
    EXPECT_STREQ(E.what(), "Cannot register ZIP as URL protocol \"pack2\", already registered \"pack\"");
  }
  zip.Close(); // registered but closed
  // The protocol stays registered after Close, so its root still counts as a directory, but
  // members are gone. The download error carries the archive's own message inside a longer text,
  // hence the search for a substring.
  EXPECT_EQ(UriExists("pack:/"), ueDirectory);
  EXPECT_EQ(UriExists("pack:/a/b.txt"), ueNotExists);
  EXPECT_NE(
      MessageOf([] { Download("pack:/a/b.txt"); }).find("Cannot read from ZIP, it is not open for reading"),
      std::string::npos);
}

TEST_F(Zip, OwnWriterRoundTrip)
{
  test::WriteFile(Dir.File("local.txt"), "from disk");
  const std::string out = Dir.File("out/made.zip");
  {
    TZelmarZip zip;
    EXPECT_EQ(MessageOf([&] { zip.Save(FilenameToUriSafe(out)); }),
              "Cannot save ZIP, it is not open for writing");
    // Passed with false, this stream remains the caller's. It lives on the stack until the end of
    // the block, past Save, and the refused Write below leaves it usable for the next one.
    TStringStream s("kept by caller");
    EXPECT_EQ(MessageOf([&] { zip.Write("x", &s, false); }),
              "Cannot write to ZIP, it is not open for writing");
    zip.OpenEmpty();
    zip.Write("caller.txt", &s, false);
    zip.Write("owned.txt", new TStringStream("owned"), true);
    // A name ending in a slash with a null stream adds a directory entry. Files() does not show
    // it, but Python finds it in the saved archive.
    zip.Write("dir/", nullptr, false);
    zip.Write("\u00e9t\u00e9/disk.txt", FilenameToUriSafe(Dir.File("local.txt")));
    zip.Write("data.txt", "data:,inline");
    // Writing a name twice keeps both in Files() until the archive is saved. The saved file has
    // one owned.txt, at the place of the first write and with the data of the last.
    zip.Write("owned.txt", new TStringStream("replaced"), true);
    EXPECT_EQ(zip.Files(), (std::vector<std::string>{"caller.txt", "owned.txt", "\u00e9t\u00e9/disk.txt",
                                                     "data.txt", "owned.txt"}));
    zip.RegisterUrlProtocol("outzip");
    TStreamPtr w = UrlSaveStream("outzip:/written/w.txt");
    w->WriteBuffer("through the protocol", 20);
    // Destroying the stream completes the member, so this has to happen before Save for
    // written/w.txt to be in the file.
    w.reset();
    zip.Save(FilenameToUriSafe(out)); // creates the directory "out"
    EXPECT_TRUE(zip.IsOpenForWriting());
  }
  // Python reads what we wrote.
  const std::string listing = Python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.filename, i.flag_bits & 0x800 != 0 or i.filename.isascii(), repr(z.read(i)))
)",
                                     {out});
  // Bit 0x800 marks a member name as UTF-8. The second column is True when the bit is set or the
  // name is pure ASCII, so it would turn False for an accented name stored without the mark.
  EXPECT_EQ(listing, "caller.txt True b'kept by caller'\n"
                     "owned.txt True b'replaced'\n"
                     "dir/ True b''\n"
                     "\u00e9t\u00e9/disk.txt True b'from disk'\n"
                     "data.txt True b'inline'\n"
                     "written/w.txt True b'through the protocol'\n");
  // And so do we.
  TZelmarZip again;
  again.Open(FilenameToUriSafe(out));
  // Python saw six entries; dir/ is not counted here, which leaves five.
  EXPECT_EQ(again.Files().size(), 5u);
  EXPECT_EQ(ReadAll(*again.Read("\u00e9t\u00e9/disk.txt")), "from disk");
}

TEST_F(Zip, UnfinishedProtocolWriteIsDropped)
{
  // Declared outside the block so that the stream outlives its archive. The archive's destructor
  // must drop the unfinished member, log that once and unregister the protocol; the later reset
  // then destroys a stream whose archive is already gone.
  TStreamPtr w;
  {
    TZelmarZip zip;
    zip.OpenEmpty();
    zip.RegisterUrlProtocol("gone");
    w = UrlSaveStream("gone:/late.txt");
    w->WriteBuffer("x", 1);
  }
  EXPECT_EQ(
      Log.CountLines("Unfinished writing to ZIP file \"late.txt\", aborting because TZelmarZip is destroyed"),
      1);
  EXPECT_FALSE(IsRegisteredUrlProtocol("gone"));
  w.reset();
}

TEST_F(Zip, MemberSizeIsCapped)
{
  const std::string bomb = Dir.File("bomb.zip");
  Python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('zeros.bin', b'\0' * 20000000)
    z.writestr('small.txt', 'ok')
)",
         {bomb});
  // Confirms that the test means something: 20,000,000 zero bytes take less than 100,000 bytes on
  // disk, so only the unpacked size can exceed the limit of 1,000,000.
  EXPECT_LT(std::filesystem::file_size(bomb), 100000u);
  Limits().MaxDecompressedSize = 1000000;
  TZelmarZip zip;
  zip.Open(FilenameToUriSafe(bomb));
  EXPECT_EQ(MessageOf([&] { zip.Read("zeros.bin"); }),
            "File \"zeros.bin\" in the ZIP archive \"" + FilenameToUriSafe(bomb) +
                "\" exceeds the limit of 1000000 bytes (MaxDecompressedSize)");
  // The limit refuses one member, not the archive, so a small member still reads.
  EXPECT_EQ(ReadAll(*zip.Read("small.txt")), "ok");
}

TEST_F(Zip, MemberDataMustMatchItsEntry)
{
  // Python writes good archives; the script then changes what entries declare.
  const char *Script = R"(
import sys, struct, zipfile, zlib
def archive(path, patch):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('big.txt', b'A' * 5000000)
        z.writestr('ok.txt', 'fine')
    b = bytearray(open(path, 'rb').read())
    patch(b, b.find(b'PK\x01\x02'), b.find(b'PK\x05\x06'))
    open(path, 'wb').write(b)
d = sys.argv[1]
# Declares 10 bytes (local header and central directory) for 5 MB of data.
archive(d + '/liar.zip', lambda b, cd, end: (struct.pack_into('<I', b, 22, 10), struct.pack_into('<I', b, cd + 24, 10)))
# Declares more than the data holds.
archive(d + '/short.zip', lambda b, cd, end: (struct.pack_into('<I', b, 22, 6000000), struct.pack_into('<I', b, cd + 24, 6000000)))
# A wrong CRC-32.
archive(d + '/crc.zip', lambda b, cd, end: (struct.pack_into('<I', b, 14, 1234), struct.pack_into('<I', b, cd + 16, 1234)))
)";
  // The script writes three archives into the directory. big.txt is the first member, so its local
  // header starts at byte 0 and the first central directory record found is its own. Each value is
  // changed in both places, so the two headers agree with each other and only the data contradicts
  // them.
  Python(Script, {Dir.Path()});
  const struct {
    const char *File, *Message;
  } Cases[] = {
      {"liar.zip", "its data is larger than the 10 bytes its entry declares"},
      {"short.zip", "its data has 5000000 bytes where its entry declares 6000000"},
      {"crc.zip", "CRC"},
  };
  // Open succeeds for all three archives, because the mismatch shows only once big.txt is
  // unpacked. The message must name the member, the archive URL and the specific reason.
  for (const auto &c : Cases) {
    TZelmarZip zip;
    const std::string url = FilenameToUriSafe(Dir.File(c.File));
    zip.Open(url);
    const std::string msg = MessageOf([&] { zip.Read("big.txt"); });
    EXPECT_NE(msg.find(std::string("Cannot read \"big.txt\" from ZIP (\"") + url + "\")"), std::string::npos)
        << msg;
    EXPECT_NE(msg.find(c.Message), std::string::npos) << c.File << ": " << msg;
    // A member that failed to read must not spoil the others in the same open archive.
    EXPECT_EQ(ReadAll(*zip.Read("ok.txt")), "fine");
  }
}

TEST_F(Zip, DamagedCentralDirectorySaysSo)
{
  // Each variant damages one thing in a copy of the same good archive: the second entry's name,
  // its signature, the entry count (3 instead of 2) or the directory's offset (3 bytes too far).
  // The new name is five bytes long like b.txt, so the records after it do not move.
  const char *Script = R"(
import sys, struct, zipfile
d = sys.argv[1]
with zipfile.ZipFile(d + '/good.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a.txt', 'hello')
    z.writestr('b.txt', 'world')
good = open(d + '/good.zip', 'rb').read()
cd = good.find(b'PK\x01\x02'); cd2 = good.find(b'PK\x01\x02', cd + 4); end = good.find(b'PK\x05\x06')
def write(name, change):
    b = bytearray(good); change(b); open(d + '/' + name, 'wb').write(b)
write('name.zip', lambda b: b.__setitem__(slice(cd2 + 46, cd2 + 51), b'\xff\xfe\x00zz'))  # a name no header has
write('signature.zip', lambda b: b.__setitem__(slice(cd2, cd2 + 4), b'XXXX'))
write('count.zip', lambda b: struct.pack_into('<HH', b, end + 8, 3, 3))
write('offset.zip', lambda b: struct.pack_into('<I', b, end + 16, cd + 3))
)";
  Python(Script, {Dir.Path()});
  for (const char *name : {"name.zip", "signature.zip", "count.zip", "offset.zip"}) {
    TZelmarZip zip;
    const std::string url = FilenameToUriSafe(Dir.File(name));
    const std::string msg = MessageOf([&] { zip.Open(url); });
    EXPECT_NE(msg.find("Cannot open ZIP archive: the central directory is damaged"), std::string::npos)
        << name << ": " << msg;
    EXPECT_NE(msg.find(url), std::string::npos) << msg;
    // A failed Open leaves the object closed, not half open.
    EXPECT_FALSE(zip.IsOpen());
  }
}

TEST_F(Zip, UnsizedSourceFollowsTheReadToEndBudget)
{
  // A data: URL cannot tell its size: it is read into memory, within the budget.
  Limits().MaxReadToEndSize = 10;
  // NotAnArchive opens this same URL successfully, so the lowered limit is what makes Open fail
  // here.
  TZelmarZip zip;
  const std::string msg =
      MessageOf([&] { zip.Open("data:application/zip;base64,UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA=="); });
  EXPECT_NE(msg.find("Cannot open ZIP archive: "), std::string::npos) << msg;
  EXPECT_NE(msg.find("\"data:application/zip"), std::string::npos) << msg;
  EXPECT_FALSE(zip.IsOpen());
}

TEST_F(Zip, SourceStreamOwnership)
{
  TZelmarZip zip;
  EXPECT_FALSE(zip.OwnsSourceStream());
  // The stream is first lent and then given away. With false it must survive Close, which the
  // Size() call proves; with true the caller releases its pointer, since otherwise both sides
  // would delete the stream.
  TStreamPtr file = Download(FilenameToUriSafe(Sample));
  zip.Open(file.get(), false);
  EXPECT_FALSE(zip.OwnsSourceStream());
  EXPECT_EQ(ReadAll(*zip.Read("c.txt")), "see");
  zip.Close();
  EXPECT_EQ(file->Size(), static_cast<Int64>(std::filesystem::file_size(Sample))); // still ours, still open
  zip.Open(file.release(), true);
  EXPECT_TRUE(zip.OwnsSourceStream());
  EXPECT_EQ(ReadAll(*zip.Read("a/b.txt")), "bee");
}

TEST_F(Zip, NotAnArchive)
{
  test::WriteFile(Dir.File("plain.zip"), "this is not a zip archive at all");
  TZelmarZip zip;
  // Bad content and a missing file fail differently: the first gives the archive's own message,
  // the second passes on the download error. The same object can still open a valid archive
  // afterwards.
  EXPECT_NE(MessageOf([&] {
              zip.Open(FilenameToUriSafe(Dir.File("plain.zip")));
            }).find("Cannot open ZIP archive: "),
            std::string::npos);
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_THROW(zip.Open(FilenameToUriSafe(Dir.File("none.zip"))), EDownloadError);
  // A stream that cannot tell its size (here, base64 data) is read into memory first.
  zip.Open("data:application/zip;base64,UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==");
  EXPECT_TRUE(zip.IsOpenForReading());
  EXPECT_EQ(zip.Files().size(), 0u);
}

TEST_F(Zip, ZipDirectory)
{
  const std::string data = Dir.File("data");
  std::filesystem::create_directories(data + "/sub");
  test::WriteFile(data + "/x.png", "png");
  test::WriteFile(data + "/sub/y.txt", "why");
  // The last argument decides whether names start with the packed directory's own name: true gives
  // data/x.png, false gives x.png. The second call also shows that a trailing slash in the
  // directory URL does no harm.
  ZipDirectory(FilenameToUriSafe(Dir.File("with.zip")), FilenameToUriSafe(data), true);
  ZipDirectory(FilenameToUriSafe(Dir.File("without.zip")), FilenameToUriSafe(data + "/"), false);
  TZelmarZip zip;
  zip.Open(FilenameToUriSafe(Dir.File("with.zip")));
  std::vector<std::string> files = zip.Files();
  // Sorted because the order in which a file system returns directory entries is not fixed.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"data/sub/y.txt", "data/x.png"}));
  // Opening again without Close replaces the previous archive and its member list.
  zip.Open(FilenameToUriSafe(Dir.File("without.zip")));
  files = zip.Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"sub/y.txt", "x.png"}));
  EXPECT_EQ(ReadAll(*zip.Read("sub/y.txt")), "why");

  // The archive inside the directory it packs is skipped.
  ZipDirectory(FilenameToUriSafe(data + "/self.zip"), FilenameToUriSafe(data), false);
  // Before the first call there was no self.zip to find; this one meets the file just written. The
  // warning therefore counts 1 after both calls, and the result holds only x.png and sub/y.txt.
  ZipDirectory(FilenameToUriSafe(data + "/self.zip"), FilenameToUriSafe(data), false);
  EXPECT_EQ(Log.CountLines("Warning: Package: Directory to zip contains also the target zip file \"" + data +
                           "/self.zip\""),
            1);
  zip.Open(FilenameToUriSafe(data + "/self.zip"));
  EXPECT_EQ(zip.Files().size(), 2u);

  EXPECT_EQ(MessageOf([&] { ZipDirectory(FilenameToUriSafe(Dir.File("z.zip")), "data:,x", true); }),
            "Cannot zip directory \"data:,x\", it is not a valid file URL");
}

TEST_F(Zip, PackedDataArchive)
{
  // With no data directory, zelmar-data: resolves into <application name>_data.zip in the working directory.
  const std::string name = "packtest_" + std::to_string(getpid());
  // The process id in the name keeps test runs going on at the same time apart.
  Python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('gfx/a.json', '{"a": 1}')
)",
         {Dir.File(name + "_data.zip")});
  // The working directory and the application name belong to the whole process, so both are kept
  // here and put back at the end.
  const std::string oldCwd = std::filesystem::current_path().string();
  const std::string oldName = GetApplicationName();
  SetApplicationName(name);
  ASSERT_EQ(chdir(Dir.Path().c_str()), 0);
  // Forgets any data location found earlier. It must come after the new name and directory are
  // set, because the next lookup detects the location again from them.
  FinalizeDataLocations();
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:/gfx/a.json"), "zelmar-internal-data-packed:/gfx/a.json");
  std::string mime;
  EXPECT_EQ(ReadAll(*DownloadWithMimeType("zelmar-data:/gfx/a.json", {}, mime)), "{\"a\": 1}");
  EXPECT_EQ(mime, "application/json");
  EXPECT_EQ(UriExists("zelmar-data:/gfx"), ueDirectory);
  EXPECT_EQ(UriExists("zelmar-data:/gfx/b.json"), ueNotExists);
  // Several lookups went through zelmar-data: by now, but the location is detected and logged
  // once.
  EXPECT_EQ(Log.CountLines("Program data path detected as \"zelmar-internal-data-packed:/\""), 1);
  // Ends the use of the packed archive and removes its internal protocol, so that later tests
  // detect their own data location.
  FinalizeDataLocations();
  EXPECT_FALSE(IsRegisteredUrlProtocol("zelmar-internal-data-packed"));
  ASSERT_EQ(chdir(oldCwd.c_str()), 0);
  SetApplicationName(oldName);
}
