#include "engine/gl/gl_initialization.h"

#include "engine/base/application_properties.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/xlib_support.h"

namespace zelmar {

namespace {

bool Initialized = false;

} // namespace

void InitializeZelmarGl()
{
  if (Initialized)
    return;
  Initialized = true;
  InstallXErrorHandler();
  ApplicationProperties().OnGLContextClose().Insert(0, TGLContextEvent::Function(&FreeGLGlobals));
}

void FinalizeZelmarGl()
{
  if (!Initialized)
    return;
  Initialized = false;
  if (ApplicationProperties(false))
    ApplicationProperties().OnGLContextClose().Remove(TGLContextEvent::Function(&FreeGLGlobals));
  FreeGLGlobals();
  FinalizeGLContextList();
  RestoreXErrorHandler();
}

} // namespace zelmar
