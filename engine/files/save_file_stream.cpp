#include "engine/files/save_file_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace zelmar {

namespace {

mode_t NewFileMode()
{
  // /proc/self/status tells the umask without changing it (umask() would, for
  // every thread).
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0644;
  std::string text(8192, '\0');
  const ssize_t n = read(fd, text.data(), text.size());
  close(fd);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  const size_t at = text.find("\nUmask:");
  if (at == std::string::npos)
    return 0644;
  return static_cast<mode_t>(0666 & ~std::strtoul(text.c_str() + at + 7, nullptr, 8));
}

/* The file that saving to FileName replaces: FileName itself, or for a
   symbolic link the file it leads to (which may not exist yet), so that the
   link stays a link. */
std::string SaveTarget(const std::string &FileName)
{
  std::string name = FileName;
  for (int links = 0;; ++links) {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return name;
    if (links == 40)
      throw EFCreateError("Unable to create file \"" + FileName + "\": " + std::strerror(ELOOP));
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = readlink(name.c_str(), target.data(), target.size());
    if (n < 0)
      throw EFCreateError("Unable to create file \"" + FileName + "\": " + std::strerror(errno));
    target.resize(static_cast<size_t>(n));
    if (target.starts_with("/"))
      name = target;
    else {
      const size_t slash = name.rfind('/');
      name = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + target;
    }
  }
}

/* The target of a temporary file name "TARGET.tmp-XXXXXX" (mkostemp's six
   characters), or empty. */
constexpr const char *TempInfix = ".tmp-";
constexpr size_t TempRandomLength = 6;

/* A temporary file untouched for this long and locked by no writer was left by a
   writer that died (kill -9, power loss): a live writer holds its lock from right
   after creating it. */
constexpr time_t StaleTemporaryAge = 10;

} // namespace

void RemoveStaleSaveTemporaries(const std::string &FileName)
{
  const std::string Target = SaveTarget(FileName);
  const size_t Slash = Target.rfind('/');
  const std::string Dir = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : Target.substr(0, Slash));
  const std::string Prefix = (Slash == std::string::npos ? Target : Target.substr(Slash + 1)) + TempInfix;
  DIR *D = opendir(Dir.c_str());
  if (D == nullptr)
    return;
  std::vector<std::string> Stale;
  const time_t Now = time(nullptr);
  while (const dirent *E = readdir(D)) {
    const std::string Name = E->d_name;
    if (Name.size() != Prefix.size() + TempRandomLength || !Name.starts_with(Prefix))
      continue;
    const std::string Path = Dir + "/" + Name;
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (Fd < 0)
      continue;
    struct stat St;
    if (fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == geteuid() &&
        Now - St.st_mtime >= StaleTemporaryAge && flock(Fd, LOCK_EX | LOCK_NB) == 0)
      Stale.push_back(Path);
    close(Fd);
  }
  closedir(D);
  for (const std::string &Path : Stale)
    if (unlink(Path.c_str()) == 0)
      WriteLog("Save", "Removed \"" + Path + "\", left by a save that did not finish");
}

void FinishStream(TStream &Stream)
{
  if (auto *f = dynamic_cast<TFinishableStream *>(&Stream))
    f->Finish();
}

TSaveFileStream::TSaveFileStream(const std::string &FileName)
    : THandleStream(-1, true), FFileName(FileName), FUncaughtAtStart(std::uncaught_exceptions())
{
  // The system would stop the name at the first NUL: another file.
  if (FileName.find('\0') != std::string::npos)
    throw EFCreateError("Unable to create file \"" + FileName + "\": " + std::strerror(EINVAL));
  FTargetName = SaveTarget(FileName);
  RemoveStaleSaveTemporaries(FTargetName);
  std::string templ = FTargetName + TempInfix + std::string(TempRandomLength, 'X');
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  FHandle = mkostemp(buf.data(), O_CLOEXEC);
  if (FHandle < 0)
    throw EFCreateError("Unable to create file \"" + FileName + "\": " + std::strerror(errno));
  FTempName = buf.data();
  // Held until the file is renamed or removed: a later save tells it from one left
  // by a writer that died (the lock goes with the process).
  flock(FHandle, LOCK_EX | LOCK_NB);
  struct stat st;
  const mode_t mode = stat(FTargetName.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
  fchmod(FHandle, mode);
}

TSaveFileStream::~TSaveFileStream()
{
  if (FDone)
    return;
  if (std::uncaught_exceptions() > FUncaughtAtStart) {
    Abort();
    return;
  }
  try {
    Finish();
  } catch (const std::exception &E) {
    WriteWarning("", std::string("Saving failed, the previous file is kept: ") + E.what());
  }
}

void TSaveFileStream::Abort()
{
  FDone = true;
  if (FHandle >= 0) {
    close(FHandle);
    FHandle = -1;
  }
  unlink(FTempName.c_str());
}

void TSaveFileStream::Finish()
{
  if (FDone)
    return;
  int err = 0;
  if (fsync(FHandle) != 0)
    err = errno;
  if (close(FHandle) != 0 && err == 0)
    err = errno;
  FHandle = -1;
  if (err == 0 && rename(FTempName.c_str(), FTargetName.c_str()) != 0)
    err = errno;
  if (err != 0) {
    Abort();
    throw EWriteError("Cannot save file \"" + FFileName + "\": " + std::strerror(err));
  }
  FDone = true;
  // Make the rename itself durable.
  const size_t slash = FTargetName.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : FTargetName.substr(0, slash));
  const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    fsync(d);
    close(d);
  }
}

} // namespace zelmar
