// Loading a 1 MB configuration file (save slots and settings) through
// TZelmarConfig::Load, beside a bare pugixml parse of the same file (read from
// disk by pugixml, and from memory).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <pugixml.hpp>
#include <unistd.h>

#include "engine/files/config.h"
#include "engine/files/uri.h"

using namespace zelmar;

namespace {

/* A configuration of about 1 MB, written once per run. */
struct TConfigFile {
  std::string FileName;
  std::string Url;
  std::string Contents;
  TConfigFile()
  {
    FileName = (std::filesystem::temp_directory_path() /
                ("zelmar_bench_config_" + std::to_string(getpid()) + ".conf"))
                   .string();
    // The same path in the form TZelmarConfig::Load takes; the pugixml benchmark opens FileName
    // itself.
    Url = FilenameToUriSafe(FileName);
    // Process ids are reused, so a file left by an earlier run could bear this name; its values
    // would be loaded below and mix with the new ones.
    std::remove(FileName.c_str());
    {
      TZelmarConfig c(nullptr);
      c.Load(Url);
      c.SetValue("twist", "none");
      c.SetValueInteger("active_slot", 2);
      // The whole document is serialised before each slot to test its size, which is slow but
      // happens before any timing. The loop ends after the first slot that brings the text to
      // 1,000,000 bytes.
      for (int slot = 0; c.SaveToString().size() < 1000000; ++slot) {
        const std::string p = "slot" + std::to_string(slot) + "/";
        // The values follow from the indices, so each run writes the same settings. Slot 2 gets
        // best_wave 6, tokens 34 and endless true; its level 5 gets 1 star, score 6172 (5 * 1234 +
        // 2) and "hard".
        c.SetValueInteger(p + "best_wave", slot * 3);
        c.SetValueInteger(p + "tokens", slot * 17);
        c.SetValueBoolean(p + "endless", slot % 2 == 0);
        c.SetValue(p + "costume", "costume " + std::to_string(slot));
        for (int level = 0; level < 40; ++level) {
          const std::string l = p + "levels/level" + std::to_string(level) + "/";
          c.SetValueInteger(l + "stars", level % 4);
          c.SetValueInteger(l + "score", level * 1234 + slot);
          c.SetValue(l + "difficulty", level % 2 ? "hard" : "normal");
        }
      }
      c.Save();
    }
    // Read back in binary, so that Contents holds the bytes on disk and its size serves as the
    // byte count in all three benchmarks.
    std::ifstream in(FileName, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Contents = ss.str();
  }
  ~TConfigFile() { std::remove(FileName.c_str()); }
};

TConfigFile &File()
{
  // Built on the first call, which each benchmark makes ahead of its timed loop; the destructor
  // deletes the file at program exit.
  static TConfigFile file;
  return file;
}

void BM_ConfigLoad(benchmark::State &State)
{
  const TConfigFile &f = File();
  for (auto _ : State) {
    // A new object in each iteration, so no load meets the values of the previous one. Its
    // construction and destruction are timed too.
    TZelmarConfig c(nullptr);
    c.Load(f.Url);
    benchmark::DoNotOptimize(c.Document());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(f.Contents.size()));
}
BENCHMARK(BM_ConfigLoad)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoadFile(benchmark::State &State)
{
  const TConfigFile &f = File();
  for (auto _ : State) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_file(f.FileName.c_str());
    if (!r)
      State.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.document_element());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(f.Contents.size()));
}
BENCHMARK(BM_PugixmlLoadFile)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseMemory(benchmark::State &State)
{
  const TConfigFile &f = File();
  for (auto _ : State) {
    pugi::xml_document doc;
    // load_buffer parses a private copy and leaves Contents intact for the next iteration; the
    // time includes that copy.
    const pugi::xml_parse_result r = doc.load_buffer(f.Contents.data(), f.Contents.size());
    if (!r)
      State.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.document_element());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(f.Contents.size()));
}
BENCHMARK(BM_PugixmlParseMemory)->Unit(benchmark::kMillisecond);

} // namespace
