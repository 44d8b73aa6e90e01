/*
 * Checks the dynamic library loader, the text reader and writer, and the stream functions that
 * read and write numbers in a chosen byte order. The text and endian tests run mostly on in-memory
 * streams with their exact bytes spelled out, so expected positions can be counted by hand. Within
 * a test the calls share one stream or library object, and each starts where the previous one left
 * it, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/files/dyn_lib.h"
#include "engine/files/endian_streams.h"
#include "engine/files/text_reader_writer.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

TEST(DynLib, LoadAndSymbols)
{
  // The second argument picks how a failed load is reported: null for false, EDynLibError for
  // true.
  EXPECT_EQ(TDynLib::Load("libdoes-not-exist.so.9", false), nullptr);
  try {
    TDynLib::Load("libdoes-not-exist.so.9", true);
    FAIL();
  } catch (const EDynLibError &e) {
    EXPECT_STREQ(e.what(), "Cannot load dynamic library \"libdoes-not-exist.so.9\"");
  }
  auto z = TDynLib::Load("libz.so.1", false);
  ASSERT_NE(z, nullptr);
  EXPECT_NE(z->Symbol("inflate"), nullptr);
  try {
    z->Symbol("no_such_symbol");
    FAIL();
  } catch (const EDynLibError &e) {
    EXPECT_STREQ(e.what(), "Symbol \"no_such_symbol\" not found in library \"libz.so.1\"");
  }
  // The error mode belongs to the loaded library object and can change between lookups; the same
  // missing name now gives null instead of raising.
  z->SetSymbolError(seReturnNil);
  EXPECT_EQ(z->Symbol("no_such_symbol"), nullptr);
  z->SetSymbolError(seWarnAndReturnNil);
  {
    // A warning in the log, nothing written past it.
    test::TLogCapture Log;
    // Each capture must be closed by GetCapturedStderr before another one starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(z->Symbol("no_such_symbol"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Log.Warnings(),
              (std::vector<std::string>{
                  "Dynamic library: Symbol \"no_such_symbol\" not found in library \"libz.so.1\""}));
  }
  EXPECT_NE(z->Symbol("deflate"), nullptr);

  // This flag is global, so it must be cleared again or later loads in the process would give null
  // too.
  DisableDynamicLibraries = true;
  EXPECT_EQ(TDynLib::Load("libz.so.1", false), nullptr);
  DisableDynamicLibraries = false;
  EXPECT_THROW(TDynLib("x", nullptr), ECheckFailed);
}

TEST(TextReader, Lines)
{
  TZelmarTextReader r(std::make_unique<TStringStream>("a\r\nb\n\rc\r\rd"));
  std::vector<std::string> lines;
  while (!r.Eof())
    lines.push_back(r.Readln());
  // CR LF and LF CR each count as one break, while CR CR is two, which yields the empty line
  // between "c" and "d".
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(r.Readln(), "");

  // A CR LF pair split across two 100-byte pieces is one break.
  TZelmarTextReader split(std::make_unique<TStringStream>(std::string(99, 'x') + "\r\nnext"));
  // The 99 letters put the CR at offset 99, the last byte of the first piece, and the LF at offset
  // 100, the first byte of the next.
  EXPECT_EQ(split.Readln(), std::string(99, 'x'));
  EXPECT_EQ(split.Readln(), "next");
  EXPECT_TRUE(split.Eof());

  TZelmarTextReader empty(std::make_unique<TStringStream>(""));
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.Read(), "");
}

TEST(TextReader, Tokens)
{
  TZelmarTextReader r(std::make_unique<TStringStream>("  12   3.5\nrest of line\n"));
  EXPECT_EQ(r.Position(), TDataPosition::AtOffset(0));
  EXPECT_EQ(r.ReadInteger(), 12);
  EXPECT_EQ(r.Position(), TDataPosition::AtOffset(4)); // after the token, not after what was buffered
  EXPECT_EQ(r.ReadSingle(), 3.5f);
  // ReadSingle stops at offset 10, right before the line break, so this returns the empty rest of
  // that line and moves to offset 11.
  EXPECT_EQ(r.Readln(), "");
  EXPECT_EQ(r.Position(), TDataPosition::AtOffset(11));
  EXPECT_EQ(r.Read(), "rest");
  // Read leaves the separator after its token unread, so the space before "of" is still there.
  EXPECT_EQ(r.Readln(), " of line");
  EXPECT_EQ(r.Read(), "");
  // At the end of the data Read gives an empty token, which is no integer.
  EXPECT_THROW(r.ReadInteger(), EConvertError);
}

TEST(TextReader, ThroughUrls)
{
  test::TTempDir dir;
  {
    TZelmarTextWriter w(dir.File("sub/t.txt"));
    w.Writeln("first");
    w.Write("%d-%s", {7, "x"});
  }
  // The writer's block has ended by now, so its file is complete and closed before it is read.
  TZelmarTextReader r(dir.File("sub/t.txt"));
  EXPECT_EQ(r.Readln(), "first");
  EXPECT_EQ(r.Readln(), "7-x");
  EXPECT_TRUE(r.Eof());
}

/* A stream given as a std::unique_ptr is owned (freed with the reader or writer); one given by
   reference is borrowed and stays usable after (the sanitizers catch a wrong free). */
TEST(TextReader, OwnedOrBorrowedStream)
{
  TStringStream Borrowed("a b");
  {
    TZelmarTextReader R(Borrowed);
    EXPECT_FALSE(R.OwnsStream());
    EXPECT_EQ(&R.Stream(), &Borrowed);
    EXPECT_EQ(R.Read(), "a");
  }
  // The reader took all three bytes into its buffer although one token was asked for, so a
  // borrowed stream can end up further on than the text consumed.
  EXPECT_EQ(Borrowed.Position(), 3);
  TStringStream Output;
  {
    TZelmarTextWriter W(Output);
    EXPECT_FALSE(W.OwnsStream());
    W.Writeln("x");
  }
  EXPECT_EQ(Output.DataString(), "x\n");
  TZelmarTextReader Owning(std::make_unique<TStringStream>("y"));
  EXPECT_TRUE(Owning.OwnsStream());
  EXPECT_EQ(Owning.Readln(), "y");
}

TEST(EndianStreams, ReadAndWrite)
{
  // The length is explicit because the bytes contain zeros. In order they are a 4-byte integer, a
  // 2-byte integer at offset 4, and 1.0f at offsets 6 (big-endian) and 10 (little-endian).
  TStringStream s(std::string("\x12\x34\x56\x78\xFF\xFE\x3F\x80\x00\x00\x00\x00\x80\x3F", 14));
  std::uint32_t u = 0;
  ReadBEUInt32(s, u);
  EXPECT_EQ(u, 0x12345678u);
  s.SetPosition(0);
  ReadUInt32(s, u, true);
  // The last argument true means little-endian: the bytes 12 34 56 78 now give 0x78563412.
  EXPECT_EQ(u, 0x78563412u);
  std::int16_t i = 0;
  ReadBEInt16(s, i);
  EXPECT_EQ(i, -2);
  Single f = 0;
  ReadBESingle(s, f);
  EXPECT_EQ(f, 1.0f);
  ReadLESingle(s, f);
  EXPECT_EQ(f, 1.0f);
  EXPECT_THROW(ReadLEUInt32(s, u), EReadError);

  TMemoryStream out;
  WriteBEDouble(out, 1.0);
  WriteLEUInt16(out, 0x0102);
  WriteBEInt64(out, -2);
  EXPECT_EQ(out.DataString(),
            std::string("\x3F\xF0\0\0\0\0\0\0\x02\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 18));
  // The 8-byte double and the 2-byte integer come first, so the 64-bit integer starts at offset
  // 10.
  out.SetPosition(10);
  std::int64_t v = 0;
  ReadInt64(out, v, false);
  EXPECT_EQ(v, -2);
}

TEST(EndianStreams, LittleEndianVectors)
{
  // 1.0, -2.0, 0.5, 3.0 as little-endian Singles, then one spare byte.
  const std::string Bytes("\x00\x00\x80\x3F\x00\x00\x00\xC0\x00\x00\x00\x3F\x00\x00\x40\x40\x7F", 17);
  TStringStream s(Bytes);
  TVector3 v3;
  ReadLEVector3(s, v3);
  EXPECT_EQ(s.Position(), 12);
  EXPECT_TRUE(TVector3::PerfectlyEquals(v3, TVector3(1.0f, -2.0f, 0.5f)));
  s.SetPosition(0);
  TVector2 v2;
  ReadLEVector2(s, v2);
  EXPECT_EQ(s.Position(), 8);
  EXPECT_TRUE(TVector2::PerfectlyEquals(v2, TVector2(1.0f, -2.0f)));
  s.SetPosition(0);
  TVector4 v4;
  ReadLEVector4(s, v4);
  EXPECT_EQ(s.Position(), 16);
  EXPECT_TRUE(TVector4::PerfectlyEquals(v4, TVector4(1.0f, -2.0f, 0.5f, 3.0f)));
  // 1 byte left: a vector cannot be completed.
  EXPECT_THROW(ReadLEVector2(s, v2), EReadError);
  // From offset 8 there are 9 of the 17 bytes left, fewer than the 12 that three Singles need.
  s.SetPosition(8);
  EXPECT_THROW(ReadLEVector3(s, v3), EReadError);
}

TEST(TextReader, ReadVector3)
{
  TZelmarTextReader r(std::make_unique<TStringStream>("v 1 -2.5\t3e2\n0.25 x 7"));
  EXPECT_EQ(r.Read(), "v");
  const TVector3 v = r.ReadVector3();
  EXPECT_TRUE(TVector3::PerfectlyEquals(v, TVector3(1.0f, -2.5f, 300.0f)));
  // The token that is no number raises; the components before it were consumed.
  EXPECT_THROW(r.ReadVector3(), EConvertError);
  // The failed call consumed 0.25 and the bad token "x", so reading goes on after them.
  EXPECT_EQ(r.Read(), "7");
  EXPECT_THROW(r.ReadVector3(), EConvertError); // the end of the data
}
