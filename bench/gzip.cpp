// Gzip reading through TGZFileStream beside a plain zlib inflate loop over the
// same 100 MB of data (both decode the gzip container and check its CRC).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "engine/files/gzip_stream.h"

using namespace zelmar;

namespace {

// Compresses 100 MiB of generated text once through TGZFileStream, then times two ways of
// inflating it: zlib called directly and the stream class. Both read the same compressed string
// from memory into a 64 KiB buffer and compare the total with DataSize, so a short decode is
// reported as an error.
constexpr size_t DataSize = 100u << 20;

const std::string &Compressed()
{
  static const std::string gz = [] {
    std::string data(DataSize, '\0');
    unsigned x = 1;
    for (size_t i = 0; i < DataSize; ++i) {
      // Unsigned overflow wraps, so the sequence is the same in every run. Index 55 picks the
      // literal's closing zero byte, which is why 56 is still in range.
      x = x * 1103515245u + 12345u;
      data[i] = "the quick brown fox jumps over the lazy dog 0123456789\n"[(x >> 16) % 56];
    }
    auto mem = std::make_unique<TMemoryStream>();
    // The stream takes ownership of the memory, so raw is valid only while w lives; Finish must
    // run before the data is read back.
    TMemoryStream *raw = mem.get();
    TGZFileStream w(std::move(mem), true);
    w.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
    w.Finish();
    return raw->DataString();
  }();
  return gz;
}

void BM_ZlibInflateLoop(benchmark::State &State)
{
  const std::string &gz = Compressed();
  std::vector<Byte> out(65536);
  for (auto _ : State) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    inflateInit2(&z, 16 + MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    size_t total = 0;
    int r;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      r = inflate(&z, Z_NO_FLUSH);
      total += out.size() - z.avail_out;
    } while (r == Z_OK);
    inflateEnd(&z);
    if (r != Z_STREAM_END || total != DataSize)
      State.SkipWithError("inflate failed");
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * DataSize));
}
BENCHMARK(BM_ZlibInflateLoop)->Unit(benchmark::kMillisecond);

void BM_GzipStreamRead(benchmark::State &State)
{
  const std::string &gz = Compressed();
  std::vector<Byte> out(65536);
  for (auto _ : State) {
    TGZFileStream s(std::make_unique<TReadOnlyMemoryStream>(gz.data(), static_cast<Int64>(gz.size())), false);
    size_t total = 0;
    Int64 n;
    while ((n = s.Read(out.data(), static_cast<Int64>(out.size()))) > 0)
      total += static_cast<size_t>(n);
    if (total != DataSize)
      State.SkipWithError("gzip read failed");
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * DataSize));
}
BENCHMARK(BM_GzipStreamRead)->Unit(benchmark::kMillisecond);

} // namespace
