// Which component of a file's stress-tensor array is which: the file's component labels (or,
// without labels, the position) mapped to the system's order XX, YY, ZZ, XY, YZ, ZX. Host-free:
// readers of any file format and other programs use it alike.
//
// Codes disagree on the order of the six components of a symmetric tensor: VTK writes
// XX YY ZZ XY YZ XZ, the Voigt order is XX YY ZZ YZ XZ XY; nine components are a full tensor row
// by row. The labels a file gives its components say which; without labels the position counts,
// in VTK's order (six) or row order (nine).
//
// A label names two axes, X, Y, Z or 1, 2, 3 in any letter case ("XY", "yz", "13"), alone or as
// the one such word among words separated by '_', ' ', '-', ':' or '.' ("Stress_XY", "sigma xx",
// "XZ Stress"). In six components
// an off-diagonal pair may come in either order (ZX = XZ); each of the six pairs must appear
// once. Nine components need each of the nine ordered pairs once; the system's XY, YZ and ZX
// are taken from the file's XY, YZ and XZ (its upper triangle).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tensor_components {

// The system's component names in its order.
extern const std::array<const char*, 6> kSystemOrder;

// For each of the system's six components (XX, YY, ZZ, XY, YZ, ZX), the 0-based position of the
// file's component that holds it.
using ComponentSource = std::array<int, 6>;

// Maps the labels of an array of `count` components (6 or 9) to the system's order. `labels`
// holds one label per component; an empty vector or all labels empty means unlabelled. On
// failure returns false and sets `error` to what is wrong, naming the component (1-based) and
// its label, e.g. "component 4 is labelled 'AB', which names no tensor component (expected two
// of X, Y, Z such as XY)"; the caller adds the file and the array.
bool MapTensorComponents(int count, const std::vector<std::string>& labels, ComponentSource& source,
                         std::string& error);

// True when at least one label is not empty.
bool HasComponentLabels(const std::vector<std::string>& labels);

// True when an array's name marks it as a stress tensor: it holds "stress" or "sigma" in any
// letter case. Readers take such an array of 6 or 9 components as the stress when none is named.
bool IsStressArrayName(const std::string& name);

}  // namespace tensor_components
