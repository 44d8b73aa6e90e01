/*
 * Pins how a name written inside a model becomes a URL, depending on where the model was read
 * from. ModelRelativeReference returns the resolved URL, or an empty string on refusal, and
 * ModelReferenceRefusal returns the matching message. A file: base accepts other folders and
 * hosts, while an http: base accepts its own scheme, host and port, or inline data: content.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/loaders/model_references.h"

using namespace zelmar;

TEST(ModelReferences, LocalModelsResolveEveryReferenceWithCombineUri)
{
  const std::string Base = "file:///models/house.obj";
  const std::pair<const char *, const char *> Cases[] = {
      {"house.mtl", "file:///models/house.mtl"},      {"tex\\wood.png", "file:///models/tex/wood.png"},
      {"../X/top.tga", "file:///X/top.tga"},          {"./../X/top.tga", "file:///X/top.tga"},
      {"..\\X\\top.tga", "file:///X/top.tga"},        {"/etc/x.mtl", "file:///etc/x.mtl"},
      {"file:///other/x.png", "file:///other/x.png"}, {"http://127.0.0.1/x.mtl", "http://127.0.0.1/x.mtl"},
      {"data:text/plain,x", "data:text/plain,x"},
  };
  for (const auto &[Name, Url] : Cases) {
    EXPECT_EQ(ModelRelativeReference(Base, Name), Url) << Name;
    EXPECT_EQ(ModelReferenceRefusal(Base, Name), "") << Name;
  }
  // An empty name also gives an empty result, so that result alone does not prove a refusal.
  EXPECT_EQ(ModelRelativeReference(Base, ""), "");
}

TEST(ModelReferences, RemoteModelsStayOnTheirHost)
{
  const std::string Base = "http://models.test:8080/a/house.gltf";
  // Hosts match regardless of case, yet MODELS.test keeps its spelling in the result.
  const std::pair<const char *, const char *> Allowed[] = {
      {"house.bin", "http://models.test:8080/a/house.bin"},
      {"../b/house.bin", "http://models.test:8080/b/house.bin"},
      {"/x.bin", "http://models.test:8080/x.bin"},
      {"http://MODELS.test:8080/y.bin", "http://MODELS.test:8080/y.bin"},
      {"data:application/octet-stream;base64,AAAA", "data:application/octet-stream;base64,AAAA"},
  };
  for (const auto &[Name, Url] : Allowed)
    EXPECT_EQ(ModelRelativeReference(Base, Name), Url) << Name;
  // One entry lacks only port 8080 and another differs only in scheme; both are refused.
  for (const char *Name : {"file:///etc/passwd", "http://other.test:8080/x.bin", "http://models.test/x.bin",
                           "https://models.test:8080/x.bin", "zelmar-data:/x.png", "ftp://models.test/x"}) {
    EXPECT_EQ(ModelRelativeReference(Base, Name), "") << Name;
    const std::string Refusal = ModelReferenceRefusal(Base, Name);
    EXPECT_NE(
        Refusal.find("a model read from http://models.test:8080/a/ may not reach file: URLs nor other hosts"),
        std::string::npos)
        << Name << ": " << Refusal;
  }
}
