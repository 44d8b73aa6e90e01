#include "engine/render/render_initialization.h"

#include "engine/render/background_fog_components.h"
#include "engine/render/shape_triangulation.h"

namespace zelmar {

void InitializeZelmarRender()
{
  InstallShapeArraysTriangulator();
  RegisterBackgroundAndFogComponents();
}

void FinalizeZelmarRender()
{
  UninstallShapeArraysTriangulator();
}

} // namespace zelmar
