#include <gtest/gtest.h>

#include "engine/base/url_services.h"
#include "engine/files/files_initialization.h"
#include "support/engine_fixture.h"

using namespace zelmar;

// The test stops the library: the fixture starts the engine again after it.
class FilesInitialization : public test::TEngineTest {};

TEST_F(FilesInitialization, InstallsAndRemovesTheUrlServices)
{
  // Only the protocol registry knows data: URIs and their content.
  EXPECT_EQ(UrlServices().UriExists("data:,x"), ueFile);
  std::string mime;
  TStreamPtr s = UrlServices().DownloadWithMimeType("data:text/x-a,hi", mime);
  EXPECT_EQ(mime, "text/x-a");
  EXPECT_EQ(s->Size(), 2);
  EXPECT_EQ(UrlServices().UriToFilenameSafe("file:///a%20b"), "/a b");
  FinalizeZelmarFiles();
  EXPECT_EQ(UrlServices().UriExists, FileOnlyUrlServices().UriExists);
}
