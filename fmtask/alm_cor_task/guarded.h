// The catch of the correlation task's exported operations, shared by its aspect files.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstdint>

#include "common/fm_trace.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

// The usual texts of a caught CORBA system exception and of any other exception.
constexpr const char* kCorbaCaught = "throw CORBA::SystemException!";
constexpr const char* kOtherCaught = "throw some exception";

// Runs an exported operation's work: an exception ends it with FM_EXCEPTION after a level-5 trace,
// one text for a CORBA system exception and one for anything else.
template <class Work>
int32_t Guarded(const char* corbaTrace, const char* otherTrace, Work work) {
    try {
        return work();
    } catch (const CORBA::SystemException&) {
        FMTRACE(TRACE_ERROR, "%s", corbaTrace);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s", otherTrace);
    }
    return FM_EXCEPTION;
}

}  // namespace Norvfm
