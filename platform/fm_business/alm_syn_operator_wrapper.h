// The alarm-synchronisation operator: synchronises the alarms of one NE with the device.
//
// The stand-in answers per NE FDN as a test scripts it (a code, or a throw), records each call (the
// token only as the user it belongs to) and can hold a call, keyed by the FDN, until the test
// releases it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FM.hh"
#include "call_holds.h"
#include "fmhost_export.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API QVFMAlmSynOperatorWrapper {
  public:
    virtual ~QVFMAlmSynOperatorWrapper();
    FMHOST_SERVICE(QVFMAlmSynOperatorWrapper, instance);

    // Synchronises the NE's alarms; FM_OK or the failure's code. May throw.
    static int32_t OnlyOneNeSyn(const FM::ITOpInfo& opInfo, const std::string& neFdn, int flag);
    virtual int32_t synOneNe(const FM::ITOpInfo& opInfo, const std::string& neFdn, int flag);

    // --- stand-in control (tests, example host) ---
    struct SynReply {
        int32_t code = FM_OK;
        bool raise = false;  // throw instead of answering
    };
    struct SynCall {
        std::string neFdn;
        std::string user;  // the user of the token; empty when no user holds it
        int flag;
    };
    // The reply for one NE; every other NE answers FM_OK.
    void Script(const std::string& neFdn, const SynReply& reply);
    std::vector<SynCall> Calls() const;
    // Keyed by the NE FDN.
    host::CallHolds& Holds() { return m_holds; }

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, SynReply> m_replies;
    std::vector<SynCall> m_calls;
    host::CallHolds m_holds;
};

}  // namespace Norvfm
