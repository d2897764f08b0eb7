// `minihost gui` over HTTP without a browser: the address line, the token and its cookie, the
// refusals, one event from the page to the add-on and its state back, saving under the root,
// and a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>

#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "tests/support/model_builder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// minihost gui as a child process; its first line read, the rest of its output drained.
class GuiProcess {
 public:
  bool Start(const fs::path& cwd, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(cwd.c_str()) != 0) _exit(127);
      std::vector<std::string> all = {std::string(SABRE_BIN_DIR) + "/minihost", "gui"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    char ch = 0;
    while (read(out_, &ch, 1) == 1 && ch != '\n') first_ += ch;
    drain_ = std::thread([this] {
      char buf[4096];
      while (read(out_, buf, sizeof buf) > 0) {
      }
    });
    return true;
  }
  const std::string& FirstLine() const { return first_; }
  // Sends a signal and waits for the exit; the exit code, or -1 for a death by signal.
  int Stop(int signalNumber) {
    kill(pid_, signalNumber);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    drain_.join();
    close(out_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~GuiProcess() {
    if (pid_ > 0) Stop(SIGKILL);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string first_;
  std::thread drain_;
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

  fs::path dir;
};

TEST_F(GuiServerTest, TokenCookieRefusalsEventsSavingAndStop) {
  GuiProcess gui;
  ASSERT_TRUE(gui.Start(dir, {"--data", "model.dat", "--root", "root"}));
  std::smatch m;
  const std::string line = gui.FirstLine();
  ASSERT_TRUE(std::regex_match(
      line, m, std::regex(R"(Sabrevane dialog: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))")))
      << line;
  const int port = std::stoi(m[1]);
  const std::string token = m[2];
  const std::string host = "127.0.0.1:" + std::to_string(port);

  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Get("/")->status, 403);
  EXPECT_EQ(client.Get("/api/state")->status, 403);
  EXPECT_EQ(client.Get(("/?token=" + std::string(64, '0')).c_str())->status, 403);
  EXPECT_EQ(
      client
          .Get(("/?token=" + token).c_str(), {{"Host", "attacker.example:" + std::to_string(port)}})
          ->status,
      403);

  auto exchange = client.Get(("/?token=" + token).c_str());
  ASSERT_EQ(exchange->status, 303);
  EXPECT_EQ(exchange->get_header_value("Location"), "/");
  const std::string cookie = exchange->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_EQ(cookie.find(token), std::string::npos);  // the cookie is not the token
  const httplib::Headers session = {{"Cookie", cookie.substr(0, cookie.find(';'))}};

  auto page = client.Get("/", session);
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("/app.js"), std::string::npos);
  EXPECT_EQ(client.Get("/app.js", session)->status, 200);
  EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
  EXPECT_EQ(
      client.Get("/api/state", {{"Cookie", "sabrevane_session=" + std::string(64, 'a')}})->status,
      403);

  // One event at a time, as the page sends them; the state once each is carried out.
  int64_t version = 0;
  auto event = [&](const json& e) {
    auto r = client.Post("/api/event", session, e.dump(), "application/json");
    EXPECT_EQ(r->status, 200) << r->body;
    const int64_t id = json::parse(r->body)["id"];
    for (;;) {
      auto s = client.Get(("/api/state?since=" + std::to_string(version)).c_str(), session);
      json state = json::parse(s->body);
      version = state["version"];
      if (state["done"] >= id) return state;
    }
  };
  json state = event({{"event", "menu"}, {"menu", "Tools"}, {"entry", "Sabrevane"}});
  EXPECT_EQ(state["dialog"]["title"], "Sabrevane");
  EXPECT_EQ(state["dataSet"]["zones"].size(), 3u);
  state = event({{"event", "type"}, {"page", 1}, {"number", 15}, {"text", "370"}});
  EXPECT_EQ(state["dialog"]["pages"][0]["controls"][14]["text"], "  10.000");

  auto post = [&](const json& e) {
    return client.Post("/api/event", session, e.dump(), "application/json")->status;
  };
  EXPECT_EQ(post({{"event", "dump"}}), 400);  // script-only events are not the page's
  EXPECT_EQ(post({{"event", "home"}, {"text", "/tmp"}}), 400);
  EXPECT_EQ(post({{"event", "write"}, {"path", "../escaped.dat"}}), 400);
  EXPECT_EQ(post({{"event", "write"}, {"path", (dir / "absolute.dat").string()}}), 400);
  EXPECT_EQ(client.Post("/api/event", session, "{not json", "application/json")->status, 400);
  EXPECT_EQ(client
                .Post("/api/event",
                      {{"Cookie", session.begin()->second}, {"Origin", "http://attacker.example"}},
                      json({{"event", "close"}}).dump(), "application/json")
                ->status,
            403);

  state = event({{"event", "write"}, {"path", "saved.dat"}});
  EXPECT_TRUE(fs::exists(dir / "root" / "saved.dat"));
  EXPECT_EQ(post({{"event", "write"}, {"path", "saved.dat"}}), 409);  // replaced only when asked
  state = event({{"event", "write"}, {"path", "saved.dat"}, {"replace", true}});
  EXPECT_FALSE(fs::exists(dir / "escaped.dat"));
  EXPECT_FALSE(fs::exists(dir / "absolute.dat"));

  EXPECT_EQ(gui.Stop(SIGTERM), 0);
  // Nothing but the saved file was left in the root (no temporary file).
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "root")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"saved.dat"});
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
