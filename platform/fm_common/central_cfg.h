// The central configuration: text values by path and key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CCentralCfg {
  public:
    virtual ~CCentralCfg();
    FMHOST_SERVICE(CCentralCfg, instance);

    // FM_OK and the value when the key exists; FM_FAIL otherwise (value unchanged).
    virtual int32_t GetParamValue(const std::string& path, const std::string& key, std::string& value);
    // The two NE-deletion flags: delete the NE's alarm log and event log records.
    virtual int32_t getDelNePolicy(bool& bDeleteAlarmLog, bool& bDeleteEventLog);

    // --- stand-in control (tests, example host) ---
    // Settings, written by the host or a test.
    void SetParamValue(const std::string& path, const std::string& key, const std::string& value);
    void RemoveParamValue(const std::string& path, const std::string& key);
    void SetDelNePolicy(bool bDeleteAlarmLog, bool bDeleteEventLog, int32_t result);

  private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::string> m_values;
    bool m_deleteAlarmLog = true;
    bool m_deleteEventLog = true;
    int32_t m_delNePolicyResult = 33000;
};

}  // namespace Norvfm
