// JPEG through libjpeg(-turbo). libjpeg reports errors through a callback that
// must not return; it jumps back to a setjmp taken in a small function that owns
// no destructible objects, so no C++ exception crosses libjpeg's frames.

#include <csetjmp>
#include <cstdio>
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
  Byte *Output; // rows of Stride bytes, top first
  std::size_t Stride;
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
    C->Info.out_color_space = JCS_EXT_BGR; // the kit's R8G8B8 byte order
  jpeg_start_decompress(&C->Info);
  return true;
}

/* Reads every scanline into Output; false after a libjpeg error. */
bool JpegReadRows(TJpegRead *C)
{
  if (setjmp(C->Error.Jump))
    return false;
  while (C->Info.output_scanline < C->Info.output_height) {
    JSAMPROW Row = C->Output + C->Stride * C->Info.output_scanline;
    jpeg_read_scanlines(&C->Info, &Row, 1);
  }
  jpeg_finish_decompress(&C->Info);
  return true;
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
  TJpegRead C{};
  InitError(C.Error);
  C.Info.err = &C.Error.Manager;
  C.Data = Data.data();
  C.Size = static_cast<unsigned long>(Data.size());
  std::string Failure;
  std::vector<Byte> Cmyk;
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
      TKitDataFormat Format = C.Info.out_color_space == JCS_GRAYSCALE ? kfGray8 : kfR8G8B8;
      Image.Allocate(C.Info.output_width, C.Info.output_height, Format);
      if (C.Info.out_color_space == JCS_CMYK) {
        Cmyk.resize(std::size_t(C.Info.output_width) * C.Info.output_height * 4);
        C.Output = Cmyk.data();
        C.Stride = std::size_t(C.Info.output_width) * 4;
      } else {
        C.Output = Image.Data.data();
        C.Stride = std::size_t(C.Info.output_width) * KitPixelSize(Format);
      }
    } catch (...) {
      jpeg_destroy_decompress(&C.Info);
      throw;
    }
    if (!JpegReadRows(&C))
      Failure = C.Error.Message;
  } else
    Failure = C.Error.Message;
  long Warnings = C.Error.Manager.num_warnings;
  if (C.Created)
    jpeg_destroy_decompress(&C.Info);
  if (!Failure.empty())
    throw ECodecKitError("JPEG error: " + Failure);
  if (Warnings > 0)
    WriteWarning("JPEG", "Corrupt JPEG data, decoded as far as possible");
  if (!Cmyk.empty()) {
    // Adobe files store inverted CMYK: 255 is no ink.
    std::size_t Count = std::size_t(Image.Width) * Image.Height;
    for (std::size_t I = 0; I < Count; I++) {
      const Byte *S = &Cmyk[4 * I];
      Byte *D = &Image.Data[3 * I];
      D[2] = Byte(S[0] * S[3] / 255);
      D[1] = Byte(S[1] * S[3] / 255);
      D[0] = Byte(S[2] * S[3] / 255);
    }
  }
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
