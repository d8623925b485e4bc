#include "fm_common/common_event_sender.h"

#include "SMCommon.hh"
#include "common_log/trace_client.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace {

constexpr int kMaxDepth = 32;

bool typeCarriesToken(CORBA::TypeCode_ptr type, int depth) {
    if (depth > kMaxDepth) return true;
    if (type->equivalent(SMCommon::_tc_SecurityToken)) return true;
    switch (type->kind()) {
        case CORBA::tk_alias:
        case CORBA::tk_sequence:
        case CORBA::tk_array:
        case CORBA::tk_value_box: {
            CORBA::TypeCode_var content = type->content_type();
            return typeCarriesToken(content, depth + 1);
        }
        case CORBA::tk_struct:
        case CORBA::tk_except:
        case CORBA::tk_union:
        case CORBA::tk_value:
            for (CORBA::ULong i = 0; i < type->member_count(); ++i) {
                CORBA::TypeCode_var member = type->member_type(i);
                if (typeCarriesToken(member, depth + 1)) return true;
            }
            return false;
        case CORBA::tk_any:  // what it holds is known only from its value
            return true;
        default:
            return false;
    }
}

bool valueCarriesToken(const CORBA::Any& value, int depth) {
    if (depth > kMaxDepth) return true;
    try {
        CORBA::TypeCode_var type = value.type();
        if (type->kind() == CORBA::tk_any) {
            const CORBA::Any* inner = nullptr;
            if (!(value >>= inner) || !inner) return true;
            return valueCarriesToken(*inner, depth + 1);
        }
        return typeCarriesToken(type, depth);
    } catch (...) {
        return true;  // a type that cannot be read through is not kept
    }
}

}  // namespace

bool CarriesSecurityToken(const CORBA::Any& value) {
    return valueCarriesToken(value, 0);
}

Norvem::EventBase CopyEvent(const Norvem::EventBase& event, bool withholdTokens,
                            std::vector<int32_t>* withheld) {
    Norvem::EventBase copy;
    copy.setEventType(event.getEventType());
    copy.setSourceClass(event.getSourceClass());
    copy.setPartition(event.getPartition());
    for (int32_t i = 0; i < event.getAttrSize(); ++i) {
        copy.setAttrName(i, event.getAttrName(i));
        const CORBA::Any& value = event.getAttrValue(i);
        if (withholdTokens && CarriesSecurityToken(value)) {
            copy.setAttrValue(i, CORBA::Any());
            if (withheld) withheld->push_back(i);
        } else {
            copy.setAttrValue(i, value);
        }
    }
    return copy;
}

FMHOST_DEFINE_SERVICE(CCommonEventSender, instance)

CCommonEventSender::~CCommonEventSender() = default;

int32_t CCommonEventSender::sendEMEvent(Norvem::EventBase& event, const std::string& caller) {
    record(nullptr, event, caller);
    return FM_OK;
}

int32_t CCommonEventSender::sendEMEvent(Norvem::EventSupplierProxy* proxy, Norvem::EventBase& event,
                                        const std::string& caller) {
    if (!proxy) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                           "CCommonEventSender::sendEMEvent, proxy is NULL, caller: %s", caller.c_str());
        return FM_FAIL;
    }
    return instance()->pushEvent(proxy, event, caller);
}

int32_t CCommonEventSender::pushEvent(Norvem::EventSupplierProxy* proxy, Norvem::EventBase& event,
                                      const std::string& caller) {
    record(proxy, event, caller);
    return FM_OK;
}

void CCommonEventSender::record(const Norvem::EventSupplierProxy* proxy, const Norvem::EventBase& event,
                                const std::string& caller) {
    SentEvent sent;
    sent.caller = caller;
    sent.proxy = proxy;
    sent.event = CopyEvent(event, true, &sent.withheld);
    // Header only: attribute values may be anything, and stay out of the trace.
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_DETAIL,
                       "CCommonEventSender::sendEMEvent, caller: %s, event type: %s, source class: %s, "
                       "partition: %d, attributes: %d",
                       caller.c_str(), sent.event.getEventType().c_str(), sent.event.getSourceClass().c_str(),
                       sent.event.getPartition(), sent.event.getAttrSize());
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sent.push_back(std::move(sent));
    while (m_sent.size() > RECORD_LIMIT) m_sent.pop_front();
}

std::vector<SentEvent> CCommonEventSender::SentEvents() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<SentEvent> copies;
    copies.reserve(m_sent.size());
    for (const SentEvent& sent : m_sent) {
        SentEvent copy;
        copy.caller = sent.caller;
        copy.proxy = sent.proxy;
        copy.event = CopyEvent(sent.event, false);
        copy.withheld = sent.withheld;
        copies.push_back(std::move(copy));
    }
    return copies;
}

void CCommonEventSender::ClearSentEvents() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sent.clear();
}

}  // namespace Norvfm
