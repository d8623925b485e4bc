// The system-event dispatcher: the host's event consumer hands it every system event that concerns
// the alarm service, and it reacts on the consumer's thread. Security-object changes are queued on
// the security-event thread; ended client sessions are dropped later on the task manager's worker,
// through message packs whose heap argument the worker frees.
//
// Stateless: the class mutex guards creation and destruction only, and no handler takes a lock of
// its own. The host services it calls lock for themselves.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>

#include "fmtask/export.h"

namespace Norvem {
class EventBase;
}

namespace EAM {
class ModifyInfoSeq;
}

namespace Norvfm {

class SecurityManagerEvent;
struct FMNameValue_t;

namespace test {
struct CSysMaintainPeer;
}

class FMTASK_API CSysMaintain {
  public:
    // --- Singleton and dispatch (sys_maintain.cpp) ---
    static CSysMaintain* Instance();
    static void Destroy();
    ~CSysMaintain();
    // The dispatcher has no state: assignment leaves it as it is.
    CSysMaintain& operator=(const CSysMaintain&) { return *this; }

    // Dispatches a system event by its type. The handler's result for security-manager and
    // "fmOtherNotify" events, FM_OK for the others; FM_EXCEPTION when a handler threw.
    int ProcessSysEvent(Norvem::EventBase& event) const;

    // --- Resource, threshold and pre-processing events (sys_maintain_resource.cpp) ---
    // The link to the event manager broke: the security-event thread refreshes every user's rights
    // later (nothing when there is no such thread).
    void ProcessEMBroken() const;

  private:
    friend struct test::CSysMaintainPeer;

    CSysMaintain();
    CSysMaintain(const CSysMaintain&) = delete;

    // Dispatches a security-manager event by its (main, sub) type; FM_OK for a pair it does not know.
    int ProcessSMEvent(Norvem::EventBase& event) const;

    // --- Security-manager events (sys_maintain_sm.cpp) ---
    // Refresh the named users' managed-object rights at once, on the caller's thread.
    int ProcessSMUserMOEvent(const SecurityManagerEvent& event) const;
    int ProcessSMInternalUserMOEvent(const SecurityManagerEvent& event) const;
    int ProcessSMUserChangeGroupEvent(const SecurityManagerEvent& event) const;
    // Deletes the alarm templates of the users named in the event's domain, "(a)(b)...".
    int ProcessSMUsersDeleted(const SecurityManagerEvent& event) const;
    // Queue the session clean-ups on the task manager's worker.
    int ProcessSMUserBeLogout(const SecurityManagerEvent& event) const;
    int ProcessSMSystemModeSwitch(const SecurityManagerEvent& event) const;
    int ProcessSMAllLiveSessionID(const SecurityManagerEvent& event) const;
    // Ask the security-event thread for a deferred refresh of every user's rights; no event type
    // leads here.
    int ProcessSMSOCreated(const SecurityManagerEvent& event) const;
    int ProcessSMSODeleted(const SecurityManagerEvent& event) const;
    // The workers, on the task manager's worker thread; each frees its argument.
    static int32_t SMUserBeLogout(void* pArg);
    static int32_t SMSystemModeSwitch(void* pArg);
    static int32_t SMAllLiveSessionID(void* pArg);

    // --- Resource, threshold and pre-processing events (sys_maintain_resource.cpp) ---
    // A threshold export of the alarm or event log starts or ends: the log's delete status follows.
    int ProcessThresholdExportEvent(Norvem::EventBase& event) const;
    // The alarm pre-processing's name-value events: repeat counts of intermittent alarms are stored.
    int ProcessFmpreEvent(Norvem::EventBase& event) const;
    void ProcessIntermittentCountEvent(long eventType, const std::list<FMNameValue_t>& pairs) const;
    // Objects whose oid-to-FDN relation changed (the pairs' names) go to the real-time statistics.
    int ProcessOid2FdnChange(Norvem::EventBase& event) const;

    // --- Equipment events (sys_maintain_eam.cpp) ---
    // NEs and links created or changed, new NE types and a changed group-id map.
    int ProcessEAMEvent(Norvem::EventBase& event) const;
    // Renames the changed NEs or links in the string cache by their "label" attribute.
    void ProcessEAMUpdate(const EAM::ModifyInfoSeq* changes, int16_t classId) const;
    // Reloads the NE types, stores them as the group-id map and tells the clients the map changed.
    static void updateGroupIDMap();

    static std::atomic<CSysMaintain*> m_pInstance;
    static ACE_Thread_Mutex m_instMutex;
};

}  // namespace Norvfm
