#pragma once
// Fixed-width numbers and float vectors read from and written to streams in
// little- or big-endian order. Reads raise EReadError "Stream read error" when the
// stream ends early; writes raise EWriteError "Stream write error".

#include "engine/base/base_types.h"
#include "engine/base/streams.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

#define ZELMAR_ENDIAN_ROUTINES(Name, Type)                                                                   \
  void ReadLE##Name(TStream &Stream, Type &Value);                                                           \
  void ReadBE##Name(TStream &Stream, Type &Value);                                                           \
  void Read##Name(TStream &Stream, Type &Value, bool IsLittleEndian);                                        \
  void WriteLE##Name(TStream &Stream, Type Value);                                                           \
  void WriteBE##Name(TStream &Stream, Type Value);

ZELMAR_ENDIAN_ROUTINES(UInt16, std::uint16_t)
ZELMAR_ENDIAN_ROUTINES(UInt32, std::uint32_t)
ZELMAR_ENDIAN_ROUTINES(UInt64, std::uint64_t)
ZELMAR_ENDIAN_ROUTINES(Int16, std::int16_t)
ZELMAR_ENDIAN_ROUTINES(Int32, std::int32_t)
ZELMAR_ENDIAN_ROUTINES(Int64, std::int64_t)
ZELMAR_ENDIAN_ROUTINES(Single, Single)
ZELMAR_ENDIAN_ROUTINES(Double, Double)

#undef ZELMAR_ENDIAN_ROUTINES

/* The components one after another (X, Y, Z, W), each a little-endian Single. */
void ReadLEVector2(TStream &Stream, TVector2 &Value);
void ReadLEVector3(TStream &Stream, TVector3 &Value);
void ReadLEVector4(TStream &Stream, TVector4 &Value);

} // namespace zelmar
