// Random bytes as the payload of received events, put where each host event carries its payload or
// fields and read back through every extraction the task library uses. Nothing may crash; a payload
// of the wrong type must only fail its extraction. The bytes become an Any in one of two ways (the
// first byte chooses): built value by value (any of the host IDL types or a plain CORBA type, with
// arbitrary content, nested Anys included), or decoded as a marshalled Any, as it would arrive from
// the wire.
#include <fuzzer/FuzzedDataProvider.h>
#include <omniORB4/CORBA.h>
#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Common.hh"
#include "EAM.hh"
#include "FM.hh"
#include "InterSM.hh"
#include "SMCommon.hh"
#include "common_log/trace_client.h"
#include "eamevent/eam_event.h"
#include "em_client/event_fields.h"
#include "em_client/orb_init.h"
#include "em_stub/event_attribute_type_mismatch.h"
#include "fm_business/alm_query_task.h"
#include "fm_client/alm_info_notify.h"
#include "fm_client/fm_name_value_event.h"
#include "fm_client/product_customize.h"
#include "fm_common/comment_changed_event.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/fm_records.h"
#include "fm_common/string_convert.h"
#include "fm_common/user_id_maintain.h"
#include "fmtask/fm_del_ne_event.h"
#include "fmtask/sys_maintain.h"
#include "maintenance/sys_event_payloads.h"
#include "sm_client/security_manager_event.h"

using namespace Norvfm;

namespace {

constexpr int kMaxDepth = 4;
constexpr size_t kMaxItems = 8;

std::string Text(FuzzedDataProvider& in) {
    return in.ConsumeRandomLengthString(64);
}

// Any 32-bit value a wchar_t may hold, surrogates and values past U+10FFFF included.
std::wstring WideText(FuzzedDataProvider& in) {
    std::wstring text;
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 16);
    for (size_t i = 0; i < length && in.remaining_bytes() > 0; ++i) {
        const uint32_t c = in.ConsumeIntegral<uint32_t>();
        if (c == 0) break;
        text += static_cast<wchar_t>(c);
    }
    return text;
}

CORBA::ULong Items(FuzzedDataProvider& in) {
    return static_cast<CORBA::ULong>(in.ConsumeIntegralInRange<size_t>(0, kMaxItems));
}

SMCommon::UserNameSeq Users(FuzzedDataProvider& in) {
    SMCommon::UserNameSeq users;
    users.length(Items(in));
    for (CORBA::ULong i = 0; i < users.length(); ++i) users[i].name = WideText(in).c_str();
    return users;
}

template <class Seq>
void NamesAndValues(FuzzedDataProvider& in, Seq& seq) {
    seq.length(Items(in));
    for (CORBA::ULong i = 0; i < seq.length(); ++i) {
        seq[i].name = Text(in).c_str();
        seq[i].value = Text(in).c_str();
    }
}

// Builds a value of a type the bytes choose.
void BuildAny(FuzzedDataProvider& in, CORBA::Any& any, int depth) {
    switch (in.ConsumeIntegralInRange<int>(0, 25)) {
        case 0:
            break;  // empty
        case 1:
            any <<= in.ConsumeIntegral<CORBA::Short>();
            break;
        case 2:
            any <<= in.ConsumeIntegral<CORBA::Long>();
            break;
        case 3:
            any <<= in.ConsumeIntegral<CORBA::ULong>();
            break;
        case 4:
            any <<= Text(in).c_str();
            break;
        case 5:
            any <<= WideText(in).c_str();
            break;
        case 6: {
            SMCommon::UserName user;
            user.name = WideText(in).c_str();
            any <<= user;
            break;
        }
        case 7:
            any <<= Users(in);
            break;
        case 8: {
            SMCommon::ManagedSOUpdate update;
            update.users = Users(in);
            any <<= update;
            break;
        }
        case 9: {
            InterSM::ManagedSOUpdateAppend append;
            append.users = Users(in);
            any <<= append;
            break;
        }
        case 10: {
            SMCommon::LogoutEventInfo info;
            info.name = WideText(in).c_str();
            info.sessionId = in.ConsumeIntegral<CORBA::Long>();
            any <<= info;
            break;
        }
        case 11: {
            Common::ULongSeq ids;
            ids.length(Items(in));
            for (CORBA::ULong i = 0; i < ids.length(); ++i) ids[i] = in.ConsumeIntegral<CORBA::ULong>();
            any <<= ids;
            break;
        }
        case 12: {
            FM::FMNameValue pair;
            pair.name = Text(in).c_str();
            pair.value = Text(in).c_str();
            any <<= pair;
            break;
        }
        case 13: {
            FM::FMNameValueSeq pairs;
            NamesAndValues(in, pairs);
            any <<= pairs;
            break;
        }
        case 14: {
            FM::ITOpInfo info;
            const std::vector<uint8_t> bytes =
                in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 16));
            info.token.data.length(static_cast<CORBA::ULong>(bytes.size()));
            for (CORBA::ULong i = 0; i < bytes.size(); ++i) info.token.data[i] = bytes[i];
            any <<= info;
            break;
        }
        case 15: {
            SMCommon::SecurityToken token;
            token.data.length(Items(in));
            any <<= token;
            break;
        }
        case 16: {
            EAM::NE ne;
            ne.fdn = Text(in).c_str();
            any <<= ne;
            break;
        }
        case 17: {
            EAM::NESeq nes;
            nes.length(Items(in));
            for (CORBA::ULong i = 0; i < nes.length(); ++i) nes[i].fdn = Text(in).c_str();
            any <<= nes;
            break;
        }
        case 18: {
            EAM::ModifyAttr attr;
            attr.name = Text(in).c_str();
            attr.value = Text(in).c_str();
            any <<= attr;
            break;
        }
        case 19:
        case 20: {
            EAM::ModifyInfoSeq changes;
            changes.length(Items(in));
            for (CORBA::ULong i = 0; i < changes.length(); ++i) {
                changes[i].fdn = Text(in).c_str();
                NamesAndValues(in, changes[i].attrs);
            }
            if (changes.length() > 0 && in.ConsumeBool()) {
                any <<= changes[0];  // a single ModifyAttrEvt
            } else {
                any <<= changes;
            }
            break;
        }
        case 21: {
            EAM::FeatureInfo feature;
            feature.name = Text(in).c_str();
            feature.value = Text(in).c_str();
            any <<= feature;
            break;
        }
        case 22:
        case 23: {
            EAM::TypeInfoSeq types;
            types.length(Items(in));
            for (CORBA::ULong i = 0; i < types.length(); ++i) {
                types[i].id = in.ConsumeIntegral<CORBA::Long>();
                NamesAndValues(in, types[i].features);
            }
            if (types.length() > 0 && in.ConsumeBool()) {
                any <<= types[0];  // a single TypeInfo
            } else {
                any <<= types;
            }
            break;
        }
        case 24: {
            if (depth >= kMaxDepth) break;
            CORBA::Any inner;
            BuildAny(in, inner, depth + 1);
            any <<= inner;
            break;
        }
        default:
            any <<= in.ConsumeFloatingPoint<CORBA::Double>();
            break;
    }
}

// True when some 32-bit word of the bytes, read in the stream's byte order, is a large number.
bool HasLargeWord(const uint8_t* data, size_t size, bool bigEndian) {
    for (size_t i = 0; i + 4 <= size; ++i) {
        const uint32_t word =
            bigEndian
                ? static_cast<uint32_t>(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]
                : static_cast<uint32_t>(data[i + 3]) << 24 | data[i + 2] << 16 | data[i + 1] << 8 | data[i];
        if (word > 0x10000) return true;
    }
    return false;
}

// Reads CDR within one buffer or encapsulation: alignment counts from its start.
struct CdrReader {
    const uint8_t* data;
    size_t size;
    bool bigEndian;
    size_t pos = 0;

    bool Align(size_t alignment, size_t bytes) {
        pos = (pos + alignment - 1) & ~(alignment - 1);
        if (pos > size || bytes > size - pos) return false;
        pos += bytes;
        return true;
    }
    bool ULong(uint32_t& value) {
        if (!Align(4, 4)) return false;
        const uint8_t* p = data + pos - 4;
        value = bigEndian ? static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                          : static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
        return true;
    }
    bool String() {
        uint32_t length = 0;
        return ULong(length) && Align(1, length);
    }
    size_t Left() const { return size - pos; }
};

constexpr int kMaxTypeDepth = 16;

// Walks a marshalled TypeCode and checks that every encapsulation fits in what encloses it and that
// no array claims more elements than the input has bytes. The decoder sizes buffers from those
// lengths before it checks them against the input (omniORB 4.2 allocates gigabytes for a TypeCode
// encapsulation that claims so), so only TypeCodes that pass are fed. `carriesTypes` is set for a
// type whose values carry TypeCodes of their own (any, TypeCode).
bool TypeCodeFits(CdrReader& in, int depth, bool& carriesTypes);

bool EncapsulatedParamsFit(CdrReader& in, uint32_t kind, int depth, bool& carriesTypes) {
    uint32_t length = 0;
    if (!in.ULong(length) || length > in.Left() || length == 0) return false;
    CdrReader enc{in.data + in.pos, length, in.data[in.pos] == 0};
    in.pos += length;
    enc.pos = 1;  // the byte-order octet
    uint32_t count = 0;
    switch (kind) {
        case 14:  // objref, native, abstract and local interface: id, name
        case 31:
        case 32:
        case 33:
            return enc.String() && enc.String();
        case 15:  // struct, except: id, name, members (name, type)
        case 22:
            if (!enc.String() || !enc.String() || !enc.ULong(count) || count > enc.Left()) return false;
            for (uint32_t i = 0; i < count; ++i)
                if (!enc.String() || !TypeCodeFits(enc, depth + 1, carriesTypes)) return false;
            return true;
        case 17:  // enum: id, name, member names
            if (!enc.String() || !enc.String() || !enc.ULong(count) || count > enc.Left()) return false;
            for (uint32_t i = 0; i < count; ++i)
                if (!enc.String()) return false;
            return true;
        case 19:  // sequence, array: element type, bound or length
        case 20: {
            uint32_t bound = 0;
            if (!TypeCodeFits(enc, depth + 1, carriesTypes) || !enc.ULong(bound)) return false;
            return kind == 19 || bound <= in.size;
        }
        case 21:  // alias, value box: id, name, type
        case 30:
            return enc.String() && enc.String() && TypeCodeFits(enc, depth + 1, carriesTypes);
        default:  // unions and value types are not fed
            return false;
    }
}

bool TypeCodeFits(CdrReader& in, int depth, bool& carriesTypes) {
    uint32_t kind = 0;
    if (depth > kMaxTypeDepth || !in.ULong(kind)) return false;
    if (kind <= 13 || (kind >= 23 && kind <= 26)) {
        if (kind == 11 || kind == 12) carriesTypes = true;
        return true;
    }
    if (kind == 18 || kind == 27) return in.Align(4, 4);      // string bound
    if (kind == 28) return in.Align(2, 2) && in.Align(2, 2);  // fixed: digits, scale
    if (kind == 0xffffffffu) return in.Align(4, 4);           // indirection offset
    return EncapsulatedParamsFit(in, kind, depth, carriesTypes);
}

// Decodes the bytes as a CDR-marshalled Any: the first byte gives its byte order. Decoding is the
// ORB's work, and omniORB 4.2 answers some malformed input with something other than a CORBA system
// exception (its internal assertion, omniORB::fatalException, for a fixed type with bad digits); any
// failure here only means no payload. Its TypeCode decoder also leaks on some malformed input (a
// reference cycle between decoded TypeCodes), so what the decoding allocates is left out of leak
// checking; everything after it is checked.
bool DecodeAny(const uint8_t* data, size_t size, CORBA::Any& payload) {
    if (size < 1) return false;
    // The stream's byte order, flagged as CDR flags it: 1 little endian, 0 big endian.
    const bool littleEndian = (data[0] & 1) != 0;
    const bool bigEndian = !littleEndian;
    // The TypeCode is walked; values that carry TypeCodes of their own are fed only when no word
    // after the TypeCode is large.
    CdrReader reader{data + 1, size - 1, bigEndian};
    bool carriesTypes = false;
    if (!TypeCodeFits(reader, 0, carriesTypes)) return false;
    if (carriesTypes && HasLargeWord(data + 1 + reader.pos, size - 1 - reader.pos, bigEndian)) return false;
    __lsan::ScopedDisabler orbDecoding;
    // An aligned copy: CDR alignment counts from the start of the buffer.
    std::vector<uint64_t> buffer((size - 1) / sizeof(uint64_t) + 1);
    std::memcpy(buffer.data(), data + 1, size - 1);
    try {
        cdrMemoryStream stream(buffer.data(), size - 1);
        stream.setByteSwapFlag(littleEndian);  // omniORB takes the stream's order, not a swap flag
        payload <<= stream;
        return true;
    } catch (...) {
        return false;
    }
}

size_t g_sink = 0;  // keeps the reads from being optimised away

void Use(const char* text) {
    g_sink += text ? std::strlen(text) : 0;
}
void Use(const std::string& text) {
    g_sink += text.size();
}
void UseWide(const CORBA::WChar* text) {
    Use(text ? WstringToString(text) : std::string());
}

void UseUsers(const SMCommon::UserNameSeq& users) {
    for (CORBA::ULong i = 0; i < users.length(); ++i) UseWide(users[i].name.in());
}

void ReadSecurityManagerPayloads(const Norvem::EventBase& received) {
    const SecurityManagerEvent event(received);
    const SMCommon::ManagedSOUpdate* update = nullptr;
    if (ReadSMPayload(event, update) == PayloadRead::Ok) UseUsers(update->users);
    const InterSM::ManagedSOUpdateAppend* append = nullptr;
    if (ReadSMPayload(event, append) == PayloadRead::Ok) UseUsers(append->users);
    const SMCommon::UserNameSeq* users = nullptr;
    if (ReadSMPayload(event, users) == PayloadRead::Ok) UseUsers(*users);
    const SMCommon::LogoutEventInfo* logout = nullptr;
    if (ReadSMPayload(event, logout) == PayloadRead::Ok) {
        UseWide(logout->name.in());
        g_sink += static_cast<size_t>(logout->sessionId);
    }
    const Common::ULongSeq* sessions = nullptr;
    if (ReadSMPayload(event, sessions) == PayloadRead::Ok) {
        for (CORBA::ULong i = 0; i < sessions->length(); ++i) g_sink += (*sessions)[i];
    }
    CORBA::Long mode = 0;
    if (ReadSMModeIndicator(event, mode)) g_sink += static_cast<size_t>(mode);
}

// The payload through the dispatcher under every event type it knows, with every (main, sub) pair
// of the security manager that reads a payload. The jobs it queues run on the task manager's worker.
void DispatchSystemEvents(const CORBA::Any& payload) {
    static const char* const kTypes[] = {"SecurityManagerEvent",
                                         "SecurityManagerEventInternal",
                                         "fmOtherNotify",
                                         "EventFmpreToFm",
                                         "EAMEvent",
                                         "OID_FDN_RELATION_CHANGE"};
    static const int16_t kPairs[][2] = {{3, 6}, {3, 8}, {2, 25}, {2, 14}, {2, 7}, {1, 2}, {1, 3}, {1, 7}};
    for (const char* type : kTypes) {
        for (const auto& pair : kPairs) {
            SecurityManagerEvent event;
            event.setEventType(type);
            event.setMainType(pair[0]);
            event.setSubType(pair[1]);
            event.setAdditionalData(payload);
            Norvem::EventBase received = event;
            g_sink += static_cast<size_t>(CSysMaintain::Instance()->ProcessSysEvent(received));
        }
    }
}

// The payload as the data of equipment events, under every (class, action) pair the dispatcher
// tells apart, and as the pairs of name-value events of every type it tells apart.
void DispatchEamAndNameValueEvents(const CORBA::Any& payload) {
    static const int16_t kEamPairs[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 9}, {3, 3}, {2, 3}, {10, 14}, {5, 9}};
    for (const auto& pair : kEamPairs) {
        EAMEvent event;
        event.setClassID(pair[0]);
        event.setActID(pair[1]);
        event.setData(payload);
        Norvem::EventBase received = event;
        g_sink += static_cast<size_t>(CSysMaintain::Instance()->ProcessSysEvent(received));
    }
    static const char* const kNameValueTypes[] = {"EventFmpreToFm", "OID_FDN_RELATION_CHANGE"};
    static const int kFmpreTypes[] = {35, 36, 100, 7};
    for (const char* type : kNameValueTypes) {
        for (int fmpreType : kFmpreTypes) {
            FMNameValueEvent event;
            event.setEventType(type);
            event.setType(fmpreType);
            event.setFMNameValueSeq(payload);
            Norvem::EventBase received = event;
            g_sink += static_cast<size_t>(CSysMaintain::Instance()->ProcessSysEvent(received));
        }
    }
}

void ReadEamPayloads(const Norvem::EventBase& received) {
    const EAMEvent event(received);
    const EAM::NESeq* nes = nullptr;
    if (ReadEAMPayload(event, nes) == PayloadRead::Ok) {
        for (CORBA::ULong i = 0; i < nes->length(); ++i) Use(PayloadText((*nes)[i].fdn.in()));
    }
    const EAM::ModifyInfoSeq* changes = nullptr;
    if (ReadEAMPayload(event, changes) == PayloadRead::Ok) {
        for (CORBA::ULong i = 0; i < changes->length(); ++i) {
            Use(PayloadText((*changes)[i].fdn.in()));
            for (CORBA::ULong j = 0; j < (*changes)[i].attrs.length(); ++j) {
                Use(PayloadText((*changes)[i].attrs[j].name.in()));
                Use(PayloadText((*changes)[i].attrs[j].value.in()));
            }
        }
    }
    const EAM::TypeInfoSeq* types = nullptr;
    if (ReadEAMPayload(event, types) == PayloadRead::Ok) {
        for (CORBA::ULong i = 0; i < types->length(); ++i) {
            g_sink += static_cast<size_t>((*types)[i].id);
            for (CORBA::ULong j = 0; j < (*types)[i].features.length(); ++j) {
                Use(PayloadText((*types)[i].features[j].name.in()));
                Use(PayloadText((*types)[i].features[j].value.in()));
            }
        }
    }
}

void ReadNameValuePayload(const Norvem::EventBase& received) {
    const FMNameValueEvent event(received);
    std::list<FMNameValue_t> pairs;
    if (ReadNameValuePairs(event, pairs) == PayloadRead::Ok) {
        for (const FMNameValue_t& pair : pairs) Use(pair.name), Use(pair.value);
    }
}

// Fields read through the typed getters: a payload of another type throws the mismatch.
void ReadFields(const Norvem::EventBase& received) {
    try {
        g_sink += static_cast<size_t>(SecurityManagerEvent(received).getMainType());
    } catch (const Norvem::EventAttributeTypeMismatch&) {
    }
    try {
        Use(WstringToString(SecurityManagerEvent(received).getRole()));
    } catch (const Norvem::EventAttributeTypeMismatch&) {
    }
    try {
        g_sink += static_cast<size_t>(CAlmInfoNotify(received).getOperationID());
    } catch (const Norvem::EventAttributeTypeMismatch&) {
    }
    try {
        Use(CAlmInfoNotify(received).getAddition());
    } catch (const Norvem::EventAttributeTypeMismatch&) {
    }
    try {
        g_sink += static_cast<size_t>(EAMEvent(received).getClassID());
    } catch (const Norvem::EventAttributeTypeMismatch&) {
    }
    try {
        const CCommentChangedEvent comment(received);
        g_sink += static_cast<size_t>(comment.getType()) + static_cast<size_t>(comment.getlCsn()) +
                  static_cast<size_t>(comment.getlLogType());
    } catch (const Norvem::EventAttributeTypeMismatch&) {
    }
}

// The delete-NE event, read through every form the library offers for a received event.
void ReadDeleteNeEvent(const Norvem::EventBase& received) {
    const CFMDelNeEvent byReference(received);
    const CFMDelNeEvent byPointer(&received);
    CFMDelNeEvent assigned;
    assigned = received;
    const CFMDelNeEvent copied(byReference);
    const CFMDelNeEvent& assignedEvent = assigned;
    for (const CFMDelNeEvent* event : {&byReference, &byPointer, &assignedEvent, &copied}) {
        try {
            Use(event->getFDN());
        } catch (const Norvem::EventAttributeTypeMismatch&) {
        }
        try {
            Use(event->getMOC());
        } catch (const Norvem::EventAttributeTypeMismatch&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Norvem::InitORB();
    TraceClient::SetSinkCapacity(16);
    // The host's user ids and queries, so the dispatched events reach past their service checks.
    static CUserIDMaintain users;
    static CAlmQueryTask queries;
    g_UserMaintain = &users;
    g_AlarmQueryTask = &queries;
    // Short FDNs with valid oids, so equipment events reach past their oid checks.
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "a");
    ProductCustomizeModuleManager::instance()->SetMapping("1002", "NE=1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CORBA::Any payload;
    if (data[0] & 0x80) {
        if (!DecodeAny(data + 1, size - 1, payload)) return 0;
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        try {
            BuildAny(in, payload, 0);
        } catch (const CORBA::SystemException&) {
            return 0;  // a value the ORB refuses to take (a wide char it cannot carry, say)
        }
    }
    try {
        // The payload in every attribute that any of the events reads, as a received event holds it.
        Norvem::EventBase received;
        for (int32_t index = 0; index < Norvem::SecurityManagerEventFields::Count; ++index) {
            received.setAttrName(index, "fuzz");
            received.setAttrValue(index, payload);
        }
        {
            // omniORB 4.2 leaks the value it unmarshals for an extraction of a user type when the
            // decoded TypeCode is equivalent to the type's own but not the same (other member
            // names, say); what these extractions allocate is the ORB's, so it is left out of leak
            // checking. The reads through the events' own getters below are checked.
            __lsan::ScopedDisabler orbExtraction;
            ReadSecurityManagerPayloads(received);
            ReadEamPayloads(received);
            ReadNameValuePayload(received);
        }
        ReadFields(received);
        ReadDeleteNeEvent(received);
        DispatchSystemEvents(payload);
        DispatchEamAndNameValueEvents(payload);

        // Sending copies the event and looks for tokens inside the payload.
        CCommonEventSender::instance()->sendEMEvent(received, "fuzz");
        CCommonEventSender::instance()->ClearSentEvents();

        // A copied payload marshals again.
        const CORBA::Any copied(payload);
        cdrMemoryStream out;
        copied >>= out;
        g_sink += out.bufSize();
    } catch (const CORBA::SystemException&) {
        // A value omniORB accepted on reading but refuses to copy or marshal (a bad wide char, say)
        // is reported as a CORBA system exception: an answer, not a crash.
    }
    return 0;
}
