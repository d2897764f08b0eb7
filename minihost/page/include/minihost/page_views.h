// The page's views of the data set: the 3D view's geometry and values as binary arrays
// (minihost/view), the values at a node as JSON, and the pictures of minihost plot as SVG.
// Every answer is made on the host thread, the only one that touches the data set; the server
// queues the request there and sends the reply.
#pragma once

#include <map>
#include <string>

#include "minihost/dataset.h"
#include "minihost/view/boundary.h"

namespace minihost {

struct ViewReply {
  int status = 200;
  std::string contentType;
  std::string body;  // on an error (status 400 or 404), a JSON object with its "error" text
};

class ViewService {
 public:
  // `what` is the part of the address after /api/: "view/geometry" (zone), "view/values"
  // (zone, var), "view/section" (zone, var or 0 for none, the plane's point px, py, pz and
  // normal nx, ny, nz in model coordinates, glyphs=1 for the SHmax directions), "view/node"
  // (zone, node, and elem for cell-centred values; "held" says whether the zone holds the
  // variable, and a value is null where it holds none or a no-value marker), "plot" (kind,
  // args: the options of minihost plot after the kind's name, quoted as on a command line).
  // Zone, variable, node and element numbers count from 1.
  ViewReply Answer(const std::string& what, const std::map<std::string, std::string>& params,
                   const DataSet& data);
  const view::SurfaceCache& Cache() const { return cache_; }

 private:
  view::SurfaceCache cache_;
};

// Splits options into words as a shell would for plain words and '...' or "..." quotes;
// false with a message for an unclosed quote.
bool SplitOptionWords(const std::string& text, std::vector<std::string>* words, std::string* error);

}  // namespace minihost
