// Image values: made, loaded, measured, read and written pixel by pixel from
// expressions, with their results, warnings and exact errors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/script/script_images.h"
#include "engine/script/script_vectors.h"
#include "script/script_test_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Runs image expressions and compares each outcome, value or error, with an exact text.
// ExpectImageTable sends every row through EvalImage, which parses, executes and describes the
// result or the script error. Rows that share variables run in table order, and later rows read
// pixels that earlier ones wrote, so they cannot be moved freely. A log capture has to be alive
// before a table runs, because clamped or ignored parameters show up as warnings and not as
// errors.
struct TImageCase {
  const char *Text;
  const char *Expected;
};

std::string DescribeImageResult(TZelScriptValue *V)
{
  std::string Result;
  // The general description is the fallback for results that are neither images nor vectors. The
  // class name goes in front, so that a vector of another type with the same numbers does not
  // pass.
  if (ScriptImageValueText(V, Result) || ScriptVectorValueText(V, Result))
    return V->ClassName() + " " + Result;
  return DescribeScriptValue(V);
}

std::string EvalImage(const std::string &Text, std::span<TZelScriptValue *const> Variables = {})
{
  try {
    TZelScriptExpressionOwner E = ParseExpression(Text, Variables);
    // The result is turned into text while the tree is still alive, since the value may belong to
    // it.
    return DescribeImageResult(E->Execute());
  } catch (const EZelScriptError &Error) {
    // Script errors become text that a row can expect. An exception outside EZelScriptError is not
    // caught here and fails the test.
    return Error.ClassName() + ": " + Error.Message();
  }
}

void ExpectImageTable(const std::vector<TImageCase> &Cases, std::span<TZelScriptValue *const> Variables = {})
{
  for (const TImageCase &C : Cases)
    EXPECT_EQ(EvalImage(C.Text, Variables), C.Expected) << C.Text;
}

/* A writeable image variable named Name holding a zeroed image of Components. */
std::unique_ptr<TZelScriptImage> ImageVariable(const char *Name, int Components)
{
  auto V = std::make_unique<TZelScriptImage>(true);
  V->SetName(Name);
  // The unique_ptr keeps ownership, so trees that name this variable must leave it alone when they
  // are destroyed.
  V->SetOwnedByParent(false);
  TZelScriptExpressionOwner E = ParseExpression("image(2, 2, " + std::to_string(Components) + ")");
  // The source tree E is gone once this function returns, while the variable lives on with the
  // assigned image.
  V->AssignValue(*E->Execute());
  return V;
}

} // namespace

TEST(ScriptImages, MakeAndMeasure)
{
  TLogCapture Log;
  // Component counts are clamped, so 7 becomes 4, and 0 and -3 become 1. Sizes and coordinates
  // wrap to 32 bits: 4294967297 is 2^32 + 1 and reads column 1, which exists in a 2 x 2 image,
  // while 4294967298 gives width 2. A float coordinate finds no handler, because promotion goes
  // from integer to float and not back. Setting a pixel of a temporary image is refused by the
  // parser, before anything runs.
  ExpectImageTable({
      {"image(3, 2, 4)", "TZelScriptImage image(3 2 4)"},
      {"image_width(image(3, 2, 1))", "integer 3"},
      {"image_height(image(3, 2, 1))", "integer 2"},
      {"image_components(image(3, 2, 2))", "integer 2"},
      {"image_components(image(1, 1, 7))", "integer 4"},
      {"image_components(image(1, 1, 0))", "integer 1"},
      {"image_components(image(1, 1, -3))", "integer 1"},
      {"image_get(image(0, 0, 3), 0, 0)",
       "EZelScriptError: Invalid image coordinates: (0, 0), while image size is (0, 0)"},
      {"image_get(image(2, 2, 1), 0, 0)", "float 0"},
      {"image_get(image(2, 2, 3), -1, 0)",
       "EZelScriptError: Invalid image coordinates: (-1, 0), while image size is (2, 2)"},
      {"image_get(image(2, 2, 3), 2, 0)",
       "EZelScriptError: Invalid image coordinates: (2, 0), while image size is (2, 2)"},
      {"image_get(image(2, 2, 3), 0, 2)",
       "EZelScriptError: Invalid image coordinates: (0, 2), while image size is (2, 2)"},
      {"image_get(image(2, 2, 3), 4294967297, 0)", "TZelScriptVec3f vector(0 0 0)"},
      {"image_width(image(4294967298, 1, 1))", "integer 2"},
      {"image_get(image(1, 1, 1), 0.0, 0)",
       "EZelScriptFunctionNoHandler: Function \"image_get\" is not defined for this combination of "
       "arguments: (TZelScriptImage, TZelScriptFloat, TZelScriptFloat)"},
      {"image_set(image(1, 1, 1), 0, 0, 0.5)",
       "EZelScriptParserError: First argument of \"image_set\" function is not a writeable operand"},
      {"image_set_color(image(1, 1, 1), 0, 0, 0.5)",
       "EZelScriptParserError: First argument of \"image_set_color\" function is not a writeable operand"},
      {"image_set_alpha(image(1, 1, 1), 0, 0, 0.5)",
       "EZelScriptParserError: First argument of \"image_set_alpha\" function is not a writeable operand"},
  });
  // The three warnings come from the rows with 7, 0 and -3 components; the other rows ask for 1 to
  // 4 and add none.
  EXPECT_EQ(Log.CountWarnings(
                "ZelmarScript: \"image\" function 3rd parameter (components) must be between 1 and 4"),
            3);
}

TEST(ScriptImages, HugeSizesEndInScriptErrors)
{
  // The limit is global, so it is saved here and put back below; otherwise later image tests would
  // run under the lowered value.
  const QWord Saved = Limits().MaxImagePixels;
  // The limit becomes 1048576 pixels. The image asked for has 4096 * 4096 = 16777216, sixteen
  // times as many.
  Limits().MaxImagePixels = 1 << 20;
  const std::string Result = EvalImage("image(4096, 4096, 4)");
  // A result of 0 from rfind means that the text starts with this prefix; what follows it is not
  // compared.
  EXPECT_EQ(Result.rfind("EZelScriptLimitError: Image of 4096 x 4096 pixels is too large for a script: ", 0),
            0u)
      << Result;
  Limits().MaxImagePixels = Saved;
  // A size of -1 wraps to 4294967295 in unsigned 32 bits, and such an image is refused under the
  // restored limit too.
  const std::string Negative = EvalImage("image(-1, -1, 4)");
  EXPECT_EQ(Negative.rfind("EZelScriptLimitError: Image of 4294967295 x 4294967295 pixels", 0), 0u)
      << Negative;
}

TEST(ScriptImages, PixelsReadAndWritten)
{
  auto Gray = ImageVariable("g", 1);
  auto GrayAlpha = ImageVariable("ga", 2);
  auto Rgb = ImageVariable("c", 3);
  auto Rgba = ImageVariable("ca", 4);
  // The array holds plain pointers, and the unique_ptrs above keep the images alive while all the
  // rows run.
  TZelScriptValue *Vars[] = {Gray.get(), GrayAlpha.get(), Rgb.get(), Rgba.get()};
  TLogCapture Log;
  // Order matters. Row 1 sets the alpha of pixel (1, 1) in ca to 128, and a later colour write
  // expects to find it unchanged. Channels are clamped to 0..1, so 1.5 is stored as 1 and -0.2 as
  // 0. In ga, 0.2 and 0.4 are stored as 51 and 102 of 255. The colour must have exactly the type
  // that fits the image: integer 1 is refused for gray where 1.0 works. The assignment that turns
  // c into a one-component image comes after the rows that need three.
  ExpectImageTable(
      {
          // 0.5 * 255 = 127.5 rounds to the even 128.
          {"image_set(ca, 1, 1, vector(0.5, 0.5, 0.5, 0.5))", "TZelScriptImage image(2 2 4)"},
          {"image_get(ca, 1, 1) = vector(128, 128, 128, 128) / 255", "boolean true"},
          {"image_set(ca, 0, 0, vector(1.5, -0.2, 1, 0)); image_get(ca, 0, 0)",
           "TZelScriptVec4f vector(1 0 1 0)"},
          {"image_set(ca, 0, 0, vector(1, 1, 1))", "EZelScriptError: Invalid image color (with alpha) type: "
                                                   "TZelScriptVec3f, but image has 4 components"},
          {"image_set(g, 0, 0, 1)", "EZelScriptError: Invalid image color (with alpha) type: "
                                    "TZelScriptInteger, but image has 1 components"},
          {"image_set(g, 5, 0, 1)",
           "EZelScriptError: Invalid image coordinates: (5, 0), while image size is (2, 2)"},
          {"image_set(g, 0, 1, 1.0); image_get(g, 0, 1)", "float 1"},
          {"image_set_color(ca, 1, 1, vector(0, 0, 0)); image_get(ca, 1, 1) = vector(0, 0, 0, 128 / 255)",
           "boolean true"},
          {"image_set_color(ca, 1, 1, 0.5)",
           "EZelScriptError: Invalid image color (without alpha) type: TZelScriptFloat, but image has 4 "
           "components"},
          {"image_set(ga, 0, 0, vector(0.2, 0.4)); abs(image_get_color(ga, 0, 0) - 51 / 255) < "
           "0.000000000001",
           "boolean true"},
          {"abs(image_get_alpha(ga, 0, 0) - 102 / 255) < 0.000000000001", "boolean true"},
          {"image_set_color(ga, 0, 0, 1.0); vector_length(image_get(ga, 0, 0) - vector(1, 102 / 255)) < "
           "0.000001",
           "boolean true"},
          {"image_set_alpha(ga, 0, 0, 0.0); image_get(ga, 0, 0)", "TZelScriptVec2f vector(1 0)"},
          {"image_set_alpha(ga, 0, 0, vector(1, 1))",
           "EZelScriptError: Invalid image alpha type: TZelScriptVec2f, but should be a single float"},
          {"image_set(c, 1, 0, vector(0, 1, 0)); image_get_color(c, 1, 0)", "TZelScriptVec3f vector(0 1 0)"},
          {"image_get_alpha(c, 1, 0)", "float 0"},
          {"image_set_alpha(c, 1, 0, 1.0); image_get(c, 1, 0)", "TZelScriptVec3f vector(0 1 0)"},
          {"c := image(1, 1, 1); image_components(c)", "integer 1"},
          {"c := 5",
           "EZelScriptAssignError: Assignment from TZelScriptInteger to TZelScriptImage not possible"},
      },
      Vars);
  // Reading alpha from an image without it gives 0 and one warning, not an error.
  EXPECT_EQ(Log.CountWarnings("ZelmarScript: \"image_get_alpha\" not allowed on image without alpha channel"),
            1);
  // Writing alpha to such an image warns and changes nothing, which the same row shows by reading
  // the pixel back.
  EXPECT_EQ(Log.CountWarnings("ZelmarScript: \"image_set_alpha\" not allowed on image without alpha channel"),
            1);
}

TEST(ScriptImages, Load)
{
  TTempDir Dir;
  TRGBAlphaImage Picture(3, 2);
  Picture.Clear(TVector4Byte(255, 0, 0, 255));
  SaveImage(Picture, FilenameToUriSafe(Dir.File("picture.png")));
  TGrayscaleImage Gray(1, 1);
  Gray.Clear(TVector4Byte(51, 51, 51, 255));
  SaveImage(Gray, FilenameToUriSafe(Dir.File("gray.png")));

  auto Evaluate = [&Dir](const std::string &Text) {
    try {
      TZelScriptExpressionOwner E = ParseExpression(Text);
      TZelScriptEnvironment Environment;
      // Relative names are resolved against the folder of this URL. The script file itself is not
      // created, as the URL just serves as a base.
      Environment.BaseUrl = FilenameToUriSafe(Dir.Path() + "/script.x3dv");
      // The environment is passed by address, so it has to stay alive until Execute on the next
      // line has finished.
      E->SetEnvironment(&Environment);
      return DescribeImageResult(E->Execute());
    } catch (const EZelScriptError &Error) {
      return Error.ClassName() + ": " + Error.Message();
    }
  };
  EXPECT_EQ(Evaluate("image_load('picture.png')"), "TZelScriptImage image(3 2 4)");
  // EvalImage sets no environment, so this form needs the full URL. Pixel (2, 1) is the last one
  // of the 3 x 2 picture.
  EXPECT_EQ(EvalImage("image_get(image_load('" + FilenameToUriSafe(Dir.File("picture.png")) + "'), 2, 1)"),
            "TZelScriptVec4f vector(1 0 0 1)");
  // Another pixel format comes back as one of the four 8-bit classes.
  const std::string GrayImage = Evaluate("image_load('gray.png')");
  // The loader may keep one channel or expand to three, so either answer is accepted.
  EXPECT_TRUE(GrayImage == "TZelScriptImage image(1 1 1)" || GrayImage == "TZelScriptImage image(1 1 3)")
      << GrayImage;

  const std::string Missing = Evaluate("image_load('missing.png')");
  const std::string Prefix = "EZelScriptError: Exception ";
  EXPECT_EQ(Missing.rfind(Prefix, 0), 0u) << Missing;
  // The message has to name the resolved URL, not the relative name from the script. The text
  // between this and the prefix is left open.
  EXPECT_NE(Missing.find(" occurred when trying to load image from URL \"" +
                         FilenameToUriSafe(Dir.File("missing.png")) + "\" : "),
            std::string::npos)
      << Missing;
}
