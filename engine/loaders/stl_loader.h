#pragma once
// Stereolithography (STL) models, text and binary, read into one X3D Shape with a
// TriangleSet; any node graph written as a binary STL file.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("part.stl"));
//   SaveNode(*Root, "copy.stl");
//
// A file is binary exactly when its size is 84 + 50 x the triangle count of its
// header; otherwise it is read as text. Main thread only.

#include <string>

#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;
struct TZelmarSceneSaveOptions;

/* The most triangles a binary file may declare (three times it fits a signed 32-bit count). */
inline constexpr std::uint32_t StlMaxTriangles = 715827882;

/* Reads an STL model from a seekable stream. Raises EReadError for a binary file that
   declares too many triangles or ends early, EConvertError for a bad number in a text
   file; unexpected words in a text file are warnings that end the reading. */
TX3DRootNode *LoadStl(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options);

/* Writes the triangles of every active shape of Node in scene coordinates (Transforms
   applied, every geometry through its triangulation: Box, Sphere, strips, grids...) as
   a binary STL file to a seekable stream. A node that a scene shows is copied first. */
void SaveStl(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options);

/* Registers "model/stl" (with its other MIME types) with the model format registry. */
void RegisterStlFormat();

} // namespace zelmar
