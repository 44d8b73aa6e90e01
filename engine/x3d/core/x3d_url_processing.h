#pragma once
// Rewriting the URLs inside a node graph (textures, sounds, scripts, shaders,
// inlines, anchors, backgrounds, external prototypes) for a file about to be
// written: ProcessUrls.
//
//   ProcessUrls(Root, "file:///out/scene.x3d", TUrlProcessing::suCopyResourcesToSubdirectory);

#include <string>

namespace zelmar {

class TX3DNode;

enum class TUrlProcessing {
  /* URLs stay as they are. */
  suNone,
  /* "zelmar-data" URLs become paths relative to the target file. */
  suChangeZelmarDataToRelative,
  /* Every URL naming a local file becomes a path relative to the target file. */
  suChangeAllPathsToRelative,
  /* Every URL becomes a "data:" URL embedding the resource. */
  suEmbedResources,
  /* Local files are copied to <target name>_resources beside the target file. */
  suCopyResourcesToSubdirectory
};

/* Rewrites the URLs of every node below Node (Node included, active or not) for the
   file TargetUrl and makes TargetUrl the base URL of every node. All new values are
   computed first: when a step raises (download, directory, copy), the graph is left
   unchanged and the copies made by this run are removed. Resources of different
   files never share one copy (a second file of the same name gets "name_2.ext").
   A document read from a remote URL never brings local files into the export: its
   file: URLs are not embedded or copied. */
void ProcessUrls(TX3DNode *Node, const std::string &TargetUrl, TUrlProcessing UrlProcessing);

} // namespace zelmar
