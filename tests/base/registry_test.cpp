/*
 * Tests a registry that holds entries and finds them by name, MIME type or extension. A small
 * entry type hands over its keys through RegistryKeys, and the tests build registries with
 * different rule flags, add entries and look them up again. Lookup results are compared by address
 * with the references that Add returned, which shows exactly which entry was found when two share
 * a key.
 */
#include <gtest/gtest.h>

#include "engine/base/registry.h"

using namespace zelmar;

namespace {

struct TFormat {
  std::optional<std::string> Name;
  std::vector<std::string> MimeTypes, Extensions;
  TRegistryKeys RegistryKeys() const
  {
    TRegistryKeys K;
    K.Name = Name;
    K.MimeTypes = MimeTypes;
    K.Extensions = Extensions;
    return K;
  }
};

std::unique_ptr<TFormat> Format(std::optional<std::string> Name, std::vector<std::string> MimeTypes,
                                std::vector<std::string> Extensions = {})
{
  return std::make_unique<TFormat>(TFormat{std::move(Name), std::move(MimeTypes), std::move(Extensions)});
}

// Derives straight from Exception, so catching it proves that the custom raiser ran and not the
// registry's own error.
ZELMAR_DECLARE_EXCEPTION(ETestFormatTaken, Exception)

void RaiseTestFormatTaken(TRegistryKey, const std::string &Value)
{
  throw ETestFormatTaken("Test format \"" + Value + "\" is already registered");
}

} // namespace

TEST(Registry, LookupsFollowTheCaseRulesAndRegistrationOrder)
{
  // No unique rule is set, so "shared/y" and ".a1" may be given by two entries. MIME types have no
  // ignore-case rule, which is why "A/X" must find nothing.
  TRegistry<TFormat> R({rrNameIgnoreCase, rrExtensionIgnoreCase});
  TFormat &A = R.Add(Format("Alpha", {"a/x", "shared/y"}, {".A1"}));
  TFormat &B = R.Add(Format("beta", {"shared/y"}, {".b", ".a1"}));
  TFormat &Nameless = R.Add(Format(std::nullopt, {"n/z"}));
  // An empty name is a real key while a missing one is not: looking up "" must give this entry,
  // although Nameless was added earlier.
  TFormat &Empty = R.Add(Format("", {}));

  struct TCase {
    TRegistryKey Key;
    const char *Value;
    const TFormat *Expected;
  };
  // Among matches the earliest entry wins: ".a1" gives A, registered as ".A1", even though B has
  // the exact spelling.
  const TCase Cases[] = {
      {rkName, "ALPHA", &A},        {rkName, "Beta", &B},           {rkName, "", &Empty},
      {rkName, "gamma", nullptr},   {rkMimeType, "a/x", &A},        {rkMimeType, "A/X", nullptr},
      {rkMimeType, "shared/y", &A}, {rkMimeType, "n/z", &Nameless}, {rkExtension, ".a1", &A},
      {rkExtension, ".B", &B},      {rkExtension, "b", nullptr},    {rkExtension, "", nullptr},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(R.Find(C.Key, C.Value), C.Expected) << C.Key << " " << C.Value;

  // The filter rejects A, so the search must go on to the next entry with the same key instead of
  // giving up.
  EXPECT_EQ(R.Find(rkMimeType, "shared/y", [&](const TFormat &F) { return &F != &A; }), &B);
  EXPECT_EQ(R.Find(rkMimeType, "shared/y", [](const TFormat &) { return false; }), nullptr);
  ASSERT_EQ(R.Count(), 4u);
  EXPECT_EQ(&R[0], &A);
  EXPECT_EQ(&R[3], &Empty);
  EXPECT_EQ(R.IndexOf(&Nameless), 2);
}

TEST(Registry, TakenUniqueKeyRaisesAndChangesNothing)
{
  TRegistry<TFormat> R({rrMimeTypeUnique, rrExtensionUnique, rrExtensionIgnoreCase});
  R.Add(Format("one", {"m/1"}, {".one"}));
  try {
    // The free ".two" comes before the clashing ".ONE", so an Add that stored keys while still
    // checking them would leave "m/2" or ".two" behind.
    R.Add(Format("two", {"m/2"}, {".two", ".ONE"}));
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryError &E) {
    EXPECT_STREQ(E.what(), "Extension \".ONE\" is already registered");
  }
  EXPECT_EQ(R.Count(), 1u);
  EXPECT_EQ(R.FindMimeType("m/2"), nullptr);
  EXPECT_EQ(R.FindExtension(".two"), nullptr);
  // Names are not unique here, and one entry may give a key twice.
  R.Add(Format("one", {"m/3", "m/3"}));
  EXPECT_EQ(R.Count(), 2u);

  TRegistry<TFormat> Own({rrMimeTypeUnique}, RaiseTestFormatTaken);
  Own.Add(Format("x", {"audio/wav"}));
  try {
    Own.Add(Format("y", {"audio/wav"}));
    ADD_FAILURE() << "no exception";
  } catch (const ETestFormatTaken &E) {
    EXPECT_STREQ(E.what(), "Test format \"audio/wav\" is already registered");
  }
  EXPECT_EQ(Own.Count(), 1u);
}

TEST(Registry, RemoveAndClearForgetTheKeys)
{
  TRegistry<TFormat> R({rrExtensionIgnoreCase, rrNameUnique});
  // Both extensions are the same key when case is ignored, and removal has to forget it
  // completely.
  TFormat &A = R.Add(Format("a", {"m/x"}, {".x", ".X"}));
  TFormat &B = R.Add(Format("b", {"m/x"}));
  EXPECT_TRUE(R.Remove(&A));
  // The entry is gone by now; only its address is passed, and an unknown address gives false.
  EXPECT_FALSE(R.Remove(&A));
  EXPECT_EQ(R.FindExtension(".x"), nullptr);
  EXPECT_EQ(R.FindMimeType("m/x"), &B);
  EXPECT_EQ(R.FindName("a"), nullptr);
  R.Add(Format("a", {})); // the name is free again
  R.Clear();
  EXPECT_EQ(R.Count(), 0u);
  EXPECT_EQ(R.FindName("b"), nullptr);
  EXPECT_EQ(R.FindMimeType("m/x"), nullptr);
  // Under rrNameUnique this would raise if Clear had left the old name behind.
  R.Add(Format("b", {"m/x"}));
  EXPECT_NE(R.FindName("b"), nullptr);
  EXPECT_THROW(R.Add(nullptr), EInternalError);
}
