// The two sides of `minihost gui` without a browser: the event queue the host thread takes its
// events from, the snapshot the HTTP side reads, the add-on's file requests answered from the
// page, and the dialog as the page receives it.
#include "minihost/page_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "host/tecgui.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"

namespace {

using minihost::EventQueue;
using minihost::FileRequests;
using minihost::PageEvent;
using minihost::Snapshot;
using minihost::UiEvent;
using minihost::UiEventKind;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

UiEvent Press(int32_t page, int32_t number) {
  UiEvent e;
  e.kind = UiEventKind::Press;
  e.page = page;
  e.number = number;
  return e;
}

TEST(EventQueue, EventsFromManyThreadsComeOutOnceEachInTheOrderOfTheirIds) {
  EventQueue queue;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&, t] {
      for (int i = 1; i <= 250; ++i) EXPECT_GT(queue.Push(Press(t + 1, i)), 0);
    });
  std::vector<int> lastOfSender(5, 0);
  int64_t lastId = 0;
  for (int n = 0; n < 1000; ++n) {
    PageEvent e;
    ASSERT_TRUE(queue.Pop(&e));  // waits for the senders as needed
    EXPECT_EQ(e.id, lastId + 1);
    lastId = e.id;
    EXPECT_GT(e.event.number, lastOfSender[e.event.page]);  // each sender's order is kept
    lastOfSender[e.event.page] = e.event.number;
  }
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(lastOfSender, (std::vector<int>{0, 250, 250, 250, 250}));
}

TEST(EventQueue, CloseWakesTheHostThreadAndDropsWhatIsQueued) {
  EventQueue queue;
  std::atomic<bool> popped{false}, result{true};
  std::thread host([&] {
    PageEvent e;
    result = queue.Pop(&e);
    popped = true;
  });
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_FALSE(popped);  // the host thread waits for an event
  queue.Close();
  host.join();
  EXPECT_FALSE(result);

  EventQueue queued;
  queued.Push(Press(1, 1));
  queued.Close();
  PageEvent e;
  EXPECT_FALSE(queued.Pop(&e));
  EXPECT_EQ(queued.Push(Press(1, 2)), 0);  // nothing is taken after the close
}

TEST(Snapshot, AReadWaitsForTheNextChangeOrTimesOut) {
  Snapshot s;
  const int64_t v = s.Read(0, milliseconds(0))["version"];
  // Nothing changes: the read returns the same version after its wait.
  const auto t0 = Clock::now();
  EXPECT_EQ(s.Read(v, milliseconds(60))["version"], v);
  EXPECT_GE(Clock::now() - t0, milliseconds(50));
  // A change published on another thread ends the wait at once, long before its limit.
  std::thread host([&] {
    std::this_thread::sleep_for(milliseconds(30));
    s.SetProgress(true, "Running ...", 42);
  });
  const auto t1 = Clock::now();
  const nlohmann::json state = s.Read(v, milliseconds(20000));
  host.join();
  EXPECT_LT(Clock::now() - t1, milliseconds(10000));
  EXPECT_GT(state["version"].get<int64_t>(), v);
  EXPECT_EQ(state["progress"],
            (nlohmann::json{{"open", true}, {"text", "Running ..."}, {"percent", 42}}));
}

TEST(Snapshot, HoldsWhatThePageShows) {
  Snapshot s;
  s.SetProgress(true, "Running ...", 150);
  EXPECT_EQ(s.Read(0, milliseconds(0))["progress"]["percent"], 100);
  s.SetProgress(false, "", 100);
  EXPECT_EQ(s.Read(0, milliseconds(0))["progress"],
            (nlohmann::json{{"open", false}, {"text", ""}, {"percent", 100}}));

  // Messages stay until the page acknowledges them, those before included.
  const int64_t a = s.AddMessage("error", "first");
  const int64_t b = s.AddMessage("information", "second");
  const int64_t c = s.AddMessage("error", "third");
  s.Acknowledge(b);
  const nlohmann::json messages = s.Read(0, milliseconds(0))["messages"];
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["id"], c);
  EXPECT_EQ(messages[0]["text"], "third");
  EXPECT_LT(a, b);

  // The log keeps its last lines and counts all of them.
  const size_t lines = Snapshot::kLogLines + 10;
  for (size_t i = 0; i < lines; ++i) s.AddLog("line " + std::to_string(i));
  const nlohmann::json state = s.Read(0, milliseconds(0));
  EXPECT_EQ(state["logTotal"], lines);
  ASSERT_EQ(state["log"].size(), Snapshot::kLogLines);
  EXPECT_EQ(state["log"].front(), "line 10");
  EXPECT_EQ(state["log"].back(), "line " + std::to_string(lines - 1));

  s.SetBusy(7);
  s.PublishState(nullptr, nlohmann::json::object(), 7);
  EXPECT_EQ(s.Read(0, milliseconds(0))["done"], 7);
  EXPECT_EQ(s.Read(0, milliseconds(0))["busy"], 7);
}

// Asks for a file on a "host thread"; the answer comes from this one.
struct Asked {
  std::thread thread;
  std::atomic<bool> finished{false};
  bool chosen = false;
  std::string path;
};

void Ask(FileRequests& files, Asked& a, milliseconds abandon = milliseconds(30000)) {
  a.thread = std::thread([&files, &a, abandon] {
    a.chosen = files.Ask("Internal surface", "*.txt", &a.path, abandon);
    a.finished = true;
  });
}

int64_t OpenRequest(Snapshot& s) {
  for (int i = 0; i < 500; ++i) {
    const nlohmann::json r = s.Read(0, milliseconds(0))["fileRequest"];
    if (!r.is_null()) return r["id"];
    std::this_thread::sleep_for(milliseconds(2));
  }
  return 0;
}

TEST(FileRequests, TheHostWaitsForTheAnswerOfTheOpenRequest) {
  Snapshot s;
  FileRequests files(&s);
  Asked a;
  Ask(files, a);
  const int64_t id = OpenRequest(s);
  ASSERT_GT(id, 0);
  EXPECT_EQ(s.Read(0, milliseconds(0))["fileRequest"]["title"], "Internal surface");
  EXPECT_EQ(s.Read(0, milliseconds(0))["fileRequest"]["filter"], "*.txt");
  EXPECT_FALSE(files.Answer(id + 1, "/wrong"));  // not the open request
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_FALSE(a.finished);
  EXPECT_TRUE(files.Answer(id, "/root/footwall.txt"));
  EXPECT_FALSE(files.Answer(id, "/root/again.txt"));  // answered once
  a.thread.join();
  EXPECT_TRUE(a.chosen);
  EXPECT_EQ(a.path, "/root/footwall.txt");
  EXPECT_TRUE(s.Read(0, milliseconds(0))["fileRequest"].is_null());
}

TEST(FileRequests, CancelClosedPageAndStopAllAnswerCancel) {
  Snapshot s;
  FileRequests files(&s);
  {
    Asked a;
    Ask(files, a);
    ASSERT_TRUE(files.Cancel(OpenRequest(s)));
    a.thread.join();
    EXPECT_FALSE(a.chosen);
  }
  {
    Asked a;  // the page was closed
    Ask(files, a);
    OpenRequest(s);
    files.CancelOpen();
    a.thread.join();
    EXPECT_FALSE(a.chosen);
  }
  {
    Asked a;  // no page reads the state any more
    Ask(files, a, milliseconds(100));
    a.thread.join();
    EXPECT_FALSE(a.chosen);
  }
  {
    Asked a;  // the server stops; later requests are cancelled at once
    Ask(files, a);
    OpenRequest(s);
    files.CancelAll();
    a.thread.join();
    EXPECT_FALSE(a.chosen);
    std::string path;
    EXPECT_FALSE(files.Ask("again", "", &path));
  }
}

void NoCallback() {}

TEST(DialogJson, PagesAndControlsAsThePageDrawsThem) {
  minihost::Gui().Reset();
  EXPECT_TRUE(minihost::DialogJson().is_null());
  const int32_t dialog =
      TecGUIDialogCreateModeless(kTecGUIMainDialog, 900, 300, "Tool", nullptr, nullptr, nullptr);
  const int32_t tab = TecGUITabAdd(dialog, 10, 20, 880, 260, nullptr, nullptr);
  const int32_t one = TecGUITabAddPage(tab, "One");
  const int32_t two = TecGUITabAddPage(tab, "Two");
  TecGUIFrameAdd(one, 5, 5, 400, 100, "Frame");
  const int32_t toggle = TecGUIToggleAdd(one, 10, 20, 200, 30, "Switch", nullptr);
  const int32_t list = TecGUIListAdd(two, 10, 20, 200, 80, false, nullptr);
  const int32_t button = TecGUIButtonAdd(two, 10, 120, 100, 30, "Go", NoCallback);
  TecGUIToggleSet(toggle, true);
  TecGUIListAppendItem(list, "Step 1");
  TecGUIListAppendItem(list, "Step 2");
  TecGUIListSetSelectedItem(list, 2);
  TecGUISetSensitivity(button, false);
  TecGUIDialogLaunch(dialog);

  const nlohmann::json d = minihost::DialogJson();
  EXPECT_EQ(d["title"], "Tool");
  EXPECT_EQ(d["up"], true);
  EXPECT_EQ(d["currentPage"], 1);
  EXPECT_EQ(d["tab"], (nlohmann::json{{"x", 10}, {"y", 20}, {"width", 880}, {"height", 260}}));
  ASSERT_EQ(d["pages"].size(), 2u);
  EXPECT_EQ(d["pages"][1]["text"], "Two");
  const nlohmann::json& sw = d["pages"][0]["controls"][1];
  EXPECT_EQ(sw["page"], 1);
  EXPECT_EQ(sw["number"], 2);  // the frame is control 1
  EXPECT_EQ(sw["kind"], "toggle");
  EXPECT_EQ(sw["value"], 1);
  EXPECT_EQ(sw["tab"], "One");
  const nlohmann::json& l = d["pages"][1]["controls"][0];
  EXPECT_EQ(l["items"], (nlohmann::json{"Step 1", "Step 2"}));
  EXPECT_EQ(l["selection"], 2);
  EXPECT_TRUE(l["value"].is_null());
  EXPECT_EQ(d["pages"][1]["controls"][1]["sensitive"], false);
  EXPECT_EQ(d["pages"][1]["controls"][1]["y"], 120);
  minihost::Gui().Reset();
}

}  // namespace
