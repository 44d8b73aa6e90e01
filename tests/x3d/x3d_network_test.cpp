// External prototypes served over HTTP by a server on 127.0.0.1: the URL (absolute,
// relative to an http base, or a later one of the list after a missing one) resolves
// through the shared model cache and the instance expands, in the classic and the
// XML encodings. Inline nodes do not load their models yet, so only EXTERNPROTO is
// covered here.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/streams.h"
#include "engine/files/http_reader.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "files/http_test_server.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_over_http {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

const std::string MoverProto = "#VRML V2.0 utf8\n"
                               "PROTO Mover [ exposedField SFVec3f where 1 2 3 field SFString t \"hi\" ] {\n"
                               "  Transform { translation IS where children [ WorldInfo { title IS t } ] }\n"
                               "}\n";

std::string XmlFile(const std::string &Scene)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"4.0\"><Scene>" +
         Scene + "</Scene></X3D>\n";
}

/* The classic main file: one external prototype, two instances (one with a value). */
std::string ClassicMain(const std::string &Urls)
{
  return "#VRML V2.0 utf8\nEXTERNPROTO M [ exposedField SFVec3f where field SFString t ] " + Urls +
         "\nM { }\nM { where 4 5 6 }\n";
}

std::string XmlMain(const std::string &Urls)
{
  return XmlFile("<ExternProtoDeclare name='M' url='" + Urls +
                 "'><field accessType='inputOutput' type='SFVec3f' name='where'/>"
                 "<field accessType='initializeOnly' type='SFString' name='t'/></ExternProtoDeclare>"
                 "<ProtoInstance name='M'/><ProtoInstance name='M'>"
                 "<fieldValue name='where' value='4 5 6'/></ProtoInstance>");
}

class X3DOverHttp : public ::testing::Test {
protected:
  void SetUp() override
  {
    EnableBlockingDownloads = true;
    TRoot Lib(LoadX3DClassicFromString(MoverProto, "file:///lib.wrl"));
    TStringStream Xml;
    SaveNode(*Lib, Xml, "model/x3d+xml");
    Serve("/lib/protos.wrl", "model/vrml", MoverProto);
    Serve("/lib/protos.x3d", "model/x3d+xml", Xml.DataString());
  }
  void TearDown() override
  {
    EnableBlockingDownloads = false;
    FinalizeHttpReader();
  }
  void Serve(const std::string &Path, const std::string &MimeType, const std::string &Body)
  {
    Server.Handle(Path, [MimeType, Body](const THttpRequest &, THttpTestServer::TConnection &C) {
      C.Respond(200, "OK", {"Content-Type: " + MimeType}, Body);
    });
  }
  /* How many requests asked for Path. */
  int Requests(const std::string &Path) const
  {
    int N = 0;
    for (const THttpRequest &R : Server.Requests())
      N += R.Path == Path;
    return N;
  }

  THttpTestServer Server;
};

/* Both instances expanded to the Transform of the served PROTO, with the default and
   the instance's own value. */
void ExpectExpanded(TX3DRootNode &Root)
{
  ASSERT_EQ(Root.FdChildren->Count(), 2);
  auto *First = dynamic_cast<TTransformNode *>(Root.FdChildren->Items(0));
  auto *Second = dynamic_cast<TTransformNode *>(Root.FdChildren->Items(1));
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_TRUE(TVector3::PerfectlyEquals(First->FdTranslation->Value(), TVector3{1, 2, 3}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Second->FdTranslation->Value(), TVector3{4, 5, 6}));
  auto *Info = dynamic_cast<TWorldInfoNode *>(First->FdChildren->Items(0));
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->FdTitle->Value(), "hi");
}

TEST_F(X3DOverHttp, ExternalPrototypesResolveAndExpand)
{
  struct TCase {
    const char *Name;
    bool Xml;            // the main file's encoding
    std::string Urls;    // the EXTERNPROTO URL list, $ standing for the server's root
    const char *Fetched; // the library file that must have been asked for once
  };
  const TCase Cases[] = {
      {"classic, absolute, classic library", false, "\"$/lib/protos.wrl#Mover\"", "/lib/protos.wrl"},
      {"classic, relative, XML library", false, "\"lib/protos.x3d#Mover\"", "/lib/protos.x3d"},
      {"classic, missing first URL", false, "[ \"lib/missing.wrl#Mover\" \"lib/protos.wrl\" ]",
       "/lib/protos.wrl"},
      {"XML, absolute, XML library", true, "\"$/lib/protos.x3d#Mover\"", "/lib/protos.x3d"},
      {"XML, relative, classic library", true, "\"lib/protos.wrl#Mover\"", "/lib/protos.wrl"},
      {"XML, missing first URL", true, "\"lib/missing.x3d#Mover\" \"lib/protos.x3d\"", "/lib/protos.x3d"},
  };
  int Index = 0;
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::string Urls = Case.Urls;
    if (const size_t Root = Urls.find('$'); Root != std::string::npos)
      Urls.replace(Root, 1, Server.Url(""));
    const std::string MainPath = "/scene" + std::to_string(Index++) + (Case.Xml ? ".x3d" : ".wrl");
    Serve(MainPath, Case.Xml ? "model/x3d+xml" : "model/vrml", Case.Xml ? XmlMain(Urls) : ClassicMain(Urls));
    const int Before = Requests(Case.Fetched);
    {
      TLogCapture Log;
      TRoot Root(LoadNode(Server.Url(MainPath)));
      ExpectExpanded(*Root);
      // The library is loaded once for both instances and stays cached while used.
      EXPECT_EQ(Requests(Case.Fetched), Before + 1);
      EXPECT_TRUE(SharedX3DCache()->IsCached(Server.Url(Case.Fetched)));
      if (Urls.find("missing") != std::string::npos) {
        EXPECT_GE(Log.CountWarnings("Cannot load external prototype"), 1) << Log.WarningText();
      }
    }
    EXPECT_FALSE(SharedX3DCache()->IsCached(Server.Url(Case.Fetched)));
  }
  // Every request was answered by the server on 127.0.0.1, for the files named above.
  for (const THttpRequest &R : Server.Requests())
    EXPECT_TRUE(R.Path.rfind("/scene", 0) == 0 || R.Path.rfind("/lib/", 0) == 0) << R.Path;
}

TEST_F(X3DOverHttp, UnreachableLibraryLeavesAWarningAndNoEntry)
{
  const std::string Missing = Server.Url("/lib/none.wrl");
  TLogCapture Log;
  TRoot Root(LoadX3DClassicFromString(ClassicMain("\"" + Missing + "#Mover\""), Server.Url("/main.wrl")));
  EXPECT_GE(Log.CountWarnings("Cannot load external prototype from URL \"" + Missing), 1)
      << Log.WarningText();
  EXPECT_FALSE(SharedX3DCache()->IsCached(Missing));
  EXPECT_TRUE(UrlsBeingLoaded().empty());
  EXPECT_EQ(Requests("/lib/none.wrl"), 1);
}

TEST_F(X3DOverHttp, RemoteSceneReachesOnlyItsOwnOriginAndDataUris)
{
  // A local file that a remote scene must not read, and a local scene that may.
  TTempDir Dir;
  const std::string Secret = "#VRML V2.0 utf8\nWorldInfo { title \"secret\" }\n";
  {
    TFileStream F(Dir.File("secret.wrl"), fmCreate);
    F.WriteBuffer(Secret.data(), Int64(Secret.size()));
  }
  const std::string SecretUrl = FilenameToUriSafe(Dir.File("secret.wrl"));
  Serve("/lib/part.wrl", "model/vrml", "#VRML V2.0 utf8\nWorldInfo { title \"part\" }\n");
  const std::string Scene =
      "#VRML V2.0 utf8\n"
      "EXTERNPROTO Far [ ] \"" +
      SecretUrl +
      "#P\"\n"
      "DEF LocalFile Inline { url \"" +
      SecretUrl +
      "\" }\n"
      "DEF SameOrigin Inline { url \"lib/part.wrl\" }\n"
      "DEF DataUri Inline { url \"data:model/vrml;base64,I1ZSTUwgVjIuMCB1dGY4Ckdyb3VwIHsgfQo=\" }\n";
  Serve("/remote.wrl", "model/vrml", Scene);
  const auto InlineNamed = [](TX3DRootNode &Root, const char *Name) {
    return dynamic_cast<TInlineNode *>(Root.FindNodeByName(TInlineNode::StaticClass(), Name, false));
  };
  {
    TLogCapture Log;
    TRoot Root(LoadNode(Server.Url("/remote.wrl")));
    ASSERT_NE(InlineNamed(*Root, "LocalFile"), nullptr);
    EXPECT_EQ(InlineNamed(*Root, "LocalFile")->Inlined(), nullptr);
    ASSERT_NE(InlineNamed(*Root, "SameOrigin")->Inlined(), nullptr);
    ASSERT_NE(InlineNamed(*Root, "DataUri")->Inlined(), nullptr);
    // Each refusal names its node (the Inline by name, the EXTERNPROTO by its name).
    EXPECT_EQ(Log.CountWarnings("refused"), 2) << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("LocalFile"), 1) << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("EXTERNPROTO Far"), 1) << Log.WarningText();
    EXPECT_EQ(Requests("/lib/part.wrl"), 1);
  }
  // Another origin (another port of 127.0.0.1) is refused too.
  THttpTestServer Other;
  Other.Handle("/part.wrl", [](const THttpRequest &, THttpTestServer::TConnection &C) {
    C.Respond(200, "OK", {"Content-Type: model/vrml"}, "#VRML V2.0 utf8\nGroup { }\n");
  });
  Serve("/cross.wrl", "model/vrml",
        "#VRML V2.0 utf8\nDEF Cross Inline { url \"" + Other.Url("/part.wrl") + "\" }\n");
  {
    TLogCapture Log;
    TRoot Root(LoadNode(Server.Url("/cross.wrl")));
    EXPECT_EQ(InlineNamed(*Root, "Cross")->Inlined(), nullptr);
    EXPECT_EQ(Other.RequestCount(), 0);
  }
  // The same scene read from a local file reaches the local file.
  {
    TLogCapture Log;
    TRoot Root(LoadX3DClassicFromString(Scene, FilenameToUriSafe(Dir.File("local.wrl"))));
    EXPECT_NE(InlineNamed(*Root, "LocalFile")->Inlined(), nullptr);
    EXPECT_EQ(Log.CountWarnings("refused"), 0) << Log.WarningText();
  }
}

} // namespace x3d_over_http
