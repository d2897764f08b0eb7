// The server of `minihost gui` as the page uses it, over HTTP on 127.0.0.1 against the built
// program with the demo model (size 3): one event's round trip (the POST of a typed text and the
// state read that waits for it) and the opening of the page (its files, the session, the first
// state). The browser's own part is measured by tests/web/gui_page.test.mjs.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>

#include "minihost/demo.h"
#include "tests/support/model_builder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One `minihost gui` for the whole run.
struct Gui {
  pid_t pid = -1;
  int port = 0;
  std::string token;
  fs::path dir;
  int out_ = -1, in_ = -1;

  bool Start() {
    dir = fs::temp_directory_path() / ("sabre_page_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    minihost::DemoOptions options;
    options.size = 3;
    std::string error;
    if (!minihost::WriteDemoModelFile(options, (dir / "model.dat").string(), &error)) return false;
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return false;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(in[0], STDIN_FILENO);
      close(out[0]);
      close(out[1]);
      close(in[0]);
      close(in[1]);
      if (chdir(dir.c_str()) != 0) _exit(127);
      const std::string program = std::string(SABRE_BIN_DIR) + "/minihost";
      const char* minihost = std::getenv("MINIHOST") ? std::getenv("MINIHOST") : program.c_str();
      execl(minihost, minihost, "gui", "--data", "model.dat", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    close(in[0]);
    out_ = out[0];
    in_ = in[1];
    token = NextLineToken();
    return !token.empty();
  }
  // The token of the next address line.
  std::string NextLineToken() {
    for (;;) {
      std::string line;
      char ch = 0;
      while (read(out_, &ch, 1) == 1 && ch != '\n') line += ch;
      if (line.empty()) return "";
      std::smatch m;
      if (!std::regex_match(line, m, std::regex(R"(.*127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))")))
        continue;
      port = std::stoi(m[1]);
      return m[2];
    }
  }
  // A token is good for one session: the first one, then one more per line on standard input.
  std::string NextToken() {
    if (!token.empty()) return std::exchange(token, "");
    if (write(in_, "\n", 1) != 1) return "";
    return NextLineToken();
  }
  ~Gui() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!dir.empty()) fs::remove_all(dir);
  }
};

Gui& Server() {
  static Gui gui;
  static const bool started = gui.Start();
  (void)started;
  return gui;
}

// The page's credential: the session header its token starts.
httplib::Headers OpenSession(httplib::Client& client, const std::string& token) {
  auto r = client.Post("/api/session", {{"X-Sabre-Token", token}}, "", "text/plain");
  if (!r || r->status != 200) return {};
  return {{"X-Sabre-Session", nlohmann::json::parse(r->body)["session"]}};
}

void BM_EventRoundTrip(benchmark::State& state) {
  Gui& gui = Server();
  if (gui.port == 0) return state.SkipWithError("minihost gui did not start");
  httplib::Client client("127.0.0.1", gui.port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // as a browser sends: no wait for the ack of the headers
  const httplib::Headers session = OpenSession(client, gui.NextToken());
  int64_t version = 0;
  auto send = [&](const json& event) {
    auto r = client.Post("/api/event", session, event.dump(), "application/json");
    if (!r || r->status != 200) return false;
    const int64_t id = json::parse(r->body)["id"];
    for (;;) {
      auto s = client.Get(("/api/state?since=" + std::to_string(version)).c_str(), session);
      if (!s || s->status != 200) return false;
      const json st = json::parse(s->body);
      version = st["version"];
      if (st["done"] >= id) return true;
    }
  };
  if (!send({{"event", "menu"}, {"menu", "Tools"}, {"entry", "Sabrevane"}}))
    return state.SkipWithError("the dialog did not open");
  int i = 0;
  for (auto _ : state) {
    const std::string text = std::to_string(2 + i++ % 5);
    if (!send({{"event", "type"}, {"page", 1}, {"number", 12}, {"text", text}}))
      return state.SkipWithError("an event failed");
  }
}
BENCHMARK(BM_EventRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A new tab: the page's files, the session and the first state, on a new connection.
void BM_PageOpen(benchmark::State& state) {
  Gui& gui = Server();
  if (gui.port == 0) return state.SkipWithError("minihost gui did not start");
  for (auto _ : state) {
    httplib::Client client("127.0.0.1", gui.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    state.PauseTiming();
    const std::string token = gui.NextToken();  // the user asks for another tab's address
    state.ResumeTiming();
    for (const std::string& file :
         {"/?token=" + token, std::string("/app.js"), std::string("/app.css")}) {
      auto r = client.Get(file.c_str());
      if (!r || r->status != 200) return state.SkipWithError(file.c_str());
    }
    const httplib::Headers session = OpenSession(client, token);
    auto s = client.Get("/api/state?since=0", session);
    if (!s || s->status != 200) return state.SkipWithError("no state");
  }
}
BENCHMARK(BM_PageOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
