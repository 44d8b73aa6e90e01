// The read errors of the data-access readers: each is an EDataError that keeps
// "not mine", "not found", "broken at N" and "over budget" apart, carries the
// URL it was read from and, where the reader knows it, the position.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/design_translation.h"
#include "engine/files/download.h"
#include "engine/files/mo_file.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/files/zip.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

// Turns the kind into words, so that a failed comparison prints "broken" and not a number.
const char *FailureName(TDataFailure F)
{
  switch (F) {
  case TDataFailure::dfBroken:
    return "broken";
  case TDataFailure::dfNotRecognized:
    return "not recognized";
  case TDataFailure::dfNotFound:
    return "not found";
  case TDataFailure::dfTooLarge:
    return "too large";
  }
  // Reached when F holds none of the four values.
  return "?";
}

struct TExpected {
  std::string Class;
  TDataFailure Failure;
  std::string Url;        // the URL the error must carry
  TDataPosition Position; // compared when Known()
  std::string Message;    // a part of the (unchanged) message
};

// Runs Read and checks everything about the error it must raise. An exception that is not an
// EDataError passes through and fails the calling test.
void ExpectDataError(const std::string &Name, const std::function<void()> &Read, const TExpected &Expected)
{
  SCOPED_TRACE(Name);
  try {
    Read();
    ADD_FAILURE() << "no exception";
  } catch (const EDataError &E) {
    // The handler catches by base class, so the exact class has to be compared by name.
    EXPECT_EQ(E.ClassName(), Expected.Class);
    EXPECT_STREQ(FailureName(E.Failure()), FailureName(Expected.Failure));
    EXPECT_EQ(E.Url(), Expected.Url);
    // A case that passes {} as position leaves it unchecked.
    if (Expected.Position.Known()) {
      // The offset is appended so that it is compared along with the printed position.
      EXPECT_EQ(E.Position().ToString() + " @" + std::to_string(E.Position().Offset),
                Expected.Position.ToString() + " @" + std::to_string(Expected.Position.Offset));
    }
    EXPECT_NE(E.Message().find(Expected.Message), std::string::npos) << E.Message();
  }
}

class ReadErrors : public testing::Test {
protected:
  // Limits are global to the process, so they are put back after every test, even one that stopped
  // at a failed assertion.
  void TearDown() override { Limits() = SavedLimits; }
  // Builds the URL without creating the file, which also serves the tests that need a missing one.
  std::string Url(const std::string &Name) const { return FilenameToUriSafe(Dir.File(Name)); }
  std::string Write(const std::string &Name, const std::string &Contents) const
  {
    test::WriteFile(Dir.File(Name), Contents);
    return Url(Name);
  }
  // A copy taken when the fixture is constructed, before a test body can lower a limit.
  const TZelmarLimits SavedLimits = Limits();
  test::TTempDir Dir;
};

} // namespace

TEST_F(ReadErrors, DownloadsTellMissingBrokenAndTooLargeApart)
{
  const std::string missing = Url("missing.txt");
  ExpectDataError("missing file", [&] { Download(missing); },
                  {"EDownloadError", TDataFailure::dfNotFound, missing, {}, "missing.txt"});
  ExpectDataError(
      "unknown protocol", [] { Download("nosuch:/x"); },
      {"EDownloadError", TDataFailure::dfNotFound, "nosuch:/x", {}, "\"nosuch\" is not supported"});

  std::string gz = "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03";
  gz += std::string(64, '\xff'); // not deflate data
  const std::string broken = Write("broken.txt.gz", gz);
  ExpectDataError("broken gzip",
                  [&] {
                    // Decompression has to fail inside this call, because nothing reads from the
                    // returned stream afterwards.
                    Download(broken, {TStreamOption::soGzip, TStreamOption::soForceMemoryStream});
                  },
                  {"EDownloadError", TDataFailure::dfBroken, broken, {}, "Gzip decompression error"});

  const std::string big = Url("big.txt.gz");
  {
    // The block ends the stream, and with it the gzip data, before the file is read.
    TStreamPtr out = UrlSaveStream(big, {TSaveStreamOption::ssoGzip});
    const std::string text(5000, 'x');
    out->WriteBuffer(text.data(), static_cast<Int64>(text.size()));
  }
  // Lowered after writing. The limit applies to the unpacked size, 5000 bytes against 100, however
  // small the file is on disk.
  Limits().MaxDecompressedSize = 100;
  ExpectDataError("gzip over budget",
                  [&] {
                    Download(big, {TStreamOption::soGzip, TStreamOption::soForceMemoryStream});
                  },
                  {"EDownloadError", TDataFailure::dfTooLarge, big, {}, "MaxDecompressedSize"});
}

TEST_F(ReadErrors, ZipArchivesAndMembers)
{
  const std::string garbage = Write("garbage.zip", std::string(300, 'z'));
  // The same object opens a valid archive further down, so a failed Open must leave it usable.
  TZelmarZip zip;
  ExpectDataError("not a ZIP archive", [&] { zip.Open(garbage); },
                  {"EDownloadError", TDataFailure::dfBroken, garbage, {}, "Cannot open ZIP archive"});

  const std::string archive = Url("good.zip");
  {
    TZelmarZip writer;
    writer.OpenEmpty();
    TStringStream member("contents");
    writer.Write("a.txt", &member, false);
    writer.Save(archive);
  }
  zip.Open(archive);
  // Errors for members carry the URL under this protocol, not the URL of the archive file.
  zip.RegisterUrlProtocol("readerrors");
  ExpectDataError(
      "missing member", [&] { Download("readerrors:/b.txt"); },
      {"EDownloadError", TDataFailure::dfNotFound, "readerrors:/b.txt", {}, "not found in the ZIP"});
  // The member "contents" unpacks to 8 bytes.
  Limits().MaxDecompressedSize = 3;
  ExpectDataError(
      "member over budget", [&] { Download("readerrors:/a.txt"); },
      {"EDownloadError", TDataFailure::dfTooLarge, "readerrors:/a.txt", {}, "MaxDecompressedSize"});
}

TEST_F(ReadErrors, TextFormatsSayWhere)
{
  // Offset 9 is the ">" after "x=", where a quoted value should begin: the first line takes bytes
  // 0 to 3, and "<b x=" takes 4 to 8.
  const std::string xml = Write("bad.xml", "<a>\n<b x=></b></a>");
  ExpectDataError(
      "XML", [&] { UrlReadXml(xml); },
      {"EXMLReadError", TDataFailure::dfBroken, xml, TDataPosition::AtOffset(9), "at byte offset 9"});
  // The file has 18 bytes. It is malformed as well, but the size is what gets reported.
  Limits().XmlMaxReadSize = 5;
  ExpectDataError("XML over budget", [&] { UrlReadXml(xml); },
                  {"EReadError", TDataFailure::dfTooLarge, xml, {}, "larger than the maximum of 5 bytes"});

  const std::string json = Write("bad.json", "{\n  \"Name\": }");
  TComponent owner(nullptr);
  ExpectDataError("design JSON", [&] { ComponentLoad(json, &owner); },
                  {"EInvalidComponentFile", TDataFailure::dfBroken, json, TDataPosition::AtLine(2, 11, 12),
                   "Invalid JSON in component file"});
  ExpectDataError("design JSON from a string", [] { ParseDesignJson("[1,\n2,\n3"); },
                  {"EInvalidComponentFile", TDataFailure::dfBroken, "", TDataPosition::AtLine(3, 2, 8),
                   "Invalid JSON in component file"});
  // This is valid JSON of the wrong kind, so there is no position to expect.
  const std::string notObject = Write("list.json", "[]");
  ExpectDataError(
      "design that is no object", [&] { ComponentLoad(notObject, &owner); },
      {"EInvalidComponentFile", TDataFailure::dfBroken, notObject, {}, "should contain an object"});
}

TEST_F(ReadErrors, MoCataloguesTellNotMineFromBroken)
{
  // As long as a catalogue header, so the file below is not too short and fails on its first bytes
  // instead.
  std::string header(28, '\0');
  const std::string notMo = Write("not.mo", "GIF89a" + header);
  ExpectDataError("not a catalogue", [&] { TZelmarMOFile mo(notMo); },
                  {"EMOFileError", TDataFailure::dfNotRecognized, notMo, TDataPosition::AtOffset(0),
                   "wrong magic number"});
  // The magic number is right, so the file is recognized as a catalogue and counts as broken. The
  // position is where the data ends.
  const std::string shortMo = Write("short.mo", "\xde\x12\x04\x95");
  ExpectDataError("cut catalogue", [&] { TZelmarMOFile mo(shortMo); },
                  {"EMOFileError", TDataFailure::dfBroken, shortMo, TDataPosition::AtOffset(4), "too short"});
  // One string whose entry (at offset 28) points past the end.
  std::string entries = "\xde\x12\x04\x95";
  // After the magic number come revision 0, one string, tables at 28 and 36, and no hash table.
  // The source entry asks for 99 bytes at offset 44, which is where this 44-byte file ends.
  for (Cardinal v : {0u, 1u, 28u, 36u, 0u, 0u, 99u, 44u, 0u, 44u})
    entries += std::string(reinterpret_cast<const char *>(&v), 4);
  // The position names the entry in the table, not the place it points to.
  ExpectDataError(
      "entry outside", [&] { TMOFile mo(entries); },
      {"EMOFileError", TDataFailure::dfBroken, "", TDataPosition::AtOffset(28), "is outside the file"});
}
