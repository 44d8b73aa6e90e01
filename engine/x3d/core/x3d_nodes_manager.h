#pragma once
// TNodesManager: the node classes by X3D type name, for the readers of scene files.
// Several classes may share a type name when they serve different file versions
// (VRML 1.0 against VRML 97 and X3D); each class's version test picks the right one,
// and the earlier registration wins a tie. The process-wide instance, NodesManager(),
// is filled by the start-up of the X3D library and only read afterwards.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/registry.h"
#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

/* The registry's error. */
ZELMAR_DECLARE_EXCEPTION(ENodesManagerError, EX3DError)

/* One registered node class, under its type name at registration. */
class TRegisteredX3DNode {
public:
  TRegisteredX3DNode(std::string X3DType, TX3DNodeClass NodeClass)
      : X3DType(std::move(X3DType)), NodeClass(NodeClass)
  {
  }
  std::string X3DType;
  TX3DNodeClass NodeClass;
  TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfName(X3DType); }
};

class TNodesManager : public TObject {
  ZELMAR_CLASS_NAME(TNodesManager)
public:
  TNodesManager() = default;
  TNodesManager(const TNodesManager &) = delete;
  TNodesManager &operator=(const TNodesManager &) = delete;

  /* Appends NodeClass under its ClassX3DType. Raises ENodesManagerError for an empty
     type name or a class already registered. */
  void RegisterNodeClass(TX3DNodeClass NodeClass);
  /* RegisterNodeClass for each, in order; the first failure stops the rest. */
  void RegisterNodeClasses(std::span<const TX3DNodeClass> NodeClasses);
  void RegisterNodeClasses(std::initializer_list<TX3DNodeClass> NodeClasses)
  {
    RegisterNodeClasses(std::span<const TX3DNodeClass>(NodeClasses.begin(), NodeClasses.size()));
  }
  /* Removes NodeClass. Raises ENodesManagerError for an empty type name, or for a class
     not registered when ErrorIfNotRegistered. */
  void UnregisterNodeClass(TX3DNodeClass NodeClass, bool ErrorIfNotRegistered = true);
  /* The first class registered under exactly TypeName (case-sensitive) that is for
     Version, or null. */
  TX3DNodeClass FindClassByX3DType(std::string_view TypeName, const TX3DVersion &Version) const;
  /* The first class for Version whose type name follows one of the node URN prefixes
     in Urn ("urn:web3d:x3d:node:Box"), or null. */
  TX3DNodeClass FindClassByUrn(std::string_view Urn, const TX3DVersion &Version) const;
  Integer RegisteredCount() const { return static_cast<Integer>(FEntries.Count()); }
  TX3DNodeClass Registered(Integer Index) const { return FEntries[size_t(Index)].NodeClass; }

private:
  TRegistry<TRegisteredX3DNode> FEntries;
};

/* The node URN prefixes FindClassByUrn tries, in order. */
std::span<const char *const> X3DNodeUrnPrefixes();

/* The process-wide registry; null before the start-up of the X3D library and after
   its shutdown. */
TNodesManager *NodesManager();
/* Start-up and shutdown of NodesManager. */
void CreateNodesManager();
void FreeNodesManager();

/* Frees the unused nodes of List (each held at most once), then the list; nothing for null. */
void FreeUnusedNodesAndNil(std::unique_ptr<TX3DNodeList> &List);

} // namespace zelmar
