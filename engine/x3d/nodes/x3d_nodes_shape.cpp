#include "engine/x3d/nodes/x3d_nodes_shape.h"

#include "engine/x3d/fields/x3d_fields_vector.h"

namespace zelmar {

void TUnlitMaterialNode::AfterCreate()
{
  TAbstractOneSidedMaterialNode::AfterCreate();
  FdEmissiveColor->SetValue(TVector3(1, 1, 1));
  FdEmissiveColor->AssignDefaultValueFromValue();
}

} // namespace zelmar
