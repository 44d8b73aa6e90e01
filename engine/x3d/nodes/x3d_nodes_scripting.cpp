#include "engine/x3d/nodes/x3d_nodes_scripting.h"

#include <unordered_set>

#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"

namespace zelmar {

namespace {
const TX3DAccessTypes AllAccessTypes{atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput};
} // namespace

void TScriptNode::AfterCreate()
{
  TAbstractScriptNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
}

void TValueTriggerNode::AfterCreate()
{
  TAbstractTriggerNode::AfterCreate();
  SetAllowedInterfaceDeclarations(AllAccessTypes);
  EventTrigger->AddNotification(TX3DEventReceive::Method<&TValueTriggerNode::ReceiveTrigger>(this));
}

void TValueTriggerNode::ReceiveTrigger(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  if (!static_cast<const TSFBool &>(Value).Value() || !Enabled())
    return;
  std::unordered_set<const TX3DField *> Declared;
  for (Integer I = 0; I < InterfaceDeclarationsCount(); ++I)
    if (TX3DField *F = InterfaceDeclarations(I)->Field())
      Declared.insert(F);
  for (Integer I = 0; I < FieldsCount(); ++I) {
    TX3DField *F = Fields(I);
    if (Declared.count(F) != 0 && F->EventOut() != nullptr)
      F->EventOut()->Send(*F, Time);
  }
}

} // namespace zelmar
