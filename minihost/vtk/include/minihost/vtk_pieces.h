// A zone as a partitioned VTK unstructured grid (.pvtu): its elements cut into N pieces of
// consecutive elements, each piece a .vtu of its elements and the nodes they use (nodes on a
// cut are in both pieces), written by the .vtu writer into the folder named after the .pvtu
// (model.pvtu -> model/model_0.vtu ...), and the .pvtu that lists them, written last. Parallel
// readers (ParaView's pvbatch and pvserver under MPI) give each process its pieces.
#pragma once

#include <string>

#include "minihost/dataset.h"
#include "minihost/vtk_writer.h"

namespace minihost {

// Largest number of pieces.
constexpr int kMaxVtkPieces = 4096;

// Writes the zone of options.zone (as WriteVtuFile chooses it) as `pieces` pieces (1 to
// kMaxVtkPieces, at most one per element). Zones of classic elements only (not polygons,
// polyhedra or ordered zones). `error` names the file and what failed; the .pvtu is not
// written then.
bool WritePvtuFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                   int pieces, std::string& error);

}  // namespace minihost
