// The settings service: typed settings of the alarm service.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CNorvSettingOP {
  public:
    virtual ~CNorvSettingOP();
    FMHOST_SERVICE(CNorvSettingOP, instance);

    // Number of correlation engines.
    virtual int getCorEngineNum();
    // How long (seconds) a pending NE FDN change still applies to arriving alarms.
    virtual int32_t getC1ValueRuleExistTime();
    // Whether deleted NEs are filtered (their deletions kept and re-issued for a while).
    virtual bool isNeedFilterByNE();
    // Whether raised correlated alarms are sent to the northbound interface.
    virtual bool getSendCorAlmToNBFlag();
    // Whether operators may lock alarm lists.
    virtual bool enableAlmListLockFunc() const;
    // Whether duration alarms are rebuilt periodically.
    virtual bool supportDynamicDuration();
    // Whether correlated alarms are raised periodically; the period of that check (seconds); how
    // long (seconds) a raised correlated alarm waits to be cleared.
    virtual bool getRaiseCorAlmFlag();
    virtual int32_t getRaiseCorAlmChkInterval();
    virtual int32_t getRaiseCorAlmClearPeriod();
    // The NE filter cycle (seconds): how often deleted NEs are issued again.
    virtual int32_t getFilterNECycle();

    // Stored settings of the operator; each FM_OK when stored or read.
    // The lifetime of the merged alarm lists; the unit is the consumer's.
    virtual int32_t setAlmListExpireTime(int32_t expireTime);
    // The NE automatic-synchronisation attributes, kept in the database as one list; the read
    // replaces the caller's list with the stored one.
    virtual int32_t setNESynAttr(const std::list<FMNameValue_t>& attrs);
    virtual int32_t getNESynAttr(std::list<FMNameValue_t>& attrs);
    // The LCT synchronisation switch (1 = on).
    virtual int32_t setLctSyncSwitch(int on);
    virtual int32_t getLctSyncSwitch(int& on);

    // --- stand-in control (tests, example host) ---
    // Settings, written by the host or a test.
    void setCorEngineNum(int count) { m_corEngineNum = count; }
    void setC1ValueRuleExistTime(int32_t seconds) { m_c1ExistTime = seconds; }
    void setNeedFilterByNE(bool on) { m_needFilterByNE = on; }
    void setSendCorAlmToNBFlag(bool on) { m_sendCorAlmToNB = on; }
    void setAlmListLockFunc(bool on) { m_almListLock = on; }
    void setSupportDynamicDuration(bool on) { m_dynamicDuration = on; }
    void setRaiseCorAlmFlag(bool on) { m_raiseCorAlm = on; }
    void setRaiseCorAlmChkInterval(int32_t seconds) { m_raiseCorAlmInterval = seconds; }
    void setRaiseCorAlmClearPeriod(int32_t seconds) { m_raiseCorAlmClearPeriod = seconds; }
    void setFilterNECycle(int32_t seconds) { m_filterNECycle = seconds; }
    // What the operator's settings hold now.
    int32_t AlmListExpireTime() const { return m_almListExpireTime; }
    std::list<FMNameValue_t> NESynAttrs() const;
    int LctSyncSwitch() const { return m_lctSyncSwitch; }

  private:
    std::atomic<int> m_corEngineNum{4};
    std::atomic<int32_t> m_c1ExistTime{300};
    std::atomic<bool> m_needFilterByNE{false};
    std::atomic<bool> m_sendCorAlmToNB{false};
    std::atomic<bool> m_almListLock{true};
    std::atomic<int32_t> m_almListExpireTime{0};
    std::atomic<int> m_lctSyncSwitch{0};
    mutable std::mutex m_attrMutex;  // guards m_neSynAttrs
    std::list<FMNameValue_t> m_neSynAttrs;
    std::atomic<bool> m_dynamicDuration{false};
    std::atomic<bool> m_raiseCorAlm{false};
    std::atomic<int32_t> m_raiseCorAlmInterval{300};
    std::atomic<int32_t> m_raiseCorAlmClearPeriod{3600};
    std::atomic<int32_t> m_filterNECycle{1800};
};

}  // namespace Norvfm
