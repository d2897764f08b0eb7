// The page's views answered on the host side without a browser: the 3D view's arrays, the
// values at a node, the plot pictures and their errors, and tasks queued with the events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "minihost/page_host.h"
#include "minihost/page_views.h"
#include "tests/support/model_builder.h"

namespace minihost {
namespace {

using nlohmann::json;

// Two bricks sharing a face have 3 * 2 * 2 = 12 nodes, which makes 13 the first node number past
// the end.
DataSet TwoBricks() {
  DataSet data;
  // The order matters: the node reply lists values in it, so the test reads X at index 0, CFS at 3
  // and Material at 4.
  DeclareVariables(data, {"X", "Y", "Z", "CFS", "Material"});
  const BrickGrid g = MakeBrickGrid(2, 1, 1, 0, 0, 0, 10);
  const int32_t zone =
      AppendZone(data, "Step 1", ZoneType_FEBrick, g.numNodes, 8, g.conn, 1, 1, {"Material"});
  for (int a = 0; a < 3; ++a) {
    auto& v = FieldValues(data, zone, std::string(1, "XYZ"[a]));
    // Coordinates are interleaved by node: the Y of n = 4 sits at 4 * 3 + 1 = 13.
    for (int64_t n = 0; n < g.numNodes; ++n) v[n] = g.xyz[n * 3 + a];
  }
  auto& cfs = FieldValues(data, zone, "CFS");
  for (int64_t n = 0; n < g.numNodes; ++n) cfs[n] = 0.5 * n;
  // One value for each brick, not for each node; being different, they show which brick a reply
  // took.
  FieldValues(data, zone, "Material") = {3, 8};
  return data;
}

TEST(ViewService, AnswersArraysNodeValuesAndErrors) {
  DataSet data = TwoBricks();
  // One service takes all the requests, since its cache must live from the first to the second.
  ViewService views;
  const ViewReply geometry = views.Answer("view/geometry", {{"zone", "1"}}, data);
  ASSERT_EQ(geometry.status, 200) << geometry.body;
  EXPECT_EQ(geometry.contentType, "application/octet-stream");
  EXPECT_EQ(geometry.body.substr(0, 4), "SBV1");
  const ViewReply values = views.Answer("view/values", {{"zone", "1"}, {"var", "4"}}, data);
  ASSERT_EQ(values.status, 200) << values.body;
  EXPECT_EQ(views.Cache().Extractions(), 1);  // the second request reused the boundary

  // Node and element numbers count from 1: node 5 is index 4, so CFS is 0.5 * 4 = 2, and element 2
  // gives Material 8.
  const ViewReply node =
      views.Answer("view/node", {{"zone", "1"}, {"node", "5"}, {"elem", "2"}}, data);
  ASSERT_EQ(node.status, 200) << node.body;
  const json n = json::parse(node.body);
  EXPECT_EQ(n["node"], 5);
  EXPECT_EQ(n["zoneName"], "Step 1");
  EXPECT_EQ(n["values"][0]["value"], data.zones[0].vars[0].data->values[4]);
  EXPECT_EQ(n["values"][3]["value"], 2.0);
  EXPECT_EQ(n["values"][4]["location"], "cell");
  EXPECT_EQ(n["values"][4]["value"], 8.0);

  struct Bad {
    const char* what;
    std::map<std::string, std::string> params;
    int status;
    const char* names;
  };
  // The view rows give 404 for a thing that does not exist and 400 for a missing zone parameter;
  // the plot rows give 400 throughout, even for an unknown zone name.
  const Bad bad[] = {
      {"view/geometry", {{"zone", "2"}}, 404, "zone 2"},
      {"view/geometry", {}, 400, "zone"},
      {"view/values", {{"zone", "1"}, {"var", "x"}}, 404, "var x"},
      {"view/node", {{"zone", "1"}, {"node", "13"}}, 404, "node 13"},
      {"view/other", {{"zone", "1"}}, 404, "view/other"},
      {"plot", {{"kind", "pie"}}, 400, "pie"},
      {"plot", {{"kind", "mohr"}, {"args", "--zone \"Step 9\" --node 1"}}, 400, "Step 9"},
      {"plot", {{"kind", "mohr"}, {"args", "--zone 'Step 1"}}, 400, "quote"},
      {"plot", {{"kind", "mohr"}, {"args", "--data x.dat"}}, 400, "--data"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const ViewReply r = views.Answer(b.what, b.params, data);
    EXPECT_EQ(r.status, b.status);
    const json body = json::parse(r.body);
    EXPECT_NE(body["error"].get<std::string>().find(b.names), std::string::npos) << r.body;
  }
}

TEST(ViewService, OptionWordsSplitLikeAShell) {
  std::vector<std::string> words;
  std::string error;
  // Quoted text joins what touches it, so 'M Pa'x is the one word M Pax.
  ASSERT_TRUE(SplitOptionWords("  --zone \"Step 3\" --node 671 --unit 'M Pa'x ", &words, &error));
  EXPECT_EQ(words,
            (std::vector<std::string>{"--zone", "Step 3", "--node", "671", "--unit", "M Pax"}));
  // Empty quotes still make a word. The result holds none of the earlier words, so a call replaces
  // the old contents.
  ASSERT_TRUE(SplitOptionWords("--zone \"\"", &words, &error));
  EXPECT_EQ(words, (std::vector<std::string>{"--zone", ""}));
  EXPECT_FALSE(SplitOptionWords("--zone \"Step", &words, &error));
}

TEST(EventQueue, TasksRunInTurnWithEventsAndAreDroppedOnClose) {
  EventQueue queue;
  UiEvent e;
  e.kind = UiEventKind::Page;
  queue.Push(e);
  int ran = 0;
  ASSERT_TRUE(queue.PushTask([&] { ++ran; }));
  PageEvent first, second;
  ASSERT_TRUE(queue.Pop(&first));
  EXPECT_EQ(first.id, 1);
  EXPECT_FALSE(first.task);
  ASSERT_TRUE(queue.Pop(&second));
  ASSERT_TRUE(second.task);
  // Popping only hands the task over; the counter moves when the caller runs it.
  second.task();
  EXPECT_EQ(ran, 1);
  queue.Close();
  EXPECT_FALSE(queue.PushTask([&] { ++ran; }));
}

}  // namespace
}  // namespace minihost
