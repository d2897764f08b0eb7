// A fresh interactive add-on on a small model, driven through the host's menu and the dialog
// toolkit, with its settings in a private folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/globals.h"
#include "gui/dialog_handles.h"
#include "host/tecgui.h"
#include "host/tecutil.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"
#include "tests/support/settings_key.h"
#include "tests/support/test_support.h"

namespace guitest {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
inline fs::path MakeTempDir() {
  return fs::path(testsupport::MakeTempDir("sabre_gui_"));
}

// `steps` zones "Step 1".. of one brick with the standard variables (and variables left out).
inline void MakeModel(int steps, const std::vector<std::string>& drop = {},
                      ZoneType_e firstType = ZoneType_FEBrick) {
  minihost::DataSet& d = minihost::Host().data;
  std::vector<std::string> vars;
  for (const std::string& v : minihost::StandardModelVariables()) {
    bool keep = true;
    for (const std::string& x : drop) keep &= v != x;
    if (keep) vars.push_back(v);
  }
  minihost::DeclareVariables(d, vars);
  minihost::BrickGrid g = minihost::MakeBrickGrid(1, 1, 1, 0, 0, 0, 1);
  for (int s = 1; s <= steps; ++s) {
    const ZoneType_e type = s == 1 ? firstType : ZoneType_FEBrick;
    minihost::AppendZone(d, "Step " + std::to_string(s), type, g.numNodes,
                         type == ZoneType_Ordered ? 0 : 8,
                         type == ZoneType_Ordered ? std::vector<int64_t>{} : g.conn, 1, s);
  }
}

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    minihost::ResetHost();
    minihost::Gui().Reset();
    ResetDialogHandles();
    ResetParameterSet();
    dir = MakeTempDir();
    home = dir / "home";
    fs::create_directory(home);
    minihost::Host().homeDirectory = home.string();
#ifdef _WIN32
    settingskey::Remove();  // the Windows store, like the empty home folder
#endif
    InitTecAddOn113();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Picks Tools > Sabrevane.
  void PickMenu() {
    for (const minihost::MenuEntry& m : minihost::Host().menuEntries) {
      if (m.path == "Tools" && m.label == "Sabrevane") {
        m.callback();
        return;
      }
    }
    FAIL() << "no menu entry Tools > Sabrevane";
  }
  void Open(int steps) {
    MakeModel(steps);
    PickMenu();
    ASSERT_TRUE(minihost::Gui().IsUp(Dialog1Manager));
  }

  const minihost::Control& C(int32_t handle) {
    return *minihost::Gui().Find(handle);
  }
  const std::string& Text(int32_t handle) {
    return C(handle).text;
  }
  bool IsSensitive(int32_t handle) {
    return C(handle).sensitive;
  }
  void Page(int n) {
    ASSERT_TRUE(minihost::Gui().SwitchPage(TAB1_TB_D1, n)) << minihost::Gui().Error();
  }
  void Type(int32_t field, const std::string& text) {
    ASSERT_TRUE(minihost::Gui().Type(field, text)) << minihost::Gui().Error();
  }
  void Toggle(int32_t toggle, bool on) {
    ASSERT_TRUE(minihost::Gui().SetToggle(toggle, on)) << minihost::Gui().Error();
  }
  void Press(int32_t button) {
    ASSERT_TRUE(minihost::Gui().Press(button)) << minihost::Gui().Error();
  }
  void Pick(int32_t list, int32_t position) {
    ASSERT_TRUE(minihost::Gui().Pick(list, position)) << minihost::Gui().Error();
  }
  void Close() {
    ASSERT_TRUE(minihost::Gui().Close(Dialog1Manager)) << minihost::Gui().Error();
  }
  void LocksBalanced() {
    EXPECT_EQ(minihost::Host().addOnLockDepth, 0);
    EXPECT_EQ(minihost::Host().globalLockDepth, 0);
    EXPECT_EQ(minihost::Host().unbalancedLocks, 0);
  }

  fs::path dir, home;
};

}  // namespace guitest
