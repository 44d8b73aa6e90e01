#pragma once
// Start-up and shutdown of the X3D library.

namespace zelmar {

/* After InitializeZelmarImages. Creates the node layer's globals (the list of
   destruction notifications, the node class registry NodesManager), registers the
   SFNode and MFNode field classes and the node classes. The registries are only
   read afterwards. */
void InitializeZelmarX3D();
/* Frees what the X3D library created, in the reverse order. While the shared cache
   (SharedX3DCache) still holds something (a font texture, a model, an image or a
   video), the freeing waits: it runs when the last of them is released. */
void FinalizeZelmarX3D();

} // namespace zelmar
