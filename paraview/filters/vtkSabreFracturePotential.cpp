/*
 * Computes a fracture potential value for each tuple of a stress tensor and attaches the result to
 * the given attributes as one double array. Friction angle, cohesion and tensile strength come
 * either from one uniform set or from a material table looked up through a cell array of material
 * IDs. In the table case each cell is first mapped to a table entry; cell tensors use that entry
 * directly, while point tensors use values averaged over the cells around the point. Both routes
 * end in the same writer, which asks a callback for the parameters of each tuple.
 */
#include "vtkSabreFracturePotential.h"

#include <algorithm>
#include <cmath>

#include "kernels/fracture_potential_kernels.h"
#include "kernels/result_catalogue.h"
#include "kernels/stress_kernels.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataObject.h"
#include "vtkDataSet.h"
#include "vtkDataSetAttributes.h"
#include "vtkDoubleArray.h"
#include "vtkIdList.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkSabreFracturePotential);

void vtkSabreFracturePotential::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "FrictionAngle: " << FrictionAngle << "\n"
     << indent << "Cohesion: " << Cohesion << "\n";
  os << indent << "TensileStrength: " << TensileStrength << "\n";
  os << indent << "PerMaterial: " << PerMaterial << "\n";
  os << indent << "MaterialArray: " << MaterialArray << "\n";
  os << indent << "Materials: " << Materials.size() << "\n";
}

void vtkSabreFracturePotential::AddMaterial(double id, double friction, double cohesion,
                                            double tension) {
  // Signs are dropped on entry, so a cohesion of -5 is stored as 5. Duplicate IDs are accepted
  // here and only rejected when Compute sorts the table.
  Materials.push_back(
      {StoredNumber(id), std::fabs(friction), std::fabs(cohesion), std::fabs(tension)});
  Modified();
}

void vtkSabreFracturePotential::ClearMaterials() {
  // Clearing an already empty table leaves the modification time alone, so it does not make the
  // pipeline execute again.
  if (Materials.empty()) return;
  Materials.clear();
  Modified();
}

namespace {

// FP of every tuple of the tensor; params(i, p) gives the parameters of tuple i, or false where
// it has none.
template <class ParamsOf>
void WriteFP(const vtkSabreStressFilter::Tensor& tensor, double scale, double* out,
             ParamsOf params) {
  // The range is given by its first and last index, hence the minus one; a tensor without tuples
  // gives 0 to -1.
  For_FP_Values(
      0, tensor.array->GetNumberOfTuples() - 1,
      [&](int64_t i, double a[3][3]) {
        double c[6];
        tensor.Read(i, c);
        stress_tensor_from_components(c, scale, a);
      },
      params, [out](int64_t i, double v) { out[i] = v; });
}

}  // namespace

bool vtkSabreFracturePotential::Compute(const Tensor& tensor, vtkDataSet* input, vtkDataSet*,
                                        vtkDataSetAttributes* attributes,
                                        const std::string& where) {
  const vtkIdType n = tensor.array->GetNumberOfTuples();
  vtkNew<vtkDoubleArray> fp;
  fp->SetName(ResultName(ResultId::Fp));
  fp->SetNumberOfTuples(n);
  double* out = fp->GetPointer(0);

  if (!PerMaterial) {
    // The properties may hold either sign, so the absolute values are taken here, as AddMaterial
    // does for table entries.
    const FpParams uniform{std::fabs(FrictionAngle), std::fabs(Cohesion),
                           std::fabs(TensileStrength)};
    WriteFP(tensor, StressScale, out, [&uniform](int64_t, FpParams& p) {
      p = uniform;
      return true;
    });
    attributes->AddArray(fp);
    return true;
  }

  // The table sorted by ID; entry i is material number i + 1 of AverageMaterialsPerNode.
  std::vector<Material> table = Materials;
  // Sorting a copy keeps the user's order in Materials. The order is needed twice: equal IDs
  // become neighbours for the duplicate check (7, 3, 7 becomes 3, 7, 7), and the binary search
  // below relies on it.
  std::sort(table.begin(), table.end(),
            [](const Material& a, const Material& b) { return a.id < b.id; });
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i].id == table[i - 1].id) {
      vtkErrorMacro(<< "The material table lists material " << table[i].id << " twice.");
      return false;
    }
  if (table.empty()) {
    vtkErrorMacro(<< "Per-material fracture potential needs the material table (ID, friction "
                     "angle, cohesion, tensile strength per material).");
    return false;
  }
  vtkDataArray* ids = input->GetCellData()->GetArray(MaterialArray.c_str());
  if (!ids) {
    vtkErrorMacro(<< "The input" << where << " has no cell array '" << MaterialArray
                  << "' of material IDs: choose the cell array that holds them.");
    return false;
  }
  // Material number (entry + 1) of every cell; 0 for a material the table does not list: such a
  // cell has no parameters, nor has a point of it (the no-value marker).
  const vtkIdType numCells = input->GetNumberOfCells();
  std::vector<int64_t> material(static_cast<size_t>(numCells));
  std::vector<int64_t> unknown;
  for (vtkIdType e = 0; e < numCells; ++e) {
    // Only the first component of the ID array is read.
    const int64_t id = MaterialNumber(ids->GetComponent(e, 0));
    auto at = std::lower_bound(table.begin(), table.end(), id,
                               [](const Material& m, int64_t v) { return m.id < v; });
    const bool listed = at != table.end() && at->id == id;
    // With table IDs 10, 20, 30, a cell of ID 20 gets 2. ID 25 makes the search stop at 30, which
    // is not equal, so the cell gets 0.
    material[static_cast<size_t>(e)] = listed ? (at - table.begin()) + 1 : 0;
    // Collects at most five distinct IDs, which keeps the warning short on meshes with many
    // unlisted materials.
    if (!listed && unknown.size() < 5 &&
        std::find(unknown.begin(), unknown.end(), id) == unknown.end())
      unknown.push_back(id);
  }
  // Unlisted materials are no failure: the run goes on and returns true.
  if (!unknown.empty()) {
    std::string list;
    for (int64_t id : unknown) list += (list.empty() ? "" : ", ") + std::to_string(id);
    vtkWarningMacro(<< "Material " << list << " of '" << MaterialArray << "'" << where
                    << " is not in the material table: FP is " << kNoValue
                    << " in its cells and at their points.");
  }
  // The table split into one array per parameter, in sorted order, so that material number m is
  // found at index m - 1.
  std::vector<double> friction, cohesion, tension;
  for (const Material& m : table) {
    friction.push_back(m.friction);
    cohesion.push_back(m.cohesion);
    tension.push_back(m.tension);
  }

  if (tensor.association == vtkDataObject::FIELD_ASSOCIATION_CELLS) {
    WriteFP(tensor, StressScale, out, [&](int64_t e, FpParams& p) {
      const int64_t m = material[static_cast<size_t>(e)];
      if (m == 0) return false;
      const size_t i = static_cast<size_t>(m - 1);
      p = {friction[i], cohesion[i], tension[i]};
      return true;
    });
    attributes->AddArray(fp);
    return true;
  }

  // The cells of every point with a listed material, ascending, each once; `unlisted` marks the
  // points of a cell whose material is not listed.
  const vtkIdType numPoints = input->GetNumberOfPoints();
  // The cells of point k are cells[offsets[k]] up to, but excluding, cells[offsets[k + 1]]; the
  // extra entry closes the last point's range.
  std::vector<vtkIdType> offsets(static_cast<size_t>(numPoints) + 1, 0), cells;
  std::vector<char> unlisted(static_cast<size_t>(numPoints), 0);
  {
    std::vector<std::pair<vtkIdType, vtkIdType>> pairs;
    vtkNew<vtkIdList> points;
    for (vtkIdType e = 0; e < numCells; ++e) {
      input->GetCellPoints(e, points);
      const bool listed = material[static_cast<size_t>(e)] != 0;
      for (vtkIdType k = 0; k < points->GetNumberOfIds(); ++k) {
        if (listed)
          pairs.emplace_back(points->GetId(k), e);
        else
          unlisted[static_cast<size_t>(points->GetId(k))] = 1;
      }
    }
    std::sort(pairs.begin(), pairs.end());
    // A cell that names the same point twice yields equal pairs; without this it would be listed
    // twice for that point.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    cells.reserve(pairs.size());
    for (const auto& pc : pairs) {
      // Counts go one slot up so that the running sum turns them into start positions. For three
      // points and pairs (0,4), (0,7), (2,4) the counts 0, 2, 0, 1 become 0, 2, 2, 3, and point 1
      // has an empty range.
      ++offsets[static_cast<size_t>(pc.first) + 1];
      cells.push_back(pc.second);
    }
    for (size_t k = 1; k < offsets.size(); ++k) offsets[k] += offsets[k - 1];
  }
  const NodeMaterials avg =
      AverageMaterialsPerNode(numPoints, material, friction.data(), cohesion.data(), tension.data(),
                              [&](int64_t k, std::vector<int64_t>& list) {
                                for (vtkIdType j = offsets[static_cast<size_t>(k)];
                                     j < offsets[static_cast<size_t>(k) + 1]; ++j)
                                  list.push_back(cells[static_cast<size_t>(j)]);
                              });
  WriteFP(tensor, StressScale, out, [&avg, &unlisted](int64_t k, FpParams& p) {
    const size_t i = static_cast<size_t>(k);
    // One unlisted neighbour cell is enough to deny a point its value, even if its other cells
    // have listed materials and gave an average.
    if (!avg.inElement[i] || unlisted[i]) return false;
    p = {avg.friction[i], avg.cohesion[i], avg.tension[i]};
    return true;
  });
  attributes->AddArray(fp);
  return true;
}
