#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <sys/stat.h>

#include "engine/base/application_properties.h"
#include "engine/base/limits.h"
#include "engine/files/data_locations.h"
#include "engine/files/download.h"
#include "engine/files/gzip_stream.h"
#include "engine/files/save_file_stream.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;

namespace {

std::string ReadAll(TStream &S)
{
  std::string r;
  char buf[4096];
  Int64 n;
  while ((n = S.Read(buf, sizeof(buf))) > 0)
    r.append(buf, static_cast<size_t>(n));
  return r;
}

/* A protocol "scratch" keeping written files in memory. */
struct TScratch {
  static std::map<std::string, std::string> &Files()
  {
    static std::map<std::string, std::string> files;
    return files;
  }
  class TWriter : public TMemoryStream {
  public:
    explicit TWriter(std::string Url) : FUrl(std::move(Url)) {}
    ~TWriter() override { Files()[FUrl] = DataString(); }

  private:
    std::string FUrl;
  };
  static TStreamPtr Write(const std::string &Url) { return std::make_unique<TWriter>(Url); }
  static TStreamPtr Read(const std::string &Url, std::string &MimeType)
  {
    MimeType = "text/x-scratch";
    return std::make_unique<TStringStream>(Files().at(Url));
  }
};

class Download_ : public testing::Test {
protected:
  void SetUp() override
  {
    SetApplicationDataOverride(FilenameToUriSafe(FDir.Path()) + "/");
    RegisterUrlProtocol("scratch", TUrlReadEvent::Function(&TScratch::Read),
                        TUrlWriteEvent::Function(&TScratch::Write), false);
  }
  void TearDown() override
  {
    SetApplicationDataOverride("");
    UnregisterUrlProtocol("scratch");
    Limits() = SavedLimits;
  }
  const TZelmarLimits SavedLimits = Limits();
  test::TTempDir FDir;
};

} // namespace

TEST_F(Download_, ReadsEngineSchemesAndReportsMimeType)
{
  std::filesystem::create_directories(FDir.File("lvl"));
  test::WriteFile(FDir.File("lvl/level 1.json"), "{}");
  std::string mime;
  TStreamPtr s = DownloadWithMimeType("zelmar-data:/lvl/level%201.json", {}, mime);
  EXPECT_EQ(ReadAll(*s), "{}");
  EXPECT_EQ(mime, "application/json");
  EXPECT_NE(dynamic_cast<TFileStream *>(s.get()), nullptr); // not copied

  TZelmarDownload d;
  d.SetUrl("zelmar-data:/lvl/level%201.json");
  d.Start();
  EXPECT_EQ(d.Status(), TDownloadStatus::dsSuccess);
  EXPECT_EQ(d.FinalUrl(), ApplicationDataOverride() + "lvl/level%201.json");
  EXPECT_EQ(d.TotalBytes(), 2);
  d.Start(); // a second start drops the first result
  EXPECT_EQ(d.Status(), TDownloadStatus::dsSuccess);

  EXPECT_EQ(ReadAll(*Download("data:;base64,aGk=")), "hi");
  std::string scriptMime;
  EXPECT_EQ(ReadAll(*DownloadWithMimeType("ecmascript:a:b", {}, scriptMime)), "a:b");
  EXPECT_EQ(scriptMime, "application/javascript");
}

TEST_F(Download_, Errors)
{
  EXPECT_EQ(MessageOf([] { Download("NoSuch:/x"); }),
            "Downloading from protocol \"nosuch\" is not supported");
  // http is read asynchronously: Download refuses it without making a connection.
  EXPECT_EQ(
      MessageOf([] { Download("http://127.0.0.1:1/x"); }),
      "Downloading network resources (from \"http\" or \"https\"  protocols) synchronously is not "
      "enabled. Set global EnableBlockingDownloads:=true to enable it or use asynchronous TZelmarDownload.");
  RegisterUrlProtocol("noread", {}, {}, false);
  EXPECT_EQ(MessageOf([] { Download("noread:/x"); }), "Cannot read URLs with protocol \"noread\"");
  UnregisterUrlProtocol("noread");
  const std::string missing = MessageOf([this] { Download("zelmar-data:/missing.txt"); });
  EXPECT_TRUE(missing.starts_with("Error when downloading \"zelmar-data:/missing.txt\": ")) << missing;
  EXPECT_NE(missing.find("Unable to open file"), std::string::npos) << missing;
  EXPECT_EQ(MessageOf([] { Download("data:text/plain"); }).find("Invalid data: URI scheme") !=
                std::string::npos,
            true);
  const std::string user = MessageOf([] { Download("file://user:secret@host/nonexistent/x"); });
  EXPECT_EQ(user.find("secret"), std::string::npos) << user;
  EXPECT_EQ(MessageOf([] { UrlSaveStream("http://h/x"); }), "Cannot write URLs with protocol \"http\"");
  EXPECT_EQ(MessageOf([] { UrlSaveStream("nosuch:/x"); }),
            "Saving of URL with protocol \"nosuch\" not possible");
}

TEST_F(Download_, ForceMemoryStreamReadsToTheEnd)
{
  test::WriteFile(FDir.File("f.bin"), std::string(25000, 'x') + "end");
  TStreamPtr s = Download(FDir.File("f.bin"), {TStreamOption::soForceMemoryStream});
  auto *mem = dynamic_cast<TMemoryStream *>(s.get());
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(mem->Position(), 0);
  EXPECT_EQ(mem->Size(), 25003);
  // A forward-only source (base64 decoding) has no size: read until it ends.
  TStreamPtr d = Download("data:;base64,aGVsbG8gd29ybGQ=", {TStreamOption::soForceMemoryStream});
  ASSERT_NE(dynamic_cast<TMemoryStream *>(d.get()), nullptr);
  EXPECT_EQ(ReadAll(*d), "hello world");
}

TEST_F(Download_, GzipRoundTripAndPlainPassThrough)
{
  const std::string data(200000, 'z');
  {
    TStreamPtr w = UrlSaveStream("zelmar-data:/sub/dir/a.gz", {TSaveStreamOption::ssoGzip});
    w->WriteBuffer(data.data(), static_cast<Int64>(data.size()));
    FinishStream(*w);
  }
  EXPECT_LT(std::filesystem::file_size(FDir.File("sub/dir/a.gz")), 2000u);
  EXPECT_EQ(ReadAll(*Download("zelmar-data:/sub/dir/a.gz", {TStreamOption::soGzip})), data);
  TStreamPtr m =
      Download("zelmar-data:/sub/dir/a.gz", {TStreamOption::soGzip, TStreamOption::soForceMemoryStream});
  EXPECT_EQ(m->Size(), 200000);
  test::WriteFile(FDir.File("plain.txt"), "plain");
  EXPECT_EQ(ReadAll(*Download("zelmar-data:/plain.txt", {TStreamOption::soGzip})), "plain");
  EXPECT_EQ(ReadAll(*Download("zelmar-data:/plain.txt",
                              {TStreamOption::soGzip, TStreamOption::soForceMemoryStream})),
            "plain");
}

TEST_F(Download_, DecompressionIntoMemoryIsCapped)
{
  {
    TStreamPtr w = UrlSaveStream("zelmar-data:/bomb.gz", {TSaveStreamOption::ssoGzip});
    const std::string zeros(1 << 20, '\0');
    for (int i = 0; i < 4; ++i)
      w->WriteBuffer(zeros.data(), static_cast<Int64>(zeros.size()));
  }
  Limits().MaxDecompressedSize = 1 << 20;
  const std::string msg = MessageOf([] {
    Download("zelmar-data:/bomb.gz", {TStreamOption::soGzip, TStreamOption::soForceMemoryStream});
  });
  EXPECT_NE(msg.find("exceeds the limit of 1048576 bytes"), std::string::npos) << msg;
  EXPECT_NE(msg.find("bomb.gz"), std::string::npos) << msg;
  // Streaming decompression stops at the same budget.
  TStreamPtr s = Download("zelmar-data:/bomb.gz", {TStreamOption::soGzip});
  EXPECT_NE(MessageOf([&] { ReadAll(*s); }).find("larger than the maximum of 1048576 bytes"),
            std::string::npos);
  Limits().MaxDecompressedSize = 4 << 20;
  TStreamPtr whole = Download("zelmar-data:/bomb.gz", {TStreamOption::soGzip});
  EXPECT_EQ(ReadAll(*whole).size(), 4u << 20);
}

TEST_F(Download_, SavingCreatesDirectoriesAndReplacesAtomically)
{
  test::TTempDir cfg;
  {
    test::TScopedEnv xdg("XDG_CONFIG_HOME", cfg.Path());
    {
      TStreamPtr w = UrlSaveStream("zelmar-config:/deep/er/a.conf");
      w->WriteBuffer("new", 3);
    }
    const std::string file = cfg.Path() + "/" + GetApplicationName() + "/deep/er/a.conf";
    EXPECT_EQ(test::ReadFile(file), "new");
  }

  test::WriteFile(FDir.File("keep.txt"), "previous");
  try {
    TStreamPtr w = UrlSaveStream(FDir.File("keep.txt"));
    w->WriteBuffer("half", 4);
    throw std::runtime_error("crash while writing");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(test::ReadFile(FDir.File("keep.txt")), "previous");
  {
    TStreamPtr w = UrlSaveStream(FDir.File("keep.txt"));
    w->WriteBuffer("replaced", 8);
    EXPECT_EQ(test::ReadFile(FDir.File("keep.txt")), "previous"); // not before finishing
    FinishStream(*w);
  }
  EXPECT_EQ(test::ReadFile(FDir.File("keep.txt")), "replaced");
  int files = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(FDir.Path()))
    ++files;
  EXPECT_EQ(files, 1); // no temporary files left behind
}

TEST_F(Download_, NulInAFileUrlNamesNoFile)
{
  // "%00" would end the name at "a.txt" while the URL claims a PNG.
  test::WriteFile(FDir.File("a.txt"), "secret");
  const std::string fileUrl = FilenameToUriSafe(FDir.File("a.txt"));
  for (const std::string &url : {fileUrl + "%00.png", std::string("zelmar-data:/a.txt%00.png"),
                                 std::string("zelmar-data:/a.txt%00")}) {
    const std::string msg = MessageOf([&] { Download(url); });
    EXPECT_NE(msg.find("Cannot convert URL"), std::string::npos) << url << ": " << msg;
    EXPECT_EQ(UriToFilenameSafe(url), "") << url;
  }
  EXPECT_THROW(UrlSaveStream(fileUrl + "%00.png"), ESaveError);
  EXPECT_EQ(test::ReadFile(FDir.File("a.txt")), "secret");
  // Names given directly end in an error too, never in another file.
  EXPECT_THROW(TFileStream(FDir.File("a.txt") + std::string(1, '\0') + ".png", fmOpenRead), EFOpenError);
  EXPECT_THROW(TSaveFileStream(FDir.File("a.txt") + std::string(1, '\0') + ".png"), EFCreateError);
  EXPECT_EQ(ReadAll(*Download(fileUrl)), "secret"); // the file itself still reads
}

TEST_F(Download_, ForcedMemoryCopyFollowsTheReadToEndBudget)
{
  Limits().MaxReadToEndSize = 1 << 20;
  // A device without end: the copy stops at the budget with the URL named.
  std::string msg = MessageOf([] { Download("file:///dev/zero", {TStreamOption::soForceMemoryStream}); });
  EXPECT_NE(msg.find("\"file:///dev/zero\" exceeds the limit of 1048576 bytes (MaxReadToEndSize)"),
            std::string::npos)
      << msg;

  // A FIFO whose writer sends more than the budget (and sees the pipe close).
  struct TIgnoreSigPipe {
    void (*Old)(int) = std::signal(SIGPIPE, SIG_IGN);
    ~TIgnoreSigPipe() { std::signal(SIGPIPE, Old); }
  } ignoreSigPipe;
  const std::string fifo = FDir.File("pipe.bin");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    TFileStream w(fifo, fmOpenWrite);
    const std::string block(65536, 'f');
    try {
      for (int i = 0; i < 64; ++i)
        w.WriteBuffer(block.data(), static_cast<Int64>(block.size()));
    } catch (const std::exception &) {
      // the reader stopped and closed the pipe
    }
  });
  msg = MessageOf([&] { Download(FilenameToUriSafe(fifo), {TStreamOption::soForceMemoryStream}); });
  writer.join();
  EXPECT_NE(msg.find("exceeds the limit of 1048576 bytes (MaxReadToEndSize)"), std::string::npos) << msg;

  // A regular file larger than the budget is refused before it is read.
  test::WriteFile(FDir.File("big.bin"), std::string((1 << 20) + 1, 'b'));
  msg = MessageOf([] { Download("zelmar-data:/big.bin", {TStreamOption::soForceMemoryStream}); });
  EXPECT_NE(msg.find("big.bin\" exceeds the limit of 1048576 bytes (MaxReadToEndSize)"), std::string::npos)
      << msg;
  test::WriteFile(FDir.File("fits.bin"), std::string(1 << 20, 'f'));
  EXPECT_EQ(Download("zelmar-data:/fits.bin", {TStreamOption::soForceMemoryStream})->Size(), 1 << 20);
}

TEST_F(Download_, SavingThroughASymbolicLinkWritesItsTarget)
{
  std::filesystem::create_directories(FDir.File("real"));
  test::WriteFile(FDir.File("real/settings.xml"), "old");
  std::filesystem::create_symlink("real/settings.xml", FDir.File("link.xml"));
  std::filesystem::create_symlink(FDir.File("link.xml"), FDir.File("link2.xml")); // a chain, absolute
  std::filesystem::create_symlink("real/new.xml", FDir.File("dangling.xml"));
  {
    TStreamPtr w = UrlSaveStream(FilenameToUriSafe(FDir.File("link2.xml")));
    w->WriteBuffer("new", 3);
    FinishStream(*w);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(FDir.File("link.xml")));
  EXPECT_TRUE(std::filesystem::is_symlink(FDir.File("link2.xml")));
  EXPECT_EQ(test::ReadFile(FDir.File("real/settings.xml")), "new");
  {
    TStreamPtr w = UrlSaveStream(FilenameToUriSafe(FDir.File("dangling.xml")));
    w->WriteBuffer("created", 7);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(FDir.File("dangling.xml")));
  EXPECT_EQ(test::ReadFile(FDir.File("real/new.xml")), "created");
  // No temporary files are left beside the link or the target.
  int entries = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::recursive_directory_iterator(FDir.Path()))
    ++entries;
  EXPECT_EQ(entries, 6);
  // A loop of links is an error, not a hang.
  std::filesystem::create_symlink(FDir.File("loop2"), FDir.File("loop1"));
  std::filesystem::create_symlink(FDir.File("loop1"), FDir.File("loop2"));
  EXPECT_THROW(TSaveFileStream(FDir.File("loop1")), EFCreateError);
}

TEST_F(Download_, StreamSaveToUrlGoesThroughTheProtocol)
{
  TStringStream mem("whole memory");
  mem.SetPosition(6);
  StreamSaveToUrl(mem, "scratch:/a.txt");
  EXPECT_EQ(TScratch::Files()["scratch:/a.txt"], "whole memory");
  EXPECT_EQ(ReadAll(*Download("scratch:/a.txt")), "whole memory");

  test::WriteFile(FDir.File("src.txt"), "0123456789");
  TFileStream f(FDir.File("src.txt"), fmOpenRead);
  f.SetPosition(4);
  StreamSaveToUrl(f, "zelmar-data:/new/dir/rest.txt");
  EXPECT_EQ(test::ReadFile(FDir.File("new/dir/rest.txt")), "456789");

  TGZFileStream forwardOnly(std::make_unique<TStringStream>("not compressed"), false);
  StreamSaveToUrl(forwardOnly, "scratch:/b.txt");
  EXPECT_EQ(TScratch::Files()["scratch:/b.txt"], "not compressed");
}

TEST(UrlProtocols, Registry)
{
  EXPECT_THROW(RegisterUrlProtocol("File", {}, {}, false), EProtocolAlreadyRegistered);
  for (const char *bad : {"1abc", "a b", "a_b"}) {
    const std::string msg = MessageOf([bad] { RegisterUrlProtocol(bad, {}, {}, false); });
    EXPECT_NE(msg.find("is invalid (see URIValidProtocol"), std::string::npos) << msg;
  }
  TRegisteredProtocol *p = RegisterUrlProtocol("My.Proto+1", {}, {}, true);
  EXPECT_EQ(p->Name, "my.proto+1");
  EXPECT_TRUE(p->MimeTypeFromUrlExtension());
  EXPECT_EQ(FindUrlProtocol("MY.PROTO+1"), p);
  UnregisterUrlProtocol("my.proto+1");
  EXPECT_FALSE(IsRegisteredUrlProtocol("my.proto+1"));
  UnregisterUrlProtocol("never-registered");
  EXPECT_EQ(FindUrlProtocol("HTTPS")->Name, "https");
  EXPECT_EQ(FindUrlProtocol("")->Name, "");
  EXPECT_TRUE(FindUrlProtocol("")->MimeTypeFromUrlExtension());
  EXPECT_FALSE(FindUrlProtocol("data")->MimeTypeFromUrlExtension());
  EXPECT_EQ(TUrlFile::Exists("http://h/x"), ueUnknown);
}
