#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/base/process_runner.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using test::TTempDir;

TEST(ProcessRunner, CaptureMergesStdoutAndStderrAndReportsStatus)
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "sh", {"-c", "echo out; echo err >&2; exit 3"}, output, status);
  EXPECT_EQ(status, 3);
  EXPECT_NE(output.find("out\n"), std::string::npos);
  EXPECT_NE(output.find("err\n"), std::string::npos);
}

TEST(ProcessRunner, CaptureOfMuchOutputOnBothStreams)
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "sh", {"-c", "head -c 1048576 /dev/zero; head -c 1048576 /dev/zero >&2; printf end"},
                    output, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output.size(), 2u * 1048576u + 3u);
  EXPECT_EQ(output.substr(output.size() - 3), "end");
}

TEST(ProcessRunner, SeparatePipesNeverDeadlock)
{
  // The child fills stderr before it writes its stdout: reading only stdout to
  // its end would block forever.
  TZelmarProcess process;
  process.SetExecutable("/bin/sh");
  process.Parameters() = {
      "-c", "head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | tr '\\0' o; "
            "head -c 1048576 /dev/zero | tr '\\0' E >&2; exit 5"};
  process.SetOptions({poUsePipes});
  process.Execute();
  std::string out, err;
  EXPECT_EQ(process.ReadAllOutput(out, err), 5);
  EXPECT_EQ(out, std::string(1048576, 'o'));
  EXPECT_EQ(err, std::string(1048576, 'e') + std::string(1048576, 'E'));
}

TEST(ProcessRunner, UnterminatedLastLineIsKept)
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "printf", {"a\\nlast"}, output, status);
  EXPECT_EQ(output, "a\nlast");
}

bool RejectAll(std::string &, void *)
{
  return false;
}

bool UpperKeepNotB(std::string &Line, void *Data)
{
  ++*static_cast<int *>(Data);
  if (Line == "b")
    return false;
  for (char &c : Line)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return true;
}

TEST(ProcessRunner, LineFilter)
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "printf", {"a\\nb\\nc\\npending"}, output, status, &RejectAll);
  EXPECT_EQ(output, "pending");

  // CR LF, LF CR and a lone CR each end one line; the filter may change lines.
  int calls = 0;
  RunCommandCapture("", "printf", {"a\\r\\nb\\n\\rc\\rd\\n\\ne"}, output, status, &UpperKeepNotB, &calls);
  EXPECT_EQ(output, "A\nC\nD\n\ne");
  EXPECT_EQ(calls, 5);
}

TEST(ProcessRunner, LineFilterWithLineEndPairSplitBetweenReads)
{
  // The CR and the LF arrive in separate writes (and so separate reads).
  int calls = 0;
  std::string output;
  int status = -1;
  RunCommandCapture("", "sh", {"-c", "printf 'x\\r'; sleep 0.3; printf '\\ny\\n'"}, output, status,
                    &UpperKeepNotB, &calls);
  EXPECT_EQ(output, "X\nY\n");
}

TEST(ProcessRunner, WorkingDirectoryAndEnvironment)
{
  TTempDir dir;
  std::string output;
  int status = -1;
  RunCommandCapture(dir.Path(), "pwd", {}, output, status);
  EXPECT_EQ(output, dir.Path() + "\n");

  const TEnvironment env = {"ZELMAR_ONLY=1"};
  RunCommandCapture("", "sh", {"-c", "echo \"$ZELMAR_ONLY:$HOME\""}, output, status, nullptr, nullptr, {},
                    &env);
  EXPECT_EQ(output, "1:\n");
}

TEST(ProcessRunner, EnvironmentStringList)
{
  const TEnvironment env = EnvironmentStringList();
  const std::string home = std::string("HOME=") + std::getenv("HOME");
  EXPECT_NE(std::find(env.begin(), env.end(), home), env.end());
  for (const std::string &e : env) {
    ASSERT_FALSE(e.empty());
    EXPECT_NE(e[0], '=');
  }
}

TEST(ProcessRunner, ArgumentsAreNeverSeenByAShell)
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "printf", {"%s|", "$HOME", "a b", "; echo no", "*"}, output, status);
  EXPECT_EQ(output, "$HOME|a b|; echo no|*|");
}

TEST(ProcessRunner, ProgramNotFound)
{
  try {
    std::string output;
    int status;
    RunCommandCapture("", "zelmar-no-such-program", {}, output, status);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Cannot find \"zelmar-no-such-program\" on environment variable $PATH. Make sure "
                           "\"zelmar-no-such-program\" is installed and $PATH is configured correctly");
  }
  // An absolute name is not looked up: the start itself fails.
  int status;
  EXPECT_THROW(RunCommandWait("", "/nonexistent/zelmar-program", {}, status), EProcess);
}

TEST(ProcessRunner, MissingWorkingDirectoryIsNamed)
{
  TTempDir dir;
  const std::string missing = dir.Path() + "/no-such-dir";
  const std::string file = dir.Path() + "/plain-file";
  test::WriteFile(file, "x");
  for (const std::string &Bad : {missing, file}) {
    int status = -1;
    try {
      RunCommandWait(Bad, "true", {}, status);
      FAIL() << Bad;
    } catch (const EProcess &e) {
      EXPECT_NE(e.Message().find("working directory \"" + Bad + "\""), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find("Failed to execute"), std::string::npos) << e.Message();
    }
  }
}

TEST(ProcessRunner, WaitAndWaitOrFail)
{
  int status = -1;
  RunCommandWait("", "sh", {"-c", "exit 7"}, status);
  EXPECT_EQ(status, 7);
  RunCommandWait("", "sh", {"-c", "kill -9 $$"}, status);
  EXPECT_EQ(status, 128 + 9);
  EXPECT_NO_THROW(RunCommandWaitOrFail("", "true", {}));
  try {
    RunCommandWaitOrFail("", "sh", {"-c", "exit 3"});
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Command \"sh\" exited with non-zero exit status 3");
  }
}

TEST(ProcessRunner, CaptureEndsWhenTheProgramEndsEvenIfItsChildHoldsThePipe)
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "sh", {"-c", "sleep 30 & echo started"}, output, status);
  EXPECT_EQ(output, "started\n");
  EXPECT_EQ(status, 0);
}

TEST(ProcessRunner, UrlForLog)
{
  const struct {
    const char *Text, *Expected;
  } cases[] = {
      {"https://user:secret@example.com/a/b?token=1#frag", "https://example.com/a/b#frag"},
      {"http://example.com:8080/x?y=1", "http://example.com:8080/x"},
      {"http://u@host", "http://host"},
      {"mailto:a@example.com?subject=hi", "mailto:a@example.com"},
      {"/home/user/file?.txt", "/home/user/file?.txt"},
      {"--help", "--help"},
      {"file:///tmp/a%20b.txt", "file:///tmp/a%20b.txt"},
      {"http://host/path/with@sign", "http://host/path/with@sign"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(UrlForLog(c.Text), c.Expected) << c.Text;
}

TEST(ProcessRunner, CallingLinesHideUrlSecrets)
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "printf", {"%s", "https://user:secret@example.com/x?token=abc#part"}, output, status);
  EXPECT_EQ(output, "https://user:secret@example.com/x?token=abc#part"); // the program gets it whole
  ASSERT_GE(RecentLogLineCount(), 2);
  const std::string calling = RecentLogLine(1), parameters = RecentLogLine(0);
  EXPECT_NE(calling.find("Calling /"), std::string::npos) << calling;
  EXPECT_NE(calling.find("printf"), std::string::npos) << calling;
  EXPECT_NE(parameters.find("%s\nhttps://example.com/x#part"), std::string::npos) << parameters;
  EXPECT_EQ(parameters.find("secret"), std::string::npos);
  EXPECT_EQ(parameters.find("token"), std::string::npos);
}

} // namespace
} // namespace zelmar
