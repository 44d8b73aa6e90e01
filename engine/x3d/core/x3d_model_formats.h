#pragma once
// The scene file formats of the node layer in the model format registry: Inventor,
// VRML (1.0 and 97), X3D classic and X3D XML.

namespace zelmar {

/* Registers the four formats (the last step of the X3D library's start-up). */
void RegisterX3DModelFormats();

} // namespace zelmar
