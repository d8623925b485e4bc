// The alarm statistics service: counts the alarms a condition selects by a statistic item. The task
// library only passes the request through, so the stand-in answers as a test scripts it and keeps
// what each call was given.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fm_persistence/alarm_query.h"
#include "fmhost_export.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace Norvfm {

// What is counted.
struct StatItem_t {
    int32_t itemType = 0;
    std::string field;
};

// The counts of a statistic of the first form.
struct StatRlt_t {
    std::vector<int32_t> counts;
};

// The counts of a statistic of the second form, per item value.
struct StatItemRec_t {
    std::vector<std::string> values;
    std::vector<int32_t> counts;
};

class FMHOST_API CAlmStatistic {
  public:
    virtual ~CAlmStatistic();
    FMHOST_SERVICE(CAlmStatistic, Instance);

    // The first form, with two numbers of the statistic's own; fills the result.
    virtual int32_t Statistic(int32_t userId, const StatItem_t& item, const TargetConditionCode& condition,
                              StatRlt_t& result, int first, int second);
    // The second form, with a list of flags and a number of the statistic's own.
    virtual int32_t Statistic(int32_t userId, const StatItem_t& item, const TargetConditionCode& condition,
                              StatItemRec_t& result, std::list<char> flags, int last);

    // --- stand-in control (tests, example host) ---
    // What every call returns and fills in.
    void Script(int32_t code, const StatRlt_t& result, const StatItemRec_t& itemResult);
    // One call as it was given; `form` 1 or 2, `first`/`second` the two numbers of the first form,
    // `second` the last number of the second one.
    struct Call {
        int form;
        int32_t userId;
        StatItem_t item;
        TargetConditionCode condition;
        int first;
        int second;
        std::list<char> flags;
    };
    std::vector<Call> Calls() const;

  private:
    mutable std::mutex m_mutex;
    int32_t m_code = FM_OK;
    StatRlt_t m_result;
    StatItemRec_t m_itemResult;
    std::vector<Call> m_calls;
};

}  // namespace Norvfm
