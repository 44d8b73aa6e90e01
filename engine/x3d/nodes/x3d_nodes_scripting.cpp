#include "engine/x3d/nodes/x3d_nodes_scripting.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TScriptNode, TAbstractScriptNode, "Script", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBooleanSequencerNode, TAbstractSequencerNode, "BooleanSequencer", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIntegerSequencerNode, TAbstractSequencerNode, "IntegerSequencer", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBooleanTriggerNode, TAbstractTriggerNode, "BooleanTrigger", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIntegerTriggerNode, TAbstractTriggerNode, "IntegerTrigger", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTimeTriggerNode, TAbstractTriggerNode, "TimeTrigger", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TValueTriggerNode, TAbstractTriggerNode, "ValueTrigger", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBooleanFilterNode, TAbstractChildNode, "BooleanFilter", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBooleanToggleNode, TAbstractChildNode, "BooleanToggle", nullptr, true)

} // namespace zelmar
