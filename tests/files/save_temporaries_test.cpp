// Temporary files that saves leave when their writer is killed: the next save (and a
// configuration load at start) removes those no writer holds, and keeps the one a
// running save holds and those just made.

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/save_file_stream.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

bool Exists(const std::string &Path)
{
  struct stat St;
  return stat(Path.c_str(), &St) == 0;
}

/* Creates Path, its modification time AgeSeconds in the past. */
void MakeFile(const std::string &Path, int AgeSeconds)
{
  const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(Fd, 0);
  ASSERT_EQ(write(Fd, "half", 4), 4);
  timespec Times[2];
  clock_gettime(CLOCK_REALTIME, &Times[0]);
  Times[0].tv_sec -= AgeSeconds;
  Times[1] = Times[0];
  ASSERT_EQ(futimens(Fd, Times), 0);
  close(Fd);
}

} // namespace

TEST(SaveTemporaries, ASaveRemovesTheOnesKilledWritersLeft)
{
  test::TTempDir Dir;
  const std::string Target = Dir.File("admiral_fudge.conf");
  const std::string Stale = Target + ".tmp-a1B2c3";
  const std::string Fresh = Target + ".tmp-d4E5f6";
  const std::string Held = Target + ".tmp-g7H8i9";
  const std::string Other = Dir.File("other.conf.tmp-j0K1l2");
  const std::string NotOurs = Target + ".tmp-toolong7";
  MakeFile(Stale, 3600);
  MakeFile(Fresh, 0);
  MakeFile(Held, 3600);
  MakeFile(Other, 3600);
  MakeFile(NotOurs, 3600);
  // A writer still running holds its file locked.
  const int HeldFd = open(Held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(HeldFd, 0);
  ASSERT_EQ(flock(HeldFd, LOCK_EX | LOCK_NB), 0);
  {
    TSaveFileStream Save(Target);
    Save.WriteBuffer("new", 3);
    Save.Finish();
  }
  EXPECT_TRUE(Exists(Target));
  EXPECT_FALSE(Exists(Stale));
  EXPECT_TRUE(Exists(Fresh));
  EXPECT_TRUE(Exists(Held));
  EXPECT_TRUE(Exists(Other));
  EXPECT_TRUE(Exists(NotOurs));
  close(HeldFd);
  // Once its writer is gone, the held one goes at the next call (as at start).
  RemoveStaleSaveTemporaries(Target);
  EXPECT_FALSE(Exists(Held));
  EXPECT_TRUE(Exists(Fresh));
}
