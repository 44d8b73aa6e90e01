// HTTP responses as a server sends them: status line, headers (folded,
// repeated, malformed), framing and body, read by the http protocol's reader
// through libcurl from a server on 127.0.0.1 that answers with the input.
// Redirects are not followed, so nothing but the loopback address is reached.
// Input: the bytes the server sends before it closes the connection.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/files/download.h"
#include "engine/files/http_reader.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

std::mutex GMutex;
std::string GResponse; // guarded by GMutex
int GPort = 0;

/* Answers every connection with GResponse, then closes it. Runs for the life of the process. */
void Serve(int Listen)
{
  for (;;) {
    const int Fd = accept4(Listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (Fd < 0)
      continue;
    std::string Request;
    char Buf[4096];
    pollfd P{Fd, POLLIN, 0};
    while (Request.find("\r\n\r\n") == std::string::npos && Request.size() < 65536 && poll(&P, 1, 1000) > 0) {
      const ssize_t N = read(Fd, Buf, sizeof(Buf));
      if (N <= 0)
        break;
      Request.append(Buf, std::size_t(N));
    }
    std::string Response;
    {
      std::lock_guard<std::mutex> Lock(GMutex);
      Response = GResponse;
    }
    for (std::size_t Done = 0; Done < Response.size();) {
      const ssize_t N = send(Fd, Response.data() + Done, Response.size() - Done, MSG_NOSIGNAL);
      if (N <= 0)
        break;
      Done += std::size_t(N);
    }
    shutdown(Fd, SHUT_RDWR);
    close(Fd);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  for (const char *V : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    unsetenv(V);
  const int Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof(A);
  if (Listen < 0 || bind(Listen, reinterpret_cast<sockaddr *>(&A), sizeof(A)) != 0 ||
      listen(Listen, 16) != 0 || getsockname(Listen, reinterpret_cast<sockaddr *>(&A), &Len) != 0)
    std::abort();
  GPort = ntohs(A.sin_port);
  std::thread(Serve, Listen).detach();
  EnableBlockingDownloads = true;
  Limits().HttpMaxRedirects = 0; // a Location never leads anywhere
  Limits().HttpConnectTimeout = 2;
  Limits().HttpLowSpeedTime = 2;
  Limits().HttpTimeout = 3;
  Limits().MaxDownloadSize = 1 << 20;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  {
    std::lock_guard<std::mutex> Lock(GMutex);
    GResponse.assign(reinterpret_cast<const char *>(Data), Size);
  }
  TZelmarDownload D;
  D.SetUrl("http://127.0.0.1:" + std::to_string(GPort) + (Size > 0 && Data[0] & 1 ? "/a.png" : "/x"));
  D.SetForceSynchronous(true);
  try {
    D.Start();
    D.WaitForFinish();
  } catch (const Exception &) {
    return 0;
  }
  ZELMAR_FUZZ_CHECK(D.Status() == TDownloadStatus::dsSuccess || D.Status() == TDownloadStatus::dsError);
  if (D.Status() == TDownloadStatus::dsSuccess) {
    ZELMAR_FUZZ_CHECK(D.Contents() != nullptr);
    ZELMAR_FUZZ_CHECK(D.Contents()->Size() <= Limits().MaxDownloadSize);
    ZELMAR_FUZZ_CHECK(D.HttpResponseCode() >= 200 && D.HttpResponseCode() <= 299);
    ZELMAR_FUZZ_CHECK(D.MimeType().find('\n') == std::string::npos);
  } else
    ZELMAR_FUZZ_CHECK(!D.ErrorMessage().empty());
  if (TStringList *Headers = D.HttpResponseHeaders())
    for (Integer I = 0; I < Headers->Count(); ++I)
      ZELMAR_FUZZ_CHECK(Headers->Strings(I).find('\n') == std::string::npos);
  return 0;
}
