/*
 * Answers clear and check requests from scripted replies and keeps a record of each request. Both
 * overrides go through answer(), which journals and records the call, picks the reply by the NE
 * string, then throws or fills the output list. One mutex covers the replies and the recorded
 * calls, so a script may change while other threads call in.
 */
#include "fm_pluginmgr/scripted_dev_extension.h"

#include <stdexcept>

#include "call_journal.h"
#include "sm_client/user_security.h"

namespace Norvfm {
namespace host {

CScriptedDevExtension::CScriptedDevExtension(const std::string& name) : m_name(name) {}

CScriptedDevExtension::~CScriptedDevExtension() = default;

int CScriptedDevExtension::clearNeAlarm(ITOpInfo opInfo, const std::string& neOid, AlmList& alarms,
                                        std::list<int32_t>& cleared) {
    return answer("clearNeAlarm", opInfo, neOid, alarms, cleared, true);
}

int CScriptedDevExtension::checkNeAlarm(ITOpInfo opInfo, const std::string& neFdn, AlmList& alarms,
                                        std::list<int32_t>& missing) {
    return answer("checkNeAlarm", opInfo, neFdn, alarms, missing, false);
}

int CScriptedDevExtension::answer(const char* operation, const ITOpInfo& opInfo, const std::string& ne,
                                  const AlmList& alarms, std::list<int32_t>& out, bool reportAllGiven) {
    Journal(std::string("DEVBusinessExtension::") + operation, m_name + " " + ne);
    DevCall call;
    call.operation = operation;
    call.ne = ne;
    for (const AlmPtr& alarm : alarms)
        if (alarm) call.logIds.push_back(alarm->getLogId());
    CUserSecurity::instance()->UserOf(opInfo.token, call.user);
    DevReply reply;
    {
        // The call is recorded before the reply can throw, so a throwing reply still shows in
        // Calls(). The reply is copied out, so the code below needs no lock.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(call);
        auto it = m_byNe.find(ne);
        reply = it == m_byNe.end() ? m_default : it->second;
    }
    if (reply.raise) throw std::runtime_error("scripted device plug-in failure");
    // Ids are appended, so entries already in the list stay. Given alarms 7 and 9 and allGiven
    // set, a clear appends 7 and 9, a check nothing.
    if (!reply.allGiven)
        out.insert(out.end(), reply.ids.begin(), reply.ids.end());
    else if (reportAllGiven)
        out.insert(out.end(), call.logIds.begin(), call.logIds.end());
    return reply.answer;
}

void CScriptedDevExtension::Script(const std::string& ne, const DevReply& reply) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_byNe[ne] = reply;
}

void CScriptedDevExtension::ScriptAll(const DevReply& reply) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_default = reply;
    // Per-NE replies would otherwise win over the new default, so a Script() call has to follow
    // ScriptAll() to take effect.
    m_byNe.clear();
}

std::vector<DevCall> CScriptedDevExtension::Calls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

}  // namespace host
}  // namespace Norvfm
