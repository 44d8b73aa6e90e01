#include <gtest/gtest.h>

#include "engine/images/images.h"

using namespace zelmar;

TEST(Painting, FillEllipse)
{
  TRGBImage Image(24, 24);
  Image.Clear(TVector4Byte(0, 0, 0, 0));
  Image.FillEllipse(10, 10, 5, 5, TVector4(1, 1, 1, 1));
  EXPECT_EQ(*Image.PixelPtr(10, 10), TVector3Byte(255, 255, 255));
  EXPECT_EQ(*Image.PixelPtr(16, 10), TVector3Byte(0, 0, 0));
  // Just inside the rim: d = 1 - (4/5)^2 - (2/5)^2 = 0.2 below r = 0.4, weight about 0.5.
  EXPECT_NEAR(Image.PixelPtr(14, 12)->X, 127.5, 0.5);
  // Zero radii paint nothing.
  TRGBImage Blank(8, 8);
  Blank.Clear(TVector4Byte(0, 0, 0, 0));
  Blank.FillEllipse(4, 4, 0, 0, TVector4(1, 1, 1, 1));
  EXPECT_TRUE(Blank.IsClear(TVector4Byte(0, 0, 0, 0)));
}

TEST(Painting, CompositingPerClass)
{
  TRGBAlphaImage RGBA(1, 1);
  RGBA.Clear(TVector4Byte(10, 20, 30, 0));
  RGBA.FillRectangle(0, 0, 1, 1, TVector4(1, 1, 1, 0));
  EXPECT_EQ(RGBA.Pixels()[0], TVector4Byte(10, 20, 30, 0));

  // 0.5: the RGB image takes the truncated byte 127, the gray image the luminance of the rounded 128.
  TRGBImage RGB(1, 1);
  RGB.Clear(TVector4Byte(0, 0, 0, 0));
  RGB.FillRectangle(0, 0, 1, 1, TVector4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(RGB.Pixels()[0], TVector3Byte(127, 127, 127));
  TGrayscaleImage Gray(1, 1);
  Gray.Clear(Byte(0));
  Gray.FillRectangle(0, 0, 1, 1, TVector4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Gray.Pixels()[0], 128);

  // Components above 1 are clamped, not wrapped: 1.01 stays white.
  RGB.FillRectangle(0, 0, 1, 1, TVector4(1.01f, 2.0f, -0.5f, 1));
  EXPECT_EQ(RGB.Pixels()[0], TVector3Byte(255, 255, 0));
  RGBA.FillRectangle(0, 0, 1, 1, TVector4(1.01f, 1.01f, 1.01f, 1));
  EXPECT_EQ(RGBA.Pixels()[0], TVector4Byte(255, 255, 255, 255));

  // The float classes composite through GetColor and SetColor.
  TRGBAlphaFloatImage Float(1, 1);
  Float.Pixels()[0] = {0, 0, 0, 0};
  Float.FillRectangle(0, 0, 1, 1, TVector4(2, 0.5f, 0, 0.5f));
  EXPECT_FLOAT_EQ(Float.Pixels()[0].X, 2.0f);
  EXPECT_FLOAT_EQ(Float.Pixels()[0].W, 0.5f);
}

TEST(Painting, LineAndRectangle)
{
  TGrayscaleImage Image(20, 6);
  Image.Clear(Byte(0));
  Image.Line(0, 0, 10, 0, 2, TVector4(1, 1, 1, 1));
  EXPECT_EQ(*Image.PixelPtr(5, 0), 255);
  EXPECT_EQ(*Image.PixelPtr(0, 0), 255);
  EXPECT_EQ(*Image.PixelPtr(5, 1), 255);  // squared distance 1: (3.5 - 1) / 2.5 = 1
  EXPECT_EQ(*Image.PixelPtr(11, 0), 255); // past the end, squared distance 1
  EXPECT_EQ(*Image.PixelPtr(5, 2), 0);
  EXPECT_EQ(*Image.PixelPtr(12, 0), 0);

  TRGBImage R(12, 12);
  R.Clear(TVector4Byte(0, 0, 0, 0));
  R.Rectangle(2, 2, 8, 8, 1, TVector4(1, 0, 0, 1));
  EXPECT_EQ(*R.PixelPtr(5, 5), TVector3Byte(0, 0, 0));
  EXPECT_EQ(*R.PixelPtr(2, 5), TVector3Byte(255, 0, 0));
  EXPECT_EQ(*R.PixelPtr(11, 11), TVector3Byte(0, 0, 0));
}

TEST(Painting, FloodFill)
{
  // A checkerboard: 8-connectivity reaches the diagonal neighbours of the same colour.
  TRGBImage Board(4, 4);
  for (Cardinal Y = 0; Y < 4; Y++)
    for (Cardinal X = 0; X < 4; X++)
      *Board.PixelPtr(X, Y) = (X + Y) % 2 == 0 ? TVector3Byte(255, 255, 255) : TVector3Byte(0, 0, 0);
  Board.FloodFill(0, 0, TVector4(1, 0, 0, 1), 0.1f);
  for (Cardinal Y = 0; Y < 4; Y++)
    for (Cardinal X = 0; X < 4; X++)
      EXPECT_EQ(*Board.PixelPtr(X, Y), (X + Y) % 2 == 0 ? TVector3Byte(255, 0, 0) : TVector3Byte(0, 0, 0));

  // Zero tolerance paints only the start pixel; a region on the border stays inside the image.
  TGrayscaleFloatImage F(3, 3);
  for (Cardinal I = 0; I < 9; I++)
    F.Pixels()[I] = 0.5f;
  F.FloodFill(2, 2, TVector4(1, 1, 1, 1), 0);
  EXPECT_NEAR(F.Pixels()[8], 1.0f, 1e-5);
  EXPECT_EQ(F.Pixels()[7], 0.5f);
  F.FloodFill(2, 2, TVector4(0, 0, 0, 1), 0.9f);
  for (Cardinal I = 0; I < 9; I++)
    EXPECT_NEAR(F.Pixels()[I], 0.0f, 1e-6);
  EXPECT_NO_THROW(F.FloodFill(5, 5, TVector4(0, 0, 0, 1), 1)); // outside: nothing
}
