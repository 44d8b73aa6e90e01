// Descriptors the engine opens stay out of the programs it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include "engine/base/application_properties.h"
#include "engine/base/file_utils.h"
#include "engine/base/process_runner.h"
#include "engine/files/download.h"
#include "engine/files/http_reader.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/zip.h"
#include "files/http_test_server.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

const char *ListDescriptors =
    "for f in /proc/$$/fd/*; do n=${f##*/}; [ \"$n\" -gt 2 ] && readlink \"$f\"; done; exit 0";

std::multiset<std::string> Lines(const std::string &Text)
{
  std::multiset<std::string> result;
  std::istringstream lines(Text);
  for (std::string line; std::getline(lines, line);)
    result.insert(line);
  return result;
}

/* What the descriptors above 2 of a child started by the engine lead to. */
std::multiset<std::string> EngineChildDescriptors()
{
  std::string output;
  int status = -1;
  RunCommandCapture("", "/bin/sh", {"-c", ListDescriptors}, output, status);
  EXPECT_EQ(status, 0) << output;
  return Lines(output);
}

/* The same for a child started by plain fork and exec (popen), which keeps every
   descriptor that is not close-on-exec. */
std::multiset<std::string> PlainChildDescriptors()
{
  std::string output;
  if (FILE *f = popen(ListDescriptors, "re")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
      output.append(buf, n);
    pclose(f);
  }
  return Lines(output);
}

/* "socket:[inode]" of every TCP socket of the machine. */
std::set<std::string> TcpSockets()
{
  std::set<std::string> result;
  for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::istringstream lines(test::ReadFile(table));
    std::string line;
    std::getline(lines, line); // the column names
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string field;
      for (int i = 0; i < 10 && fields >> field; ++i) {
      }
      result.insert("socket:[" + field + "]");
    }
  }
  return result;
}

std::vector<std::string> Added(const std::multiset<std::string> &Before,
                               const std::multiset<std::string> &After)
{
  std::vector<std::string> added;
  std::set_difference(After.begin(), After.end(), Before.begin(), Before.end(), std::back_inserter(added));
  return added;
}

} // namespace

TEST(CloseOnExec, ChildrenInheritNoEngineDescriptor)
{
  for (const char *v : {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"})
    unsetenv(v);
  test::THttpTestServer server;
  server.Handle("/endless", [](const test::THttpRequest &, test::THttpTestServer::TConnection &C) {
    if (!C.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n"))
      return;
    while (C.Send(std::string(64, 'x')))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  test::TTempDir dir;
  test::WriteFile(dir.File("a.txt"), "abc");
  const test::TProcessResult made = test::RunProcess(
      "python3", {"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('m.txt', 'm')",
                  dir.File("a.zip")});
  ASSERT_EQ(made.ExitStatus, 0) << made.Error;

  const std::multiset<std::string> engineBefore = EngineChildDescriptors(),
                                   plainBefore = PlainChildDescriptors();

  // Descriptors of every kind the engine opens, all open at once.
  TStreamPtr file = Download(FilenameToUriSafe(dir.File("a.txt")));
  TSaveFileStream saving(dir.File("saved.txt"));
  TZelmarZip zip;
  zip.Open(FilenameToUriSafe(dir.File("a.zip")));
  const std::string temporary = TemporaryFileNameChecked();
  TZelmarDownload download;
  download.SetUrl(server.Url("/endless"));
  download.Start();
  for (int i = 0; i < 2000 && download.DownloadedBytes() == 0; ++i) {
    ApplicationProperties().OnUpdate().CallAll(&ApplicationProperties());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(download.DownloadedBytes(), 0) << "the connection is open";

  // A program the engine starts gets none of them.
  for (const std::string &d : Added(engineBefore, EngineChildDescriptors()))
    ADD_FAILURE() << "inherited by a program the engine starts: " << d;
  // The engine's own files and connections are close-on-exec for any child
  // (libcurl keeps an internal socket pair of its own, a Unix socket).
  const std::set<std::string> tcp = TcpSockets();
  for (const std::string &d : Added(plainBefore, PlainChildDescriptors()))
    if (!d.starts_with("socket:") || tcp.count(d))
      ADD_FAILURE() << "inherited by a forked program: " << d;

  std::remove(temporary.c_str());
  FinalizeHttpReader();
}
