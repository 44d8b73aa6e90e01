#pragma once
// TX3DEventsEngine: the scene as the fields and events see it. The node core
// completes it (it is the abstract scene of the nodes) and the scene core implements it.

#include "engine/x3d/x3d_fields.h"
#include "engine/x3d/x3d_time.h"

namespace zelmar {

class TX3DEventsEngine {
public:
  TX3DEventsEngine() = default;
  TX3DEventsEngine(const TX3DEventsEngine &) = delete;
  TX3DEventsEngine &operator=(const TX3DEventsEngine &) = delete;
  virtual ~TX3DEventsEngine() = default;

  /* The timestamp for a new event: the world time, the tick counter incremented first,
     so consecutive calls give increasing timestamps. */
  virtual TX3DTime NextEventTime() = 0;
  /* Reacts to one field change. */
  virtual void InternalChangedField(TX3DField &Field, TX3DChange Change) = 0;
  /* InternalChangedField with the field's own change kind (ExecuteChange). */
  void ChangedField(TX3DField &Field) { InternalChangedField(Field, Field.ExecuteChange()); }
};

} // namespace zelmar
