#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/files/data_locations.h"
#include "engine/files/uri.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

TEST(UriProtocol, FindsAndLowerCases)
{
  const std::pair<const char *, const char *> cases[] = {
      {"HTTP://X", "http"},
      {"c:/x", ""},
      {" c:/x", "c"},
      {"1ab:x", ""},
      {"a b:x", ""},
      {"no colon", ""},
      {"\tzelmar-data:/x", "zelmar-data"},
      {"ab:x", "ab"},
      {":x", ""},
  };
  for (const auto &[url, protocol] : cases)
    EXPECT_EQ(UriProtocol(url), protocol) << url;
  Integer colon = 0;
  EXPECT_TRUE(UriProtocolIs(" Data:x", "data", colon));
  EXPECT_EQ(colon, 6);
  EXPECT_FALSE(UriProtocolIs("datax:x", "data"));
  EXPECT_EQ(UriDeleteProtocol("ecmascript:a:b"), "a:b");
  EXPECT_EQ(UriDeleteProtocol("c:/x"), "c:/x");
}

TEST(UriProtocol, ValidNames)
{
  EXPECT_TRUE(URIValidProtocol("zelmar-data"));
  EXPECT_TRUE(URIValidProtocol("a.b+c-1"));
  for (const char *bad : {"", "1ab", "a_b", "a b"})
    EXPECT_FALSE(URIValidProtocol(bad)) << bad;
}

TEST(UriEncoding, PercentEncodeAndDecode)
{
  EXPECT_EQ(UriEncodePath("a b/c#d%"), "a%20b/c%23d%25");
  EXPECT_EQ(UriEncodePath("\xC3\xA4"), "%C3%A4");
  const std::string safe = "!$&'()*+,-./0123456789:;=@ABCXYZ_abcxyz~";
  EXPECT_EQ(UriEncodePath(safe), safe);
  EXPECT_EQ(UriEncodeForm("a b&c"), "a+b%26c");
  EXPECT_EQ(UriPercentDecode("a%2Fb+c"), "a/b+c");
  EXPECT_EQ(UriPercentDecode("%zz"), std::string(1, '\0'));
  EXPECT_EQ(UriPercentDecode("x%4"), "x\x40");
}

TEST(UriEncoding, CheckedDecodeWarnsAndKeepsBadEscapes)
{
  test::TLogCapture log;
  EXPECT_EQ(UriDecodeChecked("a%41%zz%4"), "aA%zz%4");
  EXPECT_EQ(log.CountLines("Warning: URI: URI \"a%41%zz%4\" incorrectly encoded, zz if not a valid"), 1);
  EXPECT_EQ(log.CountLines("%xx sequence ends unexpectedly"), 1);
}

TEST(ParseUri, SplitsAllPartsAndJoinsBack)
{
  const std::string url = "http://user:secret@example.org:8080/dir/file.txt?x=1#top";
  const TUriParts p = ParseUri(url);
  EXPECT_EQ(p.Protocol, "http");
  EXPECT_EQ(p.Username, "user");
  EXPECT_EQ(p.Password, "secret");
  EXPECT_EQ(p.Host, "example.org");
  EXPECT_EQ(p.Port, 8080);
  EXPECT_EQ(p.Path, "/dir/");
  EXPECT_EQ(p.Document, "file.txt");
  EXPECT_EQ(p.Params, "x=1");
  EXPECT_EQ(p.Bookmark, "top");
  EXPECT_TRUE(p.HasAuthority);
  EXPECT_EQ(EncodeUri(p), url);
}

TEST(ParseUri, EdgeCases)
{
  EXPECT_EQ(ParseUri("a#b#c").Bookmark, "c");
  const TUriParts dots = ParseUri("x/..");
  EXPECT_EQ(dots.Document, "");
  EXPECT_EQ(dots.Path, "x/..");
  const TUriParts drive = ParseUri("c:/x");
  EXPECT_EQ(drive.Protocol, "c");
  EXPECT_EQ(drive.Path, "/");
  EXPECT_EQ(drive.Document, "x");
  // Normalised by the round trip.
  EXPECT_EQ(EncodeUri(ParseUri("http://h/%7Ea b%zz%2f")), "http://h/~a%20b%00/");
  EXPECT_EQ(ParseUri("http://h:65535/").Port, 65535);
  EXPECT_EQ(ParseUri("http://h:0/").Port, 0);
}

TEST(ParseUri, PortOutOfRangeIsAParseError)
{
  // A port of 65536 or more would otherwise wrap around to another port.
  for (const char *url : {"http://h:65536/", "http://h:70000/x", "http://h:99999999999999999999/"})
    EXPECT_THROW(ParseUri(url), EConvertError) << url;
}

TEST(RemoveDotSegments, Cases)
{
  const std::pair<const char *, const char *> cases[] = {
      {"/a/./b", "/a/b"}, {"/a/b/../c", "/a/c"}, {"/../x/", "/x/"},          {"/a/..", "/"},
      {"/a/.", "/a/"},    {"/x/../../", "/"},    {"/a/b/c/../../d", "/a/d"},
  };
  for (const auto &[in, out] : cases) {
    std::string s = in;
    RemoveDotSegments(s);
    EXPECT_EQ(s, out) << in;
  }
}

TEST(CombineUri, ResolvesRelativeReferences)
{
  const std::tuple<const char *, const char *, const char *> cases[] = {
      {"http://h/a/b/c.x3d", "../d.png", "http://h/a/d.png"},
      {"http://h/a/c.x3d", "/e.png", "http://h/e.png"},
      {"http://h/a/c.x3d#v1", "", "http://h/a/c.x3d"},
      {"http://h/a/c.x3d#v1", "#v2", "http://h/a/c.x3d#v2"},
      {"http://h/a/c.x3d?q=1", "?r=2", "http://h/a/c.x3d?r=2"},
      {"http://h/a/c.x3d", "https://o/p", "https://o/p"},
      {"file:///x/y.wrl", "../../../z.png", "file:///z.png"},
      {"file:///home/u/x/a.png", "b.png", "file:///home/u/x/b.png"},
      {"zelmar-data:/level1.json", "gfx/a.png", "zelmar-data:/gfx/a.png"},
      {"http://h/a/", "my file.png", "http://h/a/my%20file.png"},
      {"http://h:8080/a/b", "//other/x", "http://other/x"},
      {"http://u:p@h/a/b", "c", "http://u:p@h/a/c"},
  };
  for (const auto &[base, rel, result] : cases)
    EXPECT_EQ(CombineUri(base, rel), result) << base << " + " << rel;
}

TEST(CombineUri, Rfc3986Examples)
{
  // RFC 3986 section 5.4, normal and abnormal examples, base http://a/b/c/d;p?q.
  // "http:g" takes the strict reading: a reference with a scheme stays whole.
  const std::pair<const char *, const char *> cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const auto &[rel, result] : cases)
    EXPECT_EQ(CombineUri("http://a/b/c/d;p?q", rel), result) << rel;
}

TEST(CombineUri, BaseWithAnAuthorityAndAnEmptyPath)
{
  // The merged path gets a "/" in front: the reference never joins the host.
  const std::tuple<const char *, const char *, const char *> cases[] = {
      {"http://a", "g", "http://a/g"},
      {"http://a", "evil.com/x", "http://a/evil.com/x"},
      {"http://a", "./g", "http://a/g"},
      {"http://a", "../g", "http://a/g"},
      {"http://a:8080", "g/h", "http://a:8080/g/h"},
      {"http://u@a", "g", "http://u@a/g"},
      {"http://a?q", "g", "http://a/g"},
      {"http://a#f", "g", "http://a/g"},
      {"http://a", "?y", "http://a?y"},
      {"http://a", "#s", "http://a#s"},
      {"http://a", "", "http://a"},
      {"http://a", "/g", "http://a/g"},
      {"http://a/", "g", "http://a/g"},
  };
  for (const auto &[base, rel, result] : cases)
    EXPECT_EQ(CombineUri(base, rel), result) << base << " + " << rel;
}

TEST(CombineUri, DotSegmentsStayInsideTheDataScheme)
{
  EXPECT_EQ(CombineUri("zelmar-data:/gfx/a.png", "../b.png"), "zelmar-data:/b.png");
  EXPECT_EQ(CombineUri("zelmar-data:/gfx/a.png", "../../../etc/passwd"), "zelmar-data:/etc/passwd");
}

TEST(CombineUri, UnparsableRelativeUrlIsReturnedWithAWarning)
{
  test::TLogCapture log;
  EXPECT_EQ(CombineUri("http://u:pw@h:99999/a", "b"), "b");
  ASSERT_EQ(log.CountLines("Warning: URL: Error when parsing URL."), 1);
  for (const auto &line : log.Lines())
    EXPECT_EQ(line.find("pw"), std::string::npos) << line;
}

TEST(FileNames, APathIsAPathOnlyAUrlHasAScheme)
{
  test::TTempDir dir;
  test::TScopedChdir cd(dir.Path());
  const std::string cwd = std::filesystem::current_path().string();
  // A colon in a file name, or an anchor after one, makes no scheme.
  EXPECT_FALSE(UriIsUrl("box:1.gltf"));
  EXPECT_EQ(AbsoluteUri("box:1.gltf"), "file://" + cwd + "/box:1.gltf");
  EXPECT_EQ(AbsoluteUri("walk.starling-xml#fps:4"), "file://" + cwd + "/walk.starling-xml#fps:4");
  EXPECT_EQ(UriGetAnchor(AbsoluteUri("walk.starling-xml#fps:4")), "fps:4");
  EXPECT_EQ(AbsoluteUri("/t/a b.png#x"), "file:///t/a%20b.png#x");
  // Registered schemes, and any scheme followed by "/", are URLs.
  for (const char *Url : {"http://h/x", "HTTPS://h/x", "file:///x", "data:text/plain,x",
                          "zelmar-data:/gfx/a.png", "zelmar-config:/x.conf", "other:/x"}) {
    EXPECT_TRUE(UriIsUrl(Url)) << Url;
    EXPECT_EQ(AbsoluteUri(Url), Url);
  }
  // A colon inside the path of a URL is an ordinary byte.
  EXPECT_EQ(CombineUri("file:///t/x:y.png", "r.png"), "file:///t/r.png");
  EXPECT_EQ(ExtractUriName("file:///t/x:y.png"), "x:y.png");
  EXPECT_EQ(ExtractUriPath("file:///t/x:y.png"), "file:///t/");
  const TUriParts p = ParseUri("/t/x:y.png");
  EXPECT_EQ(p.Path, "/t/");
  EXPECT_EQ(p.Document, "x:y.png");
}

TEST(RemoteOrigin, HttpDataReachesOnlyItsOwnHost)
{
  struct TCase {
    const char *Base, *Url;
    bool Allowed;
  };
  const TCase Cases[] = {
      {"file:///m/a.gltf", "file:///etc/x", true},          {"file:///m/a.gltf", "http://h/x", true},
      {"zelmar-data:/a.gltf", "file:///x", true},           {"http://h/a.gltf", "http://h/b.bin", true},
      {"http://h/a.gltf", "http://H:80/b.bin", true},       {"https://h/a.gltf", "https://h:443/b.bin", true},
      {"http://h/a.gltf", "data:text/plain,x", true},       {"http://h/a.gltf", "file:///etc/passwd", false},
      {"http://h/a.gltf", "http://g/b.bin", false},         {"http://h/a.gltf", "http://h:81/b.bin", false},
      {"http://h/a.gltf", "https://h/b.bin", false},        {"https://h/a.gltf", "zelmar-data:/x", false},
      {"http://h/a.gltf", "http://h:99999999999/x", false},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(UriRemoteOriginAllows(C.Base, C.Url), C.Allowed) << C.Base << " -> " << C.Url;
}

TEST(FileNames, AbsoluteUriAndBack)
{
  test::TTempDir dir;
  test::TScopedChdir cd(dir.Path());
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(AbsoluteUri("gfx/a.png"), "file://" + cwd + "/gfx/a.png");
  EXPECT_EQ(AbsoluteUri(""), "file://" + cwd + "/");
  EXPECT_EQ(AbsoluteUri("/tmp/a b"), "file:///tmp/a%20b");
  EXPECT_EQ(AbsoluteUri("/tmp/x/../y/./z/"), "file:///tmp/y/z/");
  EXPECT_EQ(AbsoluteUri("http://h/x"), "http://h/x");
  EXPECT_EQ(UriCurrentPath(), "file://" + cwd + "/");
  EXPECT_EQ(FilenameToUriSafe("~/a"), "file://" + std::string(getenv("HOME")) + "/a");

  const std::pair<const char *, const char *> toFile[] = {
      {"file:///tmp/a%20b.png", "/tmp/a b.png"},
      {"FILE:///tmp/x", "/tmp/x"},
      {"/tmp/x", "/tmp/x"},
      {"http://h/x", ""},
      {"file:///c:/x", "c:/x"},
      {"file://host/tmp/x", "/tmp/x"},
      {"a/b c", "a/b c"},
  };
  for (const auto &[url, name] : toFile)
    EXPECT_EQ(UriToFilenameSafe(url), name) << url;
  EXPECT_EQ(RelativeFilenameToUriSafe("a\\b c"), "a/b%20c");
  EXPECT_TRUE(UriIsAbsoluteFilename("/x"));
  EXPECT_FALSE(UriIsAbsoluteFilename("file:///x"));
}

TEST(Anchors, ExtractAndSettings)
{
  EXPECT_EQ(UriGetAnchor("a.png#x:1#y:2"), "y:2");
  EXPECT_EQ(UriGetAnchor("data:text/plain,a#b"), "");
  EXPECT_EQ(UriDeleteAnchor("a.png#z"), "a.png");

  test::TLogCapture log;
  TUrlStringMap settings;
  UriGetSettingsFromAnchor("s.png#fps:10,,loop", settings);
  EXPECT_EQ(settings, (TUrlStringMap{{"fps", "10"}, {"loop", ""}}));
  EXPECT_EQ(log.CountLines("Empty setting (loop) in anchor of \"s.png#fps:10,,loop\""), 1);
  try {
    UriGetSettingsFromAnchor("s.png#a:1,a:2", settings);
    FAIL() << "expected a duplicate-key error";
  } catch (const EListError &e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed in dictionary");
  }
  EXPECT_EQ(settings, (TUrlStringMap{{"a", "1"}}));
}

TEST(Anchors, PageUrlParameters)
{
  test::TLogCapture log;
  EXPECT_EQ(ParsePageUrlParameters("?a=1&b&a=2&=x&c=d+e%21"),
            (TUrlStringMap{{"a", "1"}, {"b", ""}, {"c", "d e!"}}));
  EXPECT_EQ(log.CountLines("Duplicate page URL parameter \"a\""), 1);
}

TEST(NamesAndExtensions, Cases)
{
  EXPECT_EQ(ExtractUriPath("gfx/a.png#x"), "gfx/");
  EXPECT_EQ(ExtractUriPath("a.png"), "");
  EXPECT_EQ(ExtractUriPath("zelmar-data:/gfx/a.png"), "zelmar-data:/gfx/");
  EXPECT_EQ(ExtractUriPath("http://h/a/b.png"), "http://h/a/");
  EXPECT_EQ(ExtractUriName("zelmar-data:/gfx/my%20a.png#f"), "my%20a.png");
  EXPECT_EQ(UriExtractExt("http://h/a.tar.gz?x"), ".gz");
  EXPECT_EQ(UriExtractExt("http://h/.png"), "");
  EXPECT_EQ(UriChangeExt("http://h/a.tar.gz?x=1#f", ".zip"), "http://h/a.tar.zip?x=1#f");
  EXPECT_EQ(UriChangeExt("file:///d/.png", ".x"), "file:///d/.png.x");
  EXPECT_EQ(UriChangeExt("noext", ".png"), "noext.png");
  EXPECT_EQ(UriDeleteExt("a/b.c.d"), "a/b.c");
  const std::pair<const char *, const char *> slash[] = {{"", ""}, {"a\\", "a/"}, {"a/", "a/"}, {"a", "a/"}};
  for (const auto &[in, out] : slash)
    EXPECT_EQ(UriIncludeSlash(in), out) << in;
  EXPECT_EQ(UriExcludeSlash("a/"), "a");
  EXPECT_EQ(UriExcludeSlash("a\\"), "a");
}

TEST(UriDisplay, Forms)
{
  EXPECT_EQ(UriDisplay("  x.png  "), "x.png");
  EXPECT_EQ(UriDisplay("line one\nline two"), "line one...");
  EXPECT_EQ(UriDisplay("data:image/png;base64,iVBORw0KGgo="), "data:image/png;base64,...");
  EXPECT_EQ(UriDisplay("file:///dir/my%20image.png", true), "my image.png");
  EXPECT_EQ(UriDisplay("file:///dir/", true), "file:///dir/");
  EXPECT_EQ(UriCaption(""), "");
}

TEST(UriDisplay, NeverShowsUserInformation)
{
  const std::pair<const char *, const char *> cases[] = {
      {"http://user:pass@host/a.png", "http://host/a.png"},
      {"https://user@host:8080/x?q#f", "https://host:8080/x?q#f"},
      {"ftp://a:b@c@host", "ftp://host"},
      {"http://host/a@b.png", "http://host/a@b.png"},
      {"mailto:me@example.org", "mailto:me@example.org"},
  };
  for (const auto &[url, shown] : cases) {
    EXPECT_EQ(UriDisplay(url), shown) << url;
    EXPECT_EQ(UriStripUserInfo(url), shown) << url;
  }
  EXPECT_EQ(UriDisplay("http://user:pass@host:99999/a.png", true), "a.png");
}

TEST(UriExists, ByProtocol)
{
  test::TTempDir dir;
  test::WriteFile(dir.File("f.txt"), "x");
  EXPECT_EQ(UriExists(""), ueNotExists);
  EXPECT_EQ(UriExists("nosuchprotocol:/x"), ueNotExists);
  EXPECT_EQ(UriExists("http://h/x"), ueUnknown);
  EXPECT_TRUE(UriFileExists("http://h/x"));
  EXPECT_EQ(UriExists(dir.File("f.txt")), ueFile);
  EXPECT_EQ(UriExists(FilenameToUriSafe(dir.Path())), ueDirectory);
  EXPECT_EQ(UriExists(dir.File("missing")), ueNotExists);
  EXPECT_EQ(UriExists("data:,broken and valid alike"), ueFile);
}

TEST(DataLocations, ConfigDirectoryFromEnvironment)
{
  test::TTempDir dir;
  const std::string home = getenv("HOME");
  const std::string app = GetApplicationName();
  test::TScopedEnv xdg("XDG_CONFIG_HOME", dir.Path() + "/cfg");
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:/a.conf", false),
            "file://" + dir.Path() + "/cfg/" + app + "/a.conf");
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:/../../x/a%20b.conf#f", false),
            "file://" + dir.Path() + "/cfg/" + app + "/x/a%20b.conf");
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:/a.conf", false),
            "file://" + home + "/.config/" + app + "/a.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:a.conf", false),
            "file://" + home + "/.config/" + app + "/a.conf");
  EXPECT_EQ(ResolveZelmarConfigUrl("http://h/a", false), "http://h/a");
}

TEST(DataLocations, ConfigFallbackOnlyForReading)
{
  test::TTempDir user, ro;
  SetApplicationConfigOverride(FilenameToUriSafe(user.Path()) + "/");
  SetApplicationConfigFallback(FilenameToUriSafe(ro.Path()) + "/");
  test::WriteFile(ro.File("a.conf"), "ro");
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:/a.conf", true), ApplicationConfigFallback() + "a.conf");
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:/a.conf", false), ApplicationConfigOverride() + "a.conf");
  test::WriteFile(user.File("a.conf"), "user");
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:/a.conf", true), ApplicationConfigOverride() + "a.conf");
  EXPECT_EQ(ResolveZelmarConfigUrl("zelmar-config:/b.conf", true), ApplicationConfigOverride() + "b.conf");
  SetApplicationConfigOverride("");
  SetApplicationConfigFallback("");
}

TEST(DataLocations, OverrideAndReverseMappings)
{
  test::TTempDir data;
  SetApplicationDataOverride(FilenameToUriSafe(data.Path()) + "/");
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:/gfx/my%20cat.png"),
            ApplicationDataOverride() + "gfx/my%20cat.png");
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:gfx/a.png"), ApplicationDataOverride() + "gfx/a.png");
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:/a.png#anchor"), ApplicationDataOverride() + "a.png");
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:/../../etc/passwd"), ApplicationDataOverride() + "etc/passwd");
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:/a/%2E%2E/%2e%2e/%2e%2e/b"), ApplicationDataOverride() + "b");
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:/gfx/./x/../"), ApplicationDataOverride() + "gfx/");
  EXPECT_EQ(UriToFilenameSafe("zelmar-data:/../../../etc/passwd"), data.Path() + "/etc/passwd");
  EXPECT_EQ(MaybeUseDataProtocol(ApplicationDataOverride() + "gfx/a.png"), "zelmar-data:/gfx/a.png");
  EXPECT_EQ(MaybeUseDataProtocol("http://h/a.png"), "http://h/a.png");
  bool inData = false;
  EXPECT_EQ(RelativeToZelmarDataUrl(ApplicationDataOverride() + "gfx/a.png", inData), "gfx/a.png");
  EXPECT_TRUE(inData);
  EXPECT_EQ(RelativeToZelmarDataUrl("http://h/a.png", inData), "http://h/a.png");
  EXPECT_FALSE(inData);

  SetApplicationDataOverride("zelmar-data:/loop/");
  EXPECT_THROW(UriToFilenameSafe("zelmar-data:/x"), EInternalError);
  SetApplicationDataOverride("");
}

TEST(DataLocations, IgnoreCaseLookup)
{
  test::TTempDir data;
  std::filesystem::create_directories(data.File("GFX"));
  test::WriteFile(data.File("GFX/Hero.PNG"), "x");
  test::WriteFile(data.File("GFX/Two.png"), "x");
  test::WriteFile(data.File("GFX/TWO.png"), "x");
  SetApplicationDataOverride(FilenameToUriSafe(data.Path()) + "/");
  ZelmarDataIgnoreCase = true;
  EXPECT_EQ(ResolveZelmarDataUrl("zelmar-data:/gfx/hero.png"), ApplicationDataOverride() + "GFX/Hero.PNG");
  EXPECT_THROW(
      {
        try {
          ResolveZelmarDataUrl("zelmar-data:/gfx/two.png");
        } catch (const Exception &e) {
          EXPECT_NE(std::string(e.what()).find("Ambiguous files found in directory"), std::string::npos);
          throw;
        }
      },
      Exception);
  EXPECT_THROW(ResolveZelmarDataUrl("zelmar-data:/gfx/none.png"), Exception);
  ZelmarDataIgnoreCase = false;
  SetApplicationDataOverride("");
}

TEST(DataLocations, BackslashWarningAndBuildDirs)
{
  {
    test::TLogCapture log;
    const std::string url = ApplicationDataCore("gfx\\a.png");
    EXPECT_TRUE(url.ends_with("gfx%5Ca.png")) << url;
    EXPECT_EQ(log.CountLines("Warning: ResolveZelmarDataUrl: Do not use backslashes"), 1);
  }
  std::string base;
  EXPECT_TRUE(StripBuildOutputDirs("/p/linux64/Release/", base));
  EXPECT_EQ(base, "/p/");
  EXPECT_FALSE(StripBuildOutputDirs("/p/win64/debug", base));
  EXPECT_EQ(NormalizeRelativePath("a/./b/../../../c"), "c");
  EXPECT_EQ(NormalizeRelativePath("a/b/.."), "a/");
}
