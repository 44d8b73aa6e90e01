// Gzip reading: TGZFileStream over the input read in odd-sized pieces with
// seeks, Download of a data: URI with soGzip + soForceMemoryStream (the
// decompression budget), and the write-then-read round trip.
// Input: a read size byte, a seek mode byte, an 8-byte seek offset, then the
// compressed data.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/data_uri.h"
#include "engine/files/download.h"
#include "engine/files/gzip_stream.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

/* Small enough that decompression bombs hit it at once. */
constexpr Int64 FuzzMaxDecompressedSize = 1 << 20;

void ReadPieces(const std::string &Data, Int64 Piece, Byte SeekMode, Int64 SeekOffset)
{
  try {
    TGZFileStream Gz(std::make_unique<TReadOnlyMemoryStream>(Data.data(), static_cast<Int64>(Data.size())),
                     false);
    std::vector<char> Buffer(static_cast<std::size_t>(Piece));
    Int64 Total = 0, N;
    bool Sought = false;
    while ((N = Gz.Read(Buffer.data(), Piece)) > 0) {
      ZELMAR_FUZZ_CHECK(N <= Piece);
      // Deflate expands at most about 1032 times (twice over after a seek back).
      Total += N;
      ZELMAR_FUZZ_CHECK(Total <= 4200 * static_cast<Int64>(Data.size()));
      if (!Sought && SeekMode % 4 != 0) {
        Sought = true;
        const TSeekOrigin Origin = SeekMode % 4 == 1   ? TSeekOrigin::soBeginning
                                   : SeekMode % 4 == 2 ? TSeekOrigin::soCurrent
                                                       : TSeekOrigin::soEnd;
        ZELMAR_FUZZ_CHECK(Gz.Seek(SeekOffset, Origin) >= 0);
      }
    }
    ZELMAR_FUZZ_CHECK(N == 0);
  } catch (const Exception &) {
  }
}

void DownloadIntoMemory(const std::string &Data)
{
  const std::string Url = "data:application/gzip;base64," + Base64Encode(Data.data(), Data.size());
  try {
    const TStreamPtr S = Download(Url, {TStreamOption::soGzip, TStreamOption::soForceMemoryStream});
    ZELMAR_FUZZ_CHECK(dynamic_cast<TMemoryStream *>(S.get()) != nullptr);
    ZELMAR_FUZZ_CHECK(S->Size() <= Limits().MaxDecompressedSize && S->Position() == 0);
  } catch (const Exception &) {
  }
}

void RoundTrip(const std::string &Data)
{
  auto Compressed = std::make_unique<TMemoryStream>();
  TMemoryStream *C = Compressed.get();
  std::string Back;
  {
    TGZFileStream Out(std::move(Compressed), true);
    Out.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
    Out.Finish();
    C->SetPosition(0);
    TGZFileStream In(std::make_unique<TReadOnlyMemoryStream>(C->Memory(), C->Size()), false);
    char Buffer[4096];
    Int64 N;
    while ((N = In.Read(Buffer, sizeof(Buffer))) > 0)
      Back.append(Buffer, static_cast<std::size_t>(N));
  }
  ZELMAR_FUZZ_CHECK(Back == Data);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().MaxDecompressedSize = FuzzMaxDecompressedSize;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Input, std::size_t Size)
{
  fuzz::TFuzzInput In(Input, Size);
  const Int64 Piece = 1 + In.Byte() * 37 % 5000;
  const Byte SeekMode = In.Byte();
  QWord Offset = 0;
  for (int I = 0; I < 8; ++I)
    Offset = (Offset << 8) | In.Byte();
  const std::string Data = In.Rest();

  ReadPieces(Data, Piece, SeekMode, static_cast<Int64>(Offset));
  DownloadIntoMemory(Data);
  if (Data.size() < 512)
    RoundTrip(Data);
  return 0;
}
