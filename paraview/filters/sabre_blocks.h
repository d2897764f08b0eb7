// Visits the data sets of a pipeline input: the input itself, or every leaf of a composite
// one (multi-block, partitioned), together with its output copy.
#pragma once

#include <string>
#include <vector>

#include "vtkCompositeDataIterator.h"
#include "vtkCompositeDataSet.h"
#include "vtkDataObjectTreeIterator.h"
#include "vtkDataSet.h"
#include "vtkInformation.h"
#include "vtkSmartPointer.h"

namespace sabre_pv {

// The name of each leaf: its own, or that of the block it belongs to (a readers' block of one
// piece names the block, not the piece); empty where none is given.
inline std::vector<std::string> LeafNames(vtkCompositeDataSet* composite) {
  std::vector<std::string> names;
  vtkSmartPointer<vtkCompositeDataIterator> it;
  it.TakeReference(composite->NewIterator());
  auto* tree = vtkDataObjectTreeIterator::SafeDownCast(it);
  if (tree) tree->VisitOnlyLeavesOff();
  std::string current;
  for (it->InitTraversal(); !it->IsDoneWithTraversal(); it->GoToNextItem()) {
    if (it->HasCurrentMetaData() && it->GetCurrentMetaData()->Has(vtkCompositeDataSet::NAME()))
      current = it->GetCurrentMetaData()->Get(vtkCompositeDataSet::NAME());
    if (!vtkCompositeDataSet::SafeDownCast(it->GetCurrentDataObject())) names.push_back(current);
  }
  return names;
}

// Calls visit(in, out, name, index) for each data set of `input`; `output` (a new object of the
// type of `input`) receives a shallow copy of each, which visit may add arrays to. name is the
// block's name where the composite data set gives one, else "block N"; empty for a single data
// set; index counts the leaves from 0, in the order Leaves lists them. Leaves that are no data sets
// are copied as they are. Stops at the first visit that returns false and returns false then.
template <class Visit>
bool ForEachDataSet(vtkDataObject* input, vtkDataObject* output, Visit visit) {
  if (auto* in = vtkDataSet::SafeDownCast(input)) {
    auto* out = vtkDataSet::SafeDownCast(output);
    out->ShallowCopy(in);
    return visit(in, out, std::string(), 0);
  }
  auto* inComposite = vtkCompositeDataSet::SafeDownCast(input);
  auto* outComposite = vtkCompositeDataSet::SafeDownCast(output);
  if (!inComposite || !outComposite) return false;
  outComposite->CopyStructure(inComposite);
  const std::vector<std::string> names = LeafNames(inComposite);
  vtkSmartPointer<vtkCompositeDataIterator> it;
  it.TakeReference(inComposite->NewIterator());
  if (auto* tree = vtkDataObjectTreeIterator::SafeDownCast(it)) tree->VisitOnlyLeavesOn();
  int number = 0;
  for (it->InitTraversal(); !it->IsDoneWithTraversal(); it->GoToNextItem()) {
    ++number;
    vtkDataObject* leaf = it->GetCurrentDataObject();
    const size_t i = static_cast<size_t>(number - 1);
    const std::string name = i < names.size() && !names[i].empty()
                                 ? "block '" + names[i] + "'"
                                 : "block " + std::to_string(number);
    vtkSmartPointer<vtkDataObject> copy;
    copy.TakeReference(leaf->NewInstance());
    copy->ShallowCopy(leaf);
    outComposite->SetDataSet(it, copy);
    auto* in = vtkDataSet::SafeDownCast(leaf);
    if (in && !visit(in, vtkDataSet::SafeDownCast(copy), name, number - 1)) return false;
  }
  return true;
}

// The leaves of a data object in the order ForEachDataSet visits them (null for a leaf that is
// no data set); the object itself when it is a data set.
inline std::vector<vtkDataSet*> Leaves(vtkDataObject* object) {
  if (auto* ds = vtkDataSet::SafeDownCast(object)) return {ds};
  std::vector<vtkDataSet*> out;
  auto* composite = vtkCompositeDataSet::SafeDownCast(object);
  if (!composite) return out;
  vtkSmartPointer<vtkCompositeDataIterator> it;
  it.TakeReference(composite->NewIterator());
  if (auto* tree = vtkDataObjectTreeIterator::SafeDownCast(it)) tree->VisitOnlyLeavesOn();
  for (it->InitTraversal(); !it->IsDoneWithTraversal(); it->GoToNextItem())
    out.push_back(vtkDataSet::SafeDownCast(it->GetCurrentDataObject()));
  return out;
}

}  // namespace sabre_pv
