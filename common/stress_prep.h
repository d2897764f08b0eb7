// Derived stress attributes on zones the add-ons create: which of them exist in the data set,
// whether a variable is one of them, and their recomputation from a zone's stress components
// (angles and ratios do not interpolate, so they are recomputed rather than interpolated).
#pragma once

#include <cstdint>

#include "common/stress_kernels.h"

// Size of the existence table: element i belongs to kStressResults[i], so the table grows
// with the list of attributes.
constexpr int kExistTableSize = kNumStressResults;

// Sets the element of each derived stress attribute to 1 when a variable of that name exists,
// else 0. Returns how many exist.
int Get_exist_var_(int32_t table[kExistTableSize]);

// True when the variable number is that of an existing derived stress attribute.
bool Index_exist(int32_t var);

// Recomputes, at nodes 1 .. numNodes of the zone, every attribute whose element is set, from the
// zone's stress components times gl_stress_scale in the geo frame as last built.
void Recalculate_Stress(int32_t zone, int64_t numNodes, const int32_t table[kExistTableSize]);
