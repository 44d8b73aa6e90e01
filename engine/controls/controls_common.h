#pragma once
// Small helpers shared by the interactive controls' sources (not a public interface).

#include <string>

#include "engine/files/persistent_vectors.h"
#include "engine/math/vectors.h"

namespace zelmar {

/* A colour persistent owned by Owner, named Name, a sub-component reading and
   writing through Get and Set, with Default as the value not stored. */
inline TZelmarColorPersistent *MakeColorPersistent(TComponent *Owner, const std::string &Name,
                                                   const TZelmarColorPersistent::TGetEvent &Get,
                                                   const TZelmarColorPersistent::TSetEvent &Set,
                                                   const TVector4 &Default)
{
  auto *Result = new TZelmarColorPersistent(Owner);
  Result->SetSubComponent(true);
  Result->SetName(Name);
  Result->SetGetValueCallback(Get);
  Result->SetSetValueCallback(Set);
  Result->SetDefaultValue(Default);
  return Result;
}

inline bool SameValue(const TVector4 &A, const TVector4 &B)
{
  return TVector4::PerfectlyEquals(A, B);
}

template <class V> bool SameValue(const V &A, const V &B)
{
  return A == B;
}

} // namespace zelmar
