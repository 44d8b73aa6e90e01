#pragma once
// The model format registry: every 3D model file reaches the engine through
// LoadNode, which opens the URL, picks the registered format by the URL's MIME type
// and calls its load function; SaveNode writes by MIME type the same way.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("model.wrl.gz"));
//   SaveNode(*Root, "model.x3d");
//
// It lives with the node core: its entries produce and consume TX3DRootNode, and the
// node core itself loads models (Inline, EXTERNPROTO) through it. The X3D, VRML and
// Inventor formats register at the start-up of the X3D library; the loaders above
// register theirs in their own start-up steps. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/registry.h"
#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;

/* Options handed to load functions. */
struct TZelmarSceneLoadOptions {
  /* glTF materials become Phong Material nodes instead of PhysicalMaterial. */
  bool GltfPhongMaterials = false;
};

/* Options handed to save functions. */
struct TZelmarSceneSaveOptions {
  /* The program that writes the file, for formats that record it; empty: none. */
  std::string Generator;
  /* The file the model came from, for formats that record it; empty: none. */
  std::string Source;
  /* The glTF JSON writer indents its output. */
  bool GltfJsonFormatted = false;
};

/* One model format. */
struct TModelFormat {
  /* Reads a model; BaseUrl is its own URL. Options may be null. The caller owns the result. */
  using TLoadFunction = TX3DRootNode *(*)(TStream &Stream, const std::string &BaseUrl,
                                          const TZelmarSceneLoadOptions *Options);
  /* Writes a model. Options may be null. */
  using TSaveFunction = void (*)(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options);

  TLoadFunction OnLoad = nullptr;
  /* The load function gets the whole file in a memory stream. */
  bool OnLoadForceMemoryStream = false;
  TSaveFunction OnSave = nullptr;
  /* The MIME types selecting the format (compared ignoring case). */
  std::vector<std::string> MimeTypes;
  /* The caption in file dialogs ("VRML (*.wrl, *.wrl.gz, *.wrz)"). */
  std::string FileFilters;
  /* File extensions with their dot, for file dialogs. */
  std::vector<std::string> Extensions;
  /* Stays after the formats registered later: the X3D library's own formats close the
     list although that library starts before the loaders. */
  bool RegisteredLast = false;

  TRegistryKeys RegistryKeys() const;
};

/* Validates Format and appends it, before the formats RegisteredLast (the registry owns it). Raises Exception
   for empty MIME types, captions or extensions, an extension without its dot, and a MIME type already
   registered. */
void RegisterModelFormat(std::unique_ptr<TModelFormat> Format);
/* The registered formats in registration order; null before the first registration. */
const TRegistry<TModelFormat> *ModelFormats();
/* Frees the registry with every format (the shutdown of the X3D library). */
void FinalizeModelFormats();

/* Loads the model at Url (a file name is made a file: URL first; the anchor is
   ignored for the download, kept as base URL); gzip data is decompressed within the
   gzip budget. The caller owns the result. */
TX3DRootNode *LoadNode(const std::string &Url, const TZelmarSceneLoadOptions *Options = nullptr);
/* Loads the numbered key frames of a URL with a counter pattern ("frame@counter(1).obj")
   as one animation. The loaders fill it at start-up (the key-frame baking lives there);
   until then such a URL is loaded as a plain one. */
using TLoadNodeSequenceFunction = TX3DRootNode *(*)(const std::string &Url,
                                                    const TZelmarSceneLoadOptions *Options);
void SetLoadNodeSequenceFunction(TLoadNodeSequenceFunction Function);
/* Loads from an open stream (not owned) by MIME type. */
TX3DRootNode *LoadNodeFromStream(TStream &Stream, const std::string &BaseUrl, const std::string &MimeType,
                                 const TZelmarSceneLoadOptions *Options = nullptr);
/* Saves to a URL (gzip-compressed when its extension says so) by its MIME type. */
void SaveNode(TX3DRootNode &Node, const std::string &Url, const TZelmarSceneSaveOptions *Options = nullptr);
/* Saves to an open stream by MIME type. */
void SaveNode(TX3DRootNode &Node, TStream &Stream, const std::string &MimeType,
              const TZelmarSceneSaveOptions *Options = nullptr);
void SaveNode(TX3DRootNode &Node, const std::string &Url, const std::string &Generator,
              const std::string &Source);

/* File-dialog filters ("All Files|*|*All Scenes|*.wrl;...|VRML (...)|*.wrl;...") of the
   formats that load, respectively save. */
std::string LoadNodeFileFilters();
std::string SaveNodeFileFilters();

} // namespace zelmar
