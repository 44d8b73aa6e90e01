// A save cut short at any point (the process killed while it writes) leaves
// the previous file whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/application_properties.h"
#include "engine/files/user_config.h"
#include "game/save_store.h"
#include "game_test_support.h"

extern char **environ;

namespace zelmar::game::test {

namespace {

/* Starts the saving child; returns its pid and the read end of its standard output. */
pid_t StartSaver(int &Output)
{
  int Pipe[2];
  if (pipe(Pipe) != 0)
    return -1;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  std::string Program = ZELMAR_TEST_HELPER_DIR;
  Program.append("/game_save_loop_helper");
  char *Argv[] = {const_cast<char *>(Program.c_str()), nullptr};
  pid_t Pid = -1;
  if (posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv, environ) != 0)
    Pid = -1;
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  Output = Pipe[0];
  return Pid;
}

/* Waits up to TimeoutMs for the child's "ready" line. */
bool WaitReady(int Output, int TimeoutMs)
{
  std::string Got;
  while (Got.find("ready\n") == std::string::npos) {
    pollfd P{Output, POLLIN, 0};
    if (poll(&P, 1, TimeoutMs) <= 0)
      return false;
    char Buffer[64];
    const ssize_t N = read(Output, Buffer, sizeof(Buffer));
    if (N <= 0)
      return false;
    Got.append(Buffer, static_cast<size_t>(N));
  }
  return true;
}

} // namespace

class SaveInterrupted : public TGameTest {};

TEST_F(SaveInterrupted, KilledWhileSavingLeavesAWholeFile)
{
  FreshConfig();
  const std::filesystem::path File = GameConfigFile();
  std::mt19937 Random(20240607);
  std::uniform_int_distribution<int> Delay(0, 40000); // microseconds
  Integer Previous = 0;
  for (int Round = 0; Round < 25; ++Round) {
    SCOPED_TRACE(Round);
    int Output = -1;
    const pid_t Pid = StartSaver(Output);
    ASSERT_GT(Pid, 0);
    const bool Ready = WaitReady(Output, 60000);
    usleep(static_cast<useconds_t>(Delay(Random)));
    kill(Pid, SIGKILL);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    close(Output);
    ASSERT_TRUE(Ready);
    ASSERT_TRUE(WIFSIGNALED(Status));

    // The file on disk is one whole save: it parses, and its two counts agree.
    ForgetConfig();
    LoadProgress();
    TRunSnap Snap;
    ASSERT_TRUE(LoadRun(Snap));
    EXPECT_GE(SaveData.Tokens, 1);
    EXPECT_EQ(Snap.Coins, SaveData.Tokens);
    EXPECT_EQ(Snap.Towers.size(), 20000u * 14);
    Previous = SaveData.Tokens;
    for (const auto &Entry : std::filesystem::directory_iterator(File.parent_path()))
      EXPECT_EQ(Entry.path().string().find(".corrupted"), std::string::npos) << Entry.path();
  }
  EXPECT_GE(Previous, 1);
  ForgetConfig();
}

} // namespace zelmar::game::test
