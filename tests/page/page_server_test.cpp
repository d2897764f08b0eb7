// `minihost gui` over HTTP without a browser: the address line, the token and the session it
// starts, the refusals, one event from the page to the add-on and its state back, saving under
// the root, a clean stop on SIGTERM; and the attacks the server withstands: a browser handed the
// address through a file, slow and many clients, long polls, paths changed between the check and
// the use, names that are not UTF-8 and fields of the wrong type.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "minihost/data_formats.h"
#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "minihost/page_connections.h"
#include "minihost/root_files.h"
#include "tests/support/model_builder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// minihost gui as a child process: its lines on standard output collected, its standard input
// open for asking another address.
class GuiProcess {
 public:
  bool Start(const fs::path& cwd, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {}) {
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(in[0], STDIN_FILENO);
      close(out[0]);
      close(out[1]);
      close(in[0]);
      close(in[1]);
      if (chdir(cwd.c_str()) != 0) _exit(127);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<std::string> all = {std::string(SABRE_BIN_DIR) + "/minihost", "gui"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    close(in[0]);
    out_ = out[0];
    in_ = in[1];
    reader_ = std::thread([this] {
      char buf[4096];
      std::string partial;
      for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) {
        partial.append(buf, static_cast<size_t>(n));
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1))
          lines_.push_back(partial.substr(0, nl));
        seen_.notify_all();
      }
    });
    return !Line(0).empty();
  }
  // Line `n` (from 0) of the output, waited for up to 10 s; "" when it does not come.
  std::string Line(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    seen_.wait_for(lock, std::chrono::seconds(10), [&] { return lines_.size() > n; });
    return lines_.size() > n ? lines_[n] : "";
  }
  const std::string FirstLine() { return Line(0); }
  // The next address the server prints after a line on its standard input.
  std::string AskAddress() {
    size_t before = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      before = lines_.size();
    }
    if (write(in_, "\n", 1) != 1) return "";
    for (size_t n = before;; ++n) {
      const std::string line = Line(n);
      if (line.empty() || line.rfind("Sabrevane dialog: ", 0) == 0) return line;
    }
  }
  pid_t Pid() const { return pid_; }
  // Sends a signal and waits for the exit; the exit code, or -1 for a death by signal.
  int Stop(int signalNumber, double* seconds = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    kill(pid_, signalNumber);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (seconds)
      *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pid_ = -1;
    close(in_);
    reader_.join();
    close(out_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~GuiProcess() {
    if (pid_ > 0) Stop(SIGKILL);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  std::mutex mutex_;
  std::condition_variable seen_;
  std::vector<std::string> lines_;
  std::thread reader_;
};

// The port and the token of an address line.
bool ParseAddress(const std::string& line, int* port, std::string* token) {
  std::smatch m;
  if (!std::regex_match(
          line, m,
          std::regex(R"(Sabrevane dialog: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))")))
    return false;
  *port = std::stoi(m[1]);
  *token = m[2];
  return true;
}

// A page's session over HTTP, as the page's scripts use it.
struct Session {
  httplib::Client client;
  httplib::Headers headers;
  int64_t version = 0;

  explicit Session(int port) : client("127.0.0.1", port) {
    client.set_tcp_nodelay(true);
    client.set_read_timeout(std::chrono::seconds(30));
  }
  // Starts the session with a token; the HTTP status.
  int Start(const std::string& token) {
    auto r = client.Post("/api/session", {{"X-Sabre-Token", token}}, "", "text/plain");
    if (!r) return 0;
    if (r->status == 200) headers = {{"X-Sabre-Session", json::parse(r->body)["session"]}};
    return r->status;
  }
  httplib::Result Post(const std::string& path, const json& body) {
    return client.Post(path.c_str(), headers, body.dump(), "application/json");
  }
  json State(int64_t since = 0) {
    auto r = client.Get(("/api/state?since=" + std::to_string(since)).c_str(), headers);
    EXPECT_TRUE(r && r->status == 200);
    return r && r->status == 200 ? json::parse(r->body) : json();
  }
  // Posts an event; its HTTP status.
  int Send(const json& e) {
    auto r = Post("/api/event", e);
    return r ? r->status : 0;
  }
  // Posts an event and waits until the host has carried it out; the state then.
  json Event(const json& e) {
    auto r = Post("/api/event", e);
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
    if (!r || r->status != 200) return json();
    return Until(json::parse(r->body)["id"].get<int64_t>());
  }
  json Until(int64_t id) {
    for (int i = 0; i < 100; ++i) {
      json state = State(version);
      version = state["version"];
      if (state["done"] >= id) return state;
    }
    ADD_FAILURE() << "event " << id << " was not carried out";
    return json();
  }
};

class GuiServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("sabre_gui_server_");
    minihost::DemoOptions options;
    options.size = 3;
    std::string error;
    ASSERT_TRUE(minihost::WriteDemoModelFile(options, (dir / "model.dat").string(), &error))
        << error;
    fs::create_directory(dir / "root");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts the server with the demo model and the root folder, and a session of its token.
  void StartServer(GuiProcess* gui, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--data", "model.dat", "--root", "root"};
    args.insert(args.end(), more.begin(), more.end());
    ASSERT_TRUE(gui->Start(dir, args));
    ASSERT_TRUE(ParseAddress(gui->FirstLine(), &port, &token)) << gui->FirstLine();
  }

  fs::path dir;
  int port = 0;
  std::string token;
};

TEST_F(GuiServerTest, TokenSessionRefusalsEventsSavingAndStop) {
  GuiProcess gui;
  StartServer(&gui);
  EXPECT_EQ(gui.Line(1),
            "Each address opens one tab; press Enter here for the address of another.");

  httplib::Client client("127.0.0.1", port);
  // The page's files hold nothing of the model and open without a session; the API does not.
  auto page = client.Get(("/?token=" + token).c_str());
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("/app.js"), std::string::npos);
  EXPECT_FALSE(page->has_header("Set-Cookie"));
  EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
  EXPECT_EQ(client.Get("/app.js")->status, 200);
  for (const char* path : {"/api/state", "/api/files", "/api/view/geometry?zone=1",
                           "/api/plot?kind=mohr&args=--zone%20Step%201%20--node%201"}) {
    EXPECT_EQ(client.Get(path)->status, 403) << path;
    EXPECT_EQ(client.Get(path, {{"X-Sabre-Session", std::string(64, 'a')}})->status, 403) << path;
  }
  // A token starts a session once, only with this server's Host and from no other origin.
  Session s(port);
  EXPECT_EQ(s.Start(std::string(64, '0')), 403);
  auto foreign =
      client.Post("/api/session",
                  {{"X-Sabre-Token", token}, {"Host", "attacker.example:" + std::to_string(port)}},
                  "", "text/plain");
  EXPECT_EQ(foreign->status, 403);
  auto otherOrigin =
      client.Post("/api/session", {{"X-Sabre-Token", token}, {"Origin", "http://127.0.0.1:1"}}, "",
                  "text/plain");
  EXPECT_EQ(otherOrigin->status, 403);
  ASSERT_EQ(s.Start(token), 200);
  Session again(port);
  EXPECT_EQ(again.Start(token), 403);

  // One event at a time, as the page sends them; the state once each is carried out.
  json state = s.Event({{"event", "menu"}, {"menu", "Tools"}, {"entry", "Sabrevane"}});
  EXPECT_EQ(state["dialog"]["title"], "Sabrevane");
  EXPECT_EQ(state["dataSet"]["zones"].size(), 3u);
  state = s.Event({{"event", "type"}, {"page", 1}, {"number", 15}, {"text", "370"}});
  EXPECT_EQ(state["dialog"]["pages"][0]["controls"][14]["text"], "  10.000");

  EXPECT_EQ(s.Send({{"event", "dump"}}), 400);  // script-only events are not the page's
  EXPECT_EQ(s.Send({{"event", "home"}, {"text", "/tmp"}}), 400);
  EXPECT_EQ(s.Send({{"event", "write"}, {"path", "../escaped.dat"}}), 400);
  EXPECT_EQ(s.Send({{"event", "write"}, {"path", (dir / "absolute.dat").string()}}), 400);
  EXPECT_EQ(s.client.Post("/api/event", s.headers, "{not json", "application/json")->status, 400);
  httplib::Headers fromElsewhere = s.headers;
  fromElsewhere.emplace("Origin", "http://attacker.example");
  EXPECT_EQ(
      s.client
          .Post("/api/event", fromElsewhere, json({{"event", "close"}}).dump(), "application/json")
          ->status,
      403);

  state = s.Event({{"event", "write"}, {"path", "saved.dat"}});
  EXPECT_TRUE(fs::exists(dir / "root" / "saved.dat"));
  EXPECT_EQ(s.Send({{"event", "write"}, {"path", "saved.dat"}}), 409);  // replaced only when asked
  state = s.Event({{"event", "write"}, {"path", "saved.dat"}, {"replace", true}});
  EXPECT_FALSE(fs::exists(dir / "escaped.dat"));
  EXPECT_FALSE(fs::exists(dir / "absolute.dat"));

  EXPECT_EQ(gui.Stop(SIGTERM), 0);
  // Nothing but the saved file was left in the root (no temporary file).
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "root")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"saved.dat"});
}

// Before: the token stayed good for the whole run, so a second tab (or anyone who read it)
// started another session with it. Now each address starts one, and the user asks for more.
TEST_F(GuiServerTest, AnotherTabTakesAnotherAddressAskedForInTheTerminal) {
  GuiProcess gui;
  StartServer(&gui);
  Session first(port);
  ASSERT_EQ(first.Start(token), 200);
  int port2 = 0;
  std::string token2;
  ASSERT_TRUE(ParseAddress(gui.AskAddress(), &port2, &token2));
  EXPECT_EQ(port2, port);
  EXPECT_NE(token2, token);
  Session second(port), third(port);
  EXPECT_EQ(third.Start(token), 403);
  ASSERT_EQ(second.Start(token2), 200);
  EXPECT_EQ(third.Start(token2), 403);
  // Both tabs keep working side by side.
  EXPECT_EQ(first.Event(
                {{"event", "menu"}, {"menu", "Tools"}, {"entry", "Sabrevane"}})["dialog"]["title"],
            "Sabrevane");
  EXPECT_EQ(second.State()["dialog"]["title"], "Sabrevane");
  EXPECT_EQ(first.State()["dialog"]["title"], "Sabrevane");
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// Before: `--open` ran `xdg-open http://127.0.0.1:PORT/?token=...`, readable by every user in
// `ps` while the browser ran. Now the browser gets a file of this user's alone.
TEST_F(GuiServerTest, OpenHandsTheBrowserAFileOfItsOwnWithoutTheToken) {
  const fs::path bin = dir / "bin", runtime = dir / "runtime", seen = dir / "seen";
  fs::create_directories(bin);
  fs::create_directories(seen);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  // A stub browser: it records its arguments, the file's mode and its content.
  const fs::path stub = bin / "xdg-open";
  {
    std::ofstream out(stub);
    out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (seen / "args").string() << ".tmp'\n"
        << "stat -c %a \"$1\" > '" << (seen / "mode").string() << "'\n"
        << "cp \"$1\" '" << (seen / "file").string() << "'\n"
        << "mv '" << (seen / "args").string() << ".tmp' '" << (seen / "args").string() << "'\n";
  }
  fs::permissions(stub, fs::perms::owner_all);
  GuiProcess gui;
  ASSERT_TRUE(gui.Start(
      dir, {"--data", "model.dat", "--root", "root", "--open"},
      {"PATH=" + bin.string() + ":/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.string()}));
  ASSERT_TRUE(ParseAddress(gui.FirstLine(), &port, &token));
  for (int i = 0; i < 100 && !fs::exists(seen / "args"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream argsFile(seen / "args");
  std::vector<std::string> args;
  for (std::string line; std::getline(argsFile, line);) args.push_back(line);
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].find(token), std::string::npos);
  EXPECT_EQ(fs::path(args[0]).parent_path(), runtime);
  std::string mode;
  std::ifstream(seen / "mode") >> mode;
  EXPECT_EQ(mode, "600");
  std::stringstream file;
  file << std::ifstream(seen / "file").rdbuf();
  EXPECT_NE(file.str().find("http://127.0.0.1:" + std::to_string(port) + "/?token=" + token),
            std::string::npos)
      << file.str();
  // The browser's token starts one session; its file goes once it did.
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  EXPECT_FALSE(fs::exists(args[0]));
  EXPECT_EQ(Session(port).Start(token), 403);
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// Before: 16 connections that sent a header line every 3 s held all 16 workers; other requests
// waited, and SIGTERM waited 40 s for them. Now they wait in the reader, are cut after 5 s, and
// a stop closes them.
TEST_F(GuiServerTest, SlowAndIdleClientsHoldNoWorkerAndAStopClosesThem) {
  GuiProcess gui;
  StartServer(&gui);
  auto connect = [&] {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
  };
  std::vector<int> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(connect());
    ASSERT_GT(send(slow.back(), "GET / HTTP/1.1\r\nX-A: b\r\n", 24, MSG_NOSIGNAL), 0);
  }
  const auto start = std::chrono::steady_clock::now();
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(std::chrono::seconds(10));
  ASSERT_EQ(client.Get("/app.css")->status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // A header line every 2 s does not keep a request alive: it hears 408 and is closed.
  for (int round = 0; round < 4; ++round) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int fd : slow) (void)!send(fd, "X-B: c\r\n", 8, MSG_NOSIGNAL);
  }
  for (int fd : slow) {
    char reply[64] = {};
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_GT(recv(fd, reply, sizeof reply - 1, 0), 0);
    EXPECT_EQ(std::string(reply).rfind("HTTP/1.1 408", 0), 0u) << reply;
    close(fd);
  }
  // A stop with slow, idle and long-polling clients does not wait for them.
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  const int64_t version = s.State()["version"];
  std::thread poll(
      [&] { s.client.Get(("/api/state?since=" + std::to_string(version)).c_str(), s.headers); });
  std::vector<int> open;
  for (int i = 0; i < 10; ++i) open.push_back(connect());
  for (int i = 0; i < 10; ++i) {
    open.push_back(connect());
    (void)!send(open.back(), "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double seconds = 0;
  EXPECT_EQ(gui.Stop(SIGTERM, &seconds), 0);
  EXPECT_LT(seconds, 2.0);
  poll.join();
  for (int fd : open) close(fd);
}

// Connections beyond a client's cap are refused at once; the client's others keep working and
// the cap frees as they close.
TEST_F(GuiServerTest, ConnectionsAreCappedPerClient) {
  GuiProcess gui;
  StartServer(&gui);
  std::vector<std::unique_ptr<httplib::Client>> held;
  auto openOne = [&] {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_keep_alive(true);
    auto r = c->Get("/app.css");
    const int status = r ? r->status : 0;
    held.push_back(std::move(c));
    return status;
  };
  for (int i = 0; i < 32; ++i) ASSERT_EQ(openOne(), 200) << i;
  EXPECT_EQ(openOne(), 503);
  EXPECT_EQ(held.front()->Get("/app.css")->status, 200);  // a kept connection still answers
  held.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(openOne(), 200);
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// Another local user who takes every connection it may leaves this user's own page its share.
TEST_F(GuiServerTest, AnotherUsersConnectionsLeaveThisUsersShare) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  GuiProcess gui;
  StartServer(&gui);
  int report[2], done[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t other = fork();
  if (other == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    std::vector<std::unique_ptr<httplib::Client>> held;
    std::string statuses;
    for (int i = 0; i < 33; ++i) {
      held.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
      held.back()->set_keep_alive(true);
      auto r = held.back()->Get("/app.css");
      statuses += r && r->status == 200 ? 'o' : r && r->status == 503 ? 'x' : '?';
    }
    (void)!write(report[1], statuses.data(), statuses.size());
    char ch;
    (void)!read(done[0], &ch, 1);  // holds its connections until told
    _exit(0);
  }
  close(report[1]);
  close(done[0]);
  std::string statuses(33, ' ');
  ASSERT_EQ(read(report[0], &statuses[0], statuses.size()), 33);
  EXPECT_EQ(statuses, std::string(32, 'o') + "x");
  Session s(port);
  EXPECT_EQ(s.Start(token), 200);
  EXPECT_EQ(s.State()["dialog"], nullptr);
  (void)!write(done[1], "x", 1);
  int status = 0;
  waitpid(other, &status, 0);
  close(report[0]);
  close(done[1]);
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

TEST(ConnectionCounts, CapsEachClientAndTheTotal) {
  minihost::ConnectionCounts counts(2, 3);
  EXPECT_TRUE(counts.Admit("user 1"));
  EXPECT_TRUE(counts.Admit("user 1"));
  EXPECT_FALSE(counts.Admit("user 1"));  // its cap
  EXPECT_TRUE(counts.Admit("user 2"));
  EXPECT_FALSE(counts.Admit("user 3"));  // the total
  EXPECT_EQ(counts.Total(), 3);
  counts.Release("user 1");
  EXPECT_TRUE(counts.Admit("user 3"));
  counts.Release("nobody");  // never admitted: nothing changes
  EXPECT_EQ(counts.Total(), 3);
}

// State reads that wait for the next change take at most a few workers: beyond them the server
// answers at once, and events still go through.
TEST_F(GuiServerTest, LongPollsNeverTakeAllWorkers) {
  GuiProcess gui;
  StartServer(&gui);
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  const int64_t version = s.State()["version"];
  std::atomic<int> refused{0}, answered{0};
  std::vector<std::thread> polls;
  for (int i = 0; i < 14; ++i)
    polls.emplace_back([&] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(std::chrono::seconds(20));
      auto r = c.Get(("/api/state?since=" + std::to_string(version)).c_str(), s.headers);
      ++(r && r->status == 503 ? refused : answered);
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(refused, 8);  // 6 wait
  const auto start = std::chrono::steady_clock::now();
  Session other(port);
  other.headers = s.headers;
  other.version = version + 1000;  // no wait of its own
  EXPECT_EQ(other.Send({{"event", "menu"}, {"menu", "Tools"}, {"entry", "Sabrevane"}}), 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  for (std::thread& t : polls) t.join();  // the event's change ended the waits
  EXPECT_EQ(answered, 6);
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// Before: `"replace": 1` or `"path": 5` gave 500 with the exception's text in a header.
TEST_F(GuiServerTest, FieldsOfTheWrongTypeAreRefusedWithAMessage) {
  GuiProcess gui;
  StartServer(&gui);
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  struct Case {
    const char* route;
    json body;
    const char* error;
  };
  const Case cases[] = {
      {"/api/event",
       {{"event", "write"}, {"path", "x.dat"}, {"replace", 1}},
       "'replace' must be true or false."},
      {"/api/event", {{"event", "load"}, {"path", 5}}, "'path' must be a text."},
      {"/api/event", {{"event", 3}}, "'event' must be a text."},
      {"/api/event",
       {{"event", "type"}, {"page", "1"}, {"number", 15}},
       "'page' must be a whole number."},
      {"/api/event",
       {{"event", "select"}, {"page", 4}, {"number", 23}, {"item", 1e12}},
       "'item' must be a whole number."},
      {"/api/event",
       {{"event", "toggle"}, {"page", 1}, {"number", 9}, {"on", "yes"}},
       "'on' must be true or false."},
      {"/api/event",
       {{"event", "press"}, {"page", 1}, {"number", 4294967296LL}},
       "'number' is out of range."},
      {"/api/choose", {{"id", "1"}}, "'id' must be a whole number."},
      {"/api/choose", {{"id", 1}, {"cancel", "true"}}, "'cancel' must be true or false."},
      {"/api/ack", {{"id", json::array()}}, "'id' must be a whole number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto r = s.Post(c.route, c.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(json::parse(r->body)["error"], c.error);
    EXPECT_FALSE(r->has_header("EXCEPTION_WHAT"));
  }
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// Before: a file named with the bytes FF FE made the listing fail (500, the exception's text in
// a header), a zone name or a --data path in Latin-1 the state. Now they are shown with U+FFFD
// and the file still opens by its bytes.
TEST_F(GuiServerTest, NamesThatAreNotUtf8AreShownAndStillOpen) {
  const std::string latin1 = "mod\xe8le.dat";  // "modèle" in Latin-1
  std::string text;
  {
    std::stringstream in;
    in << std::ifstream(dir / "model.dat").rdbuf();
    text = in.str();
  }
  const size_t zone = text.find("T=\"Step 1\"");
  ASSERT_NE(zone, std::string::npos);
  text.replace(zone, 10, "T=\"Step \xff\"");
  std::ofstream(dir / latin1) << text;
  fs::copy_file(dir / "model.dat", dir / "root" / "\xff\xfe.dat");
  GuiProcess gui;
  ASSERT_TRUE(gui.Start(dir, {"--data", latin1, "--root", "root"}));
  ASSERT_TRUE(ParseAddress(gui.FirstLine(), &port, &token));
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  json state = s.State();
  EXPECT_EQ(state["dataSet"]["zones"][0]["name"], "Step \xef\xbf\xbd");
  EXPECT_NE(state["log"].dump().find("mod\xef\xbf\xbdle.dat"), std::string::npos);

  auto r = s.client.Get("/api/files?folder=&filter=*.dat", s.headers);
  ASSERT_EQ(r->status, 200) << r->body;
  const json entries = json::parse(r->body)["entries"];
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["name"], "\xef\xbf\xbd\xef\xbf\xbd.dat");
  const std::string key = entries[0]["key"];
  EXPECT_EQ(minihost::PathBytes(key), "\xff\xfe.dat");
  state = s.Event({{"event", "load"}, {"path", key}});
  EXPECT_EQ(state["dataSet"]["zones"][0]["name"], "Step 1");  // the other file, read by its bytes
  EXPECT_EQ(state["messages"].size(), 0u) << state["messages"].dump();
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// The host thread waits for the page's answer to the add-on's file request (Load topography on
// page 1), so that events queued meanwhile are checked now and carried out later: the folder
// can change in between, as an attacker's swap would.
class HeldHostTest : public GuiServerTest {
 protected:
  void Hold(Session* s) {
    s->Event({{"event", "menu"}, {"menu", "Tools"}, {"entry", "Sabrevane"}});
    ASSERT_EQ(s->Send({{"event", "press"}, {"page", 1}, {"number", 11}}), 200);
    for (int i = 0; i < 100 && request == 0; ++i) {
      const json state = s->State();
      if (state["fileRequest"].is_object()) request = state["fileRequest"]["id"];
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(request, 0);
  }
  // Posts an event now; its id.
  int64_t Queue(Session* s, const json& e) {
    auto r = s->Post("/api/event", e);
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "");
    return r && r->status == 200 ? json::parse(r->body)["id"].get<int64_t>() : 0;
  }
  json Release(Session* s, int64_t last) {
    EXPECT_EQ(s->Post("/api/choose", {{"id", request}, {"cancel", true}})->status, 200);
    return s->Until(last);
  }
  static std::string Messages(const json& state) {
    std::string all;
    for (const json& m : state["messages"]) all += m["text"].get<std::string>() + "\n";
    return all;
  }
  int64_t request = 0;
};

TEST_F(HeldHostTest, AFolderSwappedForALinkAfterTheCheckLeadsNowhere) {
  const fs::path root = dir / "root", outside = dir / "outside";
  fs::create_directories(root / "sub");
  fs::create_directories(outside);
  fs::copy_file(dir / "model.dat", root / "sub" / "model.dat");
  // Outside: a data set of one zone.
  std::string error;
  minihost::DataSet one;
  ASSERT_TRUE(minihost::ReadDataFile((dir / "model.dat").string(), one, error)) << error;
  one.zones.resize(1);
  ASSERT_TRUE(minihost::WriteDataFile((outside / "model.dat").string(), one, error)) << error;
  GuiProcess gui;
  StartServer(&gui);
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  Hold(&s);
  Queue(&s, {{"event", "load"}, {"path", "sub/model.dat"}});
  const int64_t write = Queue(&s, {{"event", "write"}, {"path", "sub/new.dat"}});
  fs::rename(root / "sub", root / "sub_moved");
  fs::create_directory_symlink(outside, root / "sub");
  const json state = Release(&s, write);
  EXPECT_EQ(state["dataSet"]["zones"].size(), 3u);  // the data set read before stays
  EXPECT_FALSE(fs::exists(outside / "new.dat"));
  EXPECT_FALSE(fs::exists(root / "sub_moved" / "new.dat"));
  const std::string messages = Messages(state);
  EXPECT_EQ(messages, "'sub/model.dat' leads out of " + fs::canonical(root).string() +
                          ".\n'sub/new.dat' leads out of " + fs::canonical(root).string() + ".\n");
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

TEST_F(HeldHostTest, ReplacingWithoutConfirmationIsDecidedAtTheMove) {
  const fs::path root = dir / "root";
  fs::create_directories(root / "result");
  std::ofstream(root / "result" / "notes.txt") << "mine";
  GuiProcess gui;
  StartServer(&gui);
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  // A folder named as a collection's parts, without the collection: asked about first.
  auto r = s.Post("/api/event", {{"event", "write"}, {"path", "result.pvd"}});
  EXPECT_EQ(r->status, 409);
  EXPECT_EQ(json::parse(r->body)["error"],
            "'result' (the folder of the collection's parts) exists already.");
  Hold(&s);
  // A file that appears after the check, two writes of one new name, a folder of parts that
  // appears after the check: none replaces what is there.
  Queue(&s, {{"event", "write"}, {"path", "fresh.dat"}});
  Queue(&s, {{"event", "write"}, {"path", "twice.dat"}});
  Queue(&s, {{"event", "write"}, {"path", "twice.dat"}});
  const int64_t last = Queue(&s, {{"event", "write"}, {"path", "later.pvd"}});
  std::ofstream(root / "fresh.dat") << "mine";
  fs::create_directory(root / "later");
  std::ofstream(root / "later" / "notes.txt") << "mine";
  json state = Release(&s, last);
  auto content = [](const fs::path& p) {
    std::stringstream in;
    in << std::ifstream(p).rdbuf();
    return in.str();
  };
  EXPECT_EQ(content(root / "fresh.dat"), "mine");
  EXPECT_EQ(content(root / "later" / "notes.txt"), "mine");
  EXPECT_FALSE(fs::exists(root / "later.pvd"));
  EXPECT_NE(content(root / "twice.dat").find("ZONE"), std::string::npos);
  EXPECT_EQ(
      Messages(state),
      "'fresh.dat' exists already; nothing was written.\n"
      "'twice.dat' exists already; nothing was written.\n"
      "'later' exists already (the folder of the collection's parts); nothing was written.\n");
  ASSERT_EQ(s.Post("/api/ack", {{"id", state["messages"].back()["id"]}})->status, 200);
  // What is left is what was there and what was written: no temporary folder.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(root)) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"fresh.dat", "later", "result", "twice.dat"}));
  // Confirmed, the collection replaces its own file and folder only.
  state = s.Event({{"event", "write"}, {"path", "saved.pvd"}});
  EXPECT_TRUE(fs::exists(root / "saved.pvd"));
  state = s.Event({{"event", "write"}, {"path", "saved.pvd"}, {"replace", true}});
  EXPECT_EQ(Messages(state), "") << state.dump();
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// Before: a .pvd in the root could name "../outside/secret.vtu" or an absolute path and loading
// it read them. Now a collection's parts are read from its own folder only.
TEST_F(GuiServerTest, ACollectionsPartsComeFromItsOwnFolder) {
  const fs::path root = dir / "root", outside = dir / "outside";
  fs::create_directories(root / "sub");
  fs::create_directories(outside);
  std::string error;
  minihost::DataSet data;
  ASSERT_TRUE(minihost::ReadDataFile((dir / "model.dat").string(), data, error)) << error;
  ASSERT_TRUE(minihost::WriteDataSetFile((root / "sub" / "good.pvd").string(), data, error))
      << error;
  fs::copy_file(root / "sub" / "good" / "good_01.vtu", outside / "secret.vtu");
  fs::copy_file(root / "sub" / "good" / "good_01.vtu", root / "elsewhere.vtu");
  auto collection = [&](const std::string& name, const std::string& file) {
    std::ofstream(root / "sub" / name)
        << "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"1.0\">\n"
           "<Collection><DataSet timestep=\"0\" file=\""
        << file << "\"/></Collection></VTKFile>\n";
  };
  collection("up.pvd", "../../outside/secret.vtu");
  collection("beside.pvd", "../elsewhere.vtu");
  collection("absolute.pvd", (outside / "secret.vtu").string());
  fs::create_symlink(outside / "secret.vtu", root / "sub" / "link.vtu");
  collection("link.pvd", "link.vtu");
  GuiProcess gui;
  StartServer(&gui);
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  for (const char* name : {"sub/up.pvd", "sub/beside.pvd", "sub/absolute.pvd", "sub/link.pvd"}) {
    SCOPED_TRACE(name);
    const json state = s.Event({{"event", "load"}, {"path", name}});
    EXPECT_EQ(state["dataSet"]["zones"].size(), 3u);  // unchanged
    ASSERT_EQ(state["messages"].size(), 1u);
    const std::string text = state["messages"][0]["text"];
    EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    // A part named outside the collection's folder is said to be so.
    if (std::string(name) != "sub/link.pvd") {
      EXPECT_NE(text.find("from its own folder and the folders in it only"), std::string::npos)
          << text;
    }
    ASSERT_EQ(s.Post("/api/ack", {{"id", state["messages"][0]["id"]}})->status, 200);
  }
  const json state = s.Event({{"event", "load"}, {"path", "sub/good.pvd"}});
  EXPECT_EQ(state["dataSet"]["zones"].size(), 3u);
  EXPECT_EQ(state["messages"].size(), 0u) << state["messages"].dump();
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

// The read options of the command line (--stress here) hold for --data and for every load of
// the page: a file with two tensors is refused without them and read with them.
TEST_F(GuiServerTest, ReadOptionsHoldForDataAndEveryLoad) {
  std::string stress;
  for (int k = 0; k < 8; ++k) stress += "-1e6 -2e6 -3e6 0 0 0 ";
  const std::string vtu =
      "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\">"
      "<UnstructuredGrid><Piece NumberOfPoints=\"8\" NumberOfCells=\"1\"><PointData>"
      "<DataArray type=\"Float64\" Name=\"stressA\" NumberOfComponents=\"6\" format=\"ascii\">" +
      stress +
      "</DataArray>"
      "<DataArray type=\"Float64\" Name=\"stressB\" NumberOfComponents=\"6\" format=\"ascii\">" +
      stress +
      "</DataArray></PointData><Points>"
      "<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">"
      "0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1</DataArray></Points><Cells>"
      "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 3 4 5 6 7"
      "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">8</DataArray>"
      "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">12</DataArray></Cells>"
      "</Piece></UnstructuredGrid></VTKFile>\n";
  testsupport::WriteFile((dir / "two.vtu").string(), vtu);
  testsupport::WriteFile((dir / "root" / "two.vtu").string(), vtu);
  const std::string cmd = std::string(SABRE_BIN_DIR) + "/minihost gui --data two.vtu";
  testsupport::CommandRun run =
      testsupport::RunCaptured("cd " + dir.string() + " && " + cmd, (dir / "run").string());
  EXPECT_EQ(run.ExitCode(), 2);
  EXPECT_NE(run.err.find("'stressA'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("'stressB'"), std::string::npos) << run.err;

  GuiProcess gui;
  ASSERT_TRUE(gui.Start(dir, {"--data", "two.vtu", "--root", "root", "--stress", "stressB"}));
  ASSERT_TRUE(ParseAddress(gui.FirstLine(), &port, &token)) << gui.FirstLine();
  Session s(port);
  ASSERT_EQ(s.Start(token), 200);
  EXPECT_EQ(s.State()["dataSet"]["zones"].size(), 1u);
  const json state = s.Event({{"event", "load"}, {"path", "two.vtu"}});
  EXPECT_EQ(state["messages"].size(), 0u) << state["messages"].dump();
  EXPECT_EQ(state["dataSet"]["zones"].size(), 1u);
  EXPECT_EQ(gui.Stop(SIGTERM), 0);
}

TEST_F(GuiServerTest, FilesThatCannotBeUsedStopBeforeTheAddress) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--data", "missing.dat"}, {"--root", "no_such_folder"}}) {
    const std::string cmd = std::string(SABRE_BIN_DIR) + "/minihost gui " + args[0] + " " + args[1];
    testsupport::CommandRun run =
        testsupport::RunCaptured("cd " + dir.string() + " && " + cmd, (dir / "run").string());
    EXPECT_EQ(run.ExitCode(), 2) << cmd;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(args[1]), std::string::npos) << run.err;
  }
}

}  // namespace
