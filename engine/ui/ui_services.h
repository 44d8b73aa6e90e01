#pragma once
// Unit-level services of the user interface: the main-container hook and
// loading and saving control trees as designs.

#include <memory>
#include <string>

#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TComponent;
class TZelmarContainer;
class TZelmarUserInterface;

ZELMAR_DECLARE_EXCEPTION(EInvalidCast, Exception)

/* Returns the container of the application's main window. */
using TOnMainContainer = TDelegate<TZelmarContainer *()>;
/* Installed by the application object (empty when there is none). */
extern TOnMainContainer OnMainContainer;
/* The installed hook's result, nullptr without one. */
TZelmarContainer *MainContainer();

/* Loads a design whose root must be a UI control (everything owned by Owner).
   Another root is freed and raises EInvalidCast. */
TZelmarUserInterface *UserInterfaceLoad(const std::string &Url, TComponent *Owner);
void UserInterfaceSave(TZelmarUserInterface *C, const std::string &Url);

} // namespace zelmar
