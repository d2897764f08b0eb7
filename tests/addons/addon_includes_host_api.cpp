// Compiled with the add-ons' include path: the host's declarations and the shared add-on code
// are there.
#include "common/globals.h"
#include "host/tecutil.h"
