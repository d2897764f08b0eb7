// Compiled with the add-ons' include path: minihost's headers are not there.
#include "host/tecutil.h"
#include "minihost/host_state.h"
