#include "engine/gl/gl_initialization.h"

#include "engine/base/application_properties.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/xlib_support.h"

namespace zelmar {

void InitializeZelmarGl()
{
  InstallXErrorHandler();
  ApplicationProperties().OnGLContextClose().Insert(0, TGLContextEvent::Function(&FreeGLGlobals));
}

void FinalizeZelmarGl()
{
  if (ApplicationProperties(false))
    ApplicationProperties().OnGLContextClose().Remove(TGLContextEvent::Function(&FreeGLGlobals));
  FreeGLGlobals();
  FinalizeGLContextList();
  RestoreXErrorHandler();
}

} // namespace zelmar
