#pragma once
// Gzip (RFC 1952) reading and writing over another stream, on zlib's raw
// deflate and inflate. Reading accepts any header fields and concatenated
// members, and passes input that is not gzip through unchanged; writing
// produces a fixed 10-byte header.

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/save_file_stream.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EZlibError, EStreamError)

/* The state of one open gzip stream (the gzip layer below TGZFileStream). */
struct TGzStreamState;
/* Frees a state without finishing it (no trailer is written). */
struct TGzStreamStateDeleter {
  void operator()(TGzStreamState *State) const;
};
using TGzStreamStatePtr = std::unique_ptr<TGzStreamState, TGzStreamStateDeleter>;

/* Opens the layer on Source (not owned). Writing writes the header at once;
   reading checks it at once (a bad header is reported by the first read).
   Raises Exception "Error when opening gz stream" when zlib cannot start. */
TGzStreamStatePtr GzStreamOpen(TStream &Source, bool WriteMode);
/* Uncompressed bytes delivered; 0 at the end; -1 after a data or I/O error
   (also for truncated input); -2 for a missing state or the wrong direction. */
Int64 GzStreamRead(TGzStreamState *State, void *Buffer, Int64 Count);
/* Input bytes taken; fewer than Count after a short write to the source. */
Int64 GzStreamWrite(TGzStreamState *State, const void *Buffer, Int64 Count);
/* The new uncompressed position, or -1. */
Int64 GzStreamSeek(TGzStreamState *State, Int64 Offset, TSeekOrigin Origin);
Integer GzStreamRewind(TGzStreamState *State);
/* Writing: finishes the compressed data and writes the trailer. 0 or a
   negative zlib result. Frees the state either way. */
Integer GzStreamClose(TGzStreamStatePtr State);
std::string GzStreamErrorText(TGzStreamState *State);

enum class TInflateFormat {
  ifZlib, // RFC 1950: a 2-byte header, deflate data, an Adler-32 check
  ifGzip  // RFC 1952: one member
};
/* Inflates Input, all in memory, into at most MaxBytes bytes; Truncated tells that
   there was more (the rest is not inflated). Raises EZlibError for damaged data or
   data that ends early. */
std::string InflateData(std::string_view Input, TInflateFormat Format, Int64 MaxBytes, bool &Truncated);

class TGZFileStream : public TStream, public TFinishableStream {
  ZELMAR_CLASS_NAME(TGZFileStream)
public:
  /* Takes over Source (freed with this stream). */
  TGZFileStream(TStreamPtr Source, bool WriteMode);
  /* Writing: finishes like Finish, reporting a failure only as a warning; when
     an exception is unwinding through the writer, no trailer is written. */
  ~TGZFileStream() override;
  TGZFileStream(const TGZFileStream &) = delete;
  TGZFileStream &operator=(const TGZFileStream &) = delete;

  Int64 Read(void *Buffer, Int64 Count) override;
  Int64 Write(const void *Buffer, Int64 Count) override;
  /* Seeking from the end (and so asking the size) raises
     "Compression stream seek error". */
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  /* Writing: completes the compressed data and the trailer, then finishes
     the source; raises EZlibError or the source's error on failure. */
  void Finish() override;
  bool WriteMode() const { return FWriteMode; }

private:
  TStreamPtr FSource;
  bool FWriteMode;
  TGzStreamStatePtr FState;
  bool FFinished = false;
  int FUncaughtAtStart;
};

} // namespace zelmar
