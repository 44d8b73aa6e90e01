// The triangle octree's closest-hit ray query beside a brute-force loop over the same
// triangles, for a terrain-like mesh (a height field) of Size x Size x 2 triangles.
// Size 708 gives about 1M triangles: the build (goal: at most 1 s) and incoherent rays
// (random origins and directions; goal: at least 0.5 M rays per second on one core).
//
// Beside them, Embree 3 (when the build found it) on the same triangles and rays: its
// build and its closest-hit rays, and BM_Compare_Embree, which times both in alternating
// rounds (process CPU time, the minimum of the rounds; Embree on one thread) and checks
// every incoherent ray's answer against Embree's. Answers agree when both miss, or both
// hit the same triangle at the same distance within PlaneTolerance (below). Both hitting
// different triangles at such a distance is a tie (a ray through an edge or vertex shared
// by two triangles): allowed and counted apart. Anything else is a disagreement, counted
// and printed. The octree's first ray query after the build, which makes the triangles'
// line records and the leaves' box codes, is timed apart (octree_first_query_s): neither
// in the build nor in the rays. BM_LeafFilter_OnAgainstOff times the leaf box filter on
// against off in one process; BM_RayIncoherent_ColdAgainstWarm the incoherent rays with
// their lines in memory against the same rays again with them in the caches;
// BM_RayIncoherent_TrainedAgainstUntrained, with every line in memory, the rays the
// branch predictor has not seen against the same rays once it has learnt them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/scene/triangle_octree.h"

#ifdef ZELMAR_BENCH_EMBREE
#include <embree3/rtcore.h>
#endif

using namespace zelmar;

namespace {

std::unique_ptr<TTriangleOctree> BuildOctree(const std::vector<TTriangle3> &Triangles, const TBox3D &Box,
                                             const TOctreeLimits &Limits = TOctreeLimits{10, 32})
{
  auto Tree = std::make_unique<TTriangleOctree>(Limits, Box);
  // As a shape builds it; ZELMAR_BENCH_OCTREE_SPLIT_ALL=1 halves every axis of every node
  // (the tree before, for side-by-side figures in one binary).
  const char *SplitAll = std::getenv("ZELMAR_BENCH_OCTREE_SPLIT_ALL");
  Tree->SetSplitsOnlyWorthwhileAxes(!(SplitAll && std::string(SplitAll) == "1"));
  Tree->Triangles().reserve(Triangles.size());
  Tree->BeginAddingTriangles();
  for (const TTriangle3 &T : Triangles)
    Tree->AddItemTriangle(nullptr, T, TTriangle3{}, TTriangle4{}, TFaceIndex{-1, -1});
  Tree->EndAddingTriangles();
  return Tree;
}

struct TMesh {
  std::vector<TTriangle3> Triangles;
  std::unique_ptr<TTriangleOctree> Tree;
  std::vector<TVector3> Origins, Directions;
};

TMesh MakeMesh(int Size)
{
  TMesh M;
  auto Height = [](float X, float Z) { return std::sin(X * 0.3f) * std::cos(Z * 0.2f) * 2; };
  for (int X = 0; X < Size; ++X)
    for (int Z = 0; Z < Size; ++Z) {
      const TVector3 A(float(X), Height(float(X), float(Z)), float(Z));
      const TVector3 B(float(X + 1), Height(float(X + 1), float(Z)), float(Z));
      const TVector3 C(float(X), Height(float(X), float(Z + 1)), float(Z + 1));
      const TVector3 D(float(X + 1), Height(float(X + 1), float(Z + 1)), float(Z + 1));
      M.Triangles.push_back(Triangle3(A, B, C));
      M.Triangles.push_back(Triangle3(B, D, C));
    }
  M.Tree = BuildOctree(M.Triangles, Box3D(TVector3(0, -3, 0), TVector3(float(Size), 3, float(Size))));
  std::mt19937 Random(4);
  std::uniform_real_distribution<float> P(0, float(Size)), Dir(-1, 1);
  for (int I = 0; I < 1024; ++I) {
    M.Origins.push_back(TVector3(P(Random), 5, P(Random)));
    M.Directions.push_back(TVector3(Dir(Random), -1, Dir(Random)));
  }
  return M;
}

const TMesh &Mesh(int Size)
{
  static std::unique_ptr<TMesh> Cached;
  static int CachedSize = -1;
  if (CachedSize != Size) {
    Cached = std::make_unique<TMesh>(MakeMesh(Size));
    CachedSize = Size;
    // The first segment or ray query makes the triangles' line records: not in the
    // timings of the queries.
    Cached->Tree->IsRayCollision(TVector3(0, 5, 0), TVector3(0, -1, 0), nullptr, false, nullptr);
  }
  return *Cached;
}

void BM_RayClosest_Octree(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  std::size_t I = 0, Hits = 0;
  for (auto _ : State) {
    Single Distance;
    Hits += M.Tree->RayCollision(Distance, M.Origins[I], M.Directions[I], true, nullptr, false, nullptr) !=
            nullptr;
    benchmark::DoNotOptimize(Distance);
    I = (I + 1) % M.Origins.size();
  }
  State.counters["hits"] = double(Hits) / double(State.iterations());
}

void BM_RayClosest_BruteForce(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  std::vector<TVector4> Planes;
  for (const TTriangle3 &T : M.Triangles)
    Planes.push_back(T.Plane());
  std::size_t I = 0, Hits = 0;
  for (auto _ : State) {
    bool Found = false;
    Single Best = 0;
    for (std::size_t K = 0; K < M.Triangles.size(); ++K) {
      TVector3 Point;
      Single T;
      if (TryTriangleRayCollision(Point, T, M.Triangles[K], Planes[K], M.Origins[I], M.Directions[I]) &&
          (!Found || T < Best)) {
        Found = true;
        Best = T;
      }
    }
    Hits += Found;
    benchmark::DoNotOptimize(Best);
    I = (I + 1) % M.Origins.size();
  }
  State.counters["hits"] = double(Hits) / double(State.iterations());
}

void BM_Build_Octree(benchmark::State &State)
{
  for (auto _ : State)
    benchmark::DoNotOptimize(MakeMesh(int(State.range(0))).Tree->TotalLeafNodes());
}

/* The tree build alone, over triangles made beforehand (the freeing of the tree is not
   timed). Beside the time, per build: the fewest user and system seconds and page
   faults of the process (system time is mostly the kernel clearing fresh pages). */
void BM_Build_OctreeOnly(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  const TBox3D Box = M.Tree->TreeRoot()->Box();
  double UserSeconds = 1e30, SystemSeconds = 1e30, PageFaults = 1e30;
  auto Seconds = [](const timeval &T) { return double(T.tv_sec) + double(T.tv_usec) * 1e-6; };
  for (auto _ : State) {
    rusage Before, After;
    getrusage(RUSAGE_SELF, &Before);
    std::unique_ptr<TTriangleOctree> Tree = BuildOctree(M.Triangles, Box);
    getrusage(RUSAGE_SELF, &After);
    benchmark::DoNotOptimize(Tree->TotalLeafNodes());
    UserSeconds = std::min(UserSeconds, Seconds(After.ru_utime) - Seconds(Before.ru_utime));
    SystemSeconds = std::min(SystemSeconds, Seconds(After.ru_stime) - Seconds(Before.ru_stime));
    PageFaults = std::min(PageFaults, double(After.ru_minflt - Before.ru_minflt));
    State.PauseTiming();
    Tree.reset();
    State.ResumeTiming();
  }
  State.counters["user_s"] = UserSeconds;
  State.counters["system_s"] = SystemSeconds;
  State.counters["page_faults"] = PageFaults;
  State.counters["triangles"] = double(M.Triangles.size());
  State.counters["leaves"] = double(M.Tree->TotalLeafNodes());
  State.counters["nonleaves"] = double(M.Tree->TotalNonLeafNodes());
  State.counters["duplication"] = double(M.Tree->TotalItemsInLeafs()) / double(M.Triangles.size());
}

/* Rays from random points about the terrain of Size in random directions, each query
   a new ray (no coherence between consecutive rays). */
void IncoherentRays(int Size, std::vector<TVector3> &Origins, std::vector<TVector3> &Directions)
{
  std::mt19937 Random(7);
  std::uniform_real_distribution<float> P(0, float(Size)), Dir(-1, 1), Height(-2.5f, 6);
  for (int I = 0; I < 65536; ++I) {
    Origins.push_back(TVector3(P(Random), Height(Random), P(Random)));
    Directions.push_back(TVector3(Dir(Random), Dir(Random), Dir(Random)));
  }
}

/* Times the incoherent rays of Size, one first-hit query each, against Tree. */
void TimeIncoherentRays(benchmark::State &State, TTriangleOctree &Tree, int Size)
{
  std::vector<TVector3> Origins, Directions;
  IncoherentRays(Size, Origins, Directions);
  std::size_t I = 0, Hits = 0;
  const Integer TestsBefore = TriangleTestsCounter;
  for (auto _ : State) {
    Single Distance;
    Hits += Tree.RayCollision(Distance, Origins[I], Directions[I], true, nullptr, false, nullptr) != nullptr;
    benchmark::DoNotOptimize(Distance);
    I = (I + 1) % Origins.size();
  }
  State.counters["hits"] = double(Hits) / double(State.iterations());
  State.counters["tests_per_ray"] = double(TriangleTestsCounter - TestsBefore) / double(State.iterations());
  State.counters["rays_per_second"] =
      benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_RayIncoherent_Octree(benchmark::State &State)
{
  TimeIncoherentRays(State, *Mesh(int(State.range(0))).Tree, int(State.range(0)));
}

/* The same rays against a tree of other limits (MaxDepth, LeafCapacity): 10, 32 is a
   shape's default, which its owner may change. The benchmark mesh's box is 708 x 6 x 708
   and every node halves all three axes, so deep leaves are thin slabs that each triangle
   crosses many of; shallower trees or larger leaves trade that duplication for more
   items per leaf. */
void BM_RayIncoherent_OctreeLimits(benchmark::State &State)
{
  const int Size = int(State.range(0));
  const TMesh &M = Mesh(Size);
  const auto Tree = BuildOctree(M.Triangles, M.Tree->TreeRoot()->Box(),
                                TOctreeLimits{Integer(State.range(1)), Integer(State.range(2))});
  Tree->IsRayCollision(TVector3(0, 5, 0), TVector3(0, -1, 0), nullptr, false, nullptr);
  TimeIncoherentRays(State, *Tree, Size);
  State.counters["leaves"] = double(Tree->TotalLeafNodes());
  State.counters["duplication"] = double(Tree->TotalItemsInLeafs()) / double(M.Triangles.size());
}

/* The same rays as BM_RayIncoherent_Octree, but only the first 16 of them, again and
   again: the tree parts they read stay in the caches, so this times the work without
   the waits on memory. */
void BM_RayIncoherentCached_Octree(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  std::vector<TVector3> Origins, Directions;
  IncoherentRays(int(State.range(0)), Origins, Directions);
  std::size_t I = 0;
  for (auto _ : State) {
    Single Distance;
    benchmark::DoNotOptimize(
        M.Tree->RayCollision(Distance, Origins[I], Directions[I], true, nullptr, false, nullptr));
    benchmark::DoNotOptimize(Distance);
    I = (I + 1) % 16;
  }
}

double ThreadCpuSeconds()
{
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

/* A ray's answer, for comparing two runs of the same rays. */
struct TRayAnswer {
  PTriangle Triangle;
  Single Distance;
  TVector3 Point;
};

/* Thread CPU seconds of answering Count rays from First into Out. */
double AnswerRays(TTriangleOctree &Tree, const std::vector<TVector3> &Origins,
                  const std::vector<TVector3> &Directions, std::size_t First, std::size_t Count,
                  TRayAnswer *Out)
{
  const double Start = ThreadCpuSeconds();
  for (std::size_t I = 0; I < Count; ++I) {
    TRayAnswer &A = Out[I];
    A.Triangle = Tree.RayCollision(A.Point, A.Distance, Origins[First + I], Directions[First + I], true,
                                   nullptr, false, nullptr);
  }
  return ThreadCpuSeconds() - Start;
}

/* How many of Count answers differ: triangle, distance or point. */
std::size_t AnswerMismatches(const TRayAnswer *A, const TRayAnswer *B, std::size_t Count)
{
  std::size_t Result = 0;
  for (std::size_t I = 0; I < Count; ++I)
    Result += A[I].Triangle != B[I].Triangle ||
              (A[I].Triangle &&
               (A[I].Distance != B[I].Distance || !TVector3::PerfectlyEquals(A[I].Point, B[I].Point)));
  return Result;
}

double Quantile(std::vector<double> V, double Q)
{
  std::sort(V.begin(), V.end());
  return V[std::size_t(Q * double(V.size() - 1))];
}

/* The counters of block pairs: Second's time to First's (median and quartiles), the
   median ns per ray of each, and the answers that differed. */
void BlockPairCounters(benchmark::State &State, const std::string &First, const std::string &Second,
                       const std::vector<double> &Ratios, const std::vector<double> (&Times)[2],
                       std::size_t Block, std::size_t Mismatches)
{
  const std::string Ratio = Second + "_to_" + First;
  State.counters[Ratio] = Quantile(Ratios, 0.5);
  State.counters[Ratio + "_q1"] = Quantile(Ratios, 0.25);
  State.counters[Ratio + "_q3"] = Quantile(Ratios, 0.75);
  State.counters[First + "_ns_per_ray"] = Quantile(Times[0], 0.5) / double(Block) * 1e9;
  State.counters[Second + "_ns_per_ray"] = Quantile(Times[1], 0.5) / double(Block) * 1e9;
  State.counters["mismatches"] = double(Mismatches);
}

/* The leaf box filter on against off in one process (small differences drown in the
   noise between processes on a shared machine): blocks of 2048 of the incoherent rays,
   each block pair timed with the filter on and off in alternating order (thread CPU
   time), every ray's triangle, point and distance compared. on_to_off is the median
   ratio of the block pairs' times, with its quartiles. */
void BM_LeafFilter_OnAgainstOff(benchmark::State &State)
{
  const int Size = int(State.range(0));
  TTriangleOctree &Tree = *Mesh(Size).Tree;
  std::vector<TVector3> Origins, Directions;
  IncoherentRays(Size, Origins, Directions);
  constexpr std::size_t Block = 2048, Pairs = 120;
  std::vector<TRayAnswer> Answers[2];
  Answers[0].resize(Block);
  Answers[1].resize(Block);
  std::vector<double> Ratios, Times[2];
  std::size_t Mismatches = 0;
  for (auto _ : State) {
    for (std::size_t Pair = 0; Pair < Pairs; ++Pair) {
      const std::size_t First = (Pair / 2 * Block) % Origins.size();
      double Seconds[2];
      for (std::size_t Turn = 0; Turn < 2; ++Turn) {
        const std::size_t Filter = (Pair + Turn) % 2;
        Tree.SetLineLeafFilter(Filter != 0);
        Seconds[Filter] = AnswerRays(Tree, Origins, Directions, First, Block, Answers[Filter].data());
      }
      Mismatches += AnswerMismatches(Answers[0].data(), Answers[1].data(), Block);
      Ratios.push_back(Seconds[1] / Seconds[0]);
      Times[0].push_back(Seconds[0]);
      Times[1].push_back(Seconds[1]);
    }
  }
  Tree.SetLineLeafFilter(true);
  BlockPairCounters(State, "off", "on", Ratios, Times, Block, Mismatches);
}

/* How much of an incoherent ray's time waits on memory: blocks of 16 of the incoherent
   rays, each block run twice in a row (thread CPU time of each pass). The first pass
   finds the tree's lower levels, leaf blocks and records in memory as the other
   benchmarks do; the second finds the lines the first one fetched in the caches (16 rays
   fetch about 0.34 MB, within the core's L2). warm_to_cold is the median ratio of the
   block pairs' times; every answer of the second pass is compared with the first's. */
void BM_RayIncoherent_ColdAgainstWarm(benchmark::State &State)
{
  const int Size = int(State.range(0));
  TTriangleOctree &Tree = *Mesh(Size).Tree;
  std::vector<TVector3> Origins, Directions;
  IncoherentRays(Size, Origins, Directions);
  constexpr std::size_t Block = 16;
  TRayAnswer Answers[2][Block];
  std::vector<double> Ratios, Times[2];
  std::size_t Mismatches = 0;
  for (auto _ : State) {
    for (std::size_t First = 0; First + Block <= Origins.size(); First += Block) {
      double Seconds[2];
      for (std::size_t Pass = 0; Pass < 2; ++Pass)
        Seconds[Pass] = AnswerRays(Tree, Origins, Directions, First, Block, Answers[Pass]);
      Mismatches += AnswerMismatches(Answers[0], Answers[1], Block);
      Ratios.push_back(Seconds[1] / Seconds[0]);
      Times[0].push_back(Seconds[0]);
      Times[1].push_back(Seconds[1]);
    }
  }
  BlockPairCounters(State, "cold", "warm", Ratios, Times, Block, Mismatches);
}

/* Reads a buffer four times the size of the shared cache (32 MB on the benchmark host),
   so that the tree's lines are in memory again (and its pages out of the TLB). */
void EvictCaches()
{
  static std::vector<unsigned char> Buffer(std::size_t(128) << 20, 1);
  unsigned Sum = 0;
  for (std::size_t I = 0; I < Buffer.size(); I += 64)
    Sum += Buffer[I];
  benchmark::DoNotOptimize(Sum);
}

/* How much of an incoherent ray's time the mispredicted branches of the walk could take
   at most: blocks of 16 of the incoherent rays, each timed (thread CPU time) with the
   caches evicted first, once before the branch predictor has seen them (untrained) and
   once after they ran 300 times in a row (trained: the same rays, the same branches), the
   caches evicted again. Both passes find every line of the tree in memory, so their ratio
   tells what a walk of no mispredictions would gain where the walk waits on memory (the
   other benchmarks find the tree's upper levels in the caches). trained_to_untrained is
   the median ratio of the block pairs' times; every answer of the trained pass is
   compared with the untrained one's. */
void BM_RayIncoherent_TrainedAgainstUntrained(benchmark::State &State)
{
  const int Size = int(State.range(0));
  TTriangleOctree &Tree = *Mesh(Size).Tree;
  std::vector<TVector3> Origins, Directions;
  IncoherentRays(Size, Origins, Directions);
  constexpr std::size_t Block = 16, Blocks = 40, Training = 300;
  TRayAnswer Answers[2][Block];
  std::vector<double> Ratios, Times[2];
  std::size_t Mismatches = 0;
  for (auto _ : State) {
    for (std::size_t B = 0; B < Blocks; ++B) {
      // Blocks spread over the rays (whose order follows no pattern).
      const std::size_t First = B * 1021 % (Origins.size() - Block);
      double Seconds[2];
      EvictCaches();
      Seconds[0] = AnswerRays(Tree, Origins, Directions, First, Block, Answers[0]);
      for (std::size_t Pass = 0; Pass < Training; ++Pass)
        AnswerRays(Tree, Origins, Directions, First, Block, Answers[1]);
      EvictCaches();
      Seconds[1] = AnswerRays(Tree, Origins, Directions, First, Block, Answers[1]);
      Mismatches += AnswerMismatches(Answers[0], Answers[1], Block);
      Ratios.push_back(Seconds[1] / Seconds[0]);
      Times[0].push_back(Seconds[0]);
      Times[1].push_back(Seconds[1]);
    }
  }
  BlockPairCounters(State, "untrained", "trained", Ratios, Times, Block, Mismatches);
}

#ifdef ZELMAR_BENCH_EMBREE

double ProcessCpuSeconds()
{
  timespec T;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

/* Two ray distances to a triangle's plane agree when the points they give are at most
   PlaneTolerance x SceneSize apart along the plane's normal. Both sides work in Single
   precision: a plane's offset carries an error of a few units in the last place of the
   scene's coordinates (2^-23 of them is 1.2e-7), and along the ray that error grows as
   1 / cos of the angle to the normal, so the distances of a grazing ray differ most.
   2e-6 is about 16 units in the last place. Deviation gives the part of SceneSize. */
constexpr double PlaneTolerance = 2e-6;

bool SameDistance(double A, double B, const TTriangle3 &T, const TVector3 &Direction, double SceneSize,
                  double &Deviation)
{
  double E1[3], E2[3];
  for (int I = 0; I < 3; ++I) {
    E1[I] = double(T.Data[1][I]) - double(T.Data[0][I]);
    E2[I] = double(T.Data[2][I]) - double(T.Data[0][I]);
  }
  const double N[3] = {E1[1] * E2[2] - E1[2] * E2[1], E1[2] * E2[0] - E1[0] * E2[2],
                       E1[0] * E2[1] - E1[1] * E2[0]};
  const double Length = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
  const double Cos =
      std::fabs(N[0] * double(Direction.X) + N[1] * double(Direction.Y) + N[2] * double(Direction.Z)) /
      Length;
  Deviation = std::fabs(A - B) * Cos / SceneSize;
  return Deviation <= PlaneTolerance;
}

/* One Embree device on one thread (the octree builds and queries on one core). */
RTCDevice EmbreeDevice()
{
  static RTCDevice Device = nullptr;
  if (!Device) {
    Device = rtcNewDevice("threads=1");
    if (!Device) {
      std::fprintf(stderr, "Embree: no device (error %d)\n", int(rtcGetDeviceError(nullptr)));
      std::abort();
    }
  }
  return Device;
}

/* A committed Embree scene of one triangle mesh: primitive i is Triangles[i]. */
class TEmbreeScene {
public:
  explicit TEmbreeScene(const std::vector<TTriangle3> &Triangles) : FScene(rtcNewScene(EmbreeDevice()))
  {
    RTCGeometry Mesh = rtcNewGeometry(EmbreeDevice(), RTC_GEOMETRY_TYPE_TRIANGLE);
    auto *Vertices = static_cast<float *>(rtcSetNewGeometryBuffer(
        Mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * Triangles.size()));
    auto *Indexes = static_cast<unsigned *>(rtcSetNewGeometryBuffer(
        Mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), Triangles.size()));
    for (std::size_t I = 0; I < Triangles.size(); ++I)
      for (int V = 0; V < 3; ++V) {
        for (int Axis = 0; Axis < 3; ++Axis)
          Vertices[9 * I + 3 * std::size_t(V) + std::size_t(Axis)] = Triangles[I].Data[V][Axis];
        Indexes[3 * I + std::size_t(V)] = unsigned(3 * I + std::size_t(V));
      }
    rtcCommitGeometry(Mesh);
    rtcAttachGeometry(FScene, Mesh);
    rtcReleaseGeometry(Mesh);
    rtcCommitScene(FScene);
  }
  ~TEmbreeScene() { rtcReleaseScene(FScene); }
  TEmbreeScene(const TEmbreeScene &) = delete;
  TEmbreeScene &operator=(const TEmbreeScene &) = delete;

  /* The closest hit's primitive (-1 when none) and its distance along Direction. */
  long Ray(const TVector3 &Origin, const TVector3 &Direction, float &Distance) const
  {
    RTCIntersectContext Context;
    rtcInitIntersectContext(&Context);
    RTCRayHit R{};
    R.ray.org_x = Origin.X;
    R.ray.org_y = Origin.Y;
    R.ray.org_z = Origin.Z;
    R.ray.dir_x = Direction.X;
    R.ray.dir_y = Direction.Y;
    R.ray.dir_z = Direction.Z;
    R.ray.tnear = 0;
    R.ray.tfar = INFINITY;
    R.ray.mask = 0xFFFFFFFFu;
    R.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(FScene, &Context, &R);
    if (R.hit.geomID == RTC_INVALID_GEOMETRY_ID)
      return -1;
    Distance = R.ray.tfar;
    return long(R.hit.primID);
  }

private:
  RTCScene FScene;
};

void BM_Build_Embree(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  for (auto _ : State) {
    TEmbreeScene Scene(M.Triangles);
    benchmark::ClobberMemory();
  }
  State.counters["triangles"] = double(M.Triangles.size());
}

void BM_RayIncoherent_Embree(benchmark::State &State)
{
  const TMesh &M = Mesh(int(State.range(0)));
  const TEmbreeScene Scene(M.Triangles);
  std::vector<TVector3> Origins, Directions;
  IncoherentRays(int(State.range(0)), Origins, Directions);
  std::size_t I = 0, Hits = 0;
  for (auto _ : State) {
    float Distance = 0;
    Hits += Scene.Ray(Origins[I], Directions[I], Distance) >= 0;
    benchmark::DoNotOptimize(Distance);
    I = (I + 1) % Origins.size();
  }
  State.counters["hits"] = double(Hits) / double(State.iterations());
  State.counters["rays_per_second"] =
      benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

/* The octree and Embree in alternating rounds on the same triangles and rays: the
   minimum process CPU time of each (build, then all the incoherent rays), their ratios
   (octree / Embree: how many times slower the octree is), and every ray's answers
   compared (see the top of the file). */
void BM_Compare_Embree(benchmark::State &State)
{
  const int Size = int(State.range(0));
  const TMesh &M = Mesh(Size);
  const TBox3D Box = M.Tree->TreeRoot()->Box();
  std::vector<TVector3> Origins, Directions;
  IncoherentRays(Size, Origins, Directions);
  constexpr int Rounds = 3;
  double OctreeBuild = 1e30, OctreeFirstQuery = 1e30, EmbreeBuild = 1e30, OctreeRays = 1e30,
         EmbreeRays = 1e30;
  const double SceneSize = double(Size);
  long Agreed = 0, Ties = 0, Disagreements = 0, BothHit = 0;
  double WorstDeviation = 0;
  for (auto _ : State) {
    for (int Round = 0; Round < Rounds; ++Round) {
      double Start = ProcessCpuSeconds();
      const std::unique_ptr<TTriangleOctree> Tree = BuildOctree(M.Triangles, Box);
      OctreeBuild = std::min(OctreeBuild, ProcessCpuSeconds() - Start);
      // The first segment or ray query makes the triangles' line records: timed apart.
      Start = ProcessCpuSeconds();
      Tree->IsRayCollision(Origins[0], Directions[0], nullptr, false, nullptr);
      OctreeFirstQuery = std::min(OctreeFirstQuery, ProcessCpuSeconds() - Start);
      Start = ProcessCpuSeconds();
      const TEmbreeScene Scene(M.Triangles);
      EmbreeBuild = std::min(EmbreeBuild, ProcessCpuSeconds() - Start);

      std::vector<long> OctreeHit(Origins.size()), EmbreeHit(Origins.size());
      std::vector<float> OctreeDistance(Origins.size()), EmbreeDistance(Origins.size());
      Start = ProcessCpuSeconds();
      for (std::size_t I = 0; I < Origins.size(); ++I) {
        const PTriangle Hit =
            Tree->RayCollision(OctreeDistance[I], Origins[I], Directions[I], true, nullptr, false, nullptr);
        OctreeHit[I] = Hit ? long(Hit - Tree->Triangles().data()) : -1;
      }
      OctreeRays = std::min(OctreeRays, ProcessCpuSeconds() - Start);
      Start = ProcessCpuSeconds();
      for (std::size_t I = 0; I < Origins.size(); ++I)
        EmbreeHit[I] = Scene.Ray(Origins[I], Directions[I], EmbreeDistance[I]);
      EmbreeRays = std::min(EmbreeRays, ProcessCpuSeconds() - Start);

      if (Round > 0)
        continue;
      for (std::size_t I = 0; I < Origins.size(); ++I) {
        const long A = OctreeHit[I], B = EmbreeHit[I];
        if (A < 0 && B < 0) {
          ++Agreed;
          continue;
        }
        if (A >= 0 && B >= 0) {
          ++BothHit;
          double Deviation;
          if (SameDistance(OctreeDistance[I], EmbreeDistance[I], M.Triangles[std::size_t(A)], Directions[I],
                           SceneSize, Deviation)) {
            WorstDeviation = std::max(WorstDeviation, Deviation);
            ++(A == B ? Agreed : Ties);
            continue;
          }
        }
        ++Disagreements;
        std::fprintf(stderr,
                     "disagreement: ray %zu origin (%.9g %.9g %.9g) direction (%.9g %.9g %.9g): octree %ld "
                     "at %.9g, Embree %ld at %.9g\n",
                     I, double(Origins[I].X), double(Origins[I].Y), double(Origins[I].Z),
                     double(Directions[I].X), double(Directions[I].Y), double(Directions[I].Z), A,
                     A >= 0 ? double(OctreeDistance[I]) : 0.0, B, B >= 0 ? double(EmbreeDistance[I]) : 0.0);
      }
    }
  }
  const double Rays = double(Origins.size());
  State.counters["rays"] = Rays;
  State.counters["both_hit"] = double(BothHit);
  State.counters["agreed"] = double(Agreed);
  State.counters["ties"] = double(Ties);
  State.counters["disagreements"] = double(Disagreements);
  State.counters["worst_deviation"] = WorstDeviation;
  State.counters["octree_build_s"] = OctreeBuild;
  State.counters["octree_first_query_s"] = OctreeFirstQuery;
  State.counters["embree_build_s"] = EmbreeBuild;
  State.counters["build_ratio"] = OctreeBuild / EmbreeBuild;
  State.counters["octree_rays_per_s"] = Rays / OctreeRays;
  State.counters["embree_rays_per_s"] = Rays / EmbreeRays;
  State.counters["ray_ratio"] = OctreeRays / EmbreeRays;
}

#else

void BM_Compare_Embree(benchmark::State &State)
{
  for (auto _ : State) {
  }
  State.SkipWithError("built without Embree 3 (libembree-dev not found): no comparison");
}

#endif

} // namespace

BENCHMARK(BM_RayClosest_Octree)->Arg(32)->Arg(128);
BENCHMARK(BM_RayClosest_BruteForce)->Arg(32)->Arg(128);
BENCHMARK(BM_Build_Octree)->Arg(128)->Unit(benchmark::kMillisecond);
// 10k, 100k and 1M triangles: the build time per triangle and the leaves per triangle.
BENCHMARK(BM_Build_OctreeOnly)->Arg(71)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RayIncoherent_Octree)->Arg(708);
// A fixed count of rays, for instruction counts under callgrind (which cannot time them).
BENCHMARK(BM_RayIncoherent_Octree)->Arg(708)->Iterations(4096);
BENCHMARK(BM_RayIncoherentCached_Octree)->Arg(708);
BENCHMARK(BM_LeafFilter_OnAgainstOff)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RayIncoherent_ColdAgainstWarm)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RayIncoherent_TrainedAgainstUntrained)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RayIncoherent_OctreeLimits)->Args({708, 10, 32})->Args({708, 8, 32})->Args({708, 10, 64});
#ifdef ZELMAR_BENCH_EMBREE
BENCHMARK(BM_Build_Embree)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RayIncoherent_Embree)->Arg(708);
#endif
BENCHMARK(BM_Compare_Embree)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(1);
