// The Collada reader: small documents written here (materials, primitives, node
// transformations, hostile counts, self-instancing library nodes, bad indices) and
// the Collada samples of Debian's assimp-testmodels where installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/loaders/collada_loader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

// The base URL is empty, so tests of reference resolution call LoadCollada themselves. The stream
// ends with this call, so the returned graph must not need it any more. The caller takes ownership
// of the root.
TX3DRootNode *LoadColladaText(const std::string &Text)
{
  TStringStream Stream(Text);
  return LoadCollada(Stream, "", nullptr);
}

struct TColladaCounts {
  Int64 Shapes = 0, Vertices = 0, Faces = 0;
};

/* What shows: shapes under the root outside Switch nodes (each shape once), the points
   of their distinct Coordinate nodes and the faces (or polylines) of their geometry. */
void CountShown(TX3DNode *Node, std::set<TX3DNode *> &Seen, TColladaCounts &Counts)
{
  // Seen stops a node reached by two paths from being counted twice and also ends a walk round a
  // cycle. Switch nodes are cut off with all that lies below them, since their content does not
  // count as shown.
  if (!Node || !Seen.insert(Node).second || dynamic_cast<TSwitchNode *>(Node))
    return;
  if (auto *Shape = dynamic_cast<TShapeNode *>(Node)) {
    ++Counts.Shapes;
    TX3DNode *Geometry = Shape->FdGeometry->Value();
    const TInt32List *Index = nullptr;
    TX3DNode *Coord = nullptr;
    // Only indexed face sets and line sets give faces and vertices. With other geometry, or none,
    // both pointers stay null and just the shape is counted.
    if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
      Index = &Faces->FdCoordIndex->Items();
      Coord = Faces->FdCoord->Value();
    } else if (auto *Lines = dynamic_cast<TIndexedLineSetNode *>(Geometry)) {
      Index = &Lines->FdCoordIndex->Items();
      Coord = Lines->FdCoord->Value();
    }
    // A negative index ends a face, so counting negatives counts faces: 0 1 2 -1 1 3 2 -1 holds
    // two. Entering the geometry in Seen keeps two shapes that share it from doubling the number.
    if (Index && Seen.insert(Geometry).second)
      for (Int64 I = 0; I < Index->Count(); ++I)
        Counts.Faces += (*Index)[I] < 0;
    // Primitives of one mesh may share a Coordinate node, whose points must be counted once. That
    // is how three shapes can still give 8 vertices in the samples below.
    if (Coord && Seen.insert(Coord).second)
      Counts.Vertices += static_cast<TCoordinateNode *>(Coord)->FdPoint->Items().Count();
    return;
  }
  if (auto *Group = dynamic_cast<TAbstractGroupingNode *>(Node))
    for (Integer I = 0; I < Group->FdChildren->Count(); ++I)
      CountShown(Group->FdChildren->Items(I), Seen, Counts);
}

// Seen starts empty on each call, so counting the same root again gives the same numbers.
TColladaCounts CountShown(TX3DRootNode &Root)
{
  std::set<TX3DNode *> Seen;
  TColladaCounts Counts;
  for (Integer I = 0; I < Root.FdChildren->Count(); ++I)
    CountShown(Root.FdChildren->Items(I), Seen, Counts);
  return Counts;
}

/* A 1.4 document: one geometry "g" with Sources (positions "pos"), one primitive, shown
   by a visual scene node with NodeBody before the instance. */
std::string Document(const std::string &Primitive, const std::string &Positions = "0 0 0 1 0 0 0 1 0 1 1 0",
                     const std::string &NodeBody = "", const std::string &Extra = "")
{
  // Tests change this text by searching for exact pieces, such as count="12", count="4"
  // stride="3", <phong>, the diffuse colour or the COLLADA start tag, and they take the first
  // match. Those pieces must keep their spelling and stay ahead of any equal text in the inserted
  // parts. The array always declares 12 numbers, whatever Positions holds. Extra lands between the
  // geometries and the visual scenes, a place for further libraries.
  return R"(<?xml version="1.0"?>
<COLLADA version="1.4.1">
 <library_effects><effect id="red"><profile_COMMON><technique sid="t"><phong>
   <diffuse><color>1 0 0 1</color></diffuse><shininess><float>64</float></shininess>
   <transparent opaque="A_ONE"><color>0 0 0 0.25</color></transparent><transparency><float>0.5</float></transparency>
 </phong></technique></profile_COMMON></effect></library_effects>
 <library_materials><material id="m"><instance_effect url="#red"/></material></library_materials>
 <library_geometries><geometry id="g"><mesh>
  <source id="pos"><float_array id="pa" count="12">)" +
         Positions + R"(</float_array>
   <technique_common><accessor source="#pa" count="4" stride="3">
    <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
   </accessor></technique_common></source>
  <vertices id="v"><input semantic="POSITION" source="#pos"/></vertices>
  )" + Primitive +
         R"(
 </mesh></geometry></library_geometries>
 )" + Extra +
         R"(
 <library_visual_scenes><visual_scene id="s"><node id="n">)" +
         NodeBody + R"(<instance_geometry url="#g"><bind_material><technique_common>
   <instance_material symbol="sym" target="#m"/></technique_common></bind_material></instance_geometry>
 </node></visual_scene></library_visual_scenes>
 <scene><instance_visual_scene url="#s"/></scene>
</COLLADA>)";
}

// Searches depth first and returns the first shape in document order, or null. Unlike CountShown
// it neither skips Switch nodes nor remembers visited ones, so it needs a graph without cycles.
TShapeNode *FirstShape(TX3DNode *Node)
{
  if (auto *Shape = dynamic_cast<TShapeNode *>(Node))
    return Shape;
  if (auto *Group = dynamic_cast<TAbstractGroupingNode *>(Node))
    for (Integer I = 0; I < Group->FdChildren->Count(); ++I)
      if (TShapeNode *Result = FirstShape(Group->FdChildren->Items(I)))
        return Result;
  return nullptr;
}

// A shape with other geometry gives null here, so the search goes on with its siblings. FirstShape
// would stop at that shape.
TIndexedFaceSetNode *FirstFaces(TX3DNode *Node)
{
  if (auto *Shape = dynamic_cast<TShapeNode *>(Node))
    return dynamic_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value());
  if (auto *Group = dynamic_cast<TAbstractGroupingNode *>(Node))
    for (Integer I = 0; I < Group->FdChildren->Count(); ++I)
      if (TIndexedFaceSetNode *Result = FirstFaces(Group->FdChildren->Items(I)))
        return Result;
  return nullptr;
}

// The same four points are drawn through six kinds of primitive, which must all end up as indexed
// faces. A second part then checks how the material and the node's transformations arrive in the
// graph.
TEST(ColladaLoader, PrimitivesMaterialsAndTransformations)
{
  // IndexCount includes the -1 after each face: two triangles take 2 * (3 + 1) = 8, a quad and a
  // triangle take 5 + 4 = 9. With offsets 0 0 1 a vertex takes two numbers, the highest offset
  // plus one, not three for three inputs: 12 numbers are 6 vertices. The 9s belong to the input at
  // offset 1 and must not be taken for vertex indices, as only four points exist.
  const struct {
    const char *Name;
    std::string Primitive;
    Int64 Faces;
    Int64 IndexCount;
  } Cases[] = {
      {"triangles", R"(<triangles material="sym" count="2"><input semantic="VERTEX" source="#v" offset="0"/>
         <p>0 1 2 1 3 2</p></triangles>)",
       2, 8},
      {"polylist", R"(<polylist material="sym" count="2"><input semantic="VERTEX" source="#v" offset="0"/>
         <vcount>4 3</vcount><p>0 1 3 2 0 1 2</p></polylist>)",
       2, 9},
      {"polygons", R"(<polygons material="sym"><input semantic="VERTEX" source="#v" offset="0"/>
         <p>0 1 3 2</p><p>0 1 2</p></polygons>)",
       2, 9},
      {"tristrips", R"(<tristrips material="sym"><input semantic="VERTEX" source="#v" offset="0"/>
         <p>0 1 2 3</p></tristrips>)",
       2, 8},
      // Inputs sharing an offset read one value per vertex together.
      {"polygons, inputs sharing offset 0", R"(<polygons material="sym">
         <input semantic="VERTEX" source="#v" offset="0"/><input semantic="NORMAL" source="#pos" offset="0"/>
         <p>0 1 3 2</p><p>0 1 2</p></polygons>)",
       2, 9},
      {"triangles, offsets 0 0 1", R"(<triangles material="sym" count="2">
         <input semantic="VERTEX" source="#v" offset="0"/><input semantic="NORMAL" source="#pos" offset="0"/>
         <input semantic="TEXBINORMAL" source="#pos" offset="1"/><p>0 9 1 9 2 9 1 9 3 9 2 9</p></triangles>)",
       2, 8},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Document(Case.Primitive)));
    const TColladaCounts Counts = CountShown(*Root);
    EXPECT_EQ(Counts.Shapes, 1);
    // Always the four points of the source, even where the faces use a point more than once:
    // points are shared through the index, not copied per face.
    EXPECT_EQ(Counts.Vertices, 4);
    EXPECT_EQ(Counts.Faces, Case.Faces);
    TIndexedFaceSetNode *Faces = FirstFaces(Root.get());
    ASSERT_NE(Faces, nullptr);
    EXPECT_EQ(Faces->FdCoordIndex->Items().Count(), Case.IndexCount);
    // Normals sharing the vertex's offset follow its index.
    const TInt32List &NormalIndex = Faces->FdNormalIndex->Items();
    // The list is empty for the primitives without a NORMAL input, and there is nothing to compare
    // then.
    if (NormalIndex.Count() > 0) {
      ASSERT_EQ(NormalIndex.Count(), Case.IndexCount);
      for (Int64 I = 0; I < NormalIndex.Count(); ++I)
        EXPECT_EQ(NormalIndex[I], Faces->FdCoordIndex->Items()[I]) << I;
    }
    // The name joins the geometry's id and the number of the primitive, counted from 1.
    EXPECT_EQ(Faces->X3DName(), "g_collada_primitive_1");
  }

  // Material through bind_material; transparency (1 - 0.25) * 0.5; shininess 64 / 128.
  TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Document(
      R"(<triangles material="sym"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>)",
      "0 0 0 1 0 0 0 1 0 1 1 0",
      "<translate>1 2 3</translate><rotate>0 1 0 0</rotate><scale>2 2 2</scale>")));
  // The visual scene is the second child of the root, and the node "n" is the first child of that
  // group.
  auto *Scene = dynamic_cast<TGroupNode *>(Root->FdChildren->Items(1));
  ASSERT_NE(Scene, nullptr);
  auto *Node = dynamic_cast<TTransformNode *>(Scene->FdChildren->Items(0));
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->X3DName(), "n");
  // translate, then scale (the zero rotation adds no node), then the shape
  auto *Translation = dynamic_cast<TTransformNode *>(Node->FdChildren->Items(0));
  ASSERT_NE(Translation, nullptr);
  EXPECT_FLOAT_EQ(Translation->FdTranslation->Value()[2], 3);
  auto *Scale = dynamic_cast<TTransformNode *>(Translation->FdChildren->Items(0));
  // Each transformation element becomes a Transform nested in the one before, so the order in the
  // document is the order in the graph. Scale inside translation means the shape is scaled first
  // and its translation is not multiplied by 2.
  ASSERT_NE(Scale, nullptr);
  EXPECT_FLOAT_EQ(Scale->FdScale->Value()[0], 2);
  auto *Shape = dynamic_cast<TShapeNode *>(Scale->FdChildren->Items(0));
  ASSERT_NE(Shape, nullptr);
  auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
  ASSERT_NE(Appearance, nullptr);
  auto *Material = dynamic_cast<TMaterialNode *>(Appearance->FdMaterial->Value());
  ASSERT_NE(Material, nullptr);
  EXPECT_FLOAT_EQ(Material->FdTransparency->Value(), 0.375f);
  EXPECT_FLOAT_EQ(Material->FdShininess->Value(), 0.5f);
  // The effect's red has green 0, whereas a Material left at its X3D default would have 0.8 here,
  // so this shows that the colour really comes from the effect.
  EXPECT_FLOAT_EQ(Material->FdDiffuseColor->Value()[1], 0);
}

/* A colour source "col" of the given parameters and values, then a triangles primitive with
   inputs VERTEX (offset 0) and COLOR (offset 1; none when ColorInput is empty) reading P. */
std::string ColorPrimitive(const std::string &Params, const std::string &Values, Integer Count,
                           const std::string &P,
                           const std::string &ColorInput = R"(source="#col" offset="1")")
{
  // Each letter of Params is one accessor parameter, so its length is the stride: "RGBA" with
  // Count 4 declares an array of 16 numbers. Values must hold Count * Stride numbers to agree with
  // that.
  const Integer Stride = static_cast<Integer>(Params.size());
  std::string Accessor;
  for (char C : Params)
    Accessor.append(R"(<param name=")").append(1, C).append(R"(" type="float"/>)");
  // The source is inserted after the <vertices> element of Document. When <vertices> refers to
  // "#col", it therefore names a source that comes later in the mesh.
  return R"(<source id="col"><float_array id="ca" count=")" + std::to_string(Count * Stride) + "\">" +
         Values + R"(</float_array><technique_common><accessor source="#ca" count=")" +
         std::to_string(Count) + "\" stride=\"" + std::to_string(Stride) + "\">" + Accessor +
         R"(</accessor></technique_common></source>
  <triangles material="sym"><input semantic="VERTEX" source="#v" offset="0"/>)" +
         (ColorInput.empty() ? "" : R"(<input semantic="COLOR" )" + ColorInput + R"( set="0"/>)") + "<p>" +
         P + "</p></triangles>";
}

// Colours that can be read must arrive as a Color or ColorRGBA node with its own index. Colours
// that cannot must cost only the colours: the faces stay, and the log says why.
TEST(ColladaLoader, ColorInputsGiveColorsPerVertex)
{
  // Pairs of vertex and colour index, equal in each pair: faces 0 1 2 and 1 3 2. With only three
  // colours index 3 does not exist, so the second face is dropped and 0 1 2 -1 is left.
  const std::string TwoTriangles = "0 0 1 1 2 2 1 1 3 3 2 2";
  // ColorIndex is compared with the colour index if there is a colour node, and with the
  // coordinate index if there is none. An empty Warning means that the log is not checked, not
  // that it must be empty.
  const struct {
    const char *Name;
    std::string Primitive;
    Int64 Colors; // -1: no colour node
    bool Rgba;
    std::vector<std::int32_t> ColorIndex;
    const char *Warning;
  } Cases[] = {
      {"rgb",
       ColorPrimitive("RGB", "1 0 0 0 1 0 0 0 1 1 1 1", 4, TwoTriangles),
       4,
       false,
       {0, 1, 2, -1, 1, 3, 2, -1},
       ""},
      {"rgba",
       ColorPrimitive("RGBA", "1 0 0 0.5 0 1 0 1 0 0 1 1 1 1 1 1", 4, TwoTriangles),
       4,
       true,
       {0, 1, 2, -1, 1, 3, 2, -1},
       ""},
      {"colour index outside the list",
       ColorPrimitive("RGB", "1 0 0 0 1 0 0 0 1", 3, TwoTriangles),
       3,
       false,
       {0, 1, 2, -1},
       "does not exist"},
      {"no source",
       ColorPrimitive("RGB", "1 0 0 0 1 0 0 0 1", 3, TwoTriangles, R"(offset="1")"),
       -1,
       false,
       {0, 1, 2, -1, 1, 3, 2, -1},
       "Missing source for <input> with semantic=\"COLOR\""},
      // Both inputs at offset 0: each vertex takes one value, the colour takes the vertex's.
      {"offset shared with the vertex",
       ColorPrimitive("RGB", "1 0 0 0 1 0 0 0 1 1 1 1", 4, "0 1 2 1 3 2", R"(source="#col" offset="0")"),
       4,
       false,
       {0, 1, 2, -1, 1, 3, 2, -1},
       ""},
      // A primitive without a COLOR input gets one in <vertices> below.
      {"colours of the vertices",
       ColorPrimitive("RGB", "1 0 0 0 1 0 0 0 1 1 1 1", 4, "0 1 2 1 3 2", ""),
       4,
       false,
       {0, 1, 2, -1, 1, 3, 2, -1},
       ""},
      // Named X, Y, Z: no colours, but the faces stay.
      {"no colour parameters",
       ColorPrimitive("XYZ", "1 0 0 0 1 0 0 0 1 1 1 1", 4, TwoTriangles),
       -1,
       false,
       {0, 1, 2, -1, 1, 3, 2, -1},
       "has no R, G, B parameters"},
      {"unknown source",
       ColorPrimitive("RGB", "1 0 0 0 1 0 0 0 1", 3, TwoTriangles, R"(source="#x" offset="1")"),
       -1,
       false,
       {0, 1, 2, -1, 1, 3, 2, -1},
       "for colors not found"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    test::TLogCapture Log;
    std::string Text = Document(Case.Primitive);
    // Only the case with an empty ColorInput lacks a COLOR input at this point. It gets one beside
    // POSITION in <vertices>, so its colours follow the vertex index.
    if (Case.Primitive.find("semantic=\"COLOR\"") == std::string::npos) {
      const std::string Position = R"(<input semantic="POSITION" source="#pos"/>)";
      Text.replace(Text.find(Position), Position.size(),
                   Position + R"(<input semantic="COLOR" source="#col"/>)");
    }
    TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Text));
    TIndexedFaceSetNode *Faces = FirstFaces(Root.get());
    ASSERT_NE(Faces, nullptr);
    TX3DNode *Color = Faces->FdColor->Value();
    const auto *Rgb = dynamic_cast<TColorNode *>(Color);
    const auto *Rgba = dynamic_cast<TColorRGBANode *>(Color);
    if (Case.Colors < 0)
      EXPECT_EQ(Color, nullptr);
    else if (Case.Rgba) {
      ASSERT_NE(Rgba, nullptr);
      EXPECT_EQ(Rgba->FdColor->Items().Count(), Case.Colors);
      // Alpha 0.5 is the fourth number of the first colour, so this fails if the values are read
      // with a stride of 3.
      EXPECT_FLOAT_EQ(Rgba->FdColor->Items()[0][3], 0.5f);
    } else {
      ASSERT_NE(Rgb, nullptr);
      EXPECT_EQ(Rgb->FdColor->Items().Count(), Case.Colors);
      // The RGB cases here all have green as their second colour, so one check fits them.
      EXPECT_FLOAT_EQ(Rgb->FdColor->Items()[1][1], 1);
    }
    if (Color) {
      // The colour index has one entry per vertex of a face, which only has its meaning while this
      // field is true.
      EXPECT_TRUE(Faces->FdColorPerVertex->Value());
    }
    // Without a colour node the faces themselves are checked: both must survive an input that
    // cannot be used.
    const TInt32List &Index = Color ? Faces->FdColorIndex->Items() : Faces->FdCoordIndex->Items();
    EXPECT_EQ(std::vector<std::int32_t>(Index.begin(), Index.end()), Case.ColorIndex);
    if (*Case.Warning) {
      EXPECT_EQ(Log.CountLines(Case.Warning), 1);
    }
  }
}

// Collada's constant shading takes no light, so it must become an unlit material that shows its
// emissive colour alone.
TEST(ColladaLoader, ConstantShadingIsUnlit)
{
  const std::string Primitive =
      R"(<triangles material="sym"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>)";
  // The empty shader expects black, which the loader has to set itself, because an UnlitMaterial
  // starts out white in X3D. With a texture the colour is white, since it multiplies the texture
  // and a darker one would tint it.
  const struct {
    const char *Name, *Shader;
    TVector3 Emissive;
    Single Transparency;
  } Cases[] = {
      {"emission and transparency",
       "<constant><emission><color>0 1 0 1</color></emission><transparency><float>0.25</float></transparency>"
       "</constant>",
       TVector3(0, 1, 0), 0.25f},
      {"no emission: black", "<constant/>", TVector3(0, 0, 0), 0},
      {"emission texture: white, textured",
       R"(<constant><emission><texture texture="img" texcoord="uv"/></emission></constant>)",
       TVector3(1, 1, 1), 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The image library is present in all three cases, but only the last shader refers to it.
    std::string Text =
        Document(Primitive, "0 0 0 1 0 0 0 1 0 1 1 0", "",
                 R"(<library_images><image id="img"><init_from>a.png</init_from></image></library_images>)");
    // The 8 is the length of "</phong>", so the end tag is replaced too. The phong element's
    // <transparent> goes with it, which is why a transparency of 0.25 arrives unchanged.
    const size_t Start = Text.find("<phong>"), End = Text.find("</phong>") + 8;
    Text.replace(Start, End - Start, Case.Shader);
    TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Text));
    const TShapeNode *Shape = FirstShape(Root.get());
    ASSERT_NE(Shape, nullptr);
    auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
    ASSERT_NE(Appearance, nullptr);
    auto *Material = dynamic_cast<TUnlitMaterialNode *>(Appearance->FdMaterial->Value());
    ASSERT_NE(Material, nullptr);
    for (int I = 0; I < 3; ++I)
      EXPECT_FLOAT_EQ(Material->FdEmissiveColor->Value()[I], Case.Emissive[I]);
    EXPECT_FLOAT_EQ(Material->FdTransparency->Value(), Case.Transparency);
    // The shader text contains the word "texture" only in the third case, so the search tells
    // whether a texture node is expected.
    EXPECT_EQ(Material->FdEmissiveTexture->Value() != nullptr,
              std::string(Case.Shader).find("texture") != std::string::npos);
  }
}

// What a model may refer to depends on where it came from: a local one may name files and other
// hosts, a remote one only addresses on its own host.
TEST(ColladaLoader, ExternalReferencesResolveAgainstTheModelUrl)
{
  const std::string Primitive =
      R"(<triangles material="sym"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>)";
  // No such file is written. The text comes from a stream, and the URL serves only as the base
  // against which references are resolved.
  const std::string Local = FilenameToUriSafe(testing::TempDir() + "/model/m.dae");
  const std::string Remote = "http://models.test/model/m.dae";
  const struct {
    const char *Name, *Url;
    bool KeptLocal, KeptRemote;
  } Cases[] = {
      {"relative", "tex/duck.png", true, true},
      {"parent folder", "./../X/top.tga", true, true},
      {"absolute path", "/etc/passwd", true, true}, // on the remote model's own host
      {"file URL", "file:///etc/passwd", true, false},
      {"other host", "http://example.com/duck.png", true, false},
  };
  // Each reference is loaded twice, once as part of a local model and once as part of a remote
  // one, with only the base URL changed.
  for (const auto &Case : Cases)
    for (const bool IsRemote : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (IsRemote ? " (remote)" : " (local)"));
      const bool Kept = IsRemote ? Case.KeptRemote : Case.KeptLocal;
      // The effect's diffuse names the image directly (no sampler: one warning of its own).
      std::string Text = Document(Primitive, "0 0 0 1 0 0 0 1 0 1 1 0", "",
                                  std::string(R"(<library_images><image id="img"><init_from>)") + Case.Url +
                                      "</init_from></image></library_images>");
      const std::string Diffuse = "<color>1 0 0 1</color>";
      Text.replace(Text.find(Diffuse), Diffuse.size(), R"(<texture texture="img" texcoord="uv"/>)");
      test::TLogCapture Log;
      TStringStream Stream(Text);
      TX3DNodeOwner<TX3DRootNode> Root(LoadCollada(Stream, IsRemote ? Remote : Local, nullptr));
      const TShapeNode *Shape = FirstShape(Root.get());
      ASSERT_NE(Shape, nullptr);
      auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
      ASSERT_NE(Appearance, nullptr);
      auto *Image = dynamic_cast<TImageTextureNode *>(Appearance->FdTexture->Value());
      ASSERT_NE(Image, nullptr);
      // A refused reference leaves the texture node in place with an empty URL list, so the node
      // must exist in both outcomes and the number of URLs tells them apart.
      EXPECT_EQ(Image->FdUrl->Items().Count(), Kept ? 1 : 0);
      // Kept references must not log the refusal, and refused ones must log it exactly once.
      EXPECT_EQ(Log.CountLines("may not reach file: URLs nor other hosts"), Kept ? 0 : 1)
          << Log.WarningText();
    }
  // The document's base follows the same rule.
  for (const auto &[Base, Refused] : {std::pair{"../elsewhere/", false}, std::pair{"file:///etc/", true}}) {
    SCOPED_TRACE(Base);
    std::string Text = Document(Primitive);
    const std::string Root = "<COLLADA version=\"1.4.1\">";
    // The start tag is swapped for one with a base attribute. The relative base stays on the
    // model's host, while the file: base would lead a remote model to local files.
    Text.replace(Text.find(Root), Root.size(),
                 "<COLLADA version=\"1.4.1\" base=\"" + std::string(Base) + "\">");
    test::TLogCapture Log;
    TStringStream Stream(Text);
    TX3DNodeOwner<TX3DRootNode> Loaded(LoadCollada(Stream, Remote, nullptr));
    // The message is searched by its opening words, so rewording it in the loader needs a change
    // here too.
    EXPECT_EQ(Log.CountLines("Base \""), Refused ? 1 : 0);
  }
}

TEST(ColladaLoader, SampleTextureAboveTheModelFolderIsFound)
{
  // kwxport_test_vcolors.dae names its textures "./../X/top.tga": in a folder tree
  // where that file exists, the texture's URL reaches it.
  const std::string Sample = "/usr/share/assimp/models/Collada/kwxport_test_vcolors.dae";
  // The sample comes from a system package, so its absence skips the test and does not fail it.
  if (!std::filesystem::exists(Sample))
    GTEST_SKIP() << "assimp-testmodels not installed";
  test::TTempDir Dir;
  // Both folders must exist before anything is copied or written into them. The texture lies
  // beside the model's folder, so "./../X/top.tga" seen from Collada/m.dae leads to X/top.tga.
  std::filesystem::create_directories(Dir.File("Collada"));
  std::filesystem::create_directories(Dir.File("X"));
  std::filesystem::copy_file(Sample, Dir.File("Collada/m.dae"));
  {
    // An 1 x 1 uncompressed true-colour TGA.
    const unsigned char Tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255};
    // The enclosing block ends the stream's life before the model is loaded, so the file is
    // written and closed by the time its URL is checked.
    TFileStream Out(Dir.File("X/top.tga"), fmCreate);
    Out.WriteBuffer(Tga, sizeof(Tga));
  }
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("Collada/m.dae"))));
  EXPECT_EQ(Log.CountLines("refused"), 0) << Log.WarningText();
  bool Found = false;
  const std::string Expected = FilenameToUriSafe(Dir.File("X/top.tga"));
  // A std::function is used because the lambda has to call itself by name, which it does through
  // the captured reference. The depth limit of 64 ends the walk even if the graph had a cycle.
  const std::function<void(TX3DNode *, int)> Walk = [&](TX3DNode *Node, int Depth) {
    if (!Node || Depth > 64)
      return;
    if (auto *Shape = dynamic_cast<TShapeNode *>(Node)) {
      auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
      auto *Image = Appearance ? dynamic_cast<TImageTextureNode *>(Appearance->FdTexture->Value()) : nullptr;
      // A shape without an appearance or an image texture leaves Image null, and the loop
      // condition tests that before using it. Combining with the node's base URL lets the test
      // accept a stored URL that is relative as well as one that is absolute.
      for (Integer I = 0; Image && I < Image->FdUrl->Items().Count(); ++I)
        if (CombineUri(Image->BaseUrl(), Image->FdUrl->Items()[I]) == Expected)
          Found = UriFileExists(Expected);
    } else if (auto *Group = dynamic_cast<TAbstractGroupingNode *>(Node))
      for (Integer I = 0; I < Group->FdChildren->Count(); ++I)
        Walk(Group->FdChildren->Items(I), Depth + 1);
  };
  Walk(Root.get(), 0);
  EXPECT_TRUE(Found);
}

// Counts, indices and references that do not fit the data must neither stop the load nor decide
// how much is allocated; the parts that make sense are still shown.
TEST(ColladaLoader, HostileDocumentsEndInWarnings)
{
  // A huge float_array count allocates nothing up front.
  {
    test::TLogCapture Log;
    const std::string Text =
        Document(R"(<triangles><input semantic="VERTEX" source="#v"/><p>0 1 2</p></triangles>)");
    std::string Huge = Text;
    // Only the declared count changes; the array still holds 12 numbers, so 12 / 3 = 4 vertices
    // must come out.
    Huge.replace(Huge.find("count=\"12\""), 10, "count=\"2000000000\"");
    TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Huge));
    EXPECT_EQ(CountShown(*Root).Vertices, 4);
    // The searched text has to match the loader's message letter for letter.
    EXPECT_EQ(Log.CountLines("less than declated"), 1);
  }
  // A huge accessor count with stride 0 over a few floats, and a negative one.
  for (const char *Accessor : {"count=\"2000000000\" stride=\"0\"", "count=\"-5\" stride=\"3\""}) {
    SCOPED_TRACE(Accessor);
    test::TLogCapture Log;
    std::string Text =
        Document(R"(<triangles><input semantic="VERTEX" source="#v"/><p>0 1 2</p></triangles>)");
    const std::string Old = "count=\"4\" stride=\"3\"";
    Text.replace(Text.find(Old), Old.size(), Accessor);
    TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Text));
    // This is a bound, not an exact result: the array has 12 numbers, so more than 12 points could
    // only come from the claimed count.
    EXPECT_LE(CountShown(*Root).Vertices, 12);
  }
  // Bad indices: the faces naming vertex 9 and -3 are dropped, one warning.
  {
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Document(
        R"(<triangles><input semantic="VERTEX" source="#v"/><p>0 1 2 0 1 9 -3 1 2 1 3 2</p></triangles>)")));
    // The indices form four triangles: 0 1 2, 0 1 9, -3 1 2 and 1 3 2. The middle two name points
    // that do not exist, which leaves two faces. Both are covered by a single warning, so a file
    // full of bad indices cannot flood the log.
    EXPECT_EQ(CountShown(*Root).Faces, 2);
    EXPECT_EQ(Log.CountLines("does not exist"), 1);
  }
  // A library node instancing itself, directly and through another node.
  {
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(
        Document(R"(<triangles><input semantic="VERTEX" source="#v"/><p>0 1 2</p></triangles>)",
                 "0 0 0 1 0 0 0 1 0 1 1 0", "<instance_node url=\"#a\"/>",
                 R"(<library_nodes><node id="a"><instance_node url="#a"/><instance_node url="#b"/></node>
             <node id="b"><instance_node url="#a"/></node></library_nodes>)")));
    // The scene enters a, which finds itself again at once, and then b, which leads back to a: two
    // refusals. The library nodes hold no geometry, so the one shape is the node's own instance of
    // "g".
    EXPECT_EQ(Log.CountLines("instances itself"), 2);
    EXPECT_EQ(CountShown(*Root).Shapes, 1);
  }
}

TEST(ColladaLoader, InvalidDocumentsGiveClearErrors)
{
  // An empty Message is found in every text, so those cases only ask for an Exception. The
  // negative count is placed with a position taken from a second call of Document(""), which works
  // because equal arguments give equal text.
  const struct {
    const char *Name;
    std::string Text;
    const char *Message;
  } Cases[] = {
      {"empty", "", ""},
      {"not xml", "COLLADA", ""},
      {"other root", "<X3D/>", "Root node of Collada file must be <COLLADA>"},
      {"negative array count", Document("").replace(Document("").find("count=\"12\""), 10, "count=\"-1\""),
       "negative"},
      {"bad number", Document("", "0 0 zero"), ""},
      {"entity", "<!DOCTYPE c [<!ENTITY e \"x\">]><COLLADA version=\"1.4.1\">&e;</COLLADA>", ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    test::TLogCapture Log;
    try {
      TX3DNodeOwner<TX3DRootNode> Root(LoadColladaText(Case.Text));
      // The entity case may end either way, with an exception or with a loaded document, so only
      // the other cases must throw.
      if (std::string(Case.Name) != "entity")
        ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find(Case.Message), std::string::npos) << E.Message();
    }
  }
}

const char *const ColladaSampleDir = "/usr/share/assimp/models/Collada";

// Counts of real exporter files, loaded through LoadNode by URL and not through a stream. They
// catch changes in how primitives, instances and encodings are read that the small documents above
// would miss.
TEST(ColladaSamples, LoadWithExpectedCounts)
{
  if (!std::filesystem::exists(ColladaSampleDir))
    GTEST_SKIP() << "assimp-testmodels is not installed (scripts/install-deps.sh installs it)";
  // Shapes shown, distinct vertices and faces (polygons as written, not triangulated).
  const struct {
    const char *File;
    Int64 Shapes, Vertices, Faces;
  } Cases[] = {
      {"cube_UTF8BOM.dae", 1, 8, 6},
      {"cube_UTF16LE.dae", 1, 8, 6},
      {"cube_triangulate.dae", 1, 8, 12},
      {"cube_emptyTags.dae", 1, 8, 6},
      {"cube_xmlspecialchars.dae", 1, 8, 6},
      {"cube_tristrips.dae", 1, 24, 12},
      {"cube_with_2UVs.DAE", 1, 8, 12},
      {"box_nested_animation.dae", 1, 8, 12},
      {"sphere.dae", 1, 382, 400},
      {"sphere_triangulate.dae", 1, 382, 760},
      {"duck.dae", 1, 2108, 2144},
      {"duck_triangulate.dae", 1, 2108, 4212},
      {"COLLADA.dae", 2, 3370, 6720},
      {"COLLADA_triangulate.dae", 2, 3370, 6722},
      {"ConcavePolygon.dae", 1, 64, 1},
      {"kwxport_test_vcolors.dae", 3, 8, 12},
      {"teapot_instancenodes.DAE", 1, 530, 1024},
      {"Cinema4D.dae", 3, 707, 1296},
      {"regr01.dae", 6, 236, 172},
      // Its four inputs share offset 0: each vertex takes one value; 26 quads.
      {"library_animation_clips.dae", 1, 72, 26},
      {"anims_with_full_rotations_between_keys.DAE", 64, 1536, 384},
      {"lights.dae", 0, 0, 0},
      {"cameras.dae", 0, 0, 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.File);
    test::TLogCapture Log;
    // The log is captured but not checked, so warnings from a sample do not fail the test; only
    // the counts do.
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadNode(FilenameToUriSafe(std::string(ColladaSampleDir).append("/").append(Case.File))));
    const TColladaCounts C = CountShown(*Root);
    EXPECT_EQ(C.Shapes, Case.Shapes);
    EXPECT_EQ(C.Vertices, Case.Vertices);
    EXPECT_EQ(C.Faces, Case.Faces);
  }
  // Per-vertex colours: 8 RGB colours on every primitive of the box.
  {
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadNode(FilenameToUriSafe(std::string(ColladaSampleDir) + "/kwxport_test_vcolors.dae")));
    TIndexedFaceSetNode *Faces = FirstFaces(Root.get());
    ASSERT_NE(Faces, nullptr);
    const auto *Color = dynamic_cast<TColorNode *>(Faces->FdColor->Value());
    ASSERT_NE(Color, nullptr);
    EXPECT_EQ(Color->FdColor->Items().Count(), 8);
    // The colour index runs parallel to the coordinate index, with the -1 entries included, so
    // both lists must have the same length.
    EXPECT_EQ(Faces->FdColorIndex->Items().Count(), Faces->FdCoordIndex->Items().Count());
  }
  // These write numbers with a decimal comma, which no Collada reader may guess at.
  for (const char *File : {"teapots.DAE", "earthCylindrical.DAE"}) {
    SCOPED_TRACE(File);
    test::TLogCapture Log;
    try {
      TX3DNodeOwner<TX3DRootNode> Root(
          LoadNode(FilenameToUriSafe(std::string(ColladaSampleDir) + "/" + File)));
      // Loading without an exception is the failure here: a number such as "0,5" must be refused
      // and not cut to 0 or split into two values.
      ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find("invalid float"), std::string::npos) << E.Message();
    }
  }
}

} // namespace
} // namespace zelmar
