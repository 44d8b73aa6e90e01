#pragma once
// The engine's stream classes: abstract TStream with Read/Write/Seek/Size/Position,
// and the handle, file, memory and string streams. Not iostreams.

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  ZELMAR_CLASS_NAME(TStream)
public:
  /* Reads at most Count bytes; returns how many were read, 0 at the end. */
  virtual Int64 Read(void *Buffer, Int64 Count) = 0;
  /* Writes at most Count bytes; returns how many were written. */
  virtual Int64 Write(const void *Buffer, Int64 Count) = 0;
  /* Moves the position and returns the new one. A stream that cannot seek
     raises EStreamError (asking for the current position always works). */
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
  /* The size in bytes; -1 when the stream cannot tell. */
  virtual Int64 Size();
  /* Changes the size; raises EStreamError when the stream cannot. */
  virtual void SetSize(Int64 NewSize);

  Int64 Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(Int64 Value) { Seek(Value, TSeekOrigin::soBeginning); }

  /* Read or write exactly Count bytes; raise EReadError ("Stream read error")
     or EWriteError ("Stream write error") otherwise. */
  void ReadBuffer(void *Buffer, Int64 Count);
  void WriteBuffer(const void *Buffer, Int64 Count);

  /* Copies Count bytes from Source (Count = 0: the whole of Source from its start).
     Returns the number of bytes copied. */
  Int64 CopyFrom(TStream &Source, Int64 Count);
};

using TStreamPtr = std::unique_ptr<TStream>;

/* Reads and writes an operating-system file descriptor; optionally owns it. */
class THandleStream : public TStream {
  ZELMAR_CLASS_NAME(THandleStream)
public:
  explicit THandleStream(int Handle, bool OwnsHandle = false) : FHandle(Handle), FOwnsHandle(OwnsHandle) {}
  ~THandleStream() override;
  int Handle() const { return FHandle; }
  Int64 Read(void *Buffer, Int64 Count) override;
  Int64 Write(const void *Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override;
  void SetSize(Int64 NewSize) override;

protected:
  int FHandle;
  bool FOwnsHandle;
};

/* File open modes, combinable with the share flags (ignored on this platform). */
enum : Word {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
  fmShareDenyNone = 0x0040,
  fmShareDenyWrite = 0x0020,
  fmShareExclusive = 0x0010,
};

/* A file opened by name. Raises EFOpenError "Unable to open file "%s"" or
   EFCreateError "Unable to create file "%s"" (with the system's reason). */
class TFileStream : public THandleStream {
  ZELMAR_CLASS_NAME(TFileStream)
public:
  TFileStream(const std::string &FileName, Word Mode);
  const std::string &FileName() const { return FFileName; }
  /* Flushes the file's data to the disk (fsync); raises EWriteError on failure. */
  void Sync();

private:
  std::string FFileName;
};

/* Bytes in one block of memory. */
class TMemoryStream : public TStream {
  ZELMAR_CLASS_NAME(TMemoryStream)
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream &) = delete;
  TMemoryStream &operator=(const TMemoryStream &) = delete;

  Int64 Read(void *Buffer, Int64 Count) override;
  Int64 Write(const void *Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSize; }
  void SetSize(Int64 NewSize) override;

  Byte *Memory() { return FMemory; }
  const Byte *Memory() const { return FMemory; }
  void Clear();
  /* Replaces the content with the whole of Source (from its start when it can seek). */
  void LoadFromStream(TStream &Source);
  /* Reads at most Count bytes from Source (from its current position) straight into
     this stream's memory after its end, growing it once for them (no zero fill, no
     intermediate buffer); returns how many came before Source ended. The position
     stays where it was. */
  Int64 AppendFrom(TStream &Source, Int64 Count);
  void SaveToStream(TStream &Dest);
  void LoadFromFile(const std::string &FileName);
  void SaveToFile(const std::string &FileName);
  /* The content as a string of bytes. */
  std::string DataString() const
  {
    return std::string(reinterpret_cast<const char *>(FMemory), static_cast<size_t>(FSize));
  }

private:
  /* At least NewCapacity, doubling the old capacity: for writes piece by piece. */
  void Reserve(Int64 NewCapacity);
  /* Exactly NewCapacity (rounded to whole huge pages for a mapped block). */
  void Grow(Int64 NewCapacity);
  Byte *FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FCapacity = 0;
  Int64 FPosition = 0;
};

/* A memory stream built from, and read back as, a string. */
class TStringStream : public TMemoryStream {
  ZELMAR_CLASS_NAME(TStringStream)
public:
  TStringStream() = default;
  explicit TStringStream(std::string_view Data);
};

/* A read-only view of memory the caller keeps alive. */
class TReadOnlyMemoryStream : public TStream {
  ZELMAR_CLASS_NAME(TReadOnlyMemoryStream)
public:
  TReadOnlyMemoryStream(const void *Data, Int64 Size) : FData(static_cast<const Byte *>(Data)), FSize(Size) {}
  Int64 Read(void *Buffer, Int64 Count) override;
  Int64 Write(const void *Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSize; }
  const Byte *Memory() const { return FData; }

private:
  const Byte *FData;
  Int64 FSize;
  Int64 FPosition = 0;
};

} // namespace zelmar
