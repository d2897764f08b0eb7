// The stand-in host's dialog toolkit: building through the host operations, the events the
// host fires, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tecgui.h"
#include "minihost/dialog.h"

using minihost::ControlKind;
using minihost::Gui;

namespace {

// What the callbacks saw, in order.
std::vector<std::string> events;
// The text callback gets the text but not the control it came from, so the fixture stores the
// field's handle here for the callback to use. It has the invalid id until the first setup and is
// set anew for each test.
int32_t fieldHandle = kTecGUIBadId;

void OnInit() {
  events.push_back("init");
}
// The callback takes the dialog down itself. It receives no handle, so it asks for the first
// dialog, which is enough because the fixture creates just one.
void OnClose() {
  events.push_back("close");
  TecGUIDialogDrop(Gui().FirstDialog());
}
void OnPress() {
  events.push_back("press");
}
void OnToggle(const int32_t* v) {
  events.push_back("toggle " + std::to_string(*v));
}
// The number is the position of the picked item, counted from 1.
void OnList(const int32_t* v) {
  events.push_back("list " + std::to_string(*v));
}
// The value logged is the handle of the page, not its position among the tabs, which is why the
// expected events are put together from the fixture's page handles.
void OnActivate(const int32_t* page) {
  events.push_back("activate " + std::to_string(*page));
}
void OnDeactivate(const int32_t* page) {
  events.push_back("deactivate " + std::to_string(*page));
}
int32_t OnText(const char* text) {
  // The field already holds the new text when the callback runs.
  double v = 0;
  // The field is read back through the toolkit, not from the argument, which shows that the new
  // text was stored before the callback ran. Blanks around a number are accepted; trailing letters
  // and "inf" are not.
  const bool isNumber = TecGUITextFieldGetDouble(fieldHandle, &v);
  events.push_back(std::string("text ") + text + (isNumber ? " number" : " not a number"));
  return 1;
}

// Sets up one dialog with two pages. Page 1 holds one control of each kind except the list, which
// sits alone on page 2 so that the tests can address a control on a page that is not current. The
// order of the calls fixes the numbers that the tests look up.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui().Reset();
    // The log is shared by all callbacks and outlives a test, so it is emptied before the first
    // event can occur.
    events.clear();
    dialog =
        TecGUIDialogCreateModeless(kTecGUIMainDialog, 900, 300, "Title", OnInit, OnClose, nullptr);
    tab = TecGUITabAdd(dialog, 10, 20, 800, 250, OnActivate, OnDeactivate);
    page1 = TecGUITabAddPage(tab, "One");
    page2 = TecGUITabAddPage(tab, "Two");
    TecGUIFrameAdd(page1, 1, 2, 3, 4, "Frame");
    label = TecGUILabelAdd(page1, 5, 6, "Label");
    button = TecGUIButtonAdd(page1, 7, 8, 9, 10, "Calculate", OnPress);
    toggle = TecGUIToggleAdd(page1, 11, 12, 13, 14, "Switch", OnToggle);
    field = fieldHandle = TecGUITextFieldAdd(page1, 15, 16, 17, 18, OnText);
    list = TecGUIListAdd(page2, 19, 20, 21, 22, false, OnList);
  }
  int32_t dialog, tab, page1, page2, label, button, toggle, field, list;
};

TEST_F(ToolkitTest, RecordsKindTextPlaceAndNumberInCreationOrder) {
  struct Row {
    int32_t page, number;
    ControlKind kind;
    const char* text;
    int32_t x, y, w, h;
  };
  // The rows repeat the fixture's arguments. The label has size 0 by 0, as it is created with a
  // position only, and numbering starts again at 1 on page 2.
  const Row rows[] = {{1, 1, ControlKind::Frame, "Frame", 1, 2, 3, 4},
                      {1, 2, ControlKind::Label, "Label", 5, 6, 0, 0},
                      {1, 3, ControlKind::Button, "Calculate", 7, 8, 9, 10},
                      {1, 4, ControlKind::Toggle, "Switch", 11, 12, 13, 14},
                      {1, 5, ControlKind::TextField, "", 15, 16, 17, 18},
                      {2, 1, ControlKind::List, "", 19, 20, 21, 22}};
  for (const Row& r : rows) {
    const minihost::Control* c = Gui().ControlAt(r.page, r.number);
    ASSERT_NE(c, nullptr) << r.page << "." << r.number;
    EXPECT_EQ(c->kind, r.kind);
    EXPECT_EQ(c->text, r.text);
    EXPECT_EQ(c->x, r.x);
    EXPECT_EQ(c->y, r.y);
    EXPECT_EQ(c->width, r.w);
    EXPECT_EQ(c->height, r.h);
  }
  // Page 1 has five controls and there is no third page, so both lookups must give null and not
  // some neighbouring control.
  EXPECT_EQ(Gui().ControlAt(1, 6), nullptr);
  EXPECT_EQ(Gui().ControlAt(3, 1), nullptr);
  EXPECT_EQ(Gui().FindKind(page2, ControlKind::Page)->text, "Two");
  // The first page added is current from the start, without a launch or a page switch.
  EXPECT_EQ(Gui().FindKind(tab, ControlKind::TabControl)->currentPage, page1);
  // Controls need a dialog or a page as parent.
  EXPECT_EQ(TecGUIButtonAdd(button, 0, 0, 1, 1, "x", OnPress), kTecGUIBadId);
  EXPECT_EQ(TecGUITabAddPage(dialog, "x"), kTecGUIBadId);
}

TEST_F(ToolkitTest, EventsNeedTheDialogUpTheCurrentPageAndASensitiveControl) {
  // The dialog is built but not launched yet, so the press is refused with a reason and the
  // callback does not run.
  EXPECT_FALSE(Gui().Press(button));
  EXPECT_NE(Gui().Error().find("not on the screen"), std::string::npos);
  ASSERT_TRUE(Gui().Launch(dialog));
  EXPECT_TRUE(minihost::Gui().IsUp(dialog));
  EXPECT_TRUE(Gui().Press(button));
  TecGUISetSensitivity(button, false);
  EXPECT_FALSE(Gui().Press(button));
  EXPECT_NE(Gui().Error().find("insensitive"), std::string::npos);
  EXPECT_FALSE(Gui().Press(toggle));  // wrong kind
  EXPECT_FALSE(Gui().Press(999));
  TecGUIListAppendItem(list, "a");
  // The list has an item 1, so the page is the only reason left for refusing the pick.
  EXPECT_FALSE(Gui().Pick(list, 1));  // page 2 is not current
  EXPECT_NE(Gui().Error().find("not the current page"), std::string::npos);
  // Of all the attempts above, only the launch and the one accepted press left a trace, so a
  // refused event never reaches its callback.
  EXPECT_EQ(events, (std::vector<std::string>{"init", "press"}));
}

TEST_F(ToolkitTest, EventsChangeTheControlBeforeTheCallback) {
  ASSERT_TRUE(Gui().Launch(dialog));
  ASSERT_TRUE(Gui().SetToggle(toggle, true));
  EXPECT_TRUE(Gui().Find(toggle)->toggleOn);
  // The callback gets the text with its blanks, so the log entry has two blanks before and after
  // 370.
  ASSERT_TRUE(Gui().Type(field, " 370 "));
  ASSERT_TRUE(Gui().Type(field, "abc"));
  ASSERT_TRUE(Gui().Type(field, "12x"));
  ASSERT_TRUE(Gui().Type(field, "inf"));
  // The page is chosen by position, counted from 1. Leaving the old page is reported before
  // entering the new one.
  ASSERT_TRUE(Gui().SwitchPage(tab, 2));
  ASSERT_TRUE(Gui().SwitchPage(tab, 2));  // already current: no callbacks
  TecGUIListAppendItem(list, "Step 1");
  TecGUIListAppendItem(list, "Step 2");
  // The list has two items, so item 3 is refused and adds nothing to the log.
  EXPECT_FALSE(Gui().Pick(list, 3));
  ASSERT_TRUE(Gui().Pick(list, 2));
  EXPECT_EQ(TecGUIListGetSelectedItem(list), 2);
  ASSERT_TRUE(Gui().Close(dialog));
  EXPECT_FALSE(minihost::Gui().IsUp(dialog));
  const std::vector<std::string> expected = {"init",
                                             "toggle 1",
                                             "text  370  number",
                                             "text abc not a number",
                                             "text 12x not a number",
                                             "text inf not a number",
                                             "deactivate " + std::to_string(page1),
                                             "activate " + std::to_string(page2),
                                             "list 2",
                                             "close"};
  EXPECT_EQ(events, expected);
}

TEST_F(ToolkitTest, ListsKeepSelectionAndTopItemWithinTheirItems) {
  for (const char* s : {"a", "b", "c"}) TecGUIListAppendItem(list, s);
  EXPECT_EQ(TecGUIListGetItemCount(list), 3);
  TecGUIListSetSelectedItem(list, 3);
  TecGUIListSetTopItemNum(list, 3);
  EXPECT_EQ(TecGUIListGetSelectedItem(list), 3);
  EXPECT_EQ(Gui().Find(list)->topItem, 3);
  // An item number past the end clears the selection to 0; it neither keeps the earlier 3 nor
  // falls back to the last item.
  TecGUIListSetSelectedItem(list, 4);
  EXPECT_EQ(TecGUIListGetSelectedItem(list), 0);
  TecGUIListDeleteAllItems(list);
  EXPECT_EQ(TecGUIListGetItemCount(list), 0);
  EXPECT_EQ(TecGUIListGetSelectedItem(list), 0);
  TecGUIListSetSelectedItem(list, 1);  // nothing to select in an empty list
  EXPECT_EQ(TecGUIListGetSelectedItem(list), 0);
}

TEST_F(ToolkitTest, TextFieldsFormatAndParseNumbers) {
  // "10.000" has six characters, so the width of 8 adds two blanks in front. The next value fills
  // its width of 10 exactly and gets none.
  TecGUITextFieldSetDouble(field, 10.0, "%8.3f");
  EXPECT_EQ(Gui().Find(field)->text, "  10.000");
  TecGUITextFieldSetDouble(field, -1e-6, "%10.3e");
  EXPECT_EQ(Gui().Find(field)->text, "-1.000e-06");
  double v = 7;
  EXPECT_TRUE(TecGUITextFieldGetDouble(field, &v));
  EXPECT_DOUBLE_EQ(v, -1e-6);
  Gui().Find(field)->text = "";
  // Starts from a known value so that the check below can tell that a failed read leaves the
  // variable untouched.
  v = 7;
  EXPECT_FALSE(TecGUITextFieldGetDouble(field, &v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(TecGUITextFieldGetDouble(button, &v));
}

TEST_F(ToolkitTest, DumpGivesOneJsonObjectPerControl) {
  TecGUIToggleSet(toggle, true);
  TecGUISetSensitivity(button, false);
  TecGUIListAppendItem(list, "Zone \"1\"");
  TecGUIListSetSelectedItem(list, 1);
  const std::vector<std::string> lines = Gui().Dump();
  // Five controls on page 1 and one on page 2. The dialog, the tab control and the pages get no
  // lines of their own; a page appears only as the "tab" entry of its controls.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2],
            "{\"page\": 1, \"number\": 3, \"kind\": \"button\", \"text\": \"Calculate\", "
            "\"sensitive\": false, \"value\": null, \"items\": [], \"selection\": 0, \"x\": 7, "
            "\"y\": 8, \"width\": 9, \"height\": 10, \"tab\": \"One\"}");
  EXPECT_EQ(lines[3],
            "{\"page\": 1, \"number\": 4, \"kind\": \"toggle\", \"text\": \"Switch\", "
            "\"sensitive\": true, \"value\": 1, \"items\": [], \"selection\": 0, \"x\": 11, "
            "\"y\": 12, \"width\": 13, \"height\": 14, \"tab\": \"One\"}");
  // The quotes within the item's text must come out escaped, or the line would not be valid JSON.
  EXPECT_EQ(lines[5],
            "{\"page\": 2, \"number\": 1, \"kind\": \"list\", \"text\": \"\", "
            "\"sensitive\": true, \"value\": null, \"items\": [\"Zone \\\"1\\\"\"], "
            "\"selection\": 1, \"x\": 19, \"y\": 20, \"width\": 21, \"height\": 22, "
            "\"tab\": \"Two\"}");
}

}  // namespace

// Texts from users' files need not be UTF-8: a byte that begins no well-formed sequence is
// quoted as the replacement character, so the dump and the page's state stay valid JSON.
TEST(ToolkitJson, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  using minihost::JsonString;
  // Each offending byte is replaced on its own, so the three bytes of the surrogate give three
  // replacements. In the second pair of literals the text is split before the b, because b is a
  // hex digit and would otherwise be taken into the escape.
  const struct {
    std::string in, out;
  } cases[] = {
      {"Step 1", "\"Step 1\""},
      {"Z\xc3\xa9ne", "\"Z\xc3\xa9ne\""},  // é, well formed
      {"a\xff\xfe"
       "b",
       "\"a\\ufffd\\ufffdb\""},                       // bytes of no sequence
      {"cut \xc3", "\"cut \\ufffd\""},                // a sequence cut short
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},             // overlong '/'
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
      {"\xf0\x9f\x98\x80 \"q\"", "\"\xf0\x9f\x98\x80 \\\"q\\\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}
