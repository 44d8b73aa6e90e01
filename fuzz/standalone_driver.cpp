// A main for the fuzz targets without libFuzzer, for the quick run in every test
// pass: the target's LLVMFuzzerInitialize (when it has one), every input given
// (files, or directories read in name order), then a fixed number of inputs made
// from them by a deterministic mutation loop. The same arguments always run the
// same inputs, so a failure reproduces with the command line that showed it.
//
//   fuzz_<name> [-runs=N] [-seed=N] [-max_len=N] [-timeout=S] [-dict=FILE]
//               [-artifact_prefix=P] PATH...
//
// An input that crashes, trips a sanitizer or runs longer than -timeout seconds
// is written to <artifact_prefix>crash-<index> (or timeout-<index>) before the
// process ends. Coverage-guided fuzzing is scripts/fuzz.sh (clang + libFuzzer).

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *Argc, char ***Argv);

#if defined(__SANITIZE_ADDRESS__)
/* As libFuzzer's -malloc_limit_mb=512 and -rss_limit_mb=2048 in scripts/fuzz.sh:
   one allocation above 512 MiB, or a process above 2 GiB, is a finding. */
extern "C" const char *__asan_default_options()
{
  return "max_allocation_size_mb=512:hard_rss_limit_mb=2048";
}
#endif

namespace {

using TBytes = std::vector<std::uint8_t>;

// The input being run and where to save it when the process dies on it.
const TBytes *GCurrent = nullptr;
char GArtifact[4096];
char GTimeoutArtifact[4096];

void SaveCurrent(const char *FileName)
{
  if (!GCurrent || !FileName[0])
    return;
  const int Fd = open(FileName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (Fd < 0)
    return;
  std::size_t Done = 0;
  while (Done < GCurrent->size()) {
    const ssize_t N = write(Fd, GCurrent->data() + Done, GCurrent->size() - Done);
    if (N <= 0)
      break;
    Done += static_cast<std::size_t>(N);
  }
  close(Fd);
  const char Note[] = "fuzz driver: the failing input is in ";
  [[maybe_unused]] ssize_t Ignored = write(STDERR_FILENO, Note, sizeof(Note) - 1);
  Ignored = write(STDERR_FILENO, FileName, std::strlen(FileName));
  Ignored = write(STDERR_FILENO, "\n", 1);
}

void OnDeath()
{
  SaveCurrent(GArtifact);
}

extern "C" void OnFatalSignal(int Signal)
{
  SaveCurrent(GArtifact);
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

extern "C" void OnAlarm(int)
{
  const char Note[] = "fuzz driver: an input ran longer than the time limit\n";
  [[maybe_unused]] ssize_t Ignored = write(STDERR_FILENO, Note, sizeof(Note) - 1);
  SaveCurrent(GTimeoutArtifact);
  _exit(70);
}

/* splitmix64: small, fast, and the same sequence everywhere. */
class TRandom {
public:
  explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
  std::uint64_t Next()
  {
    std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
  }
  /* 0 .. N - 1; N > 0. */
  std::size_t Below(std::size_t N) { return static_cast<std::size_t>(Next() % N); }

private:
  std::uint64_t FState;
};

TBytes ReadFile(const std::filesystem::path &Path)
{
  std::ifstream F(Path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

int HexValue(char C)
{
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return -1;
}

/* The tokens of a libFuzzer dictionary: one "quoted" token a line, with \\, \" and \xNN. */
std::vector<TBytes> ReadDictionary(const std::string &FileName)
{
  std::vector<TBytes> Tokens;
  std::ifstream F(FileName);
  std::string Line;
  while (std::getline(F, Line)) {
    const std::size_t Open = Line.find('"');
    const std::size_t Close = Line.rfind('"');
    if (Line.empty() || Line[0] == '#' || Open == std::string::npos || Close <= Open)
      continue;
    TBytes Token;
    for (std::size_t I = Open + 1; I < Close; ++I) {
      if (Line[I] == '\\' && I + 1 < Close) {
        ++I;
        if (Line[I] == 'x' && I + 2 < Close && HexValue(Line[I + 1]) >= 0 && HexValue(Line[I + 2]) >= 0) {
          Token.push_back(static_cast<std::uint8_t>(HexValue(Line[I + 1]) * 16 + HexValue(Line[I + 2])));
          I += 2;
          continue;
        }
      }
      Token.push_back(static_cast<std::uint8_t>(Line[I]));
    }
    if (!Token.empty())
      Tokens.push_back(std::move(Token));
  }
  return Tokens;
}

class TMutator {
public:
  TMutator(std::uint64_t Seed, std::size_t MaxLen, const std::vector<TBytes> &Inputs,
           const std::vector<TBytes> &Dictionary)
      : FRandom(Seed), FMaxLen(MaxLen), FInputs(Inputs), FDictionary(Dictionary)
  {
  }

  /* One to four edits of Data. */
  void Mutate(TBytes &Data)
  {
    const std::size_t Edits = 1 + FRandom.Below(4);
    for (std::size_t I = 0; I < Edits; ++I)
      Edit(Data);
    if (Data.size() > FMaxLen)
      Data.resize(FMaxLen);
  }

private:
  TRandom FRandom;
  std::size_t FMaxLen;
  const std::vector<TBytes> &FInputs;
  const std::vector<TBytes> &FDictionary;

  std::uint8_t Interesting()
  {
    static constexpr std::uint8_t Values[] = {0, 1, 0x7f, 0x80, 0xff, 0xfe, 0x10, 0x20, '0', '9', '-', '<'};
    return Values[FRandom.Below(std::size(Values))];
  }

  void Insert(TBytes &Data, const std::uint8_t *From, std::size_t Count)
  {
    const std::size_t At = FRandom.Below(Data.size() + 1);
    Data.insert(Data.begin() + static_cast<std::ptrdiff_t>(At), From, From + Count);
  }

  void Edit(TBytes &Data)
  {
    switch (FRandom.Below(Data.empty() ? 3 : 11)) {
    case 0: { // insert a byte
      const std::uint8_t B = static_cast<std::uint8_t>(FRandom.Next());
      Insert(Data, &B, 1);
      break;
    }
    case 1: // insert a dictionary token, or an interesting byte
      if (!FDictionary.empty()) {
        const TBytes &T = FDictionary[FRandom.Below(FDictionary.size())];
        Insert(Data, T.data(), T.size());
      } else {
        const std::uint8_t B = Interesting();
        Insert(Data, &B, 1);
      }
      break;
    case 2: { // splice in a piece of another input
      const TBytes &Other = FInputs[FRandom.Below(FInputs.size())];
      if (Other.empty())
        break;
      const std::size_t From = FRandom.Below(Other.size());
      const std::size_t Count = 1 + FRandom.Below(std::min<std::size_t>(Other.size() - From, 64));
      Insert(Data, Other.data() + From, Count);
      break;
    }
    case 3: // flip a bit
      Data[FRandom.Below(Data.size())] ^= static_cast<std::uint8_t>(1u << FRandom.Below(8));
      break;
    case 4: // a random byte
      Data[FRandom.Below(Data.size())] = static_cast<std::uint8_t>(FRandom.Next());
      break;
    case 5: // an interesting byte
      Data[FRandom.Below(Data.size())] = Interesting();
      break;
    case 6: { // an interesting 32-bit value, either byte order
      static constexpr std::uint32_t Values[] = {0,          1,      0x7fffffff, 0x80000000,
                                                 0xffffffff, 0xffff, 0x10000,    4096};
      const std::uint32_t V = Values[FRandom.Below(std::size(Values))];
      const bool Big = FRandom.Below(2) == 1;
      const std::size_t At = FRandom.Below(Data.size());
      for (std::size_t I = 0; I < 4 && At + I < Data.size(); ++I)
        Data[At + I] = static_cast<std::uint8_t>(V >> (8 * (Big ? 3 - I : I)));
      break;
    }
    case 7: { // add a small number to a byte
      std::uint8_t &B = Data[FRandom.Below(Data.size())];
      B = static_cast<std::uint8_t>(B + 1 + FRandom.Below(16) - 8);
      break;
    }
    case 8: { // erase a range
      const std::size_t At = FRandom.Below(Data.size());
      const std::size_t Count = 1 + FRandom.Below(std::min<std::size_t>(Data.size() - At, 32));
      Data.erase(Data.begin() + static_cast<std::ptrdiff_t>(At),
                 Data.begin() + static_cast<std::ptrdiff_t>(At + Count));
      break;
    }
    case 9: { // repeat a range
      const std::size_t At = FRandom.Below(Data.size());
      const std::size_t Count = 1 + FRandom.Below(std::min<std::size_t>(Data.size() - At, 32));
      const TBytes Piece(Data.begin() + static_cast<std::ptrdiff_t>(At),
                         Data.begin() + static_cast<std::ptrdiff_t>(At + Count));
      Insert(Data, Piece.data(), Piece.size());
      break;
    }
    default: // cut the end
      Data.resize(FRandom.Below(Data.size()));
      break;
    }
  }
};

bool Option(const char *Arg, const char *Name, std::string &Value)
{
  const std::size_t N = std::strlen(Name);
  if (std::strncmp(Arg, Name, N) != 0 || Arg[N] != '=')
    return false;
  Value = Arg + N + 1;
  return true;
}

[[noreturn]] void Usage(const char *Program)
{
  std::fprintf(stderr,
               "usage: %s [-runs=N] [-seed=N] [-max_len=N] [-timeout=S] [-dict=FILE] [-artifact_prefix=P] "
               "PATH...\n",
               Program);
  std::exit(2);
}

unsigned long long Number(const char *Program, const std::string &Text)
{
  char *End = nullptr;
  const unsigned long long N = std::strtoull(Text.c_str(), &End, 10);
  if (Text.empty() || *End != '\0')
    Usage(Program);
  return N;
}

} // namespace

int main(int Argc, char **Argv)
{
  if (LLVMFuzzerInitialize)
    LLVMFuzzerInitialize(&Argc, &Argv);

  std::size_t Runs = 2000, MaxLen = 1 << 20;
  std::uint64_t Seed = 1;
  unsigned Timeout = 20;
  std::string DictionaryFile, ArtifactPrefix;
  std::vector<std::filesystem::path> Paths;
  for (int I = 1; I < Argc; ++I) {
    std::string Value;
    if (Option(Argv[I], "-runs", Value))
      Runs = Number(Argv[0], Value);
    else if (Option(Argv[I], "-seed", Value))
      Seed = Number(Argv[0], Value);
    else if (Option(Argv[I], "-max_len", Value))
      MaxLen = std::max<std::size_t>(1, Number(Argv[0], Value));
    else if (Option(Argv[I], "-timeout", Value))
      Timeout = static_cast<unsigned>(Number(Argv[0], Value));
    else if (Option(Argv[I], "-dict", Value))
      DictionaryFile = Value;
    else if (Option(Argv[I], "-artifact_prefix", Value))
      ArtifactPrefix = Value;
    else if (Argv[I][0] == '-')
      Usage(Argv[0]);
    else
      Paths.emplace_back(Argv[I]);
  }

  std::vector<TBytes> Inputs;
  for (const auto &Path : Paths) {
    std::vector<std::filesystem::path> Files;
    if (std::filesystem::is_directory(Path)) {
      for (const auto &Entry : std::filesystem::directory_iterator(Path))
        if (Entry.is_regular_file())
          Files.push_back(Entry.path());
      std::sort(Files.begin(), Files.end());
    } else
      Files.push_back(Path);
    for (const auto &F : Files) {
      Inputs.push_back(ReadFile(F));
      if (Inputs.back().size() > MaxLen)
        Inputs.back().resize(MaxLen);
    }
  }
  if (Inputs.empty())
    Inputs.emplace_back(); // mutations grow from the empty input
  const std::vector<TBytes> Dictionary =
      DictionaryFile.empty() ? std::vector<TBytes>() : ReadDictionary(DictionaryFile);

#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(&OnDeath);
#endif
  std::signal(SIGSEGV, &OnFatalSignal);
  std::signal(SIGABRT, &OnFatalSignal);
  std::signal(SIGFPE, &OnFatalSignal);
  std::signal(SIGBUS, &OnFatalSignal);
  std::signal(SIGALRM, &OnAlarm);

  const auto Start = std::chrono::steady_clock::now();
  auto RunOne = [&](const TBytes &Data, std::size_t Index) {
    std::snprintf(GArtifact, sizeof(GArtifact), "%scrash-%zu", ArtifactPrefix.c_str(), Index);
    std::snprintf(GTimeoutArtifact, sizeof(GTimeoutArtifact), "%stimeout-%zu", ArtifactPrefix.c_str(), Index);
    GCurrent = &Data;
    alarm(Timeout);
    // A copy of exactly Size bytes, so that reading past the end is caught.
    const auto Copy = std::make_unique<std::uint8_t[]>(Data.size());
    std::copy(Data.begin(), Data.end(), Copy.get());
    LLVMFuzzerTestOneInput(Copy.get(), Data.size());
    alarm(0);
    GCurrent = nullptr;
  };

  std::size_t Index = 0;
  for (const TBytes &Input : Inputs)
    RunOne(Input, Index++);
  TMutator Mutator(Seed, MaxLen, Inputs, Dictionary);
  for (std::size_t I = 0; I < Runs; ++I) {
    TBytes Data = Inputs[I % Inputs.size()];
    Mutator.Mutate(Data);
    RunOne(Data, Index++);
  }

  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::printf("%s: %zu inputs and %zu mutations (seed %llu) in %.2f s\n", Argv[0], Inputs.size(), Runs,
              static_cast<unsigned long long>(Seed), Seconds);
  return 0;
}
