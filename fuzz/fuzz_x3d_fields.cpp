// Every X3D field class parsing any text, from the classic encoding or from an XML
// attribute. A value that parsed is written back in both encodings; the classic
// text must read back to the same value, and the lexer must end where the value did.
// Input: class byte, mode byte (bit 0: XML attribute; bits 1-2: the dialect),
// then the text.

#include <iterator>
#include <memory>
#include <string>

#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

std::string Written(TX3DField &Field, const TX3DVersion &Version, TX3DEncoding Encoding)
{
  TStringStream S;
  TX3DWriter W(S, Version, Encoding);
  Field.SaveToStreamValue(W);
  return S.DataString();
}

constexpr const char *EnumNames[] = {"AUTO", "OPAQUE", "MASK", "BLEND"};

std::unique_ptr<TX3DField> NewField(std::uint8_t Index)
{
  static TX3DFieldClass (*const Classes[])() = {
      &TSFBool::StaticClass,      &TSFFloat::StaticClass,      &TSFDouble::StaticClass,
      &TSFTime::StaticClass,      &TSFLong::StaticClass,       &TSFInt32::StaticClass,
      &TSFString::StaticClass,    &TSFVec2f::StaticClass,      &TSFVec3f::StaticClass,
      &TSFVec4f::StaticClass,     &TSFVec2d::StaticClass,      &TSFVec3d::StaticClass,
      &TSFVec4d::StaticClass,     &TSFColor::StaticClass,      &TSFColorRGBA::StaticClass,
      &TSFRotation::StaticClass,  &TSFStringEnum::StaticClass, &TMFBool::StaticClass,
      &TMFLong::StaticClass,      &TMFInt32::StaticClass,      &TMFFloat::StaticClass,
      &TMFDouble::StaticClass,    &TMFTime::StaticClass,       &TMFVec2f::StaticClass,
      &TMFVec3f::StaticClass,     &TMFColor::StaticClass,      &TMFVec4f::StaticClass,
      &TMFColorRGBA::StaticClass, &TMFVec2d::StaticClass,      &TMFVec3d::StaticClass,
      &TMFVec4d::StaticClass,     &TMFRotation::StaticClass,   &TMFString::StaticClass,
      &TSFMatrix3f::StaticClass,  &TSFMatrix3d::StaticClass,   &TSFMatrix4f::StaticClass,
      &TSFMatrix4d::StaticClass,  &TSFMatrix::StaticClass,     &TMFMatrix3f::StaticClass,
      &TMFMatrix3d::StaticClass,  &TMFMatrix4f::StaticClass,   &TMFMatrix4d::StaticClass,
      &TSFImage::StaticClass};
  static constexpr const char *FlagNames[] = {"SIDES", "TOP", "BOTTOM"};
  static constexpr bool Flags[] = {true, false, false};
  const size_t Count = std::size(Classes);
  const size_t Chosen = Index % (Count + 3);
  if (Chosen == Count)
    return std::make_unique<TSFStringEnum>(nullptr, true, "value", EnumNames, 0);
  if (Chosen == Count + 1)
    return std::make_unique<TSFBitMask>(nullptr, true, "value", FlagNames, "NONE", "ALL", Flags);
  if (Chosen == Count + 2)
    return std::make_unique<TSFEnum>(nullptr, true, "value", EnumNames, 0);
  return CreateUndefinedField(Classes[Chosen](), nullptr, true, "value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t ClassIndex = In.Byte();
  const std::uint8_t Mode = In.Byte();
  const std::string Text = In.Rest();
  static const TX3DVersion Versions[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}};
  const std::unique_ptr<TX3DField> Field = NewField(ClassIndex);
  // The VRML 1.0 word fields are read in VRML 1.0 (brackets and bars are tokens there).
  const bool Vrml1Field = dynamic_cast<TSFBitMask *>(Field.get()) || dynamic_cast<TSFEnum *>(Field.get());
  const TX3DVersion Version = Vrml1Field ? TX3DVersion{1, 0} : Versions[(Mode >> 1) & 3];
  TX3DReader Reader("", Version);
  if (Mode & 1) {
    // Errors become warnings; the field keeps what was read.
    Field->ParseXMLAttribute(Text, Reader);
  } else {
    try {
      TX3DLexer L(Text, Version);
      Field->ParseValue(L, Reader);
    } catch (const EX3DClassicReadError &) {
      return 0;
    }
  }
  Written(*Field, Version, xeXML);
  const std::string Classic = Written(*Field, Version, xeClassic);
  // The classic text reads back to the same value. Infinities and NaN (a float
  // that overflowed single precision) have no classic form to read.
  for (const char *NotANumber : {"Inf", "inf", "NaN", "nan"})
    if (!std::string(Field->X3DType()).ends_with("FString") && Classic.find(NotANumber) != std::string::npos)
      return 0;
  const std::unique_ptr<TX3DField> Back = NewField(ClassIndex);
  try {
    TX3DLexer L(Classic, Version);
    Back->ParseValue(L, Reader);
    ZELMAR_FUZZ_CHECK(L.Token() == vtEnd);
  } catch (const EX3DClassicReadError &E) {
    fuzz::CheckFailed(("written value does not read back: " + Classic + ": " + E.Message()).c_str(), __FILE__,
                      __LINE__);
  }
  // Equal within the tolerance (a -0 element is written "-0" and read as the integer 0).
  ZELMAR_FUZZ_CHECK(Back->FastEqualsValue(*Field) || (Back->Equals(*Field) && Field->Equals(*Back)));
  return 0;
}
