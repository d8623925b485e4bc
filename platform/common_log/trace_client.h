// Trace output. Every unit of the task library writes under module 16 at levels 5 (errors, caught
// exceptions), 4 (warnings), 3 (progress) and 2 (detail). Records go to a bounded in-memory sink
// that tests search and, when FMTASK_TRACE_LEVEL is set, those at or above that level to stderr.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fmhost_export.h"

namespace Norvfm {

constexpr int FM_TRACE_MODULE = 16;

enum { TRACE_DETAIL = 2, TRACE_PROGRESS = 3, TRACE_WARNING = 4, TRACE_ERROR = 5 };

struct TraceRecord {
    int module;
    int level;
    std::string text;
};

class FMHOST_API TraceClient {
  public:
    static void Trace(int module, int level, const char* format, ...) FMHOST_PRINTF(3, 4);
    static void VTrace(int module, int level, const char* format, va_list args);

    // --- stand-in control (tests, example host) ---
    // The sink keeps the newest records up to its capacity.
    static std::vector<TraceRecord> Records();
    // Records of that level (0 = any) whose text contains the needle.
    static size_t Count(int level, const std::string& needle);
    static bool Contains(int level, const std::string& needle) { return Count(level, needle) > 0; }
    static void ClearSink();
    static void SetSinkCapacity(size_t records);
    // Records below that level are neither formatted nor kept (0, the default: every level is kept);
    // a host that does not read the sink sets it so traces on its hot paths cost only the test.
    static void SetSinkLevel(int level);
    // Function-trace scopes write "<scope> enter"/"<scope> leave" at level 2 only when switched on
    // (they sit on hot paths).
    static void SetFunctionTrace(bool on);
    static bool FunctionTrace();
};

// Function-trace scope named after the function ("CAlmRecTask::ProcessTask").
class FMHOST_API FuncTraceWrapper {
  public:
    explicit FuncTraceWrapper(const char* scope);
    ~FuncTraceWrapper();
    FuncTraceWrapper(const FuncTraceWrapper&) = delete;
    FuncTraceWrapper& operator=(const FuncTraceWrapper&) = delete;

  private:
    const char* m_scope;
    bool m_on;
};

}  // namespace Norvfm
