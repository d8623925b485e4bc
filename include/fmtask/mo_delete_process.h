// The MO-delete task: when an MO is deleted from the network model, its alarms, log rows and rule
// data must go too, and its alarms still on their way through the receive thread must not come
// back as current alarms.
//
// Intake (host threads, timers, the event consumer): a deletion is recorded in the MO-deletion map
// (keyed by oid, which diverts the MO's incoming alarms for about 5400 s), queued for the worker
// thread, announced with the delete-NE event and kept in the deleted-MO buffer for re-issue.
// The worker thread ("MODeleteProcess_task", one thread) takes up to 200 queued deletions per pass,
// removes what belongs to each MO by its kind (link, NE or other MO) and pauses 3 x 1 s after
// every non-empty pass.
//
// Lock order, never reversed: the deleted-MO buffer's mutex, then m_MODelMapMutex, then the queue's
// mutex. The refresh takes the queue's mutex only after it has released the map's: the receive
// thread, which asks the map for every alarm, never waits for the queue.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "fm_client/alm_record.h"
#include "fm_common/thread_task.h"
#include "fm_message/mo_del_info.h"
#include "fmtask/export.h"

namespace Norvem {
class EventSupplierProxy;
}

namespace Norvfm {

namespace test {
struct CMODeleteProcessPeer;
}

template <class T>
class CTaskBuff_T;
template <class T>
class SingletonLease;
class QVCMIrpOperations;

class FMTASK_API CMODeleteProcess : public CThreadTask {
  public:
    // Created, initialised and started by the first call, whoever makes it; an instance whose Init
    // failed is returned all the same (it has no worker thread). Null only when it could not be
    // built (traced).
    static CMODeleteProcess* instance();
    // Stops the worker thread (wake, join), then deletes the instance. No other thread may be
    // inside the instance's operations.
    static void destroy();

    ~CMODeleteProcess() override;
    CMODeleteProcess(const CMODeleteProcess&) = delete;
    CMODeleteProcess& operator=(const CMODeleteProcess&) = delete;

    // IRP object, delete-NE policy, the worker thread, the event supplier. FM_OK; FM_FAIL (no IRP
    // object, an exception) or the policy's failure code, and then no thread is started; FM_FAIL
    // when the event supplier cannot be made (the thread runs, the events are refused).
    int Init();

    // One pass of the worker thread: 0, or FM_FAIL when the service is stopping during the pause.
    int ProcessTask() override;
    // The stop request: releases the worker waiting for deletions; later passes on an empty queue
    // return at once. 0.
    int WakeUpThread() override;

    // A deleted MO, by FDN and object class ("NE", "Link", ...).
    void AsynchDeleteMO(const std::string& fdn, const std::string& moc);
    // A created MO (by oid): queued as an "AddNE" entry, nothing else.
    void createMo(const std::string& oid);
    // A modified MO (by FDN): its cached names are reloaded later on the task manager's worker.
    // FM_OK once posted; FM_FAIL for an invalid oid; FM_DATA_ERROR when nothing could be posted.
    int32_t ModifyMO(const std::string& fdn);
    // The message-pack job of ModifyMO; takes (and frees) the oid as a heap character array.
    // FM_OK; FM_FAIL without an argument.
    static int32_t DoModifyMO(void* pArg);

    // Records the deletion in the map (an existing entry for the oid stays as it is). FM_FAIL when
    // the map already holds more than 100000 entries.
    int32_t addToMODelList(const MODelInfo_t& info);
    // Marks the record queued and queues it unless an equal one is queued. FM_OK.
    int32_t AddMODelEvent(MODelInfo_t& info);
    // Announces the deletion to the event service ("fmDelNeEventType"). FM_OK; FM_FAIL when
    // sending threw.
    int32_t sendDelMOEvent(const std::string& fdn, const std::string& moc);
    // Timer job: re-queues recent deletions not yet queued from the map and drops (after a last
    // queueing) the entries older than 5400 s; the queueing follows the pass over the map, outside
    // the map mutex. FM_OK.
    int32_t refreshDeletedMOs();
    // True when the alarm's NE (its oid) was deleted recently; the receive thread asks for every
    // alarm.
    bool checkIfDeletedMOAlarm(const AlmRecord_t& alarm);
    // An NE created again: out of the deleted-MO buffer and out of the map. Deletions already
    // queued are still carried out.
    void readdDeletedMoEvent(const std::string& oid);

    // Removes what belongs to the MO by its kind; links are collected in the pass's link set.
    int32_t DeleteMO(const MODelInfo_t& info, std::set<std::string>& links) const;
    // Removes an NE's alarms, log rows (as the policy says) and rule data, each step whatever the
    // others did (a step that throws is traced and skipped). FM_FAIL for an empty oid or when a
    // step threw, otherwise FM_OK.
    int32_t deleteNe(const std::string& oid) const;

  private:
    friend struct test::CMODeleteProcessPeer;

    static std::atomic<CMODeleteProcess*> _instance;
    static ACE_Thread_Mutex m_mtxInstance;
    // Made by the first successful Init and kept until the process ends (a later instance uses it
    // again).
    static std::atomic<Norvem::EventSupplierProxy*> m_SupplierProxy;

    CMODeleteProcess(const std::string& name, long threadCount);
    // Builds and initialises the instance (the lookups' creation step).
    static CMODeleteProcess* Create();
    friend SingletonLease<CMODeleteProcess> LeaseMODeleteProcess();

    int32_t delLink(const std::string& oid) const;
    int32_t delOtherMO(const std::string& oid) const;
    int32_t delLinkByLog(const std::set<std::string>& links) const;

    // Written only by Init, before the worker thread starts.
    bool bDeleteAlarmLog;
    bool bDeleteEventLog;
    // The deletions for the worker thread, oldest first.
    std::unique_ptr<CTaskBuff_T<MODelInfo_t>> m_MODelEventBuff;
    // Not owned; null until Init finds it.
    QVCMIrpOperations* m_pIrpOperation;
    // oid -> the MO's deletion, one entry per oid.
    std::map<std::string, MODelInfo_t> m_MODelMap;
    ACE_Thread_Mutex m_MODelMapMutex;
};

}  // namespace Norvfm
