#pragma once
// Installs the arrays generators' triangulation as the scene's shape triangulator
// (TShape::LocalTriangulate), so collision octrees hold a shape's real triangles.

namespace zelmar {

void InstallShapeArraysTriangulator();
void UninstallShapeArraysTriangulator();

} // namespace zelmar
