// Primitive components and the image transform without a display: the X3D nodes their
// properties edit (material kind, colour, textures, texture transform, plane corners,
// text lines and justification, sphere collision radius), the rectangle of an image
// (size, pivot, repeat, shift, no image), design files of a box and an image, an
// auto-sized collider following a primitive's size, and the editor registration.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/serializable_components.h"
#include "engine/files/uri.h"
#include "engine/fonts/fonts.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/image_transform.h"
#include "engine/render/primitive_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/physics_collider.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace primitive_components_test {

// Copies the URL list of a texture node, so that a test can compare all of it at once. An empty
// result means the node names no image.
std::vector<std::string> Urls(TImageTextureNode *Node)
{
  std::vector<std::string> Result;
  for (Integer I = 0; I < Node->FdUrl->Count(); ++I)
    Result.push_back(Node->FdUrl->Items()[I]);
  return Result;
}

// Joins the points in order into one text, such as "0 0 0 | 40 0 0", so that one comparison checks
// the count, the order and the coordinates, and a failure prints them all.
std::string PointsText(const TCoordinateNode &Coordinate)
{
  std::string Result;
  for (Integer I = 0; I < Coordinate.FdPoint->Count(); ++I)
    Result += (I != 0 ? " | " : "") + Coordinate.FdPoint->Items()[I].ToString();
  return Result;
}

// The same form as PointsText, for texture coordinates of two numbers each.
std::string TexCoordsText(const TTextureCoordinateNode &Coordinate)
{
  std::string Result;
  for (Integer I = 0; I < Coordinate.FdPoint->Count(); ++I)
    Result += (I != 0 ? " | " : "") + Coordinate.FdPoint->Items()[I].ToString();
  return Result;
}

/* A Width x Height PNG in Dir; its URL. */
std::string WriteImage(const TTempDir &Dir, const std::string &Name, Integer Width, Integer Height)
{
  // The pixels are never filled in: the tests that load the file look at its size, not at its
  // colours.
  TRGBImage Image(Width, Height);
  SaveImage(Image, Dir.File(Name));
  return FilenameToUriSafe(Dir.File(Name));
}

TEST(PrimitiveComponents, TextureScaleOfExactlyOneRemovesTheTextureTransform)
{
  TZelmarBox Box(nullptr);
  // The appearance starts without a transform, although the primitive has a node ready for it.
  EXPECT_EQ(Box.AppearanceNode()->TextureTransform(), nullptr);
  Box.SetTextureScale(TVector2(2, 3));
  // The very node of the primitive is attached, not a copy, so later scale changes can edit it in
  // place.
  ASSERT_EQ(Box.AppearanceNode()->TextureTransform(), Box.TextureTransformNode());
  EXPECT_EQ(Box.TextureTransformNode()->Scale().ToString(), TVector2(2, 3).ToString());
  // Close to one is not one: a comparison with a tolerance would drop the transform here and lose
  // the small scale.
  Box.SetTextureScale(TVector2(1, 1.0001f));
  EXPECT_NE(Box.AppearanceNode()->TextureTransform(), nullptr) << "only exactly (1, 1) removes it";
  Box.SetTextureScale(TVector2(1, 1));
  EXPECT_EQ(Box.AppearanceNode()->TextureTransform(), nullptr);
}

TEST(PrimitiveComponents, MaterialKindChangeKeepsColourAndTextures)
{
  TZelmarSphere Sphere(nullptr);
  // The alpha is stored the other way round in the material: 0.25 opaque becomes a transparency of
  // 1 - 0.25 = 0.75.
  Sphere.SetColor(TVector4(1, 0, 0, 0.25f));
  Sphere.SetTexture("zelmar-data:/wood.png");
  Sphere.SetTextureNormalMap("zelmar-data:/wood_normal.png");
  auto *Physical = dynamic_cast<TPhysicalMaterialNode *>(Sphere.AppearanceNode()->Material());
  ASSERT_NE(Physical, nullptr) << "pmPhysical by default";
  // Each kind of material keeps the colour in a field of its own: base colour here, emissive for
  // unlit and diffuse for Phong. The same goes for the main texture, while the normal map has the
  // same field in all of them.
  EXPECT_EQ(Physical->BaseColor().ToString(), TVector3(1, 0, 0).ToString());
  EXPECT_FLOAT_EQ(Physical->Transparency(), 0.75f);
  EXPECT_EQ(Physical->BaseTexture(), Sphere.TextureNode());
  EXPECT_EQ(Physical->NormalTexture(), Sphere.NormalMapNode());

  // A new kind needs a new material node, so Physical is not read again after this line. The
  // texture nodes belong to the primitive and are only moved over.
  Sphere.SetMaterial(pmUnlit);
  auto *Unlit = dynamic_cast<TUnlitMaterialNode *>(Sphere.AppearanceNode()->Material());
  ASSERT_NE(Unlit, nullptr);
  EXPECT_EQ(Unlit->EmissiveColor().ToString(), TVector3(1, 0, 0).ToString());
  EXPECT_FLOAT_EQ(Unlit->Transparency(), 0.75f);
  EXPECT_EQ(Unlit->EmissiveTexture(), Sphere.TextureNode());
  EXPECT_EQ(Unlit->NormalTexture(), Sphere.NormalMapNode());
  // The URL lives in the texture node, so it comes along with the node without being set again.
  EXPECT_EQ(Urls(Sphere.TextureNode()), std::vector<std::string>{"zelmar-data:/wood.png"});

  Sphere.SetMaterial(pmPhong);
  auto *Phong = dynamic_cast<TMaterialNode *>(Sphere.AppearanceNode()->Material());
  ASSERT_NE(Phong, nullptr);
  EXPECT_EQ(Phong->DiffuseColor().ToString(), TVector3(1, 0, 0).ToString());
  EXPECT_EQ(Phong->DiffuseTexture(), Sphere.TextureNode());

  // The same kind again keeps the very node.
  Sphere.SetColor(TVector4(0, 1, 0, 1));
  // The pointer is compared: a colour change must write into the existing node, or pointers such
  // as Phong would go stale.
  EXPECT_EQ(Sphere.AppearanceNode()->Material(), Phong);
  EXPECT_EQ(Phong->DiffuseColor().ToString(), TVector3(0, 1, 0).ToString());
  // An alpha of 1 leaves no transparency, so the 0.75 from before must be overwritten too.
  EXPECT_FLOAT_EQ(Phong->Transparency(), 0);
}

TEST(PrimitiveComponents, MaterialUpdateRewritesNoFieldThatKeepsItsValue)
{
  TZelmarBox Box(nullptr);
  Box.SetTexture("a.png");
  Box.SetTextureNormalMap("n.png");
  // Putting a texture node into a material field rebuilds the scene; nothing else here does.
  const Cardinal Rebuilds = Box.Scene()->ChangedAllCount();
  // Changing the colour or the URL runs the material update again. The count stays the same only
  // if that update skips texture fields which already hold the right node.
  Box.SetColor(TVector4(0.5f, 0.5f, 0.5f, 1));
  Box.SetTexture("b.png");
  EXPECT_EQ(Box.Scene()->ChangedAllCount(), Rebuilds) << "the texture nodes stayed in their fields";
  EXPECT_EQ(Urls(Box.TextureNode()), std::vector<std::string>{"b.png"});
  EXPECT_EQ(Urls(Box.NormalMapNode()), std::vector<std::string>{"n.png"});
}

TEST(PrimitiveComponents, EmptyTextureDetachesTheNodeAndEmptiesItsUrl)
{
  TZelmarCylinder Cylinder(nullptr);
  Cylinder.SetTexture("a.png");
  auto *Material = dynamic_cast<TPhysicalMaterialNode *>(Cylinder.AppearanceNode()->Material());
  ASSERT_NE(Material, nullptr);
  EXPECT_EQ(Material->BaseTexture(), Cylinder.TextureNode());
  // Two things must happen: the material lets go of the node, and the node forgets its URL. With
  // the URL alone cleared, the material would still refer to a texture without an image.
  Cylinder.SetTexture("");
  EXPECT_EQ(Material->BaseTexture(), nullptr);
  // The node can still be asked: the primitive keeps it after the material has dropped it.
  EXPECT_TRUE(Urls(Cylinder.TextureNode()).empty());
  // The normal map was never set: its field stays empty.
  EXPECT_EQ(Material->NormalTexture(), nullptr);
}

TEST(PrimitiveComponents, PlaneCorners)
{
  // Axis is the direction the plane faces, 0 to 2 for X to Z. Corners are listed in the order in
  // which the node must hold them.
  struct TCase {
    const char *Name;
    Integer Axis;
    TVector2 Size;
    TVector3 Corners[4];
  };
  // The two sizes run along the axes that follow Axis in the cycle X, Y, Z. For the Y axis, size 4
  // x 2 means 4 along Z (-2 to 2) and 2 along X (-1 to 1). This order makes the corners run
  // counter-clockwise as seen from the positive side of the axis.
  const TCase Cases[] = {
      {"Z axis 4 x 2", 2, {4, 2}, {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}}},
      {"Y axis: Z then X", 1, {4, 2}, {{-1, 0, -2}, {-1, 0, 2}, {1, 0, 2}, {1, 0, -2}}},
      {"X axis: Y then Z", 0, {4, 2}, {{0, -2, -1}, {0, 2, -1}, {0, 2, 1}, {0, -2, 1}}},
  };
  for (const TCase &C : Cases) {
    // A new plane for each case, so no case depends on the axis or size left by the one before.
    TZelmarPlane Plane(nullptr);
    Plane.SetAxis(C.Axis);
    Plane.SetSize(C.Size);
    std::string Expected;
    for (Integer I = 0; I < 4; ++I)
      Expected += (I != 0 ? " | " : "") + C.Corners[I].ToString();
    EXPECT_EQ(PointsText(*Plane.CoordinateNode()), Expected) << C.Name;
  }
  TZelmarPlane Plane(nullptr);
  EXPECT_EQ(Plane.GeometryNode()->Coord(), Plane.CoordinateNode());
  EXPECT_EQ(Plane.Axis(), 1) << "the Y axis by default";
  EXPECT_EQ(Plane.CoordinateNode()->FdPoint->Count(), 4);
}

TEST(PrimitiveComponents, TextCaptionIsTheLinesWithoutATrailingBreak)
{
  TZelmarText Text(nullptr);
  Text.SetText({"first", "second"});
  EXPECT_EQ(Text.Caption(), "first\nsecond");
  EXPECT_EQ(Text.GetMainText(), "first\nsecond");
  // Both kinds of line break split the caption, and the one at the end adds no empty third line.
  // The lines also have to reach the node's string field, which is what gets drawn.
  Text.SetCaption("one\r\ntwo\n");
  EXPECT_EQ(Text.Text(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Text.TextNode()->FdString->Count(), 2);
  EXPECT_EQ(Text.TextNode()->FdString->Items()[1], "two");
  // An empty caption gives no lines at all, not one empty line.
  Text.SetCaption("");
  EXPECT_TRUE(Text.Text().empty());
  EXPECT_EQ(Text.Caption(), "");
  // Defaults: unlit, double-sided, sans.
  EXPECT_EQ(Text.Material(), pmUnlit);
  EXPECT_NE(dynamic_cast<TUnlitMaterialNode *>(Text.AppearanceNode()->Material()), nullptr);
  // In X3D a geometry that is not solid is drawn from both sides.
  EXPECT_FALSE(Text.TextNode()->Solid());
  EXPECT_EQ(Text.FontStyleNode()->Family(), ffSans);
}

TEST(PrimitiveComponents, TextTranslatesItsCaptionOnlyWhenAsked)
{
  TZelmarText Text(nullptr);
  Text.SetCaption("hello");
  // The handler answers for the caption and leaves any other property as it is. It captures
  // nothing, so the plus sign below can turn it into a plain function pointer.
  auto Upper = [](TZelmarComponent *, const std::string &Name, std::string &Value) {
    if (Name == "Caption")
      Value = "HELLO";
  };
  Text.TranslateProperties(TTranslatePropertyEvent::Function(+Upper));
  EXPECT_EQ(Text.Caption(), "HELLO");
  // The first run replaced the caption, so it is put back before the second run, which uses the
  // same handler with translation switched off.
  Text.SetCaption("hello");
  Text.SetCaptionTranslate(false);
  Text.TranslateProperties(TTranslatePropertyEvent::Function(+Upper));
  EXPECT_EQ(Text.Caption(), "hello");
}

TEST(PrimitiveComponents, TextAlignmentSetsTheJustification)
{
  TZelmarText Text(nullptr);
  // Left and bottom are the defaults, so a text starts at its origin and grows to the right and
  // upwards.
  EXPECT_EQ(Text.FontStyleNode()->GetJustify(), fjBegin);
  EXPECT_EQ(Text.FontStyleNode()->GetJustifyMinor(), fjEnd);
  // The default comes last on purpose in both tables: set first, hpLeft or vpBottom would change
  // nothing and would pass even with a setter that did nothing.
  const std::pair<THorizontalPosition, TX3DFontJustify> Major[] = {
      {hpMiddle, fjMiddle}, {hpRight, fjEnd}, {hpLeft, fjBegin}};
  for (const auto &[Value, Justify] : Major) {
    Text.SetAlignment(Value);
    EXPECT_EQ(Text.FontStyleNode()->GetJustify(), Justify) << Value;
  }
  // Vertically the text begins at the top: vpTop maps to fjBegin and vpBottom to fjEnd.
  const std::pair<TVerticalPosition, TX3DFontJustify> Minor[] = {
      {vpMiddle, fjMiddle}, {vpTop, fjBegin}, {vpBottom, fjEnd}};
  for (const auto &[Value, Justify] : Minor) {
    Text.SetVerticalAlignment(Value);
    EXPECT_EQ(Text.FontStyleNode()->GetJustifyMinor(), Justify) << Value;
  }
}

TEST(PrimitiveComponents, TextAlignmentOutsideTheEnumerationRaises)
{
  TZelmarText Text(nullptr);
  try {
    // 7 is no value of the enumeration, so it falls through every case of the setter.
    Text.SetAlignment(static_cast<THorizontalPosition>(7));
    ADD_FAILURE() << "no exception";
  } catch (const EInternalError &E) {
    // Only the end of the message is compared, so whatever text the exception class puts in front
    // does not matter.
    EXPECT_TRUE(std::string(E.what()).ends_with("TZelmarText.SetAlignment:Value?")) << E.what();
  }
  try {
    Text.SetVerticalAlignment(static_cast<TVerticalPosition>(7));
    ADD_FAILURE() << "no exception";
  } catch (const EInternalError &E) {
    EXPECT_TRUE(std::string(E.what()).ends_with("TZelmarText.SetVerticalAlignment:Value?")) << E.what();
  }
  // The setter has to raise before it stores: after both failures the text still has its defaults
  // and stays usable.
  EXPECT_EQ(Text.Alignment(), hpLeft) << "a refused value is not stored";
  EXPECT_EQ(Text.VerticalAlignment(), vpBottom);
}

TEST(PrimitiveComponents, TextCustomFontIsForgottenWhenFreedAndLosesItsDistanceField)
{
  zelmar::test::TLogCapture Log;
  TZelmarText Text(nullptr);
  Text.SetName("Title");
  {
    // Declared in an inner scope so that the font dies before the text that uses it.
    TZelmarFont Font(nullptr);
    Font.SetName("Big");
    Font.SetDistanceField(true);
    // This call changes the font itself, not just the text: any other user of the font sees the
    // distance field switched off too. The warning names both components and must come exactly
    // once.
    Text.SetCustomFont(&Font);
    EXPECT_EQ(Text.FontStyleNode()->CustomFont(), &Font);
    EXPECT_FALSE(Font.DistanceField()) << "a text cannot draw a distance-field font";
    EXPECT_EQ(Log.CountWarnings(
                  "on component \"Title\" using font \"Big\". Forcing \"Big.DistanceField\" to false"),
              1)
        << Log.WarningText();
  }
  // The font is gone by now. Both the text and its font style node held a pointer to it, and each
  // must have cleared its own.
  EXPECT_EQ(Text.CustomFont(), nullptr);
  EXPECT_EQ(Text.FontStyleNode()->CustomFont(), nullptr);
}

TEST(PrimitiveComponents, ExportedNodeIsACopyOfTheShape)
{
  TZelmarBox Box(nullptr);
  Box.SetSize(TVector3(3, 3, 3));
  // The result is a new node that nothing refers to yet, so the test has to release it with
  // FreeIfUnused.
  TX3DNode *Node = Box.InternalBuildNodeInside();
  auto *Shape = dynamic_cast<TShapeNode *>(Node);
  ASSERT_NE(Shape, nullptr);
  EXPECT_NE(Shape, Box.ShapeNode());
  auto *Geometry = dynamic_cast<TBoxNode *>(Shape->Geometry());
  ASSERT_NE(Geometry, nullptr);
  // The copy is deep: if the geometry were shared, a change to the exported node would change the
  // box as well.
  EXPECT_NE(Geometry, Box.GeometryNode());
  EXPECT_EQ(Geometry->Size().ToString(), TVector3(3, 3, 3).ToString());
  Node->FreeIfUnused();

  TZelmarImageTransform Image(nullptr);
  TX3DNode *Root = Image.InternalBuildNodeInside();
  ASSERT_NE(Root, nullptr);
  // The cast gives both sides the same pointer type for the comparison. For an image the whole
  // root is exported, not a single shape.
  EXPECT_NE(Root, static_cast<TX3DNode *>(Image.Scene()->RootNode()));
  Root->FreeIfUnused();
}

TEST(PrimitiveComponents, SphereRadiusIsTheCollisionSphereRadius)
{
  TZelmarSphere Sphere(nullptr);
  EXPECT_FLOAT_EQ(Sphere.CollisionSphereRadius(), 1);
  // One radius feeds two places, the drawn geometry and the sphere used for collisions; they must
  // not drift apart.
  Sphere.SetRadius(2.5f);
  EXPECT_FLOAT_EQ(Sphere.CollisionSphereRadius(), 2.5f);
  EXPECT_FLOAT_EQ(Sphere.GeometryNode()->Radius(), 2.5f);
}

TEST(PrimitiveComponents, GeometryPropertiesReachTheNodes)
{
  TZelmarBox Box(nullptr);
  Box.SetSize(TVector3(1, 2, 3));
  Box.SetDoubleSided(true);
  EXPECT_EQ(Box.GeometryNode()->Size().ToString(), TVector3(1, 2, 3).ToString());
  // DoubleSided is stored as its opposite, Solid.
  EXPECT_FALSE(Box.GeometryNode()->Solid());
  TZelmarCone Cone(nullptr);
  Cone.SetBottomRadius(3);
  Cone.SetHeight(4);
  // The caps are separate switches: here the bottom of the cone, further down the top of the
  // cylinder.
  Cone.SetBottom(false);
  Cone.SetSlices(7);
  EXPECT_FLOAT_EQ(Cone.GeometryNode()->BottomRadius(), 3);
  EXPECT_FLOAT_EQ(Cone.GeometryNode()->Height(), 4);
  EXPECT_FALSE(Cone.GeometryNode()->Bottom());
  EXPECT_EQ(Cone.GeometryNode()->Slices(), 7);
  EXPECT_TRUE(Cone.GeometryNode()->Solid());
  TZelmarCylinder Cylinder(nullptr);
  Cylinder.SetTop(false);
  Cylinder.SetRadius(0.5f);
  EXPECT_FALSE(Cylinder.GeometryNode()->Top());
  EXPECT_FLOAT_EQ(Cylinder.GeometryNode()->Radius(), 0.5f);
  // The shapes are in the internal scene, and so in the primitive's box.
  EXPECT_EQ(Box.LocalBoundingBox().Size().ToString(), TVector3(1, 2, 3).ToString());
}

TEST(PrimitiveComponents, AutoSizedColliderFollowsThePrimitive)
{
  // Owns the components made below and frees them at the end, so none is deleted by hand.
  TComponent Owner(nullptr);
  auto *Box = new TZelmarBox(&Owner);
  auto *Collider = new TZelmarBoxCollider(&Owner);
  Box->AddBehavior(Collider);
  // Asked for by hand once, which gives the 2 x 2 x 2 of a default box. After that a change of the
  // primitive's size is enough to resize the collider.
  Collider->InternalAutoSize();
  EXPECT_EQ(Collider->Size().ToString(), TVector3(2, 2, 2).ToString());
  Box->SetSize(TVector3(4, 1, 3));
  EXPECT_EQ(Collider->Size().ToString(), TVector3(4, 1, 3).ToString());

  auto *Sphere = new TZelmarSphere(&Owner);
  auto *SphereCollider = new TZelmarSphereCollider(&Owner);
  Sphere->AddBehavior(SphereCollider);
  Sphere->SetRadius(3);
  // Here no call to InternalAutoSize was made: setting the radius alone updates the collider. The
  // tolerance allows for rounding on the way.
  EXPECT_NEAR(SphereCollider->Radius(), 3, 1e-4);

  // A collider sized by hand stays as it is.
  Collider->SetSize(TVector3(1, 1, 1));
  // Nobody switched auto-sizing off; giving a size by hand did it as a side effect, and so the
  // next resize of the box passes the collider by.
  EXPECT_FALSE(Collider->AutoSize());
  Box->SetSize(TVector3(5, 5, 5));
  EXPECT_EQ(Collider->Size().ToString(), TVector3(1, 1, 1).ToString());
}

TEST(PrimitiveComponents, DesignRoundTripOfABoxAndAnImage)
{
  // The folder must last for the whole test, since loading the design reads the picture from it a
  // second time.
  TTempDir Dir;
  const std::string ImageUrl = WriteImage(Dir, "picture.png", 20, 10);
  std::string Text;
  {
    // The first design lives only in this block. It is freed before the text is loaded, so what is
    // checked below comes from the text alone.
    TComponent Owner(nullptr);
    auto *Root = new TZelmarTransform(&Owner);
    Root->SetName("Root");
    auto *Box = new TZelmarBox(&Owner);
    Box->SetName("RedBox");
    Box->SetSize(TVector3(1, 2, 3));
    Box->SetColor(TVector4(1, 0, 0, 1));
    Box->SetMaterial(pmPhong);
    Box->SetTexture("wood.png");
    Box->SetTextureScale(TVector2(2, 2));
    Root->Add(Box);
    auto *Image = new TZelmarImageTransform(&Owner);
    Image->SetName("Picture");
    Image->SetUrl(ImageUrl);
    Image->SetPivot(TVector2(0, 0));
    Image->SetRepeatImage(TVector2(2, 1));
    Image->SetAlphaChannel(acBlending);
    Root->Add(Image);
    Text = ComponentToJsonText(Root);
  }
  EXPECT_EQ(Text.find("TZelmarScene"), std::string::npos) << "the internal scenes are never saved:\n" << Text;

  TComponent Owner(nullptr);
  // The loaded tree belongs to the new Owner. A root of another class gives null.
  auto *Root = dynamic_cast<TZelmarTransform *>(ComponentLoadFromString(Text, &Owner));
  ASSERT_NE(Root, nullptr);
  ASSERT_EQ(Root->Count(), 2) << Text;
  auto *Box = dynamic_cast<TZelmarBox *>(Root->Items(0));
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->Size().ToString(), TVector3(1, 2, 3).ToString());
  EXPECT_EQ(Box->Color().ToString(), TVector4(1, 0, 0, 1).ToString());
  EXPECT_EQ(Box->Material(), pmPhong);
  EXPECT_EQ(Box->Texture(), "wood.png");
  EXPECT_EQ(Box->TextureScale().ToString(), TVector2(2, 2).ToString());
  // Had the internal scene been saved, the loaded box would have it twice: the saved one and the
  // one it makes itself.
  EXPECT_EQ(Box->Count(), 1) << "only its own internal scene";
  // The properties must also have reached the nodes, not just the component's own fields.
  EXPECT_EQ(Box->GeometryNode()->Size().ToString(), TVector3(1, 2, 3).ToString());
  auto *Image = dynamic_cast<TZelmarImageTransform *>(Root->Items(1));
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->Url(), ImageUrl);
  EXPECT_EQ(Image->AlphaChannel(), acBlending);
  EXPECT_EQ(Image->RepeatImage().ToString(), TVector2(2, 1).ToString());
  EXPECT_EQ(Image->ImageWidth(), 20u);
  // The image is 20 x 10. Repeated twice across it is 40 wide, and a pivot of (0, 0) puts the
  // lower left corner at the origin.
  EXPECT_EQ(PointsText(*Image->CoordinateNode()), "0 0 0 | 40 0 0 | 40 10 0 | 0 10 0");
  // Saving again gives the same text.
  EXPECT_EQ(ComponentToJsonText(Root), Text);
}

TEST(PrimitiveComponents, RegisteredWithTheirCaptionsInOrder)
{
  std::vector<std::string> Names;
  // Keeps the entries with a class and a caption of a single part; the others would break up the
  // run that is compared below.
  for (const auto &Entry : SerializableComponentRegistry())
    if (Entry->Caption.size() == 1 && Entry->ComponentClass != nullptr)
      Names.push_back(Entry->ComponentClass->Name() + " " + Entry->Caption[0]);
  const std::vector<std::string> Expected{"TZelmarScene Scene",
                                          "TZelmarBox Box",
                                          "TZelmarSphere Sphere",
                                          "TZelmarPlane Plane",
                                          "TZelmarText Text",
                                          "TZelmarCone Cone",
                                          "TZelmarCylinder Cylinder",
                                          "TZelmarImageTransform Image",
                                          "TZelmarBackground Background",
                                          "TZelmarFog Fog"};
  auto First = std::find(Names.begin(), Names.end(), Expected.front());
  ASSERT_NE(First, Names.end());
  // Makes sure that enough entries follow the first one; without this the range built on the next
  // line could run past the end of Names.
  ASSERT_LE(Expected.size(), static_cast<size_t>(Names.end() - First));
  // Entries may come before or after the run, but within it nothing may be missing, added or
  // swapped.
  EXPECT_EQ(std::vector<std::string>(First, First + static_cast<std::ptrdiff_t>(Expected.size())), Expected);
}

// Image transform -----------------------------------------------------------------------

TEST(ImageTransform, RectangleFollowsTheImageSizePivotRepeatAndShift)
{
  TZelmarImageTransform Image(nullptr);
  EXPECT_FALSE(Image.ShapeNode()->Visible()) << "invisible until an image is there";
  Image.LoadFromImage(new TRGBImage(200, 100), true);
  EXPECT_TRUE(Image.ShapeNode()->Visible());
  EXPECT_EQ(Image.ImageWidth(), 200u);
  EXPECT_EQ(Image.ImageHeight(), 100u);
  // One unit for each pixel, with the pivot in the middle: 200 x 100 reaches from -100 to 100 and
  // from -50 to 50.
  EXPECT_EQ(PointsText(*Image.CoordinateNode()), "-100 -50 0 | 100 -50 0 | 100 50 0 | -100 50 0");
  EXPECT_EQ(TexCoordsText(*Image.TextureCoordinateNode()), "0 0 | 1 0 | 1 1 | 0 1");
  EXPECT_EQ(Image.TexturePropertiesNode()->BoundaryModeS(), bmClampToEdge);

  // A zero in the size means "work it out from the proportions": 50 * 100 / 200 gives a height of
  // 25.
  Image.SetSize(TVector2(50, 0));
  EXPECT_EQ(PointsText(*Image.CoordinateNode()), "-25 -12.5 0 | 25 -12.5 0 | 25 12.5 0 | -25 12.5 0")
      << "W = 50, H = 25";
  // The other way round: 50 * 200 / 100 gives a width of 100, so X runs from -50 to 50.
  Image.SetSize(TVector2(0, 50));
  EXPECT_EQ(PointsText(*Image.CoordinateNode()), "-50 -25 0 | 50 -25 0 | 50 25 0 | -50 25 0");
  // Two zeros bring back the size of the image itself, which the numbers below rely on.
  Image.SetSize(TVector2(0, 0));

  // The pivot is measured on one copy of the image, so the left edge stays at -100 and the second
  // copy is added on the right: -100 + 2 * 200 = 300.
  Image.SetRepeatImage(TVector2(2, 1));
  EXPECT_EQ(PointsText(*Image.CoordinateNode()), "-100 -50 0 | 300 -50 0 | 300 50 0 | -100 50 0")
      << "twice as wide";
  EXPECT_EQ(Image.TexturePropertiesNode()->BoundaryModeS(), bmRepeat);
  // Each direction is decided by itself; a single copy vertically keeps clamping there.
  EXPECT_EQ(Image.TexturePropertiesNode()->BoundaryModeT(), bmClampToEdge);
  Image.SetRepeatImage(TVector2(1, 1));
  EXPECT_EQ(Image.TexturePropertiesNode()->BoundaryModeS(), bmClampToEdge);

  Image.SetShift(TVector2(0.5f, 0));
  EXPECT_EQ(Image.TexturePropertiesNode()->BoundaryModeS(), bmRepeat) << "a shift alone repeats too";
  // The shift moves the coordinates to 0.5 up to 1.5. With clamping, everything past 1 would show
  // the edge pixels instead of the start of the image.
  EXPECT_EQ(TexCoordsText(*Image.TextureCoordinateNode()), "0.5 0 | 1.5 0 | 1.5 1 | 0.5 1");
}

TEST(ImageTransform, ClearingTheUrlHidesTheRectangle)
{
  TTempDir Dir;
  const std::string Url = WriteImage(Dir, "wide.png", 200, 100);
  TZelmarImageTransform Image(nullptr);
  Image.SetUrl(Url);
  EXPECT_TRUE(Image.ShapeNode()->Visible());
  EXPECT_EQ(Image.ImageWidth(), 200u);
  auto *Material = dynamic_cast<TUnlitMaterialNode *>(Image.AppearanceNode()->Material());
  ASSERT_NE(Material, nullptr) << "unlit by default";
  EXPECT_EQ(Material->EmissiveTexture(), Image.TextureNode());

  // Undoes all that loading did: the shape is hidden, the size is zero and the material lets go of
  // the texture.
  Image.SetUrl("");
  EXPECT_FALSE(Image.ShapeNode()->Visible());
  EXPECT_EQ(Image.ImageWidth(), 0u);
  EXPECT_EQ(Image.ImageHeight(), 0u);
  // The four points stay in the node, all moved to the origin; the list is not emptied.
  EXPECT_EQ(PointsText(*Image.CoordinateNode()), "0 0 0 | 0 0 0 | 0 0 0 | 0 0 0");
  EXPECT_EQ(Material->EmissiveTexture(), nullptr);
}

TEST(ImageTransform, LoadFromImageAfterAUrlClearsTheUrl)
{
  TTempDir Dir;
  TZelmarImageTransform Image(nullptr);
  // Loads from a URL first, so that there is an old URL and an old size to be replaced.
  Image.SetUrl(WriteImage(Dir, "first.png", 8, 8));
  EXPECT_EQ(Image.ImageWidth(), 8u);
  Image.LoadFromImage(new TRGBImage(30, 10), true);
  EXPECT_EQ(Image.Url(), "");
  EXPECT_TRUE(Image.ShapeNode()->Visible());
  EXPECT_EQ(Image.ImageWidth(), 30u);
  auto *Material = dynamic_cast<TUnlitMaterialNode *>(Image.AppearanceNode()->Material());
  ASSERT_NE(Material, nullptr);
  // An empty URL normally detaches the texture, as in the test before. Here it must not, so the
  // update cannot go by the URL alone.
  EXPECT_EQ(Material->EmissiveTexture(), Image.TextureNode()) << "an image given directly stays attached";
  EXPECT_TRUE(Urls(Image.TextureNode()).empty());
}

TEST(ImageTransform, AMissingFileLeavesTheRectangleHidden)
{
  TTempDir Dir;
  TZelmarImageTransform Image(nullptr);
  // A file that cannot be read raises nothing here: the component just stays without an image.
  Image.SetUrl(FilenameToUriSafe(Dir.File("missing.png")));
  EXPECT_FALSE(Image.ShapeNode()->Visible());
  EXPECT_EQ(Image.ImageWidth(), 0u);
  EXPECT_EQ(Image.Url(), FilenameToUriSafe(Dir.File("missing.png"))) << "the URL is kept";
}

TEST(ImageTransform, FilterAlphaAndMipmapsEditTheTextureNodes)
{
  TZelmarImageTransform Image(nullptr);
  EXPECT_TRUE(Image.TexturePropertiesNode()->GuiTexture());
  Image.SetMipmaps(true);
  // The two settings are opposites: asking for mipmaps switches the GUI texture mode off, which is
  // on from the start.
  EXPECT_FALSE(Image.TexturePropertiesNode()->GuiTexture());
  Image.SetSmoothScaling(false);
  // Switching smoothing off has to change both filters, for shrinking and for enlarging.
  EXPECT_EQ(Image.TexturePropertiesNode()->MinificationFilter(), AutoMinification(minNearest));
  EXPECT_EQ(Image.TexturePropertiesNode()->MagnificationFilter(), AutoMagnification(magNearest));
  const std::pair<TAutoAlphaChannel, TAlphaMode> Modes[] = {
      {acNone, amOpaque}, {acTest, amMask}, {acBlending, amBlend}, {acAuto, amAuto}};
  // One image goes through all four channels in turn, so each call has to replace the mode set
  // before it, and the way back to acAuto is covered too.
  for (const auto &[Channel, Mode] : Modes) {
    Image.SetAlphaChannel(Channel);
    EXPECT_EQ(Image.AppearanceNode()->AlphaMode(), Mode) << Channel;
  }
}

} // namespace primitive_components_test
