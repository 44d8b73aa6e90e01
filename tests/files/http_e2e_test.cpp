#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/files/download.h"
#include "engine/files/http_reader.h"
#include "files/http_test_server.h"
#include "support/test_env.h"

extern char **environ;

using namespace zelmar;
using zelmar::test::THttpRequest;
using zelmar::test::THttpTestServer;

namespace {

void NoProxies()
{
  for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    unsetenv(v);
}

/* A program started in the background, killed when the object dies. */
class TBackgroundProcess {
public:
  explicit TBackgroundProcess(const std::vector<std::string> &Args)
  {
    std::vector<char *> argv;
    for (const auto &a : Args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&FPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      FPid = -1;
  }
  ~TBackgroundProcess()
  {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  bool Started() const { return FPid > 0; }

private:
  pid_t FPid = -1;
};

} // namespace

TEST(HttpTool, UrlGetPrintsFinalUrlMimeTypeAndSize)
{
  NoProxies();
  THttpTestServer s;
  s.Handle("/start", [](const THttpRequest &, THttpTestServer::TConnection &C) {
    C.Respond(302, "Found", {"Location: /data/level.json"}, "");
  });
  s.Handle("/data/level.json", [](const THttpRequest &, THttpTestServer::TConnection &C) {
    C.Respond(200, "OK", {"Content-Type: application/json; charset=utf-8"}, "{\"waves\": 12}");
  });
  const auto r = test::RunProcess(test::ZelmarToolPath(), {"url", "get", s.Url("/start")});
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  EXPECT_EQ(r.Output,
            "Final URL: " + s.Url("/data/level.json") + "\nMIME type: application/json\nSize: 13\n");

  const auto missing = test::RunProcess(test::ZelmarToolPath(), {"url", "get", s.Url("/nothing")});
  EXPECT_EQ(missing.ExitStatus, 1);
  EXPECT_NE(missing.Error.find("the server answered with status 404"), std::string::npos) << missing.Error;

  test::TTempDir dir;
  test::WriteFile(dir.File("local.json"), "[]");
  const auto local = test::RunProcess(test::ZelmarToolPath(), {"url", "get", dir.File("local.json")});
  EXPECT_EQ(local.Output,
            "Final URL: file://" + dir.File("local.json") + "\nMIME type: application/json\nSize: 2\n");
}

TEST(HttpTool, StaticFilesFromPythonServer)
{
  NoProxies();
  test::TTempDir dir;
  test::WriteFile(dir.File("notes.txt"), std::string(100000, 'n'));
  const std::string portFile = dir.File("port");
  TBackgroundProcess server(
      {"python3", "-c",
       "import http.server, functools, sys\n"
       "h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
       "s = http.server.HTTPServer(('127.0.0.1', 0), h)\n"
       "open(sys.argv[2] + '.tmp', 'w').write(str(s.server_address[1]))\n"
       "import os; os.rename(sys.argv[2] + '.tmp', sys.argv[2])\n"
       "s.serve_forever()\n",
       dir.Path(), portFile});
  ASSERT_TRUE(server.Started());
  for (int i = 0; i < 1000 && !std::filesystem::exists(portFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(portFile));
  const std::string base = "http://127.0.0.1:" + test::ReadFile(portFile);
  const auto r = test::RunProcess(test::ZelmarToolPath(), {"url", "get", base + "/notes.txt"});
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  EXPECT_EQ(r.Output, "Final URL: " + base + "/notes.txt\nMIME type: text/plain\nSize: 100000\n");
}

TEST(Https, UntrustedCertificateIsRefused)
{
  NoProxies();
  test::TTempDir dir;
  const auto gen = test::RunProcess("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                                dir.File("key.pem"), "-out", dir.File("cert.pem"), "-days",
                                                "1", "-subj", "/CN=127.0.0.1"});
  if (gen.ExitStatus != 0)
    FAIL() << "openssl cannot make a certificate: " << gen.Error;
  test::WriteFile(dir.File("secret.txt"), "should not arrive");
  const std::string portFile = dir.File("port");
  TBackgroundProcess server(
      {"python3", "-c",
       "import http.server, functools, ssl, sys, os\n"
       "h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
       "s = http.server.HTTPServer(('127.0.0.1', 0), h)\n"
       "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
       "c.load_cert_chain(sys.argv[1] + '/cert.pem', sys.argv[1] + '/key.pem')\n"
       "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
       "open(sys.argv[2] + '.tmp', 'w').write(str(s.server_address[1]))\n"
       "os.rename(sys.argv[2] + '.tmp', sys.argv[2])\n"
       "s.serve_forever()\n",
       dir.Path(), portFile});
  ASSERT_TRUE(server.Started());
  for (int i = 0; i < 1000 && !std::filesystem::exists(portFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(portFile));

  TZelmarDownload d;
  d.SetUrl("https://127.0.0.1:" + test::ReadFile(portFile) + "/secret.txt");
  d.Start();
  d.WaitForFinish();
  EXPECT_EQ(d.Status(), TDownloadStatus::dsError);
  EXPECT_NE(d.ErrorMessage().find("certificate"), std::string::npos) << d.ErrorMessage();
  EXPECT_EQ(d.Contents() ? d.Contents()->Size() : 0, 0);
  FinalizeHttpReader();
}
