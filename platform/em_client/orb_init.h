// The ORB of the host process. omniORB sets up its code sets in ORB_init, and copying an Any that
// holds a string or a sequence before that crashes; so every host class that makes or copies an Any
// calls InitORB first (the event base does it in every constructor). The ORB opens no endpoint: no
// object adapter is ever activated.
#pragma once

#include <omniORB4/CORBA.h>

#include "fmhost_export.h"

namespace Norvem {

// Initialises the ORB on the first call (thread-safe); later calls only return it.
FMHOST_API CORBA::ORB_ptr InitORB();

}  // namespace Norvem
