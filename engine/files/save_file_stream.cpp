#include "engine/files/save_file_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace zelmar {

namespace {

mode_t NewFileMode()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
  return 0644;
}

} // namespace

void FinishStream(TStream &Stream)
{
  if (auto *f = dynamic_cast<TFinishableStream *>(&Stream))
    f->Finish();
}

TSaveFileStream::TSaveFileStream(const std::string &FileName)
    : THandleStream(-1, true), FFileName(FileName), FUncaughtAtStart(std::uncaught_exceptions())
{
  std::string templ = FileName + ".tmp-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  FHandle = mkostemp(buf.data(), O_CLOEXEC);
  if (FHandle < 0)
    throw EFCreateError("Unable to create file \"" + FileName + "\": " + std::strerror(errno));
  FTempName = buf.data();
  struct stat st;
  const mode_t mode = stat(FileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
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
  if (err == 0 && rename(FTempName.c_str(), FFileName.c_str()) != 0)
    err = errno;
  if (err != 0) {
    Abort();
    throw EWriteError("Cannot save file \"" + FFileName + "\": " + std::strerror(err));
  }
  FDone = true;
  // Make the rename itself durable.
  const size_t slash = FFileName.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : FFileName.substr(0, slash));
  const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    fsync(d);
    close(d);
  }
}

} // namespace zelmar
