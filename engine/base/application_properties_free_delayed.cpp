// TZelmarApplicationProperties::FreeDelayed and FreeDelayedComponents: they live
// with the component model, which the application properties only forward-declare.

#include <memory>

#include "engine/base/application_properties.h"
#include "engine/base/component.h"

namespace zelmar {

void TZelmarApplicationProperties::FreeDelayed(TComponent *Component)
{
  if (!Component)
    return;
  if (!FPendingFree)
    FPendingFree = std::make_shared<TComponentList>();
  if (FPendingFree->IndexOf(Component) < 0)
    FPendingFree->Add(Component);
}

void TZelmarApplicationProperties::FreeDelayedComponents()
{
  if (!FPendingFree)
    return;
  // Freeing one component may free others queued with it; they leave the list
  // by their free notification, so the count is read again at every step.
  for (Integer I = FPendingFree->Count() - 1; I >= 0; --I)
    if (I < FPendingFree->Count())
      delete FPendingFree->Items(I);
}

} // namespace zelmar
