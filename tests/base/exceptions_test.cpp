#include <gtest/gtest.h>

#include "engine/base/exceptions.h"

using namespace zelmar;

TEST(Exceptions, InternalErrorMessages)
{
  EXPECT_EQ(EInternalError::CreateFromCode(2018081901).Message(),
            "Internal error occured. Please submit a bugreport providing this information to the developers: "
            "2018081901");
  EXPECT_EQ(EInternalError("x").ClassName(), "EInternalError");
}

TEST(Exceptions, Check)
{
  EXPECT_NO_THROW(Check(true, "any"));
  try {
    Check(false, "");
    FAIL();
  } catch (const ECheckFailed &e) {
    EXPECT_EQ(e.Message(), "");
  }
}

TEST(Exceptions, DescriptionForms)
{
  EXPECT_EQ(ExceptionDescription(EInOutError("M", 101)), "Exception \"EInOutError\":\nM (Disk Full)");
  EXPECT_EQ(ExceptionDescription(EInOutError("M", 200)), "Exception \"EInOutError\":\nM");
  EXPECT_EQ(ExceptionDescription(EShortErrorMessage("")), "Exception \"EShortErrorMessage\"");
  EXPECT_EQ(ExceptionDescription(EShortErrorMessage("short")), "short");
  EXPECT_EQ(ExceptionDescription(ECheckFailed("")), "Exception \"ECheckFailed\"");
}

TEST(Exceptions, PlatformNames)
{
  EXPECT_EQ(StrToPlatform("nintendo switch"), TZelmarPlatform::cpNintendoSwitch);
  EXPECT_THROW(StrToPlatform(""), Exception);
  try {
    StrToPlatform("Amiga");
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Invalid platform name \"Amiga\"");
  }
  EXPECT_EQ(PlatformDescription(), "Desktop, OS: Linux, CPU: x86_64 (code compiled for 64-bit architecture)");
  EXPECT_FALSE(InsideEditor());
}

TEST(Exceptions, VersionInformationHasFourLines)
{
  const std::string t = VersionInformationText("demo", "1.2");
  EXPECT_EQ(t.rfind("demo version 1.2.\nUsing Zelmar Game Engine ( ", 0), 0u);
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 3);
  EXPECT_NE(t.back(), '\n');
}
