#pragma once
// Writing a file so that a crash never leaves it half-written: the data goes
// to a temporary file in the same directory, which is flushed, synced and
// renamed over the target when the writing is finished. Saving through a
// symbolic link writes the file it leads to; the link stays.

#include <string>

#include "engine/base/streams.h"

namespace zelmar {

/* A stream whose writing completes with an explicit Finish that raises on
   failure. Freeing such a stream without Finish finishes it too, reporting a
   failure only as a warning. */
class TFinishableStream {
public:
  virtual ~TFinishableStream() = default;
  virtual void Finish() = 0;
};

/* Removes the temporary files that saves of FileName left when their writer died
   (killed while saving): files "FILENAME.tmp-XXXXXX" beside it, of this user, that no
   writer holds (TSaveFileStream locks its own) and that are some seconds old. Every
   TSaveFileStream does it first; a program may call it at start. */
void RemoveStaleSaveTemporaries(const std::string &FileName);

/* Finishes Stream when it is a TFinishableStream; does nothing otherwise. */
void FinishStream(TStream &Stream);

class TSaveFileStream : public THandleStream, public TFinishableStream {
  ZELMAR_CLASS_NAME(TSaveFileStream)
public:
  /* Creates the temporary file beside FileName; raises EFCreateError. */
  explicit TSaveFileStream(const std::string &FileName);
  /* Finishes, unless an exception is unwinding through the writer: then the
     temporary file is removed and the previous file stays as it was. */
  ~TSaveFileStream() override;
  /* Syncs the data and renames the temporary file over the target; raises
     EWriteError on failure (the target is then unchanged). */
  void Finish() override;
  const std::string &FileName() const { return FFileName; }

private:
  void Abort();
  std::string FFileName;
  /* FileName, or the file a symbolic link at FileName leads to. */
  std::string FTargetName;
  std::string FTempName;
  int FUncaughtAtStart;
  bool FDone = false;
};

} // namespace zelmar
