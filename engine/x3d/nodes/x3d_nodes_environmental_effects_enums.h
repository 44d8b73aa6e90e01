#pragma once
// Enumerations of the Environmental effects nodes (TBackgroundSide is with the
// background base in x3d_nodes_abstract.h).

namespace zelmar {

/* TFogType (ftLinear, ftExponential, same order) extended with no fog; scoped, since
   its members share TFogType's names. */
enum class TFogTypeOrNone { ftLinear, ftExponential, ftNone };

} // namespace zelmar
