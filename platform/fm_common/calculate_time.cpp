#include "fm_common/calculate_time.h"

#include "common_log/trace_client.h"

namespace Norvfm {

CCalculateTime::CCalculateTime(const std::string& name, int32_t handleNum)
    : m_name(name), m_handleNum(handleNum), m_start(std::chrono::steady_clock::now()) {}

CCalculateTime::~CCalculateTime() {
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_DETAIL, "%s, handled %d in %lld us", m_name.c_str(),
                       m_handleNum, micros);
}

}  // namespace Norvfm
