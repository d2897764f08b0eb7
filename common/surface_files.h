// Readers of the surface geometry file and of the polyline file. Each file is read twice: a
// counting pass when it is chosen (structure check, counts, name into the parameter set) and a
// storing pass when the computation runs, into arrays sized from the counts.
//
// Line grammar, tested on the first characters of each line in this order: "**" comment (closes
// the open section), "*NAME" name line (closes the section), "*NODE" node section head,
// "*ELEMENT,TYPE=S3" / "*ELEMENT,TYPE=S4" triangle / quadrilateral section heads; anything else
// is a data line whose commas count as blanks. A line ends at a line feed; a line feed after the
// last line does not start a further, empty line.
#pragma once

#include <cstdint>

// Counting pass of a surface geometry file. nodeNumberMode: node lines give node numbers only
// (internal surfaces); otherwise node lines give the number and x, y, z (external surfaces).
// Counts node lines and element lines (triangles and quadrilaterals) and copies the name of the
// name line into gl_FaultName (cut to the field; empty when the file has none). True when the
// structure is valid and both counts are positive. Only a file that cannot be opened is
// reported here.
bool Read_Fault_Data_Dim(const char* fileName, bool nodeNumberMode, int64_t* numNodes,
                         int64_t* numElems);

// Storing pass of a surface geometry file whose counting pass gave numNodes and numElems.
// nodeIds receives numNodes numbers in file order. connectivity receives, per element, 4 node
// numbers in node-number mode (a triangle repeats its third node) or 3 in coordinate mode.
// coords receives 3 * numNodes values in coordinate mode and is not touched in node-number
// mode. Nothing is stored beyond these sizes: a file that no longer holds exactly the counted
// lines fails, as does a quadrilateral in coordinate mode. Only a file that cannot be opened is
// reported here.
bool Read_Fault_Data(const char* fileName, bool nodeNumberMode, int64_t numNodes, int64_t numElems,
                     int64_t* nodeIds, int64_t* connectivity, double* coords);

// Counting pass of a polyline file: node lines with number and x, y, z; element heads reject the
// file. The name goes to gl_PolylineName. numSegments = numNodes - 1. True with two nodes or
// more.
bool Read_Polyline_Data_Dim(const char* fileName, int64_t* numNodes, int64_t* numSegments);

// Storing pass of a polyline file whose counting pass gave numNodes: nodeIds (numNodes),
// coords (3 * numNodes) and segments (2 per segment, the numbers of consecutive nodes). Fails
// when the file no longer holds exactly numNodes node lines.
bool Read_Polyline_Data(const char* fileName, int64_t numNodes, int64_t* nodeIds, int64_t* segments,
                        double* coords);
