// The .mo catalogue reader, against catalogues compiled by msgfmt.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/format.h"
#include "engine/files/mo_file.h"
#include "support/test_env.h"

namespace zelmar::test {
namespace {

/* Compiles PO text with msgfmt (extra options such as --no-hash) and returns the .mo bytes. */
std::string Compile(const TTempDir &Dir, const std::string &Po, const std::vector<std::string> &Options = {})
{
  WriteFile(Dir.File("in.po"), Po);
  std::vector<std::string> Args = Options;
  // Every call overwrites the same out.mo, so callers work on the returned bytes and not on the
  // file.
  Args.insert(Args.end(), {"-o", Dir.File("out.mo"), Dir.File("in.po")});
  const TProcessResult R = RunProcess("msgfmt", Args);
  // Stops here with the tool's own error text instead of failing later on an output file that was
  // not written.
  if (R.ExitStatus != 0)
    throw std::runtime_error("msgfmt failed: " + R.Error);
  return ReadFile(Dir.File("out.mo"));
}

std::string SamplePo()
{
  // The entry with the empty msgid is the catalogue header. Its charset is needed because the
  // "Wert" strings contain a non-ASCII letter.
  std::string Po =
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgctxt \"zelmar-components\"\nmsgid \"main.Title.Caption\"\nmsgstr \"Titel\"\n\n"
      "msgid \"One file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"%d Dateien\"\n\n";
  for (int I = 0; I < 60; ++I)
    Po += Format("msgid \"key %d\"\nmsgstr \"Wert %d ä\"\n\n", {I, I});
  return Po;
}

void ExpectSampleTranslations(const TMOFile &Mo)
{
  // 63 is the header, the entry with a context, the plural entry and the 60 keys.
  EXPECT_EQ(Mo.Count(), 63);
  // Context and id are joined by the byte 4 to form the lookup key. The hex escape ends here
  // because "m" is no hex digit; an id starting with a to f would be swallowed by it.
  EXPECT_EQ(Mo.Translate("zelmar-components\x04main.Title.Caption"), "Titel");
  // A plural entry is found by its singular alone and yields its first form.
  EXPECT_EQ(Mo.Translate("One file"), "Eine Datei");
  for (int I = 0; I < 60; ++I)
    EXPECT_EQ(Mo.Translate(Format("key %d", {I})), Format("Wert %d ä", {I}));
  // A marker value shows that a failed Find leaves its output argument untouched.
  std::string T = "unchanged";
  EXPECT_FALSE(Mo.Find("key 60", T));
  EXPECT_EQ(T, "unchanged");
  EXPECT_FALSE(Mo.Find("main.Title.Caption", T)); // without its context
  EXPECT_EQ(Mo.Translate("nothing"), "");
}

TEST(MoFile, ReadsCatalogues)
{
  TTempDir Dir;
  const std::string Po = SamplePo();
  {
    SCOPED_TRACE("hashed");
    ExpectSampleTranslations(TMOFile(Compile(Dir, Po)));
  }
  {
    SCOPED_TRACE("no hash table");
    ExpectSampleTranslations(TMOFile(Compile(Dir, Po, {"--no-hash"})));
  }
  {
    SCOPED_TRACE("big-endian");
    ExpectSampleTranslations(TMOFile(Compile(Dir, Po, {"--endianness=big"})));
  }
  const TMOFile Mo(Compile(Dir, Po));
  EXPECT_EQ(Mo.Source(0), "");
  EXPECT_THROW(Mo.Source(63), EListError);
  // Plural forms are kept whole in the table.
  bool Found = false;
  // The lengths are passed explicitly because the literals contain a zero byte: 8 + 1 + 8 = 17 for
  // the source and 10 + 1 + 10 = 21 for the translation.
  for (Integer I = 0; I < Mo.Count(); ++I)
    if (Mo.Source(I) == std::string("One file\0%d files", 17)) {
      EXPECT_EQ(Mo.Translation(I), std::string("Eine Datei\0%d Dateien", 21));
      Found = true;
    }
  EXPECT_TRUE(Found);
}

TEST(MoFile, HashFunction)
{
  EXPECT_EQ(TMOFile::HashString(""), 0u);
  EXPECT_EQ(TMOFile::HashString("a"), 97u);
  // Each step multiplies the hash by 16 and adds the next character, so "ab" gives 97 * 16 + 98 =
  // 1650.
  EXPECT_EQ(TMOFile::HashString("ab"), 97u * 16 + 98);
}

// Overwrites four bytes in the host's byte order. Offset + 4 must not exceed the size of S, as
// memcpy does not check it.
void Put32(std::string &S, std::size_t Offset, Cardinal V)
{
  std::memcpy(S.data() + Offset, &V, 4);
}

TEST(MoFile, MalformedFilesRaise)
{
  TTempDir Dir;
  const std::string Good = Compile(Dir, SamplePo());
  // Every truncation either parses (never when strings are cut) or raises.
  for (std::size_t Length = 0; Length < Good.size(); ++Length) {
    // An exception of another type escapes this handler and fails the test.
    try {
      TMOFile Mo(Good.substr(0, Length));
      (void)Mo.Translate("key 1");
    } catch (const EMOFileError &) {
    }
  }
  struct TCase {
    std::size_t Offset;
    Cardinal Value;
    const char *Message;
  };
  // The offsets are header fields: magic, revision, string count, the two string tables, then hash
  // size and hash offset. Several values would wrap in 32-bit arithmetic: 0x40000000 slots of 4
  // bytes come to 0, and 0xFFFFFFF0 plus 63 entries of 8 bytes comes to 488. Good.size() - 8
  // starts inside the file but leaves room for a single entry.
  const TCase Cases[] = {
      {0, 0x12345678, "wrong magic number"},
      {4, 0x00020000, "Unsupported .mo file revision"},
      {8, 0x7FFFFFFF, "strings do not fit in the file"},
      {12, 0xFFFFFFF0, "strings do not fit in the file"},
      {16, static_cast<Cardinal>(Good.size() - 8), "strings do not fit in the file"},
      {20, 0x40000000, "the hash table is outside the file"},
      {24, 0xFFFFFFFC, "the hash table is outside the file"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Message);
    std::string Bad = Good;
    Put32(Bad, C.Offset, C.Value);
    try {
      TMOFile Mo(Bad);
      ADD_FAILURE() << "no exception";
    } catch (const EMOFileError &E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
  // A string whose offset or length points past the end.
  Cardinal SourcesTable;
  std::memcpy(&SourcesTable, Good.data() + 12, 4);
  std::string Bad = Good;
  // An entry is a length followed by an offset. Entry 1 now claims one byte starting exactly at
  // the end of the file.
  Put32(Bad, SourcesTable + 8 + 4, static_cast<Cardinal>(Good.size()));
  Put32(Bad, SourcesTable + 8, 1);
  EXPECT_THROW(TMOFile{Bad}, EMOFileError);
  Bad = Good;
  // With the offset left valid, offset plus length wraps in 32 bits to offset - 1, which would
  // look as if it were inside the file.
  Put32(Bad, SourcesTable + 8, 0xFFFFFFFF);
  EXPECT_THROW(TMOFile{Bad}, EMOFileError);
  // A hash table whose entries point anywhere finds nothing but never loops or reads outside.
  Cardinal HashSize, HashOffset;
  std::memcpy(&HashSize, Good.data() + 20, 4);
  std::memcpy(&HashOffset, Good.data() + 24, 4);
  Bad = Good;
  for (Cardinal I = 0; I < HashSize; ++I)
    Put32(Bad, HashOffset + I * 4, 0xFFFFFFFF);
  EXPECT_EQ(TMOFile(Bad).Translate("key 1"), "");
  // Slots hold the string number plus one, and 0 marks a free slot. With 2 everywhere there is no
  // free slot to end the search, so it has to stop by itself.
  for (Cardinal I = 0; I < HashSize; ++I)
    Put32(Bad, HashOffset + I * 4, 2);
  EXPECT_EQ(TMOFile(Bad).Translate("missing"), "");
}

TEST(MoFile, EntriesSharingTheirBytesAreRefused)
{
  // Every entry names the whole file: the strings would take the square of its size.
  const Cardinal N = 1000;
  // 28 bytes of header plus two tables of N entries of 8 bytes: 16028 bytes.
  const Cardinal Size = 28 + 16 * N;
  std::string Mo(Size, '\0');
  // The fields not set here stay zero, so the file has no hash table.
  for (Cardinal Offset : {0u, 8u, 12u, 16u})
    Put32(Mo, Offset, Offset == 0 ? 0x950412de : Offset == 8 ? N : Offset == 12 ? 28 : 28 + 8 * N);
  // The tables are adjacent, so one loop fills both. The 2000 strings of 16028 bytes would come to
  // about 32 MB.
  for (Cardinal I = 0; I < 2 * N; ++I) {
    Put32(Mo, 28 + 8 * I, Size);
    Put32(Mo, 28 + 8 * I + 4, 0);
  }
  try {
    TMOFile Catalogue(Mo);
    ADD_FAILURE() << "no exception";
  } catch (const EMOFileError &E) {
    EXPECT_NE(std::string(E.what()).find("its strings take more than the"), std::string::npos) << E.what();
  }
  // Strings that each have bytes of their own are fine, however many.
  TTempDir Dir;
  std::string Po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  for (int I = 0; I < 2000; ++I)
    Po += Format("msgid \"k%d\"\nmsgstr \"same\"\n\n", {I});
  const TMOFile Same(Compile(Dir, Po));
  // The 2000 keys and the header.
  EXPECT_EQ(Same.Count(), 2001);
  EXPECT_EQ(Same.Translate("k1999"), "same");
}

} // namespace
} // namespace zelmar::test
