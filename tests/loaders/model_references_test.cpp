#include <gtest/gtest.h>

#include <string>

#include "engine/loaders/model_references.h"

using namespace zelmar;

TEST(ModelReferences, OnlyDataOrRelativeUnderTheFolder)
{
  struct TCase {
    const char *Uri;
    bool Allowed;
  };
  const TCase Cases[] = {
      {"x.bin", true},
      {"sub/x.bin", true},
      {"sub/../x.bin", true},
      {"./x.bin", true},
      {"sub\\x.bin", true},
      {"data:application/octet-stream;base64,AAAA", true},
      {"DATA:image/png;base64,AAAA", true},
      {"../x.bin", false},
      {"sub/../../x.bin", false},
      {"sub\\..\\..\\x.bin", false},
      {"%2e%2e/x.bin", false},
      {"%2E%2e/x.bin", false},
      {"/etc/passwd", false},
      {"\\\\server\\share", false},
      {"file:///etc/passwd", false},
      {"http://127.0.0.1/x.bin", false},
      {"https://example.org/x.bin", false},
      {"C:/x.bin", false},
      {"C:\\x.bin", false},
      {"", false},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(ModelReferenceAllowed(C.Uri), C.Allowed) << C.Uri;
}

TEST(ModelReferences, RelativeReferenceCombinesOrIsEmpty)
{
  const std::string Base = "file:///models/house.obj";
  EXPECT_EQ(ModelRelativeReference(Base, "house.mtl"), "file:///models/house.mtl");
  EXPECT_EQ(ModelRelativeReference(Base, "tex\\wood.png"), "file:///models/tex/wood.png");
  EXPECT_EQ(ModelRelativeReference(Base, "data:text/plain,x"), "data:text/plain,x");
  EXPECT_EQ(ModelRelativeReference(Base, "../secret.mtl"), "");
  EXPECT_EQ(ModelRelativeReference(Base, "/etc/passwd"), "");
  EXPECT_EQ(ModelRelativeReference(Base, "http://127.0.0.1/x.mtl"), "");
}
