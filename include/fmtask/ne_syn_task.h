// The NE alarm-synchronisation thread: the host's synchronisation service takes one NE at a time,
// so callers queue NE FDNs here and the thread synchronises them one per pass, announces the start
// (other-notify 69) and end (70, with the result) of each to the clients and paces them through the
// host's rate counter.
//
// The host constructs the task (its thread starts at once), publishes it in g_NESynTask, and at
// shutdown clears the pointer and deletes the task; the destructor stops the thread first and waits
// for the synchronisation in progress.
//
// Locks: m_SynLock guards m_SynObj, the queue's mutex guards the queue; the two are never held
// together, and neither is held during a host call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fm_common/rw_lock.h"
#include "fm_common/thread_task.h"
#include "fmtask/export.h"

namespace Norvfm {

template <class T>
class CTaskBuff_T;

class FMTASK_API CNESynTask : public CThreadTask {
  public:
    // Starts the thread(s).
    explicit CNESynTask(const std::string& name = "CNESynTask", long threadCount = 1);
    // Stops the thread (stop()), then releases the queue, m_SynObj and the lock.
    ~CNESynTask() override;
    CNESynTask(const CNESynTask&) = delete;
    CNESynTask& operator=(const CNESynTask&) = delete;

    // Queues the NE unless it is being synchronised now (then the request is dropped, traced) or
    // already waits. FM_OK either way; FM_EXCEPTION when it threw.
    int32_t Add(const std::string& neFdn);
    // The NE being synchronised now; empty when none. Both hold m_SynLock for writing.
    void setSynObj(const std::string& neFdn);
    std::string getSynObj();

    // The stop request: releases the thread waiting for an NE. 0; FM_EXCEPTION when it threw.
    int WakeUpThread() override;
    // One pass: takes the oldest queued NE (waiting for one) and synchronises it. 0.
    int ProcessTask() override;

  private:
    std::unique_ptr<CTaskBuff_T<std::string>> m_FdnBuff;
    std::string m_SynObj;
    RW_Lock m_SynLock;
};

// Set by the host once the task is constructed, before it accepts synchronisation requests;
// cleared before the host deletes the task. Null until then: producers queue nothing while it is.
extern FMTASK_API CNESynTask* g_NESynTask;

}  // namespace Norvfm
