// The VRML 1.0 AsciiText node: its proxy of glyph quads (size, justification, lines and
// spacing taken from the current FontStyle), the font a FontStyle selects and the font
// texture the proxy takes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch may share one translation unit.
namespace x3d_asciitext {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TRoot ReadVRML1(const std::string &Body)
{
  return TRoot(LoadX3DClassicFromString("#VRML V1.0 ascii\n" + Body, "file:///v1/text.wrl"));
}

/* What the proxy of one AsciiText gave, measured in the visitor (the state stack's
   slots are reused after it). */
struct TSeenText {
  TAsciiTextNode_1 *Node = nullptr;
  TBox3D Box = TBox3D::Empty();
  TBox3D MeasuredBox = TBox3D::Empty();
  Integer Points = 0, TexCoords = 0;
  Cardinal Vertices = 0;
  bool IndexesAreQuads = false;
  bool TexIndexSame = false;
  bool ProxyIsFaceSet = false;
  std::string ProxyName;
  TZelmarFont *StateFont = nullptr;
};

std::map<std::string, TSeenText> SeenTexts(TX3DNode *Root)
{
  struct TCollect {
    std::map<std::string, TSeenText> Seen;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      auto *Text = static_cast<TAsciiTextNode_1 *>(Node);
      TX3DGraphTraverseState &State = Stack.Top();
      TSeenText S;
      S.Node = Text;
      S.StateFont = static_cast<TFontStyleNode_1 *>(State.VRML1State().FontStyle())->SelectedFont();
      TX3DGraphTraverseState *ProxyState = &State;
      TX3DNodeOwner<TAbstractGeometryNode> Proxy(Text->Proxy(ProxyState));
      std::unique_ptr<TX3DGraphTraverseState> OwnedState(ProxyState != &State ? ProxyState : nullptr);
      auto *Faces = dynamic_cast<TIndexedFaceSetNode_1 *>(Proxy.get());
      S.ProxyIsFaceSet = Faces != nullptr && OwnedState != nullptr;
      if (!S.ProxyIsFaceSet)
        return nullptr;
      S.ProxyName = Faces->X3DName();
      const TVector3List &P =
          static_cast<TCoordinate3Node_1 *>(ProxyState->VRML1State().Coordinate3())->FdPoint->Items();
      S.Points = P.Count();
      S.TexCoords = static_cast<TTextureCoordinate2Node_1 *>(ProxyState->VRML1State().TextureCoordinate2())
                        ->FdPoint->Items()
                        .Count();
      for (Integer I = 0; I < P.Count(); ++I)
        S.Box.Include(P[I]);
      const TInt32List &Index = Faces->FdCoordIndex->Items();
      S.IndexesAreQuads = Index.Count() == S.Points / 4 * 5;
      for (Integer I = 0; S.IndexesAreQuads && I < Index.Count(); ++I)
        S.IndexesAreQuads = Index[I] == (I % 5 == 4 ? -1 : I / 5 * 4 + I % 5);
      S.TexIndexSame = Faces->FdTextureCoordIndex->Items().Equals(Index);
      // The node's own measures make (and free) a proxy of their own.
      S.MeasuredBox = Text->LocalBoundingBox(State, nullptr, nullptr);
      S.Vertices = Text->VerticesCount(State, nullptr, nullptr);
      Seen[Text->X3DName()] = S;
      return nullptr;
    }
  } C;
  Root->Traverse(TAsciiTextNode_1::StaticClass(), TTraversingFunc::Method<&TCollect::Visit>(&C));
  return C.Seen;
}

const char *const Fixture = R"(
  Separator {
    Separator { FontStyle { size 1 } DEF Small AsciiText { string "Hello" } }
    Separator { FontStyle { size 2 } DEF Big AsciiText { string "Hello" } }
    Separator { FontStyle { size 2 } DEF Centre AsciiText { string "Hello" justification CENTER } }
    Separator { FontStyle { size 2 } DEF Right AsciiText { string "Hello" justification RIGHT } }
    Separator { FontStyle { size 2 } DEF TwoLines AsciiText { string ["Hello", "Hello"] } }
    Separator { FontStyle { size 2 } DEF WideSpacing AsciiText { string ["Hello", "Hello"] spacing 2 } }
    Separator { FontStyle { size 2 family SANS style BOLD } DEF SansBold AsciiText { string "Hello" } }
    Separator { FontStyle { family TYPEWRITER style (BOLD | ITALIC) } DEF Typewriter AsciiText { string "Hi" } }
    DEF NoFontStyle AsciiText { string "Hello" }
    DEF Empty AsciiText { string "" }
  }
)";

TEST(X3DAsciiText, ProxyFollowsFontStyleSizeJustificationAndLines)
{
  TRoot Root = ReadVRML1(Fixture);
  ASSERT_NE(Root.get(), nullptr);
  const auto Seen = SeenTexts(Root.get());
  ASSERT_EQ(Seen.size(), 10u);
  for (const auto &[Name, S] : Seen) {
    SCOPED_TRACE(Name);
    ASSERT_TRUE(S.ProxyIsFaceSet);
    EXPECT_EQ(S.ProxyName, Name);
    EXPECT_EQ(S.Points % 4, 0);
    EXPECT_EQ(S.TexCoords, S.Points);
    EXPECT_TRUE(S.IndexesAreQuads);
    EXPECT_TRUE(S.TexIndexSame);
    EXPECT_EQ(S.Vertices, Cardinal(S.Points));
    if (S.Points > 0) {
      // The node's local box comes from the font's metrics: one line height (size x
      // spacing) per line, about as wide as the glyph quads (which add bearings and
      // half-texel margins), flat.
      const Single Size = Name == "NoFontStyle" || Name == "Typewriter" ? 10 : (Name == "Small" ? 1 : 2);
      const Single Lines = Name == "TwoLines" || Name == "WideSpacing" ? 2 : 1;
      const Single Spacing = Name == "WideSpacing" ? 2 : 1;
      EXPECT_NEAR(S.MeasuredBox.Size().Y, Size * Spacing * Lines, 1e-4f);
      EXPECT_NEAR(S.MeasuredBox.Size().X, S.Box.Size().X, 0.15f * S.Box.Size().X);
      EXPECT_EQ(S.MeasuredBox.Data[0].Z, 0);
      EXPECT_EQ(S.MeasuredBox.Data[1].Z, 0);
      EXPECT_EQ(S.Box.Data[0].Z, 0);
      EXPECT_EQ(S.Box.Data[1].Z, 0);
    }
  }
  const TSeenText &Small = Seen.at("Small"), &Big = Seen.at("Big");
  // "Hello" has five visible glyphs.
  EXPECT_EQ(Small.Points, 20);
  EXPECT_EQ(Big.Points, 20);
  EXPECT_GT(Small.Box.Size().Y, 0.5f);
  // Everything scales with size.
  EXPECT_NEAR(Big.Box.Size().Y, 2 * Small.Box.Size().Y, 1e-4f);
  EXPECT_NEAR(Big.Box.Size().X, 2 * Small.Box.Size().X, 1e-4f);
  EXPECT_NEAR(Seen.at("NoFontStyle").Box.Size().Y, 10 * Small.Box.Size().Y, 1e-3f);

  // LEFT starts at x = 0, CENTER is centred on it, RIGHT ends there (up to the half-texel
  // margins of the glyph quads and the glyphs' own bearings).
  const Single Width = Big.Box.Size().X;
  const Single Margin = 0.05f * Width;
  EXPECT_NEAR(Big.Box.Data[0].X, 0, Margin);
  const TSeenText &Centre = Seen.at("Centre"), &Right = Seen.at("Right");
  EXPECT_NEAR(Centre.Box.Center().X, 0, Margin);
  EXPECT_NEAR(Centre.Box.Size().X, Width, 1e-4f);
  EXPECT_NEAR(Right.Box.Data[1].X, 0, Margin);
  EXPECT_NEAR(Right.Box.Size().X, Width, 1e-4f);
  for (const TSeenText *S : {&Centre, &Right})
    EXPECT_NEAR(S->Box.Data[0].Y, Big.Box.Data[0].Y, 1e-5f);

  // Two lines: twice the quads, the second one line height (size x spacing) lower.
  const TSeenText &Two = Seen.at("TwoLines"), &Wide = Seen.at("WideSpacing");
  EXPECT_EQ(Two.Points, 2 * Big.Points);
  EXPECT_NEAR(Two.Box.Data[1].Y, Big.Box.Data[1].Y, 1e-5f);
  EXPECT_NEAR(Two.Box.Data[0].Y, Big.Box.Data[0].Y - 2, 1e-4f);
  EXPECT_NEAR(Wide.Box.Data[0].Y, Big.Box.Data[0].Y - 4, 1e-4f);
  EXPECT_NEAR(Two.Box.Size().X, Width, 1e-4f);

  EXPECT_EQ(Seen.at("Empty").Points, 0);
}

TEST(X3DAsciiText, FontStyleSelectsDefaultFontSlot)
{
  TRoot Root = ReadVRML1(Fixture);
  const auto Seen = SeenTexts(Root.get());
  ASSERT_EQ(Seen.size(), 10u);
  struct TCase {
    const char *Name;
    TX3DFontFamily Family;
    bool Bold, Italic;
  };
  const TCase Cases[] = {{"Big", ffSerif, false, false},
                         {"SansBold", ffSans, true, false},
                         {"Typewriter", ffTypeWriter, true, true},
                         {"NoFontStyle", ffSerif, false, false}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Seen.at(C.Name).StateFont, TFontStyleNode::DefaultFont(C.Family, C.Bold, C.Italic));
  }
  // Every slot renders with the embedded font: the same quads at the same size.
  EXPECT_EQ(Seen.at("SansBold").Points, Seen.at("Big").Points);
}

TEST(X3DAsciiText, JustificationAndFontTexture)
{
  TRoot Root = ReadVRML1(Fixture);
  const auto Seen = SeenTexts(Root.get());
  ASSERT_EQ(Seen.size(), 10u);
  EXPECT_EQ(Seen.at("Big").Node->Justify(), fjBegin);
  EXPECT_EQ(Seen.at("Centre").Node->Justify(), fjMiddle);
  EXPECT_EQ(Seen.at("Right").Node->Justify(), fjEnd);
  TAsciiTextNode_1 *Big = Seen.at("Big").Node;
  Big->FdJustification->SetValue(7);
  EXPECT_EQ(Big->Justify(), fjBegin);

  // The proxy took the texture of its font; freeing gives it back.
  TAbstractTexture2DNode *Texture = Big->FontTextureNode();
  ASSERT_NE(Texture, nullptr);
  // Same font and blending: the one shared texture.
  EXPECT_EQ(Seen.at("Small").Node->FontTextureNode(), Texture);
  Big->FreeFontTexture();
  EXPECT_EQ(Big->FontTextureNode(), nullptr);

  // A node that never made a proxy has none.
  TRoot Other = ReadVRML1("DEF T AsciiText { string \"A\" }");
  auto *Fresh = dynamic_cast<TAsciiTextNode_1 *>(
      Other->TryFindNodeByName(TAsciiTextNode_1::StaticClass(), "T", /*OnlyActive=*/false));
  ASSERT_NE(Fresh, nullptr);
  EXPECT_EQ(Fresh->FontTextureNode(), nullptr);
}

} // namespace x3d_asciitext
