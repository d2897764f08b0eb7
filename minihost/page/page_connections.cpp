/*
 * Serves HTTP on the loopback address with one reactor and a pool of workers. The reactor, run on
 * the thread that calls Serve, accepts connections and gathers their bytes until a whole request
 * is there; a worker then answers it through httplib and hands the connection back by `returned_`
 * and the eventfd. So a slow or idle client costs a poll entry, not a worker. `mutex_` guards
 * `requests_`, `returned_` and `busy_`; `reading_` and `counts_` have no lock, because only the
 * thread in Serve touches them. Listen has to succeed before Serve, which blocks until Stop is
 * called from elsewhere.
 */
#include "minihost/page_connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace minihost {

using Clock = std::chrono::steady_clock;

// ---- ConnectionCounts ----

bool ConnectionCounts::Admit(const std::string& client) {
  int& mine = clients_[client];
  if (mine >= perClient_ || count_ >= total_) {
    // The lookup above made an entry of 0 for a new client; without this erase, refused clients
    // would pile up in the map.
    if (mine == 0) clients_.erase(client);
    return false;
  }
  ++mine;
  ++count_;
  return true;
}

// Undoes one successful Admit and needs the same client text. An unknown client changes nothing,
// so the total can't fall below the sum of the entries.
void ConnectionCounts::Release(const std::string& client) {
  const auto it = clients_.find(client);
  if (it == clients_.end()) return;
  --count_;
  if (--it->second == 0) clients_.erase(it);
}

// ---- Who connects ----

bool LocalPeerUser(const sockaddr_in& peer, const sockaddr_in& local, unsigned* uid) {
  // Asks the kernel's socket table who owns the peer's end of the connection, which works because
  // a loopback peer's socket lives on this machine. False means that the owner is unknown, and
  // `uid` is then left as it was.
  const int nl = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (nl < 0) return false;
  // The one socket whose own end is the peer's address and whose other end is ours.
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message;
  std::memset(&message, 0, sizeof message);
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  // Every TCP state matches, so a peer that has already begun to close is still looked up.
  message.request.idiag_states = ~0u;
  // Ports and addresses are copied without conversion: sockaddr_in and the request both hold them
  // in network byte order.
  message.request.id.idiag_sport = peer.sin_port;
  message.request.id.idiag_dport = local.sin_port;
  message.request.id.idiag_src[0] = peer.sin_addr.s_addr;
  message.request.id.idiag_dst[0] = local.sin_addr.s_addr;
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  bool found = false;
  if (sendto(nl, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof kernel) == static_cast<ssize_t>(sizeof message)) {
    alignas(nlmsghdr) char reply[4096];
    const ssize_t n = recv(nl, reply, sizeof reply, 0);
    const nlmsghdr* h = reinterpret_cast<const nlmsghdr*>(reply);
    // A failed lookup comes back as a message of another type (NLMSG_ERROR), so the type and the
    // length are checked before the payload is read as inet_diag_msg.
    if (n > 0 && NLMSG_OK(h, static_cast<unsigned>(n)) && h->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
        h->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
      *uid = static_cast<const inet_diag_msg*>(NLMSG_DATA(h))->idiag_uid;
      found = true;
    }
  }
  close(nl);
  return found;
}

namespace {

std::string IpText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return text;
}

// The request at the start of `bytes`: 0 while it is incomplete, else 200 with its length in
// bytes, or the status of the reply that refuses it.
int WholeRequest(const std::string& bytes, const ConnectionLimits& limits, size_t* length) {
  // For "GET / HTTP/1.1" and an empty line, `end` is 14, no header line is visited and the length
  // is 14 + 4 = 18.
  const size_t end = bytes.find("\r\n\r\n");
  // Without the blank line the headers may still be coming, but only up to maxHeader; beyond that,
  // waiting would let them grow without bound.
  if (end == std::string::npos) return bytes.size() > limits.maxHeader ? 431 : 0;
  if (end + 4 > limits.maxHeader) return 431;
  size_t body = 0;
  // Starts behind the request line. The last header line ends at `end`, so `at` becomes end + 2
  // there and the loop stops before the blank line.
  for (size_t at = bytes.find("\r\n") + 2; at < end + 2;) {
    const size_t eol = bytes.find("\r\n", at);
    const size_t colon = bytes.find(':', at);
    // In a line without a colon, the one found belongs to a later line or is npos; both lie past
    // `eol`, and the line is skipped.
    if (colon < eol) {
      std::string name = bytes.substr(at, colon - at);
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      const std::string value = bytes.substr(colon + 1, eol - colon - 1);
      // The end of a body is found by Content-Length alone, so a body framed in another way is
      // refused.
      if (name == "transfer-encoding") return 411;
      if (name == "content-length") {
        const size_t first = value.find_first_not_of(' ');
        const size_t last = value.find_last_not_of(' ');
        // Between the outer blanks only digits may stand, ten at most, which a 64-bit unsigned
        // long holds. For " 42 ", `first` is 1, `last` is 2 and the first non-digit is at 3, so
        // "42" is taken.
        if (first == std::string::npos || value.find_first_not_of("0123456789", first) < last + 1 ||
            last - first > 9)
          return 400;
        body = std::stoul(value.substr(first, last - first + 1));
        // Refused from the header alone, before the body is waited for.
        if (body > limits.maxBody) return 413;
      }
    }
    at = eol + 2;
  }
  if (bytes.size() < end + 4 + body) return 0;
  *length = end + 4 + body;
  return 200;
}

// A short refusal written without waiting, for a connection that is closed next.
void Refuse(int fd, int status, const char* text) {
  const char* reason = status == 408   ? "Request Timeout"
                       : status == 411 ? "Length Required"
                       : status == 413 ? "Payload Too Large"
                       : status == 431 ? "Request Header Fields Too Large"
                       : status == 503 ? "Service Unavailable"
                                       : "Bad Request";
  // Nothing is escaped here, so `text` must be free of quotes and backslashes; the callers pass
  // fixed sentences.
  const std::string body = std::string("{\"error\":\"") + text + "\"}";
  const std::string reply =
      "HTTP/1.1 " + std::to_string(status) + " " + reason +
      "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" +
      body;
  (void)!send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

// ---- PageServer ----

struct PageServer::Connection {
  int fd = -1;
  std::string client;
  std::string peerIp, localIp;
  int peerPort = 0, localPort = 0;
  std::string bytes;         // received and not yet answered
  size_t requestLength = 0;  // of the whole request at the start of `bytes`
  // Runs from the idle limit while nothing has come, and from the request limit once the first
  // byte is in. Later bytes don't extend it, so a request sent in drips still runs out of time.
  Clock::time_point deadline;
  bool started = false;  // a byte of the next request came
  bool keep = false;     // a worker answered and the connection stays open
};

namespace {

// The request a worker carries out: read from the bytes the reactor received, the reply written
// to the socket, giving up when it makes no progress for a while.
class RequestStream : public httplib::Stream {
 public:
  // Keeps a reference to `bytes`: the connection must outlive the stream, and its bytes must not
  // change while httplib reads.
  RequestStream(int fd, const std::string& bytes, size_t length, const std::string& peerIp,
                int peerPort, const std::string& localIp, int localPort,
                std::chrono::milliseconds writeTimeout)
      : fd_(fd),
        bytes_(bytes),
        length_(length),
        peerIp_(peerIp),
        localIp_(localIp),
        peerPort_(peerPort),
        localPort_(localPort),
        writeTimeout_(writeTimeout) {}

  bool is_readable() const override { return read_ < length_; }
  bool is_writable() const override { return !failed_; }
  ssize_t read(char* ptr, size_t size) override {
    // Reading ends at `length_`, not at the end of the bytes, so a second request sent behind this
    // one isn't taken for part of it. At the end the result is 0.
    const size_t n = std::min(size, length_ - read_);
    std::memcpy(ptr, bytes_.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    size_t done = 0;
    while (done < size && !failed_) {
      const ssize_t n = send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // The socket doesn't block, so a full send buffer is waited out here. The timeout counts
      // anew for each wait: a long reply may take longer in all, as long as the client keeps
      // reading.
      pollfd p{fd_, POLLOUT, 0};
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
          poll(&p, 1, static_cast<int>(writeTimeout_.count())) == 1 && !(p.revents & POLLERR))
        continue;
      // The failure sticks: later writes return -1 at once, and the worker doesn't keep a
      // connection whose reply was cut short.
      failed_ = true;
    }
    return failed_ ? -1 : static_cast<ssize_t>(done);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peerIp_;
    port = peerPort_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = localIp_;
    port = localPort_;
  }
  socket_t socket() const override { return fd_; }
  bool Failed() const { return failed_; }

 private:
  int fd_;
  const std::string& bytes_;
  size_t length_, read_ = 0;
  std::string peerIp_, localIp_;
  int peerPort_, localPort_;
  std::chrono::milliseconds writeTimeout_;
  bool failed_ = false;
};

}  // namespace

PageServer::PageServer(const ConnectionLimits& limits)
    : limits_(limits), counts_(limits.perClient, limits.total) {
  // Nonblocking, so that neither Wake nor the reactor's read of the counter can hang.
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count());
  set_payload_max_length(limits.maxBody);
}

PageServer::~PageServer() {
  if (listen_ >= 0) close(listen_);
  if (wake_ >= 0) close(wake_);
}

// Returns the port in use, or 0 on failure. With `port` 0 the system picks a free one, which
// getsockname reads back.
int PageServer::Listen(int port) {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_ < 0) return 0;
  const int on = 1;
  // Lets the program bind the same port again while old connections on it are still in TIME_WAIT.
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof a;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listen_, 128) != 0 ||
      getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(listen_);
    listen_ = -1;
    return 0;
  }
  return ntohs(a.sin_port);
}

// Wakes add up in the eventfd's counter, so several may show as one event; the reactor therefore
// takes the whole of `returned_` each round.
void PageServer::Wake() {
  const uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
}

// The flag is set before the lock is taken. A worker looks at it and enters `busy_` under the same
// lock, so it either sees the flag or has its socket shut down here, and none misses the
// notification. Sockets are only shut down, not closed, because their connections still own the
// descriptors.
void PageServer::Stop() {
  stopping_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : busy_) shutdown(fd, SHUT_RDWR);  // the worker's reads and writes end at once
  }
  ready_.notify_all();
  Wake();
}

// The one way an admitted connection ends, so that its place in `counts_` is given back exactly
// once.
void PageServer::Close(std::unique_ptr<Connection> c) {
  counts_.Release(c->client);
  close(c->fd);
}

// Ownership passes to the queue; until the connection comes back through `returned_`, the reactor
// must not touch it. The caller's pointer is left null.
void PageServer::Dispatch(std::unique_ptr<Connection> c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(c));
  }
  ready_.notify_one();
}

void PageServer::Worker() {
  for (;;) {
    std::unique_ptr<Connection> c;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !requests_.empty(); });
      // Requests still queued stay there; Serve closes them after the join.
      if (stopping_) return;
      c = std::move(requests_.front());
      requests_.pop_front();
      busy_.insert(c->fd);
    }
    RequestStream stream(c->fd, c->bytes, c->requestLength, c->peerIp, c->peerPort, c->localIp,
                         c->localPort, limits_.write);
    bool closed = false;
    const bool written = process_request(stream, stopping_, closed, nullptr);
    // Only the answered request goes. Bytes behind it start the next one, which the reactor looks
    // at as soon as the connection is back.
    c->bytes.erase(0, c->requestLength);
    c->requestLength = 0;
    c->keep = written && !closed && !stream.Failed() && !stopping_;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Leaves `busy_` before the reactor can close the descriptor; otherwise Stop might shut down
      // a number that already belongs to another connection.
      busy_.erase(c->fd);
      returned_.push_back(std::move(c));
    }
    Wake();
  }
}

void PageServer::Serve() {
  for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { Worker(); });
  Reactor();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  // With the workers joined, nothing else uses the queues, so no lock is needed.
  for (auto* queue : {&requests_, &returned_})
    for (std::unique_ptr<Connection>& c : *queue) Close(std::move(c));
  requests_.clear();
  returned_.clear();
}

void PageServer::Reactor() {
  std::vector<pollfd> polled;
  while (!stopping_) {
    // What the workers are done with: kept connections wait for their next request here.
    std::deque<std::unique_ptr<Connection>> back;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      back.swap(returned_);
    }
    const Clock::time_point now = Clock::now();
    for (std::unique_ptr<Connection>& c : back) {
      if (!c->keep) {
        Close(std::move(c));
        continue;
      }
      c->started = !c->bytes.empty();
      c->deadline = now + (c->started ? limits_.request : limits_.idle);
      reading_.push_back(std::move(c));
    }
    // Requests already whole (sent behind another on the same connection) go out at once.
    for (std::unique_ptr<Connection>& c : reading_) {
      if (c->bytes.empty()) continue;
      const int status = WholeRequest(c->bytes, limits_, &c->requestLength);
      // Dispatch leaves a null in `reading_`, which the next line drops. The poll list built below
      // needs this: entry i there stands for `reading_[i - 2]`.
      if (status == 200) Dispatch(std::move(c));
    }
    reading_.erase(std::remove(reading_.begin(), reading_.end(), nullptr), reading_.end());

    polled.assign({{wake_, POLLIN, 0}, {listen_, POLLIN, 0}});
    Clock::time_point next = Clock::time_point::max();
    for (const std::unique_ptr<Connection>& c : reading_) {
      polled.push_back({c->fd, POLLIN, 0});
      next = std::min(next, c->deadline);
    }
    // Without a deadline poll waits until something happens. Otherwise the time left is cut to
    // whole milliseconds and 1 is added, so 2.7 ms gives 3 and poll doesn't return just short of
    // the deadline and spin.
    int timeout = -1;
    if (next != Clock::time_point::max())
      timeout = static_cast<int>(std::max<int64_t>(
          0,
          std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1));
    if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) break;
    if (polled[0].revents & POLLIN) {
      uint64_t count = 0;
      (void)!::read(wake_, &count, sizeof count);
    }
    if (stopping_) break;

    if (polled[1].revents & POLLIN) {
      // Takes all waiting connections. They go to the end of `reading_`, so the indexes of the
      // polled ones stay right.
      for (;;) {
        sockaddr_in peer{}, local{};
        socklen_t len = sizeof peer;
        const int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        len = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        unsigned uid = 0;
        c->peerIp = IpText(peer);
        c->localIp = IpText(local);
        c->peerPort = ntohs(peer.sin_port);
        c->localPort = ntohs(local.sin_port);
        c->client = LocalPeerUser(peer, local, &uid) ? "user " + std::to_string(uid)
                                                     : "address " + c->peerIp;
        if (!counts_.Admit(c->client)) {
          Refuse(fd, 503, "Too many connections.");
          close(fd);
          continue;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // small replies go at once
        c->deadline = Clock::now() + limits_.idle;
        reading_.push_back(std::move(c));
      }
    }

    // Bytes of the connections polled (those accepted just now wait for the next round).
    const Clock::time_point after = Clock::now();
    for (size_t i = 2; i < polled.size(); ++i) {
      std::unique_ptr<Connection>& c = reading_[i - 2];
      if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[16384];
        bool ended = false;
        for (;;) {
          const ssize_t n = recv(c->fd, buf, sizeof buf, 0);
          if (n > 0) {
            if (!c->started) {
              c->started = true;
              c->deadline = after + limits_.request;
            }
            c->bytes.append(buf, static_cast<size_t>(n));
            // Bounds the memory to the two limits plus one buffer. Past this size WholeRequest no
            // longer answers 0: the request is whole, or its headers or body are too large.
            if (c->bytes.size() > limits_.maxHeader + limits_.maxBody) break;
            continue;
          }
          if (n < 0 && errno == EINTR) continue;
          ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
          break;
        }
        // Looked at even when the peer has ended its side, so a client that sends a request and
        // then shuts down its writing is still answered.
        const int status = WholeRequest(c->bytes, limits_, &c->requestLength);
        if (status == 200) {
          Dispatch(std::move(c));
          continue;
        }
        // A peer that left in the middle of a request has status 0 here and is closed without a
        // reply.
        if (status != 0 || ended) {
          if (status == 411) Refuse(c->fd, 411, "The request needs a Content-Length.");
          if (status == 413) Refuse(c->fd, 413, "The request is too large.");
          if (status == 431) Refuse(c->fd, 431, "The request's headers are too large.");
          if (status == 400) Refuse(c->fd, 400, "The request's length is not a number.");
          Close(std::move(c));
          continue;
        }
      }
      if (c->deadline <= after) {
        // An idle connection just closes; a request that did not come whole in time hears why.
        if (c->started) Refuse(c->fd, 408, "The request did not arrive in time.");
        Close(std::move(c));
      }
    }
    reading_.erase(std::remove(reading_.begin(), reading_.end(), nullptr), reading_.end());
  }
  for (std::unique_ptr<Connection>& c : reading_) Close(std::move(c));
  reading_.clear();
  // Set to -1 after closing, so that the destructor doesn't close the number a second time.
  if (listen_ >= 0) close(listen_);
  listen_ = -1;
}

}  // namespace minihost
