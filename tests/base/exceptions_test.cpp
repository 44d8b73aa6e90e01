/*
 * Checks what the engine's exceptions carry (class name, message, failure kind, URL and position)
 * and how ExceptionDescription turns that into text. Two exception classes declared here through
 * the macros show that derived types keep these properties. Smaller tests cover Check, offsets
 * turned into lines and columns, and the platform and version texts.
 */
#include <gtest/gtest.h>

#include <new>

#include <functional>
#include <string>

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
    // Reached just when Check did not throw. The empty message must also stay empty and not be
    // replaced by a default text.
    FAIL();
  } catch (const ECheckFailed &e) {
    EXPECT_EQ(e.Message(), "");
  }
}

TEST(Exceptions, DescriptionForms)
{
  // Code 101 adds its meaning in parentheses, while 200 adds nothing, not even empty parentheses.
  EXPECT_EQ(ExceptionDescription(EInOutError("M", 101)), "Exception \"EInOutError\":\nM (Disk Full)");
  EXPECT_EQ(ExceptionDescription(EInOutError("M", 200)), "Exception \"EInOutError\":\nM");
  // With a text, this class is described by the text alone; without one, the class name stands in
  // so that the description is not blank.
  EXPECT_EQ(ExceptionDescription(EShortErrorMessage("")), "Exception \"EShortErrorMessage\"");
  EXPECT_EQ(ExceptionDescription(EShortErrorMessage("short")), "short");
  EXPECT_EQ(ExceptionDescription(std::bad_alloc()),
            "Out of memory: the data needs more memory than the program can get");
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
  // The expected text names the system of the build, so it holds for a 64-bit x86 Linux build.
  EXPECT_EQ(PlatformDescription(), "Desktop, OS: Linux, CPU: x86_64 (code compiled for 64-bit architecture)");
  EXPECT_FALSE(InsideEditor());
}

TEST(Exceptions, VersionInformationHasFourLines)
{
  const std::string t = VersionInformationText("demo", "1.2");
  // With a start position of 0, rfind can match at index 0 alone, so this is a prefix test; the
  // text after the parenthesis is left open.
  EXPECT_EQ(t.rfind("demo version 1.2.\nUsing Zelmar Game Engine ( ", 0), 0u);
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 3);
  EXPECT_NE(t.back(), '\n');
}

namespace {

// ETestMissingThing names no failure kind and must take over dfNotFound from EFOpenError.
// ETestNotMine names its own default, which a throw can still replace with dfBroken.
ZELMAR_DECLARE_EXCEPTION(ETestMissingThing, EFOpenError)
ZELMAR_DECLARE_DATA_ERROR(ETestNotMine, EDataError, TDataFailure::dfNotRecognized)

} // namespace

TEST(DataErrors, PositionsInText)
{
  struct TCase {
    std::string Text;
    Int64 Offset;
    Int64 Line, Column, ClampedOffset;
  };
  const TCase Cases[] = {
      {"", 0, 1, 1, 0},        {"abc", 0, 1, 1, 0},      {"abc", 2, 1, 3, 2},      {"ab\ncd", 3, 2, 1, 3},
      {"ab\ncd", 4, 2, 2, 4},  {"ab\n\ncd", 4, 3, 1, 4}, {"ab\r\ncd", 5, 2, 2, 5}, {"ab\ncd", 99, 2, 3, 5},
      {"ab\ncd", -4, 1, 1, 0}, {"\n", 1, 2, 1, 1},
  };
  for (const TCase &C : Cases) {
    const TDataPosition P = TDataPosition::InText(C.Text, C.Offset);
    EXPECT_EQ(P, TDataPosition::AtLine(C.Line, C.Column, C.ClampedOffset)) << C.Text << " @" << C.Offset;
  }
  EXPECT_EQ(TDataPosition().ToString(), "");
  EXPECT_FALSE(TDataPosition().Known());
  EXPECT_EQ(TDataPosition::AtOffset(120).ToString(), "byte offset 120");
  EXPECT_EQ(TDataPosition::AtLine(3).ToString(), "line 3");
  // When the line is known, the text gives line and column and leaves out the offset 40.
  EXPECT_EQ(TDataPosition::AtLine(3, 7, 40).ToString(), "line 3, column 7");
}

TEST(DataErrors, ClassesKeepTheirKindMessageAndPlace)
{
  struct TCase {
    // Each row holds the throw itself, because a throw uses the static type of its operand;
    // exceptions stored as a common base object would lose their class.
    std::function<void()> Raise;
    std::string Class;
    TDataFailure Failure;
  };
  const TCase Cases[] = {
      {[] { throw EDataError("m"); }, "EDataError", TDataFailure::dfBroken},
      {[] { throw EReadError("m"); }, "EReadError", TDataFailure::dfBroken},
      {[] { throw EStreamError("m", TDataFailure::dfTooLarge); }, "EStreamError", TDataFailure::dfTooLarge},
      {[] { throw EFOpenError("m"); }, "EFOpenError", TDataFailure::dfNotFound},
      {[] { throw EFOpenError("m", TDataFailure::dfBroken); }, "EFOpenError", TDataFailure::dfBroken},
      {[] { throw ETestMissingThing("m"); }, "ETestMissingThing", TDataFailure::dfNotFound},
      {[] { throw ETestNotMine("m", "u", TDataPosition::AtOffset(3)); }, "ETestNotMine",
       TDataFailure::dfNotRecognized},
      {[] { throw ETestNotMine("m", "u", {}, TDataFailure::dfBroken); }, "ETestNotMine",
       TDataFailure::dfBroken},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Class);
    try {
      C.Raise();
      // Unlike FAIL, this records the failure and lets the remaining rows run.
      ADD_FAILURE();
    } catch (const Exception &E) {
      // The handler catches the base class, so the cast is needed to reach the failure kind, URL
      // and position. The ASSERT stops the test before a null D is used.
      const auto *D = dynamic_cast<const EDataError *>(&E);
      ASSERT_NE(D, nullptr);
      EXPECT_EQ(E.ClassName(), C.Class);
      EXPECT_EQ(E.Message(), "m");
      EXPECT_EQ(static_cast<int>(D->Failure()), static_cast<int>(C.Failure));
      // A known URL or position adds another line to the description, so this plain form is
      // checked just for rows with neither, which skips the row at offset 3.
      if (D->Url().empty() && !D->Position().Known()) {
        EXPECT_EQ(ExceptionDescription(E), "Exception \"" + C.Class + "\":\nm");
      }
    }
  }

  // A caller that knows the URL fills it, but never replaces the reader's.
  EDataError E("m", "", TDataPosition::AtOffset(7));
  E.SetUrlWhenUnknown("file:///a");
  // The first call filled the empty URL, so this second one must have no effect.
  E.SetUrlWhenUnknown("file:///b");
  EXPECT_EQ(E.Url(), "file:///a");
  EXPECT_EQ(E.Position(), TDataPosition::AtOffset(7));
}

TEST(DataErrors, DescriptionNamesWhereReadingFailed)
{
  // The description adds the URL (without the password) and the position the
  // message does not name yet; the message itself stays the reader's.
  struct TCase {
    EDataError Error;
    std::string Location, Description;
  };
  // Both texts drop the whole user:pw@ part and shorten the content of a data: URL to "...". With
  // an empty message, the place follows the class name directly, with no blank line between.
  const TCase Cases[] = {
      {EDataError("m"), "", "Exception \"EDataError\":\nm"},
      {EDataError("m", "file:///a.xml", TDataPosition::AtLine(3, 7, 40)),
       "\"file:///a.xml\", line 3, column 7",
       "Exception \"EDataError\":\nm\n(in \"file:///a.xml\", at line 3, column 7)"},
      {EDataError("m", "http://user:pw@h/x.json"), "\"http://h/x.json\"",
       "Exception \"EDataError\":\nm\n(in \"http://h/x.json\")"},
      {EDataError("broken at byte offset 12", "", TDataPosition::AtOffset(12)), "byte offset 12",
       "Exception \"EDataError\":\nbroken at byte offset 12"},
      {EDataError("Cannot read \"file:///b.zip\"", "file:///b.zip", TDataPosition::AtOffset(4)),
       "\"file:///b.zip\", byte offset 4",
       "Exception \"EDataError\":\nCannot read \"file:///b.zip\"\n(at byte offset 4)"},
      {EDataError("", "data:text/plain,secret"), "\"data:text/plain,...\"",
       "Exception \"EDataError\":\n(in \"data:text/plain,...\")"},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(C.Error.Location(), C.Location) << C.Error.Message();
    EXPECT_EQ(ExceptionDescription(C.Error), C.Description) << C.Error.Message();
  }
}
