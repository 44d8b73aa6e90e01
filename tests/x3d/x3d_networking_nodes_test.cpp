// Node behaviour met by traversal and by the scene on graphs read from X3D text and
// from files in a temporary directory: the clip planes a group gives its shapes,
// InlineGeometry taking its geometry from a model shared through the node cache,
// Anchor choosing a viewpoint, a new world or a document for another program (a fake
// desktop opener on PATH records what it is given).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/process_runner.h"

#include "engine/files/uri.h"
#include "engine/math/boxes.h"

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_networking_nodes {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

const std::string Header = "#X3D V4.0 utf8\nPROFILE Interchange\n";

/* The clip planes traversal gives each Shape: plane names and, per plane, where the
   origin of its coordinate system lands. */
struct TSeenClip {
  std::string Shape;
  std::vector<std::string> Planes;
  std::vector<TVector3> Origins;
};

// Walks the graph and takes, at each Shape, the clip planes in force on top of the state stack.
// Names and points are copied into the result, so it does not depend on the stack once the walk
// has moved on.
std::vector<TSeenClip> ClipPlanesSeen(TX3DNode *Root)
{
  struct TCollect {
    std::vector<TSeenClip> Seen;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      TSeenClip S{Node->X3DName(), {}, {}};
      // The list may be null; the shape is then recorded with no planes instead of being skipped,
      // so the test can see that it is unclipped.
      if (const TClipPlaneList *List = Stack.Top().ClipPlanes())
        for (const TClipPlane &P : List->Items) {
          S.Planes.push_back(P.Node->X3DName());
          // Transforming the zero point leaves just the translation of the plane's matrix, (0, 5,
          // 0) for a plane inside a Transform moved by 0 5 0.
          S.Origins.push_back(P.Transform.MultPoint(TVector3(0, 0, 0)));
        }
      Seen.push_back(S);
      // The null result lets the walk go on to the next shape.
      return nullptr;
    }
  } C;
  Root->Traverse(TShapeNode::StaticClass(), TTraversingFunc::Method<&TCollect::Visit>(&C));
  return C.Seen;
}

TEST(X3DClipPlane, ClipsTheShapesOfItsGroupUnderItsTransform)
{
  // The plane comes after the first shape: it still clips it (the group offers its
  // state to every child before traversing them); the sibling group is not clipped,
  // a nested group is, and the nested Transform does not change the plane's matrix.
  TRoot Root(LoadX3DClassicFromString(Header + R"(
    DEF Clipped Transform { translation 0 5 0
      children [
        DEF Before Shape { }
        DEF Plane ClipPlane { plane 1 0 0 0 }
        DEF Inner Transform { translation 7 0 0 children DEF Nested Shape { } }
      ] }
    DEF Free Shape { }
    DEF Other Group { children [ DEF Second ClipPlane { } DEF Near Shape { } ] }
  )",
                                      "file:///c/a.x3dv"));
  const std::vector<TSeenClip> Seen = ClipPlanesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 4u);
  struct TCase {
    const char *Shape;
    std::vector<std::string> Planes;
    TVector3 Origin;
  };
  // The rows follow the order in which traversal meets the shapes, since they are matched by
  // index; the size check above keeps that index in range. Nested expects (0, 5, 0) and not (7, 5,
  // 0), as the plane keeps the transform of the place where it stands.
  const TCase Cases[] = {{"Before", {"Plane"}, {0, 5, 0}},
                         {"Nested", {"Plane"}, {0, 5, 0}},
                         {"Free", {}, {}},
                         {"Near", {"Second"}, {0, 0, 0}}};
  for (size_t I = 0; I < Seen.size(); ++I) {
    SCOPED_TRACE(Cases[I].Shape);
    EXPECT_EQ(Seen[I].Shape, Cases[I].Shape);
    EXPECT_EQ(Seen[I].Planes, Cases[I].Planes);
    // Free has no plane and therefore no first origin to compare.
    if (!Seen[I].Origins.empty()) {
      EXPECT_NEAR(Seen[I].Origins[0].X, Cases[I].Origin.X, 1e-5f);
      EXPECT_NEAR(Seen[I].Origins[0].Y, Cases[I].Origin.Y, 1e-5f);
      EXPECT_NEAR(Seen[I].Origins[0].Z, Cases[I].Origin.Z, 1e-5f);
    }
  }
}

// Gives each test a private directory, removed with its contents afterwards. A derived fixture
// that overrides SetUp must call this one before it uses Dir.
class X3DNetworkingFiles : public ::testing::Test {
protected:
  void SetUp() override { Dir = CreatePrivateTemporaryDirectory(); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string Write(const std::string &Name, const std::string &Body)
  {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anyone gets its URL.
    std::ofstream(Dir + "/" + Name) << Body;
    return Url(Name);
  }
  // Only builds the URL. The tests use one for main.x3dv, which is never written, as the base that
  // relative URLs are resolved against.
  std::string Url(const std::string &Name) const { return FilenameToUriSafe(Dir + "/" + Name); }
  std::string Dir;
};

/* A scene that counts the structural changes it is told about. */
class TChangesScene : public TX3DEventsEngine {
public:
  // Each call gives a later time than the one before, so no two events share a time.
  TX3DTime NextEventTime() override { return TX3DTime{++Tick, 0}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
  void BeforeNodesFree() override { ++NodesFree; }
  void ChangedAll() override { ++All; }
  Double Tick = 0;
  // Plain totals: the order in which the two notifications arrive is not recorded.
  int NodesFree = 0, All = 0;
};

// The InlineGeometry nodes in the test scene have no names, so they are reached through the Shape
// that holds them. The result is null when that Shape's geometry is of another type.
TInlineGeometryNode *InlineGeometryOf(TX3DRootNode &Root, const std::string &Name)
{
  auto *Shape = dynamic_cast<TShapeNode *>(Root.FindNodeByName(TShapeNode::StaticClass(), Name, false));
  return Shape ? dynamic_cast<TInlineGeometryNode *>(Shape->FdGeometry->Value()) : nullptr;
}

// First is what a URL without a fragment should pick. Blade has four points and two triangles, and
// spans 0 0 0 to 4 3 1. Strip brings no normals, while Lit brings its own, one per face.
const std::string ShapesFile = Header + R"(
  Shape { geometry DEF First Box { size 2 2 2 } }
  Shape { geometry DEF Blade IndexedFaceSet {
    coord Coordinate { point [ 0 0 0, 4 0 0, 0 3 0, 4 3 1 ] } coordIndex [ 0 1 2 -1 1 3 2 ] } }
  Shape { geometry DEF Strip TriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } } }
  Shape { geometry DEF Lit TriangleSet { normal Normal { vector [ 0 0 1 ] } normalPerVertex FALSE
    coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } } }
)";

TEST_F(X3DNetworkingFiles, InlineGeometryTakesGeometryFromSharedModel)
{
  const std::string Shapes = Write("shapes.x3dv", ShapesFile);
  test::TLogCapture Log;
  // Taken outside the inner block because the last check needs the cache after Root and its nodes
  // have been freed.
  TX3DNodesCache &Cache = *SharedX3DCache();
  {
    TRoot Root(LoadX3DClassicFromString(Header + R"(
      DEF Sharp Shape { geometry InlineGeometry { url "shapes.x3dv#Blade" smooth FALSE } }
      DEF Soft Shape { geometry InlineGeometry { url "shapes.x3dv#Blade" } }
      DEF Whole Shape { geometry InlineGeometry { url "shapes.x3dv" } }
      DEF Flat Shape { geometry InlineGeometry { url "shapes.x3dv#Strip" smooth FALSE } }
      DEF Normals Shape { geometry InlineGeometry { url "shapes.x3dv#Lit" } }
      DEF Fallback Shape { geometry InlineGeometry { url [ "shapes.x3dv#Nothing" "shapes.x3dv#Strip" ] } }
      DEF Off Shape { geometry InlineGeometry { load FALSE url "shapes.x3dv" } }
    )",
                                        Url("main.x3dv")));
    TInlineGeometryNode *Sharp = InlineGeometryOf(*Root, "Sharp");
    TInlineGeometryNode *Soft = InlineGeometryOf(*Root, "Soft");
    ASSERT_NE(Sharp, nullptr);
    ASSERT_NE(Soft, nullptr);
    EXPECT_TRUE(Sharp->Loaded());
    ASSERT_NE(Sharp->InlinedModel(), nullptr);
    EXPECT_EQ(Sharp->InlinedModel(), Soft->InlinedModel()) << "one cached model per URL";
    // One reference for each node that loaded: Sharp, Soft, Whole, Flat, Normals and Fallback. Off
    // has load FALSE and holds none. The count is kept under the URL without its fragment, so
    // #Blade and #Strip share one entry.
    EXPECT_EQ(Cache.References(Shapes), 6);
    EXPECT_EQ(Sharp->InlinedGeometry()->X3DName(), "Blade");
    EXPECT_EQ(InlineGeometryOf(*Root, "Whole")->InlinedGeometry()->X3DName(), "First");
    // The first URL loads the file but names nothing in it, which costs one warning, and the next
    // URL in the list is then used.
    EXPECT_EQ(InlineGeometryOf(*Root, "Fallback")->InlinedGeometry()->X3DName(), "Strip");
    EXPECT_EQ(Log.CountWarnings("Nothing"), 1);
    TInlineGeometryNode *Off = InlineGeometryOf(*Root, "Off");
    EXPECT_FALSE(Off->Loaded());
    EXPECT_EQ(Off->InlinedGeometry(), nullptr);

    struct TCase {
      const char *Shape;
      const char *ProxyType;
      Single CreaseAngle;   // for IndexedFaceSet
      bool NormalPerVertex; // for other composed geometry
    };
    // Turning smooth off gives crease angle 0 or normalPerVertex FALSE. Left on, it gives 4
    // radians, more than the angle of pi by which two faces can differ, so every edge is smooth.
    // Normals leaves smooth on, yet Lit keeps its own FALSE because it comes with normals made for
    // that setting.
    const TCase Cases[] = {{"Sharp", "IndexedFaceSet", 0, true},
                           {"Soft", "IndexedFaceSet", 4, true},
                           {"Flat", "TriangleSet", 0, false},
                           {"Normals", "TriangleSet", 0, false}};
    for (const TCase &C : Cases) {
      SCOPED_TRACE(C.Shape);
      TInlineGeometryNode *G = InlineGeometryOf(*Root, C.Shape);
      TX3DGraphTraverseState State;
      TX3DGraphTraverseState *ProxyState = &State;
      // The proxy is a new node that belongs to the caller; the owner frees it at the end of each
      // turn.
      TX3DNodeOwner<TAbstractGeometryNode> Proxy(G->Proxy(ProxyState));
      ASSERT_NE(Proxy.get(), nullptr);
      EXPECT_NE(Proxy.get(), G->InlinedGeometry()) << "a copy";
      EXPECT_EQ(Proxy->X3DType(), C.ProxyType);
      if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Proxy.get()))
        EXPECT_EQ(Faces->CreaseAngle(), C.CreaseAngle);
      else
        EXPECT_EQ(dynamic_cast<TAbstractComposedGeometryNode *>(Proxy.get())->NormalPerVertex(),
                  C.NormalPerVertex);
    }
    // Soft's proxy was given 4 in the loop above and comes from the same Blade. The 0 still found
    // here shows that the setting went to the copy; written to the model, it would reach all nodes
    // that share it.
    EXPECT_EQ(dynamic_cast<TIndexedFaceSetNode *>(Sharp->InlinedGeometry())->CreaseAngle(), 0)
        << "the cached model is not changed";

    TX3DGraphTraverseState State;
    State.Transformation.Translate(TVector3(10, 0, 0));
    // A proxy and its state go together: the measurements below take both, and give an empty box
    // and zero counts when they get neither.
    TX3DGraphTraverseState *ProxyState = &State;
    TX3DNodeOwner<TAbstractGeometryNode> Proxy(Sharp->Proxy(ProxyState));
    // The index list 0 1 2 -1 1 3 2 holds two triangles with six corners, but the vertex count is
    // that of the four shared points.
    EXPECT_EQ(Sharp->TrianglesCount(State, Proxy.get(), ProxyState), 2u);
    EXPECT_EQ(Sharp->VerticesCount(State, Proxy.get(), ProxyState), 4u);
    // The box of Blade, 0 0 0 to 4 3 1, is moved by 10 along X. The local box further down leaves
    // that move out.
    const TBox3D Box = Sharp->BoundingBox(State, Proxy.get(), ProxyState);
    EXPECT_TRUE(TVector3::PerfectlyEquals(Box.Data[0], TVector3(10, 0, 0)));
    EXPECT_TRUE(TVector3::PerfectlyEquals(Box.Data[1], TVector3(14, 3, 1)));
    EXPECT_TRUE(TVector3::PerfectlyEquals(Sharp->LocalBoundingBox(State, Proxy.get(), ProxyState).Data[1],
                                          TVector3(4, 3, 1)));
    EXPECT_TRUE(Sharp->BoundingBox(State, nullptr, nullptr).IsEmpty()) << "no proxy given";
    EXPECT_EQ(Sharp->TrianglesCount(State, nullptr, nullptr), 0u);
    EXPECT_EQ(Sharp->VerticesCount(State, nullptr, nullptr), 0u);

    // Declared after Root, so it is destroyed first. Sharp must be detached from it before the
    // block ends, or the node would be left pointing at a dead scene.
    TChangesScene Scene;
    Sharp->SetScene(&Scene);
    Sharp->SetLoad(false);
    EXPECT_FALSE(Sharp->Loaded());
    EXPECT_EQ(Sharp->InlinedModel(), nullptr);
    // Only Sharp lets go, 6 - 1 = 5; the model stays cached for the others.
    EXPECT_EQ(Cache.References(Shapes), 5) << "the reference is given back";
    Sharp->SetLoad(true);
    EXPECT_EQ(Sharp->InlinedGeometry()->X3DName(), "Blade");
    Sharp->SetUrl({"shapes.x3dv#Strip"});
    EXPECT_EQ(Sharp->InlinedGeometry()->X3DName(), "Strip");
    // Unloading, loading again and changing the URL each announce one release and one full change,
    // including the load that had no earlier model to release.
    EXPECT_EQ(Scene.NodesFree, 3);
    EXPECT_EQ(Scene.All, 3);
    Sharp->SetScene(nullptr);
  }
  EXPECT_EQ(Cache.References(Shapes), 0) << "freeing the nodes gives every reference back";
}

// The model is read from its file, not from a string, so its URL is still being loaded when its
// own InlineGeometry asks for it. The request is refused with one warning and the rest of the
// scene loads.
TEST_F(X3DNetworkingFiles, InlineGeometryOfItselfIsRefused)
{
  Write("self.x3dv", Header + "Shape { geometry InlineGeometry { url \"self.x3dv\" } }\n");
  test::TLogCapture Log;
  TRoot Root(LoadNode(Url("self.x3dv")));
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Model references itself"), 1);
}

/* Anchors read from X3D text beside other.x3dv and manual.pdf, with a PATH holding
   only a fake xdg-open that records its argument. */
class X3DAnchor : public X3DNetworkingFiles {
protected:
  test::TTempDir Bin;
  // Members are built in the order they are declared, and this one needs the directory of Bin, so
  // Bin has to stay above it.
  test::TScopedEnv Path{"PATH", Bin.Path()};
  // This file exists only after the opener has run, so its presence is the signal the tests wait
  // for.
  std::string Record;

  void SetUp() override
  {
    // The base goes first because the paths below are made from Dir.
    X3DNetworkingFiles::SetUp();
    Record = Dir + "/opened.txt";
    const std::string Opener = Bin.File("xdg-open");
    // The script writes a temporary file and then renames it, so a waiting test sees either no
    // record or a complete one. mv needs its full path, as PATH holds nothing but the opener.
    test::WriteFile(Opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + Record + ".tmp'\n/bin/mv '" + Record +
                                ".tmp' '" + Record + "'\n");
    // Without the execute bit the script could not be started as a program.
    chmod(Opener.c_str(), 0755);
    Write("other.x3dv", Header + "DEF Top Viewpoint { position 0 50 0 }\nDEF Side Viewpoint { }\n");
    Write("manual.pdf", "%PDF-1.4\n");
  }
  void TearDown() override
  {
    ReapFinishedProcesses();
    X3DNetworkingFiles::TearDown();
  }
  /* What the opener was given, waiting up to 10 s for it; empty when nothing. */
  std::string Opened(int WaitMs = 10000)
  {
    // The opener is another process and can be late, so the record is polled every 10 ms: 1000
    // times by default, 10 times for a wait of 100. That nothing was opened can only be shown by
    // waiting the time out, hence the short wait where no record is expected.
    for (int I = 0; I < WaitMs / 10 && !std::filesystem::exists(Record); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(Record) ? test::ReadFile(Record) : std::string();
  }
};

TEST_F(X3DAnchor, LoadAnchorChoosesViewpointWorldOrDocument)
{
  TRoot Current(LoadX3DClassicFromString(Header + "DEF Entrance Viewpoint { }\n"
                                                  "DEF A Anchor { }\n",
                                         Url("main.x3dv")));
  auto *A = dynamic_cast<TAnchorNode *>(Current->FindNodeByName(TAnchorNode::StaticClass(), "A", false));
  ASSERT_NE(A, nullptr);
  struct TCase {
    const char *Name;
    std::vector<std::string> Urls;
    bool Result;
    const char *NewWorld;  // the file of the new world's first viewpoint; null: no world
    const char *Viewpoint; // the viewpoint to bind; null: none
    const char *Warning;   // one warning holding this; null: none
  };
  // URLs are tried in order until one works. The call fails only when none does, as with #Hall
  // alone. A new world without the wanted viewpoint still counts as success, with a warning and no
  // viewpoint. An empty URL succeeds and changes nothing.
  const TCase Cases[] = {
      {"viewpoint of the current world", {"#Entrance"}, true, nullptr, "Entrance", nullptr},
      {"missing viewpoint",
       {"#Hall"},
       false,
       nullptr,
       nullptr,
       "Viewpoint \"Hall\" specified by Anchor not found"},
      {"nothing to do", {""}, true, nullptr, nullptr, nullptr},
      {"other world and its viewpoint", {"other.x3dv#Side"}, true, "Top", "Side", nullptr},
      {"other world without that viewpoint", {"other.x3dv#Hall"}, true, "Top", nullptr, "\"Hall\""},
      {"failed world, then a viewpoint",
       {"gone.x3dv", "#Entrance"},
       true,
       nullptr,
       "Entrance",
       "Loading world from Anchor URL"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TLogCapture Log;
    A->SetUrl(std::span<const std::string>(C.Urls));
    // Both results start as null, so a case that leaves one alone can be told from a case that
    // sets it.
    TX3DRootNode *NewRoot = nullptr;
    TAbstractViewpointNode *NewViewpoint = nullptr;
    EXPECT_EQ(A->LoadAnchor(NewRoot, NewViewpoint, Current.get()), C.Result);
    // The caller owns a new world. It is taken over before the checks, since a failed ASSERT
    // returns at once and would leak it. The viewpoint is part of a tree and is not freed by
    // itself.
    TRoot NewWorld(NewRoot);
    if (C.NewWorld) {
      ASSERT_NE(NewRoot, nullptr);
      EXPECT_NE(NewRoot->TryFindNodeByName(TViewpointNode::StaticClass(), C.NewWorld, true), nullptr);
    } else
      EXPECT_EQ(NewRoot, nullptr);
    if (C.Viewpoint) {
      ASSERT_NE(NewViewpoint, nullptr);
      EXPECT_EQ(NewViewpoint->X3DName(), C.Viewpoint);
      if (NewRoot) {
        EXPECT_TRUE(NewRoot->IsNodePresent(NewViewpoint, true)) << "in the new world";
      }
    } else {
      EXPECT_EQ(NewViewpoint, nullptr);
    }
    if (C.Warning)
      EXPECT_EQ(Log.CountWarnings(C.Warning), 1);
    else
      EXPECT_EQ(Log.CountWarnings(""), 0);
  }
  // Checked once after all cases, so the short wait is paid a single time.
  EXPECT_EQ(Opened(100), "") << "no document was handed to another program";
}

// Only web and mail URLs reach another program; a scene's local files, programs and
// desktop entries never do (one warning each, the opener never runs).
TEST_F(X3DAnchor, OnlyWebAndMailUrlsGoToTheOpener)
{
  TRoot Current(LoadX3DClassicFromString(Header + "DEF A Anchor { }\n", Url("main.x3dv")));
  auto *A = dynamic_cast<TAnchorNode *>(Current->FdChildren->Items(0));
  ASSERT_NE(A, nullptr);
  // The local targets are real files, so a refusal comes from the kind of URL and not from a
  // missing file.
  Write("run.desktop", "[Desktop Entry]\nExec=/bin/true\n");
  struct TCase {
    const char *Name;
    std::string Url;
    const char *Opened; // what the opener gets; null: refused with a warning
  };
  // The scheme decides. The two relative names resolve against main.x3dv to file URLs and are
  // refused like the explicit one.
  const TCase Cases[] = {
      {"https page", "https://example.org/page.html", "https://example.org/page.html"},
      {"http page with a fragment", "http://example.org/a.html#part", "http://example.org/a.html#part"},
      {"mail", "mailto:someone@example.org", "mailto:someone@example.org"},
      {"local document", "manual.pdf", nullptr},
      {"file URL of a program", "file:///bin/sh", nullptr},
      {"desktop entry", "run.desktop", nullptr},
      {"other scheme", "ftp://example.org/x.pdf", nullptr},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // A record left by the case before would satisfy the wait at once with the wrong URL.
    std::filesystem::remove(Record);
    test::TLogCapture Log;
    A->SetUrl({C.Url});
    TX3DRootNode *NewRoot = nullptr;
    TAbstractViewpointNode *NewViewpoint = nullptr;
    // A refused URL makes the call fail, so the expected result follows from whether the row names
    // something to open. No row yields a world or a viewpoint.
    EXPECT_EQ(A->LoadAnchor(NewRoot, NewViewpoint, Current.get()), C.Opened != nullptr);
    EXPECT_EQ(NewRoot, nullptr);
    EXPECT_EQ(NewViewpoint, nullptr);
    if (C.Opened != nullptr) {
      EXPECT_EQ(Opened(), C.Opened);
      EXPECT_EQ(Log.CountWarnings(""), 0) << Log.WarningText();
    } else {
      EXPECT_EQ(Opened(100), "");
      EXPECT_EQ(Log.CountWarnings("only http, https and mailto URLs go to another program"), 1)
          << Log.WarningText();
    }
  }
}

} // namespace x3d_networking_nodes
