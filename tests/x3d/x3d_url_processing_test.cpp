// Rewriting the URLs of a node graph for saving: relative paths, copies into a
// resources directory (one copy per distinct file), all-or-nothing runs, and remote
// documents that must not pull local files into an export.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_url_processing.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
namespace fs = std::filesystem;

namespace {

// Creates the missing directories first, since opening a stream does not. The temporary stream
// closes at the end of its statement, so the file is complete on return; binary mode keeps the
// bytes as given.
void WriteFile(const fs::path &P, const std::string &Text)
{
  fs::create_directories(P.parent_path());
  std::ofstream(P, std::ios::binary) << Text;
}

// Makes an unnamed anchor with one URL. A relative Url is resolved against BaseUrl, so the pair
// decides which file is meant.
TAnchorNode *Anchor(const std::string &BaseUrl, const std::string &Url)
{
  TAnchorNode *A = TAnchorNode::Create("", BaseUrl);
  A->FdUrl->Items().Add(Url);
  return A;
}

// Holds the graph under one set and releases it in the destructor, so the nodes are also let go
// when a test leaves early.
struct TScene {
  TMetadataSetNode *Root = TMetadataSetNode::Create();
  ~TScene() { Root->FreeIfUnused(); }
  TAnchorNode *Add(TAnchorNode *A)
  {
    Root->FdValue->Add(A);
    return A;
  }
};

} // namespace

TEST(X3DUrlProcessing, NoneOnlySetsTheBaseUrl)
{
  TScene S;
  TAnchorNode *A = S.Add(Anchor("file:///src/a.wrl", "tex.png"));
  ProcessUrls(S.Root, "file:///out/scene.x3d", TUrlProcessing::suNone);
  // The text stays as it is while the base URL moves, for the root as well as for the anchor below
  // it.
  EXPECT_EQ(A->FdUrl->Items()[0], "tex.png");
  EXPECT_EQ(A->BaseUrl(), "file:///out/scene.x3d");
  EXPECT_EQ(S.Root->BaseUrl(), "file:///out/scene.x3d");
}

TEST(X3DUrlProcessing, AllPathsToRelativeKeepsTheAnchor)
{
  TScene S;
  // This resolves to /data/models/textures/tex.png. Seen from /data/out/ that is one level up and
  // down into models, with the fragment put back at the end.
  TAnchorNode *A = S.Add(Anchor("file:///data/models/a.wrl", "textures/tex.png#frag"));
  TAnchorNode *Web = S.Add(Anchor("file:///data/models/a.wrl", "http://127.0.0.1/x.png"));
  ProcessUrls(S.Root, "file:///data/out/scene.x3d", TUrlProcessing::suChangeAllPathsToRelative);
  EXPECT_EQ(A->FdUrl->Items()[0], "../models/textures/tex.png#frag");
  EXPECT_EQ(Web->FdUrl->Items()[0], "http://127.0.0.1/x.png");
}

TEST(X3DUrlProcessing, CopiesOfFilesWithOneBaseNameStayApart)
{
  TTempDir Dir;
  const fs::path Root(Dir.Path());
  WriteFile(Root / "a" / "tex.png", "first");
  WriteFile(Root / "b" / "tex.png", "second");
  TScene S;
  // A1 and A2 resolve to the same file and must share one copy. B uses the same relative text but
  // another base, so it means a different file.
  TAnchorNode *A1 = S.Add(Anchor(FilenameToUriSafe((Root / "a" / "m.wrl").string()), "tex.png"));
  TAnchorNode *A2 = S.Add(Anchor(FilenameToUriSafe((Root / "a" / "m.wrl").string()), "tex.png"));
  TAnchorNode *B = S.Add(Anchor(FilenameToUriSafe((Root / "b" / "m.wrl").string()), "tex.png"));
  ProcessUrls(S.Root, FilenameToUriSafe((Root / "scene.x3d").string()),
              TUrlProcessing::suCopyResourcesToSubdirectory);
  EXPECT_EQ(A1->FdUrl->Items()[0], "scene_resources/tex.png");
  EXPECT_EQ(A2->FdUrl->Items()[0], "scene_resources/tex.png");
  // The name tex.png is already taken by the copy from directory a, so this one gets a numbered
  // name.
  EXPECT_EQ(B->FdUrl->Items()[0], "scene_resources/tex_2.png");
  // Names alone would not reveal swapped copies, so the contents are read back. Each text is a
  // single word, which is what the stream operator reads.
  std::ifstream F1(Root / "scene_resources" / "tex.png"), F2(Root / "scene_resources" / "tex_2.png");
  std::string T1, T2;
  F1 >> T1;
  F2 >> T2;
  EXPECT_EQ(T1, "first");
  EXPECT_EQ(T2, "second");
}

TEST(X3DUrlProcessing, FailedRunLeavesTheGraphUnchanged)
{
  TTempDir Dir;
  const fs::path Root(Dir.Path());
  WriteFile(Root / "a" / "tex.png", "first");
  const std::string Base = FilenameToUriSafe((Root / "a" / "m.wrl").string());
  TScene S;
  // Good comes before Missing in the graph, so a run that applied its changes as it went would
  // already have altered Good when the missing file stopped it.
  TAnchorNode *Good = S.Add(Anchor(Base, "tex.png"));
  TAnchorNode *Missing = S.Add(Anchor(Base, "missing.png"));
  EXPECT_ANY_THROW(ProcessUrls(S.Root, FilenameToUriSafe((Root / "scene.x3d").string()),
                               TUrlProcessing::suCopyResourcesToSubdirectory));
  EXPECT_EQ(Good->FdUrl->Items()[0], "tex.png");
  EXPECT_EQ(Good->BaseUrl(), Base);
  EXPECT_EQ(Missing->FdUrl->Items()[0], "missing.png");
  // The resource that could be read must not leave a copy behind either.
  EXPECT_FALSE(fs::exists(Root / "scene_resources" / "tex.png"));
}

TEST(X3DUrlProcessing, RemoteDocumentDoesNotExportLocalFiles)
{
  TTempDir Dir;
  const fs::path Root(Dir.Path());
  WriteFile(Root / "secret.txt", "secret");
  const std::string Local = FilenameToUriSafe((Root / "secret.txt").string());
  for (const TUrlProcessing Mode :
       {TUrlProcessing::suCopyResourcesToSubdirectory, TUrlProcessing::suEmbedResources}) {
    // Names the mode in failure messages, since both modes go through the same checks.
    SCOPED_TRACE(static_cast<int>(Mode));
    TScene S;
    // The document's base is an http address while its URL names a file on the local disk. Both
    // modes must leave that URL alone.
    TAnchorNode *A = S.Add(Anchor("http://127.0.0.1:9/doc.wrl", Local));
    ProcessUrls(S.Root, FilenameToUriSafe((Root / "out" / "scene.x3d").string()), Mode);
    EXPECT_EQ(A->FdUrl->Items()[0], Local);
    EXPECT_FALSE(fs::exists(Root / "out" / "scene_resources" / "secret.txt"));
  }
}

TEST(X3DUrlProcessing, EmbedGivesADataUrl)
{
  TTempDir Dir;
  const fs::path Root(Dir.Path());
  WriteFile(Root / "t.txt", "hi");
  TScene S;
  TAnchorNode *A = S.Add(Anchor(FilenameToUriSafe((Root / "m.wrl").string()), "t.txt"));
  ProcessUrls(S.Root, FilenameToUriSafe((Root / "scene.x3d").string()), TUrlProcessing::suEmbedResources);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(A->FdUrl->Items()[0].rfind("data:", 0), 0u);
  // The two bytes of "hi" encode to aGk= in base64. The media type in front of it is left
  // unchecked.
  EXPECT_NE(A->FdUrl->Items()[0].find(";base64,aGk="), std::string::npos);
}
