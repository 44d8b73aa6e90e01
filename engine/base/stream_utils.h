#pragma once
// Free routines over streams and string lists: writing strings and lines,
// reading delimited and length-prefixed strings, reading a stream of unknown
// length to its end, copying streams, string-list conveniences, backtrace text,
// and the standard input, output and error streams.

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/base/string_list.h"

namespace zelmar {

// Standard streams (descriptors 0, 1, 2; never closed). Created on first use,
// destroyed by FinalizeStreamUtils; safe to reach from any thread.

THandleStream &StdInStream();
THandleStream &StdOutStream();
THandleStream &StdErrStream();
/* Creates the three standard streams (in the order 0, 1, 2). */
void InitializeStreamUtils();
/* Destroys them (in the same order). */
void FinalizeStreamUtils();

// Writing ---------------------------------------------------------------------

/* The bytes of S, nothing else. */
void StreamWriteString(TStream &Stream, std::string_view S);
/* S and a single "\n". */
void StreamWriteLine(TStream &Stream, std::string_view S);
void StdOutWriteString(std::string_view S);
void StdOutWriteLine(std::string_view S);
/* A 4-byte little-endian signed length, then the bytes. Raises EWriteError for
   a string longer than 2^31 - 1 bytes. */
void StreamWriteLengthString(TStream &Stream, std::string_view S);
/* A new memory stream holding the bytes of S, at position 0 when Rewind, else at its end. */
std::unique_ptr<TMemoryStream> MemoryStreamFromString(std::string_view S, bool Rewind);

// Reading ---------------------------------------------------------------------

/* One byte; the end of the stream raises EReadError. */
char StreamReadChar(TStream &Stream);
/* Bytes up to one in EndingChars (returned in EndingChar, not in the result);
   with BackEndingChar the stream moves back so that byte is read again.
   The end of the stream first raises EReadError. */
std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar,
                           char &EndingChar);
std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar);
std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars, char &EndingChar);
std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars);
/* Bytes up to a zero byte, which is consumed. */
std::string StreamReadZeroEndString(TStream &Stream);
/* As StreamReadUpto, but the end of the stream ends the string with EndingChar -1
   (and no moving back); otherwise EndingChar is the ending byte (0..255). */
std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar,
                              Integer &EndingChar);
std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar);
std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars, Integer &EndingChar);
std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars);
/* A string of the StreamWriteLengthString format. A length beyond what the
   stream holds raises EReadError without allocating that length. */
std::string StreamReadLengthString(TStream &Stream);

/* Reads Source from its position to its end into a buffer that Resize(n) makes n bytes long
   (keeping its first bytes) and returns; returns the number of bytes read, the final size.
   More than MaxSize bytes raise EReadError (dfTooLarge): at once when the stream announces
   them, else after reading MaxSize + 1 bytes in bounded pieces, so that a device or a pipe
   that never ends costs about MaxSize bytes of memory, never a multiple of it. */
Int64 ReadStreamToEnd(TStream &Source, Int64 MaxSize, const std::function<Byte *(Int64 Size)> &Resize);
/* Everything Source.Read yields until it returns 0, in a new memory stream at
   position 0; for streams that cannot tell their size. More than MaxSize bytes
   (by default Limits().MaxReadToEndSize) raise EReadError. */
std::unique_ptr<TMemoryStream> ReadGrowingStream(TStream &Source, Int64 MaxSize = Limits().MaxReadToEndSize);
/* The same bytes as a string. */
std::string ReadStreamToString(TStream &Source, Int64 MaxSize = Limits().MaxReadToEndSize);
/* Stream.Size bytes from position 0 (a seekable stream of known size). */
std::string ReadWholeStreamFromStart(TStream &Stream);
/* Copies Source from its position to its end into Dest through a buffer of
   BufferSize bytes; then, when ResetDestPosition, Dest's position becomes 0. */
void CopyStreamToEnd(TStream &Source, TStream &Dest, bool ResetDestPosition, Integer BufferSize);

// String lists ----------------------------------------------------------------

/* Adds S Count times (nothing when Count < 1). */
void StringsAddRepeated(TStringList &Strings, Integer Count, const std::string &S);
void StringsAddArray(std::span<const std::string> A, TStringList &Strings);
void StringsAddArray(std::initializer_list<std::string_view> A, TStringList &Strings);
/* Adds the parts of S between occurrences of Splitter (empty parts included);
   an empty Splitter adds S whole; an empty S adds one empty string. */
void StringsAddSplit(TStringList &Strings, std::string_view S, std::string_view Splitter);
/* SetText, except that a one-character S gets "\n" appended first. */
void StringsSetText(TStringList &Strings, std::string_view S);
/* Deletes the last line while Count > MaxCount. */
void StringsTruncate(TStringList &Strings, Cardinal MaxCount);

// Diagnostics -----------------------------------------------------------------

/* The call stack of the caller, one line per frame. */
std::string DumpStackToString();
/* Inside an exception handler: the call stack at that point (C++ exceptions do not
   record where they were raised), one line per frame; "" outside a handler. */
std::string DumpExceptionBackTraceToString();

} // namespace zelmar
