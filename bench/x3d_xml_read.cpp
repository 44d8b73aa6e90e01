// Reading the X3D XML encoding: a generated file of 100,000 nodes with fields (Transforms
// holding Shapes with Appearance, Material, IndexedFaceSet and Coordinate, DEF names, every
// tenth Appearance a USE) read by LoadX3DXmlFromStream into a node graph, beside a bare
// pugixml parse of the same bytes with the options the engine uses. The goal: the engine's
// reading at most 3x the bare parse.
//
// BM_X3DXmlReadRatio runs the two in alternating rounds and reports the minimum CPU time of
// each (the thread's CPU clock, the reading on one thread; freeing the graph and the
// document not counted) and their ratio; BM_X3DXmlReadRatioWall the same by the steady clock (a read on two
// threads counts whole, its waiting too), beside the CPU time of the process's threads in such a read and the
// steady clock's time of a read on one thread (the two-thread reading off), and the median of each round's
// read over the bare parse just before it (pair_median); the next two report each alone in the usual form,
// and BM_X3DXmlReadOneGroup the engine's reading of the same nodes under one Group.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"

using namespace zelmar;

namespace {

constexpr int GroupNodes = 6; // Transform, Shape, Appearance, Material, IndexedFaceSet, Coordinate
constexpr int Groups = 100000 / GroupNodes + 1;

/* The file; OneGroup: its groups inside one Group, as many files hold their scene. */
std::string MakeText(bool OneGroup)
{
  std::string S = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<X3D profile=\"Interchange\" version=\"3.2\">\n<head>\n"
                  "<meta name=\"generator\" content=\"bench\"/>\n</head>\n<Scene>\n";
  if (OneGroup)
    S += "<Group>\n";
  for (int G = 0; G < Groups; ++G) {
    const std::string N = std::to_string(G), F = std::to_string(G % 10);
    S += "<Transform DEF=\"T" + N + "\" translation=\"" + N + " 0." + F + " -" + F +
         "\" rotation=\"0 1 0 0." + F + "\" scale=\"1 1 1\">\n<Shape>\n";
    if (G % 10 == 1)
      S += "<Appearance USE=\"A" + std::to_string(G - 1) + "\"/>\n";
    else
      S += "<Appearance DEF=\"A" + N + "\"><Material diffuseColor=\"0.8 0.2 0." + F +
           "\" transparency=\"0.25\" shininess=\"0.5\"/></Appearance>\n";
    S += "<IndexedFaceSet solid=\"false\" creaseAngle=\"0.5\" coordIndex=\"0 1 2 3 -1 4 5 6 7 -1\">"
         "<Coordinate point=\"0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1, 0 1 " +
         F + "\"/></IndexedFaceSet>\n</Shape>\n</Transform>\n";
  }
  if (OneGroup)
    S += "</Group>\n";
  S += "</Scene>\n</X3D>\n";
  return S;
}

const std::string &Text()
{
  static const std::string T = MakeText(false);
  return T;
}

const std::string &OneGroupText()
{
  static const std::string T = MakeText(true);
  return T;
}

/* Nodes in the file (USE included once: every tenth group shares an Appearance and its Material). */
double NodeCount()
{
  return double(Groups) * GroupNodes - 2.0 * ((Groups + 8) / 10);
}

double ClockSeconds(clockid_t Clock)
{
  timespec T;
  clock_gettime(Clock, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

double ThreadSeconds()
{
  return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double WallSeconds()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/* The CPU time of every thread of the process. */
double ProcessSeconds()
{
  return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

constexpr unsigned PugiOptions = pugi::parse_default | pugi::parse_comments;

/* Seconds of one bare pugixml parse (freeing the document not counted). */
double PugixmlRound(benchmark::State &State, double (*Clock)() = ThreadSeconds)
{
  const std::string &T = Text();
  pugi::xml_document Doc;
  const double Start = Clock();
  if (!Doc.load_buffer(T.data(), T.size(), PugiOptions, pugi::encoding_auto))
    State.SkipWithError("pugixml parse failed");
  benchmark::DoNotOptimize(Doc.document_element());
  return Clock() - Start;
}

/* Seconds of one engine read of T (freeing the graph not counted). */
double EngineRound(const std::string &T = Text(), double (*Clock)() = ThreadSeconds)
{
  TReadOnlyMemoryStream Stream(T.data(), static_cast<Int64>(T.size()));
  const double Start = Clock();
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DXmlFromStream(Stream, ""));
  const double Result = Clock() - Start;
  benchmark::DoNotOptimize(Root.get());
  return Result;
}

/* The two-thread reading off for a scope: the benchmarks timed by the thread's CPU clock
   measure the read on one thread (and callgrind, collecting under LoadX3DXmlFromStream,
   sees all of it). */
class TOneThreadRead {
public:
  TOneThreadRead() : FThreshold(X3DXmlParallelThreshold()) { SetX3DXmlParallelThreshold(-1); }
  ~TOneThreadRead() { SetX3DXmlParallelThreshold(FThreshold); }
  TOneThreadRead(const TOneThreadRead &) = delete;
  TOneThreadRead &operator=(const TOneThreadRead &) = delete;

private:
  Int64 FThreshold;
};

void BM_X3DXmlReadRatio(benchmark::State &State)
{
  const TOneThreadRead OneThread;
  double Pugi = 1e30, Engine = 1e30;
  for (auto _ : State)
    for (int Round = 0; Round < 5; ++Round) {
      Pugi = std::min(Pugi, PugixmlRound(State));
      Engine = std::min(Engine, EngineRound());
    }
  State.counters["bytes"] = double(Text().size());
  State.counters["nodes"] = NodeCount();
  State.counters["pugixml_ms"] = Pugi * 1e3;
  State.counters["engine_ms"] = Engine * 1e3;
  State.counters["engine/pugixml"] = Engine / Pugi;
}
BENCHMARK(BM_X3DXmlReadRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_X3DXmlReadRatioWall(benchmark::State &State)
{
  double Pugi = 1e30, Engine = 1e30, EngineCpu = 1e30, OneThread = 1e30;
  // Each round's read against the bare parse just before it: on a machine whose speed
  // drifts, the median of these pairs holds better than the ratio of the minima.
  std::vector<double> Pairs;
  for (auto _ : State)
    for (int Round = 0; Round < 7; ++Round) {
      const double RoundPugi = PugixmlRound(State, WallSeconds);
      const double RoundEngine = EngineRound(Text(), WallSeconds);
      Pairs.push_back(RoundEngine / RoundPugi);
      Pugi = std::min(Pugi, RoundPugi);
      Engine = std::min(Engine, RoundEngine);
      EngineCpu = std::min(EngineCpu, EngineRound(Text(), ProcessSeconds));
      const TOneThreadRead OneThreadOnly;
      OneThread = std::min(OneThread, EngineRound(Text(), WallSeconds));
    }
  std::sort(Pairs.begin(), Pairs.end());
  State.counters["pair_median"] = Pairs.empty() ? 0 : Pairs[Pairs.size() / 2];
  State.counters["pugixml_ms"] = Pugi * 1e3;
  State.counters["engine_ms"] = Engine * 1e3;
  State.counters["engine_cpu_ms"] = EngineCpu * 1e3;
  State.counters["one_thread_ms"] = OneThread * 1e3;
  State.counters["engine/pugixml"] = Engine / Pugi;
  State.counters["one_thread/pugixml"] = OneThread / Pugi;
}
BENCHMARK(BM_X3DXmlReadRatioWall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PugixmlParse(benchmark::State &State)
{
  for (auto _ : State) {
    State.SetIterationTime(PugixmlRound(State));
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text().size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_X3DXmlRead(benchmark::State &State)
{
  const TOneThreadRead OneThread;
  for (auto _ : State)
    State.SetIterationTime(EngineRound());
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text().size()));
  State.counters["nodes"] = NodeCount();
}
BENCHMARK(BM_X3DXmlRead)->Unit(benchmark::kMillisecond)->UseManualTime();

/* The same nodes under one Group: the walk's top level holds one element. */
void BM_X3DXmlReadOneGroup(benchmark::State &State)
{
  for (auto _ : State)
    State.SetIterationTime(EngineRound(OneGroupText()));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * OneGroupText().size()));
  State.counters["nodes"] = NodeCount() + 1;
}
BENCHMARK(BM_X3DXmlReadOneGroup)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
