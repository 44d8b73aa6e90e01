// Behaviour of the Shape component on node graphs built in code and read from X3D
// text and a VRML file: the material information of each material kind, the
// appearance's fallback, the shape and appearance in the traverse state, the active
// children of Shape and Appearance, and the line type of LineProperties.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/timers.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Builds small graphs, traverses them and compares what the shapes see with the nodes found by
// name. The helpers feed the tests: ReadX3D parses a text body, TraverseShapesSeen records the
// traverse state at each Shape, and ActiveChildTypes lists the direct children a node reports.
// Colours are compared per component with a tolerance of 1e-6, because results such as 0.2 times
// 0.8 are not exact in floats. A TX3DNodeOwner holds each graph, and the pointers the helpers
// collect stay usable only while that owner lives.
void ExpectColor(const TVector3 &Actual, const TVector3 &Expected)
{
  EXPECT_NEAR(Actual.X, Expected.X, 1e-6f);
  EXPECT_NEAR(Actual.Y, Expected.Y, 1e-6f);
  EXPECT_NEAR(Actual.Z, Expected.Z, 1e-6f);
}

/* What traversal saw at each Shape. */
struct TSeenShape {
  std::string Name;
  TAbstractShapeNode *ShapeNode;
  TAppearanceNode *Appearance;
  // Null for a Shape without an Appearance; with an Appearance but no material it is the
  // appearance's fallback, so it is not null.
  TMaterialInfo *MaterialInfo;
};

// Returns one entry for each Shape in document order, so tests index the result by position in the
// text.
std::vector<TSeenShape> TraverseShapesSeen(TX3DNode *Root)
{
  struct TCollect {
    std::vector<TSeenShape> Seen;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      // The stack top describes the current node only during the visit, so its pointers are copied
      // out here.
      const TX3DGraphTraverseState &S = Stack.Top();
      Seen.push_back({Node->X3DName(), S.ShapeNode, S.Appearance, S.MaterialInfo()});
      return nullptr;
    }
  } C;
  Root->Traverse(TShapeNode::StaticClass(), TTraversingFunc::Method<&TCollect::Visit>(&C));
  return C.Seen;
}

// Gives the X3D type names in the order of enumeration, one level deep: a Material inside the
// Appearance is not listed for the Shape.
std::vector<std::string> ActiveChildTypes(TX3DNode *Node)
{
  struct TCollect {
    std::vector<std::string> Types;
    void *Visit(TX3DNode *, TX3DNode *Child)
    {
      Types.push_back(Child->X3DType());
      return nullptr;
    }
  } C;
  Node->EnumerateActiveChildren(TEnumerateChildrenFunction::Method<&TCollect::Visit>(&C));
  return C.Types;
}

// Adds the header and PROFILE lines, so Body must hold node statements only; the returned owner
// frees the graph when it goes out of scope.
TRoot ReadX3D(const std::string &Body)
{
  return TRoot(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Interchange\n" + Body, "file:///s/a.x3dv"));
}

} // namespace

TEST(X3DMaterialInfo, DefaultsOfEachMaterialKind)
{
  struct TCase {
    const char *Name;
    // A factory and not a node, so each row creates its node only when its turn comes and the
    // owner in the loop frees it.
    std::function<TAbstractMaterialNode *()> Make;
    TVector3 MainColor, EmissiveColor;
  };
  const TCase Cases[] = {
      {"Material", [] { return TMaterialNode::Create(""); }, {0.8f, 0.8f, 0.8f}, {0, 0, 0}},
      {"PhysicalMaterial", [] { return TPhysicalMaterialNode::Create(""); }, {1, 1, 1}, {0, 0, 0}},
      {"UnlitMaterial", [] { return TUnlitMaterialNode::Create(""); }, {1, 1, 1}, {1, 1, 1}},
      {"TwoSidedMaterial", [] { return TTwoSidedMaterialNode::Create(""); }, {0.8f, 0.8f, 0.8f}, {0, 0, 0}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TX3DNodeOwner<TAbstractMaterialNode> Node(C.Make());
    TMaterialInfo *Info = Node->MaterialInfo();
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info, Node->MaterialInfo()) << "made once and kept";
    EXPECT_EQ(Info->Node(), Node.get());
    ExpectColor(Info->MainColor(), C.MainColor);
    ExpectColor(Info->EmissiveColor(), C.EmissiveColor);
    EXPECT_EQ(Info->Transparency(), 0);
    EXPECT_EQ(Info->Opacity(), 1);
    // Setters go to the node's fields.
    Info->SetMainColor(TVector3(0.1f, 0.2f, 0.3f));
    ExpectColor(Info->MainColor(), TVector3(0.1f, 0.2f, 0.3f));
    // Opacity is stored as transparency: 1 - 0.75 = 0.25.
    Info->SetOpacity(0.75f);
    EXPECT_FLOAT_EQ(Info->Transparency(), 0.25f);
  }
}

TEST(X3DMaterialInfo, PhongKindsAndPhysicalValues)
{
  TX3DNodeOwner<TMaterialNode> M(TMaterialNode::Create(""));
  auto *Info = dynamic_cast<TPhongMaterialInfo *>(M->MaterialInfo());
  ASSERT_NE(Info, nullptr);
  // Ambient is the default ambientIntensity 0.2 times the diffuse 0.8, giving 0.16.
  ExpectColor(Info->AmbientColor(), TVector3(0.16f, 0.16f, 0.16f));
  M->SetTransparency(0.25f);
  // Transmitted diffuse is diffuse times transparency, 0.8 * 0.25 = 0.2. Transmitted specular
  // comes out as the transparency in each channel, while reflected diffuse ignores it.
  ExpectColor(Info->TransDiffuse(), TVector3(0.2f, 0.2f, 0.2f));
  ExpectColor(Info->TransSpecular(), TVector3(0.25f, 0.25f, 0.25f));
  ExpectColor(Info->ReflDiffuse(), TVector3(0.8f, 0.8f, 0.8f));
  M->SetMirror(0.5f);
  ExpectColor(Info->ReflSpecular(), TVector3(0.5f, 0.5f, 0.5f));
  const std::vector<TVector3> Refl{TVector3(1, 0, 0), TVector3(0, 1, 0)};
  // An explicit list wins over mirror, which is still 0.5; its first item is the one reported.
  M->SetReflSpecular(std::span<const TVector3>(Refl));
  ExpectColor(Info->ReflSpecular(), TVector3(1, 0, 0));
  EXPECT_EQ(Info->ReflSpecularExp(), 1000000);
  // The exponent is shininess times 128: 0.2 gives 25.6. A shininess of 2 would give 256 and is
  // clamped to 128.
  M->SetShininess(0.2f);
  EXPECT_FLOAT_EQ(Info->ShininessExp(), 25.6f);
  M->SetShininess(2);
  EXPECT_EQ(M->ShininessExp(), 128);
  EXPECT_EQ(Info->ShininessExp(), 128);

  EXPECT_FALSE(M->IsEmissiveOnly());
  EXPECT_FALSE(Info->PureEmissive());
  M->MakeEmissiveOnly();
  EXPECT_TRUE(M->IsEmissiveOnly());
  EXPECT_TRUE(Info->PureEmissive());
  // The test for black is exact: even 1e-9 in one specular channel ends the emissive-only state.
  M->SetSpecularColor(TVector3(0, 0, 1e-9f));
  EXPECT_FALSE(M->IsEmissiveOnly());
  EXPECT_FALSE(Info->PureEmissive());

  TX3DNodeOwner<TPhysicalMaterialNode> P(TPhysicalMaterialNode::Create(""));
  auto *PInfo = dynamic_cast<TPhysicalMaterialInfo *>(P->MaterialInfo());
  ASSERT_NE(PInfo, nullptr);
  P->SetRoughness(0.3f);
  EXPECT_EQ(PInfo->Metallic(), 1);
  EXPECT_FLOAT_EQ(PInfo->Roughness(), 0.3f);

  TX3DNodeOwner<TTwoSidedMaterialNode> T(TTwoSidedMaterialNode::Create("Both"));
  auto *TInfo = dynamic_cast<TPhongMaterialInfo *>(T->MaterialInfo());
  ASSERT_NE(TInfo, nullptr);
  ExpectColor(TInfo->MirrorColor(), TVector3(0, 0, 0));
  T->SetSeparateBackColor(true);
  // Starts after the flag is set, so the one warning counted comes from the reads. Ten reads must
  // log it once and still return the diffuse colour.
  test::TLogCapture Log;
  for (int I = 0; I < 10; ++I)
    ExpectColor(TInfo->DiffuseColor(), TVector3(0.8f, 0.8f, 0.8f));
  EXPECT_EQ(Log.CountWarnings("with SeparateBackColor = true is not supported yet"), 1);
}

TEST(X3DMaterialInfo, AppearanceFallbackAndMainTexture)
{
  TRoot Root = ReadX3D(R"(
    DEF NoMaterial Shape { appearance Appearance { texture DEF Tex ImageTexture { } } geometry Box { } }
    DEF Lit Shape { appearance Appearance { texture ImageTexture { }
      material DEF Mat Material { diffuseTexture DEF Own ImageTexture { } } } geometry Box { } }
    DEF Untextured Shape { appearance Appearance { material DEF Plain Material { } } geometry Box { } }
    DEF Bare Shape { geometry Box { } })");
  const std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 4u);

  TMaterialInfo *Fallback = Seen[0].MaterialInfo;
  ASSERT_NE(Fallback, nullptr);
  EXPECT_EQ(Fallback, Seen[0].Appearance->FallbackMaterialInfo());
  // Setting values on the fallback has no effect: it stays white and opaque after both calls.
  Fallback->SetEmissiveColor(TVector3(0, 1, 0));
  Fallback->SetOpacity(0.5f);
  ExpectColor(Fallback->MainColor(), TVector3(1, 1, 1));
  EXPECT_EQ(Fallback->Transparency(), 0);
  // Starts at 5 so the check for -1 proves that the call wrote it.
  Integer Index = 5;
  EXPECT_EQ(Fallback->MainTexture(Seen[0].Appearance, nullptr, nullptr, Index),
            Root->FindAnyNodeByName("Tex"));
  EXPECT_EQ(Index, -1);

  auto *Mat = dynamic_cast<TMaterialNode *>(Root->FindAnyNodeByName("Mat"));
  EXPECT_EQ(Seen[1].MaterialInfo, Mat->MaterialInfo());
  EXPECT_EQ(Seen[1].MaterialInfo->MainTexture(Seen[1].Appearance, nullptr), Root->FindAnyNodeByName("Own"));
  // Without a texture of its own the material shows the appearance's texture.
  Mat->SetDiffuseTexture(nullptr);
  EXPECT_EQ(Seen[1].MaterialInfo->MainTexture(Seen[1].Appearance, nullptr), Seen[1].Appearance->Texture());
  EXPECT_EQ(Seen[2].MaterialInfo->MainTexture(Seen[2].Appearance, nullptr), nullptr);

  // With no Appearance there is nothing to hold a fallback, so code reading the state must expect
  // a null material information.
  EXPECT_EQ(Seen[3].Appearance, nullptr);
  EXPECT_EQ(Seen[3].MaterialInfo, nullptr);
}

TEST(X3DShape, TraverseStateHoldsShapeAndAppearanceOnlyInside)
{
  TRoot Root = ReadX3D(R"(
    DEF A Shape { appearance DEF App Appearance { } geometry Sphere { } }
    DEF B Shape { geometry Box { } })");
  const std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].ShapeNode, Root->FindAnyNodeByName("A"));
  EXPECT_EQ(Seen[0].Appearance, Root->FindAnyNodeByName("App"));
  EXPECT_EQ(Seen[1].ShapeNode, Root->FindAnyNodeByName("B"));
  EXPECT_EQ(Seen[1].Appearance, nullptr);
  // The geometry is visited with the shape in the state; after the shape both are cleared.
  struct TGeometryCollect {
    std::vector<TX3DNode *> Shapes;
    void *Visit(TX3DNode *, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      Shapes.push_back(Stack.Top().ShapeNode);
      return nullptr;
    }
  } G;
  Root->Traverse(TAbstractGeometryNode::StaticClass(), TTraversingFunc::Method<&TGeometryCollect::Visit>(&G));
  // Entry by entry, the Sphere was visited under A and the Box under B, so B replaced A in the
  // state.
  EXPECT_EQ(G.Shapes, (std::vector<TX3DNode *>{Root->FindAnyNodeByName("A"), Root->FindAnyNodeByName("B")}));
  // The stack may be empty after traversal, and then Top must not be read; if it has an entry,
  // that must carry no shape.
  EXPECT_EQ(GlobalTraverseStateStack().Count() > 0 ? GlobalTraverseStateStack().Top().ShapeNode : nullptr,
            nullptr);
}

TEST(X3DShape, ActiveChildren)
{
  TRoot Root = ReadX3D(R"(
    DEF NoGeometry Shape { appearance Appearance { material Material { } } }
    DEF Full Shape { appearance DEF App Appearance {
        textureTransform TextureTransform { } texture ImageTexture { }
        material Material { } lineProperties LineProperties { } fillProperties FillProperties { }
        pointProperties PointProperties { } backMaterial Material { } }
      geometry Box { } }
    DEF NoAppearance Shape { geometry Box { } })");
  // Without geometry a Shape reports nothing, not even its Appearance.
  EXPECT_TRUE(ActiveChildTypes(Root->FindAnyNodeByName("NoGeometry")).empty());
  EXPECT_EQ(ActiveChildTypes(Root->FindAnyNodeByName("Full")),
            (std::vector<std::string>{"Appearance", "Box"}));
  EXPECT_EQ(ActiveChildTypes(Root->FindAnyNodeByName("NoAppearance")), (std::vector<std::string>{"Box"}));
  // The order is fixed by the node and not by the text, where the texture transform comes first.
  // PointProperties and the back material are written in the text but are not reported.
  EXPECT_EQ(ActiveChildTypes(Root->FindAnyNodeByName("App")),
            (std::vector<std::string>{"FillProperties", "LineProperties", "Material", "ImageTexture",
                                      "TextureTransform"}));
}

TEST(X3DShape, AccessorsThroughAppearance)
{
  TX3DNodeOwner<TShapeNode> Shape(TShapeNode::Create("S"));
  EXPECT_EQ(Shape->Material(), nullptr);
  Shape->SetMaterial(nullptr);
  EXPECT_EQ(Shape->Appearance(), nullptr) << "a null value makes no Appearance";
  TMaterialNode *M = TMaterialNode::Create("M");
  // The first non-null value creates the Appearance that carries it; later setters reuse it, which
  // the comparison with Existing checks.
  Shape->SetMaterial(M);
  ASSERT_NE(Shape->Appearance(), nullptr);
  EXPECT_EQ(Shape->Appearance()->Material(), M);
  EXPECT_EQ(Shape->Material(), M);
  TAppearanceNode *Existing = Shape->Appearance();
  TLinePropertiesNode *L = TLinePropertiesNode::Create("L");
  Shape->SetLineProperties(L);
  EXPECT_EQ(Shape->Appearance(), Existing);
  EXPECT_EQ(Shape->LineProperties(), L);
  TTextureTransformNode *TT = TTextureTransformNode::Create("TT");
  Shape->SetTextureTransform(TT);
  EXPECT_EQ(Shape->TextureTransform(), TT);
  TImageTextureNode *Tex = TImageTextureNode::Create("T");
  Shape->SetTexture(Tex);
  EXPECT_EQ(Shape->Texture(), Tex);

  EXPECT_FALSE(Shape->RenderedInLastFrame());
  Shape->LastRenderedFrame = TFramesPerSecond::RenderFrameNumber();
  EXPECT_TRUE(Shape->RenderedInLastFrame());
}

TEST(X3DShape, LinePropertiesLineType)
{
  TX3DNodeOwner<TLinePropertiesNode> L(TLinePropertiesNode::Create(""));
  const struct {
    Integer Linetype;
    TLineType Expected;
  } Cases[] = {{0, ltSolid},        {1, ltSolid},      {2, ltDashed}, {3, ltDotted},
               {4, ltDashedDotted}, {5, ltDashDotDot}, {6, ltSolid},  {-1, ltSolid}};
  for (const auto &C : Cases) {
    // Written to the raw field, so values outside 1 to 5 can be tried: 0, 6 and -1 all read as
    // solid, like 1.
    L->FdLinetype->SetValue(C.Linetype);
    EXPECT_EQ(L->LineType(), C.Expected) << C.Linetype;
  }
  for (TLineType T : {ltSolid, ltDashed, ltDotted, ltDashedDotted, ltDashDotDot}) {
    L->SetLineType(T);
    EXPECT_EQ(L->LineType(), T);
  }
  L->SetLineType(ltDotted);
  EXPECT_EQ(L->FdLinetype->Value(), 3);
  // 9 is no TLineType value. The throw comes before the field is written, so the 3 from ltDotted
  // stays.
  EXPECT_THROW(L->SetLineType(static_cast<TLineType>(9)), EInternalError);
  EXPECT_EQ(L->FdLinetype->Value(), 3);
}

TEST(X3DShape, VrmlFileWithMaterialsReadAndTraversed)
{
  test::TTempDir Dir;
  {
    // The inner block closes the stream, which flushes the text to disk before LoadNode opens the
    // file.
    std::ofstream F(Dir.File("materials.wrl"));
    F << "#VRML V2.0 utf8\n"
         "Transform { children [\n"
         "  DEF Red Shape { appearance Appearance { material Material { diffuseColor 1 0 0 transparency 0.5 "
         "} }\n"
         "    geometry Sphere { } }\n"
         "  DEF White Shape { appearance Appearance { } geometry Box { } }\n"
         "] }\n";
  }
  TRoot Root(LoadNode(FilenameToUriSafe(Dir.File("materials.wrl"))));
  ASSERT_NE(Root, nullptr);
  const std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 2u);
  ASSERT_NE(Seen[0].MaterialInfo, nullptr);
  ExpectColor(Seen[0].MaterialInfo->MainColor(), TVector3(1, 0, 0));
  EXPECT_FLOAT_EQ(Seen[0].MaterialInfo->Opacity(), 0.5f);
  ASSERT_NE(Seen[1].MaterialInfo, nullptr);
  // The White shape's empty Appearance gives the unlit fallback, so its main colour is pure white
  // and not the 0.8 grey of a default Material.
  EXPECT_NE(dynamic_cast<TUnlitMaterialInfo *>(Seen[1].MaterialInfo), nullptr);
  ExpectColor(Seen[1].MaterialInfo->MainColor(), TVector3(1, 1, 1));
}
