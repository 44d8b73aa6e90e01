#pragma once
// Ogg Vorbis decoding through vorbisfile, loaded at run time (the first of
// libvorbisfile.so.3, libvorbisfile.so, libtremolo.so and
// libtremolo-low-precision.so): TOggVorbisStream turns an Ogg Vorbis stream into
// signed 16-bit little-endian PCM, and the reader ReadOggVorbis is registered
// for "audio/ogg" in the sound format registry, so complete (TSoundFile) and
// streamed (TStreamedSoundFile) loading of .ogg files go through it.
//
// A TOggVorbisStream is used by one thread at a time (the main thread while a
// complete sound loads, the feed thread of its source while it streams). The
// library is loaded and freed at program start and end only.

#include <cstdint>
#include <string>

#include "engine/audio/sound_file.h"
#include "engine/base/base_types.h"
#include "engine/base/character_streams.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/base/streams.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EOggVorbisLoadError, ESoundFileError)
/* No vorbisfile library. */
ZELMAR_DECLARE_EXCEPTION(EOggVorbisMissingLibraryError, EOggVorbisLoadError)
/* vorbisfile reported an error. */
ZELMAR_DECLARE_EXCEPTION(EOggVorbisFileError, EOggVorbisLoadError)

/* The library names tried in order. */
inline constexpr const char *VorbisFileLibraryNames[] = {"libvorbisfile.so.3", "libvorbisfile.so",
                                                         "libtremolo.so", "libtremolo-low-precision.so"};

/* Loads the library and binds its 22 entry points (nothing is logged when none
   loads; a library lacking an entry point is not used). */
void LoadVorbisFileLibrary();
void UnloadVorbisFileLibrary();
/* The library is loaded. */
bool VorbisFileInitialized();

/* Raises EOggVorbisFileError "VorbisFile error %d at "Situation": text" for a
   non-zero vorbisfile code. */
void CheckVorbisFile(Integer Code, const std::string &Situation);
/* The text of a vorbisfile error code. */
std::string VorbisFileErrorText(Integer Code);

/* A read-only stream of the PCM samples decoded from an Ogg Vorbis source stream. */
class TOggVorbisStream : public TStream {
  ZELMAR_CLASS_NAME(TOggVorbisStream)
public:
  /* Opens the decoder on Source (owned or borrowed) and reports the format
     (always sfPcm16). Raises EOggVorbisMissingLibraryError without the library,
     EOggVorbisFileError for data that is not Ogg Vorbis. Url names the data in
     warnings. */
  TOggVorbisStream(TStreamHolder Source, TSoundSampleFormat &SampleFormat, Cardinal &Channels,
                   Single &Frequency, Double &Duration, const std::string &Url = "");
  ~TOggVorbisStream() override;
  TOggVorbisStream(const TOggVorbisStream &) = delete;
  TOggVorbisStream &operator=(const TOggVorbisStream &) = delete;

  /* Decodes up to Count bytes; it may return up to 4096 bytes less while the
     stream goes on, and 0 at its end. A hole in the data (missing or damaged
     pages) is skipped with a warning; other damage raises EOggVorbisFileError. */
  Int64 Read(void *Buffer, Int64 Count) override;
  /* Raises EStreamNotImplementedWrite. */
  Int64 Write(const void *Buffer, Int64 Count) override;
  /* Seek(0, soCurrent) returns 0 without moving; Seek(0, soBeginning) starts
     decoding again from the beginning; anything else raises EStreamNotImplementedSeek. */
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  bool OwnsSourceStream() const { return FSource.Owns(); }

private:
  void OpenVorbisFile(TSoundSampleFormat &SampleFormat, Cardinal &Channels, Single &Frequency,
                      Double &Duration);
  void CloseVorbisFile();

  TStreamHolder FSource;
  std::string FUrl;
  // The library's OggVorbis_File record, held here without its header.
  alignas(16) unsigned char FVorbisFile[4096];
  bool FVorbisFileOpen = false;
  bool FWarnedHole = false;
};

/* The reader registered for "audio/ogg": a TOggVorbisStream over Stream. */
TStreamPtr ReadOggVorbis(const std::string &Url, TStream &Stream, TSoundSampleFormat &SampleFormat,
                         Cardinal &Channels, Single &Frequency, Double &Duration);

} // namespace zelmar
