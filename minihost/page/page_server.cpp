#include "minihost/page_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "minihost/addon_loader.h"
#include "minihost/data_formats.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"
#include "minihost/page_host.h"
#include "minihost/page_views.h"
#include "minihost/root_files.h"
#include "minihost/web_assets.h"
#include "platform/files.h"

extern char** environ;

namespace minihost {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kCookieName = "sabrevane_session";
constexpr int kStateWaitMs = 10000;  // longest wait of a state read for the next change
// With its charset named, the HTTP library sends JSON uncompressed: the state is small and
// compressing it costs more time than sending it.
constexpr const char* kJson = "application/json; charset=utf-8";

// `bytes` bytes of the system's random source as hexadecimal digits.
bool RandomHex(size_t bytes, std::string* out) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  while (got < bytes) {
    const ssize_t n = getrandom(&raw[got], bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  static const char kDigits[] = "0123456789abcdef";
  out->clear();
  for (unsigned char ch : raw) {
    *out += kDigits[ch >> 4];
    *out += kDigits[ch & 15];
  }
  return true;
}

// Compares two secrets in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

// The value of one cookie of a request's Cookie headers; "" when absent.
std::string CookieValue(const httplib::Request& req, const std::string& name) {
  const size_t count = req.get_header_value_count("Cookie");
  for (size_t i = 0; i < count; ++i) {
    const std::string header = req.get_header_value("Cookie", i);
    size_t at = 0;
    while (at < header.size()) {
      size_t end = header.find(';', at);
      if (end == std::string::npos) end = header.size();
      std::string pair = header.substr(at, end - at);
      const size_t first = pair.find_first_not_of(' ');
      pair = first == std::string::npos ? "" : pair.substr(first);
      const size_t eq = pair.find('=');
      if (eq != std::string::npos && pair.compare(0, eq, name) == 0 && eq == name.size())
        return pair.substr(eq + 1);
      at = end + 1;
    }
  }
  return "";
}

void SecurityHeaders(httplib::Response& res) {
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Content-Security-Policy",
                 "default-src 'self'; img-src 'self' data:; style-src 'self'; "
                 "frame-ancestors 'none'; form-action 'none'; base-uri 'none'");
}

void Refuse(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  SecurityHeaders(res);
  res.set_content(json({{"error", text}}).dump(), kJson);
}

const char* MessageKind(MessageBoxType_e type) {
  switch (type) {
    case MessageBox_Error:
      return "error";
    case MessageBox_Warning:
      return "warning";
    case MessageBox_Question:
      return "question";
    case MessageBox_Information:
      break;
  }
  return "information";
}

// Standard output goes through a pipe: every line still reaches the real standard output and
// also the page's log panel.
class ConsoleCapture {
 public:
  bool Start(std::function<void(const std::string&)> onLine) {
    std::fflush(stdout);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    saved_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0 || dup2(fds[1], STDOUT_FILENO) < 0) {
      close(fds[0]);
      close(fds[1]);
      return false;
    }
    close(fds[1]);
    read_ = fds[0];
    reader_ = std::thread([this, onLine] {
      char buf[4096];
      std::string partial;
      for (;;) {
        const ssize_t n = read(read_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t done = 0; done < n;) {
          const ssize_t w = write(saved_, buf + done, static_cast<size_t>(n - done));
          if (w <= 0) break;  // the real output went away: the log still gets the lines
          done += w;
        }
        partial.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
          onLine(partial.substr(0, nl));
          partial.erase(0, nl + 1);
        }
      }
      if (!partial.empty()) onLine(partial);
    });
    return true;
  }

  void Stop() {
    if (read_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);  // drops the last writer of the pipe: the reader sees its end
    reader_.join();
    close(read_);
    close(saved_);
    read_ = saved_ = -1;
  }

 private:
  int read_ = -1, saved_ = -1;
  std::thread reader_;
};

// Starts the default browser on the page, its output discarded.
void OpenBrowser(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {&program[0], const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ) != 0)
    std::fprintf(stderr, "minihost: cannot start a browser; open %s\n", url.c_str());
  posix_spawn_file_actions_destroy(&actions);
}

class GuiApp {
 public:
  explicit GuiApp(const GuiOptions& options) : options_(options), files_(&snapshot_) {}
  int Run();

 private:
  // Host thread.
  void HostThread(std::promise<std::string> started);
  void ConnectHooks();
  void Publish();

  // HTTP side.
  void Routes();
  bool HostAllowed(const httplib::Request& req) const;
  httplib::Server::HandlerResponse Gate(const httplib::Request& req, httplib::Response& res);
  bool EventFromJson(const json& body, UiEvent* event, httplib::Response& res);
  void Reply(httplib::Response& res, const json& body) {
    SecurityHeaders(res);
    res.set_content(body.dump(), kJson);
  }

  GuiOptions options_;
  FileRoot root_;
  EventQueue queue_;
  Snapshot snapshot_;
  FileRequests files_;
  std::string token_, session_;
  int port_ = 0;
  int64_t lastDone_ = 0;
  std::chrono::steady_clock::duration waited_{};  // for the user's file choices, this event
  std::vector<std::string> chosen_;               // the files chosen during this event, for the log
  // A chosen file for the log: its name under the root and its line count.
  std::string ChosenFileText(const std::string& path) const {
    std::string text = root_.Relative(path);
    std::FILE* f = platform::OpenFile(path, "rb");
    if (!f) return text;
    int64_t lines = 0;
    int last = '\n';
    for (int c; (c = std::fgetc(f)) != EOF; last = c) lines += c == '\n';
    std::fclose(f);
    return text + " (" + std::to_string(lines + (last != '\n')) + " lines)";
  }
  ViewService views_;         // host thread
  int64_t dataRevision_ = 0;  // raised when the data set or its values change (host thread)
  httplib::Server server_;
};

void GuiApp::Publish() {
  json dataSet = DataSetJson();
  dataSet["revision"] = dataRevision_;  // the page's views read the data again when it rises
  snapshot_.PublishState(DialogJson(), std::move(dataSet), lastDone_);
}

void GuiApp::ConnectHooks() {
  HostState& host = Host();
  host.echoMessages = false;  // the page shows them
  host.onErrorMessage = [this](const std::string& text) {
    snapshot_.AddLog("Error: " + text);
    snapshot_.AddMessage("error", text);
  };
  host.onMessageBox = [this](MessageBoxType_e type, const std::string& text) {
    snapshot_.AddLog(text);
    snapshot_.AddMessage(MessageKind(type), text);
  };
  host.onStateChange = [this](StateChange_e) { ++dataRevision_; };
  host.onProgress = [this](bool open, const std::string& text, int32_t percent) {
    snapshot_.SetProgress(open, text, percent);
  };
  host.askFileName = [this](const std::string& title, const std::string& filter,
                            std::string* path) {
    Publish();  // the dialog as the add-on left it before asking
    const auto start = std::chrono::steady_clock::now();
    const bool chosen = files_.Ask(title, filter, path);
    waited_ += std::chrono::steady_clock::now() - start;
    if (chosen) chosen_.push_back(ChosenFileText(*path));
    return chosen;
  };
}

void GuiApp::HostThread(std::promise<std::string> started) {
  std::string error;
  if (!options_.data.empty() && !ReadDataSetFile(options_.data, Host().data, error)) {
    started.set_value(error);
    return;
  }
  if (!LoadAddOn("Sabrevane", &error)) {
    started.set_value(error);
    return;
  }
  ConnectHooks();
  if (!options_.data.empty()) snapshot_.AddLog("Data set read from " + options_.data);
  snapshot_.AddLog("Add-on Sabrevane loaded (Tools > Sabrevane)");
  json menus = json::array();
  for (const MenuEntry& m : Host().menuEntries)
    menus.push_back({{"menu", m.path}, {"entry", m.label}});
  snapshot_.SetMenus(std::move(menus));
  Publish();
  started.set_value("");

  PageEvent event;
  while (queue_.Pop(&event)) {
    if (event.task) {
      event.task();
      continue;
    }
    snapshot_.SetBusy(event.id);
    // A pressed button is logged with the time its work took (the user's file choice left out).
    std::string pressed;
    if (event.event.kind == UiEventKind::Press) {
      if (const Control* c = Gui().ControlAt(event.event.page, event.event.number))
        pressed = c->text;
    }
    const auto start = std::chrono::steady_clock::now();
    waited_ = {};
    chosen_.clear();
    const size_t changesBefore = Host().stateChanges.size();
    const size_t zonesBefore = Host().data.zones.size();
    std::string out, problem;
    const bool ok = CarryOutUiEvent(event.event, &out, &problem);
    if (ok && !pressed.empty()) {
      // What the button read and computed, from the host's records of the press.
      const std::vector<StateChangeRecord> changes(
          Host().stateChanges.begin() + static_cast<std::ptrdiff_t>(changesBefore),
          Host().stateChanges.end());
      char seconds[32];
      std::snprintf(
          seconds, sizeof seconds, " (%.2f s)",
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start - waited_)
              .count());
      snapshot_.AddLog("Page " + std::to_string(event.event.page) + ": " + pressed + ": " +
                       WorkSummary(Host().data, zonesBefore, changes, chosen_) + seconds);
    }
    std::fflush(stdout);
    const UiEventKind kind = event.event.kind;
    const std::string shown = kind == UiEventKind::Load || kind == UiEventKind::Write
                                  ? root_.Relative(event.event.text)
                                  : "";
    if (!ok) {
      // A file the host cannot read or write is the user's to know; a stale click is logged.
      snapshot_.AddLog("Error: " + problem);
      if (kind == UiEventKind::Load || kind == UiEventKind::Write)
        snapshot_.AddMessage("error", problem);
    } else if (kind == UiEventKind::Load) {
      ++dataRevision_;
      snapshot_.AddLog("Data set read from " + shown);
    } else if (kind == UiEventKind::Write) {
      snapshot_.AddLog("Data set written to " + shown);
    }
    lastDone_ = event.id;
    Publish();
    snapshot_.SetBusy(0);
  }
}

bool GuiApp::HostAllowed(const httplib::Request& req) const {
  const std::string host = req.get_header_value("Host");
  const std::string port = ":" + std::to_string(port_);
  return host == "127.0.0.1" + port || host == "localhost" + port;
}

httplib::Server::HandlerResponse GuiApp::Gate(const httplib::Request& req, httplib::Response& res) {
  using R = httplib::Server::HandlerResponse;
  // A foreign Host header is a page of another site reaching here through its own name.
  if (!HostAllowed(req)) {
    Refuse(res, 403, "This server answers only to 127.0.0.1:" + std::to_string(port_) + ".");
    return R::Handled;
  }
  if (req.path == "/" && req.has_param("token")) {
    if (!SameSecret(req.get_param_value("token"), token_)) {
      Refuse(res, 403, "Wrong token.");
      return R::Handled;
    }
    // The token becomes a cookie that scripts cannot read and other sites cannot send; the
    // address bar loses the token.
    SecurityHeaders(res);
    res.set_header("Set-Cookie", std::string(kCookieName) + "=" + session_ +
                                     "; HttpOnly; SameSite=Strict; Path=/");
    res.set_redirect("/", 303);
    return R::Handled;
  }
  if (!SameSecret(CookieValue(req, kCookieName), session_)) {
    Refuse(res, 403, "Open the address with its token that minihost printed.");
    return R::Handled;
  }
  if (req.method != "GET" && req.has_header("Origin") &&
      req.get_header_value("Origin") != "http://" + req.get_header_value("Host")) {
    Refuse(res, 403, "Requests from another origin are refused.");
    return R::Handled;
  }
  return R::Unhandled;
}

bool GuiApp::EventFromJson(const json& body, UiEvent* e, httplib::Response& res) {
  auto text = [&](const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto number = [&](const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
  };
  e->kind = UiEventKindOf(text("event"));
  e->page = number("page");
  e->number = number("number");
  switch (e->kind) {
    case UiEventKind::Menu:
      e->menu = text("menu");
      e->text = text("entry");
      return true;
    case UiEventKind::Type:
      e->text = text("text");
      return true;
    case UiEventKind::Toggle:
      e->on = body.value("on", false);
      return true;
    case UiEventKind::Select:
      e->item = number("item");
      return true;
    case UiEventKind::Page:
    case UiEventKind::Press:
    case UiEventKind::Close:
      return true;
    case UiEventKind::Load:
    case UiEventKind::Write: {
      fs::path full;
      std::string error;
      const bool load = e->kind == UiEventKind::Load;
      if (!root_.Resolve(text("path"), load ? RootUse::ReadFile : RootUse::WriteFile, &full,
                         &error)) {
        Refuse(res, 400, error);
        return false;
      }
      std::error_code ec;
      if (!load && fs::exists(full, ec) && !body.value("replace", false)) {
        Refuse(res, 409, "'" + text("path") + "' exists already.");
        return false;
      }
      e->text = full.string();
      return true;
    }
    default:
      // The page names no script-only event (dump, file answers, home, layout).
      Refuse(res, 400, "Unknown event '" + text("event") + "'.");
      return false;
  }
}

void GuiApp::Routes() {
  server_.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return Gate(req, res); });
  auto body = [](const httplib::Request& req, json* out, httplib::Response& res) {
    *out = json::parse(req.body, nullptr, false);
    if (out->is_discarded() || !out->is_object()) {
      Refuse(res, 400, "The request is not a JSON object.");
      return false;
    }
    return true;
  };
  server_.Get("/api/state", [this](const httplib::Request& req, httplib::Response& res) {
    int64_t since = 0;
    if (req.has_param("since")) since = std::atoll(req.get_param_value("since").c_str());
    Reply(res, snapshot_.Read(since, std::chrono::milliseconds(since > 0 ? kStateWaitMs : 0)));
  });
  server_.Post("/api/event", [this, body](const httplib::Request& req, httplib::Response& res) {
    json b;
    UiEvent event;
    if (!body(req, &b, res) || !EventFromJson(b, &event, res)) return;
    const int64_t id = queue_.Push(event);
    if (id == 0) return Refuse(res, 503, "minihost is stopping.");
    Reply(res, {{"id", id}});
  });
  server_.Get("/api/files", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string folder = req.get_param_value("folder");
    std::vector<FileRoot::Entry> entries;
    std::string error;
    if (!root_.List(folder, req.get_param_value("filter"), &entries, &error))
      return Refuse(res, 400, error);
    json list = json::array();
    for (const FileRoot::Entry& e : entries)
      list.push_back({{"name", e.name}, {"folder", e.folder}, {"size", e.size}});
    fs::path full;
    root_.Resolve(folder, RootUse::Folder, &full, &error);
    Reply(res, {{"root", root_.Path().string()},
                {"folder", root_.Relative(full)},
                {"entries", std::move(list)}});
  });
  server_.Post("/api/choose", [this, body](const httplib::Request& req, httplib::Response& res) {
    json b;
    if (!body(req, &b, res)) return;
    const int64_t id = b.value("id", int64_t{0});
    if (b.value("cancel", false)) {
      if (!files_.Cancel(id)) return Refuse(res, 409, "No such file request is open.");
      return Reply(res, {{"ok", true}});
    }
    fs::path full;
    std::string error;
    if (!root_.Resolve(b.value("path", std::string()), RootUse::ReadFile, &full, &error))
      return Refuse(res, 400, error);
    if (!files_.Answer(id, full.string())) return Refuse(res, 409, "No such file request is open.");
    Reply(res, {{"ok", true}});
  });
  server_.Post("/api/ack", [this, body](const httplib::Request& req, httplib::Response& res) {
    json b;
    if (!body(req, &b, res)) return;
    snapshot_.Acknowledge(b.value("id", int64_t{0}));
    Reply(res, {{"ok", true}});
  });
  // Sent by a page that is being closed: an open file request is cancelled.
  server_.Post("/api/closed", [this](const httplib::Request&, httplib::Response& res) {
    files_.CancelOpen();
    Reply(res, {{"ok", true}});
  });
  // The views of the data set, answered on the host thread between events.
  server_.Get(
      R"(/api/(view/[a-z]+|plot))", [this](const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> params;
        for (const auto& p : req.params) params.emplace(p.first, p.second);
        auto answer = std::make_shared<std::promise<ViewReply>>();
        std::future<ViewReply> reply = answer->get_future();
        const std::string what = req.matches[1];
        if (!queue_.PushTask([this, what, params, answer] {
              try {
                answer->set_value(views_.Answer(what, params, Host().data));
              } catch (const std::bad_alloc&) {
                answer->set_value({507, "application/json; charset=utf-8",
                                   json({{"error", "Not enough memory for this view."}}).dump()});
              }
            }))
          return Refuse(res, 503, "minihost is stopping.");
        if (reply.wait_for(std::chrono::minutes(10)) != std::future_status::ready)
          return Refuse(res, 503, "minihost is busy.");
        ViewReply r;
        try {
          r = reply.get();
        } catch (const std::exception&) {
          return Refuse(res, 503, "minihost is stopping.");
        }
        res.status = r.status;
        SecurityHeaders(res);
        res.set_content(std::move(r.body), r.contentType);
      });
  server_.Get(R"(/[^/]*)", [](const httplib::Request& req, httplib::Response& res) {
    const WebAsset* asset = FindWebAsset(req.path);
    if (!asset) return Refuse(res, 404, "Nothing at " + req.path + ".");
    SecurityHeaders(res);
    res.set_content(reinterpret_cast<const char*>(asset->data), asset->size, asset->contentType);
  });
}

int GuiApp::Run() {
  std::string error;
  if (!root_.Open(options_.root, &error)) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  if (!RandomHex(32, &token_) || !RandomHex(32, &session_)) {
    std::fprintf(stderr, "minihost: the system's random source cannot be read\n");
    return 2;
  }
  // SIGINT and SIGTERM are taken by this thread alone (sigwait below); every thread started
  // from here inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
  server_.set_keep_alive_timeout(2);
  server_.set_tcp_nodelay(true);  // small replies go out at once (an event's round trip)
  server_.set_payload_max_length(1 << 20);
  Routes();
  if (options_.port > 0) {
    if (!server_.bind_to_port("127.0.0.1", options_.port)) {
      std::fprintf(stderr, "minihost: cannot listen on 127.0.0.1:%d\n", options_.port);
      return 2;
    }
    port_ = options_.port;
  } else {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      std::fprintf(stderr, "minihost: cannot listen on 127.0.0.1\n");
      return 2;
    }
  }

  std::promise<std::string> started;
  std::future<std::string> startResult = started.get_future();
  std::thread host([this, &started] { HostThread(std::move(started)); });
  error = startResult.get();
  if (!error.empty()) {
    host.join();
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }

  const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
  std::printf("Sabrevane dialog: %s\n", url.c_str());
  std::fflush(stdout);
  ConsoleCapture console;
  console.Start([this](const std::string& line) { snapshot_.AddLog(line); });
  std::thread http([this] { server_.listen_after_bind(); });
  if (options_.open) OpenBrowser(url);

  int signalNumber = 0;
  while (sigwait(&stopSignals, &signalNumber) != 0) {
  }
  std::fprintf(stderr, "minihost: stopping\n");
  server_.stop();
  snapshot_.WakeAll();
  files_.CancelAll();
  queue_.Close();  // the event under way finishes; the ones still queued are dropped
  http.join();
  host.join();
  console.Stop();
  return 0;
}

}  // namespace

int RunGui(const GuiOptions& options) {
  GuiApp app(options);
  return app.Run();
}

}  // namespace minihost
