/*
 * Decodes Ogg Vorbis to 16-bit PCM through a vorbisfile library whose functions are looked up at
 * run time. LoadVorbisFileLibrary fills one shared table of function pointers, and
 * TOggVorbisStream makes its library calls through it. The library pulls compressed bytes from the
 * source stream through four C callbacks, while callers pull PCM through Read. The library must be
 * loaded before a stream is opened and stay loaded until the last open stream is destroyed,
 * because closing a stream calls into it too.
 */
#include "engine/audio/vorbis_decoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/files/dyn_lib.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

// The few vorbisfile types used here, as the library's headers declare them.
struct TVorbisInfo {
  // ov_info returns a pointer to the library's own record, read through this layout, so the order
  // and types of the fields must match. Only channels and rate are used; the others keep the
  // offsets right.
  int version;
  int channels;
  long rate;
  long bitrate_upper;
  long bitrate_nominal;
  long bitrate_lower;
  long bitrate_window;
  void *codec_setup;
};

// Passed by value to ov_open_callbacks, so the order and signatures are part of the binary
// interface. They follow C's fread, fseek, fclose and ftell, with DataSource in place of the FILE
// pointer.
struct TOvCallbacks {
  size_t (*read_func)(void *Ptr, size_t Size, size_t NMemb, void *DataSource);
  int (*seek_func)(void *DataSource, std::int64_t Offset, int Whence);
  int (*close_func)(void *DataSource);
  long (*tell_func)(void *DataSource);
};

using TOggVorbisFile = void; // the library's OggVorbis_File, opaque here

constexpr Integer OV_HOLE = -3;
constexpr Integer OV_EINVAL = -131;

// Bind casts raw addresses to these types without any check, so each signature must agree with the
// library's own declaration.
struct TVorbisFileFunctions {
  int (*ov_clear)(TOggVorbisFile *) = nullptr;
  int (*ov_open_callbacks)(void *, TOggVorbisFile *, const char *, long, TOvCallbacks) = nullptr;
  int (*ov_test_callbacks)(void *, TOggVorbisFile *, const char *, long, TOvCallbacks) = nullptr;
  int (*ov_test_open)(TOggVorbisFile *) = nullptr;
  long (*ov_bitrate)(TOggVorbisFile *, int) = nullptr;
  long (*ov_bitrate_instant)(TOggVorbisFile *) = nullptr;
  long (*ov_streams)(TOggVorbisFile *) = nullptr;
  long (*ov_seekable)(TOggVorbisFile *) = nullptr;
  long (*ov_serialnumber)(TOggVorbisFile *, int) = nullptr;
  std::int64_t (*ov_raw_total)(TOggVorbisFile *, int) = nullptr;
  std::int64_t (*ov_pcm_total)(TOggVorbisFile *, int) = nullptr;
  double (*ov_time_total)(TOggVorbisFile *, int) = nullptr;
  int (*ov_raw_seek)(TOggVorbisFile *, std::int64_t) = nullptr;
  int (*ov_pcm_seek)(TOggVorbisFile *, std::int64_t) = nullptr;
  int (*ov_pcm_seek_page)(TOggVorbisFile *, std::int64_t) = nullptr;
  int (*ov_time_seek)(TOggVorbisFile *, double) = nullptr;
  int (*ov_time_seek_page)(TOggVorbisFile *, double) = nullptr;
  std::int64_t (*ov_raw_tell)(TOggVorbisFile *) = nullptr;
  std::int64_t (*ov_pcm_tell)(TOggVorbisFile *) = nullptr;
  double (*ov_time_tell)(TOggVorbisFile *) = nullptr;
  TVorbisInfo *(*ov_info)(TOggVorbisFile *, int) = nullptr;
  long (*ov_read)(TOggVorbisFile *, char *, int, int, int, int, int *) = nullptr;
};

// Filled while VorbisFileLibrary holds a library and all null otherwise; the two are changed
// together.
TVorbisFileFunctions VF;
TGlobalOwner<TDynLib> &VorbisFileLibrary()
{
  static TGlobalOwner<TDynLib> Library;
  return Library;
}

template <class F> bool Bind(TDynLib &Library, F &Slot, const char *Name)
{
  // The slot's own type selects the cast. A null result makes the && chain in
  // LoadVorbisFileLibrary stop at the first missing name.
  Slot = reinterpret_cast<F>(Library.Symbol(Name));
  return Slot != nullptr;
}

// The callbacks over the source stream; none raises (a C library's frames are between).
size_t ReadFunc(void *Ptr, size_t Size, size_t NMemb, void *DataSource)
{
  if (Size == 0 || NMemb == 0)
    return 0;
  try {
    // If Size * NMemb would overflow, the request is cut to the largest whole number of items that
    // fits in size_t.
    const size_t Bytes = NMemb > SIZE_MAX / Size ? SIZE_MAX / Size * Size : Size * NMemb;
    const Int64 Wanted = static_cast<Int64>(std::min<size_t>(Bytes, INT64_MAX));
    const Int64 Got = static_cast<TStream *>(DataSource)->Read(Ptr, Wanted);
    // The result counts items, not bytes, as with fread: 12 bytes read with a Size of 4 give 3.
    return Got <= 0 ? 0 : static_cast<size_t>(Got) / Size;
  } catch (...) {
    return 0;
  }
}

int SeekFunc(void *DataSource, std::int64_t Offset, int Whence)
{
  try {
    TStream *S = static_cast<TStream *>(DataSource);
    // 0, 1 and 2 are C's SEEK_SET, SEEK_CUR and SEEK_END. Any failure gives -1, which while
    // opening makes vorbisfile treat the source as not seekable.
    switch (Whence) {
    case 0:
      S->Seek(Offset, TSeekOrigin::soBeginning);
      return 0;
    case 1:
      S->Seek(Offset, TSeekOrigin::soCurrent);
      return 0;
    case 2:
      S->Seek(Offset, TSeekOrigin::soEnd);
      return 0;
    default:
      return -1;
    }
  } catch (...) {
    return -1;
  }
}

int CloseFunc(void *)
{
  return 0; // the source belongs to the stream object
}

long TellFunc(void *DataSource)
{
  try {
    return static_cast<long>(static_cast<TStream *>(DataSource)->Position());
  } catch (...) {
    return -1;
  }
}

} // namespace

void LoadVorbisFileLibrary()
{
  // Dropping the old library first means that a failed load leaves no decoder available, not the
  // previous one.
  UnloadVorbisFileLibrary();
  std::unique_ptr<TDynLib> Library;
  for (const char *Name : VorbisFileLibraryNames) {
    Library = TDynLib::Load(Name, false);
    // The search ends at the first library that loads; if that one turns out to lack an entry
    // point, the later names are not tried.
    if (Library)
      break;
  }
  if (!Library)
    return;
  Library->SetSymbolError(seReturnNil);
  // Bound into a local table first, so VF never holds a partly filled set of pointers.
  TVorbisFileFunctions F;
  const bool Ok =
      Bind(*Library, F.ov_clear, "ov_clear") && Bind(*Library, F.ov_open_callbacks, "ov_open_callbacks") &&
      Bind(*Library, F.ov_test_callbacks, "ov_test_callbacks") &&
      Bind(*Library, F.ov_test_open, "ov_test_open") && Bind(*Library, F.ov_bitrate, "ov_bitrate") &&
      Bind(*Library, F.ov_bitrate_instant, "ov_bitrate_instant") &&
      Bind(*Library, F.ov_streams, "ov_streams") && Bind(*Library, F.ov_seekable, "ov_seekable") &&
      Bind(*Library, F.ov_serialnumber, "ov_serialnumber") &&
      Bind(*Library, F.ov_raw_total, "ov_raw_total") && Bind(*Library, F.ov_pcm_total, "ov_pcm_total") &&
      Bind(*Library, F.ov_time_total, "ov_time_total") && Bind(*Library, F.ov_raw_seek, "ov_raw_seek") &&
      Bind(*Library, F.ov_pcm_seek, "ov_pcm_seek") &&
      Bind(*Library, F.ov_pcm_seek_page, "ov_pcm_seek_page") &&
      Bind(*Library, F.ov_time_seek, "ov_time_seek") &&
      Bind(*Library, F.ov_time_seek_page, "ov_time_seek_page") &&
      Bind(*Library, F.ov_raw_tell, "ov_raw_tell") && Bind(*Library, F.ov_pcm_tell, "ov_pcm_tell") &&
      Bind(*Library, F.ov_time_tell, "ov_time_tell") && Bind(*Library, F.ov_info, "ov_info") &&
      Bind(*Library, F.ov_read, "ov_read");
  if (!Ok) {
    WriteLogUncategorized(
        FormatWithDot("Library \"%s\" lacks a vorbisfile entry point, not using it", {Library->Name()}));
    // Returning destroys Library, and the addresses gathered in F are dropped with it.
    return;
  }
  VF = F;
  VorbisFileLibrary() = std::move(Library);
}

void UnloadVorbisFileLibrary()
{
  // Clears the pointers before the code they point to is released. No TOggVorbisStream may still
  // be open here, since CloseVorbisFile would then call a null ov_clear.
  VF = TVorbisFileFunctions();
  VorbisFileLibrary().reset();
}

bool VorbisFileInitialized()
{
  return VorbisFileLibrary() != nullptr;
}

std::string VorbisFileErrorText(Integer Code)
{
  switch (Code) {
  case -1:
    return "No data available";
  case -3:
    return "Vorbisfile encountered missing or corrupt data in the bitstream";
  case -128:
    return "Read error while fetching compressed data for decode";
  case -129:
    return "Internal inconsistency in decode state";
  case -130:
    return "Feature not implemented";
  case -131:
    return "Either an invalid argument, or incompletely initialized argument passed to libvorbisfile call";
  case -132:
    return "The given file/data was not recognized as Ogg Vorbis data";
  case -133:
    return "The file/data is apparently an Ogg Vorbis stream, but contains a corrupted or undecipherable "
           "header";
  case -134:
    return "The bitstream format revision of the given stream is not supported";
  case -137:
    return "The given link exists in the Vorbis data stream, but is not decipherable due to garbacge or "
           "corruption";
  case -138:
    return "The given stream is not seekable";
  default:
    return "(unknown vorbisfile error code)";
  }
}

void CheckVorbisFile(Integer Code, const std::string &Situation)
{
  // Any non-zero value raises, positive ones too, so a result that can be a byte count must be
  // tested for being negative before it is passed here, as Read does.
  if (Code != 0)
    throw EOggVorbisFileError(
        FormatWithDot("VorbisFile error %d at \"%s\": %s", {Code, Situation, VorbisFileErrorText(Code)}));
}

TOggVorbisStream::TOggVorbisStream(TStreamHolder Source, TSoundSampleFormat &SampleFormat, Cardinal &Channels,
                                   Single &Frequency, Double &Duration, const std::string &Url)
    : FSource(std::move(Source)), FUrl(Url)
{
  // FSource is already set at this point, which matters because opening reads the stream's headers
  // through the callbacks.
  OpenVorbisFile(SampleFormat, Channels, Frequency, Duration);
}

TOggVorbisStream::~TOggVorbisStream()
{
  // Runs before the members are destroyed, so the library lets go of the source while FSource
  // still exists.
  CloseVorbisFile();
}

void TOggVorbisStream::OpenVorbisFile(TSoundSampleFormat &SampleFormat, Cardinal &Channels, Single &Frequency,
                                      Double &Duration)
{
  if (!VorbisFileInitialized())
    throw EOggVorbisMissingLibraryError(
        "Library to decode OggVorbis (LibVorbisFile on desktops, Tremolo on mobile) is not available");
  const TOvCallbacks Callbacks = {&ReadFunc, &SeekFunc, &CloseFunc, &TellFunc};
  // The null pointer and 0 say that no bytes were read from the source beforehand. On failure this
  // raises with FVorbisFileOpen still false, so ov_clear is not called on a record that was never
  // opened.
  CheckVorbisFile(VF.ov_open_callbacks(FSource.get(), FVorbisFile, nullptr, 0, Callbacks),
                  "ov_open_callbacks");
  FVorbisFileOpen = true;
  // Link -1 means the current logical bitstream for ov_info and the whole file for ov_time_total.
  const TVorbisInfo *Info = VF.ov_info(FVorbisFile, -1);
  // Fixed, because Read asks ov_read for 16-bit samples whatever the file holds.
  SampleFormat = sfPcm16;
  // Missing info or a channel count that is not positive becomes 0, which TSoundFile::Load then
  // rejects.
  Channels = Info && Info->channels > 0 ? static_cast<Cardinal>(Info->channels) : 0;
  Frequency = Info ? static_cast<Single>(Info->rate) : 0;
  Duration = VF.ov_time_total(FVorbisFile, -1);
  // ov_time_total returns its error code as a double; -131 is exactly representable, so comparing
  // with == works.
  if (Duration == OV_EINVAL) {
    WriteWarningUncategorized("Cannot read OggVorbis duration, the requested bitstream may not be seekable");
    Duration = 0;
  }
}

void TOggVorbisStream::CloseVorbisFile()
{
  // The flag makes a second close do nothing, so the destructor can follow a Seek that closed the
  // decoder and then failed to reopen it.
  if (FVorbisFileOpen) {
    VF.ov_clear(FVorbisFile);
    FVorbisFileOpen = false;
  }
}

Int64 TOggVorbisStream::Read(void *Buffer, Int64 Count)
{
  // Also covers a stream whose reopening in Seek failed: it reads as ended.
  if (!FVorbisFileOpen || Count <= 0)
    return 0;
  char *Out = static_cast<char *>(Buffer);
  Int64 Total = 0;
  // Fills the buffer in several calls, stopping once no more than 4096 bytes are missing.
  for (;;) {
    // ov_read takes an int length, so a larger request is limited to INT_MAX on each pass and the
    // loop asks for the rest.
    const int Length = static_cast<int>(std::min<Int64>(Count - Total, INT_MAX));
    // The arguments 0, 2, 1 select little-endian, 2-byte, signed samples, matching sfPcm16. One
    // call usually yields far less than Length, hence the loop.
    const long N = VF.ov_read(FVorbisFile, Out + Total, Length, 0, 2, 1, nullptr);
    if (N == OV_HOLE) {
      // Missing or damaged pages: go on with the data after them.
      WriteWarningOnce(
          FWarnedHole, "Sound",
          FormatWithDot("Ogg Vorbis data of \"%s\" has a hole (missing or corrupt data), skipping it",
                        {UriDisplay(FUrl)}));
      // Total is unchanged, so the next pass writes at the same place in the buffer and the hole
      // leaves no gap in the output.
      continue;
    }
    if (N < 0)
      CheckVorbisFile(static_cast<Integer>(N), "ov_read");
    if (N == 0)
      break;
    Total += N;
    // With Count = 1000000 and 4096 bytes per call, 243 calls leave 4672 bytes missing and the
    // loop goes on; the 244th leaves 576 and it stops. A Count of 4096 or less ends after one
    // successful call.
    if (Count - Total <= 4096)
      break;
  }
  return Total;
}

Int64 TOggVorbisStream::Write(const void *, Int64)
{
  throw EStreamNotImplementedWrite("TOggVorbisStream.Write not supported");
}

Int64 TOggVorbisStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
  // The 0 is a fixed answer, not the decoded position, so progress cannot be measured with it.
  if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
    return 0;
  if (Offset == 0 && Origin == TSeekOrigin::soBeginning) {
    // The order matters: the decoder is closed while its source is untouched, then the source goes
    // back to its start, because opening reads the headers from the current position.
    CloseVorbisFile();
    FSource->SetPosition(0);
    // Reopening reports the format again, but the constructor's output references are not kept, so
    // these locals take the values and are dropped.
    TSoundSampleFormat SampleFormat;
    Cardinal Channels;
    Single Frequency;
    Double Duration;
    OpenVorbisFile(SampleFormat, Channels, Frequency, Duration);
    return 0;
  }
  throw EStreamNotImplementedSeek("TOggVorbisStream.Seek not supported for these arguments (only seeking to "
                                  "current or beginning position are allowed)");
}

TStreamPtr ReadOggVorbis(const std::string &Url, TStream &Stream, TSoundSampleFormat &SampleFormat,
                         Cardinal &Channels, Single &Frequency, Double &Duration)
{
  // The holder is built from a reference and the caller keeps Stream, which must outlive the
  // result: TSoundFile drains the result at once, and TStreamedSoundFile keeps both as members.
  return std::make_unique<TOggVorbisStream>(TStreamHolder(Stream), SampleFormat, Channels, Frequency,
                                            Duration, Url);
}

} // namespace zelmar
