/*
 * Works out which component of a file's stress array supplies each of the system's six. Without
 * labels the answer is a fixed table. With labels, each one is reduced to a pair of axes, the
 * component's position is stored in a 3x3 table under that pair, and the table is then read out in
 * the system's order. `source` is assigned only once every check has passed, so a failed call
 * leaves it as it was.
 */
#include "kernels/tensor_components.h"

#include <cctype>
#include <utility>

namespace tensor_components {

// Entry k names the pair whose axes are kAxes[k] below, so the two tables must keep the same
// order.
const std::array<const char*, 6> kSystemOrder = {"XX", "YY", "ZZ", "XY", "YZ", "ZX"};

namespace {

// Axes (0, 1, 2) of the system's six components.
constexpr int kAxes[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};

int AxisOf(char c) {
  // The cast matters because toupper is undefined for a negative char other than EOF, which a
  // non-ASCII label byte can be.
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'X':
    case '1':
      return 0;
    case 'Y':
    case '2':
      return 1;
    case 'Z':
    case '3':
      return 2;
    default:
      return -1;
  }
}

bool IsSeparator(char c) {
  return c == '_' || c == ' ' || c == '-' || c == ':' || c == '.' || c == '\t';
}

// The two axes a label names: the one word of two axis characters among its words.
bool AxesOf(const std::string& label, int& a, int& b) {
  int found = 0;
  size_t i = 0;
  while (i < label.size()) {
    while (i < label.size() && IsSeparator(label[i])) ++i;
    const size_t start = i;
    while (i < label.size() && !IsSeparator(label[i])) ++i;
    // Only words of exactly two characters count: "Stress_XY" skips "Stress" and yields axes 0 and
    // 1, while "S11" yields nothing.
    if (i - start == 2 && AxisOf(label[start]) >= 0 && AxisOf(label[start + 1]) >= 0) {
      a = AxisOf(label[start]);
      b = AxisOf(label[start + 1]);
      ++found;
    }
  }
  // Two matching words, as in "XY_12", are ambiguous and fail like none at all; a and b may have
  // been overwritten by then.
  return found == 1;
}

std::string PairName(int a, int b) {
  // The first letter has to become a string, since adding two chars would add their codes.
  return std::string(1, "XYZ"[a]) + "XYZ"[b];
}

}  // namespace

bool HasComponentLabels(const std::vector<std::string>& labels) {
  for (const std::string& l : labels)
    if (!l.empty()) return true;
  return false;
}

bool IsStressArrayName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("stress") != std::string::npos || lower.find("sigma") != std::string::npos;
}

bool MapTensorComponents(int count, const std::vector<std::string>& labels, ComponentSource& source,
                         std::string& error) {
  if (count != 6 && count != 9) {
    error = "a stress tensor has 6 or 9 components, not " + std::to_string(count);
    return false;
  }
  // Row order puts XY at 1, XZ at 2 and YZ at 5, with the diagonal at 0, 4 and 8; XZ stands in for
  // ZX by symmetry.
  if (!HasComponentLabels(labels)) {
    // Unlabelled: VTK's order for six, row order for nine.
    source = count == 6 ? ComponentSource{0, 1, 2, 3, 4, 5} : ComponentSource{0, 4, 8, 1, 5, 2};
    return true;
  }
  // From here on labels are indexed by component, so the sizes must agree first.
  if (labels.size() != static_cast<size_t>(count)) {
    error = std::to_string(labels.size()) + " component labels for " + std::to_string(count) +
            " components";
    return false;
  }
  // Position of each file component in a 3x3 table (both halves for six components).
  int at[3][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  for (int c = 0; c < count; ++c) {
    const std::string& label = labels[static_cast<size_t>(c)];
    const std::string which = "component " + std::to_string(c + 1);
    if (label.empty()) {
      error = which + " has no label, though the others have";
      return false;
    }
    int a = -1, b = -1;
    if (!AxesOf(label, a, b)) {
      error = which + " is labelled '" + label +
              "', which names no tensor component (expected two of X, Y, Z, such as XY)";
      return false;
    }
    if (at[a][b] >= 0) {
      const std::string& other = labels[static_cast<size_t>(at[a][b])];
      error = "components " + std::to_string(at[a][b] + 1) + " and " + std::to_string(c + 1) +
              " both name " + PairName(a, b) + " ('" + other + "', '" + label + "')";
      return false;
    }
    at[a][b] = c;
    // Filling the mirrored cell makes a later YX collide with an earlier XY when there are six
    // components.
    if (count == 6) at[b][a] = c;
  }
  // No cell read here can still be -1: six distinct unordered pairs, or nine distinct ordered
  // ones, fill the whole table.
  for (int k = 0; k < 6; ++k) {
    int a = kAxes[k][0], b = kAxes[k][1];
    if (count == 9 && a > b) std::swap(a, b);  // the upper triangle: ZX from XZ
    source[static_cast<size_t>(k)] = at[a][b];
  }
  return true;
}

}  // namespace tensor_components
