// The auto-acknowledge rules.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API QVFMAutoAckAlarm {
  public:
    using Rule = std::function<bool(const AlmRecord_t&)>;

    virtual ~QVFMAutoAckAlarm();
    FMHOST_SERVICE(QVFMAutoAckAlarm, instance);

    // The alarm is to be acknowledged at once (when it is cleared).
    virtual bool needRealTimeAck(const AlmRecord_t& alarm);
    // The alarm's delayed acknowledgement is due.
    virtual bool needDelayTimeAck(const AlmRecord_t& alarm);
    virtual void delMO(const std::string& oid);

    // --- stand-in control (tests, example host) ---
    // Rules, set by the host or a test; none by default.
    void SetRealTimeRule(Rule rule);
    void SetDelayTimeRule(Rule rule);

  private:
    std::mutex m_mutex;
    Rule m_realTime;
    Rule m_delayTime;
};

}  // namespace Norvfm
