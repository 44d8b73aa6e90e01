// CombineUri and the MIME lookup, beside libcurl's URL parser resolving the
// same relative references (libcurl is opened at run time; its benchmark is
// skipped when the library is missing).
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <dlfcn.h>

#include <string>

#include "engine/files/mime_types.h"
#include "engine/files/uri.h"

using namespace zelmar;

namespace {

// Times resolving a relative reference against a base, once with CombineUri and once with libcurl
// on the same pairs, and separately times the MIME lookup on a few URLs. The benchmark argument is
// an index into the input table, so each registered range must stay within its table.
const std::pair<const char *, const char *> Cases[] = {
    {"http://example.org/a/b/c.x3d", "../textures/d.png"},
    {"http://example.org/a/b/c.x3d", "/e.png"},
    {"file:///home/user/game/data/level1.x3d", "gfx/hero%20cat.png"},
    {"https://example.org/a/b/c/d/scene.gltf", "../../buffers/mesh.bin"},
};

// Entry points found with dlsym; decltype takes their types from the curl header without linking
// to the library.
struct TCurl {
  void *Lib = nullptr;
  decltype(&curl_url) Url = nullptr;
  decltype(&curl_url_dup) Dup = nullptr;
  decltype(&curl_url_set) Set = nullptr;
  decltype(&curl_url_get) Get = nullptr;
  decltype(&curl_url_cleanup) Cleanup = nullptr;
  decltype(&curl_free) Free = nullptr;
  TCurl()
  {
    Lib = dlopen("libcurl.so.4", RTLD_LAZY);
    if (!Lib)
      return;
    Url = reinterpret_cast<decltype(Url)>(dlsym(Lib, "curl_url"));
    Dup = reinterpret_cast<decltype(Dup)>(dlsym(Lib, "curl_url_dup"));
    Set = reinterpret_cast<decltype(Set)>(dlsym(Lib, "curl_url_set"));
    Get = reinterpret_cast<decltype(Get)>(dlsym(Lib, "curl_url_get"));
    Cleanup = reinterpret_cast<decltype(Cleanup)>(dlsym(Lib, "curl_url_cleanup"));
    Free = reinterpret_cast<decltype(Free)>(dlsym(Lib, "curl_free"));
  }
  // False both when the library did not open, as the pointers then stay null, and when a single
  // symbol is missing.
  bool Ok() const { return Url && Dup && Set && Get && Cleanup && Free; }
};

void BM_CombineUri(benchmark::State &State)
{
  const auto &[base, rel] = Cases[State.range(0)];
  // The strings are built here so that their construction is not timed.
  const std::string b = base, r = rel;
  for (auto _ : State)
    benchmark::DoNotOptimize(CombineUri(b, r));
}
BENCHMARK(BM_CombineUri)->DenseRange(0, 3);

void BM_CurlResolve(benchmark::State &State)
{
  // Static, so the library is opened once and shared by all the cases.
  static TCurl curl;
  if (!curl.Ok()) {
    State.SkipWithError("libcurl.so.4 not available");
    return;
  }
  const auto &[base, rel] = Cases[State.range(0)];
  CURLU *baseHandle = curl.Url();
  // The base is parsed once, before the timing.
  curl.Set(baseHandle, CURLUPART_URL, base, 0);
  for (auto _ : State) {
    CURLU *h = curl.Dup(baseHandle);
    curl.Set(h, CURLUPART_URL, rel, 0);
    char *out = nullptr;
    curl.Get(h, CURLUPART_URL, &out, 0);
    benchmark::DoNotOptimize(out);
    // The string from curl_url_get belongs to the caller and must be released with curl_free.
    curl.Free(out);
    curl.Cleanup(h);
  }
  curl.Cleanup(baseHandle);
}
BENCHMARK(BM_CurlResolve)->DenseRange(0, 3);

void BM_UriMimeType(benchmark::State &State)
{
  const std::string urls[] = {"zelmar-data:/gfx/hero.png", "file:///x/scene.x3d.gz", "http://h/a/Notes.TXT"};
  const std::string &url = urls[State.range(0)];
  for (auto _ : State)
    benchmark::DoNotOptimize(UriMimeType(url));
}
BENCHMARK(BM_UriMimeType)->DenseRange(0, 2);

} // namespace
