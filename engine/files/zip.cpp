/*
 * Reads and builds ZIP archives through libzip, with engine streams at both ends. For reading,
 * OpenSource hands libzip a callback source over the stream and indexes the entry names, after
 * which Read unpacks one member into memory and checks it against its entry. For writing,
 * OpenEmpty comes first, the Write overloads queue pending entries, and Save packs them into a
 * temporary file and copies that to the target URL. The two modes exclude each other, because
 * opening either way starts with Close. The URL protocol events go through the same Read and
 * Write, while existence tests and listings use the name lists rebuilt after every change.
 */
#include "engine/files/zip.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/files/download.h"
#include "engine/files/memory_filesystem.h"
#include "engine/files/mime_types.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

namespace {

/* A libzip data source reading a TStream (seekable, of known size). Errors of
   the stream are recorded here, never thrown through libzip. */
struct TStreamSource {
  TStream *Stream = nullptr;
  zip_uint64_t Size = 0;
  // Offset of the next read, kept apart from the stream's own position, which other code may move
  // between calls.
  zip_uint64_t Position = 0;
  zip_error_t Error;
  std::string Message; // the description of the last stream error

  TStreamSource() { zip_error_init(&Error); }
  ~TStreamSource() { zip_error_fini(&Error); }
  TStreamSource(const TStreamSource &) = delete;
  TStreamSource &operator=(const TStreamSource &) = delete;
};

// Answers one libzip command per call. A failure returns -1 with the reason left in Error, which
// libzip then fetches through ZIP_SOURCE_ERROR. Exceptions must not cross the C code of libzip, so
// the handlers below turn them into a read error and keep their text in Message for the caller to
// append.
zip_int64_t StreamSourceCallback(void *UserData, void *Data, zip_uint64_t Length, zip_source_cmd_t Command)
{
  auto *s = static_cast<TStreamSource *>(UserData);
  try {
    switch (Command) {
    case ZIP_SOURCE_OPEN:
      s->Position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // Zero bytes tells libzip that the data has ended.
      if (s->Position >= s->Size)
        return 0;
      // Never asks for bytes past the size taken at creation: with Size 100, Position 90 and
      // Length 64, want is 10.
      const zip_uint64_t want = std::min<zip_uint64_t>(Length, s->Size - s->Position);
      s->Stream->SetPosition(static_cast<Int64>(s->Position));
      const Int64 n = s->Stream->Read(Data, static_cast<Int64>(want));
      if (n < 0) {
        zip_error_set(&s->Error, ZIP_ER_READ, EIO);
        return -1;
      }
      // Advances by what was really read, so a short read continues at the right offset on the
      // next call.
      s->Position += static_cast<zip_uint64_t>(n);
      return n;
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (Length < sizeof(zip_stat_t)) {
        zip_error_set(&s->Error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto *st = static_cast<zip_stat_t *>(Data);
      zip_stat_init(st);
      st->size = s->Size;
      // Only fields flagged in valid are looked at by libzip; the size is the one thing known
      // about the stream.
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->Error, Data, Length);
    // Nothing to release: the context and the stream belong to whoever created the source.
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SEEK: {
      // Handles offsets from the start, the current position and the end, and records an error in
      // Error when the result would fall outside 0 to Size.
      const zip_int64_t p = zip_source_seek_compute_offset(s->Position, s->Size, Data, Length, &s->Error);
      if (p < 0)
        return -1;
      s->Position = static_cast<zip_uint64_t>(p);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(s->Position);
    case ZIP_SOURCE_SUPPORTS:
      // The -1 ends the argument list. Listing seek and tell is what lets libzip open an archive
      // from this source, since it has to jump to the central directory.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, -1);
    default:
      zip_error_set(&s->Error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
    }
  } catch (const std::exception &E) {
    s->Message = ExceptionDescription(E);
  } catch (...) {
    s->Message = ExceptionDescriptionUnknown();
  }
  // Reached only after an exception was caught above.
  zip_error_set(&s->Error, ZIP_ER_READ, EIO);
  return -1;
}

/* A new libzip source over Context (which must outlive it). */
zip_source_t *CreateStreamSource(TStreamSource &Context, TStream &Stream)
{
  Context.Stream = &Stream;
  const Int64 size = Stream.Size();
  // A stream that cannot tell its size counts as empty here, so OpenSource makes a sized copy
  // before it gets this far.
  Context.Size = size > 0 ? static_cast<zip_uint64_t>(size) : 0;
  Context.Position = 0;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *src = zip_source_function_create(&StreamSourceCallback, &Context, &error);
  zip_error_fini(&error);
  if (!src)
    throw Exception("Cannot create a ZIP data source");
  return src;
}

std::string ZipErrorText(zip_error_t *Error)
{
  return zip_error_strerror(Error);
}

/* Whether the last 64 KiB + 22 bytes of Stream hold an end of central
   directory record: the data is meant to be a ZIP archive. */
bool HasEndOfCentralDirectory(TStream &Stream)
{
  try {
    const Int64 size = Stream.Size();
    // The record has 22 fixed bytes and may be followed by a comment of up to 65535 bytes, so its
    // signature must start within this tail. For a stream of 1000000 bytes the tail is 65557 bytes
    // from offset 934443; a stream of 100 bytes is searched whole.
    const Int64 tail = std::min<Int64>(size, 65535 + 22);
    std::string data(static_cast<size_t>(tail), '\0');
    Stream.SetPosition(size - tail);
    Stream.ReadBuffer(data.data(), tail);
    return data.find("PK\x05\x06") != std::string::npos;
  } catch (const std::exception &) {
    // The answer merely refines an error message, so a failure to read here must not replace the
    // error being reported.
    return false;
  }
}

/* Removes the temporary file when it goes out of scope. */
struct TTemporaryFile {
  std::string Name;
  TTemporaryFile()
  {
    const char *dir = std::getenv("TMPDIR");
    std::string templ = std::string(dir && *dir ? dir : "/tmp") + "/zelmar-zip-XXXXXX";
    // Creates the file and replaces the X characters inside templ, which is why the name is copied
    // to Name only afterwards.
    const int fd = mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
      RaiseLastOSError(errno, "Cannot create a temporary file for the ZIP archive");
    // Just the reserved name is needed: libzip and TFileStream open the file by name themselves.
    close(fd);
    Name = templ;
  }
  ~TTemporaryFile() { unlink(Name.c_str()); }
  TTemporaryFile(const TTemporaryFile &) = delete;
  TTemporaryFile &operator=(const TTemporaryFile &) = delete;
};

} // namespace

// The archive open for reading -------------------------------------------------------

struct TZelmarZip::TReader {
  zip_t *Archive = nullptr;
  TStreamSource Context;
  /* The stream read, owned or borrowed. */
  TStreamHolder Source;
  /* Member name (as UTF-8) to index, first entry of each name. */
  std::map<std::string, zip_uint64_t> Members;
  /* Entry names in archive order. */
  std::vector<std::string> Names;

  // The destructor body runs before the members are destroyed, so libzip lets go of the archive
  // while Context and Source, which its source points to, still exist.
  ~TReader()
  {
    if (Archive)
      zip_discard(Archive);
  }
};

// TMemoryStreamSaveOnDestroy ------------------------------------------------------

TZelmarZip::TMemoryStreamSaveOnDestroy::TMemoryStreamSaveOnDestroy(const std::string &PathInZip,
                                                                   TZelmarZip *Zip)
    : FPathInZip(PathInZip), FZip(Zip)
{
}

// Adds the data if Finish has not run yet. The TMemoryStream base is still intact at this point,
// so its contents can be copied. An exception must not leave a destructor, so a failure becomes a
// warning; callers that need to see the error call Finish themselves.
TZelmarZip::TMemoryStreamSaveOnDestroy::~TMemoryStreamSaveOnDestroy()
{
  try {
    Finish();
  } catch (const std::exception &E) {
    WriteWarning("", "Cannot add \"" + FPathInZip + "\" to ZIP: " + ExceptionDescription(E));
  }
}

void TZelmarZip::TMemoryStreamSaveOnDestroy::Finish()
{
  if (!FZip)
    return;
  TZelmarZip *zip = FZip;
  // Cleared before the write, so that the member is added at most once: a second Finish does
  // nothing, and when WriteFinished raises, the destructor does not try again.
  FZip = nullptr;
  zip->WriteFinished(this);
}

// TZelmarZip ----------------------------------------------------------------------

TZelmarZip::TZelmarZip() = default;

// Streams returned by WriteUrl belong to their users and can outlive the archive. Clearing their
// FZip makes their later Finish or destructor do nothing instead of calling into a destroyed
// object.
TZelmarZip::~TZelmarZip()
{
  for (TMemoryStreamSaveOnDestroy *s : FUnfinishedWrites) {
    WriteWarning(
        "", FormatWithDot("Unfinished writing to ZIP file \"%s\", aborting because TZelmarZip is destroyed",
                          {s->FPathInZip}));
    s->FZip = nullptr;
  }
  FUnfinishedWrites.clear();
  Close();
  UnregisterUrlProtocol();
}

void TZelmarZip::Open(const std::string &Url)
{
  // The download completes before OpenSource closes the current archive, so a failed download
  // leaves that archive open.
  OpenSource(Download(Url), Url);
}

void TZelmarZip::Open(TStream *Stream, bool OwnsStream)
{
  if (OwnsStream)
    OpenSource(TStreamPtr(Stream), "");
  else
    OpenSource(*Stream, "");
}

void TZelmarZip::Open(TStreamHolder Stream)
{
  OpenSource(std::move(Stream), "");
}

bool TZelmarZip::OwnsSourceStream() const
{
  return FReader && FReader->Source.Owns();
}

std::string TZelmarZip::InArchive() const
{
  return FUrl.empty() ? std::string() : " (\"" + UriDisplay(FUrl) + "\")";
}

void TZelmarZip::OpenSource(TStreamHolder Stream, const std::string &Url)
{
  // From here on the previous archive is gone. The new one is built in a local reader and moved to
  // FReader at the very end, so any exception in between frees it and leaves the object not open.
  Close();
  FUrl = Url;
  auto reader = std::make_unique<TReader>();
  reader->Source = std::move(Stream);
  if (reader->Source->Size() < 0) {
    // libzip seeks to the central directory: keep a seekable copy.
    try {
      // The old stream is read to its end before the assignment releases it.
      reader->Source = ReadGrowingStream(*reader->Source);
    } catch (const EReadError &E) { // MaxReadToEndSize
      // Rethrown as the type Open promises, with the position and failure kind carried over.
      throw EDownloadError("Cannot open ZIP archive: " + std::string(E.what()) + InArchive(), FUrl,
                           E.Position(), E.Failure());
    }
  }

  // libzip takes an empty source for a new, empty archive; a ZIP archive, even one
  // without members, holds at least its end of central directory record.
  if (reader->Source->Size() == 0)
    throw EDownloadError("Cannot open ZIP archive: the data is empty, not a ZIP archive" + InArchive(), FUrl,
                         {}, TDataFailure::dfBroken);

  // Both arguments live in the heap-allocated reader, so their addresses stay valid when the
  // reader is moved into FReader.
  zip_source_t *src = CreateStreamSource(reader->Context, *reader->Source);
  zip_error_t error;
  zip_error_init(&error);
  // ZIP_CHECKCONS compares each central directory entry with its local header,
  // so that a damaged directory fails here instead of losing members.
  reader->Archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!reader->Archive) {
    // libzip takes over the source only when opening succeeds; after a failure it must be freed
    // here.
    zip_source_free(src);
    // Copied out first, because the text can belong to the error object that is finalized two
    // lines below.
    std::string message = ZipErrorText(&error);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!reader->Context.Message.empty())
      message += " (" + reader->Context.Message + ")";
    // An end record in the tail shows that the data was meant as a ZIP archive, which separates a
    // damaged archive from some other kind of file in the message.
    if ((code == ZIP_ER_INCONS || code == ZIP_ER_NOZIP) && HasEndOfCentralDirectory(*reader->Source))
      message = "the central directory is damaged, " + message;
    throw EDownloadError("Cannot open ZIP archive: " + message + InArchive(), FUrl, {},
                         TDataFailure::dfBroken);
  }
  zip_error_fini(&error);

  const zip_int64_t count = zip_get_num_entries(reader->Archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *name = zip_get_name(reader->Archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name)
      throw EDownloadError(
          FormatWithDot("Cannot open ZIP archive: the central directory is damaged, entry %d: %s",
                        {static_cast<Int64>(i), std::string(zip_strerror(reader->Archive))}) +
              InArchive(),
          FUrl, {}, TDataFailure::dfBroken);
    reader->Names.emplace_back(name);
    // emplace keeps the index already stored for a repeated name. Entries a.txt, b.txt, a.txt give
    // three Names, but Members maps a.txt to 0 and b.txt to 1, so Read returns the first a.txt.
    reader->Members.emplace(name, static_cast<zip_uint64_t>(i));
  }
  FReader = std::move(reader);
  RebuildFiles();
}

void TZelmarZip::OpenEmpty()
{
  // Drops a reader and any entries still pending from earlier writing.
  Close();
  FWriting = true;
}

// Leaves the protocol registration and unfinished protocol writes alone. A write finished after
// this raises EZipNotOpen, unless OpenEmpty has been called in between, in which case it joins the
// new archive.
void TZelmarZip::Close()
{
  FUrl.clear();
  FPending.clear();
  FWriting = false;
  FReader.reset();
  // Must come last, since the lists are computed from FPending and FReader.
  RebuildFiles();
}

// Recomputes both name lists from scratch, so every change to FPending or FReader has to be
// followed by this call. "docs/" goes to FDirectories as "docs", a lone "/" is left out, and other
// names go to FFiles, repeated ones included.
void TZelmarZip::RebuildFiles()
{
  FFiles.clear();
  FDirectories.clear();
  auto add = [this](const std::string &Name) {
    if (Name.ends_with("/")) {
      if (Name.size() > 1)
        FDirectories.push_back(Name.substr(0, Name.size() - 1));
    } else
      FFiles.push_back(Name);
  };
  for (const TPendingEntry &e : FPending)
    add(e.Name);
  if (FReader)
    for (const std::string &n : FReader->Names)
      add(n);
}

Int64 TZelmarZip::FindMember(const std::string &Path) const
{
  if (!FReader)
    return -1;
  const auto it = FReader->Members.find(Path);
  return it == FReader->Members.end() ? -1 : static_cast<Int64>(it->second);
}

QWord TZelmarZip::MemberSize(const std::string &Path) const
{
  const Int64 index = FindMember(Path);
  zip_stat_t st;
  // An index of 0 or more implies that FReader is set, so the order of these tests guards the
  // dereference. Members still pending for writing have no reader and give 0.
  if (index < 0 || zip_stat_index(FReader->Archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_SIZE))
    return 0;
  return st.size;
}

TStreamPtr TZelmarZip::Read(const std::string &PathInZip)
{
  if (!IsOpenForReading())
    throw EZipNotOpen("Cannot read from ZIP, it is not open for reading");
  // Directory entries have no data to return, so they are reported as not found even when the
  // archive holds them.
  const Int64 index = PathInZip.ends_with("/") ? -1 : FindMember(PathInZip);
  if (index < 0)
    throw EDownloadError(FormatWithDot("File \"%s\" not found in the ZIP archive", {PathInZip}));
  const zip_uint64_t i = static_cast<zip_uint64_t>(index);
  const std::string archive = FUrl.empty() ? std::string() : " \"" + UriDisplay(FUrl) + "\"";
  auto damaged = [&](const std::string &What) {
    return EDownloadError(FormatWithDot("Cannot read \"%s\" from ZIP%s: %s", {PathInZip, InArchive(), What}),
                          FUrl, {}, TDataFailure::dfBroken);
  };

  zip_stat_t st;
  if (zip_stat_index(FReader->Archive, i, 0, &st) != 0)
    throw damaged(zip_strerror(FReader->Archive));
  // A negative setting acts as 0, which lets through empty members only.
  const Int64 limit = std::max<Int64>(Limits().MaxDecompressedSize, 0);
  auto tooLarge = [&]() {
    return EDownloadError(
        FormatWithDot("File \"%s\" in the ZIP archive%s exceeds the limit of %d bytes (MaxDecompressedSize)",
                      {PathInZip, archive, limit}),
        FUrl, {}, TDataFailure::dfTooLarge);
  };
  // The central directory declares the size and CRC-32: data that disagrees is
  // damaged (or made to expand), and is never returned.
  const bool knownSize = (st.valid & ZIP_STAT_SIZE) != 0;
  // Refuses by the declared size before anything is unpacked; the loop below still checks the real
  // size, as the declaration may be missing or untrue.
  if (knownSize && st.size > static_cast<zip_uint64_t>(limit))
    throw tooLarge();

  zip_file_t *f = zip_fopen_index(FReader->Archive, i, 0);
  if (!f)
    throw damaged(zip_strerror(FReader->Archive));
  struct TCloser {
    zip_file_t *F;
    // Closes the member on every way out, including the exceptions thrown in the loop.
    ~TCloser() { zip_fclose(F); }
  } closer{f};
  auto result = std::make_unique<TMemoryStream>();
  std::vector<Byte> buf(65536);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
    if (n < 0)
      throw damaged(zip_file_strerror(f));
    if (n == 0)
      break;
    // Tested before the chunk is stored, so the result never grows past the declared size. With
    // 100000 bytes declared, chunks of 65536 and 34464 pass, while a second chunk of 40000 would
    // make 105536 and is refused.
    if (knownSize && static_cast<zip_uint64_t>(result->Size() + n) > st.size)
      throw damaged(FormatWithDot("its data is larger than the %d bytes its entry declares",
                                  {static_cast<Int64>(st.size)}));
    // Matters for entries without a declared size; a declared one was already held to the limit
    // above.
    if (result->Size() + n > limit)
      throw tooLarge();
    crc = crc32(crc, buf.data(), static_cast<uInt>(n));
    result->WriteBuffer(buf.data(), n);
  }
  if (knownSize && static_cast<zip_uint64_t>(result->Size()) != st.size)
    throw damaged(FormatWithDot("its data has %d bytes where its entry declares %d",
                                {result->Size(), static_cast<Int64>(st.size)}));
  // uLong can be wider than 32 bits, so the sum is narrowed to the width of the entry's field
  // before comparing.
  if ((st.valid & ZIP_STAT_CRC) && static_cast<Cardinal>(crc) != st.crc)
    throw damaged("its data does not match the CRC-32 its entry declares");
  result->SetPosition(0);
  return result;
}

void TZelmarZip::CheckWritable(const char *Message) const
{
  if (!IsOpenForWriting())
    throw EZipNotOpen(Message);
}

void TZelmarZip::Write(const std::string &PathInZip, TStream *Stream, bool OwnsStream)
{
  if (OwnsStream) {
    // The stream is owned from this call on, so it is freed even when the archive turns out not to
    // be writable.
    Write(PathInZip, TStreamPtr(Stream));
    return;
  }
  CheckWritable("Cannot write to ZIP, it is not open for writing");
  // A borrowed stream may be gone or changed by the time Save packs the entries, so its data is
  // copied now. For a directory path the copy stays empty and AddPending drops it.
  auto copy = std::make_unique<TMemoryStream>();
  if (!PathInZip.ends_with("/"))
    CopyStreamToEnd(*Stream, *copy, true, 10000);
  AddPending(PathInZip, std::move(copy));
}

void TZelmarZip::Write(const std::string &PathInZip, TStreamPtr Stream)
{
  CheckWritable("Cannot write to ZIP, it is not open for writing");
  AddPending(PathInZip, std::move(Stream));
}

void TZelmarZip::AddPending(const std::string &PathInZip, TStreamPtr Data)
{
  TPendingEntry e;
  e.Name = PathInZip;
  // Data passed along with a directory name is not stored and is freed on return.
  if (!PathInZip.ends_with("/"))
    e.Data = std::move(Data);
  FPending.push_back(std::move(e));
  RebuildFiles();
}

void TZelmarZip::Write(const std::string &PathInZip, const std::string &Url)
{
  CheckWritable("Cannot write to ZIP, it is not open for writing");
  const std::string fileName = UriToFilenameSafe(Url);
  if (!fileName.empty()) {
    TPendingEntry e;
    e.Name = PathInZip;
    // Only the name is kept, so the file has to exist until Save, and Save packs the contents it
    // has then.
    e.LocalFile = fileName;
    FPending.push_back(std::move(e));
    RebuildFiles();
    return;
  }
  // Other URLs are fetched at once, so a download error is raised here and not from Save.
  TStreamPtr s = Download(Url);
  Write(PathInZip, std::move(s));
}

// Packs the pending entries and sends the result to Url. FPending is not changed, so more members
// can be added and the archive saved again. The target is opened only after zip_close has
// succeeded, so a failure while packing does not touch it.
void TZelmarZip::Save(const std::string &Url)
{
  CheckWritable("Cannot save ZIP, it is not open for writing");
  // Declared first and therefore destroyed last, after the stream reading the file has been
  // closed.
  TTemporaryFile temp;
  int errorCode = 0;
  // The temporary file already exists and is empty; truncating makes libzip start a new archive
  // instead of trying to parse it.
  zip_t *za = zip_open(temp.Name.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    const std::string message = ZipErrorText(&error);
    zip_error_fini(&error);
    throw Exception("Cannot create ZIP archive: " + message);
  }
  // Sources of stream entries read their streams during zip_close.
  std::vector<std::unique_ptr<TStreamSource>> sources;
  // Always throws. The message is put together before zip_discard, because its text comes from za,
  // and the sources must still exist while za is discarded.
  auto fail = [&](const std::string &What) {
    std::string message = What + ": " + zip_strerror(za);
    for (const auto &s : sources)
      if (!s->Message.empty())
        message += " (" + s->Message + ")";
    zip_discard(za);
    throw Exception(message);
  };
  for (const TPendingEntry &e : FPending) {
    if (e.Name.ends_with("/")) {
      // Adding the same directory twice is harmless, so that one error is passed over.
      if (zip_dir_add(za, e.Name.c_str(), ZIP_FL_ENC_UTF_8) < 0 &&
          zip_get_error(za)->zip_err != ZIP_ER_EXISTS)
        fail(FormatWithDot("Cannot add directory \"%s\" to ZIP", {e.Name}));
      continue;
    }
    zip_source_t *src;
    if (e.Data) {
      // Each source is allocated separately because libzip keeps its address, which must not
      // change when the vector grows.
      sources.push_back(std::make_unique<TStreamSource>());
      src = CreateStreamSource(*sources.back(), *e.Data);
    } else {
      // Start 0 and length -1 take the whole file.
      src = zip_source_file(za, e.LocalFile.c_str(), 0, -1);
      if (!src)
        fail(FormatWithDot("Cannot add file \"%s\" to ZIP", {e.LocalFile}));
    }
    // A later entry replaces an earlier one of the same name: writing a.txt twice saves one member
    // with the second data, although Files() lists the name twice until then and after. On success
    // za owns the source; on failure it is freed here.
    if (zip_file_add(za, e.Name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(src);
      fail(FormatWithDot("Cannot add \"%s\" to ZIP", {e.Name}));
    }
  }
  // The data of the entries is read and compressed here. Success frees za; after a failure za is
  // still valid, as fail needs it to be.
  if (zip_close(za) != 0)
    fail("Cannot write ZIP archive");

  TFileStream in(temp.Name, fmOpenRead);
  TStreamPtr out = UrlSaveStream(Url);
  CopyStreamToEnd(in, *out, false, 65536);
  // Finishing explicitly lets an error reach the caller. A target that is itself a member written
  // through a protocol would otherwise log it from its destructor.
  FinishStream(*out);
}

void TZelmarZip::RegisterUrlProtocol(const std::string &Protocol)
{
  if (!FRegisteredProtocol.empty())
    throw Exception(FormatWithDot("Cannot register ZIP as URL protocol \"%s\", already registered \"%s\"",
                                  {Protocol, FRegisteredProtocol}));
  // The events hold this object's address, so the protocol must be unregistered before the object
  // goes away, which the destructor does. The namespace qualifier is needed because the method of
  // the same name hides the function.
  TRegisteredProtocol *p =
      zelmar::RegisterUrlProtocol(Protocol, TUrlReadEvent::Method<&TZelmarZip::ReadUrl>(this),
                                  TUrlWriteEvent::Method<&TZelmarZip::WriteUrl>(this), true);
  p->ExistsEvent = TUrlExistsEvent::Method<&TZelmarZip::UrlExists>(this);
  p->FindFilesEvent = TUrlFindFilesEvent::Method<&TZelmarZip::FindFiles>(this);
  // Recorded after the registry has accepted the name; if it raises, the destructor will not
  // unregister a protocol registered by someone else.
  FRegisteredProtocol = Protocol;
}

void TZelmarZip::UnregisterUrlProtocol()
{
  if (FRegisteredProtocol.empty())
    return;
  zelmar::UnregisterUrlProtocol(FRegisteredProtocol);
  FRegisteredProtocol.clear();
}

TStreamPtr TZelmarZip::ReadUrl(const std::string &Url, std::string &MimeType)
{
  TStreamPtr s = Read(UrlToPathInArchive(Url));
  // Derived from the URL, not from the data, and set only once the member has been read.
  MimeType = UriMimeType(Url);
  return s;
}

TStreamPtr TZelmarZip::WriteUrl(const std::string &Url)
{
  auto s = std::make_unique<TMemoryStreamSaveOnDestroy>(UrlToPathInArchive(Url), this);
  // The caller owns the stream; the plain pointer here lets the destructor detach it. Whether the
  // archive is writable is checked when the stream is finished, not here.
  FUnfinishedWrites.push_back(s.get());
  return s;
}

void TZelmarZip::WriteFinished(TMemoryStreamSaveOnDestroy *Stream)
{
  // Removed before anything can raise, so the list never keeps a pointer to a stream that is about
  // to be freed.
  std::erase(FUnfinishedWrites, Stream);
  Stream->SetPosition(0);
  // Passed as borrowed, so the data is copied: the stream belongs to its user and may be in the
  // middle of its destructor.
  Write(Stream->FPathInZip, Stream, false);
}

TUriExists TZelmarZip::UrlExists(const std::string &Url)
{
  const std::string path = UrlToPathInArchive(Url);
  // The root of the archive is a directory even when there are no members.
  if (path.empty())
    return ueDirectory;
  const std::string bare = path.ends_with("/") ? path.substr(0, path.size() - 1) : path;
  // The slash keeps whole path parts apart. With the file a/b.txt, both "a" and "a/" give
  // ueDirectory and "a/b.txt" gives ueFile, while a file ab/c.txt does not make "a" exist.
  // Directories thus need no entry of their own.
  const std::string dirPrefix = bare + "/";
  for (const std::string &f : FFiles) {
    if (f == path)
      return ueFile;
    if (f.starts_with(dirPrefix))
      return ueDirectory;
  }
  for (const std::string &d : FDirectories)
    if (d == bare || d.starts_with(dirPrefix))
      return ueDirectory;
  return ueNotExists;
}

void TZelmarZip::FindFiles(const std::string &UrlPath, const std::string &Mask, TFoundFileMethod FileEvent,
                           bool &StopSearch)
{
  const std::string baseUrl = UriIncludeSlash(UrlPath);
  const std::string prefix = UrlToPathInArchive(baseUrl);
  std::set<std::string> reported;
  auto report = [&](TFileInfo &Info) {
    Info.Url = baseUrl + UriEncodePath(Info.Name);
    FileEvent(Info, StopSearch);
    return StopSearch;
  };
  auto reportDirectory = [&](const std::string &Name) {
    // Many members can share a directory, so it is reported the first time only. Empty names come
    // from paths with a leading slash and are skipped.
    if (Name.empty() || !MatchesMask(Name, Mask) || !reported.insert(Name).second)
      return false;
    TFileInfo info;
    info.Name = Name;
    info.Directory = true;
    return report(info);
  };
  // Copies: a handler may change the archive meanwhile.
  const std::vector<std::string> files = FFiles, directories = FDirectories;
  for (const std::string &f : files) {
    if (!f.starts_with(prefix))
      continue;
    const std::string rest = f.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
      if (reportDirectory(rest.substr(0, slash)))
        return;
    } else if (!rest.empty() && MatchesMask(rest, Mask)) {
      TFileInfo info;
      info.Name = rest;
      info.Size = MemberSize(f);
      if (report(info))
        return;
    }
  }
  // Adds directories that have an entry but no files. With the prefix "a/", the entry a/b/c gives
  // the length 3 - 2 = 1 and so "b"; for a/b no further slash is found, and the huge length is cut
  // by substr to the end, again "b".
  for (const std::string &d : directories)
    if (d.starts_with(prefix) &&
        reportDirectory(d.substr(prefix.size(), d.find('/', prefix.size()) - prefix.size())))
      return;
}

// Packing a directory ------------------------------------------------------------------

void ZipDirectory(const std::string &ZipUrl, const std::string &DirectoryUrl, bool IncludeDirectoryName)
{
  namespace fs = std::filesystem;
  // Empty when the target is not a local file, in which case the comparison with the files found
  // is skipped.
  std::string zipFile = UriToFilenameSafe(ZipUrl);
  if (!zipFile.empty())
    zipFile = fs::absolute(zipFile).lexically_normal().string();

  std::string directory = UriToFilenameSafe(DirectoryUrl);
  if (directory.empty())
    throw Exception(FormatWithDot("Cannot zip directory \"%s\", it is not a valid file URL", {DirectoryUrl}));
  directory = fs::absolute(directory).lexically_normal().string();
  // Normalizing keeps a trailing slash, which would make the last path part empty below. The size
  // test leaves the root "/" as it is.
  while (directory.size() > 1 && directory.ends_with("/"))
    directory.pop_back();
  // For /data/pics, parent is "/data/". The file /data/pics/x.png is then named pics/x.png when
  // the directory name is included, and x.png when it is not.
  const size_t slash = directory.rfind('/');
  const std::string parent = slash == std::string::npos ? "" : directory.substr(0, slash + 1);

  TZelmarZip zip;
  zip.OpenEmpty();
  std::unique_ptr<TFileInfoList> files(
      FindFilesList(FilenameToUriSafe(directory), "*", false, {TFindFilesOption::ffRecursive}));
  for (const TFileInfo &f : *files) {
    std::error_code ec;
    // Comparing paths works even if the target does not exist yet; equivalent also recognizes the
    // same file under another path, such as a link. The error code overload keeps a missing target
    // from raising.
    if (!zipFile.empty() && (fs::absolute(f.AbsoluteName).lexically_normal().string() == zipFile ||
                             fs::equivalent(f.AbsoluteName, zipFile, ec))) {
      WriteWarning("Package",
                   FormatWithDot("Directory to zip contains also the target zip file \"%s\", not packing (to "
                                 "avoid possible reading and writing the file at the same time)",
                                 {f.AbsoluteName}));
      continue;
    }
    const std::string base = IncludeDirectoryName ? parent : directory + "/";
    std::string path = f.AbsoluteName;
    if (path.starts_with(base))
      path.erase(0, base.size());
    zip.Write(path, f.Url);
  }
  // Local files queued above are read during this call, so they have to remain in place until it
  // returns.
  zip.Save(ZipUrl);
}

} // namespace zelmar
