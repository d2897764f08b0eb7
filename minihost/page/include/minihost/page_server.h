// `minihost gui`: the interactive add-on in a local web page.
#pragma once

#include <string>

namespace minihost {

struct GuiOptions {
  std::string data;    // a data set to load first; empty for none
  std::string root;    // the folder the file chooser shows; empty for the current one
  int port = 0;        // 0: chosen by the system
  bool open = false;   // start the default browser on the page
  bool nodal = false;  // cell-centred variables averaged to the nodes, for --data and every load
};

// Loads the interactive add-on (and the data set), serves the page on 127.0.0.1 and runs until
// SIGINT or SIGTERM. The first line on standard output is the page's address with its token.
// 0 after a clean stop; 2 when the data set, the add-on, the root or the port cannot be used.
int RunGui(const GuiOptions& options);

}  // namespace minihost
