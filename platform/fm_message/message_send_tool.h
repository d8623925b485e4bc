// Messages to post-processing and to clients.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "bounded_log.h"
#include "fm_message/mo_del_info.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "host_service.h"

namespace Norvfm {

// Which stores a fault post-processing message concerns.
struct CurAlmLogOpFlag {
    int32_t curAlmFlag = 0;
    int32_t almLogFlag = 0;
    int32_t evtLogFlag = 0;
};

class FMHOST_API CFMMessageSendTool {
  public:
    struct FaultPostProcess {
        int code;
        CurAlmLogOpFlag flags;
        AlmList records;  // the handles sent
        bool flag;
    };
    struct OtherNotify {
        int kind;
        int32_t code;
        int32_t session;
        std::string text;
    };
    struct MoChange {
        unsigned kind;
        std::list<std::string> oids;
    };

    virtual ~CFMMessageSendTool();
    FMHOST_SERVICE(CFMMessageSendTool, instance);

    virtual int32_t sendEventPostProcessMessage(int kind, AlmList& events);
    virtual int32_t sendOtherNotifyMessage(int kind, int32_t code, int32_t session, const std::string& text);
    // Clients are told that the MO is gone.
    virtual int32_t sendDelMOMessage(const MODelInfo_t& info);
    // Clients are told of created or changed MOs: kind 0 created, 1 changed, 2 attributes changed.
    virtual int32_t sendMoChangeMessage(unsigned kind, const std::list<std::string>& oids);
    // Hands changed log records to fault post-processing.
    virtual int32_t sendFaultPostProcessMessage(int code, const CurAlmLogOpFlag& flags, AlmList& records,
                                                bool flag);

    // --- stand-in control (tests, example host) ---
    // What was sent.
    const host::BoundedLog<AlmPtr>& PostProcessedEvents() const { return m_postProcessed; }
    // The kind of each post-processing call, in order.
    const host::BoundedLog<int>& PostProcessKinds() const { return m_postProcessKinds; }
    const host::BoundedLog<OtherNotify>& OtherNotifies() const { return m_otherNotifies; }
    const host::BoundedLog<MODelInfo_t>& DelMOMessages() const { return m_delMOMessages; }
    const host::BoundedLog<MoChange>& MoChangeMessages() const { return m_moChanges; }
    const host::BoundedLog<FaultPostProcess>& FaultPostProcesses() const { return m_faultPostProcesses; }

  private:
    host::BoundedLog<AlmPtr> m_postProcessed{10000};
    host::BoundedLog<int> m_postProcessKinds{10000};
    host::BoundedLog<OtherNotify> m_otherNotifies{10000};
    host::BoundedLog<MODelInfo_t> m_delMOMessages{10000};
    host::BoundedLog<MoChange> m_moChanges{10000};
    host::BoundedLog<FaultPostProcess> m_faultPostProcesses{10000};
};

}  // namespace Norvfm
