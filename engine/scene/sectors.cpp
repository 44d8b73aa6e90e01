#include "engine/scene/sectors.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "engine/base/format.h"

namespace zelmar {

bool TSector::Contains(const TVector3 &Point) const
{
  return std::any_of(Boxes.begin(), Boxes.end(), [&Point](const TBox3D &B) { return B.Contains(Point); });
}

bool TSector::CollidesWithBox(const TBox3D &Box) const
{
  return std::any_of(Boxes.begin(), Boxes.end(), [&Box](const TBox3D &B) { return B.Overlaps(Box); });
}

void TSectorList::LinkToWaypoints(const TWaypointList &Waypoints)
{
  for (Integer I = 0; I < Count(); ++I) {
    TSector *Sector = (*this)[I];
    if (Sector == nullptr)
      throw ESectorNotInitialized(Format("Sector %d not initialized", {I}));
    for (Integer J = 0; J < Waypoints.Count(); ++J) {
      TWaypoint *Waypoint = Waypoints[J];
      if (Waypoint == nullptr)
        throw EWaypointNotInitialized(Format("Waypoint %d not initialized", {J}));
      if (Sector->CollidesWithBox(Waypoint->Box)) {
        Sector->Waypoints.Add(Waypoint);
        Waypoint->Sectors.Add(Sector);
      }
    }
  }
}

TSector *TSectorList::SectorWithPoint(const TVector3 &Point) const
{
  for (TSector *Sector : *this)
    if (Sector != nullptr && Sector->Contains(Point))
      return Sector;
  return nullptr;
}

bool TSectorList::FindWay(TSector *SectorBegin, TSector *SectorEnd, TWaypointList &Waypoints)
{
  Waypoints.SetCount(0);
  if (SectorBegin == nullptr || SectorEnd == nullptr || SectorBegin == SectorEnd)
    return false;
  // A depth-first search kept on an explicit stack (a level may have many sectors): one
  // frame per entered sector, with the position of the next (waypoint, sector) pair to
  // try. Visited sectors stay visited for the whole search.
  struct TFrame {
    TSector *Sector;
    Integer WaypointIndex = 0, SectorIndex = 0;
  };
  std::unordered_set<TSector *> Visited{SectorBegin};
  std::vector<TFrame> Stack{TFrame{SectorBegin}};
  while (!Stack.empty()) {
    TFrame &Top = Stack.back();
    if (Top.Sector == SectorEnd) {
      // The waypoint of each frame below the top is the one taken out of it.
      Waypoints.SetCount(Integer(Stack.size()) - 1);
      for (std::size_t D = 0; D + 1 < Stack.size(); ++D) {
        const TFrame &F = Stack[D];
        Waypoints.Set(Integer(D), F.Sector->Waypoints[F.WaypointIndex]);
      }
      return true;
    }
    TSector *Next = nullptr;
    while (Next == nullptr && Top.WaypointIndex < Top.Sector->Waypoints.Count()) {
      TWaypoint *W = Top.Sector->Waypoints[Top.WaypointIndex];
      if (Top.SectorIndex < W->Sectors.Count()) {
        TSector *S = W->Sectors[Top.SectorIndex++];
        if (Visited.count(S) == 0)
          Next = S;
      } else {
        ++Top.WaypointIndex;
        Top.SectorIndex = 0;
      }
    }
    if (Next == nullptr) {
      Stack.pop_back();
      continue;
    }
    // The pair just taken stays recorded: SectorIndex was advanced past it, so the
    // waypoint index still names the waypoint leading to Next.
    Visited.insert(Next);
    Stack.push_back(TFrame{Next});
  }
  return false;
}

} // namespace zelmar
