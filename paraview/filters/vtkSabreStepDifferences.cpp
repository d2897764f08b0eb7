/*
 * Subtracts the values of earlier time steps from those of the step shown, for each named array
 * and block by block. RequestInformation records the input's time steps, RequestUpdateExtent turns
 * the requested time into a short list of times, and Execute receives one input per listed time.
 * The members Current, WithPrevious and WithReference carry that choice from the request to
 * Execute, so the order of the list and the order in which Execute reads its inputs must stay the
 * same. Steps without a partner still get both result arrays, filled with zeros.
 */
#include "vtkSabreStepDifferences.h"

#include <algorithm>

#include "kernels/stress_kernels.h"
#include "sabre_blocks.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataObject.h"
#include "vtkDataSet.h"
#include "vtkDoubleArray.h"
#include "vtkInformation.h"
#include "vtkInformationVector.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkStreamingDemandDrivenPipeline.h"

vtkStandardNewMacro(vtkSabreStepDifferences);

vtkSabreStepDifferences::vtkSabreStepDifferences() {
  // A single port is enough for several steps, since they arrive as successive entries of the
  // inputs vector of Execute.
  SetNumberOfInputPorts(1);
  SetNumberOfOutputPorts(1);
}

void vtkSabreStepDifferences::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "ArrayNames:";
  for (const std::string& name : ArrayNames) os << " " << name;
  os << "\n" << indent << "ReferenceStep: " << ReferenceStep << "\n";
  os << indent << "LastStep: " << LastStep << "\n";
}

// On a new filter AddArrayName("CFS") leaves CFS alone in the list, not CFS, ST and DT. A null or
// empty name adds nothing but still drops the defaults. Duplicates are ignored, as they would
// compute the same two output arrays again.
void vtkSabreStepDifferences::AddArrayName(const char* name) {
  // The first name after a clear replaces the defaults.
  if (!NamesCleared) ArrayNames.clear();
  NamesCleared = true;
  if (name && *name && std::find(ArrayNames.begin(), ArrayNames.end(), name) == ArrayNames.end())
    ArrayNames.emplace_back(name);
  Modified();
}

// Setting the flag here keeps the next AddArrayName from clearing again. With no name added
// afterwards the list stays empty and no differences are computed.
void vtkSabreStepDifferences::ClearArrayNames() {
  ArrayNames.clear();
  NamesCleared = true;
  Modified();
}

int vtkSabreStepDifferences::FillInputPortInformation(int, vtkInformation* info) {
  // The general type lets composite data in as well as single data sets; Execute walks the blocks
  // itself.
  info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkDataObject");
  return 1;
}

int vtkSabreStepDifferences::FillOutputPortInformation(int, vtkInformation* info) {
  info->Set(vtkDataObject::DATA_TYPE_NAME(), "vtkDataObject");
  return 1;
}

// Since the ports only declare vtkDataObject, the concrete output type is chosen here from the
// input. An existing output is kept if it is of the input's class or derived from it, otherwise an
// empty object of that class replaces it.
int vtkSabreStepDifferences::RequestDataObject(vtkInformation*, vtkInformationVector** inputVector,
                                               vtkInformationVector* outputVector) {
  vtkDataObject* input = vtkDataObject::GetData(inputVector[0], 0);
  if (!input) return 0;
  vtkInformation* outInfo = outputVector->GetInformationObject(0);
  vtkDataObject* output = vtkDataObject::GetData(outInfo);
  if (!output || !output->IsA(input->GetClassName())) {
    vtkSmartPointer<vtkDataObject> made;
    // NewInstance returns an object that the caller owns; TakeReference adopts that reference,
    // where a plain assignment would add a second one and leak the object.
    made.TakeReference(input->NewInstance());
    outInfo->Set(vtkDataObject::DATA_OBJECT(), made);
  }
  return 1;
}

int vtkSabreStepDifferences::RequestInformation(vtkInformation*, vtkInformationVector** inputVector,
                                                vtkInformationVector* outputVector) {
  vtkInformation* inInfo = inputVector[0]->GetInformationObject(0);
  vtkInformation* outInfo = outputVector->GetInformationObject(0);
  // Cleared first, so that an input which no longer has time steps does not leave the old list
  // behind. Step indices everywhere in this class are positions in this list.
  TimeSteps.clear();
  if (inInfo->Has(vtkStreamingDemandDrivenPipeline::TIME_STEPS())) {
    const int n = inInfo->Length(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
    const double* t = inInfo->Get(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
    TimeSteps.assign(t, t + n);
    outInfo->Set(vtkStreamingDemandDrivenPipeline::TIME_STEPS(), t, n);
  }
  if (inInfo->Has(vtkStreamingDemandDrivenPipeline::TIME_RANGE()))
    outInfo->CopyEntry(inInfo, vtkStreamingDemandDrivenPipeline::TIME_RANGE());
  return 1;
}

// Builds the list of times in a fixed order: the step shown, then the previous step, then the
// reference step, the last two only where they apply. The flags are reset on every call, because
// they describe this request alone.
int vtkSabreStepDifferences::RequestUpdateExtent(vtkInformation*,
                                                 vtkInformationVector** inputVector,
                                                 vtkInformationVector* outputVector) {
  vtkInformation* inInfo = inputVector[0]->GetInformationObject(0);
  vtkInformation* outInfo = outputVector->GetInformationObject(0);
  Current = 0;
  WithPrevious = WithReference = false;
  const bool timeAsked = outInfo->Has(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP());
  if (TimeSteps.empty()) {
    // No time steps: one data set, its own first step. The pipeline still needs one time to
    // ask for; the input has the same data at any.
    const double t =
        timeAsked ? outInfo->Get(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP()) : 0.0;
    inInfo->Set(vtkMultiTimeStepAlgorithm::UPDATE_TIME_STEPS(), &t, 1);
    return 1;
  }
  const int n = static_cast<int>(TimeSteps.size());
  if (timeAsked) {
    // The step shown: the last one at or before the time asked for.
    const double t = outInfo->Get(vtkStreamingDemandDrivenPipeline::UPDATE_TIME_STEP());
    // upper_bound finds the first step after t, so one less is the last step at or before it; the
    // steps must be in ascending order. With steps 0, 10, 20, a request for 15 gives 2 - 1 = 1,
    // the step at 10. A time before the first step gives -1, which the next line raises to 0.
    Current = static_cast<int>(std::upper_bound(TimeSteps.begin(), TimeSteps.end(), t) -
                               TimeSteps.begin()) -
              1;
    Current = std::max(Current, 0);
  }
  // A negative LastStep means the last step of the input, and one that is too large is cut to it.
  const int last = LastStep < 0 ? n - 1 : std::min(LastStep, n - 1);
  std::vector<double> times{TimeSteps[Current]};
  if (Current > 0) {
    times.push_back(TimeSteps[Current - 1]);
    WithPrevious = true;
  }
  // With five steps, reference 1 and last 3, only steps 2 and 3 get a cumulative difference. A
  // reference outside the list is merely skipped here; Execute reports it as an error.
  if (ReferenceStep >= 0 && ReferenceStep < n && Current > ReferenceStep && Current <= last) {
    // When the previous step is also the reference, its time is listed twice on purpose: step 1
    // with reference 0 asks for steps 1, 0 and 0, so that each role keeps its own position.
    times.push_back(TimeSteps[ReferenceStep]);
    WithReference = true;
  }
  inInfo->Set(vtkMultiTimeStepAlgorithm::UPDATE_TIME_STEPS(), times.data(),
              static_cast<int>(times.size()));
  return 1;
}

namespace {

// The one-component point or cell array `name` of a data set and the attributes it is in.
vtkDataArray* FindArray(vtkDataSet* ds, const std::string& name, bool& cells) {
  // Point data wins when both associations hold the name. If neither does, the result is null and
  // cells is true, so test the pointer before using the flag. The number of components is tested
  // in Execute.
  if (vtkDataArray* a = ds->GetPointData()->GetArray(name.c_str())) {
    cells = false;
    return a;
  }
  cells = true;
  return ds->GetCellData()->GetArray(name.c_str());
}

}  // namespace

int vtkSabreStepDifferences::Execute(vtkInformation*,
                                     const std::vector<vtkSmartPointer<vtkDataObject>>& inputs,
                                     vtkInformationVector* outputVector) {
  vtkDataObject* output = vtkDataObject::GetData(outputVector, 0);
  if (inputs.empty() || !inputs[0] || !output) return 0;
  const int n = static_cast<int>(TimeSteps.size());
  // Without time steps there is no reference to check, and both differences are zero.
  if (n > 0 && (ReferenceStep < 0 || ReferenceStep >= n)) {
    vtkErrorMacro(<< "The reference step " << ReferenceStep << " is not a time step of the input "
                  << "(0 to " << n - 1 << ").");
    return 0;
  }
  // inputs[0] is the step shown; next moves past an entry only when its flag is set, matching the
  // order of the request. With both flags the previous step is inputs[1] and the reference
  // inputs[2]. If an input is missing, its list stays empty and the lookup of its array reports
  // the error.
  size_t next = 1;
  const std::vector<vtkDataSet*> previous = WithPrevious && next < inputs.size()
                                                ? sabre_pv::Leaves(inputs[next++])
                                                : std::vector<vtkDataSet*>();
  const std::vector<vtkDataSet*> reference = WithReference && next < inputs.size()
                                                 ? sabre_pv::Leaves(inputs[next++])
                                                 : std::vector<vtkDataSet*>();

  // A data set of no points and cells (an empty block, or the piece of a process that holds
  // none) is passed on. In composite data a block without an array is passed on without its
  // differences (a warning says so); no block with it is an error.
  const size_t numNames = ArrayNames.size();
  std::vector<int> with(numNames, 0), without(numNames, 0);
  std::vector<std::string> firstWithout(numNames);
  // Blocks of different steps are paired by index alone, so this traversal and Leaves must number
  // the blocks alike, and the block structure must be the same in all the steps used.
  const bool ok = sabre_pv::ForEachDataSet(
      inputs[0], output, [&](vtkDataSet* in, vtkDataSet* out, const std::string& where, int index) {
        if (in->GetNumberOfPoints() == 0 && in->GetNumberOfCells() == 0) return true;
        const std::string of = where.empty() ? std::string() : " of " + where;
        vtkDataSet* prev = WithPrevious && index < static_cast<int>(previous.size())
                               ? previous[static_cast<size_t>(index)]
                               : nullptr;
        vtkDataSet* ref = WithReference && index < static_cast<int>(reference.size())
                              ? reference[static_cast<size_t>(index)]
                              : nullptr;
        for (size_t j = 0; j < numNames; ++j) {
          const std::string& name = ArrayNames[j];
          bool cells = false;
          vtkDataArray* now = FindArray(in, name, cells);
          // A non-empty where marks a block of composite data, for which a missing array is only
          // counted here and judged after the traversal. For a single data set the test below
          // makes it an error at once.
          if (!now && !where.empty()) {
            // The count rises for each such block, but only the first one's name is kept for the
            // message.
            if (without[j]++ == 0) firstWithout[j] = where;
            continue;
          }
          if (!now) {
            vtkErrorMacro(<< "The input" << of << " has no point or cell array '" << name
                          << "' to difference.");
            return false;
          }
          if (now->GetNumberOfComponents() != 1) {
            vtkErrorMacro(<< "The array '" << name << "'" << of << " has "
                          << now->GetNumberOfComponents()
                          << " components; only arrays of one component are differenced.");
            return false;
          }
          ++with[j];
          const vtkIdType count = now->GetNumberOfTuples();
          // The same array of another step, of the same size.
          auto same = [&](vtkDataSet* other, const char* which) -> vtkDataArray* {
            bool otherCells = false;
            vtkDataArray* a = other ? FindArray(other, name, otherCells) : nullptr;
            // The association is compared as well as the size, because point and cell arrays can
            // have equal lengths and would then be subtracted across unrelated places. Values are
            // paired by index, so the numbering of points or cells must not change between steps.
            if (!a || otherCells != cells || a->GetNumberOfTuples() != count) {
              vtkErrorMacro(<< "The " << which << " step has no array '" << name << "'" << of
                            << " of " << count << " values.");
              return nullptr;
            }
            return a;
          };
          vtkNew<vtkDoubleArray> step, cumulative;
          step->SetName(("D_" + name + "_S").c_str());
          cumulative->SetName(("D_" + name + "_C").c_str());
          step->SetNumberOfTuples(count);
          cumulative->SetNumberOfTuples(count);
          // SetNumberOfTuples leaves the values undefined. The zeros are the final result wherever
          // no previous or reference step applies.
          step->FillValue(0.0);
          cumulative->FillValue(0.0);
          if (WithPrevious) {
            vtkDataArray* before = same(prev, "previous");
            if (!before) return false;
            // marker_difference is used instead of a plain minus so that a no-value marker on
            // either side stays a marker and does not turn into a large false difference.
            for (vtkIdType i = 0; i < count; ++i)
              step->SetValue(
                  i, marker_difference(now->GetComponent(i, 0), before->GetComponent(i, 0)));
          }
          if (WithReference) {
            vtkDataArray* base = same(ref, "reference");
            if (!base) return false;
            for (vtkIdType i = 0; i < count; ++i)
              cumulative->SetValue(
                  i, marker_difference(now->GetComponent(i, 0), base->GetComponent(i, 0)));
          }
          vtkDataSetAttributes* attributes =
              cells ? static_cast<vtkDataSetAttributes*>(out->GetCellData())
                    : static_cast<vtkDataSetAttributes*>(out->GetPointData());
          // Both arrays are added in every step, zeros included, so the set of arrays does not
          // change as the time moves. The attributes hold their own references, which outlive the
          // vtkNew handles of this pass.
          attributes->AddArray(step);
          attributes->AddArray(cumulative);
        }
        return true;
      });
  if (!ok) return 0;
  // Summed up after the traversal, so that there is one message per array and not one per block.
  // Three blocks without it, the first named A, read "A and 2 other block(s)".
  for (size_t j = 0; j < numNames; ++j) {
    if (without[j] == 0) continue;
    const std::string which =
        without[j] == 1
            ? firstWithout[j]
            : firstWithout[j] + " and " + std::to_string(without[j] - 1) + " other block(s)";
    // Reached only if some block lacked the array, so an input of nothing but empty blocks passes
    // without an error.
    if (with[j] == 0) {
      vtkErrorMacro(<< "No block of the input has the point or cell array '" << ArrayNames[j]
                    << "' (" << which << "): choose arrays that the input holds.");
      return 0;
    }
    vtkWarningMacro(<< "No array '" << ArrayNames[j] << "' in " << which << ": passed on without D_"
                    << ArrayNames[j] << "_S and D_" << ArrayNames[j] << "_C.");
  }
  // Stamps the output with the time of the step used, not the time asked for: with steps 0, 10,
  // 20, a request for 15 is stamped 10.
  if (n > 0) output->GetInformation()->Set(vtkDataObject::DATA_TIME_STEP(), TimeSteps[Current]);
  return 1;
}
