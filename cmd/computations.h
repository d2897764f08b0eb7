// The load steps and command variants of the computations that the macro commands run; each
// reports whether it did what it was asked. Their declarations live with them in compute/.
#pragma once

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
