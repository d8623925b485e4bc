// The example host's walks through the task library, one per area. Each returns its number of
// failed checks.
#pragma once

// Starts the correlation task with the configured number of engines, feeds alarms into the
// engines' input sides, collects them from the output side and stops in the host's order.
int RunCorrelationDemo();
