#pragma once
// TDetectAffectedFields: finds the fields that the named animations of a scene can
// change. It follows the routes of the whole graph from the TimeSensors that ask for it
// ("detectAffectedFields" TRUE) through the interpolators, sequencers and triggers they
// drive to the exposed fields those set, one route step after them. Each field found is
// listed once and keeps its current value as the value to reset to (SaveResetValue).
//
// Main thread only.

#include <unordered_set>
#include <vector>

namespace zelmar {

class TX3DNode;
class TX3DRootNode;
class TX3DRoute;
class TX3DField;
class TX3DEvent;

class TDetectAffectedFields {
public:
  /* Fields are appended to AffectedFields (and their values saved); fields already
     there are skipped. */
  TDetectAffectedFields(TX3DRootNode *RootNode, std::vector<TX3DField *> &AffectedFields);
  TDetectAffectedFields(const TDetectAffectedFields &) = delete;
  TDetectAffectedFields &operator=(const TDetectAffectedFields &) = delete;

  /* The first pass: every route of the graph (inactive parts included), and the
     interpolators and triggers that a detecting TimeSensor feeds. */
  void FindRoutesAndInterpolators();
  /* The second pass: the fields set by the outputs of those interpolators and triggers. */
  void FindAnimationAffectedFields();

  static bool IsInterpolatorOrSequencer(const TX3DNode *Node);
  /* Event is the output event of an exposed field declared in Node's interface (a
     custom field, such as a ValueTrigger's). */
  static bool DeclaredFieldEvent(const TX3DNode *Node, const TX3DEvent *Event);

private:
  void VisitNode(TX3DNode *Node);
  bool CarriesAnimationOutput(const TX3DRoute &Route) const;

  TX3DRootNode *FRootNode;
  std::vector<TX3DField *> &FAffectedFields;
  std::unordered_set<const TX3DField *> FAffectedSet;
  std::vector<TX3DRoute *> FRoutes;
  std::unordered_set<const TX3DNode *> FInterpolators;
  std::unordered_set<const TX3DNode *> FTriggers;
};

} // namespace zelmar
