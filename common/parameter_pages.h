// The parameters of the eight dialog pages, one table per page: where each is stored, the
// control that shows it, its line in the settings file, its registry value name and its place
// among the arguments of the page's macro command. The command argument reader (cmd/main.cpp),
// the settings store (gui/read_write_ini.cpp) and the dialog's show and read functions
// (gui/guicb.cpp) all walk these tables, so a parameter is added in one row.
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
};

struct PageParam {
  ParamKind kind;
  int32_t* integer;  // toggles and zones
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
};

struct ParamPage {
  int number;  // 1 to 8
  std::vector<PageParam> params;
};

// The tables of pages 1 to 8, in page order.
const std::vector<ParamPage>& ParameterPages();
// The table of one page (1 to 8).
const ParamPage& ParameterPage(int number);
// A page's command arguments in argument order.
std::vector<const PageParam*> CommandArguments(int page);
