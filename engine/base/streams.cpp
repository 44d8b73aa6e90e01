/*
 * Moves bytes between descriptors, named files and memory on top of three primitives: read, write
 * and seek. The exact-count loops of the base class turn the partial transfers these allow into
 * complete ones or an exception, and copying, loading and saving build on them. A memory stream
 * keeps one block, from the heap when small and mapped when large, and its capacity alone tells
 * which allocator the block belongs to. An atomic counter shared by all streams tracks the mapped
 * bytes.
 */
#include "engine/base/streams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/large_blocks.h"
#include "engine/base/memory_streams_usage.h"

namespace zelmar {

Int64 TStream::Size()
{
  // The position is saved first and put back last, because measuring moves it to the end.
  const Int64 pos = Seek(0, TSeekOrigin::soCurrent);
  const Int64 end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

void TStream::SetSize(Int64)
{
  throw EStreamError(ClassName() + " cannot change its size");
}

// Read may return less than was asked for, so the loop goes on with the rest: a request for 10
// bytes that yields 4 asks next for 6. Bytes already stored stay in Buffer when the data ends
// early.
void TStream::ReadBuffer(void *Buffer, Int64 Count)
{
  auto *p = static_cast<Byte *>(Buffer);
  while (Count > 0) {
    const Int64 r = Read(p, Count);
    if (r <= 0) {
      // The data ends here: say where, when the stream can tell.
      TDataPosition end;
      // Asking for the position can itself raise, for example on a pipe; the read error is then
      // reported with a default position instead of being replaced by a seek error.
      try {
        end = TDataPosition::AtOffset(Position());
      } catch (const EStreamError &) {
      }
      throw EReadError("Stream read error", "", end);
    }
    p += r;
    Count -= r;
  }
}

void TStream::WriteBuffer(const void *Buffer, Int64 Count)
{
  auto *p = static_cast<const Byte *>(Buffer);
  while (Count > 0) {
    const Int64 w = Write(p, Count);
    if (w <= 0)
      throw EWriteError("Stream write error");
    p += w;
    Count -= w;
  }
}

Int64 TStream::CopyFrom(TStream &Source, Int64 Count)
{
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  constexpr Int64 BufferSize = 65536;
  auto buffer = std::make_unique<Byte[]>(BufferSize);
  Int64 copied = 0;
  while (copied < Count) {
    // The last piece is shortened: 150000 bytes go as 65536, 65536 and 18928. A source that ends
    // before Count raises in ReadBuffer, with the earlier pieces already written.
    const Int64 n = std::min(BufferSize, Count - copied);
    Source.ReadBuffer(buffer.get(), n);
    WriteBuffer(buffer.get(), n);
    copied += n;
  }
  return copied;
}

// THandleStream ---------------------------------------------------------------

THandleStream::~THandleStream()
{
  if (FOwnsHandle && FHandle >= 0)
    close(FHandle);
}

Int64 THandleStream::Read(void *Buffer, Int64 Count)
{
  for (;;) {
    const ssize_t r = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    if (r >= 0)
      return r;
    // A signal that interrupts the call before data moves is not the end of the data, so the call
    // is repeated.
    if (errno != EINTR)
      return 0;
  }
}

Int64 THandleStream::Write(const void *Buffer, Int64 Count)
{
  for (;;) {
    const ssize_t w = ::write(FHandle, Buffer, static_cast<size_t>(Count));
    if (w >= 0)
      return w;
    if (errno != EINTR)
      return 0;
  }
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
  const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  const off_t r = lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (r < 0)
    throw EStreamError(ClassName() + " cannot seek: " + std::strerror(errno));
  return r;
}

Int64 THandleStream::Size()
{
  // Only a regular file reports its size here; for pipes, terminals and devices the -1 makes
  // LoadFromStream read until the data ends.
  struct stat st;
  if (fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode))
    return st.st_size;
  return -1;
}

void THandleStream::SetSize(Int64 NewSize)
{
  if (ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(ClassName() + " cannot change its size: " + std::strerror(errno));
}

// TFileStream -----------------------------------------------------------------

namespace {

int OpenFile(const std::string &FileName, Word Mode)
{
  // The system would stop the name at the first NUL: another file.
  if (FileName.find('\0') != std::string::npos) {
    // The constructor builds its message from errno, so a refusal made here has to set it as a
    // failed open would.
    errno = EINVAL;
    return -1;
  }
  if ((Mode & 0xFF00) == fmCreate)
    return ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int flags = O_CLOEXEC;
  // Only the two low bits choose the access, so share flags drop out: fmOpenReadWrite with
  // fmShareDenyWrite is 0x0022, and 0x0022 & 0x3 is 2.
  switch (Mode & 0x3) {
  case fmOpenWrite:
    flags |= O_WRONLY;
    break;
  case fmOpenReadWrite:
    flags |= O_RDWR;
    break;
  default:
    flags |= O_RDONLY;
    break;
  }
  return ::open(FileName.c_str(), flags);
}

} // namespace

TFileStream::TFileStream(const std::string &FileName, Word Mode)
    : THandleStream(-1, true), FFileName(FileName)
{
  FHandle = OpenFile(FileName, Mode);
  if (FHandle < 0) {
    const std::string reason = std::strerror(errno);
    if ((Mode & 0xFF00) == fmCreate)
      throw EFCreateError("Unable to create file \"" + FileName + "\": " + reason);
    throw EFOpenError("Unable to open file \"" + FileName + "\": " + reason);
  }
  struct stat st;
  if (fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(FHandle);
    // The base part is already constructed, so its destructor runs when this constructor throws;
    // -1 keeps it from closing the descriptor a second time.
    FHandle = -1;
    throw EFOpenError("Unable to open file \"" + FileName + "\": Is a directory");
  }
}

void TFileStream::Sync()
{
  if (fsync(FHandle) != 0)
    throw EWriteError("Cannot sync file \"" + FFileName + "\": " + std::strerror(errno));
}

// TMemoryStream ---------------------------------------------------------------

namespace {

/* Memory of at least this size is mapped in whole huge pages (large_blocks.h). */
constexpr Int64 MappedMemoryMinimum = Int64(LargeBlockMinimum);
constexpr Int64 HugePageSize = Int64(LargeBlockPageSize);

// Streams on different threads change this total; relaxed order is enough because no other data is
// published through it.
std::atomic<Int64> GMappedBytes{0};

/* A 2 MiB-aligned block of at least Size bytes (a multiple of HugePageSize),
   its content undefined; Size becomes its length. A block a stream freed before
   is reused: no page faults, no zeroing by the system. */
Byte *MapMemory(Int64 &Size)
{
  std::size_t Length = static_cast<size_t>(Size);
  Byte *Result = TakeLargeBlock(Length);
  // The block may be longer than requested. Its real length becomes the stream's capacity, the
  // value handed back on release.
  Size = static_cast<Int64>(Length);
  GMappedBytes.fetch_add(Size, std::memory_order_relaxed);
  return Result;
}

/* Frees a block of a memory stream, mapped or from the heap by its capacity. */
void FreeMemoryStreamBlock(Byte *Memory, Int64 Capacity)
{
  // The limit must match the one in Grow. A stream without memory has capacity 0 and ends in
  // free(nullptr), which does nothing.
  if (Capacity >= MappedMemoryMinimum) {
    ReleaseLargeBlock(Memory, static_cast<size_t>(Capacity));
    GMappedBytes.fetch_sub(Capacity, std::memory_order_relaxed);
  } else
    std::free(Memory);
}

} // namespace

Int64 MemoryStreamsMappedBytes()
{
  return GMappedBytes.load(std::memory_order_relaxed);
}

TMemoryStream::~TMemoryStream()
{
  FreeMemoryStreamBlock(FMemory, FCapacity);
}

void TMemoryStream::Reserve(Int64 NewCapacity)
{
  if (NewCapacity <= FCapacity)
    return;
  // Doubling: a stream written piece by piece is copied at most about once in all.
  Grow(std::max({NewCapacity, FCapacity * 2, Int64(256)}));
}

void TMemoryStream::Grow(Int64 NewCapacity)
{
  if (NewCapacity <= FCapacity)
    return;
  // The bound leaves room for the rounding below without overflowing Int64.
  if (NewCapacity > std::numeric_limits<Int64>::max() / 4)
    throw std::bad_alloc();
  if (NewCapacity < MappedMemoryMinimum) {
    // The old capacity is smaller still, so an old block came from the heap too and realloc may
    // take it. If realloc fails, the old block and the stream stay intact.
    void *p = std::realloc(FMemory, static_cast<size_t>(NewCapacity));
    if (!p)
      throw std::bad_alloc();
    FMemory = static_cast<Byte *>(p);
    FCapacity = NewCapacity;
    return;
  }
  Int64 Capacity = (NewCapacity + HugePageSize - 1) / HugePageSize * HugePageSize;
  Byte *p = MapMemory(Capacity);
  if (FSize > 0)
    std::memcpy(p, FMemory, static_cast<size_t>(FSize));
  FreeMemoryStreamBlock(FMemory, FCapacity);
  FMemory = p;
  FCapacity = Capacity;
}

void TMemoryStream::SetSize(Int64 NewSize)
{
  if (NewSize < 0)
    throw EStreamError("Invalid memory stream size");
  Reserve(NewSize);
  // Memory beyond FSize is undefined or left over from a larger size, so the added part is
  // cleared.
  if (NewSize > FSize)
    std::memset(FMemory + FSize, 0, static_cast<size_t>(NewSize - FSize));
  FSize = NewSize;
  if (FPosition > FSize)
    FPosition = FSize;
}

Int64 TMemoryStream::Read(void *Buffer, Int64 Count)
{
  const Int64 n = std::max<Int64>(0, std::min(Count, FSize - FPosition));
  if (n > 0) {
    std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(n));
    FPosition += n;
  }
  return n;
}

Int64 TMemoryStream::Write(const void *Buffer, Int64 Count)
{
  if (Count <= 0)
    return 0;
  const Int64 end = FPosition + Count;
  if (end > FCapacity)
    Reserve(end);
  // With 4 bytes stored and the position at 10, writing 3 bytes clears offsets 4 to 9 and makes
  // the size 13.
  if (FPosition > FSize) // written after a seek beyond the end: the gap reads as zeros
    std::memset(FMemory + FSize, 0, static_cast<size_t>(FPosition - FSize));
  std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  if (end > FSize)
    FSize = end;
  return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
  Int64 p = Origin == TSeekOrigin::soBeginning ? Offset
            : Origin == TSeekOrigin::soCurrent ? FPosition + Offset
                                               : FSize + Offset;
  // A position before the start becomes 0, but one beyond the end is kept: Read yields nothing
  // there, and Write fills the gap.
  if (p < 0)
    p = 0;
  FPosition = p;
  return p;
}

void TMemoryStream::Clear()
{
  FreeMemoryStreamBlock(FMemory, FCapacity);
  FMemory = nullptr;
  FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream &Source)
{
  Clear();
  const Int64 size = Source.Size();
  if (size >= 0) {
    Source.SetPosition(0);
    Reserve(size);
    if (size > 0)
      Source.ReadBuffer(FMemory, size);
    // Set after the read, so a source that fails midway leaves this stream with size 0.
    FSize = size;
  } else {
    Byte buf[65536];
    Int64 r;
    while ((r = Source.Read(buf, sizeof(buf))) > 0)
      Write(buf, r);
  }
  FPosition = 0;
}

Int64 TMemoryStream::AppendFrom(TStream &Source, Int64 Count)
{
  if (Count <= 0)
    return 0;
  if (Count > std::numeric_limits<Int64>::max() / 4 - FSize)
    throw std::bad_alloc();
  // The exact size: a block that is then filled whole is grown once.
  Grow(FSize + Count);
  Int64 Done = 0;
  while (Done < Count) {
    const Int64 r = Source.Read(FMemory + FSize, Count - Done);
    if (r <= 0)
      break;
    // Counted piece by piece: bytes that have arrived stay in the stream even if a later read
    // raises.
    FSize += r;
    Done += r;
  }
  return Done;
}

void TMemoryStream::SaveToStream(TStream &Dest)
{
  if (FSize > 0)
    Dest.WriteBuffer(FMemory, FSize);
}

void TMemoryStream::LoadFromFile(const std::string &FileName)
{
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string &FileName)
{
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

TStringStream::TStringStream(std::string_view Data)
{
  if (!Data.empty())
    WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  SetPosition(0);
}

// TReadOnlyMemoryStream -------------------------------------------------------

Int64 TReadOnlyMemoryStream::Read(void *Buffer, Int64 Count)
{
  const Int64 n = std::max<Int64>(0, std::min(Count, FSize - FPosition));
  if (n > 0) {
    std::memcpy(Buffer, FData + FPosition, static_cast<size_t>(n));
    FPosition += n;
  }
  return n;
}

Int64 TReadOnlyMemoryStream::Write(const void *, Int64)
{
  throw EWriteError("Cannot write to a read-only memory stream");
}

Int64 TReadOnlyMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
  Int64 p = Origin == TSeekOrigin::soBeginning ? Offset
            : Origin == TSeekOrigin::soCurrent ? FPosition + Offset
                                               : FSize + Offset;
  // Clamped at both ends, unlike in TMemoryStream, since no write can fill a gap here.
  FPosition = std::clamp<Int64>(p, 0, FSize);
  return FPosition;
}

} // namespace zelmar
