#pragma once
// Budgets for outside data: the one place that bounds how much memory, depth
// and time a file, a URL or a server may make a reader spend. Each reader
// checks its budget before allocating or recursing and ends in an exception
// (or a failed download) beyond it. The defaults are generous: real data stays
// far below them.
//
//   Limits().MaxImagePixels = QWord(1) << 22; // a small budget for a tool
//   Limits() = TZelmarLimits();                // every budget back to its default
//
// Main-thread settings: change them before starting the loads and downloads
// they should affect. No other thread reads them: a download copies the
// budgets it needs into its request when it starts, so a change affects later
// downloads only.

#include "engine/base/base_types.h"

namespace zelmar {

struct TZelmarLimits {
  // Streams ------------------------------------------------------------------

  /* Bytes a read-to-the-end of a stream accepts by default (ReadGrowingStream,
     ReadStreamToString, and a download forced into memory). The in-memory budgets are
     192 MiB, so that a hostile stream (a device or FIFO that never ends, a bomb) ends in
     its error with the whole process below 256 MiB. */
  Int64 MaxReadToEndSize = Int64(192) * 1024 * 1024;

  // Downloads ----------------------------------------------------------------

  /* Bytes compressed data may decompress to (a gzip stream, read whole or streamed; ZIP members;
     a compressed sound decoded whole). */
  Int64 MaxDecompressedSize = Int64(192) * 1024 * 1024;
  /* Bytes a gzip stream may decompress to for each compressed byte, checked once more than
     DecompressionRatioMinimumSize bytes came out (0: no check). Text compresses 5 to 20 times,
     very repetitive data a few hundred; deflate cannot go beyond about 1032. */
  Int64 MaxDecompressionRatio = 500;
  Int64 DecompressionRatioMinimumSize = Int64(16) * 1024 * 1024;
  /* Bytes of an http or https response body, declared or received. */
  Int64 MaxDownloadSize = Int64(192) * 1024 * 1024;
  /* Redirects an http or https request follows. */
  Integer HttpMaxRedirects = 10;
  /* Seconds to wait for an http or https connection to be made. */
  Integer HttpConnectTimeout = 30;
  /* Seconds a transfer may stay slower than 1 byte per second before it ends with an error. */
  Integer HttpLowSpeedTime = 60;
  /* Seconds a whole http or https request may take, redirects included; 0 for no limit. */
  Integer HttpTimeout = 600;
  /* Seconds FinalizeHttpReader waits for running downloads to end. */
  Integer HttpShutdownTimeout = 5;

  // Images -------------------------------------------------------------------

  /* Pixels (width x height x depth) of one image: 256 Mi, a 16384 x 16384 picture. */
  QWord MaxImagePixels = QWord(1) << 28;
  /* Bytes of the decoded frames of one video (image sequence or movie): 1 GiB. */
  Int64 MaxVideoBytes = Int64(1) << 30;
  /* Seconds an external video converter may run before it is killed. */
  Integer VideoConverterTimeout = 300;

  // Documents ----------------------------------------------------------------

  /* Bytes an XML document takes from its stream (after gzip decompression or decryption). */
  Int64 XmlMaxReadSize = Int64(192) * 1024 * 1024;
  /* Levels of XML element nesting. */
  Integer XmlMaxNestingDepth = 10000;
  /* Levels of JSON array and object nesting in a design document (read or written). */
  Integer JsonMaxNestingDepth = 2000;
  /* Levels of objects in objects while reading designs (components, sub-components, list
     elements, plain property objects), counted across designs loaded while reading others. */
  Integer DesignMaxObjectDepth = 200;
  /* Designs loaded while another design is being read (a design loading a design...). */
  Integer DesignMaxNestedLoads = 16;
  /* Components created by one design load, nested loads included. */
  Integer DesignMaxComponents = 100000;
  /* Levels of JSON nesting in an IFC JSON document, and of objects in objects while reading it. */
  Integer IfcMaxNestingDepth = 500;
  /* Entities (placeholders included) created by reading one IFC JSON document. */
  Integer IfcMaxEntities = 2000000;

  // Tiled maps ---------------------------------------------------------------

  /* Cells (width x height) of one Tiled map: 16 Mi, a 4096 x 4096 map. */
  Int64 TiledMaxMapCells = Int64(1) << 24;
  /* Tile ids one Tiled map holds in all its layer and image data together: 64 Mi
     (256 MiB), so that many layers of a big map cannot add up without bound. */
  Int64 TiledMaxDataValues = Int64(1) << 26;
  /* Layers (tile, object and image layers) of one Tiled map. */
  Integer TiledMaxLayers = 10000;
  /* Tilesets of one Tiled map. */
  Integer TiledMaxTilesets = 10000;
  /* Tiles of all the tilesets of one Tiled map together (each gets an object). */
  Int64 TiledMaxTiles = Int64(1) << 20;
  /* Levels of external tilesets that refer to further external tilesets. */
  Integer TiledMaxTilesetNesting = 8;

  // Texture rules and records ------------------------------------------------

  /* Entries one material properties file (rules, include and exclude paths,
     compressions, scales) or one auto-generated textures record (textures and
     generated versions) may hold, each file counted on its own. */
  Integer TextureRulesMaxEntries = 1000000;

  // Scripts ------------------------------------------------------------------

  /* Levels of nesting in a parsed script expression tree (parentheses, calls,
     unary minus and chains of binary operators all count). */
  Integer ScriptMaxNestingDepth = 1000;
  /* Loop iterations ("while", "for") one script execution may run. */
  Int64 ScriptMaxLoopIterations = Int64(100) * 1000 * 1000;
  /* Seconds one script execution may spend in its loops. */
  Double ScriptMaxExecuteSeconds = 10;
  /* Bytes of one string a script may build. */
  Int64 ScriptMaxStringLength = Int64(64) * 1024 * 1024;
  /* Bytes of the items of one array a script may build (the texts of string items included). */
  Int64 ScriptMaxArrayBytes = Int64(256) * 1024 * 1024;
  /* Loop iterations a Script node of a scene may run for one event (initialize and
     shutdown included); the lower of this and ScriptMaxLoopIterations applies. */
  Int64 SceneScriptMaxLoopIterations = Int64(1000) * 1000;
  /* Seconds a Script node of a scene may spend in its loops for one event; the lower
     of this and ScriptMaxExecuteSeconds applies. */
  Double SceneScriptMaxEventSeconds = 0.5;
  // X3D ----------------------------------------------------------------------
  /* Nodes nested inside each other in one scene file (node bodies and prototype bodies). */
  Integer X3DMaxNestingDepth = 256;
  /* Nodes one scene file may create, prototype expansions included (USE references
     do not count). */
  Integer X3DMaxNodes = 1000000;
  /* Nodes prototype expansions may copy in one scene file: this many, plus
     X3DExpandedNodesPerByte for every byte of the file's text read so far, within
     X3DMaxNodes. A few bytes of prototypes nested in each other would otherwise make
     X3DMaxNodes nodes before the budget stops them. */
  Integer X3DMaxExpandedNodes = 100000;
  Integer X3DExpandedNodesPerByte = 32;
  /* Nodes a scene expands to when each USE counts its node's whole subtree again
     (nodes of inlined models included). A few hundred bytes of nested USE reach any
     count: the rebuild of a scene checks this before it makes anything. */
  Int64 X3DMaxNodeInstances = Int64(4) * 1000 * 1000;
  /* Shapes a scene expands to, counted as X3DMaxNodeInstances; each costs kilobytes
     (its state, proxy geometry and arrays). */
  Int64 X3DMaxShapeInstances = 100000;
  /* Models the Inline nodes of one model load, nested in each other or side by side
     (ten Inlines per file, five levels deep, would be 111110 files). */
  Integer X3DMaxInlinedFiles = 4096;
  /* Glyphs one Text (or AsciiText) node shows: a quad each; past them a warning, and
     the rest of the text is not shown. */
  Int64 X3DMaxTextGlyphs = 16384;
  /* Models loading each other through Inline and EXTERNPROTO, one inside the other. */
  Integer X3DMaxLoadDepth = 32;
  /* Vertices one grid-like geometry node may make: ElevationGrid xDimension * zDimension and
     Extrusion spine points * cross-section points (counted in 64 bits). Past it the node
     warns once and has no geometry. */
  Int64 X3DMaxGeometryVertices = Int64(1) << 24;
  // Fonts --------------------------------------------------------------------
  /* Pixel size a font file is rendered at, and the side of one glyph bitmap. */
  Integer FontMaxGlyphSize = 1024;
  /* Side of a glyph atlas when no GL context tells its maximum texture size. */
  Integer FontMaxAtlasSize = 8192;
  /* Characters one glyph atlas is built for. */
  Integer FontMaxCharacters = 65536;
  /* Glyph outlines the font manager keeps per face and size (oldest dropped first). */
  Integer FontMaxCachedGlyphs = 4096;
  /* Sizes one font of a project settings file is prepared at ("sizes_at_load"). */
  Integer FontMaxSizesAtLoad = 32;

  // Geometry -----------------------------------------------------------------

  /* Vertex tests the ear cutter may spend on one concave polygon (about a second's work: 2^30
     took 3.7 s on a 200000-corner polygon at -O2); past them it warns and cuts the rest as a
     fan, and the same polygon cut again (a scene cuts each shape's polygons for every array it
     makes) is a fan at once. Ear cutting is quadratic in the polygon's size, and worse on
     self-intersecting polygons. */
  Int64 TriangulationMaxVertexTests = Int64(1) << 28;
  /* Item references all the leaves of one octree may hold together (a triangle in three
     leaves counts three times): 256 Mi, about 1 GiB of indexes. Past it (or past the
     octree's duplication factor) the octree stops growing with EOctreeMaxDuplicationError. */
  Int64 OctreeMaxLeafItems = Int64(1) << 28;
  /* Pairs of faces sharing a vertex that crease-angle normals may compare (a vertex of k faces
     makes k * k); past them the faces keep their own normals, with a warning. */
  Int64 CreaseNormalsMaxFacePairs = Int64(1) << 30;
  /* Border edges of all shapes that the whole-scene manifold detection of shadow volumes
     pairs; past them it warns and treats the scene as not manifold. */
  Int64 ShadowManifoldMaxBorderEdges = Int64(1) << 22;

  // Rendering ----------------------------------------------------------------

  /* Side of one shadow map in pixels; larger sizes asked by a model are clamped, with a
     warning. */
  Integer ShadowMapMaxSize = 4096;
  /* Side of a texture rendered from the scene (RenderedTexture, each face of a
     GeneratedCubeMapTexture); larger sizes asked by a model are clamped, with a warning. */
  Integer GeneratedTextureMaxSize = 4096;

  // Key-frame animations ------------------------------------------------------
  /* Baked frames per second of a key-frame animation (a larger rate is clamped). */
  Integer AnimationMaxScenesPerTime = 1000;
  /* Baked frames of one key-frame animation file, all animations together. */
  Int64 AnimationMaxBakedFrames = Int64(1) << 18;
  /* Nodes created by interpolating key frames, all animations of a file together. */
  Int64 AnimationMaxBakedNodes = Int64(10) * 1000 * 1000;
};

/* The process-wide budgets. */
TZelmarLimits &Limits();

} // namespace zelmar
