#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

/* Exactly Material, PhysicalMaterial or UnlitMaterial (none derives from another). */
inline bool IsStandardMaterialClass(const std::type_info &Type)
{
  return Type == typeid(TMaterialNode) || Type == typeid(TPhysicalMaterialNode) ||
         Type == typeid(TUnlitMaterialNode);
}

/* Material as T: the three standard material classes by their type identity (none of them
   derives from another), anything else through dynamic_cast. The renderer asks about the
   material classes several times per shape and frame, and a failing cast through the node
   hierarchy is costly. */
template <class T> T *MaterialAs(TAbstractMaterialNode *Material)
{
  // A base class would be refused below for the standard classes that derive from it.
  static_assert(std::is_same_v<T, TMaterialNode> || std::is_same_v<T, TPhysicalMaterialNode> ||
                std::is_same_v<T, TUnlitMaterialNode>);
  if (Material == nullptr)
    return nullptr;
  const std::type_info &Type = typeid(*Material);
  if (Type == typeid(T))
    return static_cast<T *>(Material);
  if (IsStandardMaterialClass(Type))
    return nullptr;
  return dynamic_cast<T *>(Material);
}

} // namespace zelmar
