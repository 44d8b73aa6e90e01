// Sectors and waypoints: linking by box overlap and the way between two sectors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/sectors.h"

using namespace zelmar;

namespace {

TBox3D Box(float X0, float X1)
{
  return TBox3D{{TVector3(X0, 0, 0), TVector3(X1, 1, 1)}};
}

/* Sectors along X, each [i*10, i*10+10], and waypoints given by their X ranges. */
struct TLevel {
  TSectorList Sectors;
  TWaypointList Waypoints;
  TLevel(int SectorCount, const std::vector<std::pair<float, float>> &WaypointRanges)
  {
    for (int I = 0; I < SectorCount; ++I) {
      auto *S = new TSector;
      S->Boxes.push_back(Box(float(I * 10), float(I * 10 + 10)));
      Sectors.Add(S);
    }
    for (const auto &[X0, X1] : WaypointRanges) {
      auto *W = new TWaypoint;
      W->Box = Box(X0, X1);
      W->Position = TVector3((X0 + X1) / 2, 0.5f, 0.5f);
      Waypoints.Add(W);
    }
    Sectors.LinkToWaypoints(Waypoints);
  }
  /* The way as waypoint numbers, "none" when FindWay answers false. */
  std::string Way(int From, int To)
  {
    TWaypointList Way(false);
    if (!TSectorList::FindWay(From < 0 ? nullptr : Sectors[From], Sectors[To], Way))
      return Way.Count() == 0 ? "none" : "false with items";
    std::string Result;
    for (TWaypoint *W : Way)
      for (Integer I = 0; I < Waypoints.Count(); ++I)
        if (Waypoints[I] == W)
          Result += (Result.empty() ? "W" : " W") + std::to_string(I);
    return Result;
  }
};

} // namespace

TEST(Sectors, WaysBetweenSectors)
{
  // W0 joins S0-S1, W1 joins S1-S2, W2 lies inside S2 alone, W3 joins S2-S3.
  TLevel L(5, {{9, 11}, {19, 21}, {24, 26}, {29, 31}});
  EXPECT_EQ(L.Sectors[1]->Waypoints.Count(), 2);
  EXPECT_EQ(L.Waypoints[2]->Sectors.Count(), 1);
  EXPECT_EQ(L.Way(0, 1), "W0") << "one opening";
  EXPECT_EQ(L.Way(0, 2), "W0 W1") << "a chain";
  EXPECT_EQ(L.Way(3, 0), "W3 W1 W0") << "backwards";
  EXPECT_EQ(L.Way(0, 3), "W0 W1 W3") << "a waypoint touching one sector is never part of a way";
  EXPECT_EQ(L.Way(1, 1), "none") << "begin = end";
  EXPECT_EQ(L.Way(-1, 1), "none") << "nil sector";
  EXPECT_EQ(L.Way(0, 4), "none") << "S4 has no opening";
}

TEST(Sectors, FirstWayInListOrderAndSectorLookup)
{
  // Two ways from S0 to S2: through S1 (W0, W1) or directly by W2 spanning all three.
  TLevel L(3, {{9, 11}, {19, 21}, {5, 25}});
  EXPECT_EQ(L.Way(0, 2), "W0 W1") << "the first way found, not the shortest";
  EXPECT_EQ(L.Sectors.SectorWithPoint(TVector3(10, 0.5f, 0.5f)), L.Sectors[0]) << "shared face: earlier";
  EXPECT_EQ(L.Sectors.SectorWithPoint(TVector3(15, 0.5f, 0.5f)), L.Sectors[1]);
  EXPECT_EQ(L.Sectors.SectorWithPoint(TVector3(15, 2, 0.5f)), nullptr);
}

TEST(Sectors, LongChainAndUninitializedEntries)
{
  // Many sectors in a row: the search does not recurse once per sector.
  const int N = 20000;
  std::vector<std::pair<float, float>> Ranges;
  for (int I = 1; I < N; ++I)
    Ranges.push_back({float(I * 10) - 0.5f, float(I * 10) + 0.5f});
  TSectorList Sectors;
  TWaypointList Waypoints;
  for (int I = 0; I < N; ++I) {
    auto *S = new TSector;
    S->Boxes.push_back(Box(float(I * 10), float(I * 10 + 10)));
    Sectors.Add(S);
  }
  // Linking is all pairs; link neighbours directly to keep the test quick.
  for (int I = 0; I + 1 < N; ++I) {
    auto *W = new TWaypoint;
    W->Box = Box(Ranges[std::size_t(I)].first, Ranges[std::size_t(I)].second);
    Waypoints.Add(W);
    for (TSector *S : {Sectors[I], Sectors[I + 1]}) {
      S->Waypoints.Add(W);
      W->Sectors.Add(S);
    }
  }
  TWaypointList Way(false);
  ASSERT_TRUE(TSectorList::FindWay(Sectors[0], Sectors[N - 1], Way));
  EXPECT_EQ(Way.Count(), N - 1);
  EXPECT_EQ(Way[N - 2], Waypoints[N - 2]);

  TSectorList WithNil(false);
  WithNil.Add(Sectors[0]);
  WithNil.Add(nullptr);
  TWaypointList NoWaypoints(false);
  try {
    WithNil.LinkToWaypoints(NoWaypoints);
    FAIL() << "expected ESectorNotInitialized";
  } catch (const ESectorNotInitialized &E) {
    EXPECT_STREQ(E.what(), "Sector 1 not initialized");
  }
  TSectorList One(false);
  One.Add(Sectors[5]);
  TWaypointList NilWaypoint(false);
  NilWaypoint.Add(nullptr);
  EXPECT_THROW(One.LinkToWaypoints(NilWaypoint), EWaypointNotInitialized);
}
