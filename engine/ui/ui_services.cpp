#include "engine/ui/ui_services.h"

#include "engine/base/format.h"
#include "engine/files/component_json_factory.h"
#include "engine/images/images.h"
#include "engine/ui/container.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

TOnMainContainer OnMainContainer;

TZelmarContainer *MainContainer()
{
  return OnMainContainer ? OnMainContainer() : nullptr;
}

TZelmarUserInterface *UserInterfaceLoad(const std::string &Url, TComponent *Owner)
{
  TComponent *Root = ComponentLoad(Url, Owner);
  auto *Ui = dynamic_cast<TZelmarUserInterface *>(Root);
  if (!Ui) {
    const std::string ClassName = Root ? Root->ClassName() : std::string("nil");
    delete Root;
    throw EInvalidCast(
        Format("Invalid type cast: design \"%s\" has a root of class %s, not TZelmarUserInterface",
               {Url, ClassName}));
  }
  return Ui;
}

void UserInterfaceSave(TZelmarUserInterface *C, const std::string &Url)
{
  ComponentSave(C, Url);
}

} // namespace zelmar
