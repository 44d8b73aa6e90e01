/*
 * Parses the mode, source and function words of one texture into a TTextureEnv, carrying the
 * record through the helpers in a TParse. Channel 0 holds the RGB rule and channel 1 the alpha
 * rule. The mode is parsed first, because it settles whether the source words are read at all.
 * RgbRules is tried before ChannelTable, which warns about a word it does not know. The helpers
 * compare with lower-case literals, so text must be lower-cased before it reaches them.
 */
#include "engine/render/texture_env.h"

#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

std::string Lower(std::string_view S)
{
  std::string R(S);
  for (char &C : R)
    C = AsciiLowerChar(C);
  return R;
}

/* Characters up to the space removed at both ends. */
std::string Trimmed(std::string_view S)
{
  std::size_t B = 0, E = S.size();
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, compare
  // below the space and be cut off as blanks.
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ')
    ++B;
  // Stopping at B keeps a text of blanks valid: three spaces give B = E = 3 and an empty result.
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ')
    --E;
  return std::string(S.substr(B, E - B));
}

/* The parse state beside the record: which channels read a source operand. */
struct TParse {
  TTextureEnv Env;
  // With both false the source text is not read, so no word in it can warn or ask for the constant
  // colour.
  bool UsesSource[2] = {true, true};
  bool NeedsConstantColor = false;
};

// Leaves Scale alone, so the "2x" and "4x" modes set it themselves after this call.
void SetChannel(TParse &P, int Channel, TCombine Combine, bool UsesTexture, bool UsesSource)
{
  P.Env.Combine[Channel] = Combine;
  P.UsesSource[Channel] = UsesSource;
  // coReplace takes the source (argument 1) when the texture is not an operand.
  P.Env.SourceArgument[Channel] = UsesTexture ? 0 : 1;
}

void ChannelTable(TParse &P, int Channel, const std::string &Mode, const char *ChannelName)
{
  if (Mode == "modulate")
    SetChannel(P, Channel, coModulate, true, true);
  else if (Mode == "modulate2x") {
    SetChannel(P, Channel, coModulate, true, true);
    P.Env.Scale[Channel] = 2;
  } else if (Mode == "modulate4x") {
    SetChannel(P, Channel, coModulate, true, true);
    P.Env.Scale[Channel] = 4;
  } else if (Mode == "replace" || Mode == "selectarg1")
    SetChannel(P, Channel, coReplace, true, false);
  else if (Mode == "selectarg2")
    SetChannel(P, Channel, coReplace, false, true);
  else if (Mode == "add")
    SetChannel(P, Channel, coAdd, true, true);
  else if (Mode == "addsigned")
    SetChannel(P, Channel, coAddSigned, true, true);
  else if (Mode == "addsigned2x") {
    SetChannel(P, Channel, coAddSigned, true, true);
    P.Env.Scale[Channel] = 2;
  } else if (Mode == "subtract")
    SetChannel(P, Channel, coSubtract, true, true);
  else {
    SetChannel(P, Channel, coModulate, true, true);
    WriteWarning("VRML/X3D",
                 "Not supported multi-texturing mode \"" + Mode + "\" for channels \"" + ChannelName + "\"");
  }
}

/* The RGB-only words; false when Mode is none of them. */
bool RgbRules(TParse &P, const std::string &Mode, bool BothChannels)
{
  static const struct {
    const char *Name;
    TColorSource AlphaSource;
  } Blends[] = {{"blenddiffusealpha", csMaterial},
                {"blendtexturealpha", csCurrentTexture},
                {"blendfactoralpha", csConstant},
                {"blendcurrentalpha", csPreviousTexture}};
  if (Mode == "dotproduct3") {
    // A lone word covers alpha too, so channel 1 gets its rule here; in a two-part mode it is left
    // to the alpha word.
    SetChannel(P, 0, BothChannels ? coDot3Rgba : coDot3Rgb, true, true);
    if (BothChannels)
      SetChannel(P, 1, coReplace, true, true);
    return true;
  }
  for (const auto &B : Blends)
    if (Mode == B.Name) {
      SetChannel(P, 0, coBlend, true, true);
      if (BothChannels)
        SetChannel(P, 1, coBlend, true, true);
      P.Env.BlendAlphaSource = B.AlphaSource;
      // This blend weighs by the constant colour, so the flag is needed even when the source text
      // never says "factor".
      if (B.AlphaSource == csConstant)
        P.NeedsConstantColor = true;
      return true;
    }
  return false;
}

TColorSource SourceValue(TParse &P, const std::string &Value)
{
  // An absent source is an ordinary case and gives no warning, unlike an unknown word, though both
  // end as the previous texture.
  if (Value.empty())
    return csPreviousTexture;
  if (Value == "diffuse" || Value == "specular")
    return csMaterial;
  if (Value == "factor") {
    P.NeedsConstantColor = true;
    return csConstant;
  }
  WriteWarning("VRML/X3D", "Not supported multi-texturing source \"" + Value + "\"");
  return csPreviousTexture;
}

} // namespace

TTextureEnv TextureEnvModulate()
{
  // Rests on the member defaults of TTextureEnv: changing those changes what this returns.
  return TTextureEnv{};
}

TTextureEnv TextureEnvFromStrings(const std::string &ModeText, const std::string &SourceText,
                                  const std::string &FunctionText, bool *NeedsConstantColor)
{
  TParse P;
  // Gives modes that do not blend a defined value; RgbRules overwrites it for the blending ones.
  P.Env.BlendAlphaSource = csMaterial;
  const std::string Mode = Lower(ModeText);
  // Splits at the first comma. "ADD, SELECTARG1" becomes "add" and "selectarg1": channel 0 adds,
  // channel 1 replaces with the texture, and UsesSource ends as {true, false}.
  if (const std::size_t Comma = Mode.find(','); Comma != std::string::npos) {
    const std::string Rgb = Trimmed(std::string_view(Mode).substr(0, Comma));
    const std::string Alpha = Trimmed(std::string_view(Mode).substr(Comma + 1));
    if (!RgbRules(P, Rgb, false))
      ChannelTable(P, 0, Rgb, "RGB");
    ChannelTable(P, 1, Alpha, "Alpha");
  } else if (Mode.empty()) {
    SetChannel(P, 0, coModulate, true, true);
    SetChannel(P, 1, coModulate, true, true);
  } else if (Mode == "off") {
    P.Env.Disabled = true;
    P.UsesSource[0] = P.UsesSource[1] = false;
  } else if (!RgbRules(P, Mode, true)) {
    // Channel 0 alone is parsed and then copied, so an unknown word warns once, not once per
    // channel.
    ChannelTable(P, 0, Mode, "both RGB and Alpha");
    P.Env.Combine[1] = P.Env.Combine[0];
    P.Env.SourceArgument[1] = P.Env.SourceArgument[0];
    P.Env.Scale[1] = P.Env.Scale[0];
    P.UsesSource[1] = P.UsesSource[0];
  }

  // One channel that reads a source is enough to parse the text for both.
  if (P.UsesSource[0] || P.UsesSource[1]) {
    const std::string Source = Lower(SourceText);
    if (const std::size_t Comma = Source.find(','); Comma != std::string::npos) {
      P.Env.Source[0] = SourceValue(P, Trimmed(std::string_view(Source).substr(0, Comma)));
      P.Env.Source[1] = SourceValue(P, Trimmed(std::string_view(Source).substr(Comma + 1)));
    } else
      P.Env.Source[0] = P.Env.Source[1] = SourceValue(P, Source);
  } else
    P.Env.Source[0] = P.Env.Source[1] = csMaterial;

  const std::string Function = Lower(FunctionText);
  if (Function.empty())
    P.Env.TextureFunction = tfNone;
  else if (Function == "complement")
    P.Env.TextureFunction = tfComplement;
  else if (Function == "alphareplicate")
    P.Env.TextureFunction = tfAlphaReplicate;
  else
    WriteWarning("VRML/X3D", "Invalid multi-texturing function \"" + FunctionText + "\"");
  if (NeedsConstantColor != nullptr)
    *NeedsConstantColor = P.NeedsConstantColor;
  return P.Env;
}

} // namespace zelmar
