// The stop check of loops and passes.
#pragma once

namespace Norvfm {

// True while the service is stopping, with no trace: for callers that trace their own text.
bool ServiceStopping();

// True while the service is stopping; then traces "<function>, the system is stopping!" at level 5.
bool IsSystemStopping(const char* function);
// The same check without the trace, for lookups that must not bring a singleton back at stop.
bool ServiceStopping();

}  // namespace Norvfm
