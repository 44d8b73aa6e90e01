#include "engine/base/registry.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/format.h"
#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

const char *const KeyNames[] = {"Name", "MIME type", "Extension"};

std::string IndexKey(std::string_view Value, bool IgnoreCase)
{
  std::string Result(Value);
  if (IgnoreCase)
    for (char &C : Result)
      C = AsciiLowerChar(C);
  return Result;
}

struct THash {
  using is_transparent = void;
  std::size_t operator()(std::string_view S) const { return std::hash<std::string_view>()(S); }
};
struct TEqual {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const { return A == B; }
};
using TIndex = std::unordered_map<std::string, std::vector<void *>, THash, TEqual>;

} // namespace

/* One index per key kind, TRegistryKey order. */
struct TRegistryIndex::TIndexes {
  TIndex ByKey[3];
};

TRegistryIndex::TRegistryIndex(TRegistryRules Rules, TRaiseDuplicateFunc RaiseDuplicate)
    : FRules(Rules), FRaiseDuplicate(RaiseDuplicate), FIndexes(std::make_unique<TIndexes>())
{
}

TRegistryIndex::~TRegistryIndex() = default;

void TRegistryIndex::Insert(void *Entry, const TRegistryKeys &Keys)
{
  struct TFiled {
    TRegistryKey Key;
    const std::string *Value;
  };
  std::vector<TFiled> All;
  if (Keys.Name)
    All.push_back({rkName, &*Keys.Name});
  for (const std::string &M : Keys.MimeTypes)
    All.push_back({rkMimeType, &M});
  for (const std::string &E : Keys.Extensions)
    All.push_back({rkExtension, &E});

  // Check every unique key first, so that a refused entry leaves no trace.
  for (const TFiled &F : All)
    if (IsUnique(F.Key) && Lookup(F.Key, *F.Value)) {
      if (FRaiseDuplicate)
        FRaiseDuplicate(F.Key, *F.Value);
      throw ERegistryError(Format("%s \"%s\" is already registered", {KeyNames[F.Key], *F.Value}));
    }

  for (const TFiled &F : All) {
    std::vector<void *> &Filed = FIndexes->ByKey[F.Key][IndexKey(*F.Value, IgnoresCase(F.Key))];
    // An entry that gives one key twice is filed once.
    if (Filed.empty() || Filed.back() != Entry)
      Filed.push_back(Entry);
  }
}

void TRegistryIndex::Erase(const void *Entry)
{
  for (TIndex &Index : FIndexes->ByKey)
    for (auto It = Index.begin(); It != Index.end();) {
      std::erase(It->second, Entry);
      It = It->second.empty() ? Index.erase(It) : std::next(It);
    }
}

void TRegistryIndex::ClearIndex()
{
  for (TIndex &Index : FIndexes->ByKey)
    Index.clear();
}

const std::vector<void *> *TRegistryIndex::Lookup(TRegistryKey Key, std::string_view Value) const
{
  const TIndex &Index = FIndexes->ByKey[Key];
  const auto It = IgnoresCase(Key) ? Index.find(IndexKey(Value, true)) : Index.find(Value);
  return It == Index.end() ? nullptr : &It->second;
}

void TRegistryIndex::RaiseNullEntry()
{
  throw EInternalError("TRegistry.Add: the entry is null");
}

} // namespace zelmar
