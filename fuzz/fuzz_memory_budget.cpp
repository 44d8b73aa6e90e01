// Readers that could turn a small input into much memory (.mo catalogues,
// gzip and ZIP into memory, every image format, XML), run on inputs made
// larger by repetition, with the peak of the memory they hold checked against
// a bound linear in the input: an amplification the budgets miss is a finding.
// Input: the reader (1 byte), a repeat count (1 byte, 1 to 16), then the data,
// which the reader gets that many times over.

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// g++ ships no allocator header, but its libasan exports the same entry points.
#include <cstddef>
extern "C" {
std::size_t __sanitizer_get_allocated_size(const volatile void *Pointer);
int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void *, std::size_t),
                                              void (*Free)(const volatile void *));
}
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/memory_streams_usage.h"
#include "engine/base/streams.h"
#include "engine/files/download.h"
#include "engine/files/gzip_stream.h"
#include "engine/files/mo_file.h"
#include "engine/files/xml_utils.h"
#include "engine/files/zip.h"
#include "engine/images/image_formats.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

std::atomic<bool> GCounting{false};
std::atomic<std::int64_t> GHeld{0}, GPeak{0};

void OnMalloc(const volatile void *, std::size_t Size)
{
  if (!GCounting.load(std::memory_order_relaxed))
    return;
  // Large memory streams are mapped, not allocated: they count as held too.
  const std::int64_t Held =
      GHeld.fetch_add(std::int64_t(Size)) + std::int64_t(Size) + std::int64_t(MemoryStreamsMappedBytes());
  std::int64_t Peak = GPeak.load();
  while (Held > Peak && !GPeak.compare_exchange_weak(Peak, Held))
    ;
}

void OnFree(const volatile void *Pointer)
{
  if (GCounting.load(std::memory_order_relaxed))
    GHeld.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(const_cast<const void *>(Pointer))));
}

void Read(std::uint8_t Reader, const std::string &Data)
{
  TReadOnlyMemoryStream Stream(Data.data(), Int64(Data.size()));
  switch (Reader % 5) {
  case 0: {
    TMOFile Mo(Data);
    std::string T;
    for (Integer I = 0; I < Mo.Count(); ++I)
      Mo.Find(Mo.Source(I), T);
    break;
  }
  case 1: {
    TGZFileStream Gz(std::make_unique<TReadOnlyMemoryStream>(Data.data(), Int64(Data.size())), false);
    std::string Buffer(65536, '\0');
    Int64 Total = 0, N;
    while ((N = Gz.Read(Buffer.data(), Int64(Buffer.size()))) > 0 && Total < Limits().MaxDecompressedSize)
      Total += N;
    break;
  }
  case 2: {
    TZelmarZip Zip;
    Zip.Open(&Stream, false);
    for (const std::string &Name : std::vector<std::string>(Zip.Files()))
      try {
        Zip.Read(Name);
      } catch (const EDownloadError &) {
      }
    break;
  }
  case 3:
    for (int Format = 0; Format < ImageFormatCount; ++Format) {
      Stream.SetPosition(0);
      try {
        LoadEncodedImageFromStreamFormat(Stream, TImageFormat(Format), {});
      } catch (const Exception &) {
      }
    }
    break;
  default: {
    TXMLDocument Document;
    Document.LoadFromStream(Stream);
    break;
  }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  // Small budgets: what they allow stays within the bound below.
  Limits().MaxReadToEndSize = 1 << 20;
  Limits().MaxDecompressedSize = 1 << 20;
  Limits().XmlMaxReadSize = 1 << 20;
  Limits().MaxImagePixels = QWord(1) << 16;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Reader = In.Byte();
  const int Repeat = 1 + In.Byte() % 16;
  const std::string Part = In.Rest();
  std::string Whole;
  for (int I = 0; I < Repeat; ++I)
    Whole += Part;

  GHeld = 0;
  GPeak = 0;
  GCounting = true;
  try {
    Read(Reader, Whole);
  } catch (const Exception &) {
  }
  GCounting = false;
  const std::int64_t Bound = (std::int64_t(24) << 20) + 64 * std::int64_t(Whole.size());
  if (GPeak > Bound) {
    std::fprintf(stderr, "reader %d held %lld bytes at once for %zu bytes of input (bound %lld)\n",
                 Reader % 5, static_cast<long long>(GPeak.load()), Whole.size(),
                 static_cast<long long>(Bound));
    ZELMAR_FUZZ_CHECK(GPeak <= Bound);
  }
  return 0;
}
