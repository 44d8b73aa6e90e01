#pragma once
// TRegistry: the one form of the engine's process-wide registries (URL protocols,
// the MIME map, image formats, component classes; sound readers, node classes,
// model formats and script functions use it the same way). It owns its entries,
// keeps them in registration order and finds them by name, by MIME type and by
// file extension, each key compared exactly or ignoring ASCII case as the
// registry's rules say. An entry type gives its keys through a const member
// RegistryKeys(), read once when the entry is added:
//
//   struct TRegisteredSoundFormat {
//     std::string MimeType;
//     TSoundReadEvent ReadEvent;
//     TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfMimeType(MimeType); }
//   };
//   TRegistry<TRegisteredSoundFormat> Formats({rrMimeTypeUnique});
//
// The module that owns a registry creates it on first use or in its start-up
// step and frees it in its finalisation. Main thread only: entries are added at
// start-up (URL protocols also when an archive is mounted) and read afterwards.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"

namespace zelmar {

/* A unique key was registered twice (the default error of TRegistry::Add). */
ZELMAR_DECLARE_EXCEPTION(ERegistryError, Exception)

enum TRegistryKey { rkName, rkMimeType, rkExtension };

/* The keys one entry is found by. An entry without a name is not found by name
   (an empty name is a name). Extensions carry their leading dot (".png", ".wrl.gz"). */
struct TRegistryKeys {
  std::optional<std::string> Name;
  std::vector<std::string> MimeTypes;
  std::vector<std::string> Extensions;

  static TRegistryKeys OfName(std::string Name)
  {
    TRegistryKeys K;
    K.Name = std::move(Name);
    return K;
  }
  static TRegistryKeys OfMimeType(std::string MimeType)
  {
    TRegistryKeys K;
    K.MimeTypes.push_back(std::move(MimeType));
    return K;
  }
  static TRegistryKeys OfExtension(std::string Extension)
  {
    TRegistryKeys K;
    K.Extensions.push_back(std::move(Extension));
    return K;
  }
};

/* How a registry compares its keys and treats a key registered twice. Without
   rrXxxIgnoreCase the key compares exactly; with it, ASCII letters ignore case.
   Without rrXxxUnique a second entry with a taken key is kept and lookups answer
   the earlier one; with it, Add raises. */
enum TRegistryRule {
  rrNameIgnoreCase,
  rrNameUnique,
  rrMimeTypeIgnoreCase,
  rrMimeTypeUnique,
  rrExtensionIgnoreCase,
  rrExtensionUnique
};
using TRegistryRules = TEnumSet<TRegistryRule>;

/* Raises a family's own error for a taken unique key (Value as the new entry gives it). */
using TRaiseDuplicateFunc = void (*)(TRegistryKey Key, const std::string &Value);

/* The keyed index behind TRegistry; it holds no entries of its own. */
class TRegistryIndex {
public:
  /* RaiseDuplicate null: a taken unique key raises ERegistryError. */
  TRegistryIndex(TRegistryRules Rules, TRaiseDuplicateFunc RaiseDuplicate);
  ~TRegistryIndex();
  TRegistryIndex(const TRegistryIndex &) = delete;
  TRegistryIndex &operator=(const TRegistryIndex &) = delete;

  TRegistryRules Rules() const { return FRules; }
  bool IgnoresCase(TRegistryKey Key) const { return FRules.Contains(TRegistryRule(2 * Key)); }
  bool IsUnique(TRegistryKey Key) const { return FRules.Contains(TRegistryRule(2 * Key + 1)); }

protected:
  /* Raises for a taken unique key; otherwise files Entry under its keys. Changes
     nothing when it raises. */
  void Insert(void *Entry, const TRegistryKeys &Keys);
  void Erase(const void *Entry);
  void ClearIndex();
  /* The entries filed under Value, in registration order; null when none. */
  const std::vector<void *> *Lookup(TRegistryKey Key, std::string_view Value) const;
  [[noreturn]] static void RaiseNullEntry();

private:
  struct TIndexes;

  TRegistryRules FRules;
  TRaiseDuplicateFunc FRaiseDuplicate;
  std::unique_ptr<TIndexes> FIndexes;
};

/* Owned entries of type T in registration order, found by their keys. T has a
   const member RegistryKeys() returning TRegistryKeys. */
template <class T> class TRegistry : public TRegistryIndex {
public:
  explicit TRegistry(TRegistryRules Rules = {}, TRaiseDuplicateFunc RaiseDuplicate = nullptr)
      : TRegistryIndex(Rules, RaiseDuplicate)
  {
  }

  /* Appends Entry and answers it. Raises when one of its unique keys is taken
     (see TRegistryRules); the registry is unchanged then. */
  T &Add(std::unique_ptr<T> Entry)
  {
    if (!Entry)
      RaiseNullEntry();
    FEntries.reserve(FEntries.size() + 1);
    Insert(Entry.get(), std::as_const(*Entry).RegistryKeys());
    FEntries.push_back(std::move(Entry));
    return *FEntries.back();
  }
  /* Frees Entry; false when it is not registered here. */
  bool Remove(const T *Entry)
  {
    for (auto It = FEntries.begin(); It != FEntries.end(); ++It)
      if (It->get() == Entry) {
        Erase(Entry);
        FEntries.erase(It);
        return true;
      }
    return false;
  }
  /* Frees every entry. */
  void Clear()
  {
    ClearIndex();
    FEntries.clear();
  }

  /* The first entry filed under Value, or null. */
  T *Find(TRegistryKey Key, std::string_view Value) const
  {
    const std::vector<void *> *Found = Lookup(Key, Value);
    return Found ? static_cast<T *>(Found->front()) : nullptr;
  }
  /* The first entry filed under Value for which Accept(const T &) holds, or null. */
  template <class TAccept> T *Find(TRegistryKey Key, std::string_view Value, TAccept &&Accept) const
  {
    if (const std::vector<void *> *Found = Lookup(Key, Value))
      for (void *E : *Found)
        if (Accept(std::as_const(*static_cast<T *>(E))))
          return static_cast<T *>(E);
    return nullptr;
  }
  T *FindName(std::string_view Name) const { return Find(rkName, Name); }
  T *FindMimeType(std::string_view MimeType) const { return Find(rkMimeType, MimeType); }
  T *FindExtension(std::string_view Extension) const { return Find(rkExtension, Extension); }

  std::size_t Count() const { return FEntries.size(); }
  T &operator[](std::size_t Index) const { return *FEntries.at(Index); }
  /* The position of Entry, or -1. */
  std::ptrdiff_t IndexOf(const T *Entry) const
  {
    for (std::size_t I = 0; I < FEntries.size(); I++)
      if (FEntries[I].get() == Entry)
        return std::ptrdiff_t(I);
    return -1;
  }
  /* The entries in registration order. */
  const std::vector<std::unique_ptr<T>> &Entries() const { return FEntries; }
  auto begin() const { return FEntries.begin(); }
  auto end() const { return FEntries.end(); }

private:
  std::vector<std::unique_ptr<T>> FEntries;
};

} // namespace zelmar
