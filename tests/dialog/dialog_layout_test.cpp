// The dialog's layout: the dialog and tab control, every item of the layout table created on
// its page in table order, handles and callbacks that match their names, a few items as written
// down; building twice creates nothing new.
#include "gui/dialog_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/dialog_callbacks.h"
#include "gui/dialog_handles.h"
#include "host/tecgui.h"
#include "minihost/dialog.h"

using minihost::Control;
using minihost::Gui;
using K = minihost::ControlKind;

namespace {

struct Row {
  int page, number;
  K kind;
  const char* text;
  int x, y, width, height;
  const int32_t* handle;  // null for frames
  const void* callback;   // null for frames and labels
};

// A few items as written down for the dialog, checked against what the builders create: the
// first and last item of page 1, items with blanks in their texts, a list and the last item.
// clang-format off
const Row kSpotRows[] = {
    {1, 1, K::Frame, "Geo-coordinates", 5337, 123, 3091, 1218, nullptr, nullptr},
    {1, 6, K::Button, "Calculate", 6581, 1915, 1157, 145, &Calculate12_BTN_T1_1, reinterpret_cast<const void*>(Calculate12_BTN_T1_1_CB)},
    {1, 25, K::TextField, "", 2573, 1487, 1295, 145, &Edit17_TF_T1_1, reinterpret_cast<const void*>(Edit17_TF_T1_1_CB)},
    {4, 23, K::List, "", 2055, 1516, 2176, 413, &SL41_SLST_T4_1, reinterpret_cast<const void*>(SL41_SLST_T4_1_CB)},
    {7, 16, K::Label, "Cohesion   ", 3126, 1269, 0, 0, &Cohesion72_LBL_T7_1, nullptr},
};
// clang-format on

K KindOf(LayoutKind kind) {
  switch (kind) {
    case LayoutKind::Frame:
      return K::Frame;
    case LayoutKind::Label:
      return K::Label;
    case LayoutKind::Button:
      return K::Button;
    case LayoutKind::Toggle:
      return K::Toggle;
    case LayoutKind::TextField:
      return K::TextField;
    case LayoutKind::List:
      return K::List;
  }
  return K::Dialog;
}

const void* CallbackOf(const Control& c) {
  switch (c.kind) {
    case K::Button:
      return reinterpret_cast<const void*>(c.voidCallback);
    case K::Toggle:
    case K::List:
      return reinterpret_cast<const void*>(c.intCallback);
    case K::TextField:
      return reinterpret_cast<const void*>(c.textCallback);
    default:
      return nullptr;
  }
}

const void* CallbackOf(const LayoutItem& item) {
  if (item.pressed) return reinterpret_cast<const void*>(item.pressed);
  if (item.chosen) return reinterpret_cast<const void*>(item.chosen);
  if (item.edited) return reinterpret_cast<const void*>(item.edited);
  return nullptr;
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui().Reset();
    ResetDialogHandles();
    BuildDialog1(kTecGUIMainDialog);
  }
};

TEST_F(LayoutTest, DialogAndTabControl) {
  const Control* d = Gui().FindKind(Dialog1Manager, K::Dialog);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->parent, kTecGUIMainDialog);
  EXPECT_EQ(d->text, "Sabrevane");
  EXPECT_EQ(d->width, 9303);
  EXPECT_EQ(d->height, 2526);
  EXPECT_EQ(d->voidCallback, &Dialog1Init_CB);
  EXPECT_EQ(d->closeCallback, &Dialog1CloseButton_CB);
  EXPECT_FALSE(d->up);  // built, not launched
  const Control* tab = Gui().FindKind(TAB1_TB_D1, K::TabControl);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->parent, Dialog1Manager);
  EXPECT_EQ(tab->x, 310);
  EXPECT_EQ(tab->y, 224);
  EXPECT_EQ(tab->width, 8809);
  EXPECT_EQ(tab->height, 2234);
  EXPECT_EQ(tab->intCallback, &TAB1_TBA_D1_CB);
  EXPECT_EQ(tab->deactivateCallback, &TAB1_TBD_D1_CB);
  const char* tabs[] = {
      "General",      "Stress", "FP", "CFS", "ST/DT", "Int. surfaces", "Ext. surfaces/polylines",
      "Pore pressure"};
  const int32_t pages[] = {Tab1_1Manager, Tab2_1Manager, Tab3_1Manager, Tab4_1Manager,
                           Tab5_1Manager, Tab6_1Manager, Tab7_1Manager, Tab8_1Manager};
  ASSERT_EQ(tab->children.size(), 8u);
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(tab->children[p], pages[p]);
    EXPECT_EQ(Gui().Find(pages[p])->text, tabs[p]);
  }
}

// Every item of the layout table is created on its page, in table order, with its kind, text,
// place, size and callback, and its handle names it; no page holds anything else.
TEST_F(LayoutTest, EveryItemOfTheTableInCreationOrder) {
  int perPage[9] = {};
  for (const LayoutItem& item : DialogLayout()) {
    ASSERT_GE(item.page, 1);
    ASSERT_LE(item.page, 8);
    const int number = ++perPage[item.page];
    SCOPED_TRACE(std::to_string(item.page) + "." + std::to_string(number));
    const Control* c = Gui().ControlAt(item.page, number);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent, *PageHandle(item.page));
    EXPECT_EQ(c->kind, KindOf(item.kind));
    EXPECT_EQ(c->text, item.text);
    EXPECT_EQ(c->x, item.x);
    EXPECT_EQ(c->y, item.y);
    EXPECT_EQ(c->width, item.width);
    EXPECT_EQ(c->height, item.height);
    EXPECT_EQ(CallbackOf(*c), CallbackOf(item));
    EXPECT_EQ(item.handle == nullptr, item.kind == LayoutKind::Frame);
    if (item.handle) {
      EXPECT_EQ(*item.handle, c->handle);
    }
    if (item.kind == LayoutKind::List) {
      EXPECT_FALSE(c->multiSelection);
    }
    // Nothing is shown or filled before the dialog opens.
    EXPECT_TRUE(c->items.empty());
    EXPECT_FALSE(c->toggleOn);
  }
  for (int p = 1; p <= 8; ++p) {
    EXPECT_GT(perPage[p], 0) << "page " << p << " is empty";
    EXPECT_EQ(Gui().ControlAt(p, perPage[p] + 1), nullptr) << "page " << p << " has extra items";
  }
}

// Each item's callback is the one of its kind, and the handle it sets is the control its name
// says: page suffix "_T<page>_1" and the kind in the name.
TEST_F(LayoutTest, HandlesAndCallbacksMatchTheirNames) {
  std::set<const int32_t*> handles;
  for (const LayoutItem& item : DialogLayout()) {
    const int callbacks =
        (item.pressed != nullptr) + (item.chosen != nullptr) + (item.edited != nullptr);
    const bool interactive = item.kind != LayoutKind::Frame && item.kind != LayoutKind::Label;
    EXPECT_EQ(callbacks, interactive ? 1 : 0);
    EXPECT_EQ(item.pressed != nullptr, item.kind == LayoutKind::Button);
    EXPECT_EQ(item.edited != nullptr, item.kind == LayoutKind::TextField);
    if (!item.handle) continue;
    EXPECT_TRUE(handles.insert(item.handle).second) << "a handle set twice";
    const Control* c = Gui().Find(*item.handle);
    ASSERT_NE(c, nullptr);
    std::string name;
    for (const char* n : DialogHandleNames())
      if (DialogHandle(n) == *item.handle) name = n;
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty()) << "a handle of no name";
    const std::string page = "_T" + std::to_string(item.page) + "_1";
    EXPECT_EQ(name.compare(name.size() - page.size(), page.size(), page), 0);
    const char* marks[] = {"", "_LBL_", "_BTN_", "_TOG_", "_TF_", "_SLST_"};
    EXPECT_NE(name.find(marks[static_cast<int>(item.kind)]), std::string::npos);
  }
  // Every handle of the pages' controls is set by the table.
  for (const char* n : DialogHandleNames()) {
    const std::string name = n;
    if (name.find("Manager") != std::string::npos || name == "TAB1_TB_D1") continue;
    SCOPED_TRACE(name);
    EXPECT_NE(DialogHandle(n), kTecGUIBadId);
  }
}

TEST_F(LayoutTest, ItemsAsWrittenDown) {
  for (const Row& r : kSpotRows) {
    SCOPED_TRACE(std::to_string(r.page) + "." + std::to_string(r.number));
    const Control* c = Gui().ControlAt(r.page, r.number);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, r.kind);
    EXPECT_EQ(c->text, r.text);
    EXPECT_EQ(c->x, r.x);
    EXPECT_EQ(c->y, r.y);
    EXPECT_EQ(c->width, r.width);
    EXPECT_EQ(c->height, r.height);
    EXPECT_EQ(CallbackOf(*c), r.callback);
    if (r.handle) {
      EXPECT_EQ(*r.handle, c->handle);
    }
  }
}

// Page 8, the fullest page: every frame lies within the page, every control within a frame,
// and no two controls that have a size (labels size themselves) cover one another.
TEST_F(LayoutTest, PageEightFitsThePageWithItsControlsApart) {
  struct Box {
    int32_t x, y, width, height;
    bool Holds(const Box& b) const {
      return b.x >= x && b.y >= y && b.x + b.width <= x + width && b.y + b.height <= y + height;
    }
    bool Meets(const Box& b) const {
      return x < b.x + b.width && b.x < x + width && y < b.y + b.height && b.y < y + height;
    }
  };
  const Control* tab = Gui().FindKind(TAB1_TB_D1, K::TabControl);
  ASSERT_NE(tab, nullptr);
  const Box page{0, 0, tab->width, tab->height};
  std::vector<Box> frames;
  std::vector<std::pair<Box, std::string>> controls;
  int number = 0;
  for (const LayoutItem& item : DialogLayout()) {
    if (item.page != 8) continue;
    ++number;
    const Box b{item.x, item.y, item.width, item.height};
    if (item.kind == LayoutKind::Frame) {
      EXPECT_TRUE(page.Holds(b)) << "frame 8." << number << " \"" << item.text << "\"";
      frames.push_back(b);
    } else {
      controls.push_back({b, "8." + std::to_string(number) + " \"" + item.text + "\""});
    }
  }
  EXPECT_EQ(frames.size(), 4u);
  for (size_t i = 0; i < controls.size(); ++i) {
    const Box& c = controls[i].first;
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const Box& f) { return f.Holds(c); }))
        << controls[i].second << " lies in no frame";
    if (c.width == 0) continue;
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (controls[j].first.width > 0) {
        EXPECT_FALSE(c.Meets(controls[j].first))
            << controls[i].second << " and " << controls[j].second;
      }
  }
}

TEST_F(LayoutTest, TextsKeepTheirBlanks) {
  EXPECT_EQ(Gui().Find(Cohesion72_LBL_T7_1)->text, "Cohesion   ");
  EXPECT_NE(Gui().Find(Toggle61_TOG_T6_1)->text.find("Normal  CStress"), std::string::npos);
}

TEST_F(LayoutTest, BuildingAgainCreatesNothing) {
  const size_t items = Gui().Items().size();
  const int32_t dialog = Dialog1Manager, button = Calculate72_BTN_T7_1, list = SL41_SLST_T4_1;
  BuildDialog1(kTecGUIMainDialog);
  BuildTab4_1(TAB1_TB_D1);
  EXPECT_EQ(Gui().Items().size(), items);
  EXPECT_EQ(Dialog1Manager, dialog);
  EXPECT_EQ(Calculate72_BTN_T7_1, button);
  EXPECT_EQ(SL41_SLST_T4_1, list);
}

}  // namespace
