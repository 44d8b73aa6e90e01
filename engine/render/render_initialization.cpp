#include "engine/render/render_initialization.h"

#include "engine/base/application_properties.h"
#include "engine/render/renderer_skin.h"
#include "engine/render/shape_triangulation.h"

namespace zelmar {

void InitializeZelmarRender()
{
  InstallShapeArraysTriangulator();
  ApplicationProperties().OnGLContextOpen().Add(TGLContextEvent::Function(&RecordSkinningCapabilities));
  ApplicationProperties().OnGLContextClose().Add(TGLContextEvent::Function(&ForgetSkinningCapabilities));
}

void FinalizeZelmarRender()
{
  if (ApplicationProperties(false)) {
    ApplicationProperties().OnGLContextOpen().Remove(TGLContextEvent::Function(&RecordSkinningCapabilities));
    ApplicationProperties().OnGLContextClose().Remove(TGLContextEvent::Function(&ForgetSkinningCapabilities));
  }
  ForgetSkinningCapabilities();
  UninstallShapeArraysTriangulator();
}

} // namespace zelmar
