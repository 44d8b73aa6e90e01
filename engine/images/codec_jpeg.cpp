// JPEG through libjpeg(-turbo). libjpeg reports errors through a callback that
// must not return; it jumps back to a setjmp taken in a small function that owns
// no destructible objects, so no C++ exception crosses libjpeg's frames.

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "engine/base/log.h"
#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr Info)
{
  TJpegError *E = reinterpret_cast<TJpegError *>(Info->err);
  E->Manager.format_message(Info, E->Message);
  std::longjmp(E->Jump, 1);
}

/* Warnings are not errors: corrupt data that libjpeg can still decode. Nothing is
   written from inside libjpeg; the caller logs after it returns. */
void JpegOutputMessage(j_common_ptr) {}

void InitError(TJpegError &E)
{
  jpeg_std_error(&E.Manager);
  E.Manager.error_exit = JpegErrorExit;
  E.Manager.output_message = JpegOutputMessage;
  E.Message[0] = 0;
}

struct TJpegRead {
  jpeg_decompress_struct Info;
  TJpegError Error;
  const Byte *Data;
  unsigned long Size;
  J_COLOR_SPACE ColorOrder; // JCS_EXT_RGB or JCS_EXT_BGR
  Byte *TopRow;             // rows reached from the top one by Stride bytes
  std::ptrdiff_t Stride;
  bool Created;
};

/* Reads the header; false after a libjpeg error. */
bool JpegReadHeader(TJpegRead *C)
{
  if (setjmp(C->Error.Jump))
    return false;
  jpeg_create_decompress(&C->Info);
  C->Created = true;
  jpeg_mem_src(&C->Info, C->Data, C->Size);
  jpeg_read_header(&C->Info, TRUE);
  return true;
}

/* Chooses the output colours and starts decompression; false after a libjpeg error. */
bool JpegStart(TJpegRead *C)
{
  if (setjmp(C->Error.Jump))
    return false;
  if (C->Info.jpeg_color_space == JCS_GRAYSCALE)
    C->Info.out_color_space = JCS_GRAYSCALE;
  else if (C->Info.jpeg_color_space == JCS_CMYK || C->Info.jpeg_color_space == JCS_YCCK)
    C->Info.out_color_space = JCS_CMYK;
  else
    C->Info.out_color_space = C->ColorOrder;
  jpeg_start_decompress(&C->Info);
  return true;
}

/* Reads every scanline into the rows, several at a time (as libjpeg prefers: a
   single row costs an extra copy with merged upsampling); false after a libjpeg
   error. */
bool JpegReadRows(TJpegRead *C)
{
  if (setjmp(C->Error.Jump))
    return false;
  const JDIMENSION Height = C->Info.output_height;
  while (C->Info.output_scanline < Height) {
    JSAMPROW Rows[16];
    const JDIMENSION Count = std::min<JDIMENSION>(16, Height - C->Info.output_scanline);
    for (JDIMENSION K = 0; K < Count; K++)
      Rows[K] = C->TopRow + C->Stride * std::ptrdiff_t(C->Info.output_scanline + K);
    jpeg_read_scanlines(&C->Info, Rows, Count);
  }
  jpeg_finish_decompress(&C->Info);
  return true;
}

/* Decodes Data. Place(Width, Height, Gray) is called once, after the header passed
   the pixel budget, and returns where the rows go (TKitDirectRows); colour rows are
   written in ColorOrder (JCS_EXT_RGB or JCS_EXT_BGR). Every row is written, also
   for damaged data that libjpeg decodes as far as it can (with a warning logged). */
template <class TPlace> void DecodeJpeg(std::span<const Byte> Data, J_COLOR_SPACE ColorOrder, TPlace Place)
{
  TJpegRead C{};
  InitError(C.Error);
  C.Info.err = &C.Error.Manager;
  C.Data = Data.data();
  C.Size = static_cast<unsigned long>(Data.size());
  C.ColorOrder = ColorOrder;
  std::string Failure;
  std::unique_ptr<Byte[]> Cmyk;
  TKitDirectRows Target{};
  bool Started = JpegReadHeader(&C);
  if (Started) {
    try {
      // The budget applies before libjpeg allocates its whole-image buffers.
      CheckImageSize(C.Info.image_width, C.Info.image_height, 1, 3);
    } catch (...) {
      jpeg_destroy_decompress(&C.Info);
      throw;
    }
    Started = JpegStart(&C);
  }
  if (Started) {
    try {
      const Cardinal W = C.Info.output_width, H = C.Info.output_height;
      Target = Place(W, H, C.Info.out_color_space == JCS_GRAYSCALE);
      if (C.Info.out_color_space == JCS_CMYK) {
        Cmyk = std::make_unique_for_overwrite<Byte[]>(std::size_t(W) * H * 4);
        C.TopRow = Cmyk.get();
        C.Stride = std::ptrdiff_t(W) * 4;
      } else {
        C.TopRow = Target.TopRow;
        C.Stride = Target.RowStride;
      }
    } catch (...) {
      jpeg_destroy_decompress(&C.Info);
      throw;
    }
    if (!JpegReadRows(&C))
      Failure = C.Error.Message;
  } else
    Failure = C.Error.Message;
  const long Warnings = C.Error.Manager.num_warnings;
  const Cardinal Width = C.Info.output_width, Height = C.Info.output_height;
  if (C.Created)
    jpeg_destroy_decompress(&C.Info);
  if (!Failure.empty())
    throw ECodecKitError("JPEG error: " + Failure);
  if (Warnings > 0)
    WriteWarning("JPEG", "Corrupt JPEG data, decoded as far as possible");
  if (Cmyk) {
    // Adobe files store inverted CMYK: 255 is no ink.
    const int Red = ColorOrder == JCS_EXT_RGB ? 0 : 2, Blue = 2 - Red;
    for (Cardinal Y = 0; Y < Height; Y++) {
      const Byte *S = Cmyk.get() + std::size_t(Y) * Width * 4;
      Byte *D = Target.TopRow + Target.RowStride * std::ptrdiff_t(Y);
      for (Cardinal X = 0; X < Width; X++, S += 4, D += 3) {
        D[Red] = Byte(S[0] * S[3] / 255);
        D[1] = Byte(S[1] * S[3] / 255);
        D[Blue] = Byte(S[2] * S[3] / 255);
      }
    }
  }
}

struct TJpegWrite {
  jpeg_compress_struct Info;
  TJpegError Error;
  const Byte *Input;
  std::size_t Stride;
  JDIMENSION Width, Height;
  bool Gray;
  unsigned char *OutBuffer;
  unsigned long OutSize;
  bool Created;
};

bool JpegCompress(TJpegWrite *C)
{
  if (setjmp(C->Error.Jump))
    return false;
  jpeg_create_compress(&C->Info);
  C->Created = true;
  jpeg_mem_dest(&C->Info, &C->OutBuffer, &C->OutSize);
  C->Info.image_width = C->Width;
  C->Info.image_height = C->Height;
  C->Info.input_components = C->Gray ? 1 : 3;
  C->Info.in_color_space = C->Gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(&C->Info);
  jpeg_set_quality(&C->Info, 90, TRUE);
  jpeg_start_compress(&C->Info, TRUE);
  while (C->Info.next_scanline < C->Info.image_height) {
    JSAMPROW Row = const_cast<JSAMPROW>(C->Input + C->Stride * C->Info.next_scanline);
    jpeg_write_scanlines(&C->Info, &Row, 1);
  }
  jpeg_finish_compress(&C->Info);
  return true;
}

} // namespace

void ReadJPEG(std::span<const Byte> Data, TKitImage &Image)
{
  DecodeJpeg(Data, JCS_EXT_BGR, [&Image](Cardinal Width, Cardinal Height, bool Gray) {
    // libjpeg writes every row: no need to zero the data first.
    Image.AllocateForOverwrite(Width, Height, Gray ? kfGray8 : kfR8G8B8);
    return TKitDirectRows{Image.Data.data(), std::ptrdiff_t(Width) * (Gray ? 1 : 3)};
  });
}

void KitLoadJPEGDirect(std::span<const Byte> Data, TKitDirectTarget &Target)
{
  DecodeJpeg(Data, JCS_EXT_RGB, [&Target](Cardinal Width, Cardinal Height, bool Gray) {
    return Target.Allocate(Width, Height, Gray);
  });
}

bool WriteJPEG(const TKitImage &Image, std::string &Out)
{
  if (Image.Format != kfGray8 && Image.Format != kfR8G8B8)
    return false;
  TJpegWrite C{};
  InitError(C.Error);
  C.Info.err = &C.Error.Manager;
  C.Input = Image.Data.data();
  C.Gray = Image.Format == kfGray8;
  C.Stride = std::size_t(Image.Width) * KitPixelSize(Image.Format);
  C.Width = Image.Width;
  C.Height = Image.Height;
  bool Ok = JpegCompress(&C);
  if (Ok)
    Out.assign(reinterpret_cast<const char *>(C.OutBuffer), C.OutSize);
  if (C.Created)
    jpeg_destroy_compress(&C.Info);
  std::free(C.OutBuffer);
  return Ok;
}

} // namespace zelmar::codec_kit
