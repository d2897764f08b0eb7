// `minihost gui`: the interactive add-on in a local web page.
#pragma once

#include <string>

#include "minihost/data_formats.h"

namespace minihost {

struct GuiOptions {
  std::string data;   // a data set to load first; empty for none
  std::string root;   // the folder the file chooser shows; empty for the current one
  int port = 0;       // 0: chosen by the system
  bool open = false;  // start the default browser on the page
  // How --data and every load read a data set: the VTK arrays taken as the stress,
  // displacement and pore pressure, the stress kind, cell values averaged to the nodes.
  DataFormatOptions format;
};

// Loads the interactive add-on (and the data set), serves the page on 127.0.0.1 and runs until
// SIGINT or SIGTERM. The first line on standard output is the page's address with its token.
// 0 after a clean stop; 2 when the data set, the add-on, the root or the port cannot be used.
int RunGui(const GuiOptions& options);

}  // namespace minihost
