#include "call_holds.h"

#include "common_log/trace_client.h"

namespace Norvfm {
namespace host {

constexpr std::chrono::milliseconds CallHolds::kHoldBound;

void CallHolds::Hold(const std::string& key) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_held.insert(key);
}

void CallHolds::Release(const std::string& key) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_held.erase(key);
    }
    m_cond.notify_all();
}

void CallHolds::ReleaseAll() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_held.clear();
    }
    m_cond.notify_all();
}

bool CallHolds::WaitHeld(const std::string& key, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, bound, [&] { return m_waiting[key] > 0; });
}

void CallHolds::Pass(const std::string& key) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_held.count(key) == 0) return;
    ++m_waiting[key];
    m_cond.notify_all();
    const bool released = m_cond.wait_for(lock, kHoldBound, [&] { return m_held.count(key) == 0; });
    --m_waiting[key];
    if (!released)
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_WARNING, "host: call held on %s was never released",
                           key.c_str());
}

}  // namespace host
}  // namespace Norvfm
