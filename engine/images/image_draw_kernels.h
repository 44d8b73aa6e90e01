#pragma once
// Row kernels of DrawFrom's dmBlend for an RGBA source. Not part of the library's interface.
//
// Each writes, per colour component, BLEND(d, s, a) = d * (255 - a) / 255 + s * a / 255 with both
// divisions truncating, exactly as the per-pixel routine does; the destination alpha is kept.

#include <cstddef>

#include "engine/base/base_types.h"

namespace zelmar::image_internal {

/* Count RGBA source pixels blended onto Count RGBA destination pixels. */
void BlendRowRGBAOntoRGBA(Byte *Dest, const Byte *Source, std::size_t Count);
/* Count RGBA source pixels blended onto Count RGB destination pixels. */
void BlendRowRGBAOntoRGB(Byte *Dest, const Byte *Source, std::size_t Count);

/* The portable versions, used where SSE2 is missing and for the pixels after the last block of 4. */
void BlendRowRGBAOntoRGBAScalar(Byte *Dest, const Byte *Source, std::size_t Count);
void BlendRowRGBAOntoRGBScalar(Byte *Dest, const Byte *Source, std::size_t Count);

} // namespace zelmar::image_internal
