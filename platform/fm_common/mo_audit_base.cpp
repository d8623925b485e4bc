#include "fm_common/mo_audit_base.h"

#include "fm_common/client_op_info.h"
#include "fm_persistence/mo_right_visitor.h"
#include "fmtask/result_codes.h"
#include "sm_client/user_security.h"

namespace Norvfm {

namespace {
bool MayTouchAll(const SMCommon::SecurityToken& token, const std::list<std::string>& objects) {
    host::CUserSecurity& security = *host::CUserSecurity::instance();
    for (const std::string& object : objects)
        if (!security.ObjectRight(token, object)) return false;
    return true;
}
}  // namespace

CMOAuditBase::~CMOAuditBase() = default;

bool CMOAuditBase::checkAlarmEntryRight(const MORightEntry_t& entry, const std::string& key,
                                        const SMCommon::SecurityToken& token) {
    host::CUserSecurity& security = *host::CUserSecurity::instance();
    return security.OperationRight(token, key) == FM_OK && security.ObjectRight(token, entry.neFdn);
}

bool CMOAuditBase::checkNEListRight(const std::string& key, const SMCommon::SecurityToken& token,
                                    const std::list<std::string>& objects) {
    return host::CUserSecurity::instance()->OperationRight(token, key) == FM_OK &&
           MayTouchAll(token, objects);
}

bool CMOAuditBase::checkRedefineRuleRight(const std::string& addKey, const std::string& deleteKey,
                                          const std::string& updateKey, const SMCommon::SecurityToken& token,
                                          const std::list<std::string>& currentNEs,
                                          const std::list<std::string>& newObjects) {
    host::CUserSecurity& security = *host::CUserSecurity::instance();
    for (const std::string* key : {&addKey, &deleteKey, &updateKey})
        if (security.OperationRight(token, *key) != FM_OK) return false;
    return MayTouchAll(token, currentNEs) && MayTouchAll(token, newObjects);
}

int32_t CMOAuditBase::CheckUserMORight(const ClientOPInfo_t& client, bool, const std::list<std::string>& nes,
                                       bool, bool) {
    return MayTouchAll(client.token, nes) ? FM_OK : FM_NO_MO_RIGHT;
}

}  // namespace Norvfm
