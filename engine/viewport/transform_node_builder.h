#pragma once
// The X3D nodes that a transform tree becomes (TZelmarTransform::InternalBuildNode,
// used by TZelmarViewport::ExportToX3D): each transform an X3D Transform node with its
// name and local values. Installed by the viewport unit's start-up. Main thread only.

namespace zelmar {

void InstallTransformNodeBuilder();
void UninstallTransformNodeBuilder();

} // namespace zelmar
