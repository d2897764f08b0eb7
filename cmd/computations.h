// The load steps and command variants of the computations that the macro commands run; each
// reports whether it did what it was asked. Their declarations live with them in compute/.
#pragma once

#include "compute/coulomb.h"
#include "compute/extsurface.h"
#include "compute/fp.h"
#include "compute/general.h"
#include "compute/intsurface.h"
#include "compute/pore_pressure.h"
#include "compute/slip.h"
#include "compute/slip_probability.h"
#include "compute/stress.h"
#include "compute/tvd.h"
