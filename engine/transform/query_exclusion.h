#pragma once
// The transform left out of the world queries that run meanwhile: a
// self-excluding query names its transform here instead of switching the
// transform's Exists off and on (which would recompute existence and disturb
// physics). Main thread only.

namespace zelmar {

class TZelmarTransform;

/* The excluded transform, or nullptr. */
const TZelmarTransform *QueryExcludedTransform();

/* Excludes a transform (its whole subtree) from queries for its lifetime. */
class TQueryExclusion {
public:
  explicit TQueryExclusion(const TZelmarTransform *Excluded);
  ~TQueryExclusion();
  TQueryExclusion(const TQueryExclusion &) = delete;
  TQueryExclusion &operator=(const TQueryExclusion &) = delete;

private:
  const TZelmarTransform *FPrevious;
};

} // namespace zelmar
