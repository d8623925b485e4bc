// The auto-acknowledge rules.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fm_client/alm_record.h"
#include "fm_common/field_cond.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// Auto-acknowledge rule kinds.
enum { AUTO_ACK_PERIODIC = 1 };

// One auto-acknowledge rule: its kind, id and timing, the alarm conditions it selects by, a remark.
struct AutoAckAttr_t {
    int32_t type = 0;  // AUTO_ACK_PERIODIC, ...
    int32_t ruleId = 0;
    int32_t delayTime = 0;
    int32_t enabled = 0;
    int32_t startTime = 0;  // seconds after midnight
    std::list<FieldCond_t> conditions;
    std::string remark;
};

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
    // Overwrites the text with the configured start time of the periodic auto-acknowledgement
    // ("HH:MM"; "01:00" unless configured otherwise).
    virtual void getAutoAckStartTime(std::string& startTime);
    // True when a rule of the kind exists.
    virtual bool hasAutoAckRule(int32_t type);
    // A rule id not handed out before (1, 2, ...).
    virtual int32_t allocateRuleId();

    // --- stand-in control (tests, example host) ---
    // Rules, set by the host or a test; none by default.
    void SetRealTimeRule(Rule rule);
    void SetDelayTimeRule(Rule rule);
    // The start time getAutoAckStartTime gives, as stored (not checked).
    void SetAutoAckStartTime(const std::string& startTime);
    // Stored rules, which hasAutoAckRule looks at; none by default.
    void AddAutoAckRule(const AutoAckAttr_t& rule);
    std::vector<AutoAckAttr_t> AutoAckRules() const;

  private:
    mutable std::mutex m_mutex;
    Rule m_realTime;
    Rule m_delayTime;
    std::string m_startTime = "01:00";
    std::vector<AutoAckAttr_t> m_rules;
    int32_t m_lastRuleId = 0;
};

}  // namespace Norvfm
