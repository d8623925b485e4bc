// What every exported operation of the configuration facade shares: its function-trace scope, and
// no exception leaving it.
#pragma once

#include "common/fm_trace.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

// Runs an operation's work; an exception is traced at level 5 with the operation's own text and
// answered with FM_EXCEPTION.
template <class Work>
int GuardedCall(const char* exceptionTrace, Work work) {
    try {
        return work();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s", exceptionTrace);
        return FM_EXCEPTION;
    }
}

// The same inside the operation's function-trace scope.
template <class Work>
int GuardedOperation(const char* scope, const char* exceptionTrace, Work work) {
    FuncTraceWrapper trace(scope);
    return GuardedCall(exceptionTrace, work);
}

}  // namespace Norvfm
