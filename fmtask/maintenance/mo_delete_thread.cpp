// CMODeleteProcess: the worker thread's pass and the removal of an MO's alarms, log rows and rule
// data by its kind. The thread takes no lock of the task: the policy flags and the IRP object are
// written by Init before the thread starts, and the map is not used here.
#include <list>

#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/service_stop.h"
#include "common/task_buff.h"
#include "fm_business/alarm_redefine_mgr.h"
#include "fm_business/alarm_shield_manager.h"
#include "fm_business/auto_ack_alarm.h"
#include "fm_business/nb_alm_filter_mgr.h"
#include "fm_business/ne_auto_syn_attr_mgr.h"
#include "fm_business/obj_group_config_mgr.h"
#include "fm_client/product_customize.h"
#include "fm_common/calculate_time.h"
#include "fm_common/fdn_manager.h"
#include "fm_common/mutex_guard.h"
#include "fm_common/ne_type.h"
#include "fm_common/rec_string_map.h"
#include "fm_message/message_send_tool.h"
#include "fm_moresource/irp_pluginplat.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_postexe/post_exe_rule_mgr.h"
#include "fmrn_ruleMgr/rule_set_mgr.h"
#include "fmtask/correlate_task.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {
// Upper bound on the records one pass takes. With 450 waiting and no more arriving, three passes
// take 200, 200 and 50, each followed by the pause.
constexpr uint32_t kDeletionsPerPass = 200;
// The pause after a non-empty pass: this many sleeps, each after a stop check.
constexpr int kPauseSteps = 3;
constexpr uint32_t kPauseStepMs = 1000;
// ProcessTask compares a record's class with this by exact match. Such a record still goes through
// DeleteMO but keeps its entries in the rule set manager.
const char* const kCreatedMoClass = "AddNE";

// Runs one removal step of an MO. A step that throws is traced with its name and the next step
// runs all the same: one failing manager must not keep the MO in the others. False when it threw.
template <class Step>
bool RemovalStep(const char* operation, const char* step, Step work) {
    try {
        // The step runs before this function returns, so a caller's lambda may capture its locals
        // by reference. Only an exception counts as failure: a status that a manager returns has
        // to be turned into one by the lambda, or it is lost.
        work();
        return true;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s, step %s, throw some exception!", operation, step);
        return false;
    }
}
}  // namespace

// One pass: take a batch, remove each MO, then remove the log rows of all the batch's links
// together, then pause. Failures are traced and do not change the return value; only a stopping
// service makes it FM_FAIL.
int CMODeleteProcess::ProcessTask() {
    FuncTraceWrapper scope("CMODeleteProcess::ProcessTask");
    std::list<MODelInfo_t> batch;
    m_MODelEventBuff->GetMsgs(batch, kDeletionsPerPass);
    // An empty batch returns at once, without the pause below, so the waiting between empty passes
    // is left to GetMsgs.
    if (batch.empty()) return 0;

    // Filled by DeleteMO over the whole batch, so each log gets one call with all links instead of
    // one call per link. Being a set, it holds a link reported twice only once.
    std::set<std::string> links;
    for (const MODelInfo_t& info : batch) {
        // A failure is only traced: the record is not queued again here, and the rule set removal
        // below still runs for it.
        const int32_t ret = DeleteMO(info, links);
        if (ret != FM_OK)
            FMTRACE(TRACE_ERROR, "DeleteMO failed, oid:%s, return value:%ld", info.oid.c_str(),
                    static_cast<long>(ret));
        if (info.moc == kCreatedMoClass) continue;
        // The try block sits inside the loop so that an exception for one MO leaves the rest of
        // the batch to be processed.
        try {
            CRNRuleSetMgr::instance()->delMO(info.oid);
        } catch (...) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::ProcessTask, throw some exception!");
        }
    }

    if (!links.empty()) {
        try {
            delLinkByLog(links);
        } catch (...) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::ProcessTask, throw some exception!");
        }
    }

    // At most 200 deletions every 3 s or so; a stopping service is noticed within a second.
    for (int step = 0; step < kPauseSteps; ++step) {
        // The stop check comes only here, after the batch is finished, so records already taken
        // from the buffer are not dropped by a stop.
        if (IsSystemStopping("CMODeleteProcess::ProcessTask")) return FM_FAIL;
        Sleep(kPauseStepMs);
    }
    return 0;
}

int CMODeleteProcess::WakeUpThread() {
    FuncTraceWrapper scope("CMODeleteProcess::WakeUpThread");
    // Marks the buffer as exiting, so that a thread waiting in GetMsgs can come back to
    // ProcessTask. Records are not touched here.
    m_MODelEventBuff->SetExit();
    return 0;
}

// Chooses the removal by class: links first, then classes that are not NEs, and everything left is
// treated as an NE. Link oids are added to the caller's set because their log rows are removed
// later, per batch. No exception leaves this method, which ProcessTask relies on, as it calls it
// outside a try block.
int32_t CMODeleteProcess::DeleteMO(const MODelInfo_t& info, std::set<std::string>& links) const {
    FuncTraceWrapper scope("CMODeleteProcess::DeleteMO");
    try {
        CCalculateTime timing("CMODeleteProcess::DeleteMO", 1);
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, input oid: %s, moc: %s", info.oid.c_str(),
                info.moc.c_str());
        // Both class tests below go through this object, so without it the kind cannot be told and
        // nothing is removed.
        if (!m_pIrpOperation) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::DeleteMO, m_pIrpOperation is NULL");
            return FM_FAIL;
        }

        // A result of 0 from isKindOfClass is taken as a match, here and in the NE test below;
        // reading it as a boolean would swap the branches.
        if (m_pIrpOperation->isKindOfClass(info.moc, "Link") == 0) {
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, input link oid: %s", info.oid.c_str());
            const int32_t ret = delLink(info.oid);
            // Collected whatever delLink returned, and before the message is sent, so an exception
            // from the send cannot keep the link's log rows from being removed.
            links.insert(info.oid);
            CFMMessageSendTool::instance()->sendDelMOMessage(info);
            return ret;
        }

        // The class "NE" itself goes straight to deleteNe without a lookup. Another class is
        // looked up: a result of 0 also leads to deleteNe, and a nonzero one to delOtherMO.
        if (info.moc != "NE" && m_pIrpOperation->isKindOfClass(info.moc, "NE") != 0) {
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, other mo oid: %s", info.oid.c_str());
            // This path sends no deletion message and removes no alarms or log rows.
            return delOtherMO(info.oid);
        }

        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, input NE oid: %s", info.oid.c_str());
        const int32_t ret = deleteNe(info.oid);
        // Sent even when a step failed, since the other steps have removed their part. If the send
        // throws, the result is FM_FAIL although the removal has already run.
        CFMMessageSendTool::instance()->sendDelMOMessage(info);
        return ret;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::DeleteMO, throw some exception!");
        return FM_FAIL;
    }
}

int32_t CMODeleteProcess::deleteNe(const std::string& oid) const {
    FuncTraceWrapper scope("CMODeleteProcess::deleteNe");
    try {
        // Checked before the first step, so that no manager is asked to remove by an empty oid.
        if (oid.empty()) {
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delNE, input oid is empty.");
            return FM_FAIL;
        }
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delNE, input oid: %s", oid.c_str());

        // Every step runs whatever the ones before it did; the result says whether one threw.
        const char* const op = "CMODeleteProcess::deleteNe";
        // The steps are joined with &=, which evaluates its right side every time. Writing whole =
        // whole && RemovalStep(...) would skip all steps after the first failure.
        bool whole = true;
        whole &= RemovalStep(op, "current alarms", [&] {
            bool found = false;
            CurAlmMgr::instance(CUR_ALM_TABLE)->delNEAlarms(oid, found);
            // When no current alarms were found for the NE, the deletion is counted as an empty
            // one in the deleted-MO buffer, if that buffer exists.
            if (!found) {
                CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();
                if (buffer) buffer->ModifyEmptyDelCount(oid);
            }
        });
        // With the policy flag off the step is left out and does not count as a failure. The ids
        // collected inside serve only for the traced count.
        if (bDeleteAlarmLog) {
            whole &= RemovalStep(op, "alarm log", [&] {
                std::set<int32_t> deletedIds;
                CAlarmLogMgr::instance()->MODel(oid, deletedIds);
                FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::deleteNe: %d alarms deleted from log.",
                        static_cast<int>(deletedIds.size()));
            });
        }
        if (bDeleteEventLog) {
            whole &= RemovalStep(op, "event log", [&] {
                std::set<int32_t> deletedIds;
                CEventLogMgr::instance()->MODel(oid, deletedIds);
                FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::deleteNe: %d events deleted from log.",
                        static_cast<int>(deletedIds.size()));
            });
        }

        // The shield and the filters share the two out-values; nothing reads them.
        int first = 0;
        int second = 0;
        whole &= RemovalStep(op, "alarm shield",
                             [&] { QVFMAlarmShieldManager::instance()->delMO(oid, first, second); });
        whole &= RemovalStep(op, "northbound filters",
                             [&] { CNBAlmFilterMgr::instance()->delMO(oid, first, second); });
        whole &= RemovalStep(op, "level redefinition", [&] { CAlarmRedefineMgr::instance()->delMO(oid); });
        whole &= RemovalStep(op, "auto-synchronisation", [&] { CNEAutoSynAttrMgr::instance()->delMO(oid); });
        whole &= RemovalStep(op, "cached names", [&] { CRecStringMap::Instance()->deleteNEMO(oid); });
        whole &= RemovalStep(op, "auto-acknowledge", [&] { QVFMAutoAckAlarm::instance()->delMO(oid); });
        whole &= RemovalStep(op, "post-execution", [&] { CPostExeRuleMgr::instance()->delMO(oid); });
        // A missing correlation task is traced but does not throw, so the result can still be
        // FM_OK with the rules kept.
        whole &= RemovalStep(op, "correlation rules", [&] {
            if (SingletonLease<CCorrelateTask> correlate = LeaseCorrelateTask())
                correlate->delMo(oid);
            else
                FMTRACE(TRACE_WARNING, "CMODeleteProcess::deleteNe, correlation task gone, rules of %s kept",
                        oid.c_str());
        });
        whole &= RemovalStep(op, "NE type", [&] {
            // CNEType is asked by FDN, not by oid, so the oid is converted first.
            std::string neFdn;
            ProductCustomizeModuleManager::instance()->oid2Fdn(oid, neFdn);
            CNEType::Instance()->delMO(neFdn);
        });
        whole &= RemovalStep(op, "object groups", [&] {
            // Object groups are keyed by integer FDN ids. They are looked up before the lock is
            // taken, so the lock covers only the removal; the guard releases it even if delMO
            // throws.
            std::set<int32_t> fdnIds;
            CFdnManager::instance()->GetIntFdnListLikeFdn(oid, fdnIds);
            // The object-group operations take the same lock.
            CFMMutexGuard lock("CObjGroupConfigMgr");
            CObjGroupConfigMgr::instance()->delMO(fdnIds);
        });
        return whole ? FM_OK : FM_FAIL;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::deleteNe, throw some exception!");
        return FM_FAIL;
    }
}

// Removes a link's current alarms and cached names, each whatever the other did. Its log rows are
// left to delLinkByLog, which ProcessTask calls once for the batch.
int32_t CMODeleteProcess::delLink(const std::string& oid) const {
    FuncTraceWrapper scope("CMODeleteProcess::delLink");
    FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delLink, input oid: %s", oid.c_str());
    const char* const op = "CMODeleteProcess::delLink";
    bool whole =
        RemovalStep(op, "current alarms", [&] { CurAlmMgr::instance(CUR_ALM_TABLE)->deleteLink(oid); });
    whole &= RemovalStep(op, "cached names", [&] { CRecStringMap::Instance()->deleteLinkMO(oid); });
    return whole ? FM_OK : FM_FAIL;
}

// Only the cached names are removed. There is no step wrapper, so an exception passes to the
// handler in DeleteMO, which turns it into FM_FAIL.
int32_t CMODeleteProcess::delOtherMO(const std::string& oid) const {
    FuncTraceWrapper scope("CMODeleteProcess::delOtherMO");
    FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delOtherMO, input oid: %s", oid.c_str());
    CRecStringMap::Instance()->deleteMO(oid);
    return FM_OK;
}

int32_t CMODeleteProcess::delLinkByLog(const std::set<std::string>& links) const {
    FuncTraceWrapper scope("CMODeleteProcess::delLinkByLog");
    // Link rows go from both logs whatever the NE-deletion policy says, and from one log when the
    // other fails.
    const char* const op = "CMODeleteProcess::delLinkByLog";
    // The whole set goes to each log in a single call, so an exception here fails the step for the
    // batch's links together, not for one link.
    bool whole = RemovalStep(op, "alarm log", [&] { CAlarmLogMgr::instance()->deleteLink(links); });
    whole &= RemovalStep(op, "event log", [&] { CEventLogMgr::instance()->deleteLink(links); });
    return whole ? FM_OK : FM_FAIL;
}

}  // namespace Norvfm
