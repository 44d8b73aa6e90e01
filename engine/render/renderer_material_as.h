#pragma once

#include <typeinfo>

#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

/* Material as T: the three standard material classes by their type identity (none of them
   derives from another), anything else through dynamic_cast. The renderer asks about the
   material classes several times per shape and frame, and a failing cast through the node
   hierarchy is costly. */
template <class T> T *MaterialAs(TAbstractMaterialNode *Material)
{
  if (Material == nullptr)
    return nullptr;
  const std::type_info &Type = typeid(*Material);
  if (Type == typeid(T))
    return static_cast<T *>(Material);
  if (Type == typeid(TMaterialNode) || Type == typeid(TPhysicalMaterialNode) ||
      Type == typeid(TUnlitMaterialNode))
    return nullptr;
  return dynamic_cast<T *>(Material);
}

} // namespace zelmar
