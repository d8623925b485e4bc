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
};

}  // namespace Norvfm
