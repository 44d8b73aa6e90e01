#include "engine/render/render_initialization.h"

#include "engine/render/shape_triangulation.h"

namespace zelmar {

void InitializeZelmarRender()
{
  InstallShapeArraysTriangulator();
}

void FinalizeZelmarRender()
{
  UninstallShapeArraysTriangulator();
}

} // namespace zelmar
