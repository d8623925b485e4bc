// The settings service: typed settings of the alarm service.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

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

    // --- stand-in control (tests, example host) ---
    // Settings, written by the host or a test.
    void setCorEngineNum(int count) { m_corEngineNum = count; }
    void setC1ValueRuleExistTime(int32_t seconds) { m_c1ExistTime = seconds; }
    void setNeedFilterByNE(bool on) { m_needFilterByNE = on; }
    void setSendCorAlmToNBFlag(bool on) { m_sendCorAlmToNB = on; }
    void setAlmListLockFunc(bool on) { m_almListLock = on; }

  private:
    std::atomic<int> m_corEngineNum{4};
    std::atomic<int32_t> m_c1ExistTime{300};
    std::atomic<bool> m_needFilterByNE{false};
    std::atomic<bool> m_sendCorAlmToNB{false};
    std::atomic<bool> m_almListLock{true};
};

}  // namespace Norvfm
