#include "fm_message/message_send_tool.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMMessageSendTool, instance)

CFMMessageSendTool::~CFMMessageSendTool() = default;

int32_t CFMMessageSendTool::sendEventPostProcessMessage(int kind, AlmList& events) {
    m_postProcessKinds.Add(kind);
    m_postProcessed.AddAll(events);
    return FM_OK;
}

int32_t CFMMessageSendTool::sendOtherNotifyMessage(int kind, int32_t code, int32_t session,
                                                   const std::string& text) {
    m_otherNotifies.Add(OtherNotify{kind, code, session, text});
    return FM_OK;
}

int32_t CFMMessageSendTool::sendDelMOMessage(const MODelInfo_t& info) {
    host::Journal("CFMMessageSendTool::sendDelMOMessage", info.oid);
    m_delMOMessages.Add(info);
    return FM_OK;
}

int32_t CFMMessageSendTool::sendMoChangeMessage(unsigned kind, const std::list<std::string>& oids) {
    host::Journal("CFMMessageSendTool::sendMoChangeMessage", std::to_string(kind));
    m_moChanges.Add(MoChange{kind, oids});
    return FM_OK;
}

int32_t CFMMessageSendTool::sendFaultPostProcessMessage(int code, const CurAlmLogOpFlag& flags,
                                                        AlmList& records, bool flag) {
    host::Journal("CFMMessageSendTool::sendFaultPostProcessMessage", std::to_string(code));
    m_faultPostProcesses.Add(FaultPostProcess{code, flags, records, flag});
    return FM_OK;
}

}  // namespace Norvfm
