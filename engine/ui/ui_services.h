#pragma once
// Unit-level services of the user interface: the main-container hook, loading
// and saving control trees as designs, and rendering one control off-screen.

#include <memory>
#include <string>

#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TComponent;
class TRGBAlphaImage;
class TZelmarContainer;
class TZelmarUserInterface;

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

/* What Control draws into ViewportRect, rendered into a texture and read back as
   a new image of the viewport's size; pixels it leaves are BackgroundColor.
   Container's rendering context must be current. */
std::unique_ptr<TRGBAlphaImage> RenderControlToImage(TZelmarContainer &Container,
                                                     TZelmarUserInterface &Control,
                                                     const TRectangle &ViewportRect,
                                                     const TVector4 &BackgroundColor);

} // namespace zelmar
