// Export macro of the task library: only what carries it is in the library's export table.
#pragma once

#define FMTASK_API __attribute__((visibility("default")))
