#include "minihost/page_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/data_formats.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"
#include "minihost/page_connections.h"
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

// The page's credential travels in a header, which a browser never sends by itself: images,
// scripts, frames and forms of another page get nothing from this server but a refusal.
constexpr const char* kSessionHeader = "X-Sabre-Session";
constexpr const char* kTokenHeader = "X-Sabre-Token";
constexpr int kStateWaitMs = 10000;  // longest wait of a state read for the next change
// Requests that may wait (a state read for the next change, a view for the host thread) take at
// most this many of the server's workers each: the others stay free for the page's events.
constexpr int kWorkers = 16;
constexpr int kMaxStateWaits = 6;
constexpr int kMaxViewWaits = 8;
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

// The page's credentials: tokens, each of which starts one session (a tab) and no other, and the
// sessions they started.
class Sessions {
 public:
  bool NewToken(std::string* token) {
    std::string t;
    if (!RandomHex(32, &t)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    tokens_.push_back(t);
    *token = t;
    return true;
  }
  // A new session for an unused token; false for a token used already or never given.
  bool Start(const std::string& token, std::string* session) {
    std::string s;
    if (!RandomHex(32, &s)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = tokens_.begin(); it != tokens_.end(); ++it) {
      if (!SameSecret(*it, token)) continue;
      tokens_.erase(it);
      sessions_.push_back(s);
      *session = s;
      return true;
    }
    return false;
  }
  bool Valid(const std::string& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool found = false;
    for (const std::string& s : sessions_) found |= SameSecret(s, session);
    return found;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> tokens_, sessions_;
};

// Takes one of a few places for a request that waits; empty when none is free.
class WaitingPlace {
 public:
  WaitingPlace(std::atomic<int>* taken, int places) : taken_(taken) {
    if (taken_->fetch_add(1) >= places) {
      taken_->fetch_sub(1);
      taken_ = nullptr;
    }
  }
  ~WaitingPlace() {
    if (taken_) taken_->fetch_sub(1);
  }
  explicit operator bool() const { return taken_ != nullptr; }

 private:
  std::atomic<int>* taken_;
};

// The optional fields of a request's JSON: absent gives the default, a wrong type a message.
bool TextField(const json& body, const char* key, std::string* out, std::string* error) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return true;
  if (!it->is_string()) {
    *error = std::string("'") + key + "' must be a text.";
    return false;
  }
  *out = it->get<std::string>();
  return true;
}

bool WholeField(const json& body, const char* key, int64_t* out, std::string* error) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return true;
  if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX)) {
    *error = std::string("'") + key + "' must be a whole number.";
    return false;
  }
  *out = it->get<int64_t>();
  return true;
}

bool Int32Field(const json& body, const char* key, int32_t* out, std::string* error) {
  int64_t v = *out;
  if (!WholeField(body, key, &v, error)) return false;
  if (v < INT32_MIN || v > INT32_MAX) {
    *error = std::string("'") + key + "' is out of range.";
    return false;
  }
  *out = static_cast<int32_t>(v);
  return true;
}

bool FlagField(const json& body, const char* key, bool* out, std::string* error) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return true;
  if (!it->is_boolean()) {
    *error = std::string("'") + key + "' must be true or false.";
    return false;
  }
  *out = it->get<bool>();
  return true;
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
  res.set_content(JsonText(json({{"error", text}})), kJson);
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

  // Text for the terminal alone, past the log (an address with its token).
  void WriteToTerminal(const std::string& text) {
    std::fflush(stdout);
    const int fd = saved_ >= 0 ? saved_ : STDOUT_FILENO;
    for (size_t done = 0; done < text.size();) {
      const ssize_t w = write(fd, text.data() + done, text.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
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

// The page's address in a file that only this user can read, in the user's runtime folder (else
// the temporary one): a page that sends the browser on to the address, as notebook servers do,
// so that the token appears on no command line. The file's name, or empty.
std::string WriteAddressFile(const std::string& url) {
  std::string folder = "/tmp";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* temporary = std::getenv("TMPDIR");
  struct stat st;
  if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid() && (st.st_mode & 077) == 0)
    folder = runtime;
  else if (temporary && temporary[0] == '/')
    folder = temporary;
  std::string path = folder + "/sabrevane-gui-XXXXXX.html";
  const int fd = mkostemps(&path[0], 5, O_CLOEXEC);  // made for the owner alone (0600)
  if (fd < 0) return "";
  const std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"refresh\" content=\"0;url=" +
      url +
      "\">\n<title>Sabrevane</title></head>\n"
      "<body><p><a href=\"" +
      url + "\">Open the Sabrevane dialog</a></p></body></html>\n";
  bool ok = fchmod(fd, 0600) == 0;
  for (size_t done = 0; ok && done < html.size();) {
    const ssize_t w = write(fd, html.data() + done, html.size() - done);
    ok = w > 0;
    done += ok ? static_cast<size_t>(w) : 0;
  }
  if (close(fd) != 0 || !ok) {
    unlink(path.c_str());
    return "";
  }
  return path;
}

// Starts the default browser on a file, its output discarded.
void OpenBrowser(const std::string& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {&program[0], const_cast<char*>(file.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ) != 0)
    std::fprintf(stderr, "minihost: cannot start a browser; open the address above\n");
  posix_spawn_file_actions_destroy(&actions);
}

class GuiApp {
 public:
  explicit GuiApp(const GuiOptions& options)
      : options_(options), files_(&snapshot_), server_(Limits()) {}
  int Run();

 private:
  static ConnectionLimits Limits() {
    ConnectionLimits limits;
    limits.workers = kWorkers;
    return limits;
  }

  // Host thread.
  void HostThread(std::promise<std::string> started);
  void ConnectHooks();
  void Publish();
  bool LoadFromRoot(const std::string& relative, bool nodal, std::string* shown,
                    std::string* problem);

  // HTTP side.
  void Routes();
  bool HostAllowed(const httplib::Request& req) const;
  httplib::Server::HandlerResponse Gate(const httplib::Request& req, httplib::Response& res);
  bool EventFromJson(const json& body, UiEvent* event, bool* replace, httplib::Response& res);
  void Reply(httplib::Response& res, const json& body) {
    SecurityHeaders(res);
    res.set_content(JsonText(body), kJson);
  }

  // The terminal: another tab's address when the user asks for one.
  std::string Address(const std::string& token) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token;
  }
  void AnswerTerminal(int stopFd);
  void ForgetAddressFile(const std::string& token);

  GuiOptions options_;
  FileRoot root_;
  EventQueue queue_;
  Snapshot snapshot_;
  FileRequests files_;
  Sessions sessions_;
  std::mutex addressMutex_;
  std::string addressFile_, addressToken_;  // the file given to the browser (--open)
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
  std::map<std::string, int64_t> alteredAt_;  // variables the add-on altered, at that revision
  void NoteAltered(StateChange_e what) noexcept;
  std::atomic<int> stateWaits_{0}, viewWaits_{0};
  ConsoleCapture console_;
  PageServer server_;
};

// The variables a state change names, by name (a scratch variable deleted later renumbers the
// others), at the data revision it raised.
void GuiApp::NoteAltered(StateChange_e what) noexcept {
  try {
    const HostState& h = Host();
    if (what != StateChange_VarsAltered || h.stateChanges.empty()) return;
    const StateChangeRecord& r = h.stateChanges.back();
    if (r.what != what) return;
    const std::vector<std::string>& names = h.data.varNames;
    if (r.allVars)
      for (const std::string& name : names) alteredAt_[name] = dataRevision_;
    for (int64_t n : r.vars)
      if (n >= 1 && static_cast<size_t>(n) <= names.size())
        alteredAt_[names[static_cast<size_t>(n - 1)]] = dataRevision_;
  } catch (...) {
    // Without the record the page takes the variable's unit as for one read from a file.
  }
}

void GuiApp::Publish() {
  json dataSet = DataSetJson();
  dataSet["revision"] = dataRevision_;  // the page's views read the data again when it rises
  // Per variable the revision at which the add-on last altered it (0: as read), so that the page
  // gives a result the unit of the stress scaling factor it was computed with.
  json altered = json::array();
  for (const std::string& name : Host().data.varNames) {
    const auto at = alteredAt_.find(name);
    altered.push_back(at == alteredAt_.end() ? 0 : at->second);
  }
  dataSet["altered"] = std::move(altered);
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
  host.onStateChange = [this](StateChange_e what) {
    ++dataRevision_;
    NoteAltered(what);
  };
  host.onProgress = [this](bool open, const std::string& text, int32_t percent) {
    snapshot_.SetProgress(open, text, percent);
  };
  host.askFileName = [this](const std::string& title, const std::string& filter,
                            std::string* path) {
    Publish();  // the dialog as the add-on left it before asking
    const auto start = std::chrono::steady_clock::now();
    bool chosen = files_.Ask(title, filter, path);
    waited_ += std::chrono::steady_clock::now() - start;
    // Checked again as the add-on takes it: a folder swapped since the answer leads nowhere.
    fs::path full;
    std::string error;
    if (chosen &&
        !root_.Resolve(NameKey(root_.Relative(*path)), RootUse::ReadFile, &full, &error)) {
      snapshot_.AddLog("Error: " + error);
      snapshot_.AddMessage("error", error);
      chosen = false;
    }
    if (chosen) {
      *path = full.string();
      chosen_.push_back(ChosenFileText(*path));
    }
    return chosen;
  };
}

bool GuiApp::LoadFromRoot(const std::string& relative, bool nodal, std::string* shown,
                          std::string* problem) {
  int folder = -1;
  std::string name, underRoot;
  if (!root_.OpenParent(relative, &folder, &name, &underRoot, problem)) return false;
  *shown = ShownName(underRoot);
  const std::string folderName = (root_.Path() / underRoot).parent_path().string();
  DataSet next;
  bool ok = false;
  {
    // The data set's files, a collection's parts too, are read beneath its folder as it is now,
    // and no other file.
    ReadBeneath beneath(folder, folderName, true);
    DataFormatOptions options = options_.format;
    options.nodal = nodal;
    options.read.note = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    ok = ReadDataSetFile(folderName + "/" + name, next, *problem, options);
    if (!ok && beneath.RefusedOne())
      *problem +=
          " (the page reads a data set's parts from its own folder and the folders in it "
          "only)";
  }
  close(folder);
  // A file the reader rejects leaves the current data set.
  if (ok) Host().data = std::move(next);
  return ok;
}

void GuiApp::HostThread(std::promise<std::string> started) {
  std::string error;
  DataFormatOptions dataOptions = options_.format;
  dataOptions.read.note = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  if (!options_.data.empty() && !ReadDataSetFile(options_.data, Host().data, error, dataOptions)) {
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
    std::string out, problem, shown;
    const UiEventKind kind = event.event.kind;
    // Files are opened beneath the root as it is now, not as it was when the page named them.
    bool ok = false;
    if (kind == UiEventKind::Load) {
      ok = LoadFromRoot(event.event.text, event.event.nodal, &shown, &problem);
    } else if (kind == UiEventKind::Write) {
      std::string underRoot;
      ok = WriteBeneath(
          root_, event.event.text, event.replace,
          [](const std::string& path, std::string& error) {
            return WriteDataSetFile(path, Host().data, error);
          },
          &underRoot, &problem);
      shown = ShownName(underRoot);
    } else {
      ok = CarryOutUiEvent(event.event, &out, &problem);
    }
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
    if (!ok) {
      // A file the host cannot read or write is the user's to know; a stale click is logged.
      snapshot_.AddLog("Error: " + problem);
      if (kind == UiEventKind::Load || kind == UiEventKind::Write)
        snapshot_.AddMessage("error", problem);
    } else if (kind == UiEventKind::Load) {
      ++dataRevision_;
      alteredAt_.clear();
      snapshot_.AddLog("Data set read from " + shown);
      // The dialog does not follow the data set while it is open: it is closed, to be opened
      // again on the new one.
      const int32_t dialog = Gui().FirstDialog();
      if (Gui().IsUp(dialog) && Gui().Close(dialog))
        snapshot_.AddLog(
            "Dialog closed: another data set was loaded. Open it again with Tools > Sabrevane.");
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
  if (req.method != "GET" && req.method != "HEAD" && req.has_header("Origin") &&
      req.get_header_value("Origin") != "http://" + req.get_header_value("Host")) {
    Refuse(res, 403, "Requests from another origin are refused.");
    return R::Handled;
  }
  // The page's own files hold nothing of the model: they load without a session, which the
  // page then starts with the token of its address.
  if (req.path.compare(0, 5, "/api/") != 0 || req.path == "/api/session") return R::Unhandled;
  if (!sessions_.Valid(req.get_header_value(kSessionHeader))) {
    Refuse(res, 403,
           "This tab has no session: open an address that minihost printed (each opens one "
           "tab; press Enter in minihost's terminal for another).");
    return R::Handled;
  }
  return R::Unhandled;
}

bool GuiApp::EventFromJson(const json& body, UiEvent* e, bool* replace, httplib::Response& res) {
  std::string error, word, path;
  if (!TextField(body, "event", &word, &error) || !Int32Field(body, "page", &e->page, &error) ||
      !Int32Field(body, "number", &e->number, &error) || !TextField(body, "path", &path, &error)) {
    Refuse(res, 400, error);
    return false;
  }
  e->kind = UiEventKindOf(word);
  bool fieldsRead = true;
  switch (e->kind) {
    case UiEventKind::Menu:
      fieldsRead =
          TextField(body, "menu", &e->menu, &error) && TextField(body, "entry", &e->text, &error);
      break;
    case UiEventKind::Type:
      fieldsRead = TextField(body, "text", &e->text, &error);
      break;
    case UiEventKind::Toggle:
      fieldsRead = FlagField(body, "on", &e->on, &error);
      break;
    case UiEventKind::Select:
      fieldsRead = Int32Field(body, "item", &e->item, &error);
      break;
    case UiEventKind::Page:
    case UiEventKind::Press:
    case UiEventKind::Close:
      break;
    case UiEventKind::Load:
    case UiEventKind::Write: {
      fs::path full;
      const bool load = e->kind == UiEventKind::Load;
      if (!FlagField(body, "replace", replace, &error) ||
          !root_.Resolve(path, load ? RootUse::ReadFile : RootUse::WriteFile, &full, &error)) {
        Refuse(res, 400, error);
        return false;
      }
      // Asked here so that the page can ask the user; decided again when the file is moved in.
      std::error_code ec;
      const std::string shown = ShownName(root_.Relative(full));
      if (!load && !*replace && fs::exists(fs::symlink_status(full, ec))) {
        Refuse(res, 409, "'" + shown + "' exists already.");
        return false;
      }
      if (!load && !*replace && FormatOfPath(full.string()) == DataFormat::Pvd &&
          fs::exists(fs::symlink_status(full.parent_path() / full.stem(), ec))) {
        const std::string parts = ShownName(root_.Relative(full.parent_path() / full.stem()));
        Refuse(res, 409, "'" + parts + "' (the folder of the collection's parts) exists already.");
        return false;
      }
      e->text = path;  // opened again beneath the root when the host thread takes it
      if (load) e->nodal = body.value("nodal", options_.format.nodal);
      return true;
    }
    default:
      // The page names no script-only event (dump, file answers, home, layout).
      Refuse(res, 400, "Unknown event '" + word + "'.");
      return false;
  }
  if (!fieldsRead) {
    Refuse(res, 400, error);
    return false;
  }
  return true;
}

void GuiApp::ForgetAddressFile(const std::string& token) {
  std::lock_guard<std::mutex> lock(addressMutex_);
  if (addressFile_.empty() || token != addressToken_) return;
  unlink(addressFile_.c_str());  // the browser has read it: its token is spent
  addressFile_.clear();
}

void GuiApp::Routes() {
  server_.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return Gate(req, res); });
  // A handler's failure is logged here and answered without its text.
  server_.set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr failure) {
        std::string what = "unknown failure";
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "minihost: %s %s: %s\n", req.method.c_str(), req.path.c_str(),
                     what.c_str());
        res.headers.clear();
        Refuse(res, 500, "minihost could not answer this request.");
      });
  auto body = [](const httplib::Request& req, json* out, httplib::Response& res) {
    *out = json::parse(req.body, nullptr, false);
    if (out->is_discarded() || !out->is_object()) {
      Refuse(res, 400, "The request is not a JSON object.");
      return false;
    }
    return true;
  };
  server_.Post("/api/session", [this](const httplib::Request& req, httplib::Response& res) {
    std::string session;
    const std::string token = req.get_header_value(kTokenHeader);
    if (token.empty() || !sessions_.Start(token, &session))
      return Refuse(res, 403,
                    "This address was used already or is wrong: each address that minihost "
                    "prints opens one tab. Press Enter in minihost's terminal for another.");
    ForgetAddressFile(token);
    Reply(res, {{"session", session}});
  });
  server_.Get("/api/state", [this](const httplib::Request& req, httplib::Response& res) {
    int64_t since = 0;
    if (req.has_param("since")) since = std::atoll(req.get_param_value("since").c_str());
    if (since <= 0) return Reply(res, snapshot_.Read(since, std::chrono::milliseconds(0)));
    WaitingPlace place(&stateWaits_, kMaxStateWaits);
    if (!place) return Refuse(res, 503, "Too many pages wait for minihost; try again.");
    Reply(res, snapshot_.Read(since, std::chrono::milliseconds(kStateWaitMs)));
  });
  server_.Post("/api/event", [this, body](const httplib::Request& req, httplib::Response& res) {
    json b;
    UiEvent event;
    bool replace = false;
    if (!body(req, &b, res) || !EventFromJson(b, &event, &replace, res)) return;
    const int64_t id = queue_.Push(event, replace);
    if (id == 0) return Refuse(res, 503, "minihost is stopping.");
    Reply(res, {{"id", id}});
  });
  server_.Get("/api/files", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string folder = req.get_param_value("folder");
    std::vector<FileRoot::Entry> entries;
    std::string error;
    fs::path full;
    if (!root_.List(folder, req.get_param_value("filter"), &entries, &error) ||
        !root_.Resolve(folder, RootUse::Folder, &full, &error))
      return Refuse(res, 400, error);
    json list = json::array();
    for (const FileRoot::Entry& e : entries) {
      json entry = {{"name", e.name}, {"folder", e.folder}, {"size", e.size}};
      if (e.key != e.name) entry["key"] = e.key;
      list.push_back(std::move(entry));
    }
    const std::string relative = root_.Relative(full);
    Reply(res, {{"root", root_.Path().string()},
                {"folder", NameKey(relative)},
                {"folderName", ShownName(relative)},
                {"entries", std::move(list)}});
  });
  server_.Post("/api/choose", [this, body](const httplib::Request& req, httplib::Response& res) {
    json b;
    if (!body(req, &b, res)) return;
    int64_t id = 0;
    bool cancel = false;
    std::string path, error;
    if (!WholeField(b, "id", &id, &error) || !FlagField(b, "cancel", &cancel, &error) ||
        !TextField(b, "path", &path, &error))
      return Refuse(res, 400, error);
    if (cancel) {
      if (!files_.Cancel(id)) return Refuse(res, 409, "No such file request is open.");
      return Reply(res, {{"ok", true}});
    }
    fs::path full;
    if (!root_.Resolve(path, RootUse::ReadFile, &full, &error)) return Refuse(res, 400, error);
    if (!files_.Answer(id, full.string())) return Refuse(res, 409, "No such file request is open.");
    Reply(res, {{"ok", true}});
  });
  server_.Post("/api/ack", [this, body](const httplib::Request& req, httplib::Response& res) {
    json b;
    int64_t id = 0;
    std::string error;
    if (!body(req, &b, res)) return;
    if (!WholeField(b, "id", &id, &error)) return Refuse(res, 400, error);
    snapshot_.Acknowledge(id);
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
        WaitingPlace place(&viewWaits_, kMaxViewWaits);
        if (!place) return Refuse(res, 503, "Too many views wait for minihost; try again.");
        std::map<std::string, std::string> params;
        for (const auto& p : req.params) params.emplace(p.first, p.second);
        auto answer = std::make_shared<std::promise<ViewReply>>();
        std::future<ViewReply> reply = answer->get_future();
        const std::string what = req.matches[1];
        if (!queue_.PushTask([this, what, params, answer] {
              try {
                answer->set_value(views_.Answer(what, params, Host().data));
              } catch (const std::bad_alloc&) {
                answer->set_value(
                    {507, kJson, JsonText({{"error", "Not enough memory for this view."}})});
              }
            }))
          return Refuse(res, 503, "minihost is stopping.");
        const auto start = std::chrono::steady_clock::now();
        while (reply.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
          if (server_.Stopping()) return Refuse(res, 503, "minihost is stopping.");
          if (std::chrono::steady_clock::now() - start > std::chrono::minutes(10))
            return Refuse(res, 503, "minihost is busy.");
        }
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

// Each line on standard input asks for another tab's address: a token starts one session only.
void GuiApp::AnswerTerminal(int stopFd) {
  char buf[256];
  for (;;) {
    pollfd polled[2] = {{STDIN_FILENO, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (poll(polled, 2, -1) < 0 && errno != EINTR) return;
    if (polled[1].revents) return;
    if (!(polled[0].revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EIO) {
      // In the background of its terminal: asked again once it is in front.
      pollfd stop = {stopFd, POLLIN, 0};
      if (poll(&stop, 1, 1000) != 0) return;
      continue;
    }
    if (n <= 0) return;  // no terminal, or it was closed
    for (ssize_t i = 0; i < n; ++i) {
      std::string token;
      if (buf[i] == '\n' && sessions_.NewToken(&token))
        console_.WriteToTerminal("Sabrevane dialog: " + Address(token) + "\n");
    }
  }
}

int GuiApp::Run() {
  std::string error, token;
  if (!root_.Open(options_.root, &error)) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  if (!sessions_.NewToken(&token)) {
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
  signal(SIGTTIN, SIG_IGN);  // a read of the terminal from its background fails instead

  Routes();
  port_ = server_.Listen(options_.port);
  if (port_ <= 0) {
    if (options_.port > 0)
      std::fprintf(stderr, "minihost: cannot listen on 127.0.0.1:%d\n", options_.port);
    else
      std::fprintf(stderr, "minihost: cannot listen on 127.0.0.1\n");
    return 2;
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

  std::printf("Sabrevane dialog: %s\n", Address(token).c_str());
  std::printf("Each address opens one tab; press Enter here for the address of another.\n");
  std::fflush(stdout);
  console_.Start([this](const std::string& line) { snapshot_.AddLog(line); });
  std::thread http([this] { server_.Serve(); });
  if (options_.open) {
    const std::string file = WriteAddressFile(Address(token));
    if (file.empty()) {
      std::fprintf(stderr, "minihost: cannot write the address for the browser; open it above\n");
    } else {
      {
        std::lock_guard<std::mutex> lock(addressMutex_);
        addressFile_ = file;
        addressToken_ = token;
      }
      OpenBrowser(file);
    }
  }
  int stopPipe[2] = {-1, -1};
  if (pipe2(stopPipe, O_CLOEXEC) != 0) stopPipe[0] = stopPipe[1] = -1;
  std::thread terminal([this, &stopPipe] {
    if (stopPipe[0] >= 0) AnswerTerminal(stopPipe[0]);
  });

  int signalNumber = 0;
  while (sigwait(&stopSignals, &signalNumber) != 0) {
  }
  std::fprintf(stderr, "minihost: stopping\n");
  server_.Stop();
  snapshot_.WakeAll();
  files_.CancelAll();
  queue_.Close();  // the event under way finishes; the ones still queued are dropped
  if (stopPipe[1] >= 0) (void)!write(stopPipe[1], "x", 1);
  terminal.join();
  http.join();
  host.join();
  console_.Stop();
  ForgetAddressFile(addressToken_);
  for (int fd : stopPipe)
    if (fd >= 0) close(fd);
  return 0;
}

}  // namespace

int RunGui(const GuiOptions& options) {
  GuiApp app(options);
  return app.Run();
}

}  // namespace minihost
