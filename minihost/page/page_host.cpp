/*
 * Carries events from the page to the program and the program's state back to the page. EventQueue
 * hands over events and tasks in order; Snapshot keeps the latest state under a version number,
 * and Read waits for a newer one; FileRequests blocks its caller until the page names a file,
 * publishing the question through the Snapshot. The functions at the end turn the dialog and the
 * data set into JSON and sum up finished work in a line. FileRequests calls LastRead while it
 * holds its own mutex, so Snapshot must never call back into FileRequests under its lock.
 */
#include "minihost/page_host.h"

#include <algorithm>
#include <utility>

#include "kernels/no_value.h"
#include "kernels/numerics.h"
#include "kernels/result_catalogue.h"
#include "minihost/datafile.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"

namespace minihost {

using nlohmann::json;

// ---- EventQueue ----

int64_t EventQueue::Push(const UiEvent& event, bool replace) {
  // Returns the event's id, counted up from the last one, or 0 when the queue is closed and the
  // event was dropped.
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return 0;
  events_.push_back({++lastId_, event, replace, nullptr});
  ready_.notify_one();
  return lastId_;
}

// A task shares the queue with the events, so it runs in its turn among them, but it uses up no
// id.
bool EventQueue::PushTask(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return false;
  PageEvent e;
  e.task = std::move(task);
  events_.push_back(std::move(e));
  ready_.notify_one();
  return true;
}

// Blocks until there is an entry; false means closed, the sign for the consumer's loop to end.
bool EventQueue::Pop(PageEvent* out) {
  std::unique_lock<std::mutex> lock(mutex_);
  ready_.wait(lock, [&] { return closed_ || !events_.empty(); });
  if (events_.empty()) return false;
  *out = std::move(events_.front());
  events_.pop_front();
  return true;
}

// Entries not yet popped are thrown away, so their tasks don't run.
void EventQueue::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  events_.clear();
  ready_.notify_all();
}

// ---- Snapshot ----

void Snapshot::Changed() {
  // The caller holds `mutex_`. A setter that skipped this call would leave readers asleep with old
  // state.
  ++version_;
  changed_.notify_all();
}

// All three change under one lock, so a reader never sees a new `done` beside the old dialog.
void Snapshot::PublishState(json dialog, json dataSet, int64_t done) {
  std::lock_guard<std::mutex> lock(mutex_);
  dialog_ = std::move(dialog);
  dataSet_ = std::move(dataSet);
  done_ = done;
  Changed();
}

void Snapshot::SetMenus(json menus) {
  std::lock_guard<std::mutex> lock(mutex_);
  menus_ = std::move(menus);
  Changed();
}

void Snapshot::SetBusy(int64_t event) {
  std::lock_guard<std::mutex> lock(mutex_);
  busy_ = event;
  Changed();
}

void Snapshot::SetProgress(bool open, const std::string& text, int32_t percent) {
  std::lock_guard<std::mutex> lock(mutex_);
  progressOpen_ = open;
  // An empty text while open keeps the one shown, so a caller can move the percentage alone.
  if (open && !text.empty()) progressText_ = text;
  if (!open) progressText_.clear();
  percent_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  Changed();
}

int64_t Snapshot::AddMessage(const std::string& kind, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back({{"id", ++lastMessage_}, {"kind", kind}, {"text", text}});
  Changed();
  return lastMessage_;
}

void Snapshot::AddLog(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back(line);
  if (log_.size() > kLogLines) log_.pop_front();
  // Counts the dropped lines too, so a reader can tell from the total and the lines it gets how
  // many it missed.
  ++logTotal_;
  Changed();
}

void Snapshot::SetFileRequest(json request) {
  std::lock_guard<std::mutex> lock(mutex_);
  fileRequest_ = std::move(request);
  Changed();
}

// Returns the whole state as soon as the version is above `since`. With `since` 7 and version 7 it
// sleeps until a change makes it 8; when `wait` runs out it returns the same state with version 7
// again.
json Snapshot::Read(int64_t since, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  lastRead_ = std::chrono::steady_clock::now();
  changed_.wait_for(lock, wait, [&] { return version_ > since || woken_; });
  // Stamped again after the wait, or a page that had just sat through a long one would look as if
  // it had gone.
  lastRead_ = std::chrono::steady_clock::now();
  return {{"version", version_},
          {"done", done_},
          {"busy", busy_},
          {"dialog", dialog_},
          {"dataSet", dataSet_},
          {"menus", menus_},
          {"progress", {{"open", progressOpen_}, {"text", progressText_}, {"percent", percent_}}},
          {"messages", messages_},
          {"log", log_},
          {"logTotal", logTotal_},
          {"fileRequest", fileRequest_}};
}

// Drops every message up to `id`: of 3, 4 and 5, acknowledging 4 leaves 5. A message added since
// the page last read has a higher id and stays.
void Snapshot::Acknowledge(int64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  json kept = json::array();
  for (json& m : messages_)
    if (m["id"].get<int64_t>() > id) kept.push_back(std::move(m));
  messages_ = std::move(kept);
  Changed();
}

std::chrono::steady_clock::time_point Snapshot::LastRead() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastRead_;
}

int64_t Snapshot::Version() {
  std::lock_guard<std::mutex> lock(mutex_);
  return version_;
}

// `woken_` stays set, so from here on each Read returns without waiting.
void Snapshot::WakeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  woken_ = true;
  changed_.notify_all();
}

// ---- FileRequests ----

bool FileRequests::Ask(const std::string& title, const std::string& filter, std::string* path,
                       std::chrono::milliseconds abandonAfter) {
  // There is room for one open request, so calls must not overlap. False covers a cancelled,
  // abandoned or stopped request, and `path` is then untouched.
  int64_t id = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return false;
    // The request is opened before it is published below, so that even an immediate answer finds
    // its id.
    id = open_ = ++lastId_;
    settled_ = chosen_ = false;
    path_.clear();
  }
  snapshot_->SetFileRequest({{"id", id}, {"title", title}, {"filter", filter}});
  bool chosen = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A page that stops asking for the state has gone: the request is cancelled.
    while (!settled_ && !stopped_) {
      // An answer wakes this at once; the 250 ms are only how often the page's last read is
      // checked. `abandonAfter` has to be longer than the page's usual gap between reads.
      answered_.wait_for(lock, std::chrono::milliseconds(250));
      if (!settled_ && std::chrono::steady_clock::now() - snapshot_->LastRead() > abandonAfter)
        break;
    }
    chosen = settled_ && chosen_;
    if (chosen) *path = path_;
    // An answer that comes after this no longer matches and is refused by Settle.
    open_ = 0;
  }
  snapshot_->SetFileRequest(nullptr);
  return chosen;
}

bool FileRequests::Settle(int64_t id, bool chosen, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first answer wins. Id 0 is ruled out on its own, because `open_` is 0 when nothing is
  // asked.
  if (id == 0 || id != open_ || settled_) return false;
  settled_ = true;
  chosen_ = chosen;
  path_ = path;
  answered_.notify_all();
  return true;
}

bool FileRequests::Answer(int64_t id, const std::string& path) {
  return Settle(id, true, path);
}

bool FileRequests::Cancel(int64_t id) {
  return Settle(id, false, "");
}

// The lock is released before Cancel, which takes it again. If another request opens in between,
// the old id doesn't match and the new one is left alone.
void FileRequests::CancelOpen() {
  int64_t id = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = open_;
  }
  Cancel(id);
}

// Final: a waiting Ask gives up, and later ones return false at once.
void FileRequests::CancelAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  answered_.notify_all();
}

std::string JsonText(const json& value) {
  // Bytes that are not valid UTF-8, as in a title from a data file, become U+FFFD; by default dump
  // would throw on them.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- What the page draws ----

json DialogJson() {
  // Takes no lock, so the toolkit must not change during the call. The result is null without a
  // dialog, and `pages` is an empty list without a tab.
  const Toolkit& gui = Gui();
  const Control* dialog = gui.Find(gui.FirstDialog());
  if (!dialog) return nullptr;
  json out = {{"title", dialog->text},
              {"width", dialog->width},
              {"height", dialog->height},
              {"up", dialog->up}};
  const Control* tab = gui.Find(gui.FirstTab());
  json pages = json::array();
  if (tab) {
    out["tab"] = {{"x", tab->x}, {"y", tab->y}, {"width", tab->width}, {"height", tab->height}};
    const Control* current = gui.Find(tab->currentPage);
    out["currentPage"] = current ? current->number : 0;
    for (int32_t pageHandle : tab->children) {
      const Control* page = gui.Find(pageHandle);
      json controls = json::array();
      // ControlJson returns text; it is parsed so that a control nests as an object, not as a
      // quoted string.
      for (int32_t h : page->children)
        controls.push_back(json::parse(gui.ControlJson(*page, *gui.Find(h))));
      pages.push_back({{"number", page->number}, {"text", page->text}, {"controls", controls}});
    }
  }
  out["pages"] = std::move(pages);
  return out;
}

namespace {

// What a variable's values measure, for the page's units: a result of the add-ons by the
// result catalogue ("stress" is the model's stress times the stress scaling factor), one of the
// model's stress components ("model stress", as the data file holds it), or another value of
// the model ("model").
const char* QuantityOf(const std::string& name) {
  // The catalogue is asked first, so a name it knows gets its unit from there even if a stress
  // component has the same name.
  if (const ResultVariable* r = FindResult(name.c_str())) {
    switch (r->unit) {
      case ResultUnit::Stress:
        return "stress";
      case ResultUnit::Length:
        return "length";
      case ResultUnit::Degrees:
        return "angle";
      case ResultUnit::Dimensionless:
        return "ratio";
      case ResultUnit::UnitVector:
        return "unit vector";
    }
  }
  for (const char* component : kStressComponentNames)
    if (name == component) return "model stress";
  return "model";
}

}  // namespace

json DataSetJson() {
  const DataSet& data = Host().data;
  json zones = json::array();
  for (size_t z = 0; z < data.zones.size(); ++z) {
    const Zone& zone = data.zones[z];
    zones.push_back({{"number", z + 1},
                     {"name", zone.name},
                     {"type", ZoneTypeKeyword(zone.type)},
                     {"nodes", zone.NumNodes()},
                     {"elements", zone.NumElems()},
                     {"strand", zone.strand},
                     {"time", zone.solutionTime}});
  }
  // The no-value rule for the page: stored values within the tolerance of a marker, and NaN,
  // are no results.
  const json noValue = {{"markers", {kNoValue, kNoEnvelope}}, {"tolerance", kMarkerTolerance}};
  json quantities = json::array();
  // One entry per variable in the same order: `quantities[i]` belongs to `variables[i]`.
  for (const std::string& name : data.varNames) quantities.push_back(QuantityOf(name));
  return {{"title", data.title},
          {"zones", std::move(zones)},
          {"variables", data.varNames},
          {"quantities", std::move(quantities)},
          {"noValue", noValue}};
}

// Joins the files, the zones added and the variables altered with "; ". With two zones before and
// a third named "Cut" now, the middle part is "1 zone added (Cut)".
std::string WorkSummary(const DataSet& data, size_t zonesBefore,
                        const std::vector<StateChangeRecord>& changes,
                        const std::vector<std::string>& files) {
  std::vector<std::string> parts = files;
  if (data.zones.size() > zonesBefore) {
    std::string added = std::to_string(data.zones.size() - zonesBefore) + " zone" +
                        (data.zones.size() - zonesBefore == 1 ? "" : "s") + " added (";
    for (size_t z = zonesBefore; z < data.zones.size(); ++z)
      added += (z > zonesBefore ? ", " : "") + data.zones[z].name;
    parts.push_back(added + ")");
  }
  std::vector<size_t> vars;  // 0-based, in the order they were first altered
  for (const StateChangeRecord& c : changes) {
    if (c.what != StateChange_VarsAltered) continue;
    std::vector<int64_t> numbers = c.vars;
    if (c.allVars)
      for (size_t v = 1; v <= data.varNames.size(); ++v) numbers.push_back(static_cast<int64_t>(v));
    for (int64_t n : numbers) {
      // Records count variables from 1. Numbers outside the data set are skipped, and a variable
      // altered twice is named once.
      const size_t v = static_cast<size_t>(n - 1);
      if (n >= 1 && v < data.varNames.size() &&
          std::find(vars.begin(), vars.end(), v) == vars.end())
        vars.push_back(v);
    }
  }
  if (!vars.empty()) {
    std::string names;
    for (size_t i = 0; i < vars.size(); ++i) names += (i ? ", " : "") + data.varNames[vars[i]];
    // Counts the zones that hold at least one of these variables now, whichever zones the records
    // were about.
    size_t zones = 0;
    for (const Zone& z : data.zones)
      zones += std::any_of(vars.begin(), vars.end(), [&](size_t v) { return z.HoldsVar(v); });
    parts.push_back(names + " in " + std::to_string(zones) + " zone" + (zones == 1 ? "" : "s"));
  }
  if (parts.empty()) return "nothing computed";
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "; " : "") + parts[i];
  return out;
}

}  // namespace minihost
