/*
 * Checks how MapTensorComponents turns a component count and a list of labels into the positions
 * at which six tensor components stand in the input. Accepted label sets run as a parameterized
 * test that compares the whole mapping. Refused ones run through a second table that compares the
 * exact error text, so rewording a message means changing its row here.
 */
#include "kernels/tensor_components.h"

#include <gtest/gtest.h>

namespace {

using tensor_components::ComponentSource;
using tensor_components::MapTensorComponents;

struct MapCase {
  // Appears in failure output only. The test names use the case index instead, because GoogleTest
  // allows no spaces or colons in them.
  const char* what;
  int count;
  std::vector<std::string> labels;
  // Positions count from 0. In the Voigt case XY is the last label, YZ the fourth and XZ the
  // fifth, which gives {0, 1, 2, 5, 3, 4}.
  ComponentSource expected;  // positions of XX, YY, ZZ, XY, YZ, ZX
};

class TensorLabels : public ::testing::TestWithParam<MapCase> {};

TEST_P(TensorLabels, MapToSystemOrder) {
  const MapCase& c = GetParam();
  ComponentSource source{};
  std::string error;
  ASSERT_TRUE(MapTensorComponents(c.count, c.labels, source, error)) << c.what << ": " << error;
  EXPECT_EQ(source, c.expected) << c.what;
}

// With nine components the shear values come from XY, YZ and XZ, not from their mirror images. By
// columns these stand at 3, 7 and 6, while YX, ZY and ZX at 1, 5 and 2 go unused.
INSTANTIATE_TEST_SUITE_P(
    Orders, TensorLabels,
    ::testing::Values(
        MapCase{"unlabelled six: VTK order", 6, {}, {0, 1, 2, 3, 4, 5}},
        MapCase{"empty labels count as none", 6, {"", "", "", "", "", ""}, {0, 1, 2, 3, 4, 5}},
        MapCase{"unlabelled nine: row order", 9, {}, {0, 4, 8, 1, 5, 2}},
        MapCase{"VTK order", 6, {"XX", "YY", "ZZ", "XY", "YZ", "XZ"}, {0, 1, 2, 3, 4, 5}},
        MapCase{"Voigt order", 6, {"XX", "YY", "ZZ", "YZ", "XZ", "XY"}, {0, 1, 2, 5, 3, 4}},
        MapCase{
            "the system's own order", 6, {"XX", "YY", "ZZ", "XY", "YZ", "ZX"}, {0, 1, 2, 3, 4, 5}},
        MapCase{"numbers, lower case, prefixes and suffixes",
                6,
                {"s_11", "sigma 22", "Stress:33", "yz", "13 Stress", "S-12"},
                {0, 1, 2, 5, 3, 4}},
        MapCase{"nine in row order",
                9,
                {"XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZZ"},
                {0, 4, 8, 1, 5, 2}},
        MapCase{"nine by columns",
                9,
                {"XX", "YX", "ZX", "XY", "YY", "ZY", "XZ", "YZ", "ZZ"},
                {0, 4, 8, 3, 7, 6}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct ErrorCase {
  int count;
  std::vector<std::string> labels;
  const char* message;
};

TEST(TensorLabels, LabelsItDoesNotUnderstandAreNamed) {
  // Messages count components from 1, unlike the mapping. With six components XY and YX are the
  // same one and clash; with nine they are separate, so only a repeated label such as ZX does.
  const ErrorCase cases[] = {
      {6,
       {"XX", "YY", "ZZ", "AB", "YZ", "XZ"},
       "component 4 is labelled 'AB', which names no tensor component (expected two of X, Y, Z, "
       "such as XY)"},
      {6,
       {"XX", "YY", "ZZ", "XY XY", "YZ", "XZ"},
       "component 4 is labelled 'XY XY', which names no tensor component (expected two of X, Y, "
       "Z, such as XY)"},
      {6, {"XX", "YY", "ZZ", "XY", "YZ", "YX"}, "components 4 and 6 both name YX ('XY', 'YX')"},
      {9,
       {"XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZX"},
       "components 7 and 9 both name ZX ('ZX', 'ZX')"},
      {6, {"XX", "YY", "", "XY", "YZ", "XZ"}, "component 3 has no label, though the others have"},
      {6, {"XX", "YY", "ZZ"}, "3 component labels for 6 components"},
      {3, {}, "a stress tensor has 6 or 9 components, not 3"},
  };
  for (const ErrorCase& c : cases) {
    ComponentSource source{};
    std::string error;
    EXPECT_FALSE(MapTensorComponents(c.count, c.labels, source, error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
