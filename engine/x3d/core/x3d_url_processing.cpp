/*
 * Rewrites the URL fields of a node graph in two phases, so that a failure part way leaves the
 * graph as it was. While the graph is walked, a helper works out the new value of each URL and
 * records it, which may download a resource or copy it to disk. Only after the whole walk are the
 * values and the new base URLs written to the nodes. If an exception ends the walk early, the
 * helper's destructor deletes the copies it made. The walk must finish before the commit, since
 * relative URLs are resolved against the base URLs that the commit replaces.
 */
#include "engine/x3d/core/x3d_url_processing.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/files/data_locations.h"
#include "engine/files/data_uri.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"

namespace zelmar {

namespace fs = std::filesystem;

namespace {

/* The URL fields of a node: the first type name on its class chain that is listed here. */
struct TUrlFieldsOfType {
  const char *X3DType;
  std::vector<const char *> Fields;
};

// Built on first use and not changed afterwards, so the pointers to rows that UrlFieldsOf returns
// stay valid.
const std::vector<TUrlFieldsOfType> &UrlFieldsTable()
{
  static const std::vector<TUrlFieldsOfType> Table{
      {"Inline", {"url"}},
      {"ImageTexture", {"url"}},
      {"ImageTexture3D", {"url"}},
      {"MovieTexture", {"url"}},
      {"ImageCubeMapTexture", {"url"}},
      {"DISEntityTypeMapping", {"url"}},
      {"AudioClip", {"url"}},
      {"Script", {"url"}},
      {"ShaderProgram", {"url"}},
      {"ShaderPart", {"url"}},
      {"PackagedShader", {"url"}},
      {"GeoMetadata", {"url"}},
      {"Anchor", {"url"}},
      {"Background", {"backUrl", "bottomUrl", "frontUrl", "leftUrl", "rightUrl", "topUrl"}},
  };
  return Table;
}

const std::vector<const char *> *UrlFieldsOf(const TX3DNode &Node)
{
  // Goes from the node's own class up through its parents, so a class derived from a listed one
  // gets that row's fields. The match nearest to the node's class wins.
  for (TX3DNodeClass C = Node.ClassType(); C; C = C->Parent()) {
    const char *Type = X3DNodeClassData(C).X3DType;
    for (const TUrlFieldsOfType &Row : UrlFieldsTable())
      if (std::string_view(Type) == Row.X3DType)
        return &Row.Fields;
  }
  return nullptr;
}

bool SameFileContents(const fs::path &A, const fs::path &B)
{
  std::error_code Ec;
  // Comparing sizes first spares reading two files that cannot be equal. A size that cannot be
  // read counts as different.
  if (fs::file_size(A, Ec) != fs::file_size(B, Ec) || Ec)
    return false;
  std::ifstream FA(A, std::ios::binary), FB(B, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(FA), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(FB), std::istreambuf_iterator<char>());
}

/* A URL held in a remote document that names a local file. */
bool RemoteDocumentLocalTarget(const std::string &BaseUrl, const std::string &AbsoluteUrl)
{
  const std::string Protocol = UriProtocol(BaseUrl);
  // A base URL without a protocol counts as local. For example, an http base that maps to no
  // filename, together with a file: URL, gives true; the same file: URL under a file: base gives
  // false.
  const bool RemoteBase = !Protocol.empty() && Protocol != "file" && Protocol != "zelmar-data" &&
                          Protocol != "data" && UriToFilenameSafe(BaseUrl).empty();
  return RemoteBase && !UriToFilenameSafe(AbsoluteUrl).empty();
}

class TProcessUrlsHelper {
public:
  TProcessUrlsHelper(const std::string &TargetUrl, TUrlProcessing UrlProcessing)
      : FTargetUrl(TargetUrl), FUrlProcessing(UrlProcessing)
  {
  }

  ~TProcessUrlsHelper()
  {
    // Undo for a run that never reached Commit. Files go before the directory, because remove
    // deletes a directory only once it is empty. The error code overloads keep a failed removal
    // from throwing out of the destructor.
    if (!FCommitted) {
      std::error_code Ec;
      for (const fs::path &P : FCreatedFiles)
        fs::remove(P, Ec);
      if (FCreatedDirectory)
        fs::remove(FResourcesDirectory, Ec); // only when empty
    }
  }

  /* Records the new URLs of Node's fields and prototypes. */
  void Plan(TX3DNode *Node)
  {
    if (const auto *Fields = UrlFieldsOf(*Node))
      for (const char *Name : *Fields)
        if (auto *F = dynamic_cast<TMFString *>(Node->FieldByName(Name, false)))
          PlanField(Node, *F, Node->DescriptiveName() + "." + Name);
    for (Integer I = 0; I < Node->PrototypesCount(); ++I)
      if (auto *Ext = dynamic_cast<TX3DExternalPrototype *>(Node->Prototypes(I)))
        PlanField(Node, Ext->URLList(), Ext->URLList().Name());
    // Recorded even when the node has no URL field and when the mode is suNone: Commit gives each
    // visited node the new base URL.
    FNodes.push_back(Node);
  }

  /* Applies every recorded change; nothing here raises. */
  void Commit()
  {
    // Indices recorded during planning are used directly, so the fields must not be resized or
    // freed between Plan and Commit.
    for (auto &[Field, Items] : FChanges)
      for (auto &[Index, Value] : Items)
        Field->Items().SetStrings(Index, Value);
    for (TX3DNode *Node : FNodes)
      Node->SetBaseUrl(FTargetUrl);
    FCommitted = true;
  }

private:
  void PlanField(TX3DNode *Node, TMFString &Field, const std::string &DescriptiveName)
  {
    if (FUrlProcessing == TUrlProcessing::suNone)
      return;
    for (Integer I = 0; I < Field.Items().Count(); ++I) {
      const std::string &Url = Field.Items()[I];
      if (Url.empty()) {
        WriteWarning("", "Empty URL should not be processed, skipping it. Empty URL is also not valid, check "
                         "InternalBuildNodeInside implementation that made field " +
                             DescriptiveName + ".");
        continue;
      }
      const std::string NewUrl = ProcessUrl(Node->BaseUrl(), Url);
      // Only real changes are stored. Planning the same field again just overwrites the same
      // entries.
      if (NewUrl != Url)
        FChanges[&Field][I] = NewUrl;
    }
  }

  std::string RelativeUrl(const std::string &FileName, const std::string &TargetFileName)
  {
    const fs::path Base = fs::path(TargetFileName).parent_path();
    std::error_code Ec;
    // Purely textual, without looking at the disk: /data/t.png for the target /out/scene.x3d gives
    // ../data/t.png.
    fs::path Rel = fs::path(FileName).lexically_relative(Base);
    if (Rel.empty() || Rel.is_absolute()) {
      WriteWarning(
          "", "ExtractRelativePath(\"" + TargetFileName + "\",\"" + FileName +
                  "\") produced absolute path: \"" + FileName +
                  "\". This may happen on Windows when source and target are on different drives. There is "
                  "no way to make it relative, so using absolute path.");
      return FilenameToUriSafe(FileName);
    }
    return RelativeFilenameToUriSafe(Rel.generic_string());
  }

  std::string ProcessUrl(const std::string &BaseUrl, const std::string &Url)
  {
    switch (FUrlProcessing) {
    case TUrlProcessing::suNone:
      return Url;
    case TUrlProcessing::suChangeZelmarDataToRelative: {
      if (UriProtocol(Url) != "zelmar-data")
        return Url;
      const std::string File = UriToFilenameSafe(ResolveZelmarDataUrl(Url));
      const std::string Target = UriToFilenameSafe(FTargetUrl);
      // Without a local filename on both sides there is no relative path to form, so the URL
      // stays.
      if (File.empty() || Target.empty())
        return Url;
      return RelativeUrl(File, Target);
    }
    case TUrlProcessing::suChangeAllPathsToRelative: {
      const std::string Absolute = CombineUri(BaseUrl, ResolveZelmarDataUrl(Url));
      // The anchor is cut off before the filename is taken and put back below: tex/a.png#x in a
      // document in /in, saved to /out/s.x3d, becomes ../in/tex/a.png#x.
      const std::string File = UriToFilenameSafe(UriDeleteAnchor(Absolute));
      const std::string Target = UriToFilenameSafe(FTargetUrl);
      if (File.empty() || Target.empty())
        return Url;
      std::string Result = RelativeUrl(File, Target);
      const std::string Anchor = UriGetAnchor(Absolute);
      if (!Anchor.empty())
        Result += "#" + Anchor;
      return Result;
    }
    case TUrlProcessing::suEmbedResources: {
      const std::string Absolute = CombineUri(BaseUrl, ResolveZelmarDataUrl(Url));
      if (RemoteDocumentLocalTarget(BaseUrl, Absolute)) {
        WriteWarning("", "Not embedding local file \"" + Absolute + "\" named by remote document \"" +
                             BaseUrl + "\"");
        return Url;
      }
      std::string MimeType;
      // An exception from the download ends the planning, before any node was changed.
      TStreamPtr Contents = DownloadWithMimeType(Absolute, {}, MimeType);
      return StreamToDataUri(*Contents, MimeType);
    }
    case TUrlProcessing::suCopyResourcesToSubdirectory:
      return CopyResource(BaseUrl, Url);
    }
    return Url;
  }

  std::string CopyResource(const std::string &BaseUrl, const std::string &Url)
  {
    const std::string Absolute = CombineUri(BaseUrl, Url);
    const std::string File = UriToFilenameSafe(UriDeleteAnchor(Absolute));
    if (File.empty())
      return Url;
    if (RemoteDocumentLocalTarget(BaseUrl, Absolute)) {
      WriteWarning("",
                   "Not copying local file \"" + File + "\" named by remote document \"" + BaseUrl + "\"");
      return Url;
    }
    const std::string Target = UriToFilenameSafe(FTargetUrl);
    if (Target.empty())
      return Url;
    // An empty path means no local resource was met yet, so a scene without any gets no directory.
    // The target /out/scene.x3d gives /out/scene_resources.
    if (FResourcesDirectory.empty()) {
      const fs::path T(Target);
      FResourcesDirectory = T.parent_path() / (T.stem().string() + "_resources");
      std::error_code Ec;
      if (!fs::is_directory(FResourcesDirectory)) {
        if (!fs::create_directories(FResourcesDirectory, Ec) || Ec)
          throw Exception("Cannot create directory \"" + FResourcesDirectory.string() + "\"");
        // Set only when this run made the directory, so the destructor does not try to remove one
        // that was there before.
        FCreatedDirectory = true;
      }
    }
    std::string CopyName;
    // Normalised so that a/../b.png and b.png share one key, and so one copy.
    const fs::path Source = fs::path(File).lexically_normal();
    if (auto It = FCopies.find(Source); It != FCopies.end())
      CopyName = It->second;
    else {
      CopyName = ChooseCopyName(Source);
      FCopies[Source] = CopyName;
    }
    // The directory lies beside the target file, so its own name is enough for the relative URL,
    // as in scene_resources/wood.png.
    std::string Result = RelativeFilenameToUriSafe(FResourcesDirectory.filename().string() + "/" + CopyName);
    const std::string Anchor = UriGetAnchor(Absolute);
    if (!Anchor.empty())
      Result += "#" + Anchor;
    return Result;
  }

  /* The name of Source's copy: its own name, or name_N.ext when that name holds a
     different file (copied in this run from elsewhere, or already there). */
  std::string ChooseCopyName(const fs::path &Source)
  {
    const std::string Stem = Source.stem().string(), Ext = Source.extension().string();
    for (Integer N = 1;; ++N) {
      const std::string Name = N == 1 ? Source.filename().string() : Stem + "_" + std::to_string(N) + Ext;
      // Names given out in this run are skipped without comparing contents: wood.png from two
      // directories becomes wood.png and wood_2.png even when the bytes are equal.
      if (FUsedNames.count(Name))
        continue;
      const fs::path Dest = FResourcesDirectory / Name;
      if (fs::exists(Dest)) {
        if (!SameFileContents(Source, Dest))
          continue;
        // A file found here is reused but not added to FCreatedFiles, so undoing the run does not
        // delete it.
        WriteWarning("",
                     "File already exists in target subdirectory with equal contents, not copying again: " +
                         Dest.string());
      } else {
        std::error_code Ec;
        // Without an overwrite option the copy fails when Dest exists, so a file that appeared
        // since the check is not replaced.
        fs::copy_file(Source, Dest, Ec);
        if (Ec)
          throw Exception("Cannot copy \"" + Source.string() + "\" to \"" + Dest.string() +
                          "\": " + Ec.message());
        FCreatedFiles.push_back(Dest);
      }
      FUsedNames.insert({Name, true});
      return Name;
    }
  }

  std::string FTargetUrl;
  TUrlProcessing FUrlProcessing;
  fs::path FResourcesDirectory;
  bool FCreatedDirectory = false;
  bool FCommitted = false;
  std::vector<fs::path> FCreatedFiles;
  // Normalised source path to the name of its copy, so a resource used by many nodes is copied
  // once.
  std::map<fs::path, std::string> FCopies;
  std::map<std::string, bool> FUsedNames;
  std::vector<TX3DNode *> FNodes;
  // New values by field and then by index in it; the fields belong to their nodes.
  std::map<TMFString *, std::map<Integer, std::string>> FChanges;
};

struct TPlanner {
  TProcessUrlsHelper *Helper;
  void Proc(TX3DNode *Node) { Helper->Plan(Node); }
};

} // namespace

void ProcessUrls(TX3DNode *Node, const std::string &TargetUrl, TUrlProcessing UrlProcessing)
{
  TProcessUrlsHelper Helper(TargetUrl, UrlProcessing);
  TPlanner Planner{&Helper};
  // An exception in here skips Commit and leaves the undoing to Helper's destructor.
  Node->EnumerateNodes(TX3DNodeProc::Method<&TPlanner::Proc>(&Planner), false);
  Helper.Commit();
}

} // namespace zelmar
