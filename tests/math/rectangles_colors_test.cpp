// Integer and float rectangles, colours and projections.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/exceptions.h"
#include "engine/math/colors.h"
#include "engine/math/projection.h"
#include "engine/math/rectangles.h"
#include "math_test_utils.h"

using namespace zelmar;
using math_test::MatrixNear;

namespace {

::testing::AssertionResult SameFields(const TRectangle &Expected, const TRectangle &Actual)
{
  // Equals treats any two empty rectangles as the same, so the fields are compared one by one to
  // pin down position and size as well.
  if (Expected.Left == Actual.Left && Expected.Bottom == Actual.Bottom && Expected.Width == Actual.Width &&
      Expected.Height == Actual.Height)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << Expected.Left << " " << Expected.Bottom << " "
                                       << Expected.Width << " " << Expected.Height << ", got " << Actual.Left
                                       << " " << Actual.Bottom << " " << Actual.Width << " " << Actual.Height;
}

::testing::AssertionResult SameFields(const TFloatRectangle &Expected, const TFloatRectangle &Actual)
{
  // A bitwise match is stricter than the class's own comparisons: no tolerance applies, and -0
  // differs from 0.
  if (std::memcmp(&Expected, &Actual, sizeof(Expected)) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << Expected.Left << " " << Expected.Bottom << " "
                                       << Expected.Width << " " << Expected.Height << ", got " << Actual.Left
                                       << " " << Actual.Bottom << " " << Actual.Width << " " << Actual.Height;
}

TMatrix4 FromGlm(const glm::mat4 &M)
{
  TMatrix4 R;
  // The raw copy works only because both sides hold 16 floats column by column, so Data is indexed
  // by column first and row second.
  std::memcpy(R.Data, glm::value_ptr(M), sizeof(R.Data));
  return R;
}

} // namespace

TEST(IntegerRectangles, WorkedExamples)
{
  // Zero in either dimension is enough to be empty, and empty rectangles compare equal wherever
  // they lie.
  const TRectangle E = Rectangle(5, 5, 0, 10);
  EXPECT_TRUE(E.IsEmpty());
  EXPECT_TRUE(E.Equals(Rectangle(0, 0, 7, 0)));
  EXPECT_EQ(E.ToString(), "TRectangle: Empty");
  EXPECT_EQ(Rectangle(-1, 2, 3, 4).ToString(), "TRectangle: -1x2 3x4");

  // Integer rectangles are half-open: columns 0 to 9 belong to this one, while X = 10, its right
  // edge, is outside. Float points follow the same rule, and a NaN coordinate is never inside.
  const TRectangle R = Rectangle(0, 0, 10, 10);
  EXPECT_FALSE(R.Contains(10, 5));
  EXPECT_TRUE(R.Contains(9, 5));
  EXPECT_TRUE(R.Contains(TVector2(9.99f, 5)));
  EXPECT_FALSE(R.Contains(TVector2(10.0f, 5)));
  EXPECT_FALSE(R.Contains(TVector2(std::numeric_limits<float>::quiet_NaN(), 5)));
  // Guards against overflow near the ends of the Integer range: a wrapped min - (max - 1) comes to
  // 2, less than the width 10, so testing the distance from Left that way would accept this point.
  EXPECT_FALSE(Rectangle(std::numeric_limits<Integer>::max() - 1, 0, 10, 10)
                   .Contains(std::numeric_limits<Integer>::min(), 5));

  // Shrinking by 6 on each side would leave 10 - 12 = -2, so the size stops at 0 and the rectangle
  // collapses onto its centre (5, 5), just as with -5.
  EXPECT_TRUE(SameFields(Rectangle(5, 5, 0, 0), R.Grow(-6)));
  EXPECT_TRUE(SameFields(Rectangle(5, 5, 0, 0), R.Grow(-5)));
  EXPECT_TRUE(SameFields(Rectangle(-2, -2, 14, 14), R.Grow(2)));
  // Removing more than the width stops at the right edge: Left moves by 10, not 15, and the width
  // becomes 0.
  EXPECT_TRUE(SameFields(Rectangle(10, 0, 0, 4), Rectangle(0, 0, 10, 4).RemoveLeft(15)));
  EXPECT_TRUE(SameFields(Rectangle(7, 0, 3, 4), Rectangle(0, 0, 10, 4).RightPart(3)));
  // Y grows upwards from Bottom, so taking from the top changes only the height.
  EXPECT_TRUE(SameFields(Rectangle(0, 0, 10, 2), Rectangle(0, 0, 10, 4).RemoveTop(2)));
  EXPECT_TRUE(SameFields(Rectangle(-3, 0, 13, 4), Rectangle(0, 0, 10, 4).GrowLeft(3)));

  // Rectangles that merely share an edge have no common cell, so the intersection is Empty and
  // Collides agrees.
  EXPECT_TRUE(SameFields(TRectangle::Empty(), R * Rectangle(10, 0, 5, 5)));
  EXPECT_FALSE(R.Collides(Rectangle(10, 0, 5, 5)));
  EXPECT_TRUE(R.Collides(Rectangle(9, 9, 5, 5)));
  // Empty is the neutral element of +; its own position must not stretch the bounding rectangle.
  EXPECT_TRUE(SameFields(Rectangle(3, 4, 5, 6), TRectangle::Empty() + Rectangle(3, 4, 5, 6)));
  EXPECT_TRUE(SameFields(Rectangle(0, 0, 15, 10), R + Rectangle(10, 0, 5, 5)));
  EXPECT_TRUE(SameFields(Rectangle(5, 5, 5, 5), R * Rectangle(5, 5, 10, 10)));

  // The odd remainder is cut down: (10 - 5) / 2 gives an offset of 2.
  EXPECT_TRUE(SameFields(Rectangle(2, 2, 5, 5), R.CenterInside(5, 5)));
  EXPECT_TRUE(SameFields(Rectangle(1, 1, 2, 2), Rectangle(0, 0, 5, 5).ScaleAroundCenter(0.5f)));
  // Halves round to the even neighbour: 1 * 0.5 = 0.5 becomes 0, while 3 * 0.5 = 1.5 becomes 2.
  EXPECT_TRUE(SameFields(Rectangle(0, 0, 2, 2), Rectangle(1, 1, 3, 3).ScaleAroundOrigin(0.5f)));
  EXPECT_EQ(Rectangle(1, 1, 3, 3).ScaleWidthAroundOrigin(0.5f), 2u);
  // The first position names the edge or middle of the rectangle being moved, the last one that of
  // the target: (10 - 4) / 2 = 3 here, then 10 - 4 + 1 = 7 with an extra shift of 1, and 0 - 4 =
  // -4 when a top meets a bottom.
  EXPECT_EQ(Rectangle(0, 0, 4, 1).Align(hpMiddle, Rectangle(0, 0, 10, 1), hpMiddle).Left, 3);
  EXPECT_EQ(Rectangle(0, 0, 4, 1).Align(hpRight, Rectangle(0, 0, 10, 1), hpRight, 1).Left, 7);
  EXPECT_EQ(Rectangle(0, 0, 1, 4).Align(vpTop, Rectangle(0, 0, 1, 10), vpBottom).Bottom, -4);
  EXPECT_TRUE(SameFields(Rectangle(5, 5, 20, 10), Rectangle(5, 5, 2, 1).ScaleToWidth(20)));
  EXPECT_TRUE(SameFields(Rectangle(5, 5, 20, 10), Rectangle(5, 5, 2, 1).ScaleToHeight(10)));
  // Clamping yields a coordinate that Contains accepts, so the upper limit is 10 - 1 = 9.
  EXPECT_EQ(R.ClampX(-3), 0);
  EXPECT_EQ(R.ClampX(12), 9);
  EXPECT_EQ(R.ClampY(4), 4);
  EXPECT_TRUE(R.Center() == TVector2Integer(5, 5));
  EXPECT_TRUE(SameFields(Rectangle(1, 2, 10, 10), R.Translate({1, 2})));

  // FitInside: aspect kept, aligned; a 0 x 0 rectangle gives the empty rectangle, not a division by zero.
  EXPECT_TRUE(SameFields(Rectangle(0, 25, 100, 50),
                         Rectangle(0, 0, 2, 1).FitInside(Rectangle(0, 0, 100, 100), hpLeft, vpMiddle)));
  // Height is the limiting side: 100 / 2 scales the width to 50, and centring leaves (200 - 50) /
  // 2 = 75 on the left.
  EXPECT_TRUE(SameFields(Rectangle(75, 0, 50, 100),
                         Rectangle(0, 0, 1, 2).FitInside(Rectangle(0, 0, 200, 100), hpMiddle, vpBottom)));
  EXPECT_TRUE(SameFields(TRectangle::Empty(),
                         Rectangle(3, 3, 0, 0).FitInside(Rectangle(0, 0, 100, 100), hpMiddle, vpMiddle)));
  EXPECT_TRUE(SameFields(TRectangle::Empty(),
                         Rectangle(3, 3, 0, 5).FitInside(Rectangle(0, 0, 0, 0), hpMiddle, vpMiddle)));
}

TEST(FloatRectangles, WorkedExamples)
{
  // Unlike the integer kind, a float rectangle of zero size is a single point that contains
  // itself; only a negative size makes it empty.
  EXPECT_FALSE(FloatRectangle(0, 0, 0, 0).IsEmpty());
  EXPECT_TRUE(FloatRectangle(0, 0, 0, 0).Contains(0, 0));
  EXPECT_TRUE(FloatRectangle(0, 0, -1, 5).IsEmpty());
  // A negative width is not read as a span to the left, so -0.5 is outside although it lies
  // between -1 and 0.
  EXPECT_FALSE(FloatRectangle(0, 0, -1, 5).Contains(-0.5f, 1));
  const TFloatRectangle R = FloatRectangle(0, 0, 10, 10);
  // All edges are inclusive here, so rectangles touching at a corner collide, and their
  // intersection is that point with zero size rather than Empty.
  EXPECT_TRUE(R.Contains(10, 10) && R.Contains(0, 0));
  EXPECT_TRUE(R.Collides(FloatRectangle(10, 10, 5, 5)));
  EXPECT_TRUE(SameFields(FloatRectangle(10, 10, 0, 0), R * FloatRectangle(10, 10, 5, 5)));
  EXPECT_TRUE(SameFields(TFloatRectangle::Empty(), FloatRectangle(0, 0, 1, 1) * FloatRectangle(2, 2, 1, 1)));
  EXPECT_TRUE(SameFields(FloatRectangle(2, 2, 1, 1), TFloatRectangle::Empty() + FloatRectangle(2, 2, 1, 1)));
  EXPECT_TRUE(TFloatRectangle::Empty().Contains(TFloatRectangle::Empty()));
  // An empty rectangle counts as contained anywhere, whatever its Left and Bottom say.
  EXPECT_TRUE(FloatRectangle(0, 0, 1, 1).Contains(FloatRectangle(7, 7, -3, 2)));
  EXPECT_TRUE(SameFields(FloatRectangle(10, 0, 0, 4), FloatRectangle(0, 0, 10, 4).RemoveLeft(15)));
  EXPECT_TRUE(SameFields(FloatRectangle(5, 5, 0, 0), R.Grow(-6)));
  // Grow lifts a negative size to zero around the centre, so even Grow(0) turns Empty into a
  // point, which is no longer empty.
  EXPECT_TRUE(SameFields(FloatRectangle(-0.5f, -0.5f, 0, 0), TFloatRectangle::Empty().Grow(0)));
  // Each field is rounded separately, halves to even: 0.5 to 0, 1.5 and 2.5 to 2, and 3.49 to 3.
  EXPECT_TRUE(SameFields(Rectangle(0, 2, 2, 3), FloatRectangle(0.5f, 1.5f, 2.5f, 3.49f).Round()));
  EXPECT_TRUE(SameFields(TRectangle::Empty(), TFloatRectangle::Empty().Round()));
  // Copying the zero width would give a non-empty float rectangle, so the conversion maps an empty
  // integer one to Empty instead.
  EXPECT_TRUE(SameFields(TFloatRectangle::Empty(), FloatRectangle(Rectangle(3, 4, 0, 7))));
  EXPECT_TRUE(SameFields(FloatRectangle(3, 4, 5, 7), FloatRectangle(Rectangle(3, 4, 5, 7))));
  // Touching counts: the disc's centre is 15 - 10 = 5 from the right edge. Beyond a corner the
  // distance to the corner decides, here offsets 3 and 4, hence 5.
  EXPECT_TRUE(R.CollidesDisc({15, 5}, 5));
  EXPECT_FALSE(R.CollidesDisc({15, 5}, 4.9f));
  EXPECT_TRUE(R.CollidesDisc({13, 14}, 5));
  EXPECT_FALSE(R.CollidesDisc({13, 14}, 4.99f));
  // An epsilon of 0 does not ask for exact equality: Equals still lets a gap of 0.05 at 1000 pass,
  // while == rejects it.
  EXPECT_TRUE(FloatRectangle(1000, 0, 1, 1).Equals(FloatRectangle(1000.05f, 0, 1, 1), 0));
  EXPECT_FALSE(FloatRectangle(1000, 0, 1, 1) == FloatRectangle(1000.05f, 0, 1, 1));
  EXPECT_TRUE(TFloatRectangle::Empty() == FloatRectangle(5, 5, -2, -3));
  // The first point included in an empty rectangle becomes a zero-sized rectangle there; later
  // points extend the bounds.
  EXPECT_TRUE(SameFields(FloatRectangle(3, 4, 0, 0), TFloatRectangle::Empty().IncludePoint({3, 4})));
  EXPECT_TRUE(SameFields(FloatRectangle(0, 0, 3, 4), FloatRectangle(0, 0, 1, 1).IncludePoint({3, 4})));
  EXPECT_EQ(FloatRectangle(1, 2, 3, 4).ToString(), "TFloatRectangle: 1.00x2.00 3.00x4.00");
  EXPECT_EQ(TFloatRectangle::Empty().ToString(), "TFloatRectangle: Empty");
  EXPECT_TRUE(SameFields(FloatRectangle(1, 2, 3, 4), TFloatRectangle::FromLeftBottomRightTop(
                                                         FloatRectangle(1, 2, 3, 4).ToLeftBottomRightTop())));
  EXPECT_TRUE(SameFields(FloatRectangle(2.5f, 2.5f, 5, 5), R.ScaleAroundCenter(0.5f)));
  EXPECT_TRUE(
      SameFields(FloatRectangle(0, 25, 100, 50),
                 FloatRectangle(0, 0, 2, 1).FitInside(FloatRectangle(0, 0, 100, 100), hpLeft, vpMiddle)));
}

TEST(Colors, WorkedExamples)
{
  // Six digits imply alpha 1, eight carry their own, and either letter case is read.
  EXPECT_TRUE(TVector4::PerfectlyEquals(HexToColor("FF0000"), TVector4(1, 0, 0, 1)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(HexToColor("ff000080"), TVector4(1, 0, 0, 128.0f / 255)));
  for (const char *Bad : {"#FF0000", ""}) {
    try {
      HexToColor(Bad);
      // Reached only if nothing was thrown; the catch below then never gets to check the message.
      FAIL() << Bad;
    } catch (const EConvertError &E) {
      EXPECT_EQ(std::string(E.what()), "Invalid color hex string: \"" + std::string(Bad) + "\"");
    }
  }
  // The RGB variant ignores what follows the sixth digit, whereas HexToColor parses it as alpha
  // and raises.
  EXPECT_TRUE(TVector3::PerfectlyEquals(HexToColorRGB("FF0000ZZ"), TVector3(1, 0, 0)));
  EXPECT_THROW(HexToColor("FF0000ZZ"), EConvertError);
  // Alpha is written only when it is not 1. Channels are clamped to 0..1 and rounded: 0.5 * 255 =
  // 127.5 becomes 128, hex 80.
  EXPECT_EQ(ColorToHex({1, 0.5f, 0, 1}), "FF8000");
  EXPECT_EQ(ColorToHex({1, 0.5f, 0, 0.5f}), "FF800080");
  EXPECT_EQ(ColorToHex({2, -1, 0.5f, 1}), "FF0080");
  EXPECT_EQ(ColorRGBToHex({0, 1, 0}), "00FF00");

  // Hue is measured in sixths of the circle: red 0, green 2, blue 4, magenta 5. Gray has no hue
  // and reports 0, and hue 6 is accepted as red again.
  EXPECT_TRUE(TVector3::PerfectlyEquals(RgbToHsv(TVector3(1, 0, 0)), TVector3(0, 1, 1)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(RgbToHsv(TVector3(0, 0, 1)), TVector3(4, 1, 1)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(RgbToHsv(TVector3(0.5f, 0.5f, 0.5f)), TVector3(0, 0, 0.5f)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(RgbToHsv(TVector3(1, 0, 1)), TVector3(5, 1, 1)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(RgbToHsv(TVector3Byte(255, 0, 0)), TVector3(0, 1, 1)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(HsvToRgb({6, 1, 1}), TVector3(1, 0, 0)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(HsvToRgb({0, 1, 1}), TVector3(1, 0, 0)));
  EXPECT_TRUE(TVector3::Equals(HsvToRgb({-0.5f, 1, 1}), TVector3(1, 0, 1.5f)));
  // Hue takes the shorter way round: from red, which is also 6, to blue at 4 the middle is 5,
  // magenta. Averaging 0 and 4 would give green.
  EXPECT_TRUE(TVector3::Equals(LerpRgbInHsv(0.5f, RedRGB, BlueRGB), TVector3(1, 0, 1)));
  // Gray's hue of 0 means nothing, so blue's is used throughout; saturation 0.5 and value 0.75
  // then give 0.75 * 0.5 = 0.375 for red and green.
  EXPECT_TRUE(TVector3::Equals(LerpRgbInHsv(0.5f, GrayRGB, BlueRGB), TVector3(0.375f, 0.375f, 0.75f)));
  EXPECT_TRUE(HsvToRgbByte({2, 1, 1}) == TVector3Byte(0, 255, 0));
  // Random colours survive the HSV round trip.
  math_test::TRandom Random(3);
  for (int I = 0; I < 500; ++I) {
    const TVector3 C(Random.Float(0, 1), Random.Float(0, 1), Random.Float(0, 1));
    EXPECT_TRUE(TVector3::Equals(HsvToRgb(RgbToHsv(C)), C)) << C.ToString();
  }

  EXPECT_EQ(GrayscaleValue(TVector3Byte(255, 255, 255)), 255);
  // Channels are weighted by perceived brightness: a plain average of pure green would be 85.
  EXPECT_EQ(GrayscaleValue(TVector3Byte(0, 255, 0)), 182);
  EXPECT_FLOAT_EQ(GrayscaleValue(TVector3(1, 1, 1)), 1);
  EXPECT_EQ(Grayscale(TVector4(1, 1, 1, 0.25f)).W, 0.25f);
  EXPECT_TRUE(ConvertToRedModulator(TVector3Byte(255, 255, 255)) == TVector3Byte(255, 0, 0));
  EXPECT_TRUE(StripToBlueModulator(TVector3Byte(1, 2, 3)) == TVector3Byte(0, 0, 3));
  EXPECT_TRUE(TVector3::PerfectlyEquals(RGB(Orange), TVector3(1, 0.65f, 0)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Green, Lime));

  // Opacity is clamped first, so values past either end give exactly 0 or 1.
  EXPECT_EQ(OpacityToTransparency(1.0005f), 0);
  EXPECT_EQ(OpacityToTransparency(1.5f), 0);
  EXPECT_EQ(OpacityToTransparency(-0.5f), 1);
  EXPECT_FLOAT_EQ(OpacityToTransparency(0.25f), 0.75f);

  // The fade sets its own alpha: at 0 the result is fully transparent black, and at 0.95 the
  // input's alpha of 0.5 has become 1.
  EXPECT_TRUE(TVector4::Equals(DarkeningFadeColor({1, 0, 0, 1}, 0.6f), TVector4(0.55f, 0, 0, 1)));
  EXPECT_TRUE(TVector4::Equals(DarkeningFadeColor({1, 0, 0, 1}, 0.15f), TVector4(0.55f, 0.55f, 0.55f, 1)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(DarkeningFadeColor({1, 0, 0, 1}, 0), TVector4(0, 0, 0, 0)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(DarkeningFadeColor({1, 0, 0, 0.5f}, 0.95f), TVector4(1, 0, 0, 1)));
  // Only alpha changes here; it has risen to half at 0.45 and has fallen back to half by 0.95.
  EXPECT_TRUE(TVector4::Equals(AlphaFadeColor({1, 0, 0, 1}, 0.45f), TVector4(1, 0, 0, 0.5f)));
  EXPECT_TRUE(TVector4::Equals(AlphaFadeColor({1, 0, 0, 1}, 0.95f), TVector4(1, 0, 0, 0.5f)));
}

TEST(Projection, WorkedExamplesAndGlm)
{
  // A box from -1 to 1 needs no scaling or shift; only Z flips, because the view looks along -Z.
  TMatrix4 Expected = TMatrix4::Identity();
  Expected.Data[2][2] = -1;
  EXPECT_TRUE(MatrixNear(Expected, OrthoProjectionMatrix(FloatRectangle(-1, -1, 2, 2), -1, 1), 0));
  EXPECT_TRUE(math_test::VectorNear(
      {1, 1, -1},
      OrthoProjectionMatrix(FloatRectangle(0, 0, 800, 600), 0, 1).MultPoint(TVector3(800, 600, 0)), 1e-6f));
  // A far value of 0 means an infinite far plane: -(F + N) / (F - N) tends to -1, and the depth
  // offset to -2 * N = -1.
  const TMatrix4 Infinite = FrustumProjectionMatrix(-1, 1, -1, 1, 0.5f, 0);
  EXPECT_EQ(Infinite.Data[2][2], -1);
  EXPECT_EQ(Infinite.Data[3][2], -1);
  EXPECT_FLOAT_EQ(FrustumProjectionMatrix(-1, 1, -1, 1, 1, 100).Data[2][2], -101.0f / 99);
  // The angle is vertical: 1 / tan(45 degrees) = 1 for Y, divided by the aspect ratio 2 for X.
  const TMatrix4 P = PerspectiveProjectionMatrixRad(std::numbers::pi_v<float> / 2, 2, 1, 10);
  EXPECT_NEAR(P.Data[1][1], 1, 1e-6);
  EXPECT_NEAR(P.Data[0][0], 0.5, 1e-6);
  EXPECT_FLOAT_EQ(AdjustViewAngleRadToAspectRatio(std::numbers::pi_v<float> / 2, 1),
                  std::numbers::pi_v<float> / 2);
  EXPECT_EQ(AdjustViewAngleRadToAspectRatio(std::numbers::pi_v<float> / 2, 0), 0);
  EXPECT_NEAR(AdjustViewAngleDegToAspectRatio(90, 1), 90, 1e-4);
  // Only sizes of exactly zero fail this check; Empty passes because its size is negative.
  EXPECT_FALSE((TProjection{ptOrthographic, {}, FloatRectangle(0, 0, 0, 5), 0, 1}).DimensionsNonZero());
  EXPECT_TRUE((TProjection{ptOrthographic, {}, TFloatRectangle::Empty(), 0, 1}).DimensionsNonZero());
  // The 123 and the rectangle are decoys: a perspective matrix must come from the second angle,
  // the depth range and the aspect ratio passed in.
  const TProjection Persp{ptPerspective, {123, 1.0f}, FloatRectangle(7, 7, 7, 7), 0.1f, 100};
  EXPECT_TRUE(
      TMatrix4::PerfectlyEquals(Persp.Matrix(1.5f), PerspectiveProjectionMatrixRad(1.0f, 1.5f, 0.1f, 100)));
  EXPECT_EQ(ProjectionTypeName(ptFrustum), "Frustum");

  math_test::TRandom Random(9);
  for (int I = 0; I < 300; ++I) {
    // The ranges keep Left < Right, Bottom < Top and near < far, so no divisor is zero, yet the
    // windows are off-centre and exercise the asymmetric terms.
    const float L = Random.Float(-10, -1), R = Random.Float(1, 10), B = Random.Float(-10, -1),
                T = Random.Float(1, 10);
    const float N = Random.Float(0.05f, 2), F = Random.Float(10, 1000);
    EXPECT_TRUE(
        MatrixNear(FromGlm(glm::ortho(L, R, B, T, N, F)), OrthoProjectionMatrix(L, R, B, T, N, F), 1e-5));
    EXPECT_TRUE(MatrixNear(FromGlm(glm::ortho(L, R, B, T)), Ortho2DProjectionMatrix(L, R, B, T), 1e-5));
    EXPECT_TRUE(
        MatrixNear(FromGlm(glm::frustum(L, R, B, T, N, F)), FrustumProjectionMatrix(L, R, B, T, N, F), 1e-4));
    // Staying below pi keeps the tangent of the half angle finite and positive.
    const float Fovy = Random.Float(0.2f, 2.5f), Aspect = Random.Float(0.3f, 3);
    EXPECT_TRUE(MatrixNear(FromGlm(glm::perspective(Fovy, Aspect, N, F)),
                           PerspectiveProjectionMatrixRad(Fovy, Aspect, N, F), 1e-4));
    EXPECT_TRUE(MatrixNear(FromGlm(glm::infinitePerspective(Fovy, Aspect, N)),
                           PerspectiveProjectionMatrixRad(Fovy, Aspect, N, 0), 1e-4));
  }
}
