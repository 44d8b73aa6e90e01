#pragma once
// ZelmarScript images: an image value holding one 8-bit CPU image of 1 to 4
// components (gray, gray + alpha, RGB, RGBA) and the functions that make,
// load, measure, read and write it pixel by pixel. Scripts see a component as
// a float 0..1; it is stored as a byte.
//
// Sizes are bounded by the image budget (Limits().MaxImagePixels, raising
// EZelScriptLimitError); loading goes through the engine's download and image
// readers with their budgets.

#include <memory>
#include <string>

#include "engine/images/images.h"
#include "engine/script/script_functions.h"

namespace zelmar {

namespace detail {
extern constinit TClassInfo ZelScriptImageClass;
} // namespace detail

/* An image value; it always owns an image of one of the four 8-bit classes. */
class TZelScriptImage : public TZelScriptValue {
public:
  static const TClassInfo &StaticClassInfo() { return detail::ZelScriptImageClass; }
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  /* Holds an empty TRGBImage. */
  explicit TZelScriptImage(bool Writeable = false);
  /* Holds a copy of Image (which stays the caller's). */
  TZelScriptImage(bool Writeable, const TZelmarImage &Image);
  ~TZelScriptImage() override;

  /* The owned image; the set functions change its pixels in place. */
  TZelmarImage &Value() const { return *FValue; }
  /* Stores a copy of Image (TGrayscaleImage, TGrayscaleAlphaImage, TRGBImage or TRGBAlphaImage). */
  void SetValue(const TZelmarImage &Image);
  /* Takes over Image. */
  void SetValue(std::unique_ptr<TZelmarImage> Image);
  /* From another image value; else EZelScriptAssignError. */
  void AssignValue(TZelScriptValue &Source) override;

private:
  std::unique_ptr<TZelmarImage> FValue;
};

ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageFun)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageLoad)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageWidth)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageHeight)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageComponents)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageGet)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageGetColor)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptImageGetAlpha)

/* Arguments, once their first is a writeable value; else releases them and raises
   EZelScriptFunctionArgumentsError "First argument of "NAME" function is not a writeable operand". */
std::span<TZelScriptExpression *const>
ScriptImageSetArguments(std::span<TZelScriptExpression *const> Arguments, const char *Name);

/* Declares a set function class whose first argument must be writeable. */
#define ZELMAR_DECLARE_SCRIPT_IMAGE_SET_FUNCTION(Name, ShortName)                                            \
  class Name : public TZelScriptFunction {                                                                   \
  public:                                                                                                    \
    static const TClassInfo &StaticClassInfo();                                                              \
    explicit Name(std::span<TZelScriptExpression *const> Arguments)                                          \
        : TZelScriptFunction(StaticClassInfo(), ScriptImageSetArguments(Arguments, ShortName))               \
    {                                                                                                        \
    }                                                                                                        \
  };
ZELMAR_DECLARE_SCRIPT_IMAGE_SET_FUNCTION(TZelScriptImageSet, "image_set")
ZELMAR_DECLARE_SCRIPT_IMAGE_SET_FUNCTION(TZelScriptImageSetColor, "image_set_color")
ZELMAR_DECLARE_SCRIPT_IMAGE_SET_FUNCTION(TZelScriptImageSetAlpha, "image_set_alpha")
#undef ZELMAR_DECLARE_SCRIPT_IMAGE_SET_FUNCTION

/* Registers the image handlers (after the vector handlers). */
void RegisterImageHandlers();

/* "image(WIDTH HEIGHT COMPONENTS)" for an image value; false for other values. */
bool ScriptImageValueText(TZelScriptValue *Value, std::string &Text);

} // namespace zelmar
