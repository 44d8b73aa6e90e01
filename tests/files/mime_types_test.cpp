/*
 * Checks how a MIME type is derived from a URL, together with a flag that tells whether the
 * content is gzipped. Extensions are looked up in a table, while some protocols settle the type
 * themselves. One test fills a local map, but the lookups read a shared one, so the test that
 * edits the shared map has to undo its changes.
 */
#include <gtest/gtest.h>

#include "engine/files/mime_types.h"
#include "engine/files/url_protocols.h"
#include "support/log_capture.h"

using namespace zelmar;

TEST(MimeTypes, BuiltInTableHasEveryEntryOnce)
{
  TMimeExtensionMap map;
  InitializeUriMimeExtensions(map);
  EXPECT_EQ(map.size(), 92u);
  // The map size equals the number of table entries, so no extension is listed twice: a repeated
  // key would leave the map smaller than the count.
  EXPECT_EQ(BuiltInMimeExtensionCount(), 92);
  EXPECT_THROW(InitializeUriMimeExtensions(map), EListError);
}

TEST(MimeTypes, ByExtension)
{
  struct TCase {
    const char *Url;
    const char *Mime;
    bool Gzipped;
  };
  // For a.x3dv.gz the inner extension gives the type and .gz sets the flag. With a.unknown.gz the
  // inner one is not known, so the type falls back to application/gzip.
  const TCase cases[] = {
      {"zelmar-data:/sfx/music.wav", "audio/wav", false},
      {"a.zelmar-user-interface", "text/x-zelmar-user-interface", false},
      {"a.banim", "application/x-zelmar-anim-frames", false},
      {"file:///x/a.wrz", "model/vrml", true},
      {"file:///x/a.x3dv.gz", "model/x3d+vrml", true},
      {"file:///x/a.gz", "application/gzip", true},
      {"file:///x/a.unknown.gz", "application/gzip", true},
      {"file:///x/a.xml", "application/xml", false},
      {"http://h/Scene.X3D.GZ", "model/x3d+xml", true},
      {"zelmar-config:/notes.TXT", "text/plain", false},
      {"file:///x/.gitignore", "text/plain", false},
      {"file:///x/noext", "", false},
      {"file:///x/.hidden", "", false},
      {"a.tmx?x=1#y", "application/x-tiled-map", false},
      {"data:image/png;base64,AA", "image/png", false},
      {"javascript:alert(1)", "application/javascript", false},
      {"zelmarscript:x", "text/x-zelmarscript", false},
      {"compiled:x", "text/x-zelmar-compiled", false},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected value, so a call that forgets to set the flag fails
    // in either direction.
    bool gz = !c.Gzipped;
    EXPECT_EQ(UriMimeTypeWithGzip(c.Url, gz), c.Mime) << c.Url;
    EXPECT_EQ(gz, c.Gzipped) << c.Url;
  }
}

TEST(MimeTypes, ModulesAddOrReplaceEntries)
{
  UriMimeExtensions()[".png"] = "image/png";
  EXPECT_EQ(UriMimeType("zelmar-data:/gfx/Tin.PNG"), "image/png");
  UriMimeExtensions()[".json"] = "application/x-test";
  EXPECT_EQ(UriMimeType("a.json"), "application/x-test");
  // Later lookups in this process read the same map.
  UriMimeExtensions()[".json"] = "application/json";
  UriMimeExtensions().erase(".png");
}

TEST(MimeTypes, UnknownProtocolWarns)
{
  test::TLogCapture log;
  // Starts true to show that the flag is cleared even when no type is found.
  bool gz = true;
  EXPECT_EQ(UriMimeTypeWithGzip("nosuch:/a.png", gz), "");
  EXPECT_FALSE(gz);
  EXPECT_EQ(log.CountLines("Warning: Querying MIME type for URL protocol \"nosuch\" not supported"), 1);
}
