// MultiTexture mode, source and function words parsed into the mixing record.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/texture_env.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace texture_env_test {

// One row of the table: the first four fields are the test's name and the three strings to parse,
// the rest is the record expected from them. Scale is compared with the colour entry only,
// Scale[0].
struct TEnvCase {
  const char *Name;
  const char *Mode, *Source, *Function;
  TCombine Rgb, Alpha;
  TColorSource SourceRgb, SourceAlpha;
  Single Scale;
  // Whether the parse logs any warning at all; neither the wording nor the number of warnings is
  // compared.
  bool Warns;
};

// One mode or source word sets both colour and alpha; two words split by a comma set them in that
// order, so "DOTPRODUCT3, MODULATE" gives coDot3Rgb for colour and coModulate for alpha. Unknown
// words warn and leave the values that an empty string gives: coModulate and csPreviousTexture.
const TEnvCase Cases[] = {
    {"Modulate2xCapitals", "MODULATE2X", "", "", coModulate, coModulate, csPreviousTexture, csPreviousTexture,
     2, false},
    {"Dot3ThenModulate", "DOTPRODUCT3, MODULATE", "", "", coDot3Rgb, coModulate, csPreviousTexture,
     csPreviousTexture, 1, false},
    {"BlendOnlyBeforeComma", "MODULATE,BLENDTEXTUREALPHA", "", "", coModulate, coModulate, csPreviousTexture,
     csPreviousTexture, 1, true},
    {"ReplaceReadsNoSource", "REPLACE", "nonsense", "", coReplace, coReplace, csMaterial, csMaterial, 1,
     false},
    {"AddFactor", "ADD", "FACTOR", "", coAdd, coAdd, csConstant, csConstant, 1, false},
    {"TwoSources", "SUBTRACT", "DIFFUSE, FACTOR", "", coSubtract, coSubtract, csMaterial, csConstant, 1,
     false},
    {"UnknownMode", "FANCY", "", "", coModulate, coModulate, csPreviousTexture, csPreviousTexture, 1, true},
    {"UnknownSource", "ADD", "somewhere", "", coAdd, coAdd, csPreviousTexture, csPreviousTexture, 1, true},
    {"UnknownFunction", "", "", "Twist", coModulate, coModulate, csPreviousTexture, csPreviousTexture, 1,
     true},
};

class TextureEnvParse : public ::testing::TestWithParam<TEnvCase> {};

TEST_P(TextureEnvParse, GivesRecord)
{
  const TEnvCase &C = GetParam();
  // Must exist before the parse, or the warnings of the parse would not be captured.
  zelmar::test::TLogCapture Log;
  const TTextureEnv Env = TextureEnvFromStrings(C.Mode, C.Source, C.Function);
  EXPECT_EQ(Env.Combine[0], C.Rgb);
  EXPECT_EQ(Env.Combine[1], C.Alpha);
  EXPECT_EQ(Env.Source[0], C.SourceRgb);
  EXPECT_EQ(Env.Source[1], C.SourceAlpha);
  EXPECT_EQ(Env.Scale[0], C.Scale);
  EXPECT_EQ(!Log.Warnings().empty(), C.Warns) << Log.WarningText();
}

// The Name of a row becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Words, TextureEnvParse, ::testing::ValuesIn(Cases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(TextureEnvParse, OffDisablesAndFunctionsParse)
{
  EXPECT_TRUE(TextureEnvFromStrings("off", "", "").Disabled);
  // Every field of an "off" record is defined (they enter the program's identity), whatever
  // the record parsed before held.
  TextureEnvFromStrings("ADDSIGNED2X", "factor", "complement");
  // The source word is given on purpose: elsewhere "factor" selects csConstant, but an "off"
  // record has to come out with csMaterial.
  const TTextureEnv Off = TextureEnvFromStrings("off", "factor", "");
  for (int C = 0; C < 2; ++C) {
    EXPECT_EQ(Off.Combine[C], coModulate) << C;
    EXPECT_EQ(Off.Source[C], csMaterial) << C;
    EXPECT_EQ(Off.SourceArgument[C], 0) << C;
    EXPECT_EQ(Off.Scale[C], 1) << C;
  }
  EXPECT_EQ(Off.TextureFunction, tfNone);
  EXPECT_EQ(Off.BlendAlphaSource, csMaterial);
  EXPECT_EQ(TextureEnvFromStrings("", "", "COMPLEMENT").TextureFunction, tfComplement);
  EXPECT_EQ(TextureEnvFromStrings("", "", "alphaReplicate").TextureFunction, tfAlphaReplicate);
  // Starts as false, so the true expected below can only come from the parser. The source string
  // is empty there: the mode word alone asks for the constant.
  bool Constant = false;
  const TTextureEnv Blend = TextureEnvFromStrings("BLENDFACTORALPHA", "", "", &Constant);
  EXPECT_EQ(Blend.Combine[0], coBlend);
  EXPECT_EQ(Blend.BlendAlphaSource, csConstant);
  EXPECT_TRUE(Constant);
  // SELECTARG2 takes the source operand.
  EXPECT_EQ(TextureEnvFromStrings("SELECTARG2", "", "").SourceArgument[0], 1);
  EXPECT_EQ(TextureEnvFromStrings("SELECTARG1", "", "").SourceArgument[0], 0);
}

} // namespace texture_env_test
