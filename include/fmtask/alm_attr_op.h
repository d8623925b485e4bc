// The configuration facade: the process-wide object through which the host's configuration servants
// reach the alarm configuration (alarm experience and knowledge, and the configuration that later
// sections add). It holds no configuration of its own: experiences, their version, knowledge and
// redefinition rules live in the host's stores, which every operation reads and writes anew. Its
// operations run on the calling thread and return a result code; no exception leaves one.
//
// Rights: no operation here checks the client's right; the host servant checks it before calling.
// Only the knowledge write is audited.
//
// Locks: m_instMutex guards creation and Destroy only. The instance lock m_mutex is taken by the
// level redefinition alone; no experience or knowledge operation takes a lock of its own.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>

#include "fm_business/alm_knowlg_log.h"
#include "fm_common/client_op_info.h"
#include "fm_common/fm_records.h"
#include "fmtask/export.h"
#include "fmtask/fail_map.h"

namespace Norvfm {

namespace test {
struct CAlmAttrOPPeer;
}

class FMTASK_API CAlmAttrOP {
  public:
    // --- The instance (alm_attr_op.cpp) ---
    // The instance, created on the first call.
    static CAlmAttrOP* Instance();
    // Releases the instance. Only when no operation runs and none will follow.
    static void Destroy();

    ~CAlmAttrOP();
    CAlmAttrOP(const CAlmAttrOP&) = delete;
    CAlmAttrOP& operator=(const CAlmAttrOP&) = delete;

    // --- Alarm experience (alm_attr_op_exp.cpp) ---
    // Each change runs the store's operation, raises the experience version when the store answers
    // FM_OK, announces what the store listed as added (event type 1), updated (3) or deleted (2), and
    // adds or removes the knowledge entries of the alarm types the store touched. The result is the
    // store's; a failed version raise, event or knowledge change is only traced. Per-item failures
    // reach the caller through the failure map of add, delete and update only.
    //
    // Adds the new experiences and updates those that exist.
    int UpdateAlmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps) const;
    int addAlarmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps,
                    AlmFailMap_t& failMap) const;
    int deleteAlarmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps,
                       AlmFailMap_t& failMap) const;
    // Removes the experiences the store holds as deleted, for the time stamp.
    int cleanDeletedAlarmExp(const ClientOPInfo_t& client, int32_t timeStamp) const;
    // Updates experiences; touches no knowledge.
    int updateAlarmExp(const ClientOPInfo_t& client, const std::list<AlmExp_t>& exps,
                       AlmFailMap_t& failMap) const;
    // Reloads the experiences of the ids against the level-redefinition rules the client may see.
    // No ids: no store call, FM_OK. When the store changed nothing, one empty type-3 event still
    // goes out. The version is not raised.
    int reloadAlarmExp(const ClientOPInfo_t& client, const std::list<int32_t>& ids) const;

    // --- Experience queries and knowledge (alm_attr_op_knowlg.cpp) ---
    // The experiences of the alarm types, with the current alarm names.
    int QueryAlmExp(const std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& exps) const;
    // The experiences the store selects for the time stamp, with the current alarm names.
    int QueryAlmExpByTimeStamp(int32_t timeStamp, std::list<AlmExp_t>& exps) const;
    int QueryAlmKnowlg(const std::list<AlarmInfo_t>& alarms, std::list<AlmKnowlg_t>& entries) const;
    int queryAlarmClearType(const std::list<AlarmInfo_t>& alarms, std::list<int32_t>& clearTypes) const;
    // Writes knowledge entries; `flag` goes to the store unchanged. A call of a batch the host audits
    // for the session is written and reported into that batch audit. A single call is refused with
    // FM_IMPORT_EXPORT_BUSY while a knowledge import or export runs (nothing written, no record, the
    // map untouched); otherwise it is written under an audit record of its own. With one entry and
    // one code in the failure map, the result is that code.
    int UpdateAlmKnowlg(const ClientOPInfo_t& client, const std::list<AlmKnowlg_t>& entries, int32_t flag,
                        AlmFailMap_t& failMap) const;

    static std::atomic<CAlmAttrOP*> m_Instance;
    static ACE_Thread_Mutex m_instMutex;

  private:
    friend struct test::CAlmAttrOPPeer;

    CAlmAttrOP();

    // --- The instance (alm_attr_op.cpp) ---
    ACE_Thread_Mutex m_mutex;  // the instance lock: held only by the level redefinition
};

}  // namespace Norvfm
