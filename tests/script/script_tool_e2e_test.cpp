// zelmar script eval and run, as a process.

#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"

using namespace zelmar::test;

TEST(ScriptTool, Eval)
{
  // The first row pins that ^ binds no tighter than *: the tool works out (2 * 3) ^ 2 = 36, not 2
  // * 9 = 18. Dividing two integers with / gives a float, and a string result is printed without
  // quotes.
  struct TCase {
    const char *Text;
    int Status;
    const char *Output;
    const char *Error;
  } Cases[] = {
      {"2 * 3 ^ 2", 0, "36\n", ""},
      {"7 / 2", 0, "3.5\n", ""},
      {"'a' + 'b'", 0, "ab\n", ""},
      {"1 < 2", 0, "true\n", ""},
      {"vector(1, 2, 3) + vector(1, 1, 1)", 0, "vector(2 3 4)\n", ""},
      {"array(1, 2) + array(3)", 0, "array(1 2 3)\n", ""},
      {"image(3, 2, 4)", 0, "image(3 2 4)\n", ""},
      {"1 div 0", 1, "", "zelmar: script: Integer error EDivByZero: Division by zero\n"},
      {"1 +", 1, "", "zelmar: script: Incorrect expression factor: \"end of stream\"\n"},
  };
  for (const TCase &C : Cases) {
    TProcessResult R = RunProcess(ZelmarToolPath(), {"script", "eval", C.Text});
    EXPECT_EQ(R.ExitStatus, C.Status) << C.Text;
    EXPECT_EQ(R.Output, C.Output) << C.Text;
    EXPECT_EQ(R.Error, C.Error) << C.Text;
  }
  // The usage text is searched, not compared whole, so its remaining lines can change without
  // breaking this test.
  TProcessResult R = RunProcess(ZelmarToolPath(), {"script", "frobnicate"});
  EXPECT_NE(R.ExitStatus, 0);
  EXPECT_NE(R.Error.find("usage: zelmar script eval"), std::string::npos);
}

TEST(ScriptTool, Run)
{
  TTempDir Dir;
  WriteFile(Dir.File("count.zs"),
            "{ counts to n, saying each number }\n"
            "function main() writeln('none')\n"
            "function count(n, total)\n"
            "  for(i, 1, n, writeln(string(i)); total := total + i)\n"
            "function greet(who, times) writeln('hello ' + who + ' ' + string(times * 1.5))\n");
  // The for loop needs a variable: without one the program does not parse.
  TProcessResult R = RunProcess(ZelmarToolPath(), {"script", "run", Dir.File("count.zs"), "count", "3", "0"});
  EXPECT_EQ(R.ExitStatus, 1);
  EXPECT_EQ(R.Error, "zelmar: script: Undefined identifier \"i\"\n");

  // With i as a third parameter the loop has a variable to write to, so the caller must pass a
  // value for it too; the loop overwrites that 0.
  WriteFile(Dir.File("count.zs"),
            "function main() writeln('none')\n"
            "function count(n, total, i)\n"
            "  for(i, 1, n, writeln(string(i)); total := total + i)\n"
            "function greet(who, times) writeln('hello ' + who + ' ' + string(times * 1.5))\n");
  R = RunProcess(ZelmarToolPath(), {"script", "run", Dir.File("count.zs"), "count", "3", "10", "0"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  // After the call the tool prints each parameter's final value: n stays 3, total is 10 + 1 + 2 +
  // 3 = 16, and i ends at 3.
  EXPECT_EQ(R.Output, "1\n2\n3\n3\n16\n3\n");
  R = RunProcess(ZelmarToolPath(), {"script", "run", Dir.File("count.zs")});
  // With no function named, main runs; it has no parameters, so nothing follows its own output.
  EXPECT_EQ(R.Output, "none\n");
  R = RunProcess(ZelmarToolPath(), {"script", "run", Dir.File("count.zs"), "greet", "world", "2"});
  EXPECT_EQ(R.Output, "hello world 3\nworld\n2\n");
  // Function lookup ignores case: GREET finds greet and fails only on the argument count, while
  // the message keeps the spelling that was typed.
  R = RunProcess(ZelmarToolPath(), {"script", "run", Dir.File("count.zs"), "GREET", "x"});
  EXPECT_EQ(R.ExitStatus, 1);
  EXPECT_EQ(R.Error, "zelmar: script: ZelmarScript function \"GREET\" requires 2 parameters, but "
                     "passed 1 parameters\n");
}
