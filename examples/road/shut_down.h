// The library's shutdown in the host's order, in one place: the example road, the tests' fixture
// and the benchmark all end with it. Safe to call at any time, any number of times and from several
// threads at once (one runs at a time): each step acts only on what exists.
#pragma once

#include <functional>

namespace Norvfm {

struct ShutDownSteps {
    // Called after the persistence buffer's wakeUpThread and before its destroy: the host joins
    // its persistence consumer here.
    std::function<void()> joinPersistConsumer;
    // Called last: singletons the library keeps inside (not exported), which only a build linked
    // with the library's objects can release.
    std::function<void()> releaseInternal;
};

// Sets the service flag to stopping, then releases, in this order: the twelve timers (each
// unregistered, then destroyed), the system-event dispatcher, the NE-synchronisation and
// security-event tasks the host constructed (their exported pointers cleared, then the tasks
// deleted), the receive task (its stop sets every engine buffer's exit flag), the correlation task
// (after every engine buffer's exit flag is set, also when there was no receive task), the
// MO-delete task, the deleted-MO buffers, the rule-action registry (fini, then Destroy), the
// auto-confirm task (its runs use the operation task), the operation task, the configuration
// facade, the persistence buffer (wakeUpThread, the consumer joined, destroy), then the internal
// singletons; finally gives the service flag back the value it had.
void ShutDownLibrary(const ShutDownSteps& steps = ShutDownSteps());

}  // namespace Norvfm
