// The ADMC-rule store: the set of alarm types that have ADMC rules.
//
// `manageADMCConfig` with operation type 111 adds the listed types; every other type removes the
// listed types, or every stored type when the list is empty. A type a test marks failing is filed
// in the caller's failure map under its code and left as it was; the result is the batch result of
// this call's filings over the types given.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

namespace host {

// One change as the store was given it.
struct ADMCCall {
    long opType = 0;
    std::vector<AlarmInfo_t> alarms;
};

}  // namespace host

class FMHOST_API CADMCConfigMgr {
  public:
    // The operation type that adds rules.
    static constexpr long ADD_ADMC_CONFIG = 111;

    virtual ~CADMCConfigMgr();
    FMHOST_SERVICE(CADMCConfigMgr, instance);

    // Appends the alarm types that have ADMC rules, in alarm-type order; FM_OK.
    virtual int32_t getADMCRules(std::list<AlarmInfo_t>& alarms) const;
    virtual int32_t manageADMCConfig(long opType, const std::list<AlarmInfo_t>& alarms,
                                     AlmFailMap_t& failMap) const;

    // --- stand-in control (tests, example host) ---
    void Put(const AlarmInfo_t& alarm);
    // manageADMCConfig refuses the type with the code from now on.
    void FailManage(const AlarmInfo_t& alarm, int32_t code);
    std::vector<AlarmInfo_t> Stored() const;
    std::vector<host::ADMCCall> Calls() const;

  private:
    mutable std::mutex m_mutex;
    // The host's operations are const members over a shared store.
    mutable std::set<AlarmInfo_t> m_rules;
    std::map<AlarmInfo_t, int32_t> m_failures;
    mutable std::vector<host::ADMCCall> m_calls;
};

}  // namespace Norvfm
