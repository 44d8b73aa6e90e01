// Behaviour of the VRML 1.0 and Inventor 1.0 nodes during traversal: what the
// separators keep and forget (material, transformation, coordinates, lights), the
// material of each shape from Material and its several values, Switch and LOD
// choices, PointSet ranges, and a real Inventor 1.0 file from the inventor-data
// package when it is installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/math/boxes.h"
#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// The header must be the first line for the reader to take the text as VRML 1.0, so the line break
// belongs to it and Body holds nodes alone.
TRoot ReadVRML1(const std::string &Body)
{
  return TRoot(LoadX3DClassicFromString("#VRML V1.0 ascii\n" + Body, "file:///v1/a.wrl"));
}

/* What traversal saw at each VRML 1.0 shape. */
struct TSeenShape {
  std::string Name;
  std::string Type;
  TVector3 Diffuse;
  TVector3 Translation;
  std::vector<std::string> Lights;
  // Stays -1 for a shape that has no coordinate list, which keeps it apart from a list with 0
  // points.
  Integer Points = -1;
};

// Traverses the graph and copies what each shape sees into a list in traversal order. The values
// must be copied during the visit, because the state on the stack changes as the traversal moves
// on.
std::vector<TSeenShape> ShapesSeen(TX3DNode *Root)
{
  struct TCollect {
    std::vector<TSeenShape> Seen;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      TX3DGraphTraverseState &State = Stack.Top();
      TSeenShape S;
      S.Name = Node->X3DName();
      S.Type = Node->X3DType();
      auto *Info = dynamic_cast<TPhongMaterialInfo *>(State.MaterialInfo());
      // EXPECT records the failure but does not return, so the test for null below is still
      // needed.
      EXPECT_NE(Info, nullptr) << S.Name;
      if (Info)
        S.Diffuse = Info->DiffuseColor();
      // The translation part of the matrix is the place where the origin of the shape ends up,
      // after all transformations in effect at that point.
      const TMatrix4 &M = State.Transform();
      S.Translation = TranslationFromMatrix(M);
      // The list may be null when no light applies, which leaves Lights empty.
      if (State.Lights())
        for (const TLightInstance &L : State.Lights()->Items)
          S.Lights.push_back(L.Node->X3DName());
      TMFVec3f *Coord = nullptr;
      // InternalCoord both reports whether the shape uses coordinates and sets the list. The
      // static cast relies on the class filter passed to Traverse below.
      if (static_cast<TAbstractGeometryNode *>(Node)->InternalCoord(State, Coord) && Coord)
        S.Points = static_cast<Integer>(Coord->Items().Count());
      Seen.push_back(S);
      // Returning null lets the traversal go on to the next shape; a result other than null is not
      // wanted here.
      return nullptr;
    }
  } C;
  // The state stack is global and shared by traversals. Its height has to be the same afterwards,
  // otherwise a separator pushed a state without popping it and later traversals would start from
  // the wrong one.
  const Integer Height = GlobalTraverseStateStack().Count();
  Root->Traverse(TAbstractGeometryNode_1::StaticClass(), TTraversingFunc::Method<&TCollect::Visit>(&C));
  EXPECT_EQ(GlobalTraverseStateStack().Count(), Height);
  return C.Seen;
}

// Returns the first shape with that name as a pointer into Seen, so the vector must outlive it. A
// missing name is recorded as a failure and gives null, which callers have to expect.
const TSeenShape *Find(const std::vector<TSeenShape> &Seen, const std::string &Name)
{
  for (const TSeenShape &S : Seen)
    if (S.Name == Name)
      return &S;
  ADD_FAILURE() << "shape " << Name << " not traversed";
  return nullptr;
}

// Also used for translations and box corners, since they are the same vector type. The actual
// value comes first.
void ExpectColor(const TVector3 &Actual, const TVector3 &Expected)
{
  EXPECT_NEAR(Actual.X, Expected.X, 1e-6f);
  EXPECT_NEAR(Actual.Y, Expected.Y, 1e-6f);
  EXPECT_NEAR(Actual.Z, Expected.Z, 1e-6f);
}

// DefaultDiffuse is the grey that a shape shows when no Material is in effect.
const TVector3 Red(1, 0, 0), Green(0, 1, 0), DefaultDiffuse(0.8f, 0.8f, 0.8f);

} // namespace

TEST(X3DVRML1Behaviour, GroupKeepsStateSeparatorForgetsIt)
{
  TRoot Root = ReadVRML1(R"(
    Separator {
      Separator { Material { diffuseColor 1 0 0 } Translation { translation 5 0 0 } DEF InSep Cube { } }
      DEF AfterSep Cube { }
      Group { Material { diffuseColor 0 1 0 } Translation { translation 0 2 0 } }
      DEF AfterGroup Sphere { }
    }
    DEF Outside Cone { }
  )");
  const auto Seen = ShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 4u);
  struct TCase {
    const char *Name;
    TVector3 Diffuse;
    TVector3 Translation;
  };
  // InSep sees the red material and the shift by 5. The Separator drops both, so AfterSep is back
  // at the defaults. A Group drops nothing, so green and the shift by 2 reach AfterGroup, until
  // the outer Separator ends and Outside sees the defaults again.
  const TCase Cases[] = {{"InSep", Red, TVector3(5, 0, 0)},
                         {"AfterSep", DefaultDiffuse, TVector3(0, 0, 0)},
                         {"AfterGroup", Green, TVector3(0, 2, 0)},
                         {"Outside", DefaultDiffuse, TVector3(0, 0, 0)}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSeenShape *S = Find(Seen, C.Name);
    ASSERT_NE(S, nullptr);
    ExpectColor(S->Diffuse, C.Diffuse);
    ExpectColor(S->Translation, C.Translation);
  }
}

TEST(X3DVRML1Behaviour, TransformSeparatorRestoresOnlyTheTransformation)
{
  // All three properties are set inside the TransformSeparator, and the sibling after it shows
  // which survive: the translation is undone, while the red material and the three points stay in
  // effect.
  TRoot Root = ReadVRML1(R"(
    Separator {
      TransformSeparator { Translation { translation 3 0 0 } Material { diffuseColor 1 0 0 }
                           Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] } DEF Inside Cube { } }
      DEF Sibling IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }
    }
  )");
  const auto Seen = ShapesSeen(Root.get());
  const TSeenShape *Inside = Find(Seen, "Inside");
  const TSeenShape *Sibling = Find(Seen, "Sibling");
  // Find may have returned null, so the test stops here before either pointer is used.
  ASSERT_TRUE(Inside && Sibling);
  ExpectColor(Inside->Translation, TVector3(3, 0, 0));
  ExpectColor(Sibling->Translation, TVector3(0, 0, 0));
  ExpectColor(Sibling->Diffuse, Red);
  EXPECT_EQ(Sibling->Points, 3);
}

TEST(X3DVRML1Behaviour, TransformationNodesAccumulate)
{
  // Transformations apply in the space set up by those before them, so their order in the text
  // matters. With Scale first, all later shifts are doubled.
  TRoot Root = ReadVRML1(R"(
    Separator {
      Scale { scaleFactor 2 2 2 }
      Translation { translation 1 0 0 }
      RotationXYZ { axis Z angle 1.5707963 }
      Translation { translation 1 0 0 }
      MatrixTransform { matrix 1 0 0 0  0 1 0 0  0 0 1 0  0 0 7 1 }
      DEF Moved Cube { }
    }
  )");
  const auto Seen = ShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 1u);
  // Scale 2, then (1,0,0), then a quarter turn maps the next (1,0,0) to (0,1,0), and
  // the matrix moves along z: origin at 2*((1,0,0) + (0,1,0) + (0,0,7)).
  const TVector3 T = Seen[0].Translation;
  EXPECT_NEAR(T.X, 2, 1e-5f);
  EXPECT_NEAR(T.Y, 2, 1e-5f);
  EXPECT_NEAR(T.Z, 14, 1e-5f);
}

TEST(X3DVRML1Behaviour, MaterialWithSeveralValuesAndBinding)
{
  TRoot Root = ReadVRML1(R"(
    DEF M Material { diffuseColor [ 1 0 0, 0 1 0 ] mirror [ 0.5 ] transparency [ ] }
    MaterialBinding { value PER_PART }
    DEF C Cylinder { }
  )");
  auto *M = static_cast<TMaterialNode_1 *>(Root->FindNodeByName(TMaterialNode_1::StaticClass(), "M", false));
  ASSERT_NE(M, nullptr);
  // The index picks the item of a list, and an index past the end takes the last one: with two
  // colours, index 5 gives green, the same as index 1.
  ExpectColor(static_cast<TPhongMaterialInfo *>(M->MaterialInfo(0))->DiffuseColor(), Red);
  ExpectColor(M->MaterialInfo(1)->DiffuseColor(), Green);
  ExpectColor(M->MaterialInfo(5)->DiffuseColor(), Green);
  // Asking twice for the same index must return the same object, so a caller may compare pointers.
  EXPECT_EQ(M->MaterialInfo(1), M->MaterialInfo(1));
  // The single mirror value 0.5 is spread over the three colour channels.
  ExpectColor(M->MaterialInfo(0)->MirrorColor(), TVector3(0.5f, 0.5f, 0.5f));
  // An explicitly empty list reads as the default, here 0, and so does a field that is absent from
  // the text, like the ambient colour below.
  EXPECT_EQ(M->MaterialInfo(3)->Transparency(), 0.0f);
  ExpectColor(M->MaterialInfo(2)->AmbientColor(), TVector3(0.2f, 0.2f, 0.2f));

  // The binding is in the state of the shape; the shape's material is index 0.
  struct TCheck {
    // The expectation inside Visit would pass unnoticed if no cylinder were visited, so the visit
    // itself is recorded and checked after the traversal.
    bool Seen = false;
    void *Visit(TX3DNode *, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      auto *B = static_cast<TMaterialBindingNode_1 *>(Stack.Top().VRML1State().MaterialBinding());
      EXPECT_EQ(B->FdValue->Value(), 2); // PER_PART
      Seen = true;
      return nullptr;
    }
  } Check;
  Root->Traverse(TCylinderNode_1::StaticClass(), TTraversingFunc::Method<&TCheck::Visit>(&Check));
  EXPECT_TRUE(Check.Seen);
  // The temporary vector lives to the end of this statement, which is just long enough for the
  // pointer from Find. Storing that pointer would leave it dangling.
  ExpectColor(Find(ShapesSeen(Root.get()), "C")->Diffuse, Red);

  // A setter replaces the whole list by one value, whatever the index.
  M->MaterialInfo(3)->SetDiffuseColor(TVector3(0, 0, 1));
  ASSERT_EQ(M->FdDiffuseColor->Items().Count(), 1);
  ExpectColor(M->MaterialInfo(0)->DiffuseColor(), TVector3(0, 0, 1));

  // Empty lists give the VRML 1.0 defaults; EmissiveOnly sees the three lists empty.
  EXPECT_FALSE(M->EmissiveOnly());
  M->MakeEmissiveOnly();
  EXPECT_TRUE(M->EmissiveOnly());
  // The diffuse list held blue before the call, so grey here shows that it was emptied. The mirror
  // list is not among those cleared and keeps its 0.5.
  ExpectColor(M->MaterialInfo(4)->DiffuseColor(), DefaultDiffuse);
  ExpectColor(M->MaterialInfo(0)->MirrorColor(), TVector3(0.5f, 0.5f, 0.5f));
}

TEST(X3DVRML1Behaviour, LocalLightShinesOnWhatFollowsInsideItsSeparator)
{
  TRoot Root = ReadVRML1(R"(
    Separator {
      DEF Before Cube { }
      DEF L PointLight { }
      DEF After Sphere { }
    }
    DEF Outside Cone { }
    DEF G DirectionalLight { global TRUE }
  )");
  const auto Seen = ShapesSeen(Root.get());
  // The light is added to the state when the traversal reaches it, so a shape earlier in the same
  // Separator does not see it. The end of the Separator removes it again for Outside.
  EXPECT_TRUE(Find(Seen, "Before")->Lights.empty());
  EXPECT_EQ(Find(Seen, "After")->Lights, std::vector<std::string>{"L"});
  EXPECT_TRUE(Find(Seen, "Outside")->Lights.empty());
  auto *G = static_cast<TDirectionalLightNode_1 *>(
      Root->FindNodeByName(TDirectionalLightNode_1::StaticClass(), "G", false));
  auto *L =
      static_cast<TPointLightNode_1 *>(Root->FindNodeByName(TPointLightNode_1::StaticClass(), "L", false));
  // The global field decides the scope: TRUE gives a light for the whole scene, and the default
  // gives the VRML 1.0 kind that lights what follows it.
  EXPECT_EQ(G->Scope(), lsGlobal);
  EXPECT_EQ(L->Scope(), lsLocalVRML1);
  EXPECT_FALSE(L->HasRadius());
}

TEST(X3DVRML1Behaviour, SwitchChoices)
{
  struct TCase {
    int Which;
    std::vector<std::string> Expected;
  };
  // -1 selects no child and -3 all of them; other values are child indexes. Both 5 and -2 match no
  // child and select nothing, without an error.
  const TCase Cases[] = {{-1, {}}, {-3, {"A", "B", "C"}}, {1, {"B"}}, {5, {}}, {-2, {}}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Which);
    TRoot Root = ReadVRML1("Switch { whichChild " + std::to_string(C.Which) +
                           " DEF A Cube { } DEF B Sphere { } DEF C Cone { } }");
    std::vector<std::string> Names;
    // Names are collected in traversal order, so for -3 the comparison also checks that the
    // children are visited from first to last.
    for (const TSeenShape &S : ShapesSeen(Root.get()))
      Names.push_back(S.Name);
    EXPECT_EQ(Names, C.Expected);
  }
}

TEST(X3DVRML1Behaviour, LODTakesFirstChildAndWarnsWhenEmpty)
{
  // The range is tiny so that a choice by distance would soon favour Far; the traversal is
  // expected to take the first child all the same.
  TRoot Root = ReadVRML1("LOD { range [ 0.001 ] DEF Near Cube { } DEF Far Sphere { } }");
  const auto Seen = ShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Name, "Near");

  // An empty LOD neither throws nor stops the traversal of what follows it.
  test::TLogCapture Log;
  TRoot Empty = ReadVRML1("Separator { LOD { } DEF After Cube { } }");
  const auto SeenAfter = ShapesSeen(Empty.get());
  ASSERT_EQ(SeenAfter.size(), 1u);
  EXPECT_EQ(SeenAfter[0].Name, "After");
  // Log was created before the text was read, so the count covers reading and traversal together,
  // and they may produce one warning between them.
  EXPECT_EQ(Log.CountWarnings("LOD node must have at least one child"), 1);
}

TEST(X3DVRML1Behaviour, PointSetRanges)
{
  struct TCase {
    int Start, Num;
    int ExpectedFirst, ExpectedCount;
  };
  // Values are startIndex, numPoints, then the first point and the count expected from ten points.
  // A count of -1 means up to the end. Ranges are cut to the list: 8 with 5 leaves points 8 and 9,
  // 12 lies past the end and leaves none, and -2 with 5 covers -2 to 2, of which 0, 1 and 2 exist.
  const TCase Cases[] = {{0, -1, 0, 10}, {2, -1, 2, 8}, {8, 5, 8, 2},
                         {12, 3, 0, 0},  {-2, 5, 0, 3}, {3, 4, 3, 4}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Start) + " " + std::to_string(C.Num));
    TRoot Root =
        ReadVRML1("Coordinate3 { point [ 0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 0, 5 0 0, 6 0 0, 7 0 0, 8 0 0, "
                  "9 0 0 ] } DEF P PointSet { startIndex " +
                  std::to_string(C.Start) + " numPoints " + std::to_string(C.Num) + " }");
    struct TCheck {
      const TCase *Case;
      void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
      {
        TMFVec3f *Coord = nullptr;
        EXPECT_TRUE(static_cast<TPointSetNode_1 *>(Node)->InternalCoord(Stack.Top(), Coord));
        EXPECT_EQ(Coord->Items().Count(), Case->ExpectedCount);
        if (Coord->Items().Count() > 0) {
          // Point number i is (i, 0, 0), so the x coordinate of the first item tells which point
          // the range starts at.
          EXPECT_EQ(Coord->Items()[0].X, Case->ExpectedFirst);
        }
        // The list held by the Coordinate3 node itself, needed to compare addresses. Code that
        // changes a list obtained from InternalCoord would therefore change the node when the
        // range covers all points.
        auto *Points =
            static_cast<TCoordinate3Node_1 *>(Stack.Top().VRML1State().Coordinate3())->FdPoint.Get();
        EXPECT_EQ(Coord == Points, Case->ExpectedCount == 10) << "the whole list is shared, a range copied";
        return nullptr;
      }
    } Check{&C};
    Root->Traverse(TPointSetNode_1::StaticClass(), TTraversingFunc::Method<&TCheck::Visit>(&Check));
  }
}

TEST(X3DVRML1Behaviour, IndexedFacesCountTheirTriangles)
{
  // A quad, a pentagon and a two-index face (no triangle); no Coordinate3 points, none.
  for (const char *Class : {"IndexedFaceSet", "IndexedTriangleMesh"}) {
    SCOPED_TRACE(Class);
    TRoot Root =
        ReadVRML1("Separator { Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 2 0 ] } " +
                  std::string(Class) + " { coordIndex [ 0, 1, 2, 3, -1, 0, 1, 4, 2, 3, -1, 0, 1 ] } } " +
                  "Separator { Coordinate3 { point [ ] } " + Class + " { coordIndex [ 0, 1, 2 ] } }");
    std::vector<Cardinal> Counts;
    struct TCheck {
      std::vector<Cardinal> *Counts;
      void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
      {
        Counts->push_back(
            static_cast<TAbstractGeometryNode *>(Node)->TrianglesCount(Stack.Top(), nullptr, nullptr));
        return nullptr;
      }
    } Check{&Counts};
    Root->Traverse(TAbstractGeometryNode_1::StaticClass(), TTraversingFunc::Method<&TCheck::Visit>(&Check));
    // A face with n corners gives n - 2 triangles, so the quad adds 2, the pentagon 3 and the last
    // face 0, which makes 5. The second mesh has three indexes but no points to refer to, so it
    // counts 0.
    EXPECT_EQ(Counts, (std::vector<Cardinal>{5, 0}));
  }
}

TEST(X3DVRML1Behaviour, SpotLightParameters)
{
  TRoot Root =
      ReadVRML1("DEF A SpotLight { dropOffRate 2 cutOffAngle 2 } DEF B SpotLight { dropOffRate -1 }");
  auto *A =
      static_cast<TSpotLightNode_1 *>(Root->FindNodeByName(TSpotLightNode_1::StaticClass(), "A", false));
  auto *B =
      static_cast<TSpotLightNode_1 *>(Root->FindNodeByName(TSpotLightNode_1::StaticClass(), "B", false));
  // The rate is scaled by 128 and limited to 0 to 1 beforehand: 2 gives 128, not 256, and -1 gives
  // 0.
  EXPECT_EQ(A->SpotExponent(), 128);
  // The field is in radians. An angle of 2 is about 114.6 degrees and is limited to 90.
  EXPECT_EQ(A->CutOffAngleDegrees(), 90);
  EXPECT_EQ(B->SpotExponent(), 0);
  // B leaves the angle out, and its default is 45 degrees stored in radians, so the conversion
  // needs a tolerance.
  EXPECT_NEAR(B->CutOffAngleDegrees(), 45, 1e-4f);
}

TEST(X3DVRML1Behaviour, InventorVersionsOtherThanOneAreRefused)
{
  // One header has an unsupported version, the other is also binary, and both must end in the same
  // message. The body after them is plain, so the header is what causes the error.
  for (const char *Header : {"#Inventor V2.1 ascii", "#Inventor V2.0 binary"}) {
    SCOPED_TRACE(Header);
    try {
      TRoot Root(LoadX3DClassicFromString(std::string(Header) + "\nSeparator { }\n", "file:///v1/a.iv"));
      // Reached when nothing was thrown. ADD_FAILURE records the failure without throwing, so it
      // does not end up in the catch below.
      ADD_FAILURE() << "no error";
    } catch (const Exception &E) {
      EXPECT_NE(std::string(E.what()).find("only Inventor 1.0 ascii files are supported"), std::string::npos)
          << E.what();
    }
  }
}

// The only Inventor 1.0 file of Debian's inventor-data: a bird of faces with
// per-face normals, read and traversed with the default material.
TEST(X3DVRML1Behaviour, RealInventor1File)
{
  const std::string Path = "/usr/share/inventor/data/models/bird.iv";
  if (!std::filesystem::exists(Path))
    GTEST_SKIP() << "inventor-data is not installed";
  test::TLogCapture Log;
  TRoot Root(LoadNode(Path));
  ASSERT_NE(Root.get(), nullptr);
  const auto Seen = ShapesSeen(Root.get());
  ASSERT_FALSE(Seen.empty());
  for (const TSeenShape &S : Seen) {
    SCOPED_TRACE(S.Type);
    // Rules out both an empty list and the -1 that marks a shape without coordinates.
    EXPECT_GT(S.Points, 0);
    ExpectColor(S.Diffuse, DefaultDiffuse);
  }
  // Separators around each part leave the traversal balanced (checked in ShapesSeen)
  // and the file's top Transform scales everything by 0.08.
  EXPECT_EQ(Seen.front().Type, "IndexedFaceSet");
}

// The VRML 1.0 primitives: their boxes and triangle counts by formula, and proxies (a
// VRML 1.0 IndexedFaceSet in a state of its own) with exactly that many triangles and a
// material index per part when the incoming binding is per part.
TEST(X3DVRML1Behaviour, PrimitivesHaveBoxesCountsAndProxies)
{
  // The bindings sit in separators of their own so that PER_PART does not carry over to the next
  // shape. Sphere and Cylinder are thus visited without a binding per part.
  TRoot Root = ReadVRML1(R"(
    Separator { MaterialBinding { value PER_PART } DEF Cube Cube { width 2 height 4 depth 6 } }
    DEF Sphere Sphere { radius 2 }
    Separator { MaterialBinding { value PER_PART } DEF Cone Cone { bottomRadius 1 height 2 } }
    DEF Cylinder Cylinder { parts TOP radius 1 height 2 }
  )");
  struct TExpected {
    const char *Name;
    Cardinal Triangles;
    TVector3 Min, Max;
    bool PartMaterials; // the proxy has material indexes (else OVERALL)
  };
  // The cube has six faces with two triangles each. The counts of the round shapes depend on how
  // finely they are divided and change with it. The cylinder draws its top alone, so its box is
  // flat, at half the height: y runs from 1 to 1.
  const TExpected Cases[] = {{"Cube", 12, TVector3(-1, -2, -3), TVector3(1, 2, 3), true},
                             {"Sphere", 1140, TVector3(-2, -2, -2), TVector3(2, 2, 2), false},
                             {"Cone", 1200, TVector3(-1, -1, -1), TVector3(1, 1, 1), true},
                             {"Cylinder", 30, TVector3(-1, 1, -1), TVector3(1, 1, 1), false}};
  struct TCollect {
    const TExpected *Cases;
    Integer Seen = 0;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      for (Integer I = 0; I < 4; ++I) {
        const TExpected &E = Cases[I];
        if (Node->X3DName() != E.Name)
          continue;
        ++Seen;
        Check(E, static_cast<TAbstractGeometryNode *>(Node), Stack.Top());
      }
      return nullptr;
    }
    // A function of its own that returns void, because the ASSERT macros leave the function with a
    // plain return, which Visit with its pointer result does not allow.
    static void Check(const TExpected &E, TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State)
    {
      SCOPED_TRACE(E.Name);
      EXPECT_EQ(Geometry->TrianglesCount(State, nullptr, nullptr), E.Triangles);
      const TBox3D Box = Geometry->LocalBoundingBox(State, nullptr, nullptr);
      ExpectColor(Box.Min(), E.Min);
      ExpectColor(Box.Max(), E.Max);
      // Passed to Proxy by reference: it goes in pointing to the incoming state and comes back
      // pointing to the one made for the proxy. Comparing the two addresses shows that the
      // incoming state was not reused.
      TX3DGraphTraverseState *ProxyState = &State;
      TAbstractGeometryNode *Proxy = Geometry->Proxy(ProxyState);
      ASSERT_NE(Proxy, nullptr);
      ASSERT_NE(ProxyState, &State) << "the proxy has a state of its own";
      auto *Faces = dynamic_cast<TIndexedFaceSetNode_1 *>(Proxy);
      ASSERT_NE(Faces, nullptr);
      // The proxy is measured with its own state, since a VRML 1.0 face set takes its coordinates
      // from the state and not from a field.
      EXPECT_EQ(Faces->TrianglesCount(*ProxyState, nullptr, nullptr), E.Triangles)
          << "the proxy builds as many triangles as the formula counts";
      // One item is accepted in the OVERALL case, because a materialIndex that was never set holds
      // a single default value.
      const auto &Materials = Faces->FdMaterialIndex->Items();
      if (E.PartMaterials)
        EXPECT_GT(Materials.Count(), 0) << "material indexes by part";
      else
        EXPECT_TRUE(Materials.Count() <= 1) << "OVERALL: no material indexes";
      // The proxy and its state both belong to the caller and are released here. The extra
      // variable is needed because the call takes a reference to a TX3DNode pointer and sets it to
      // null.
      TX3DNode *ProxyNode = Proxy;
      FreeIfUnusedAndNil(ProxyNode);
      delete ProxyState;
    }
  } C{Cases};
  Root->Traverse(TAbstractGeometryNode_1::StaticClass(), TTraversingFunc::Method<&TCollect::Visit>(&C));
  // The checks run inside the visits, so a shape that was skipped would go unnoticed without this
  // count of the four cases.
  EXPECT_EQ(C.Seen, 4);
}
