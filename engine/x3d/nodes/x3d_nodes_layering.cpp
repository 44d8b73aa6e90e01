/*
 * Hands a layer's children, or a layer set's layers, to a callback, where the first non-null
 * result ends the walk and goes back to the caller.
 */
#include "engine/x3d/nodes/x3d_nodes_layering.h"

#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

void *TLayerNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (!Visible())
    return nullptr;
  for (Integer I = 0; I < FdChildren->Count(); ++I)
    if (TX3DNode *Child = FdChildren->Items(I))
      if (void *Result = Func(this, Child))
        return Result;
  return nullptr;
}

void *TLayerSetNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  const TInt32List &Order = FdOrder->Items();
  for (Integer I = 0; I < Order.Count(); ++I) {
    const Integer N = Order[I];
    // Order numbers start at 1, so 1 picks Items(0); 0 and numbers past the layer count are
    // skipped, and a repeated number visits its layer again.
    if (N >= 1 && N <= FdLayers->Count())
      if (TX3DNode *Layer = FdLayers->Items(N - 1))
        if (void *Result = Func(this, Layer))
          return Result;
  }
  return nullptr;
}

} // namespace zelmar
