#include "common_log/trace_client.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace Norvfm {
namespace {

struct Sink {
    std::mutex mutex;
    std::deque<TraceRecord> records;
    size_t capacity = 20000;
    std::atomic<bool> functionTrace{false};
    int stderrLevel = 0;  // 0 = off
    std::atomic<int> sinkLevel{0};

    Sink() {
        if (const char* level = std::getenv("FMTASK_TRACE_LEVEL")) stderrLevel = std::atoi(level);
        if (std::getenv("FMTASK_FUNC_TRACE")) functionTrace = true;
    }
};

Sink& sink() {
    static Sink* instance = new Sink;  // used until the process ends
    return *instance;
}

}  // namespace

void TraceClient::Trace(int module, int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VTrace(module, level, format, args);
    va_end(args);
}

void TraceClient::VTrace(int module, int level, const char* format, va_list args) {
    Sink& s = sink();
    const bool toStderr = s.stderrLevel > 0 && level >= s.stderrLevel;
    const bool toSink = level >= s.sinkLevel.load(std::memory_order_relaxed);
    if (!toStderr && !toSink) return;
    char buffer[1024];
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    std::string text;
    if (needed < 0) {
        text = format;
    } else if (static_cast<size_t>(needed) < sizeof buffer) {
        text.assign(buffer, static_cast<size_t>(needed));
    } else {
        text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(needed));
    }
    if (toStderr) std::fprintf(stderr, "[%d:%d] %s\n", module, level, text.c_str());
    if (!toSink) return;
    std::lock_guard<std::mutex> guard(s.mutex);
    s.records.push_back(TraceRecord{module, level, std::move(text)});
    while (s.records.size() > s.capacity) s.records.pop_front();
}

std::vector<TraceRecord> TraceClient::Records() {
    std::lock_guard<std::mutex> guard(sink().mutex);
    return std::vector<TraceRecord>(sink().records.begin(), sink().records.end());
}

size_t TraceClient::Count(int level, const std::string& needle) {
    std::lock_guard<std::mutex> guard(sink().mutex);
    size_t count = 0;
    for (const TraceRecord& record : sink().records)
        if ((level == 0 || record.level == level) && record.text.find(needle) != std::string::npos) ++count;
    return count;
}

void TraceClient::ClearSink() {
    std::lock_guard<std::mutex> guard(sink().mutex);
    sink().records.clear();
}

void TraceClient::SetSinkCapacity(size_t records) {
    std::lock_guard<std::mutex> guard(sink().mutex);
    sink().capacity = records == 0 ? 1 : records;
    while (sink().records.size() > sink().capacity) sink().records.pop_front();
}

void TraceClient::SetSinkLevel(int level) {
    sink().sinkLevel = level;
}

void TraceClient::SetFunctionTrace(bool on) {
    sink().functionTrace = on;
}

bool TraceClient::FunctionTrace() {
    return sink().functionTrace;
}

FuncTraceWrapper::FuncTraceWrapper(const char* scope) : m_scope(scope), m_on(TraceClient::FunctionTrace()) {
    if (m_on) TraceClient::Trace(FM_TRACE_MODULE, TRACE_DETAIL, "%s enter", m_scope);
}

FuncTraceWrapper::~FuncTraceWrapper() {
    if (m_on) TraceClient::Trace(FM_TRACE_MODULE, TRACE_DETAIL, "%s leave", m_scope);
}

}  // namespace Norvfm
