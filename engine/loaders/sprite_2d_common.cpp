/*
 * Converts setting text to numbers strictly and builds the texture properties and unlit appearance
 * that 2D shapes share. Both number readers raise EConvertError rather than return a partial
 * result, so callers need no syntax check of their own. The node builders return new nodes for the
 * caller to attach to its graph.
 */
#include "engine/loaders/sprite_2d_common.h"

#include <charconv>

#include "engine/base/exceptions.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

int Loader2DStrToInt(std::string_view S)
{
  int Value = 0;
  const char *Begin = S.data();
  // std::from_chars takes a minus sign but no leading plus, so the plus is stepped over first.
  if (!S.empty() && S[0] == '+')
    ++Begin;
  const auto [Ptr, Ec] = std::from_chars(Begin, S.data() + S.size(), Value);
  // Parsing must reach the end of the text: "12px" raises although 12 was read. A number too large
  // for int raises through Ec.
  if (S.empty() || Ec != std::errc() || Ptr != S.data() + S.size())
    throw EConvertError("\"" + std::string(S) + "\" is not a valid integer value");
  return Value;
}

float Loader2DStrToFloat(std::string_view S)
{
  float Value = 0;
  const char *Begin = S.data();
  if (!S.empty() && S[0] == '+')
    ++Begin;
  const auto [Ptr, Ec] = std::from_chars(Begin, S.data() + S.size(), Value, std::chars_format::general);
  // "inf" and "nan" parse as floats, so a caller that needs a finite value must test for it.
  if (S.empty() || Ec != std::errc() || Ptr != S.data() + S.size())
    throw EConvertError("\"" + std::string(S) + "\" is not a valid floating point value");
  return Value;
}

std::string Loader2DLowerCase(std::string S)
{
  for (char &C : S)
    if (C >= 'A' && C <= 'Z')
      C = char(C - 'A' + 'a');
  return S;
}

TTexturePropertiesNode *Make2DTextureProperties(const std::string &BaseUrl, bool Clamp)
{
  TTexturePropertiesNode *Properties = TTexturePropertiesNode::Create("", BaseUrl);
  Properties->FdMinificationFilter->SetValue("DEFAULT");
  Properties->FdMagnificationFilter->SetValue("DEFAULT");
  if (Clamp) {
    Properties->SetBoundaryModeS(bmClampToEdge);
    Properties->SetBoundaryModeT(bmClampToEdge);
  }
  Properties->SetGuiTexture(true);
  return Properties;
}

TAppearanceNode *Make2DAppearance(const std::string &BaseUrl, TAbstractTextureNode *Texture)
{
  TAppearanceNode *Appearance = TAppearanceNode::Create("", BaseUrl);
  Appearance->SetMaterial(TUnlitMaterialNode::Create("", BaseUrl));
  if (Texture)
    Appearance->SetTexture(Texture);
  return Appearance;
}

} // namespace zelmar
