/*
 * Reads, writes, compares and copies a field that owns one image through FValue. Parsing takes
 * three header numbers and then one integer per pixel, gathers the bytes in a buffer and swaps a
 * finished image into FValue as its last step. Saving walks the raw pixels the other way, from
 * bytes to hexadecimal integers. Copying goes through MakeCopy and SetValue, so two fields do not
 * share an image.
 */
#include "engine/x3d/fields/x3d_fields_image.h"

#include <cstring>
#include <vector>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_exceptions.h"
#include "engine/images/images.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

ZELMAR_X3D_FIELD_CLASS_INFO(TSFImage, TX3DSingleField, "SFImage", TSFImageEvent)

TSFImage::TSFImage(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(StaticClass(), ParentNode, Exposed, Name), FValue(std::make_unique<TRGBImage>())
{
}

TSFImage::TSFImage(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
                   std::unique_ptr<TEncodedImage> Value)
    : TSFImage(ParentNode, Exposed, Name)
{
  if (Value)
    SetValue(std::move(Value));
}

TSFImage::~TSFImage() = default;

// A null NewImage leaves the current image in place. The other methods dereference FValue
// unchecked and depend on this.
void TSFImage::SetValue(std::unique_ptr<TEncodedImage> NewImage)
{
  if (NewImage && NewImage.get() != FValue.get())
    FValue = std::move(NewImage);
}

void TSFImage::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  // Empty the image in place (its class stays).
  if (TZelmarImage *Image = dynamic_cast<TZelmarImage *>(FValue.get()))
    Image->SetSize(0, 0, 0);
  else
    FValue = std::make_unique<TRGBImage>();

  const Cardinal Width = ParseUnsigned32(Lexer);
  const Cardinal Height = ParseUnsigned32(Lexer);
  const Cardinal Components = ParseUnsigned32(Lexer);
  // This test comes after all three numbers are consumed and before Components is checked, so "0 5
  // 9" is accepted and leaves the field empty.
  if (Width == 0 || Height == 0)
    return;
  TImageClass ImageClass;
  switch (Components) {
  case 1:
    ImageClass = TGrayscaleImage::StaticClass();
    break;
  case 2:
    ImageClass = TGrayscaleAlphaImage::StaticClass();
    break;
  case 3:
    ImageClass = TRGBImage::StaticClass();
    break;
  case 4:
    ImageClass = TRGBAlphaImage::StaticClass();
    break;
  default:
    throw EX3DParserError(Lexer,
                          FormatWithDot("Invalid components count for SFImage : is %d, should be 1, 2, 3 "
                                        "or 4.",
                                        {Components}));
  }
  QWord Bytes;
  try {
    // Runs before the pixel loop, so an oversized header is refused before any pixel is read. The
    // catch turns the error into a parser error tied to Lexer.
    Bytes = CheckImageSize(Width, Height, 1, Components);
  } catch (const EImageTooLarge &E) {
    throw EX3DParserError(Lexer, "SFImage too large: " + E.Message());
  }
  // The pixels are collected as they are read: the header alone allocates nothing.
  std::vector<Byte> Pixels;
  // Widened before multiplying: in 32 bits, 65536 * 65536 would wrap to 0 and the loop would read
  // nothing.
  const QWord PixelCount = QWord(Width) * Height;
  for (QWord i = 0; i < PixelCount; ++i) {
    const Cardinal Value = ParseUnsigned32(Lexer);
    const size_t At = Pixels.size();
    // Grow first, then take the address: resize may move the buffer, so a pointer taken earlier
    // could dangle.
    Pixels.resize(At + Components);
    switch (Components) {
    case 1:
      PackPixel1(Value, &Pixels[At]);
      break;
    case 2:
      PackPixel2(Value, &Pixels[At]);
      break;
    case 3:
      PackPixel3(Value, &Pixels[At]);
      break;
    // Only 4 can arrive here, as the first switch rejected everything outside 1 to 4.
    default:
      PackPixel4(Value, &Pixels[At]);
    }
  }
  std::unique_ptr<TZelmarImage> Image = TZelmarImage::Create(ImageClass, Width, Height, 1);
  // Bytes must equal Width * Height * Components, the amount gathered in Pixels; a larger value
  // would read past the buffer.
  std::memcpy(Image->RawPixels(), Pixels.data(), size_t(Bytes));
  FValue = std::move(Image);
}

void TSFImage::SaveToStreamValue(TX3DWriter &Writer)
{
  if (FValue->IsEmpty()) {
    Writer.Write("0 0 1");
    return;
  }
  const TZelmarImage *Image = dynamic_cast<const TZelmarImage *>(FValue.get());
  if (!Image)
    throw Exception("TSFImage.SaveToStreamValue - not implemented TZelmarImage descendant");
  Writer.Writeln(FormatWithDot("%d %d %d", {Image->Width(), Image->Height(), Image->ColorComponentsCount()}));
  Writer.IncIndent();
  Writer.WriteIndent("");
  // Two hexadecimal digits per stored byte; PixelSize below is derived from it, so a wrong value
  // would also misplace P.
  Integer Digits;
  if (dynamic_cast<const TGrayscaleImage *>(Image))
    Digits = 2;
  else if (dynamic_cast<const TGrayscaleAlphaImage *>(Image))
    Digits = 4;
  else if (dynamic_cast<const TRGBImage *>(Image))
    Digits = 6;
  else if (dynamic_cast<const TRGBAlphaImage *>(Image))
    Digits = 8;
  else {
    // Undoes the IncIndent above, so the writer's indentation stays balanced when the exception
    // leaves.
    Writer.DecIndent();
    throw Exception("TSFImage.SaveToStreamValue - not implemented TZelmarImage descendant");
  }
  const size_t PixelSize = size_t(Digits / 2);
  const Byte *P = Image->RawPixels();
  std::string S;
  for (size_t i = 0; i < Image->PixelCount(); ++i, P += PixelSize) {
    // The first byte ends up most significant: RGB bytes 17, 34, 51 (hexadecimal 11, 22, 33) give
    // 0x112233.
    QWord Value = 0;
    for (size_t b = 0; b < PixelSize; ++b)
      Value = (Value << 8) | P[b];
    S += "0x" + IntToHexText(Value, Digits) + " ";
  }
  Writer.Write(S);
  Writer.DecIndent();
}

bool TSFImage::Equals(const TX3DField &Other) const
{
  const TSFImage *O = dynamic_cast<const TSFImage *>(&Other);
  if (!O || !TX3DField::Equals(Other))
    return false;
  const TEncodedImage &A = *FValue, &B = *O->FValue;
  // Two empty images are equal whatever their classes, and memcmp is never reached without pixels.
  if (A.IsEmpty() || B.IsEmpty())
    return A.IsEmpty() == B.IsEmpty();
  // The sizes are compared before memcmp, which reads A.Size() bytes from both sides.
  return A.ClassType() == B.ClassType() && A.Width() == B.Width() && A.Height() == B.Height() &&
         A.Depth() == B.Depth() && A.Size() == B.Size() &&
         std::memcmp(A.RawPixels(), B.RawPixels(), A.Size()) == 0;
}

void TSFImage::Assign(TPersistent *Source)
{
  const TSFImage *S = dynamic_cast<const TSFImage *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  SetValue(S->FValue->MakeCopy());
  AssignCommon(*S);
}

void TSFImage::AssignValue(const TX3DField &Source)
{
  const TSFImage *S = dynamic_cast<const TSFImage *>(&Source);
  // The raising call must not return, because S is null here and is dereferenced below.
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  SetValue(S->FValue->MakeCopy());
}

ZELMAR_X3D_EVENT_CLASS_IMPL(TSFImageEvent, TSFImage)

} // namespace zelmar
