/*
 * Keeps the node classes in registration order and finds one by X3D type name or by node URN for a
 * given file version. Both lookups return the first entry whose name matches and whose version
 * test passes, so registering in another order can change the class a file gets. Filling the
 * registry has to come after CreateNodesManager, because NodesManager() returns null until then.
 */
#include "engine/x3d/core/x3d_nodes_manager.h"

#include "engine/base/format.h"
#include "engine/base/global_owner.h"

namespace zelmar {

namespace {

TGlobalOwner<TNodesManager> GNodesManager;

// The engine's own node namespace (its current domain, two former project-hosting
// domains, the domain of its earlier name), the two of the X3D standard, and the
// one of another X3D browser maker.
constexpr const char *UrnPrefixes[] = {"urn:zelmar-engine.io:node:",
                                       "urn:zelmar-engine.github.io:node:",
                                       "urn:zelmar-engine.sourceforge.net:node:",
                                       "urn:brenn-engine.sourceforge.net:node:",
                                       "urn:web3d:vrml97:node:",
                                       "urn:web3d:x3d:node:",
                                       "urn:inet:bitmanagement.de:node:"};

} // namespace

std::span<const char *const> X3DNodeUrnPrefixes()
{
  return UrnPrefixes;
}

void TNodesManager::RegisterNodeClass(TX3DNodeClass NodeClass)
{
  const std::string Name = X3DNodeClassType(NodeClass);
  if (Name.empty())
    throw ENodesManagerError("Class " + NodeClass->Name() + " has " +
                             "empty ClassX3DType so it cannot be registered in TNodesManager");
  // Only the class itself must be unique. A second class with the same type name is accepted,
  // since it may serve another file version.
  for (const auto &E : FEntries)
    if (E->NodeClass == NodeClass)
      throw ENodesManagerError("Class " + NodeClass->Name() + " was already registered in TNodesManager");
  FEntries.Add(std::make_unique<TRegisteredX3DNode>(Name, NodeClass));
}

void TNodesManager::RegisterNodeClasses(std::span<const TX3DNodeClass> NodeClasses)
{
  for (TX3DNodeClass C : NodeClasses)
    RegisterNodeClass(C);
}

void TNodesManager::UnregisterNodeClass(TX3DNodeClass NodeClass, bool ErrorIfNotRegistered)
{
  if (X3DNodeClassType(NodeClass).empty())
    throw ENodesManagerError("Class " + NodeClass->Name() + " has " +
                             "empty ClassX3DType so it cannot be unregistered (or even registered) " +
                             "in TNodesManager");
  for (const auto &E : FEntries)
    if (E->NodeClass == NodeClass) {
      // The loop must end here, because the removal changes the list it is walking.
      FEntries.Remove(E.get());
      return;
    }
  if (ErrorIfNotRegistered)
    throw ENodesManagerError("Node class \"" + NodeClass->Name() +
                             "\" was not registered, so you cannot unregister it");
}

TX3DNodeClass TNodesManager::FindClassByX3DType(std::string_view TypeName, const TX3DVersion &Version) const
{
  // The version test runs inside the search, so an entry with the right name but the wrong version
  // is passed over and a later one can still match.
  const TRegisteredX3DNode *E = FEntries.Find(rkName, TypeName, [&](const TRegisteredX3DNode &Entry) {
    return X3DNodeClassIsForVersion(Entry.NodeClass, Version);
  });
  return E ? E->NodeClass : nullptr;
}

TX3DNodeClass TNodesManager::FindClassByUrn(std::string_view Urn, const TX3DVersion &Version) const
{
  for (const auto &E : FEntries) {
    const std::string Type = X3DNodeClassType(E->NodeClass);
    for (const char *Prefix : UrnPrefixes) {
      const std::string_view P(Prefix);
      // Comparing the lengths first makes this an exact match. "urn:web3d:x3d:node:Box" has 22
      // characters, 19 of prefix and 3 of type name, so "Box" matches it and a longer or shorter
      // type name does not.
      if (Urn.size() == P.size() + Type.size() && Urn.starts_with(P) && Urn.substr(P.size()) == Type &&
          X3DNodeClassIsForVersion(E->NodeClass, Version))
        return E->NodeClass;
    }
  }
  return nullptr;
}

TNodesManager *NodesManager()
{
  return GNodesManager.get();
}

void CreateNodesManager()
{
  if (!GNodesManager)
    GNodesManager = std::make_unique<TNodesManager>();
}

void FreeNodesManager()
{
  GNodesManager.reset();
}

void FreeUnusedNodesAndNil(std::unique_ptr<TX3DNodeList> &List)
{
  if (!List)
    return;
  const Integer Count = List->Count();
  // The current count is tested as well as the first one, so the index stays in range if freeing a
  // node shortens the list.
  for (Integer I = 0; I < Count && I < List->Count(); ++I)
    if (TX3DNode *N = List->Items(I))
      N->FreeIfUnused();
  List.reset();
}

} // namespace zelmar
