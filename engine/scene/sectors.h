#pragma once
// Sectors and waypoints: a level's walkable space as sectors (unions of boxes) joined by
// waypoints at their openings, and the way from one sector to another as the waypoints
// to walk through. The game builds them (typically from placeholder shapes); nothing
// in the scene creates them. Main thread only.

#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/math/boxes.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(ESectorNotInitialized, Exception)
ZELMAR_DECLARE_EXCEPTION(EWaypointNotInitialized, Exception)

class TSector;
class TWaypoint;

/* A list of items that frees them only when it owns them (the game's master lists);
   the lists inside sectors and waypoints do not. */
template <class T> class TSectorsWaypointsList {
public:
  explicit TSectorsWaypointsList(bool OwnsItems = true) : FOwnsItems(OwnsItems) {}
  ~TSectorsWaypointsList() { Clear(); }
  TSectorsWaypointsList(const TSectorsWaypointsList &) = delete;
  TSectorsWaypointsList &operator=(const TSectorsWaypointsList &) = delete;

  Integer Count() const { return Integer(FItems.size()); }
  T *operator[](Integer I) const { return FItems[std::size_t(I)]; }
  void Add(T *Item) { FItems.push_back(Item); }
  /* Frees the items when the list owns them. */
  void Clear();
  /* Grows with nil entries or shrinks (freeing what goes when the list owns it). */
  void SetCount(Integer Value);
  void Set(Integer I, T *Item) { FItems[std::size_t(I)] = Item; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<T *> FItems;
  bool FOwnsItems;
};

using TWaypointList = TSectorsWaypointsList<TWaypoint>;

class TSectorList : public TSectorsWaypointsList<TSector> {
public:
  using TSectorsWaypointsList::TSectorsWaypointsList;
  /* Links every sector with every waypoint whose box it collides with (both lists are
     only appended to: linking twice links twice). A nil entry raises
     ESectorNotInitialized / EWaypointNotInitialized with its index. */
  void LinkToWaypoints(const TWaypointList &Waypoints);
  /* The first sector, in list order, containing Point; nil when none. */
  TSector *SectorWithPoint(const TVector3 &Point) const;
  /* The waypoints to pass from SectorBegin to SectorEnd, in order (the first way found
     in list order, not the shortest; a sector is entered at most once per search).
     False with an empty list when there is no way, a sector is nil or they are one. */
  static bool FindWay(TSector *SectorBegin, TSector *SectorEnd, TWaypointList &Waypoints);
};

class TWaypoint : public TObject {
  ZELMAR_CLASS_NAME(TWaypoint)
public:
  TWaypoint() : Sectors(false) {}
  /* The sectors this waypoint touches (filled by linking). */
  TSectorList Sectors;
  /* The point to walk to. */
  TVector3 Position;
  /* The waypoint's extent, used for linking. */
  TBox3D Box = TBox3D::Empty();
};

class TSector : public TObject {
  ZELMAR_CLASS_NAME(TSector)
public:
  TSector() : Waypoints(false) {}
  /* The boxes whose union is the sector. */
  std::vector<TBox3D> Boxes;
  /* The waypoints touching the sector (filled by linking). */
  TWaypointList Waypoints;

  /* Some box contains Point (bounds inclusive). */
  bool Contains(const TVector3 &Point) const;
  /* Some box overlaps Box (both non-empty; touching counts). */
  bool CollidesWithBox(const TBox3D &Box) const;
};

template <class T> void TSectorsWaypointsList<T>::Clear()
{
  SetCount(0);
}

template <class T> void TSectorsWaypointsList<T>::SetCount(Integer Value)
{
  if (FOwnsItems)
    for (std::size_t I = std::size_t(Value); I < FItems.size(); ++I)
      delete FItems[I];
  FItems.resize(std::size_t(Value), nullptr);
}

} // namespace zelmar
