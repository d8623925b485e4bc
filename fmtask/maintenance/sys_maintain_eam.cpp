// Equipment events: the resource manager reports created and changed NEs and links, new NE types
// and a changed group-id map. A created NE leaves the MO-delete bookkeeping, so its alarms are
// current alarms again; created and changed NEs are announced to the clients.
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "EAM.hh"
#include "common/fm_trace.h"
#include "common/id_map_notify.h"
#include "common/library_lookup.h"
#include "eamevent/eam_event.h"
#include "em_client/event_base.h"
#include "fm_client/product_customize.h"
#include "fm_common/alm_valid_check.h"
#include "fm_common/fm_id_map_mgr.h"
#include "fm_common/ne_type.h"
#include "fm_common/rec_string_map.h"
#include "fm_message/message_send_tool.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "fmtask/sys_maintain.h"
#include "maintenance/sys_event_payloads.h"

namespace Norvfm {

namespace {

// The equipment manager's object classes and actions.
constexpr int16_t EAM_CLASS_NE = 1;
constexpr int16_t EAM_CLASS_LINK = 3;
constexpr int16_t EAM_CLASS_GROUP_ID_MAP = 10;
constexpr int16_t EAM_ACT_CREATED = 1;
constexpr int16_t EAM_ACT_CHANGED = 2;
constexpr int16_t EAM_ACT_ATTR_CHANGED = 3;
constexpr int16_t EAM_ACT_GROUP_ID_MAP_CHANGED = 14;

// The change kinds of the clients' MO change message, by action.
constexpr unsigned MO_CHANGE_CREATED = 0;
constexpr unsigned MO_CHANGE_CHANGED = 1;
constexpr unsigned MO_CHANGE_ATTR_CHANGED = 2;

const char* const kLabel = "label";

// The value of the first entry named "label" of a name-value sequence (ModifyAttrSeq,
// FeatureInfoSeq); false when there is none.
template <class Seq>
bool FindLabel(const Seq& entries, std::string& label) {
    for (CORBA::ULong i = 0; i < entries.length(); ++i) {
        if (PayloadText(entries[i].name.in()) == kLabel) {
            label = PayloadText(entries[i].value.in());
            return true;
        }
    }
    return false;
}

// The NE's oid, when its FDN converts to a valid one; an invalid one is traced.
bool ValidNEOid(const EAM::NE& ne, std::string& oid) {
    const std::string fdn = PayloadText(ne.fdn.in());
    oid.clear();
    ProductCustomizeModuleManager::instance()->fdn2Oid(fdn, oid);
    if (!CAlmValidCheck::isOIDValid(oid)) {
        FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessEAMEvent, invalid oid: %s, fdn: %s", oid.c_str(),
                fdn.c_str());
        return false;
    }
    FMTRACE(TRACE_DETAIL, "CSysMaintain::ProcessEAMEvent, receive NE created event, oid:%s, fdn:%s",
            oid.c_str(), fdn.c_str());
    return true;
}

void ReaddCreatedNEs(const EAM::NESeq& nes) {
    for (CORBA::ULong i = 0; i < nes.length(); ++i) {
        std::string oid;
        if (!ValidNEOid(nes[i], oid)) continue;
        // Made and started on first use; none while the service stops or once the host destroyed it.
        if (SingletonLease<CMODeleteProcess> process = LeaseMODeleteProcess())
            process->readdDeletedMoEvent(oid);
    }
}

void AddNewNETypes(const EAM::TypeInfoSeq& types) {
    std::map<int, std::string> newTypes;
    for (CORBA::ULong i = 0; i < types.length(); ++i) {
        std::string name;
        if (!FindLabel(types[i].features, name)) continue;
        const int typeId = types[i].id;
        newTypes[typeId] = name;
        FMTRACE(TRACE_PROGRESS, "CSysMaintain::ProcessEAMEvent add NE Type Id:%d,name:%s", typeId,
                name.c_str());
    }
    CNEType::Instance()->addNewNEType(newTypes);
}

// Announces the NEs of the event to the clients, by action; other actions send nothing.
void SendNEChanges(const EAM::NESeq* nes, int16_t action) {
    std::list<std::string> oids;
    for (CORBA::ULong i = 0; nes && i < nes->length(); ++i) {
        std::string oid;
        if (ValidNEOid((*nes)[i], oid)) oids.push_back(oid);
    }
    static const std::map<int16_t, unsigned> kKinds = {{EAM_ACT_CREATED, MO_CHANGE_CREATED},
                                                       {EAM_ACT_CHANGED, MO_CHANGE_CHANGED},
                                                       {EAM_ACT_ATTR_CHANGED, MO_CHANGE_ATTR_CHANGED}};
    auto kind = kKinds.find(action);
    if (kind != kKinds.end()) CFMMessageSendTool::instance()->sendMoChangeMessage(kind->second, oids);
}

}  // namespace

int CSysMaintain::ProcessEAMEvent(Norvem::EventBase& event) const {
    const EAMEvent eam(event);
    const int16_t classId = eam.getClassID();
    const int16_t action = eam.getActID();

    if (classId == EAM_CLASS_NE && action == EAM_ACT_CREATED) {
        const EAM::NESeq* nes = nullptr;
        if (ReadEAMPayload(eam, nes) == PayloadRead::Ok) ReaddCreatedNEs(*nes);
    } else if (classId == EAM_CLASS_GROUP_ID_MAP && action == EAM_ACT_GROUP_ID_MAP_CHANGED) {
        updateGroupIDMap();
    } else if (action == EAM_ACT_ATTR_CHANGED) {
        const EAM::ModifyInfoSeq* changes = nullptr;
        if (ReadEAMPayload(eam, changes) == PayloadRead::Ok) ProcessEAMUpdate(changes, classId);
    } else {
        const EAM::TypeInfoSeq* types = nullptr;
        if (ReadEAMPayload(eam, types) == PayloadRead::Ok) AddNewNETypes(*types);
    }

    if (classId == EAM_CLASS_NE) {
        // A null sequence is announced as an empty list.
        const EAM::NESeq* nes = nullptr;
        if (ReadEAMPayload(eam, nes) != PayloadRead::WrongType) SendNEChanges(nes, action);
    }
    return FM_OK;
}

void CSysMaintain::ProcessEAMUpdate(const EAM::ModifyInfoSeq* changes, int16_t classId) const {
    for (CORBA::ULong i = 0; changes && i < changes->length(); ++i) {
        const EAM::ModifyAttrEvt& change = (*changes)[i];
        std::string oid;
        ProductCustomizeModuleManager::instance()->fdn2Oid(PayloadText(change.fdn.in()), oid);
        std::string name;
        if (!FindLabel(change.attrs, name)) continue;
        CRecStringMap* names = CRecStringMap::Instance();
        if (classId == EAM_CLASS_NE) {
            names->setfdnOIDName(oid, name);
            names->setnefdnOIDName(oid, name);
        } else if (classId == EAM_CLASS_LINK) {
            names->setlinkfdnOIDName(oid, name);
        }
    }
}

void CSysMaintain::updateGroupIDMap() {
    CNEType* neTypes = CNEType::Instance();
    neTypes->InitNEType();
    std::map<int, std::string> typeMap;
    neTypes->getNeTypeMap(typeMap);
    FMTRACE(TRACE_DETAIL, "CSysMaintain::updateGroupIDMap, getNeTypeMap.size() = [%d]",
            static_cast<int>(typeMap.size()));
    if (Norvfmdb::CFMDBUtil::updateGroupIDMap(typeMap) != FM_OK)
        FMTRACE(TRACE_ERROR, "CSysMaintain::updateGroupIDMap, updateGroupIDMap fail.");
    if (FmIDMapMgr::Instance()->UpgradeGroupIdMap() != FM_OK)
        FMTRACE(TRACE_ERROR, "CSysMaintain::updateGroupIDMap UpgradeIdMap fail! ");
    SendIdMapChanged(std::string(), "CSysMaintain::updateGroupIDMap");
    FMTRACE(TRACE_DETAIL, "CSysMaintain::updateGroupIDMap send id_map_update event ");
}

}  // namespace Norvfm
