// A dialog computation that runs out of memory after its button shows "Running": the host
// lives on, the failure is reported, the button is usable again, the data set is as before, and
// the same button then computes.
#include <new>

#include "tests/support/dialog_fixture.h"
#include "tests/support/host_function.h"

namespace {
// The status line that a computation opens first fails as an allocation would (1 = the next).
int failStatusCall = 0;
}  // namespace

extern "C" void TecUtilStatusStartPercentDone(const char* text, bool showStop,
                                              bool showProgressBar) {
  if (failStatusCall > 0 && --failStatusCall == 0) throw std::bad_alloc();
  using Start = void (*)(const char*, bool, bool);
  static const Start host = HostFunction<Start>("TecUtilStatusStartPercentDone");
  host(text, showStop, showProgressBar);
}

namespace {

using minihost::Host;

class DialogOutOfMemory : public guitest::DialogFixture {
 protected:
  void TearDown() override {
    failStatusCall = 0;
    DialogFixture::TearDown();
  }
  std::string Looks(int32_t button) {
    const minihost::Control& c = C(button);
    return c.text + (c.sensitive ? "" : " (insensitive)");
  }
};

TEST_F(DialogOutOfMemory, ButtonComesBackAndTheRunCanBeRepeated) {
  struct Case {
    const char* label;
    int page;
    int32_t* toggle;
    int32_t* button;
    const char* message;
    const char* result;
  } cases[] = {
      {"geo-coordinates", 1, &Toggle11_TOG_T1_1, &Calculate11_BTN_T1_1,
       "Not enough memory for geo-coordinates.", "N Coordinate"},
      {"stress", 2, &Toggle21_TOG_T2_1, &Calculate2_BTN_T2_1,
       "Not enough memory for stress attributes.", "S1"},
      {"cfs", 4, &Toggle41_TOG_T4_1, &Calculate4_BTN_T4_1,
       "Not enough memory for Coulomb failure stress.", "CFS"},
      {"sdt", 5, &Toggle51_TOG_T5_1, &Calculate5_BTN_T5_1,
       "Not enough memory for slip and dilation tendency.", "ST"},
  };
  Open(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Page(c.page);
    Toggle(*c.toggle, true);
    const std::vector<std::string> vars = Host().data.varNames;
    const size_t zones = Host().data.zones.size();
    Host().errorMessages.clear();
    failStatusCall = 1;
    Press(*c.button);
    EXPECT_EQ(failStatusCall, 0) << "the computation opened no status line";
    EXPECT_EQ(Host().errorMessages, std::vector<std::string>{c.message});
    EXPECT_EQ(Looks(*c.button), "Calculate");
    EXPECT_EQ(Host().data.varNames, vars);
    EXPECT_EQ(Host().data.zones.size(), zones);
    EXPECT_EQ(Host().percentDoneOpen, 0);
    LocksBalanced();

    Host().errorMessages.clear();
    Press(*c.button);
    EXPECT_TRUE(Host().errorMessages.empty());
    EXPECT_NE(Host().data.FindVar(c.result), -1);
    EXPECT_EQ(Looks(*c.button), "Calculate");
  }
}

}  // namespace
