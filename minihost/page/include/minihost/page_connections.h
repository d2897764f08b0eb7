// The connections of the page's server. One thread accepts them and reads each request whole,
// its headers and body within a time limit, before a worker carries it out: a slow or idle
// client holds no worker. Connections are capped per client (the local user the connecting
// socket belongs to, else its address) and in total, and a stop closes every one of them.
// The requests themselves are parsed, routed and answered by cpp-httplib.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace minihost {

struct ConnectionLimits {
  int workers = 16;
  int perClient = 32;
  int total = 96;
  std::chrono::milliseconds idle{5000};     // a kept connection without a new request
  std::chrono::milliseconds request{5000};  // from a request's first byte to its last
  std::chrono::milliseconds write{10000};   // a reply that makes no progress
  size_t maxHeader = 16 * 1024;
  size_t maxBody = 64 * 1024;
};

// Connections counted per client and in total.
class ConnectionCounts {
 public:
  ConnectionCounts(int perClient, int total) : perClient_(perClient), total_(total) {}
  // Counts one more connection of `client`; false (nothing counted) when a cap is reached.
  bool Admit(const std::string& client);
  void Release(const std::string& client);
  int Total() const { return count_; }

 private:
  int perClient_, total_, count_ = 0;
  std::map<std::string, int> clients_;
};

class PageServer : public httplib::Server {
 public:
  explicit PageServer(const ConnectionLimits& limits = {});
  ~PageServer() override;

  // Listens on 127.0.0.1 at `port` (0: one the system chooses); the port, or 0.
  int Listen(int port);
  // Serves until Stop.
  void Serve();
  // Stops taking connections, closes every open one and makes Serve return; the handlers under
  // way see their connection closed.
  void Stop();
  bool Stopping() const { return stopping_; }

 private:
  struct Connection;
  void Reactor();
  void Worker();
  void Dispatch(std::unique_ptr<Connection> c);
  void Close(std::unique_ptr<Connection> c);
  void Wake();

  ConnectionLimits limits_;
  ConnectionCounts counts_;  // reactor thread
  int listen_ = -1, wake_ = -1;
  std::atomic<bool> stopping_{false};
  std::vector<std::unique_ptr<Connection>> reading_;  // reactor thread

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::unique_ptr<Connection>> requests_;  // whole requests waiting for a worker
  std::deque<std::unique_ptr<Connection>> returned_;  // connections the workers are done with
  std::set<int> busy_;                                // sockets of the requests under way
  std::vector<std::thread> workers_;
};

// The user that the local end of a connection from `peer` to `local` belongs to (the socket
// tables of the system); false when it cannot be told.
bool LocalPeerUser(const struct sockaddr_in& peer, const struct sockaddr_in& local, unsigned* uid);

}  // namespace minihost
