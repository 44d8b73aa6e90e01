#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests.
// Each connection is served on its own thread by the handler registered for
// the request's path; every response closes the connection.

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <strings.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelmar::test {

struct THttpRequest {
  std::string Method, Path, Query;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  /* The first header of that name (ignoring case), "" when none. */
  std::string Header(const std::string &Name) const
  {
    for (const auto &[n, v] : Headers)
      if (strcasecmp(n.c_str(), Name.c_str()) == 0)
        return v;
    return "";
  }
};

class THttpTestServer {
public:
  class TConnection {
  public:
    TConnection(int Fd, const std::atomic<bool> &Stopping) : FFd(Fd), FStopping(Stopping) {}
    /* Sends all of Data; false when the peer is gone or the server stops. */
    bool Send(const std::string &Data)
    {
      size_t done = 0;
      while (done < Data.size()) {
        if (FStopping)
          return false;
        const ssize_t n = ::send(FFd, Data.data() + done, Data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
          return false;
        done += static_cast<size_t>(n);
      }
      return true;
    }
    /* A whole response with Content-Length (unless Headers sets the framing). */
    bool Respond(int Status, const std::string &Reason, const std::vector<std::string> &Headers,
                 const std::string &Body, bool WithLength = true)
    {
      std::string r = "HTTP/1.1 " + std::to_string(Status) + " " + Reason + "\r\n";
      for (const auto &h : Headers)
        r += h + "\r\n";
      if (WithLength)
        r += "Content-Length: " + std::to_string(Body.size()) + "\r\n";
      r += "Connection: close\r\n\r\n" + Body;
      return Send(r);
    }
    bool Stopping() const { return FStopping; }

  private:
    int FFd;
    const std::atomic<bool> &FStopping;
  };

  using THandler = std::function<void(const THttpRequest &Request, TConnection &Connection)>;

  THttpTestServer()
  {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FListen < 0)
      throw std::runtime_error("socket failed");
    const int one = 1;
    setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(FListen, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 || ::listen(FListen, 64) != 0)
      throw std::runtime_error("bind or listen failed");
    socklen_t len = sizeof(a);
    getsockname(FListen, reinterpret_cast<sockaddr *>(&a), &len);
    FPort = ntohs(a.sin_port);
    FAcceptThread = std::thread([this] { AcceptLoop(); });
  }

  ~THttpTestServer()
  {
    FStopping = true;
    FAcceptThread.join();
    ::close(FListen);
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      threads.swap(FThreads);
    }
    for (auto &t : threads)
      t.join();
  }
  THttpTestServer(const THttpTestServer &) = delete;
  THttpTestServer &operator=(const THttpTestServer &) = delete;

  int Port() const { return FPort; }
  std::string Url(const std::string &Path) const
  {
    return "http://127.0.0.1:" + std::to_string(FPort) + Path;
  }
  /* Serves requests whose path (without the query) is Path; may be called while the
     server runs (the connection threads read the handlers under the lock). */
  void Handle(const std::string &Path, THandler Handler)
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FHandlers[Path] = std::move(Handler);
  }

  /* Every request received so far, in order of arrival. */
  std::vector<THttpRequest> Requests() const
  {
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
  }
  int RequestCount() const
  {
    std::lock_guard<std::mutex> lock(FMutex);
    return static_cast<int>(FRequests.size());
  }
  /* Connections whose handler has returned. */
  int FinishedConnections() const { return FFinished; }

private:
  void AcceptLoop()
  {
    while (!FStopping) {
      pollfd p{FListen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0)
        continue;
      const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0)
        continue;
      std::lock_guard<std::mutex> lock(FMutex);
      FThreads.emplace_back([this, fd] {
        Serve(fd);
        ::close(fd);
        ++FFinished;
      });
    }
  }

  bool ReadRequest(int Fd, THttpRequest &R)
  {
    std::string data;
    char buf[4096];
    size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      pollfd p{Fd, POLLIN, 0};
      if (FStopping || ::poll(&p, 1, 50) < 0)
        return false;
      if (!(p.revents & POLLIN))
        continue;
      const ssize_t n = ::recv(Fd, buf, sizeof(buf), 0);
      if (n <= 0)
        return false;
      data.append(buf, static_cast<size_t>(n));
    }
    const std::string head = data.substr(0, headerEnd);
    R.Body = data.substr(headerEnd + 4);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t s1 = requestLine.find(' '), s2 = requestLine.find(' ', s1 + 1);
    R.Method = requestLine.substr(0, s1);
    std::string target = requestLine.substr(s1 + 1, s2 - s1 - 1);
    const size_t q = target.find('?');
    R.Path = target.substr(0, q);
    R.Query = q == std::string::npos ? "" : target.substr(q + 1);
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
      const size_t next = head.find("\r\n", lineEnd + 2);
      const std::string line =
          head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
          value.erase(0, 1);
        R.Headers.emplace_back(line.substr(0, colon), value);
      }
      lineEnd = next;
    }
    const std::string length = R.Header("Content-Length");
    const size_t want = length.empty() ? 0 : std::stoul(length);
    while (R.Body.size() < want) {
      const ssize_t n = ::recv(Fd, buf, sizeof(buf), 0);
      if (n <= 0)
        return false;
      R.Body.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  void Serve(int Fd)
  {
    THttpRequest r;
    if (!ReadRequest(Fd, r))
      return;
    THandler handler;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FRequests.push_back(r);
      const auto it = FHandlers.find(r.Path);
      if (it != FHandlers.end())
        handler = it->second; // a copy: run without the lock
    }
    TConnection c(Fd, FStopping);
    if (!handler)
      c.Respond(404, "Not Found", {"Content-Type: text/plain"}, "no handler");
    else
      handler(r, c);
    ::shutdown(Fd, SHUT_WR);
  }

  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::atomic<int> FFinished{0};
  std::thread FAcceptThread;
  mutable std::mutex FMutex;
  std::vector<std::thread> FThreads;
  std::vector<THttpRequest> FRequests;
  std::map<std::string, THandler> FHandlers;
};

} // namespace zelmar::test
