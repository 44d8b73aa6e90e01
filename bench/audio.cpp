// Sound: decoding a 60 s stereo Ogg Vorbis file completely through TSoundFile
// beside a bare ov_read loop over the same bytes in memory, and the CPU time
// the process spends while a streamed sound plays for 10 s to OpenAL Soft's
// null output (the feed thread's own share reported beside it), with a
// complete sound played the same way as the reference, and the CPU time of a
// thread that only wakes every 10 ms (the floor of any 10 ms feed period on the
// machine). Reading a 60 s 16-bit stereo WAV file through TSoundFile beside a
// bare fread of its chunks. The Ogg and WAV files are made by sox at start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/openal_sound_backend.h"
#include "engine/audio/openal_streaming.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/vorbis_decoder.h"
#include "engine/base/streams.h"

using namespace zelmar;

namespace {

/* The 60 s stereo file (pink noise left, a tone right), made once. */
const std::string &OggFile()
{
  static const std::string Name = [] {
    char Dir[] = "/tmp/zelmar-bench-audio-XXXXXX";
    if (!mkdtemp(Dir))
      std::abort();
    const std::string File = std::string(Dir) + "/music.ogg";
    const std::string Command =
        "sox -n -r 44100 -c 2 '" + File + "' synth 60 pinknoise sine 440 vol 0.5 2>/dev/null";
    if (std::system(Command.c_str()) != 0)
      std::abort();
    return File;
  }();
  return Name;
}

// The bare decoder: vorbisfile opened here, reading from memory.
struct TMemorySource {
  const char *Data;
  size_t Size, Pos;
};

size_t MemRead(void *Ptr, size_t Size, size_t N, void *Src)
{
  auto *M = static_cast<TMemorySource *>(Src);
  size_t Bytes = std::min(Size * N, M->Size - M->Pos);
  std::memcpy(Ptr, M->Data + M->Pos, Bytes);
  M->Pos += Bytes;
  return Bytes / Size;
}

int MemSeek(void *Src, ogg_int64_t Offset, int Whence)
{
  auto *M = static_cast<TMemorySource *>(Src);
  const ogg_int64_t Base = Whence == SEEK_SET   ? 0
                           : Whence == SEEK_CUR ? ogg_int64_t(M->Pos)
                                                : ogg_int64_t(M->Size);
  if (Base + Offset < 0 || Base + Offset > ogg_int64_t(M->Size))
    return -1;
  M->Pos = size_t(Base + Offset);
  return 0;
}

long MemTell(void *Src)
{
  return long(static_cast<TMemorySource *>(Src)->Pos);
}

void BM_OggDecodeBareOvRead(benchmark::State &State)
{
  void *Lib = dlopen("libvorbisfile.so.3", RTLD_NOW);
  if (!Lib) {
    State.SkipWithError("libvorbisfile.so.3 is missing");
    return;
  }
  auto Open = reinterpret_cast<decltype(&ov_open_callbacks)>(dlsym(Lib, "ov_open_callbacks"));
  auto Read = reinterpret_cast<decltype(&ov_read)>(dlsym(Lib, "ov_read"));
  auto Clear = reinterpret_cast<decltype(&ov_clear)>(dlsym(Lib, "ov_clear"));
  TMemoryStream File;
  File.LoadFromFile(OggFile());
  std::vector<char> Out(1000000);
  int64_t Decoded = 0;
  for (auto _ : State) {
    TMemorySource Src{reinterpret_cast<const char *>(File.Memory()), size_t(File.Size()), 0};
    OggVorbis_File Vf;
    const ov_callbacks Callbacks = {&MemRead, &MemSeek, nullptr, &MemTell};
    if (Open(&Src, &Vf, nullptr, 0, Callbacks) != 0) {
      State.SkipWithError("ov_open_callbacks failed");
      break;
    }
    long N;
    int Section;
    Decoded = 0;
    while ((N = Read(&Vf, Out.data(), int(Out.size()), 0, 2, 1, &Section)) > 0)
      Decoded += N;
    Clear(&Vf);
    benchmark::DoNotOptimize(Out.data());
  }
  State.counters["decoded_MB"] = double(Decoded) / 1e6;
  dlclose(Lib);
}
BENCHMARK(BM_OggDecodeBareOvRead)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_OggDecodeSoundFile(benchmark::State &State)
{
  int64_t Decoded = 0;
  for (auto _ : State) {
    TSoundFile F(OggFile());
    Decoded = F.DataSize();
    benchmark::DoNotOptimize(F.DataPointer());
  }
  State.counters["decoded_MB"] = double(Decoded) / 1e6;
}
BENCHMARK(BM_OggDecodeSoundFile)->Unit(benchmark::kMillisecond)->MinTime(3);

/* The 60 s 16-bit stereo WAV file (about 10.6 MB), made once. */
const std::string &WavFile()
{
  static const std::string Name = [] {
    const std::string File = OggFile().substr(0, OggFile().rfind('/')) + "/music.wav";
    const std::string Command =
        "sox -n -r 44100 -c 2 -b 16 '" + File + "' synth 60 pinknoise sine 440 vol 0.5 2>/dev/null";
    if (std::system(Command.c_str()) != 0)
      std::abort();
    return File;
  }();
  return Name;
}

uint32_t Le32(const unsigned char *B)
{
  return uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
}

/* The bare reader: the RIFF chunks walked with fread and fseek, the samples read
   by one fread into a block of their size. */
void BM_WavReadBareFread(benchmark::State &State)
{
  WavFile(); // made before the timing
  int64_t Read = 0;
  for (auto _ : State) {
    FILE *F = std::fopen(WavFile().c_str(), "rb");
    unsigned char Header[12], Chunk[8], Format[16] = {};
    if (!F || std::fread(Header, 1, 12, F) != 12 || std::memcmp(Header, "RIFF", 4) != 0) {
      State.SkipWithError("not a WAV file");
      break;
    }
    std::unique_ptr<unsigned char[]> Data;
    uint32_t DataSize = 0;
    while (std::fread(Chunk, 1, 8, F) == 8) {
      const uint32_t Len = Le32(Chunk + 4);
      if (std::memcmp(Chunk, "fmt ", 4) == 0 && Len >= 16) {
        if (std::fread(Format, 1, 16, F) != 16)
          break;
        std::fseek(F, long(Len - 16 + Len % 2), SEEK_CUR);
      } else if (std::memcmp(Chunk, "data", 4) == 0) {
        Data.reset(new unsigned char[Len]);
        DataSize = uint32_t(std::fread(Data.get(), 1, Len, F));
        std::fseek(F, long(Len % 2), SEEK_CUR);
      } else
        std::fseek(F, long(Len + Len % 2), SEEK_CUR);
    }
    std::fclose(F);
    if (!Data || Format[14] != 16) {
      State.SkipWithError("no 16-bit data");
      break;
    }
    Read = DataSize;
    benchmark::DoNotOptimize(Data.get());
  }
  State.counters["data_MB"] = double(Read) / 1e6;
}
BENCHMARK(BM_WavReadBareFread)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WavReadSoundFile(benchmark::State &State)
{
  WavFile();
  int64_t Read = 0;
  for (auto _ : State) {
    TSoundFile F(WavFile());
    Read = F.DataSize();
    benchmark::DoNotOptimize(F.DataPointer());
  }
  State.counters["data_MB"] = double(Read) / 1e6;
}
BENCHMARK(BM_WavReadSoundFile)->Unit(benchmark::kMillisecond)->MinTime(2);

double CpuSeconds(clockid_t Clock)
{
  timespec T;
  clock_gettime(Clock, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

/* Plays the file for 10 s (streamed or complete) and reports the process's CPU use. */
void PlayFor10Seconds(benchmark::State &State, bool Stream)
{
  TRepoSoundEngine &Engine = SoundEngine();
  TInternalSoundBuffer *Buffer = Engine.LoadBuffer(OggFile(), Stream ? slStreaming : slComplete);
  for (auto _ : State) {
    TPlaySoundParameters P;
    P.Buffer = Buffer;
    TInternalSoundSource *Source = Engine.PlaySound(P);
    if (!Source) {
      State.SkipWithError("no sound output");
      break;
    }
    // Let OpenAL and the feed thread settle, then measure.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    clockid_t FeedClock{};
    auto &AL = static_cast<TOpenALSoundSourceBackend &>(Source->Backend());
    const bool HasFeed = AL.Streaming() && AL.Streaming()->FeedThread() &&
                         pthread_getcpuclockid(AL.Streaming()->FeedThread()->NativeHandle(), &FeedClock) == 0;
    const double Process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double Feed0 = HasFeed ? CpuSeconds(FeedClock) : 0;
    const auto Wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - Wall0).count();
    const double Feed = HasFeed ? CpuSeconds(FeedClock) - Feed0 : 0;
    const double Process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - Process0;
    State.SetIterationTime(Wall);
    State.counters["process_cpu_percent"] = 100 * Process / Wall;
    State.counters["feed_thread_cpu_percent"] = 100 * Feed / Wall;
    State.counters["still_playing"] = Source->Backend().PlayingOrPaused() ? 1 : 0;
    Source->Release();
  }
  Engine.FreeBuffer(Buffer);
}

void BM_StreamingProcessCpu(benchmark::State &State)
{
  PlayFor10Seconds(State, true);
}
BENCHMARK(BM_StreamingProcessCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CompleteProcessCpu(benchmark::State &State)
{
  PlayFor10Seconds(State, false);
}
BENCHMARK(BM_CompleteProcessCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

/* A thread that waits 10 ms at a time and does nothing else, measured like the feed thread. */
void BM_WakeEvery10msFloor(benchmark::State &State)
{
  for (auto _ : State) {
    std::atomic<bool> Stop{false};
    std::mutex Mutex;
    std::condition_variable Wake;
    std::thread Waker([&] {
      while (!Stop.load()) {
        std::unique_lock<std::mutex> Lock(Mutex);
        Wake.wait_for(Lock, std::chrono::milliseconds(10), [&] { return Stop.load(); });
      }
    });
    clockid_t Clock{};
    pthread_getcpuclockid(Waker.native_handle(), &Clock);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double Cpu0 = CpuSeconds(Clock);
    const auto Wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - Wall0).count();
    const double Cpu = CpuSeconds(Clock) - Cpu0;
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      Stop.store(true);
    }
    Wake.notify_all();
    Waker.join();
    State.SetIterationTime(Wall);
    State.counters["thread_cpu_percent"] = 100 * Cpu / Wall;
  }
}
BENCHMARK(BM_WakeEvery10msFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
