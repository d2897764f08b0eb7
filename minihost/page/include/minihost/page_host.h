// The two sides of `minihost gui` and what passes between them.
//
// One host thread owns the host and the add-on: it takes the page's events from an EventQueue,
// in order, and carries each out as a host's event loop would (minihost/ui_events). What the
// page may see (the dialog, messages, percent done, the console log, the data set, an open file
// request) it publishes into the Snapshot; the HTTP side reads only that, so the page stays live
// while a computation runs. The page's own answers (a message box acknowledged, a file chosen
// for the add-on's request) go back through the Snapshot and the FileRequests, never to the
// host directly.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "minihost/dataset.h"
#include "minihost/host_state.h"
#include "minihost/ui_events.h"

namespace minihost {

struct PageEvent {
  int64_t id = 0;  // 1, 2, ... in the order the events were queued
  UiEvent event;
  bool replace = false;  // Write: the user confirmed that an existing file is replaced
  // A read of the host's data for a view of the page (no id, no event): run in turn with the
  // events, since only the host thread touches the data set.
  std::function<void()> task;
};

// Page events waiting for the host thread, first in, first out.
class EventQueue {
 public:
  // Queues an event; its id, or 0 once the queue is closed.
  int64_t Push(const UiEvent& event, bool replace = false);
  // Queues a task for the host thread; false once the queue is closed (the task is dropped).
  bool PushTask(std::function<void()> task);
  // The next event, waiting for one; false once the queue is closed.
  bool Pop(PageEvent* out);
  // No more events are taken and those still queued are dropped (the host stops).
  void Close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<PageEvent> events_;
  int64_t lastId_ = 0;
  bool closed_ = false;
};

// What the page shows, as the host thread last published it. Every change raises the version,
// so that a reader can wait for the next one.
class Snapshot {
 public:
  static constexpr size_t kLogLines = 400;  // the log keeps the last lines only

  // ---- Host thread ----
  // The dialog (null when none) and the data set after an event; `done` is the id of the last
  // event carried out.
  void PublishState(nlohmann::json dialog, nlohmann::json dataSet, int64_t done);
  void SetMenus(nlohmann::json menus);
  // The event the host thread is carrying out (0 when idle).
  void SetBusy(int64_t event);
  void SetProgress(bool open, const std::string& text, int32_t percent);
  // A message box (kind "error", "warning", "information", "question"); its id.
  int64_t AddMessage(const std::string& kind, const std::string& text);
  // A line of the console (any thread).
  void AddLog(const std::string& line);
  void SetFileRequest(nlohmann::json request);  // null when none

  // ---- HTTP side ----
  // The whole state as JSON once its version is above `since`, or after `wait` without a change.
  nlohmann::json Read(int64_t since, std::chrono::milliseconds wait);
  // The user answered message box `id` (and those before it).
  void Acknowledge(int64_t id);
  // When the page last asked for the state.
  std::chrono::steady_clock::time_point LastRead();
  int64_t Version();
  // Wakes every waiting reader (the server stops).
  void WakeAll();

 private:
  void Changed();  // with mutex_ held

  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t version_ = 1;
  int64_t done_ = 0, busy_ = 0;
  nlohmann::json dialog_, dataSet_, menus_ = nlohmann::json::array(), fileRequest_;
  bool progressOpen_ = false;
  std::string progressText_;
  int32_t percent_ = 0;
  nlohmann::json messages_ = nlohmann::json::array();
  int64_t lastMessage_ = 0;
  std::deque<std::string> log_;
  int64_t logTotal_ = 0;  // lines ever logged
  std::chrono::steady_clock::time_point lastRead_ = std::chrono::steady_clock::now();
  bool woken_ = false;
};

// The add-on's requests for a file, answered from the page. The host thread asks and waits,
// as under a modal dialog; the HTTP side answers.
class FileRequests {
 public:
  explicit FileRequests(Snapshot* snapshot) : snapshot_(snapshot) {}

  // Host thread: publishes the request and waits for its answer. True with the path chosen;
  // false for a cancel, a page that went away (no read of the state for `abandonAfter`) or a
  // server that stops.
  bool Ask(const std::string& title, const std::string& filter, std::string* path,
           std::chrono::milliseconds abandonAfter = std::chrono::seconds(30));

  // HTTP side: answers request `id`; false when that request is not the open one.
  bool Answer(int64_t id, const std::string& path);
  bool Cancel(int64_t id);
  // Cancels the open request, if any, and every later one (the server stops).
  void CancelAll();
  // Cancels the open request (the page was closed).
  void CancelOpen();

 private:
  bool Settle(int64_t id, bool chosen, const std::string& path);

  Snapshot* snapshot_;
  std::mutex mutex_;
  std::condition_variable answered_;
  int64_t open_ = 0, lastId_ = 0;
  bool settled_ = false, chosen_ = false, stopped_ = false;
  std::string path_;
};

// JSON as the page receives it: bytes that are not UTF-8 (a file or zone name in another
// encoding) become U+FFFD instead of failing the reply.
std::string JsonText(const nlohmann::json& value);

// The dialog of the host's toolkit as the page draws it: title, size, up, current page, pages
// with their tab texts and controls (page, number, kind, text, sensitive, value, items,
// selection, x, y, width, height); null when no dialog was made.
nlohmann::json DialogJson();
// The data set: title, zones (number, name, type, nodes, elements, strand, time), variables.
nlohmann::json DataSetJson();

// What a pressed button did, for the log: the files the user chose (with their line counts,
// as `files` gives them), the zones it added and the variables it altered with the number of
// zones that hold them, e.g. "topography.txt (441 lines)" or "TVD in 15 zones". `changes` are
// the state changes the host recorded during the press, `zonesBefore` the zone count before it.
// "nothing computed" when nothing changed.
std::string WorkSummary(const DataSet& data, size_t zonesBefore,
                        const std::vector<StateChangeRecord>& changes,
                        const std::vector<std::string>& files);

}  // namespace minihost
