/*
 * Packs or unpacks standard input to standard output, by putting a gzip stream around one of the
 * two handles and pumping blocks through Copy.
 */
#include <memory>
#include <vector>

#include "engine/base/streams.h"
#include "engine/files/gzip_stream.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

void Copy(TStream &From, TStream &To)
{
  std::vector<Byte> buf(65536);
  Int64 n;
  // Read may fill only part of the buffer, so n bytes are written, not buf.size().
  while ((n = From.Read(buf.data(), static_cast<Int64>(buf.size()))) > 0)
    To.WriteBuffer(buf.data(), n);
}

} // namespace

int RunGzip(const TArgs &Args)
{
  if (Args.size() != 1 || (Args[0] != "-d" && Args[0] != "-c"))
    return Fail("usage: zelmar gzip -d | -c   (standard input to standard output)");
  if (Args[0] == "-d") {
    TGZFileStream in(std::make_unique<THandleStream>(0), false);
    THandleStream out(1);
    Copy(in, out);
  } else {
    THandleStream in(0);
    TGZFileStream out(std::make_unique<THandleStream>(1), true);
    Copy(in, out);
    // The gzip trailer covers all the data, so this must follow the copy.
    out.Finish();
  }
  return 0;
}

} // namespace zelmar::tool
