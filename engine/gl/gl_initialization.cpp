/*
 * Hooks the OpenGL layer into the application's context events at start-up and unhooks it at
 * shutdown. The Initialized flag pairs the two calls: a second start registers no callback twice,
 * and a shutdown without a start does nothing.
 */
#include "engine/gl/gl_initialization.h"

#include "engine/base/application_properties.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/drawable_image_cache.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/gl/xlib_support.h"

namespace zelmar {

namespace {

bool Initialized = false;

/* Runs before FreeGLGlobals: the 2D drawing's shared GL objects go while GL is there. */
void Drawing2DContextClose()
{
  TextureUploadContextClose();
  FreePrimitive2DResources();
  ResetFramebufferStack();
}

} // namespace

void InitializeZelmarGl()
{
  if (Initialized)
    return;
  Initialized = true;
  InstallXErrorHandler();
  ApplicationProperties().OnGLContextClose().Insert(0, TGLContextEvent::Function(&FreeGLGlobals));
  ApplicationProperties().OnGLContextOpen().Add(TGLContextEvent::Function(&TextureUploadContextOpen));
  ApplicationProperties().OnGLContextClose().Add(TGLContextEvent::Function(&Drawing2DContextClose));
}

void FinalizeZelmarGl()
{
  if (!Initialized)
    return;
  Initialized = false;
  // Removal is skipped when ApplicationProperties(false) gives nothing; the resources below are
  // freed in both cases.
  if (ApplicationProperties(false)) {
    ApplicationProperties().OnGLContextClose().Remove(TGLContextEvent::Function(&FreeGLGlobals));
    ApplicationProperties().OnGLContextOpen().Remove(TGLContextEvent::Function(&TextureUploadContextOpen));
    ApplicationProperties().OnGLContextClose().Remove(TGLContextEvent::Function(&Drawing2DContextClose));
  }
  FreeDrawableImageCache();
  TDrawableImage::FinalizeStaticResources();
  FreeTextureMemoryProfiler();
  // Comes after the frees above: FreeGLFramebufferId and FreeGLRenderbufferId call GL only while
  // GLFeatures exists, so an id freed later would be zeroed without being deleted.
  FreeGLGlobals();
  FinalizeGLContextList();
  RestoreXErrorHandler();
}

} // namespace zelmar
