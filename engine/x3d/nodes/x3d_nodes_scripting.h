#pragma once
// The Script node and the nodes of the X3D Event utilities component.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

/* "Script". */
class TScriptNode : public TAbstractScriptNode {
  ZELMAR_X3D_NODE_CLASS(TScriptNode, TAbstractScriptNode)
};

/* "BooleanSequencer". */
class TBooleanSequencerNode : public TAbstractSequencerNode {
  ZELMAR_X3D_NODE_CLASS(TBooleanSequencerNode, TAbstractSequencerNode)
};

/* "IntegerSequencer". */
class TIntegerSequencerNode : public TAbstractSequencerNode {
  ZELMAR_X3D_NODE_CLASS(TIntegerSequencerNode, TAbstractSequencerNode)
};

/* "BooleanTrigger". */
class TBooleanTriggerNode : public TAbstractTriggerNode {
  ZELMAR_X3D_NODE_CLASS(TBooleanTriggerNode, TAbstractTriggerNode)
};

/* "IntegerTrigger". */
class TIntegerTriggerNode : public TAbstractTriggerNode {
  ZELMAR_X3D_NODE_CLASS(TIntegerTriggerNode, TAbstractTriggerNode)
};

/* "TimeTrigger". */
class TTimeTriggerNode : public TAbstractTriggerNode {
  ZELMAR_X3D_NODE_CLASS(TTimeTriggerNode, TAbstractTriggerNode)
};

/* "ValueTrigger". */
class TValueTriggerNode : public TAbstractTriggerNode {
  ZELMAR_X3D_NODE_CLASS(TValueTriggerNode, TAbstractTriggerNode)
};

/* "BooleanFilter". */
class TBooleanFilterNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TBooleanFilterNode, TAbstractChildNode)
};

/* "BooleanToggle". */
class TBooleanToggleNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TBooleanToggleNode, TAbstractChildNode)
};

} // namespace zelmar
