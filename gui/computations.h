// The loads and computations the dialog runs: their declarations live with them in compute/.
#pragma once

#include "common/numerics.h"
#include "compute/coulomb.h"
#include "compute/extsurface.h"
#include "compute/fp.h"
#include "compute/general.h"
#include "compute/intsurface.h"
#include "compute/slip.h"
#include "compute/stress.h"
#include "compute/tvd.h"
