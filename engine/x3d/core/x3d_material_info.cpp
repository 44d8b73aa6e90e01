/*
 * Derives the reflection, transmission and shininess values of a material from the few that a
 * concrete class supplies; the virtual calls let an overridden DiffuseColor or TransparencyColor
 * carry through.
 */
#include "engine/x3d/core/x3d_material_info.h"

#include "engine/base/numeric_utils.h"
#include "engine/math/colors.h"

namespace zelmar {

void TMaterialInfo::SetOpacity(Single Value)
{
  SetTransparency(OpacityToTransparency(Value));
}

TVector3 TPhongMaterialInfo::TransparencyColor()
{
  const Single T = Transparency();
  return TVector3(T, T, T);
}

TVector3 TPhongMaterialInfo::ReflSpecular()
{
  return MirrorColor();
}

TVector3 TPhongMaterialInfo::ReflDiffuse()
{
  return DiffuseColor();
}

TVector3 TPhongMaterialInfo::TransSpecular()
{
  return TransparencyColor();
}

TVector3 TPhongMaterialInfo::TransDiffuse()
{
  // With the default TransparencyColor, diffuse 0.8 at transparency 0.25 transmits 0.2.
  const TVector3 D = DiffuseColor();
  const TVector3 T = TransparencyColor();
  return TVector3(D.X * T.X, D.Y * T.Y, D.Z * T.Z);
}

Single TPhongMaterialInfo::ReflSpecularExp()
{
  return 1000000;
}

Single TPhongMaterialInfo::TransSpecularExp()
{
  return 1000000;
}

Single TPhongMaterialInfo::ShininessExp()
{
  // Shininess 0.5 gives 64; 1.5 would give 192 and is cut to 128.
  return ClampedValue(Shininess() * 128, 0.0f, 128.0f);
}

bool TPhongMaterialInfo::PureEmissive()
{
  // Exact comparison: a component of 0.001 already makes the result false.
  const auto IsZero = [](const TVector3 &V) { return V.X == 0 && V.Y == 0 && V.Z == 0; };
  return IsZero(AmbientColor()) && IsZero(DiffuseColor()) && IsZero(SpecularColor());
}

} // namespace zelmar
