#pragma once
// Small pieces shared by the 2D model loaders (images as quads, sprite sheets, Tiled
// maps): reading the "key:value" settings of a URL anchor, strict number conversion,
// and the unlit, clamped, GUI-textured appearance every 2D shape uses.

#include <string>
#include <string_view>

namespace zelmar {

class TAppearanceNode;
class TAbstractTextureNode;
class TTexturePropertiesNode;

/* A decimal integer; raises EConvertError ("\"%s\" is not a valid integer value") otherwise. */
int Loader2DStrToInt(std::string_view S);
/* A float with "." as the decimal point; raises EConvertError otherwise. */
float Loader2DStrToFloat(std::string_view S);
/* The ASCII small-letter form of S. */
std::string Loader2DLowerCase(std::string S);

/* TextureProperties with DEFAULT filters, CLAMP_TO_EDGE edges (when Clamp) and guiTexture TRUE. */
TTexturePropertiesNode *Make2DTextureProperties(const std::string &BaseUrl, bool Clamp);
/* An Appearance with an UnlitMaterial and Texture (may be null). */
TAppearanceNode *Make2DAppearance(const std::string &BaseUrl, TAbstractTextureNode *Texture);

} // namespace zelmar
