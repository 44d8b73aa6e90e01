/*
 * Implements the ZelmarScript image value and the handlers behind the image functions. A handler
 * gets its arguments in A and leaves its result in R, with P telling whether an old R has to be
 * released. The pixel functions share one path: CheckedPixel tests the position and gives the
 * pixel's address, ComponentsOf decides which float or vector class fits, and bytes are converted
 * to or from floats. The set functions write into the argument's own image and return that same
 * argument. RegisterImageHandlers ties handlers to function classes, and its argument class lists
 * are what the unchecked casts here rely on.
 */
#include "engine/script/script_images.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_formats.h"
#include "engine/script/script_vectors.h"

namespace zelmar {

namespace {

// Type test for the class record below. It accepts descendants of TZelScriptImage too, and a null
// Object gives false because dynamic_cast passes null through.
bool IsImageValue(const TObject *Object)
{
  return dynamic_cast<const TZelScriptImage *>(Object) != nullptr;
}
// Factory for the class record below; its parameter is ignored and the new value is not writeable.
TObject *CreateImageValue(TObject *)
{
  return new TZelScriptImage(false);
}

} // namespace

namespace detail {
// constinit forces initialization at compile time, so static initializers in other source files
// can use this record whatever order they run in.
constinit TClassInfo ZelScriptImageClass("TZelScriptImage", &ZelScriptValueClass, &CreateImageValue,
                                         &IsImageValue);
} // namespace detail

// The names of the three set functions are repeated in the header as ShortName, which goes into
// the "not a writeable operand" message; keep both places in step.
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageFun, "image", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageLoad, "image_load", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageWidth, "image_width", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageHeight, "image_height", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageComponents, "image_components", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageGet, "image_get", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageGetColor, "image_get_color", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageGetAlpha, "image_get_alpha", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageSet, "image_set", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageSetColor, "image_set_color", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptImageSetAlpha, "image_set_alpha", nullptr, "", -1, 0)

std::span<TZelScriptExpression *const>
ScriptImageSetArguments(std::span<TZelScriptExpression *const> Arguments, const char *Name)
{
  // An empty argument list and a first argument that is not a TZelScriptValue both end up as null
  // here, so they raise the same error as a read-only value.
  auto First = Arguments.empty() ? nullptr : dynamic_cast<TZelScriptValue *>(Arguments[0]);
  if (!First || !First->Writeable()) {
    // The set function classes call this while preparing the argument for their base constructor,
    // so no function object exists yet that could own the expressions. They are released here
    // before the throw, and the caller must not release them again.
    for (TZelScriptExpression *E : Arguments)
      FreeOwnedExpression(E);
    throw EZelScriptFunctionArgumentsError(
        Format("First argument of \"%s\" function is not a writeable operand", {std::string(Name)}));
  }
  return Arguments;
}

// TZelScriptImage -----------------------------------------------------------------

TZelScriptImage::TZelScriptImage(bool Writeable) : TZelScriptValue(Writeable), FValue(new TRGBImage(0, 0, 1))
{
}

// Delegating first gives FValue its empty image, so the object is complete before the copy is
// made. Unlike the other constructor, this one also marks the value as assigned, through SetValue.
TZelScriptImage::TZelScriptImage(bool Writeable, const TZelmarImage &Image) : TZelScriptImage(Writeable)
{
  SetValue(Image);
}

TZelScriptImage::~TZelScriptImage() = default;

// The copy is finished before the old image is replaced. A failing copy therefore leaves the old
// image in place, and passing this value's own image works.
void TZelScriptImage::SetValue(const TZelmarImage &Image)
{
  SetValue(Image.MakeCopyImage());
}

// Image must not be null, since Value() dereferences FValue without a test. The previous image is
// destroyed here, so references from an earlier Value() and pixel pointers into it become invalid.
void TZelScriptImage::SetValue(std::unique_ptr<TZelmarImage> Image)
{
  FValue = std::move(Image);
  SetValueAssigned(true);
}

// The class test has to come before the static_cast. Assigning a value to itself does nothing,
// which saves a copy and leaves the assigned mark as it was.
void TZelScriptImage::AssignValue(TZelScriptValue &Source)
{
  if (!Source.ClassInfo().InheritsFrom(StaticClassInfo()))
    RaiseAssignError(Source);
  if (&Source != this)
    SetValue(static_cast<TZelScriptImage &>(Source).Value());
}

namespace {

using TArgs = std::span<TZelScriptValue *const>;

// Gives the handlers one common signature. The parameters are marked maybe_unused because no
// handler here reads Context, and only HandleImageLoad needs F.
#define ZELMAR_IMAGE_HANDLER(Name)                                                                           \
  void Name([[maybe_unused]] const void *Context, [[maybe_unused]] TZelScriptFunction &F,                    \
            [[maybe_unused]] TArgs A, [[maybe_unused]] TZelScriptValue *&R, [[maybe_unused]] bool &P)

// The cast is unchecked: V must be an argument that RegisterImageHandlers lists as an integer for
// the calling handler.
inline Int64 IntOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptInteger *>(V)->Value();
}
// Unchecked like IntOf, for arguments listed as images. The reference is to the argument's own
// image, so writing through it changes the script's value.
inline TZelmarImage &ImageOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptImage *>(V)->Value();
}
// Keeps the low 32 bits and reads them as signed: 4294967301 (2^32 + 5) gives 5, and 4294967295
// gives -1.
inline std::int32_t Low32(Int64 Value)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<QWord>(Value)));
}

// Components must already be within 1 to 4, as HandleImage ensures by clamping; the default branch
// stands for 4 and would also take other numbers.
TImageClass ImageClassOfComponents(Int64 Components)
{
  switch (Components) {
  case 1:
    return TGrayscaleImage::StaticClass();
  case 2:
    return TGrayscaleAlphaImage::StaticClass();
  case 3:
    return TRGBImage::StaticClass();
  default:
    return TRGBAlphaImage::StaticClass();
  }
}

/* Components of the image, 1 to 4. */
Cardinal ComponentsOf(const TZelmarImage &Image)
{
  // Callers treat "not 1, 2 or 3" as four components, so a count outside the range would make them
  // touch bytes that do not belong to the pixel.
  const Cardinal C = Image.ColorComponentsCount();
  if (C < 1 || C > 4)
    throw EInternalError("TZelScriptImage: invalid components count");
  return C;
}

/* The pixel at the arguments 1 and 2, after the position check. */
Byte *CheckedPixel(TArgs A)
{
  // A[0] must be the image and A[1] and A[2] the integers X and Y, an order shared by the get and
  // set functions.
  TZelmarImage &Image = ImageOf(A[0]);
  const std::int32_t X = Low32(IntOf(A[1])), Y = Low32(IntOf(A[2]));
  // The limits are computed in Int64 because the sizes are unsigned. For an empty image 0 - 1
  // gives -1, so X = 0 is refused; in unsigned arithmetic it would wrap to a huge limit and let X
  // through.
  if (X < 0 || Int64(X) > Int64(Image.Width()) - 1 || Y < 0 || Int64(Y) > Int64(Image.Height()) - 1)
    throw EZelScriptError(Format("Invalid image coordinates: (%d, %d), while image size is (%d, %d)",
                                 {X, Y, Image.Width(), Image.Height()}));
  return Image.PixelPtr(Cardinal(X), Cardinal(Y), 0);
}

// Maps 0..255 to 0..1, so 51 gives 0.2. FloatToByte turns the result back into the same byte, so
// reading a pixel and writing it back does not change it.
inline Double ByteToFloat(Byte B)
{
  return B / 255.0;
}
/* Rounded to nearest (ties to even) and clamped; NaN gives 0. */
template <class T> Byte FloatToByte(T Value)
{
  // With the default rounding mode 0.5 becomes 127.5 and then 128, the even neighbour.
  const T Scaled = std::nearbyint(Value * T(255));
  // Written as a negated comparison so that NaN, which fails every comparison, lands here together
  // with the negative values. Converting NaN or an out-of-range number to Byte would be undefined.
  if (!(Scaled >= 0))
    return 0;
  if (Scaled > 255)
    return 255;
  return static_cast<Byte>(Scaled);
}

// Stores one component as a float result, for gray values.
void FloatResult(TZelScriptValue *&R, bool &P, Byte B)
{
  CreateResult<TZelScriptFloat>(R, P).SetValue(ByteToFloat(B));
}
// Reads as many bytes as V has elements, starting at Pixel. With a three-element V on an RGBA
// pixel the alpha byte is left out.
template <class V> void VectorResult(TZelScriptValue *&R, bool &P, const Byte *Pixel)
{
  typename V::TRecord Value;
  for (int i = 0; i < V::ElementCount(); i++)
    Value.Data[i] = static_cast<Single>(ByteToFloat(Pixel[i]));
  CreateResult<V>(R, P).SetValue(Value);
}
// Value must be a V, which the set handlers test with IsOf beforehand. A three-element V on an
// RGBA pixel leaves the alpha byte unchanged.
template <class V> void WriteVector(Byte *Pixel, TZelScriptValue *Value)
{
  const auto &Vec = static_cast<V *>(Value)->Value();
  for (int i = 0; i < V::ElementCount(); i++)
    Pixel[i] = FloatToByte<Single>(Vec.Data[i]);
}
// Value must be a TZelScriptFloat; the set handlers test this with IsOf first, because their last
// argument is registered as a plain TZelScriptValue.
inline Byte FloatByteOf(TZelScriptValue *Value)
{
  return FloatToByte<Extended>(static_cast<TZelScriptFloat *>(Value)->Value());
}
// True for Class itself and for classes derived from it.
inline bool IsOf(TZelScriptValue *Value, const TClassInfo &Class)
{
  return Value->ClassInfo().InheritsFrom(Class);
}
/* The set functions' result: the image argument itself. */
void ImageArgumentResult(TZelScriptValue *&R, bool &P, TZelScriptValue *Image)
{
  // P says that R is a result to be released here. It becomes false afterwards because R then
  // points to an argument that belongs to someone else; leaving it true would make the next call
  // free that argument.
  if (P)
    FreeOwnedExpression(R);
  R = Image;
  P = false;
}

ZELMAR_IMAGE_HANDLER(HandleImage)
{
  auto &Result = CreateResult<TZelScriptImage>(R, P);
  Int64 Components = IntOf(A[2]);
  // Out-of-range counts give a warning instead of an error and go to the nearest bound: 0 becomes
  // 1 and 7 becomes 4.
  if (Components < 1 || Components > 4) {
    WriteWarning("ZelmarScript", "\"image\" function 3rd parameter (components) must be between 1 and 4");
    Components = Components < 1 ? 1 : 4;
  }
  // A negative size wraps to a large unsigned number rather than being refused at this point.
  const auto Width = static_cast<Cardinal>(static_cast<QWord>(IntOf(A[0])));
  const auto Height = static_cast<Cardinal>(static_cast<QWord>(IntOf(A[1])));
  const TImageClass Class = ImageClassOfComponents(Components);
  std::unique_ptr<TZelmarImage> Image;
  // Turns the image budget's exception into a script limit error, so that the script sees the
  // requested size.
  try {
    Image = TZelmarImage::Create(Class, Width, Height, 1);
  } catch (const EImageTooLarge &E) {
    throw EZelScriptLimitError(
        Format("Image of %d x %d pixels is too large for a script: %s", {Width, Height, E.Message()}));
  }
  // New images start with zero in every byte: black and, where there is alpha, fully transparent.
  // The test skips images that have no pixel buffer.
  if (Image->RawPixels())
    std::memset(Image->RawPixels(), 0, Image->Size());
  Result.SetValue(std::move(Image));
}

ZELMAR_IMAGE_HANDLER(HandleImageLoad)
{
  auto &Result = CreateResult<TZelScriptImage>(R, P);
  std::string Url = static_cast<TZelScriptString *>(A[0])->Value();
  // The permission is tested before the URL is resolved or opened. A function without an
  // environment skips this test and also uses the URL as given, without a base.
  if (TZelScriptEnvironment *Environment = F.Environment())
    if (!Environment->AllowUrlAccess)
      throw EZelScriptError("image_load is not available to this script (it may not read files or URLs)");
  if (TZelScriptEnvironment *Environment = F.Environment())
    Url = CombineUri(Environment->BaseUrl, Url);
  // Limits loading to the four classes that the component count logic in this file can handle.
  const TImageClass Allowed[] = {TGrayscaleImage::StaticClass(), TGrayscaleAlphaImage::StaticClass(),
                                 TRGBImage::StaticClass(), TRGBAlphaImage::StaticClass()};
  std::unique_ptr<TZelmarImage> Image;
  // Load failures reach the script as EZelScriptError, with the resolved URL in the message. The
  // result's image is replaced only after loading has succeeded.
  try {
    Image = LoadImageClasses(Url, Allowed);
  } catch (const Exception &E) {
    throw EZelScriptError("Exception " + E.ClassName() + " occurred when trying to load image from URL \"" +
                          Url + "\" : " + E.Message());
  } catch (const std::exception &E) {
    throw EZelScriptError("Exception std::exception occurred when trying to load image from URL \"" + Url +
                          "\" : " + E.what());
  }
  Result.SetValue(std::move(Image));
}

ZELMAR_IMAGE_HANDLER(HandleImageWidth)
{
  CreateResult<TZelScriptInteger>(R, P).SetValue(ImageOf(A[0]).Width());
}
ZELMAR_IMAGE_HANDLER(HandleImageHeight)
{
  CreateResult<TZelScriptInteger>(R, P).SetValue(ImageOf(A[0]).Height());
}
// The empty image that a fresh value holds reports 3 here, because it is a TRGBImage, while its
// width and height are 0.
ZELMAR_IMAGE_HANDLER(HandleImageComponents)
{
  CreateResult<TZelScriptInteger>(R, P).SetValue(ImageOf(A[0]).ColorComponentsCount());
}

// The result class follows the image: float for 1 component, then vectors of 2, 3 or 4. An RGB
// pixel with bytes 255, 0, 51 gives (1, 0, 0.2). Position and component count are tested before
// the result is created, so an error leaves R and P alone.
ZELMAR_IMAGE_HANDLER(HandleImageGet)
{
  const Byte *Pixel = CheckedPixel(A);
  switch (ComponentsOf(ImageOf(A[0]))) {
  case 1:
    FloatResult(R, P, Pixel[0]);
    break;
  case 2:
    VectorResult<TZelScriptVec2f>(R, P, Pixel);
    break;
  case 3:
    VectorResult<TZelScriptVec3f>(R, P, Pixel);
    break;
  default:
    VectorResult<TZelScriptVec4f>(R, P, Pixel);
    break;
  }
}

// Leaves alpha out: gray images with or without alpha give a float from byte 0, the others a
// vector from bytes 0 to 2.
ZELMAR_IMAGE_HANDLER(HandleImageGetColor)
{
  const Byte *Pixel = CheckedPixel(A);
  if (ComponentsOf(ImageOf(A[0])) <= 2)
    FloatResult(R, P, Pixel[0]);
  else
    VectorResult<TZelScriptVec3f>(R, P, Pixel);
}

ZELMAR_IMAGE_HANDLER(HandleImageGetAlpha)
{
  const Byte *Pixel = CheckedPixel(A);
  const Cardinal Components = ComponentsOf(ImageOf(A[0]));
  // Created before the alpha test, so R is a float even when the function ends with the warning.
  auto &Result = CreateResult<TZelScriptFloat>(R, P);
  if (Components == 1 || Components == 3) {
    WriteWarning("ZelmarScript", "\"image_get_alpha\" not allowed on image without alpha channel");
    return;
  }
  // Alpha is the last component: byte 1 for gray with alpha, byte 3 for RGBA.
  Result.SetValue(ByteToFloat(Pixel[Components == 2 ? 1 : 3]));
}

ZELMAR_IMAGE_HANDLER(HandleImageSet)
{
  Byte *Pixel = CheckedPixel(A);
  const Cardinal Components = ComponentsOf(ImageOf(A[0]));
  // The class needed for the colour depends on the image, so registration accepts a value of
  // whatever class as the fourth argument and the real test happens here. It must precede the
  // casts in FloatByteOf and WriteVector.
  const TClassInfo &Needed = Components == 1   ? TZelScriptFloat::StaticClassInfo()
                             : Components == 2 ? TZelScriptVec2f::StaticClassInfo()
                             : Components == 3 ? TZelScriptVec3f::StaticClassInfo()
                                               : TZelScriptVec4f::StaticClassInfo();
  if (!IsOf(A[3], Needed))
    throw EZelScriptError(Format("Invalid image color (with alpha) type: %s, but image has %d components",
                                 {A[3]->ClassName(), Components}));
  ImageArgumentResult(R, P, A[0]);
  switch (Components) {
  case 1:
    Pixel[0] = FloatByteOf(A[3]);
    break;
  case 2:
    WriteVector<TZelScriptVec2f>(Pixel, A[3]);
    break;
  case 3:
    WriteVector<TZelScriptVec3f>(Pixel, A[3]);
    break;
  default:
    WriteVector<TZelScriptVec4f>(Pixel, A[3]);
    break;
  }
  // The pixels were changed directly, without SetValue, so the assigned mark has to be set by
  // hand.
  A[0]->SetValueAssigned(true);
}

// Like HandleImageSet, but an alpha byte keeps its value: gray images take a float for byte 0, RGB
// and RGBA images a vector of 3.
ZELMAR_IMAGE_HANDLER(HandleImageSetColor)
{
  Byte *Pixel = CheckedPixel(A);
  const Cardinal Components = ComponentsOf(ImageOf(A[0]));
  const TClassInfo &Needed =
      Components <= 2 ? TZelScriptFloat::StaticClassInfo() : TZelScriptVec3f::StaticClassInfo();
  if (!IsOf(A[3], Needed))
    throw EZelScriptError(Format("Invalid image color (without alpha) type: %s, but image has %d components",
                                 {A[3]->ClassName(), Components}));
  ImageArgumentResult(R, P, A[0]);
  if (Components <= 2)
    Pixel[0] = FloatByteOf(A[3]);
  else
    WriteVector<TZelScriptVec3f>(Pixel, A[3]);
  A[0]->SetValueAssigned(true);
}

ZELMAR_IMAGE_HANDLER(HandleImageSetAlpha)
{
  Byte *Pixel = CheckedPixel(A);
  const Cardinal Components = ComponentsOf(ImageOf(A[0]));
  if (!IsOf(A[3], TZelScriptFloat::StaticClassInfo()))
    throw EZelScriptError(
        Format("Invalid image alpha type: %s, but should be a single float", {A[3]->ClassName()}));
  ImageArgumentResult(R, P, A[0]);
  // Without an alpha channel the image stays unchanged and is not marked as assigned, yet it is
  // still the result.
  if (Components == 1 || Components == 3) {
    WriteWarning("ZelmarScript", "\"image_set_alpha\" not allowed on image without alpha channel");
    return;
  }
  Pixel[Components == 2 ? 1 : 3] = FloatByteOf(A[3]);
  A[0]->SetValueAssigned(true);
}

// The span views the array behind Classes, which lives until the end of the statement that calls
// Register.
void Register(TZelScriptHandlerCode Code, const TClassInfo &Function,
              std::initializer_list<TZelScriptValueClass> Classes)
{
  FunctionHandlers().RegisterHandler({Code, nullptr, nullptr}, Function,
                                     std::span<const TZelScriptValueClass>(Classes.begin(), Classes.size()),
                                     false);
}

} // namespace

// The position of a class in a list is the index the handler uses in A, so a changed list needs
// matching changes to the casts in its handler.
void RegisterImageHandlers()
{
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  const TZelScriptValueClass S = &TZelScriptString::StaticClassInfo();
  const TZelScriptValueClass Img = &TZelScriptImage::StaticClassInfo();
  const TZelScriptValueClass Any = &TZelScriptValue::StaticClassInfo();
  Register(&HandleImage, TZelScriptImageFun::StaticClassInfo(), {I, I, I});
  Register(&HandleImageLoad, TZelScriptImageLoad::StaticClassInfo(), {S});
  Register(&HandleImageWidth, TZelScriptImageWidth::StaticClassInfo(), {Img});
  Register(&HandleImageHeight, TZelScriptImageHeight::StaticClassInfo(), {Img});
  Register(&HandleImageComponents, TZelScriptImageComponents::StaticClassInfo(), {Img});
  Register(&HandleImageGet, TZelScriptImageGet::StaticClassInfo(), {Img, I, I});
  Register(&HandleImageGetColor, TZelScriptImageGetColor::StaticClassInfo(), {Img, I, I});
  Register(&HandleImageGetAlpha, TZelScriptImageGetAlpha::StaticClassInfo(), {Img, I, I});
  Register(&HandleImageSet, TZelScriptImageSet::StaticClassInfo(), {Img, I, I, Any});
  Register(&HandleImageSetColor, TZelScriptImageSetColor::StaticClassInfo(), {Img, I, I, Any});
  Register(&HandleImageSetAlpha, TZelScriptImageSetAlpha::StaticClassInfo(), {Img, I, I, Any});
}

// Text is written only for an image value. A fresh one gives "image(0 0 3)"; a null Value gives
// false.
bool ScriptImageValueText(TZelScriptValue *Value, std::string &Text)
{
  auto Image = dynamic_cast<TZelScriptImage *>(Value);
  if (!Image)
    return false;
  Text = Format("image(%d %d %d)",
                {Image->Value().Width(), Image->Value().Height(), Image->Value().ColorComponentsCount()});
  return true;
}

} // namespace zelmar
