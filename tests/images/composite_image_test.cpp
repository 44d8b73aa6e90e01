// Composite images: layer positions of cube maps and mipmaps, MIME types, ownership.

#include <gtest/gtest.h>

#include "engine/base/streams.h"
#include "engine/images/composite_image.h"

using namespace zelmar;

namespace {

TEncodedImage *NewGray(Byte V)
{
  auto *I = new TGrayscaleImage(1, 1);
  I->Clear(V);
  return I;
}

} // namespace

TEST(CompositeImage, CubeMapLayerPositions)
{
  TCompositeImage C;
  EXPECT_TRUE(C.CubeMapSides().Empty());
  EXPECT_EQ(C.CubeMapImage(csPositiveX), nullptr);
  C.CompositeType = ctCubeMap;
  C.SetCubeMapSides({csPositiveX, csNegativeX, csPositiveY, csNegativeY, csPositiveZ, csNegativeZ});
  C.Mipmaps = true;
  C.MipmapsCount = 3;
  for (int I = 0; I < 18; I++)
    C.Images.push_back(NewGray(Byte(I)));
  EXPECT_EQ(C.CubeMapImage(csPositiveY, 2), C.Images[11]);
  EXPECT_EQ(C.CubeMapImage(csNegativeY, 0), C.Images[6]);
  EXPECT_EQ(C.CubeMapImage(csNegativeY, 3), nullptr);
  C.Mipmaps = false;
  EXPECT_EQ(C.CubeMapImage(csPositiveY, 5), C.Images[3]);

  // Missing sides: the side asked for, or none.
  C.Mipmaps = true;
  C.SetCubeMapSides({csPositiveY});
  EXPECT_EQ(C.StoredSides(), 1 << 3);
  EXPECT_EQ(C.CubeMapSides(), TCubeMapSides{csPositiveY});
  EXPECT_EQ(C.CubeMapImage(csPositiveY, 1), C.Images[1]);
  EXPECT_EQ(C.CubeMapImage(csPositiveX), nullptr);
  C.SetCubeMapSides({csPositiveX, csNegativeZ});
  EXPECT_EQ(C.CubeMapImage(csNegativeZ, 2), C.Images[5]);
}

TEST(CompositeImage, MimeTypesAndOwnership)
{
  EXPECT_TRUE(TCompositeImage::MatchesUrl("a.ktx"));
  EXPECT_TRUE(TCompositeImage::MatchesUrl("a.dds"));
  EXPECT_FALSE(TCompositeImage::MatchesUrl("a.png"));
  TCompositeImage C;
  TMemoryStream S;
  try {
    C.LoadFromStream(S, "x.png", "");
    FAIL();
  } catch (const EInvalidCompositeImage &E) {
    EXPECT_STREQ(E.what(), "Cannot recognize composite image MIME type: image/png");
  }
  std::unique_ptr<TEncodedImage> First(NewGray(1));
  C.Images = {First.get(), NewGray(2), NewGray(3)};
  C.OwnsFirstImage = false;
  C.Clear(); // frees layers 1 and 2 only (sanitizers check both)
  EXPECT_TRUE(C.Images.empty());
  EXPECT_EQ(*static_cast<TGrayscaleImage &>(*First).PixelPtr(0, 0), 1);
}

TEST(CompositeImage, Flatten3dSlicesVolumes)
{
  TCompositeImage C;
  auto *V = new TRGBImage(4, 4, 3);
  for (Cardinal Z = 0; Z < 3; Z++)
    for (Cardinal Y = 0; Y < 4; Y++)
      for (Cardinal X = 0; X < 4; X++)
        *V->PixelPtr(X, Y, Z) = TVector3Byte{Byte(X), Byte(Y), Byte(Z)};
  C.Images.push_back(V);
  C.Flatten3d();
  EXPECT_EQ(C.Images.size(), 1u); // a plain texture is left alone
  C.CompositeType = ctVolume;
  C.Depth = 3;
  C.Flatten3d();
  ASSERT_EQ(C.Images.size(), 3u);
  for (Cardinal Z = 0; Z < 3; Z++) {
    auto &S = dynamic_cast<TRGBImage &>(*C.Images[Z]);
    EXPECT_EQ(S.Depth(), 1u);
    EXPECT_EQ(*S.PixelPtr(2, 3), (TVector3Byte{2, 3, Byte(Z)}));
  }
}
