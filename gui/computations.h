// The loads and computations as the dialog runs them, and the dialog's port that the
// computations signal through (common/run_context.h). Each Calculate_DlgN or Load_DlgN runs the
// computation of compute/ with the dialog's run context; the port turns the computation's
// signals into the button texts, sensitivities and page refreshes of the page.
#pragma once

#include <cstdint>

#include "common/geo_frame.h"
#include "common/run_context.h"
#include "compute/coulomb.h"
#include "compute/external_surfaces.h"
#include "compute/fracture_potential.h"
#include "compute/geo_coordinates.h"
#include "compute/internal_surfaces.h"
#include "compute/pore_pressure.h"
#include "compute/slip_probability.h"
#include "compute/slip_tendency.h"
#include "compute/stress.h"
#include "compute/tvd.h"

// The run context of the interactive add-on, with the dialog's port.
RunContext DialogRun();

// Page 1: geo-coordinates (the button callback shows the button running), topography load and
// true vertical depth.
void Calculate_Dlg11();
bool Load_Dlg1();
void Calculate_Dlg12();
// Page 2: stress attributes on the geo frame as last built.
void Calculate_Dlg2();
// Page 3: fracture potential, uniform (page 3 read first) and per material.
void Calculate_Dlg31();
bool Load_Dlg3();
void Calculate_Dlg32();
// Pages 4 and 5: Coulomb failure stress, slip and dilation tendency.
void Calculate_Dlg4();
void Calculate_Dlg5();
// Page 6: internal surface load and computation, fault slip between the two listed surfaces.
bool Load_Dlg61();
bool Calculate_Dlg61();
bool Calculate_Dlg62();
// Page 7: external surface and polyline.
bool Load_Dlg71();
bool Load_Dlg72();
bool Calculate_Dlg71();
bool Calculate_Dlg72();
// Page 8: pore pressure and effective stress; the probability of slip with the parameters of
// its frame (SlipSettingsOfPage).
void Calculate_Dlg8();
bool Calculate_Dlg82();

// Fills a dialog list with the names of the internal surfaces; selects the given item and
// scrolls it to the top when the list holds two items or more.
void Fault_to_List(int32_t list, int32_t item);
