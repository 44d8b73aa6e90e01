#include <gtest/gtest.h>

#include <clocale>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"

using namespace zelmar;

TEST(Format, Items)
{
  struct TCase {
    std::string Expected, Got;
  } cases[] = {
    {"5", Format("%d", {5})},
    {"-5", Format("%d", {-5})},
    {"007", Format("%.3d", {7})},
    {"   42", Format("%5d", {42})},
    {"42   |", Format("%-5d|", {42})},
    {"1.50", Format("%f", {1.5})},
    {"1.500", Format("%.3f", {1.5})},
    {"000000FF", Format("%.8x", {255})},
    {"FFFFFFFF", Format("%x", {-1})},
    {"ab", Format("%s%s", {"a", std::string("b")})},
    {"b a", Format("%1:s %0:s", {"a", "b"})},
    {"100%", Format("%d%%", {100})},
    {"1", Format("%g", {1.0})},
    {"0.5", Format("%g", {0.5})},
    {"0.10000000149011612", Format("%g", {0.1f})},
    {"1E20", Format("%g", {1e20})},
    {"9.5367431640625E-7", Format("%g", {9.5367431640625e-7})},
    {"1.00000000000000E+000", Format("%e", {1.0})},
    {"x", Format("%s", {'x'})},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Got, c.Expected);
}

TEST(Format, MismatchedArgumentRaises)
{
  EXPECT_THROW(Format("%f", {1}), EConvertError);
  EXPECT_THROW(Format("%d", {1.0}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%d %d", {1}), EConvertError);
  EXPECT_THROW(Format("%", {}), EConvertError);
}

TEST(Format, IgnoresCommaLocale)
{
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 locale not available";
  EXPECT_EQ(Format("%f", {1.5}), "1.50");
  EXPECT_EQ(Format("%g", {2.25}), "2.25");
  std::setlocale(LC_ALL, "C");
}
