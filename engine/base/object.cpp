/*
 * Creates instances through the creator function held by a class info, refusing classes that have
 * none.
 */
#include "engine/base/object.h"

#include "engine/base/exceptions.h"
#include "engine/base/format.h"

namespace zelmar {

TObject *TClassInfo::Create(TObject *Owner) const
{
  if (!FCreate)
    throw EInvalidOperation(Format("Cannot create an instance of class %s", {FName}));
  return FCreate(Owner);
}

} // namespace zelmar
