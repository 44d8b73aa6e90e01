// Texturing nodes: texture transform matrices, MultiTexture alpha, MultiTextureTransform
// refusal and the filter names of TextureProperties.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// Takes the 2D point as the column vector (X, Y, 0, 1): the w of 1 lets the translation part of M
// act on it. The resulting z and w are dropped without a divide, which suits the affine matrices
// used here.
TVector2 Apply(const TMatrix4 &M, const TVector2 &P)
{
  const TVector4 R = M * TVector4(P.X, P.Y, 0, 1);
  return TVector2(R.X, R.Y);
}

} // namespace

TEST(X3DTexturingNodes, TextureTransformMatrixTable)
{
  struct TCase {
    const char *Name;
    TVector2 Center, Scale, Translation;
    Single Rotation;
    TVector2 From, To;
  };
  const Single HalfPi = Single(M_PI / 2);
  // The rows fix the order in which a point meets the fields: plus center, then rotation or scale
  // about the origin, then minus center. With center 0.5 and scale 2, (0, 0) becomes (0.5, 0.5),
  // then (1, 1), then (0.5, 0.5). With the quarter turn, (0.5, -0.5) becomes (1, 0), then (0, 1),
  // then (-0.5, 0.5). No row combines rotation with scale, so their mutual order is not settled
  // here.
  const TCase Cases[] = {
      {"defaults are identity", TVector2(0, 0), TVector2(1, 1), TVector2(0, 0), 0, TVector2(0.3f, 0.7f),
       TVector2(0.3f, 0.7f)},
      {"translation", TVector2(0, 0), TVector2(1, 1), TVector2(0.5f, 0), 0, TVector2(0, 0),
       TVector2(0.5f, 0)},
      {"rotation keeps minus center", TVector2(0.5f, 0.5f), TVector2(1, 1), TVector2(0, 0), HalfPi,
       TVector2(-0.5f, -0.5f), TVector2(-0.5f, -0.5f)},
      {"rotation about minus center", TVector2(0.5f, 0.5f), TVector2(1, 1), TVector2(0, 0), HalfPi,
       TVector2(0.5f, -0.5f), TVector2(-0.5f, 0.5f)},
      {"center first, scale about the origin, minus center last", TVector2(0.5f, 0.5f), TVector2(2, 2),
       TVector2(0, 0), 0, TVector2(0, 0), TVector2(0.5f, 0.5f)},
      {"scale alone", TVector2(0, 0), TVector2(2, 3), TVector2(0, 0), 0, TVector2(1, 1), TVector2(2, 3)},
  };
  // One node serves all rows, so each pass has to set all four fields; one left out would keep the
  // previous row's value.
  TTextureTransformNode *T = TTextureTransformNode::Create();
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    T->SetCenter(C.Center);
    T->SetScale(C.Scale);
    T->SetTranslation(C.Translation);
    T->SetRotation(C.Rotation);
    const TVector2 R = Apply(T->TransformMatrix(), C.From);
    EXPECT_NEAR(R.X, C.To.X, 1e-5f);
    EXPECT_NEAR(R.Y, C.To.Y, 1e-5f);
  }
  T->FreeIfUnused();
}

TEST(X3DTexturingNodes, MultiTextureTransformRefusesOneMatrix)
{
  TMultiTextureTransformNode *M = TMultiTextureTransformNode::Create();
  try {
    (void)M->TransformMatrix();
    // Reached only when nothing was thrown. It records a failure without leaving the test, so the
    // node is still released below.
    ADD_FAILURE() << "no exception";
  } catch (const EInternalError &E) {
    EXPECT_NE(
        std::string(E.what()).find("You cannot get single TransformMatrix from MultiTextureTransform node"),
        std::string::npos);
  }
  M->FreeIfUnused();
}

TEST(X3DTexturingNodes, MultiTextureAlphaIsTheGreatestOfItsTextures)
{
  TMultiTextureNode *Multi = TMultiTextureNode::Create();
  // Without textures the answer is acNone. It then rises with what is added: acTest beats the
  // default of Opaque, and acBlending beats both.
  EXPECT_EQ(Multi->AlphaChannelFinal(), acNone);
  TPixelTextureNode *Opaque = TPixelTextureNode::Create();
  TPixelTextureNode *Test = TPixelTextureNode::Create();
  Test->SetAlphaChannel(acTest);
  Multi->FdTexture->Add(Opaque);
  Multi->FdTexture->Add(Test);
  EXPECT_EQ(Multi->AlphaChannelFinal(), acTest);
  TPixelTextureNode *Blending = TPixelTextureNode::Create();
  Blending->SetAlphaChannel(acBlending);
  Multi->FdTexture->Add(Blending);
  EXPECT_EQ(Multi->AlphaChannelData(), acBlending);
  Multi->FreeIfUnused();
}

TEST(X3DTexturingNodes, FilterNamesTable)
{
  struct TCase {
    const char *Value;
    int Minification, Magnification; // ordinals of the enumerations
    const char *Warning;             // part of both warnings; empty for none
  };
  // Each name goes to both filters, but the enumerations differ: the mipmap names are known to
  // minification alone, so magnification warns and falls back to 2, the ordinal that DEFAULT
  // gives. The unknown foo ends at the DEFAULT ordinals of both, 6 and 2. Letter case does not
  // matter.
  const TCase Cases[] = {
      {"NEAREST_PIXEL", 0, 0, ""},
      {"avg_pixel", 1, 1, ""},
      {"NEAREST_PIXEL_NEAREST_MIPMAP", 2, 2, "Unknown texture magnification"},
      {"AVG_PIXEL_AVG_MIPMAP", 5, 2, "Unknown texture magnification"},
      {"DEFAULT", 6, 2, ""},
      {"FASTEST", 7, 3, ""},
      {"nicest", 8, 4, ""},
      {"nearest", 0, 0, "\"NEAREST\" is not allowed texture"},
      {"LINEAR", 1, 1, "please fix to \"AVG_PIXEL\""},
      {"foo", 6, 2, "\"FOO\""},
  };
  TTexturePropertiesNode *P = TTexturePropertiesNode::Create();
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Value);
    // Made anew for each row, so a warning from one name is not counted for the next.
    test::TLogCapture Log;
    P->FdMinificationFilter->Send(std::string(C.Value));
    P->FdMagnificationFilter->Send(std::string(C.Value));
    EXPECT_EQ(static_cast<int>(P->MinificationFilter()), C.Minification);
    EXPECT_EQ(static_cast<int>(P->MagnificationFilter()), C.Magnification);
    if (std::string(C.Warning).empty())
      EXPECT_EQ(Log.Warnings().size(), 0u);
    else
      EXPECT_GE(Log.CountWarnings(C.Warning), 1);
  }
  // The setters write the names.
  P->SetMinificationFilter(static_cast<TAutoMinificationFilter>(3));
  EXPECT_EQ(P->FdMinificationFilter->Value(), "NEAREST_PIXEL_AVG_MIPMAP");
  P->SetMagnificationFilter(static_cast<TAutoMagnificationFilter>(1));
  EXPECT_EQ(P->FdMagnificationFilter->Value(), "AVG_PIXEL");
  P->FreeIfUnused();
}
