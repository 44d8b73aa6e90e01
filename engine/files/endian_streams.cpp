#include "engine/files/endian_streams.h"

#include <bit>
#include <cstring>

namespace zelmar {

namespace {

template <class T> void ReadOrdered(TStream &Stream, T &Value, bool Little)
{
  Byte b[sizeof(T)];
  Stream.ReadBuffer(b, sizeof(T));
  if (Little != (std::endian::native == std::endian::little))
    for (size_t i = 0; i < sizeof(T) / 2; ++i)
      std::swap(b[i], b[sizeof(T) - 1 - i]);
  std::memcpy(&Value, b, sizeof(T));
}

template <class T> void WriteOrdered(TStream &Stream, T Value, bool Little)
{
  Byte b[sizeof(T)];
  std::memcpy(b, &Value, sizeof(T));
  if (Little != (std::endian::native == std::endian::little))
    for (size_t i = 0; i < sizeof(T) / 2; ++i)
      std::swap(b[i], b[sizeof(T) - 1 - i]);
  Stream.WriteBuffer(b, sizeof(T));
}

} // namespace

#define ZELMAR_ENDIAN_ROUTINES(Name, Type)                                                                   \
  void ReadLE##Name(TStream &Stream, Type &Value)                                                            \
  {                                                                                                          \
    ReadOrdered(Stream, Value, true);                                                                        \
  }                                                                                                          \
  void ReadBE##Name(TStream &Stream, Type &Value)                                                            \
  {                                                                                                          \
    ReadOrdered(Stream, Value, false);                                                                       \
  }                                                                                                          \
  void Read##Name(TStream &Stream, Type &Value, bool IsLittleEndian)                                         \
  {                                                                                                          \
    if (IsLittleEndian)                                                                                      \
      ReadLE##Name(Stream, Value);                                                                           \
    else                                                                                                     \
      ReadBE##Name(Stream, Value);                                                                           \
  }                                                                                                          \
  void WriteLE##Name(TStream &Stream, Type Value)                                                            \
  {                                                                                                          \
    WriteOrdered(Stream, Value, true);                                                                       \
  }                                                                                                          \
  void WriteBE##Name(TStream &Stream, Type Value)                                                            \
  {                                                                                                          \
    WriteOrdered(Stream, Value, false);                                                                      \
  }

ZELMAR_ENDIAN_ROUTINES(UInt16, std::uint16_t)
ZELMAR_ENDIAN_ROUTINES(UInt32, std::uint32_t)
ZELMAR_ENDIAN_ROUTINES(UInt64, std::uint64_t)
ZELMAR_ENDIAN_ROUTINES(Int16, std::int16_t)
ZELMAR_ENDIAN_ROUTINES(Int32, std::int32_t)
ZELMAR_ENDIAN_ROUTINES(Int64, std::int64_t)
ZELMAR_ENDIAN_ROUTINES(Single, Single)
ZELMAR_ENDIAN_ROUTINES(Double, Double)

void ReadLEVector2(TStream &Stream, TVector2 &Value)
{
  ReadLESingle(Stream, Value.X);
  ReadLESingle(Stream, Value.Y);
}

void ReadLEVector3(TStream &Stream, TVector3 &Value)
{
  ReadLESingle(Stream, Value.X);
  ReadLESingle(Stream, Value.Y);
  ReadLESingle(Stream, Value.Z);
}

void ReadLEVector4(TStream &Stream, TVector4 &Value)
{
  ReadLESingle(Stream, Value.X);
  ReadLESingle(Stream, Value.Y);
  ReadLESingle(Stream, Value.Z);
  ReadLESingle(Stream, Value.W);
}

} // namespace zelmar
