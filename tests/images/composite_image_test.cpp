// Composite images: layer positions of cube maps and mipmaps, MIME types, ownership.

#include <gtest/gtest.h>

#include "engine/base/streams.h"
#include "engine/images/composite_image.h"

using namespace zelmar;

namespace {

std::unique_ptr<TEncodedImage> NewGray(Byte V)
{
  auto I = std::make_unique<TGrayscaleImage>(1, 1);
  I->Clear(V);
  return I;
}

Byte GrayOf(const TEncodedImage *Image)
{
  return *dynamic_cast<const TGrayscaleImage &>(*Image).PixelPtr(0, 0);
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
    C.Images.emplace_back(NewGray(Byte(I)));
  EXPECT_EQ(C.CubeMapImage(csPositiveY, 2), C.Images[11].get());
  EXPECT_EQ(C.CubeMapImage(csNegativeY, 0), C.Images[6].get());
  EXPECT_EQ(C.CubeMapImage(csNegativeY, 3), nullptr);
  C.Mipmaps = false;
  EXPECT_EQ(C.CubeMapImage(csPositiveY, 5), C.Images[3].get());

  // Missing sides: the side asked for, or none.
  C.Mipmaps = true;
  C.SetCubeMapSides({csPositiveY});
  EXPECT_EQ(C.StoredSides(), 1 << 3);
  EXPECT_EQ(C.CubeMapSides(), TCubeMapSides{csPositiveY});
  EXPECT_EQ(C.CubeMapImage(csPositiveY, 1), C.Images[1].get());
  EXPECT_EQ(C.CubeMapImage(csPositiveX), nullptr);
  C.SetCubeMapSides({csPositiveX, csNegativeZ});
  EXPECT_EQ(C.CubeMapImage(csNegativeZ, 2), C.Images[5].get());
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
  EXPECT_TRUE(C.OwnsFirstImage());
  std::unique_ptr<TEncodedImage> First(NewGray(1));
  C.Images.emplace_back(*First); // lent
  C.Images.emplace_back(NewGray(2));
  C.Images.emplace_back(NewGray(3));
  EXPECT_FALSE(C.OwnsFirstImage());
  C.Clear(); // frees layers 1 and 2 only (sanitizers check both)
  EXPECT_TRUE(C.Images.empty());
  EXPECT_EQ(*static_cast<TGrayscaleImage &>(*First).PixelPtr(0, 0), 1);
}

TEST(CompositeImage, Flatten3dSlicesVolumes)
{
  TCompositeImage C;
  auto V = std::make_unique<TRGBImage>(4, 4, 3);
  for (Cardinal Z = 0; Z < 3; Z++)
    for (Cardinal Y = 0; Y < 4; Y++)
      for (Cardinal X = 0; X < 4; X++)
        *V->PixelPtr(X, Y, Z) = TVector3Byte{Byte(X), Byte(Y), Byte(Z)};
  C.Images.emplace_back(std::move(V));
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

/* The first layer taken by the caller stays in the list, borrowed; the layers a later load adds
   are owned again, whatever the first layer was. */
TEST(CompositeImage, TakeFirstImageAndReload)
{
  TCompositeImage C;
  C.Images.emplace_back(NewGray(7));
  C.Images.emplace_back(NewGray(8));
  std::unique_ptr<TEncodedImage> First = C.TakeFirstImage();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(C.Images[0].get(), First.get());
  EXPECT_FALSE(C.OwnsFirstImage());
  EXPECT_EQ(C.TakeFirstImage(), nullptr); // not owned any more

  TMemoryStream S;
  SaveDDS(*NewGray(9), S);
  S.SetPosition(0);
  C.LoadFromStream(S, "", "image/x-dds"); // no leak, no double free (sanitizers check)
  ASSERT_EQ(C.Images.size(), 1u);
  EXPECT_TRUE(C.OwnsFirstImage());
  EXPECT_EQ(GrayOf(C.Images[0].get()), 9);
  EXPECT_EQ(GrayOf(First.get()), 7);
}

TEST(CompositeImage, CubeMapSidesGoToTheirFilePositions)
{
  TCompositeImage C;
  C.Images.emplace_back(NewGray(100));
  TCubeMapImages Sides;
  for (int S = 0; S < 6; S++)
    Sides[std::size_t(S)] = NewGray(Byte(S));
  C.AddCubeMapImages(std::move(Sides));
  ASSERT_EQ(C.Images.size(), 7u);
  // Files order the sides +X -X -Y +Y +Z -Z.
  const Byte Expected[] = {100, csPositiveX, csNegativeX, csNegativeY, csPositiveY, csPositiveZ, csNegativeZ};
  for (std::size_t I = 0; I < 7; I++)
    EXPECT_EQ(GrayOf(C.Images[I].get()), Expected[I]) << I;
}
