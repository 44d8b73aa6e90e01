#pragma once
// SFImage: a small uncompressed image given inline as integers: width, height,
// components (1 grayscale, 2 grayscale and alpha, 3 RGB, 4 RGBA), then one integer
// per pixel, the first stored row first.
//
// Reading from a file never allocates from the header: the size is checked against
// the image budget and the pixels are collected as they are read, so an image is
// only made when its last pixel has been read.

#include <memory>
#include <string>

#include "engine/images/encoded_image.h"
#include "engine/x3d/fields/x3d_events.h"

namespace zelmar {

class TSFImage : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  /* An empty TRGBImage. */
  TSFImage(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* Takes Value (an empty TRGBImage when null). */
  TSFImage(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::unique_ptr<TEncodedImage> Value);
  ~TSFImage() override;

  /* Never null; owned by the field. */
  TEncodedImage &Value() const { return *FValue; }
  /* Takes NewImage (the current one is freed). */
  void SetValue(std::unique_ptr<TEncodedImage> NewImage);

  /* Raises EX3DParserError for a components count other than 1..4, for an image
     over the budget, and when the input ends before the last pixel (the field then
     holds an empty image). */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  /* "W H C", a line break, then every pixel as upper-case hexadecimal and a space on
     one line, one tab deeper; "0 0 1" for an empty image. */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  /* The default of every SFImage is the empty image ("0 0 0"). */
  bool EqualsDefaultValue() const override { return FValue->IsEmpty(); }
  /* The same name, size, class and pixel bytes. */
  bool Equals(const TX3DField &Other) const override;
  /* An independent copy of the source's image. */
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;

private:
  std::unique_ptr<TEncodedImage> FValue;
};

ZELMAR_X3D_EVENT_CLASS(TSFImageEvent)

} // namespace zelmar
