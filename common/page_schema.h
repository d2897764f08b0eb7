// The schema of the dialog pages, one table per page: where each parameter is stored, its
// initial value, the control that shows it, its line in the settings file, its registry value
// name and its place among the arguments of a macro command. The command argument reader
// (cmd/main.cpp), the settings store (gui/settings_store.cpp), the parameter set's reset
// (common/globals.cpp) and the dialog's show and read functions (gui/dialog_callbacks.cpp) all walk
// these tables, so a parameter is added in one row.
//
// The tables only ever grow at the end, so that what users keep goes on working:
//  - a new parameter is a new row at the end of its page's table, with its initial value;
//  - in the settings file it gets a new line in a section after every existing one (the file
//    is read by line position, and a file that ends early gives the missing lines their
//    initial values; a file with more lines than this build knows is read as far as it goes);
//  - of a command it is an optional trailing argument (`trailingOf`, `trailing`, `since`): read
//    after every argument the command always had, and given its initial value when a macro
//    ends before it, so every existing macro parses as before;
//  - a new switch takes the next free element of gl_toggle (kSwitchCount grows) and a control
//    number of its own on its page (for example 210 for the tenth switch of page 2); the
//    stored numbers of the existing switches (registry "toggleNN", control NN) stay.
#pragma once

#include <cstdint>
#include <vector>

enum class ParamKind {
  Toggle,     // an output switch; stored by its toggle's callback, not read with the page
  AxisAngle,  // trend or plunge of a model axis, degrees; reduced modulo 360 when read
  Angle,      // degrees
  Scale,      // a scaling factor, shown in exponent form
  Strength,   // friction angle, cohesion or tensile strength; kept as its absolute value
  Zone,       // an item of a list; the page's own rules show and read it
  Choice,     // an item of a fixed list of choices, as an integer; shown and read as a zone
  Number,     // a plain number (density, gravity, gradient, pressure, coefficient)
  Integer,    // a whole number (samples, seed, thread count), in a text field
};

struct PageParam {
  ParamKind kind;
  int32_t* integer;  // toggles, zones, choices and integers
  double* real;      // the others
  // The number of the dialog control that shows the parameter on its page: toggle, text field
  // or list NN of page P (the dialog names its controls by that number); 0 for
  // none.
  int control;
  // Shown but never edited: its control is insensitive.
  bool fixed;
  // The registry value name; null when the registry does not hold the parameter.
  const char* registryName;
  // Its settings-file line: the page section it is written in (0: not written), the line's
  // place in that section (1 = first) and the line's heading. Parameters of one line are
  // written in table order.
  int settingsSection;
  int settingsLine;
  const char* settingsHeading;
  // Its place among the page's own arguments of the page's command (1 = first); 0 when the
  // command does not take it.
  int argument;
  // An argument given only when one of these switches (0: none) is 1 in the same command.
  int onlyWith[2];
  // The value of a fresh parameter set, and of a parameter that a settings file or a macro
  // leaves out.
  double initial = 0;
  // An optional trailing argument of the command with this word (null: none), at place
  // `trailing` among its trailing arguments (1 = first); `since` is the version that added it.
  const char* trailingOf = nullptr;
  int trailing = 0;
  const char* since = nullptr;
};

struct ParamPage {
  int number;  // 1, 2, ...
  std::vector<PageParam> params;
};

// The tables of every page, in page order.
const std::vector<ParamPage>& ParameterPages();
// The table of one page (1 to the number of pages).
const ParamPage& ParameterPage(int number);
// A page's command arguments in argument order.
std::vector<const PageParam*> CommandArguments(int page);
// The optional trailing arguments of the command with this word, in argument order.
std::vector<const PageParam*> TrailingArguments(const char* word);

// The sections of the settings file in file order (1 = first): their titles, "[page 1]" ...
int NumSettingsSections();
const char* SettingsSectionTitle(int section);

// Gives every parameter of the tables its initial value.
void ApplyInitialValues();
