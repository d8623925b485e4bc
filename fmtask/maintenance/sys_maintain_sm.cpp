// Security-manager events: users' managed-object rights refreshed at once, deleted users' alarm
// templates removed, ended client sessions dropped later on the task manager's worker (with their
// alarm queries, northbound suppliers and batch-buffer sessions), and security-object changes
// queued on the security-event thread. A worker's heap argument is made by the handler, handed over
// with the pack and taken back as the worker's first step, so it is freed on every path.
#include <list>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "Common.hh"
#include "InterSM.hh"
#include "SMCommon.hh"
#include "common/asyn_msg_pack.h"
#include "common/fm_trace.h"
#include "fm_business/alm_query_task.h"
#include "fm_business/tc_buff_mgr.h"
#include "fm_business/user_template_log.h"
#include "fm_common/client_mgr.h"
#include "fm_common/client_op_info.h"
#include "fm_common/string_convert.h"
#include "fm_common/user_id_maintain.h"
#include "fm_northbound/alarm_supplier_impl_mgr.h"
#include "fmtask/result_codes.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"
#include "maintenance/sys_event_payloads.h"

namespace Norvfm {

namespace {

// The names one member of the user-refresh family traces with.
struct RefreshTexts {
    const char* handler;  // "ProcessSMUserMOEvent"
    const char* payload;  // the payload's name in the extraction texts
    int userLevel;        // level of the per-user trace
};

// These three overloads let the one RefreshUsers template serve all three payload types: the
// payload's static type picks the overload, and a bare name sequence is its own user list. A new
// payload type needs its own overload here, or the template does not compile for it.
const SMCommon::UserNameSeq& UsersOf(const SMCommon::ManagedSOUpdate& update) {
    return update.users;
}
const SMCommon::UserNameSeq& UsersOf(const InterSM::ManagedSOUpdateAppend& append) {
    return append.users;
}
const SMCommon::UserNameSeq& UsersOf(const SMCommon::UserNameSeq& users) {
    return users;
}

// Extracts the payload; FM_OK with it set, otherwise the result to answer.
template <class Payload>
int ExtractUsers(const SecurityManagerEvent& event, const RefreshTexts& texts, const Payload*& payload) {
    // A wrong type and a null payload both answer FM_DATA_ERROR and differ only in the trace. The
    // caller may dereference payload only after FM_OK.
    switch (ReadSMPayload(event, payload)) {
        case PayloadRead::WrongType:
            FMTRACE(TRACE_ERROR, "%s, aAnyVal >>= %s, any not ok!", texts.handler, texts.payload);
            return FM_DATA_ERROR;
        case PayloadRead::Null:
            FMTRACE(TRACE_ERROR, "%s, %s == NULL, any not ok!", texts.handler, texts.payload);
            return FM_DATA_ERROR;
        case PayloadRead::Ok:
            break;
    }
    return FM_OK;
}

// Runs in the caller's thread, one user after the other. An exception at one user ends the loop:
// users before it stay refreshed, those after it are not reached.
void RefreshEachUser(CUserIDMaintain& userIds, const SMCommon::UserNameSeq& users,
                     const RefreshTexts& texts) {
    for (CORBA::ULong i = 0; i < users.length(); ++i) {
        // A std::wstring must not be built from a null pointer, so a null name becomes an empty
        // one.
        const CORBA::WChar* wide = users[i].name.in();
        const std::string name = WstringToString(wide ? std::wstring(wide) : std::wstring());
        const int32_t userId = userIds.GetUserID(std::string(), name);
        CFMClientMgr::instance()->refreshSpecifiedUserMOInfoByUserID(userId);
        FMTRACE(texts.userLevel, "CSysMaintain::%s,  user : %s  userid : %d", texts.handler, name.c_str(),
                userId);
    }
}

// The user-refresh family; exceptions pass to the caller unless catchAll.
template <class Payload>
int RefreshUsers(const SecurityManagerEvent& event, const RefreshTexts& texts, bool catchAll) {
    // The global is read once into a local, so the pointer tested is the pointer used. The test
    // comes before the payload is read, so a missing id map answers FM_FAIL even when the payload
    // is bad too.
    CUserIDMaintain* userIds = g_UserMaintain;
    if (!userIds) {
        FMTRACE(TRACE_ERROR, "CSysMaintain::%s: g_UserMaintain IS NULL", texts.handler);
        return FM_FAIL;
    }
    const Payload* payload = nullptr;
    const int extracted = ExtractUsers(event, texts, payload);
    if (extracted != FM_OK) return extracted;
    // Without catchAll an exception from the refresh leaves through the handler to whoever called
    // it; with catchAll it is traced and becomes FM_FAIL. In both cases an extraction error has
    // already returned above.
    if (!catchAll) {
        RefreshEachUser(*userIds, UsersOf(*payload), texts);
        return FM_OK;
    }
    try {
        RefreshEachUser(*userIds, UsersOf(*payload), texts);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CSysMaintain::%s, throw some exception!", texts.handler);
        return FM_FAIL;
    }
    return FM_OK;
}

// The next bracketed name of the list: the text between its first "(" and the first ")" after
// it; the list is cut after that ")". False when either is missing.
bool NextBracketedName(std::string& list, std::string& name) {
    // With "(ann)(bob)", open is 0 and close is 4, so the name is "ann" and the list becomes
    // "(bob)". Text before the first "(" is dropped with it, "()" yields an empty name and still
    // true, and "(a(b)c)" yields "a(b" and leaves "c)". On false neither argument is changed.
    const std::string::size_type open = list.find('(');
    if (open == std::string::npos) return false;
    const std::string::size_type close = list.find(')', open + 1);
    if (close == std::string::npos) return false;
    name = list.substr(open + 1, close - open - 1);
    // The cut has to follow the substr, as both positions refer to the uncut list. Each true
    // result shortens the list by at least two characters, which is what ends the loop in
    // ProcessSMUsersDeleted.
    list.erase(0, close + 1);
    return true;
}

// Drops one ended client session with its query, supplier and batch-buffer session.
void DropSession(CAlmQueryTask& queries, int32_t sessionId) {
    // The steps do not depend on each other's results: a session the client manager does not know
    // still goes through the rest. An exception in one step skips the later ones. supplierResult
    // only fills the out parameter and is not evaluated.
    CFMClientMgr::instance()->delClient(sessionId);
    queries.CloseClientQuery(sessionId);
    int supplierResult = -1;
    AlarmSupplierImplMgr::instance()->delAlarmSupplier(sessionId, supplierResult);
    CTCBuffMgr::Instance()->SessionClean(sessionId);
}

// Only queues the request, so FM_OK means that the refresh was asked for, not that it has been
// done.
int RequestAllUsersRefresh() {
    CSMEventProcessTask* task = g_SMEvtProcessTask;
    if (!task) return FM_FAIL;
    task->Add(SM_EVT_REFRESH_ALL_USER_MO);
    return FM_OK;
}

}  // namespace

// The template argument fixes which payload the event must carry; the texts only affect the
// traces. Exceptions are not caught here, so the caller has to be ready for them.
int CSysMaintain::ProcessSMUserMOEvent(const SecurityManagerEvent& event) const {
    return RefreshUsers<SMCommon::ManagedSOUpdate>(
        event, {"ProcessSMUserMOEvent", "aSMMOUpdate", TRACE_PROGRESS}, false);
}

int CSysMaintain::ProcessSMInternalUserMOEvent(const SecurityManagerEvent& event) const {
    return RefreshUsers<InterSM::ManagedSOUpdateAppend>(
        event, {"ProcessSMInternalUserMOEvent", "aSMMOUpdateAppend", TRACE_PROGRESS}, false);
}

// The payload is the name sequence itself, without a wrapping structure. In contrast to the two
// handlers above, an exception during the refresh ends here as FM_FAIL.
int CSysMaintain::ProcessSMUserChangeGroupEvent(const SecurityManagerEvent& event) const {
    return RefreshUsers<SMCommon::UserNameSeq>(
        event, {"ProcessSMUserChangeGroupEvent", "UserNameSeq", TRACE_DETAIL}, true);
}

// The names come from the event's domain text as a bracketed list, not from a payload. FM_OK means
// that the list was worked through: the result of a single user's deletion is traced but neither
// stops the loop nor changes the answer.
int CSysMaintain::ProcessSMUsersDeleted(const SecurityManagerEvent& event) const {
    try {
        CUserIDMaintain* userIds = g_UserMaintain;
        if (!userIds) {
            FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessSMUsersDeleted: g_UserMaintain IS NULL");
            return FM_FAIL;
        }
        std::string names = WstringToString(event.getDomain());
        FMTRACE(TRACE_DETAIL, "ProcessSMUsersDeleted, user name is: %s", names.c_str());
        // One opInfo serves all rounds. Each round overwrites just the name and the id, so a
        // further field set for one user would carry over to the next.
        ClientOPInfo_t opInfo;
        std::list<templateName_t> allTemplates;  // empty: every template of the user
        std::string userName;
        // Ends at the first point where no complete bracket pair is left, so a trailing "(bob"
        // without its ")" is not processed.
        while (!names.empty() && NextBracketedName(names, userName)) {
            opInfo.clientName = userName;
            FMTRACE(TRACE_DETAIL, "ProcessSMUsersDeleted, user name is: %s", userName.c_str());
            opInfo.userId = userIds->GetUserID(std::string(), userName);
            int32_t deleted = 0;
            const int32_t result =
                CUserTemplateLog::Instance()->DelUserTemplate(opInfo, allTemplates, deleted);
            FMTRACE(TRACE_ERROR, "ProcessSMUsersDeleted, return %d", result);
            FMTRACE(TRACE_DETAIL, "ProcessSMUsersDeleted, szTempName is: %s", names.c_str());
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessSMUsersDeleted, throw some exception!");
        return FM_FAIL;
    }
}

// Validates and copies here, and leaves the dropping of the session to SMUserBeLogout. FM_OK
// therefore says that the work was posted, not that the session is gone.
int CSysMaintain::ProcessSMUserBeLogout(const SecurityManagerEvent& event) const {
    const SMCommon::LogoutEventInfo* info = nullptr;
    if (ReadSMPayload(event, info) != PayloadRead::Ok) {
        FMTRACE(TRACE_ERROR, "ProcessSMUserBeLogout, aAnyVal >>= logoutInfo, any not ok!");
        return FM_DATA_ERROR;
    }
    // The non-throwing new gives null when memory is short, which is answered as FM_DATA_ERROR
    // instead of leaving as an exception.
    std::unique_ptr<int32_t> sessionId(new (std::nothrow) int32_t(info->sessionId));
    if (!sessionId) {
        FMTRACE(TRACE_ERROR, "ProcessSMUserBeLogout, new userid failed !");
        return FM_DATA_ERROR;
    }
    const CORBA::WChar* wide = info->name.in();
    const std::string name = WstringToString(wide ? std::wstring(wide) : std::wstring());
    // This trace has to stay ahead of the post: std::move gives the pointer away, and sessionId
    // must not be dereferenced after it.
    FMTRACE(TRACE_DETAIL, "ProcessSMUserBeLogout, user logout session is: %d", *sessionId);
    FMTRACE(TRACE_DETAIL, "ProcessSMUserBeLogout, user logout name is: %s", name.c_str());
    if (PostAsynMsgPack(&CSysMaintain::SMUserBeLogout, std::move(sessionId),
                        "CSysMaintain::ProcessSMUserBeLogout", FM_DATA_ERROR) != FM_OK) {
        FMTRACE(TRACE_ERROR, "ProcessSMUserBeLogout, new CFMAsynMsgPack failed !");
        return FM_DATA_ERROR;
    }
    return FM_OK;
}

// The session is read from the event itself, so there is no payload to extract. The role serves
// only the trace; the worker gets the session id alone.
int CSysMaintain::ProcessSMSystemModeSwitch(const SecurityManagerEvent& event) const {
    const int32_t session = event.getSessionID();
    FMTRACE(TRACE_DETAIL, "ProcessSMSystemModeSwitch,  Switch Mode  user session is: %d", session);
    const std::string role = WstringToString(event.getRole());
    FMTRACE(TRACE_DETAIL, "ProcessSMSystemModeSwitch,  Switch Mode  user name is: %s", role.c_str());
    std::unique_ptr<int32_t> sessionId(new (std::nothrow) int32_t(session));
    if (PostAsynMsgPack(&CSysMaintain::SMSystemModeSwitch, std::move(sessionId),
                        "CSysMaintain::ProcessSMSystemModeSwitch", FM_DATA_ERROR) != FM_OK) {
        FMTRACE(TRACE_ERROR, "ProcessSMSystemModeSwitch , new CFMAsynMsgPack failed !");
        return FM_DATA_ERROR;
    }
    return FM_OK;
}

// Hands the reported live sessions to SMAllLiveSessionID as a set, which folds duplicates and
// makes each later lookup cheap. An empty sequence is posted too; the worker then finds no session
// live and drops every one that is not northbound.
int CSysMaintain::ProcessSMAllLiveSessionID(const SecurityManagerEvent& event) const {
    const Common::ULongSeq* sessions = nullptr;
    if (ReadSMPayload(event, sessions) != PayloadRead::Ok) {
        FMTRACE(TRACE_ERROR, "ProcessSMAllLiveSessionID, aAnyVal >>= SessionIDs, any not ok!");
        return FM_DATA_ERROR;
    }
    std::unique_ptr<std::set<uint32_t>> live(new (std::nothrow) std::set<uint32_t>);
    if (!live) {
        FMTRACE(TRACE_ERROR, "ProcessSMAllLiveSessionID, new SM_SessionIDs failed!");
        return FM_DATA_ERROR;
    }
    for (CORBA::ULong i = 0; i < sessions->length(); ++i) live->insert((*sessions)[i]);
    if (PostAsynMsgPack(&CSysMaintain::SMAllLiveSessionID, std::move(live),
                        "CSysMaintain::ProcessSMAllLiveSessionID", FM_DATA_ERROR) != FM_OK) {
        FMTRACE(TRACE_ERROR, "ProcessSMAllLiveSessionID , new CFMAsynMsgPack failed !");
        return FM_DATA_ERROR;
    }
    return FM_OK;
}

// The event's content is not looked at: any created object leads to a refresh for all users.
int CSysMaintain::ProcessSMSOCreated(const SecurityManagerEvent& /*event*/) const {
    const int result = RequestAllUsersRefresh();
    if (result != FM_OK) FMTRACE(TRACE_ERROR, "ProcessSMSOCreated, g_SMEvtProcessTask IS NULL !");
    return result;
}

// Same request as for a created object, but a missing task is answered with FM_FAIL without a
// trace.
int CSysMaintain::ProcessSMSODeleted(const SecurityManagerEvent& /*event*/) const {
    return RequestAllUsersRefresh();
}

// FM_FAIL comes back only for a missing argument or a missing query task; an exception while
// dropping is traced and still answers FM_OK. The query task is tested before anything is dropped,
// so without it the session stays wholly in place.
int32_t CSysMaintain::SMUserBeLogout(void* pArg) {
    const std::unique_ptr<int32_t> sessionId = TakeMsgPackArg<int32_t>(pArg);
    if (!sessionId) return FM_FAIL;
    try {
        CAlmQueryTask* queries = g_AlarmQueryTask;
        if (!queries) {
            FMTRACE(TRACE_ERROR, "CSysMaintain::SMUserBeLogout,g_AlarmQueryTask is NULL");
            return FM_FAIL;
        }
        DropSession(*queries, *sessionId);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "SMUserBeLogout, catch some exception!");
    }
    return FM_OK;
}

// Removes the clients other than the given session. delClientExceptOne has to run first because it
// fills kept, which starts false and decides whether the given session's own query is closed. A
// missing query task skips just that step; the batch buffers of the other sessions are cleaned
// either way.
int32_t CSysMaintain::SMSystemModeSwitch(void* pArg) {
    const std::unique_ptr<int32_t> sessionId = TakeMsgPackArg<int32_t>(pArg);
    if (!sessionId) return FM_FAIL;
    try {
        bool kept = false;
        CFMClientMgr::instance()->delClientExceptOne(*sessionId, kept);
        CAlmQueryTask* queries = g_AlarmQueryTask;
        if (kept && queries) queries->CloseClientQuery(*sessionId);
        CTCBuffMgr::Instance()->SessionCleanExceptOne(*sessionId);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "SMSystemModeSwitch, catch some exception!");
    }
    return FM_OK;
}

// Drops the sessions known here that the security manager no longer lists. With live {1, 2}, own
// sessions {1, 3, 4} and northbound {4}, session 1 stays as live, 4 is passed over as northbound
// and 3 is dropped.
int32_t CSysMaintain::SMAllLiveSessionID(void* pArg) {
    const std::unique_ptr<std::set<uint32_t>> live = TakeMsgPackArg<std::set<uint32_t>>(pArg);
    if (!live) {
        FMTRACE(TRACE_ERROR, "SMAllLiveSessionID, argv is NULL!");
        return FM_FAIL;
    }
    // An exception ends the whole run: sessions not yet reached stay until a later event, and the
    // answer is still FM_OK.
    try {
        CFMClientMgr* clients = CFMClientMgr::instance();
        std::list<int32_t> fmSessions;
        std::list<int32_t> northSessions;
        clients->getAllSessionID(fmSessions, northSessions);
        FMTRACE(TRACE_PROGRESS, "SMAllLiveSessionID,SM_SIZE: %d,FM_SIZE: %d,North_SIZE: %d",
                static_cast<int>(live->size()), static_cast<int>(fmSessions.size()),
                static_cast<int>(northSessions.size()));
        // Membership by set: the lists may hold thousands of sessions.
        const std::set<int32_t> north(northSessions.begin(), northSessions.end());
        // Walks the local list filled above, so delClient can change the manager's own records
        // without disturbing the loop.
        for (const int32_t sessionId : fmSessions) {
            if (north.count(sessionId)) {
                FMTRACE(TRACE_PROGRESS, "SMAllLiveSessionID,NorthUser session id is: %d", sessionId);
                continue;
            }
            // The live ids are unsigned and the own ids signed. The cast keeps the bit pattern, so
            // an own id of -1 is looked up as 4294967295.
            if (live->count(static_cast<uint32_t>(sessionId))) continue;
            FMTRACE(TRACE_ERROR, "SMAllLiveSessionID,delClient, session id is: %d", sessionId);
            const int32_t result = clients->delClient(sessionId);
            // The query task is read anew for each session, and the batch-buffer session is
            // cleaned only when it exists. In contrast to DropSession, no alarm supplier is
            // removed here.
            if (CAlmQueryTask* queries = g_AlarmQueryTask) {
                queries->CloseClientQuery(sessionId);
                CTCBuffMgr::Instance()->SessionClean(sessionId);
            }
            FMTRACE(TRACE_ERROR, "SMAllLiveSessionID,delClient: %d", result);
        }
    } catch (...) {
        FMTRACE(TRACE_ERROR, "SMAllLiveSessionID, catch some exception!");
    }
    return FM_OK;
}

}  // namespace Norvfm
