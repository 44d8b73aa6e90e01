#pragma once
// Streaming a long sound through OpenAL: TOpenALStreaming opens the file for
// decoding on demand, decodes the first chunks into four OpenAL buffers and
// queues them on its source; while the source plays, a feed thread
// (TOpenALStreamFeedThread, 4 MiB stack) wakes every 10 ms, takes back the
// buffers OpenAL has finished, refills them with the next chunks and queues
// them again, restarting the source after an underrun. A looping stream
// rewinds its file at the end.
//
// Threads: after construction only the feed thread uses the file, the decode
// block and the queue. The main thread asks the thread to end and joins it
// before it touches any of them (destruction, StartFeedThread); the only
// shared flags are atomics. No lock guards the data.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <pthread.h>

#include "engine/audio/sound_file.h"
#include "engine/base/base_types.h"

namespace zelmar {

class TOpenALSoundSourceBackend;
class TOpenALStreamBufferBackend;
class TOpenALStreaming;

/* The thread that refills one stream's buffers. Created suspended; Start runs it. */
class TOpenALStreamFeedThread {
public:
  /* Stack of the thread, bytes. */
  static constexpr size_t StackSize = 4194304;

  explicit TOpenALStreamFeedThread(TOpenALStreaming &Streaming) : FStreaming(&Streaming) {}
  /* Terminates and joins the thread when it runs. */
  ~TOpenALStreamFeedThread();
  TOpenALStreamFeedThread(const TOpenALStreamFeedThread &) = delete;
  TOpenALStreamFeedThread &operator=(const TOpenALStreamFeedThread &) = delete;

  /* Starts the thread; raises Exception when the system cannot make one. */
  void Start();
  /* Asks the thread to end (it notices before its next pass). Thread-safe. */
  void Terminate();
  /* Waits until the thread has ended. */
  void WaitFor();
  bool Terminated() const { return FTerminated.load(); }
  /* The thread's loop has ended (by itself or when asked). Thread-safe. */
  bool Finished() const { return FFinished.load(); }
  /* The system's handle of the running thread (for its CPU clock). */
  pthread_t NativeHandle() const { return FThread; }

private:
  static void *ThreadProc(void *Self);
  void Execute();
  TOpenALStreaming *FStreaming;
  pthread_t FThread{};
  bool FStarted = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::mutex FWakeMutex;
  std::condition_variable FWake;
};

class TOpenALStreaming {
public:
  static constexpr Integer BufferCount = 4;
  /* Most decoded bytes put in one buffer. */
  static constexpr Integer DecodeBufferSize = 32768;
  /* Milliseconds between two passes of the feed thread. */
  static constexpr int FeedPeriodMs = 10;

  /* Opens the buffer's file, decodes and queues the first chunks on Source (not
     playing yet). Raises what opening or decoding raises (ESoundFileError for
     bad files or a channel count other than 1 or 2), freeing what it made. */
  TOpenALStreaming(TOpenALSoundSourceBackend &Source, TOpenALStreamBufferBackend &Buffer);
  /* Stops and joins the feed thread, stops the source, unqueues and deletes the
     buffers, frees the file; the source's buffer becomes none. */
  ~TOpenALStreaming();
  TOpenALStreaming(const TOpenALStreaming &) = delete;
  TOpenALStreaming &operator=(const TOpenALStreaming &) = delete;

  /* The source's Loop changed. Before the feed thread runs, a looping stream
     shorter than the queue fills the rest of it (the engine sets Loop after the
     buffer, when the first chunks are queued already). */
  void LoopChanged();
  /* Replaces the feed thread by a new one (called right after the source starts). */
  void StartFeedThread();
  /* Decodes the next chunk into the OpenAL buffer (rewinding a looping stream at
     its end); the bytes put there, 0 at the end of a non-looping stream. Used by
     the feed thread once it runs. */
  Integer FillBuffer(Cardinal ALBuffer);

  TOpenALSoundSourceBackend &Source() const { return *FSource; }
  /* The feed thread, or null. */
  TOpenALStreamFeedThread *FeedThread() const { return FFeedThread.get(); }
  /* Buffers queued before the feed thread started (0 to 4). */
  Integer InitiallyQueued() const { return FInitiallyQueued; }

private:
  Integer FillOnce(Cardinal ALBuffer);
  void Cleanup();

  TOpenALStreamBufferBackend *FBuffer;
  Cardinal FALBuffers[BufferCount] = {0, 0, 0, 0};
  bool FBuffersGenerated = false;
  std::unique_ptr<TStreamedSoundFile> FStreamedFile;
  std::unique_ptr<TOpenALStreamFeedThread> FFeedThread;
  std::vector<Byte> FDecodeBuffer;
  TOpenALSoundSourceBackend *FSource;
  Integer FInitiallyQueued = 0;
};

} // namespace zelmar
