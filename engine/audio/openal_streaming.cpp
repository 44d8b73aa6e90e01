/*
 * Plays a long sound through a small ring of OpenAL buffers that are decoded on the fly. The
 * TOpenALStreaming constructor opens the file and queues the first buffers, then StartFeedThread
 * starts a thread that takes played buffers off the source, refills them and queues them again.
 * The decoder, decode buffer and queue have no lock: the owning thread uses them before the feed
 * thread starts and after it is joined, and the feed thread in between. Cleanup therefore joins
 * the thread before it touches them.
 */
#include "engine/audio/openal_streaming.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/audio/openal_binding.h"
#include "engine/audio/openal_sound_backend.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace zelmar {

// TOpenALStreamFeedThread ---------------------------------------------------

TOpenALStreamFeedThread::~TOpenALStreamFeedThread()
{
  Terminate();
  WaitFor();
}

void TOpenALStreamFeedThread::Start()
{
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setstacksize(&Attr, StackSize);
  // The new thread copies what it needs from the attributes, so they can be destroyed right after
  // this call, whether it succeeded or not.
  const int Error = pthread_create(&FThread, &Attr, &ThreadProc, this);
  pthread_attr_destroy(&Attr);
  if (Error != 0)
    throw Exception(FormatWithDot("Cannot start the sound streaming thread: %s", {std::strerror(Error)}));
  // Set only on success, so WaitFor never joins a thread that was not created.
  FStarted = true;
}

void TOpenALStreamFeedThread::Terminate()
{
  {
    // Setting the flag under the mutex prevents a lost wake-up: the thread cannot test the flag,
    // miss the change and then go to sleep.
    std::lock_guard<std::mutex> Lock(FWakeMutex);
    FTerminated.store(true);
  }
  FWake.notify_all();
}

void TOpenALStreamFeedThread::WaitFor()
{
  if (FStarted) {
    pthread_join(FThread, nullptr);
    FStarted = false;
  }
}

// Exceptions must stop here, since one that leaves a thread's start function would end the whole
// program.
void *TOpenALStreamFeedThread::ThreadProc(void *Self)
{
  auto *T = static_cast<TOpenALStreamFeedThread *>(Self);
  try {
    T->Execute();
  } catch (const std::exception &E) {
    // The source plays out what is queued and stops; the engine then releases it.
    WriteWarning("Sound", std::string("Sound streaming stopped: ") + E.what());
  } catch (...) {
    WriteWarning("Sound", "Sound streaming stopped by an unknown error");
  }
  T->FFinished.store(true);
  return nullptr;
}

void TOpenALStreamFeedThread::Execute()
{
  TOpenALSoundSourceBackend &Source = FStreaming->Source();
  const ALuint ALSource = Source.ALSource();
  while (!FTerminated.load()) {
    {
      // Sleeps one period; a termination request wakes it at once.
      std::unique_lock<std::mutex> Lock(FWakeMutex);
      FWake.wait_for(Lock, std::chrono::milliseconds(TOpenALStreaming::FeedPeriodMs),
                     [this] { return FTerminated.load(); });
    }
    if (FTerminated.load())
      break;
    // Counts the buffers already played. They come off the queue oldest first and return to its
    // end, so the decoded pieces stay in order.
    ALint Processed = alGetSource1i(ALSource, AL_BUFFERS_PROCESSED);
    while (Processed > 0) {
      ALuint Buffer = 0;
      alSourceUnqueueBuffers(ALSource, 1, &Buffer);
      // The end of a non-looping stream: the source plays out the queue and stops.
      if (FStreaming->FillBuffer(Buffer) <= 0)
        return;
      alSourceQueueBuffers(ALSource, 1, &Buffer);
      --Processed;
    }
    // An underrun stopped the source before the refill: start it again.
    if (!Source.PlayingOrPaused())
      alSourcePlay(ALSource);
  }
}

// TOpenALStreaming ----------------------------------------------------------

TOpenALStreaming::TOpenALStreaming(TOpenALSoundSourceBackend &Source, TOpenALStreamBufferBackend &Buffer)
    : FBuffer(&Buffer), FDecodeBuffer(DecodeBufferSize), FSource(&Source)
{
  // A constructor that throws gets no destructor call, so it has to run Cleanup itself.
  try {
    FStreamedFile = std::make_unique<TStreamedSoundFile>(Buffer.Url());
    Buffer.ReadInfo(*FStreamedFile);
    alCreateBuffers(BufferCount, FALBuffers);
    FBuffersGenerated = true;
    Integer Count = 0;
    for (Integer i = 0; i < BufferCount; ++i) {
      // A short sound may end before all buffers are filled; only the filled ones are queued.
      if (FillBuffer(FALBuffers[i]) <= 0)
        break;
      ++Count;
    }
    if (Count > 0)
      alSourceQueueBuffers(Source.ALSource(), Count, FALBuffers);
    FInitiallyQueued = Count;
  } catch (...) {
    Cleanup();
    throw;
  }
}

TOpenALStreaming::~TOpenALStreaming()
{
  Cleanup();
}

// The order matters: join the thread, stop the source, empty its queue, then delete the buffers,
// because OpenAL refuses to delete a buffer that is still queued.
void TOpenALStreaming::Cleanup()
{
  if (FFeedThread) {
    FFeedThread->Terminate();
    FFeedThread->WaitFor();
    FFeedThread.reset();
  }
  if (ALLibraryAvailable()) {
    FSource->Stop();
    // A stopped source reports every queued buffer as processed.
    ALint Processed = alGetSource1i(FSource->ALSource(), AL_BUFFERS_PROCESSED);
    for (; Processed > 0; --Processed) {
      ALuint Unqueued = 0;
      alSourceUnqueueBuffers(FSource->ALSource(), 1, &Unqueued);
    }
    if (FBuffersGenerated) {
      alDeleteBuffers(BufferCount, FALBuffers);
      FBuffersGenerated = false;
    }
  }
  FStreamedFile.reset();
  FSource->FBuffer = nullptr;
  FDecodeBuffer.clear();
}

// Tops up the queue when looping is switched on before playback. If the first fill ended after 2
// buffers, filling resumes at index 2, now with rewinding. Once a feed thread exists it owns the
// decoder, and with nothing queued at first a rewind would find no data.
void TOpenALStreaming::LoopChanged()
{
  if (FFeedThread || !FSource->Loop() || FInitiallyQueued == 0)
    return;
  while (FInitiallyQueued < BufferCount) {
    const Cardinal Buffer = FALBuffers[FInitiallyQueued];
    if (FillBuffer(Buffer) <= 0)
      break;
    ALuint Name = Buffer;
    alSourceQueueBuffers(FSource->ALSource(), 1, &Name);
    ++FInitiallyQueued;
  }
}

// A previous thread is joined even if it already ended with its stream, so two threads never feed
// one source.
void TOpenALStreaming::StartFeedThread()
{
  if (FFeedThread) {
    FFeedThread->Terminate();
    FFeedThread->WaitFor();
    FFeedThread.reset();
  }
  FFeedThread = std::make_unique<TOpenALStreamFeedThread>(*this);
  FFeedThread->Start();
}

// Rewinds and retries just once, so a looping file without data returns 0 instead of spinning.
// Negative results are passed on without a retry.
Integer TOpenALStreaming::FillBuffer(Cardinal ALBuffer)
{
  Integer Result = FillOnce(ALBuffer);
  if (Result == 0 && FSource->Loop()) {
    FStreamedFile->Rewind();
    Result = FillOnce(ALBuffer);
  }
  return Result;
}

Integer TOpenALStreaming::FillOnce(Cardinal ALBuffer)
{
  const Int64 N = FStreamedFile->Read(FDecodeBuffer.data(), DecodeBufferSize);
  if (N <= 0)
    return static_cast<Integer>(N);
  const Cardinal Channels = FStreamedFile->Channels();
  if (Channels != 1 && Channels != 2)
    throw ESoundFileError(FormatWithDot("OpenAL backend supports only 1 or 2 channels (got %d)", {Channels}));
  const bool Is8 = FStreamedFile->SampleFormat() == sfPcm8;
  const ALenum Format = Channels == 1 ? (Is8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                      : (Is8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
  const Single Frequency = FStreamedFile->Frequency();
  if (!(Frequency >= 1 && Frequency <= 2147483647.0f))
    throw ESoundFileError(
        FormatWithDot("Invalid sound frequency %g of \"%s\"", {Frequency, FStreamedFile->Url()}));
  // OpenAL copies the samples, so the one decode buffer can be reused for the next piece. N may be
  // below the full size for the last piece.
  alBufferData(ALBuffer, Format, FDecodeBuffer.data(), static_cast<ALsizei>(N),
               static_cast<ALsizei>(std::nearbyint(Frequency)));
  return static_cast<Integer>(N);
}

} // namespace zelmar
