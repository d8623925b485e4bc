// Trace output of the task library: every unit writes under module 16.
#pragma once

#include "common_log/trace_client.h"

#define FMTRACE(level, ...) ::Norvfm::TraceClient::Trace(::Norvfm::FM_TRACE_MODULE, (level), __VA_ARGS__)
