// CMODeleteProcess: the worker thread's pass and the removal of an MO's alarms, log rows and rule
// data by its kind. The thread takes no lock of the task: the policy flags and the IRP object are
// written by Init before the thread starts, and the map is not used here.
#include <list>

#include "common/fm_trace.h"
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
constexpr uint32_t kDeletionsPerPass = 200;
// The pause after a non-empty pass: this many sleeps, each after a stop check.
constexpr int kPauseSteps = 3;
constexpr uint32_t kPauseStepMs = 1000;
const char* const kCreatedMoClass = "AddNE";
}  // namespace

int CMODeleteProcess::ProcessTask() {
    FuncTraceWrapper scope("CMODeleteProcess::ProcessTask");
    std::list<MODelInfo_t> batch;
    m_MODelEventBuff->GetMsgs(batch, kDeletionsPerPass);
    if (batch.empty()) return 0;

    std::set<std::string> links;
    for (const MODelInfo_t& info : batch) {
        const int32_t ret = DeleteMO(info, links);
        if (ret != FM_OK)
            FMTRACE(TRACE_ERROR, "DeleteMO failed, oid:%s, return value:%ld", info.oid.c_str(),
                    static_cast<long>(ret));
        if (info.moc == kCreatedMoClass) continue;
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
        if (IsSystemStopping("CMODeleteProcess::ProcessTask")) return FM_FAIL;
        Sleep(kPauseStepMs);
    }
    return 0;
}

int CMODeleteProcess::WakeUpThread() {
    FuncTraceWrapper scope("CMODeleteProcess::WakeUpThread");
    m_MODelEventBuff->SetExit();
    return 0;
}

int32_t CMODeleteProcess::DeleteMO(const MODelInfo_t& info, std::set<std::string>& links) const {
    FuncTraceWrapper scope("CMODeleteProcess::DeleteMO");
    try {
        CCalculateTime timing("CMODeleteProcess::DeleteMO", 1);
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, input oid: %s, moc: %s", info.oid.c_str(),
                info.moc.c_str());
        if (!m_pIrpOperation) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::DeleteMO, m_pIrpOperation is NULL");
            return FM_FAIL;
        }

        if (m_pIrpOperation->isKindOfClass(info.moc, "Link") == 0) {
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, input link oid: %s", info.oid.c_str());
            const int32_t ret = delLink(info.oid);
            links.insert(info.oid);
            CFMMessageSendTool::instance()->sendDelMOMessage(info);
            return ret;
        }

        if (info.moc != "NE" && m_pIrpOperation->isKindOfClass(info.moc, "NE") != 0) {
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, other mo oid: %s", info.oid.c_str());
            return delOtherMO(info.oid);
        }

        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::DeleteMO, input NE oid: %s", info.oid.c_str());
        const int32_t ret = deleteNe(info.oid);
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
        if (oid.empty()) {
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delNE, input oid is empty.");
            return FM_FAIL;
        }
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delNE, input oid: %s", oid.c_str());

        bool found = false;
        CurAlmMgr::instance("tbl_cur_alm")->delNEAlarms(oid, found);
        if (!found) {
            CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();
            if (buffer) buffer->ModifyEmptyDelCount(oid);
        }

        std::set<int32_t> deletedIds;
        if (bDeleteAlarmLog) {
            CAlarmLogMgr::instance()->MODel(oid, deletedIds);
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::deleteNe: %d alarms deleted from log.",
                    static_cast<int>(deletedIds.size()));
        }
        if (bDeleteEventLog) {
            deletedIds.clear();
            CEventLogMgr::instance()->MODel(oid, deletedIds);
            FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::deleteNe: %d events deleted from log.",
                    static_cast<int>(deletedIds.size()));
        }

        int first = 0;
        int second = 0;
        QVFMAlarmShieldManager::instance()->delMO(oid, first, second);
        CNBAlmFilterMgr::instance()->delMO(oid, first, second);

        CAlarmRedefineMgr::instance()->delMO(oid);
        CNEAutoSynAttrMgr::instance()->delMO(oid);
        CRecStringMap::Instance()->deleteNEMO(oid);
        QVFMAutoAckAlarm::instance()->delMO(oid);
        CPostExeRuleMgr::instance()->delMO(oid);

        CCorrelateTask* correlate = CCorrelateTask::Instance();
        if (correlate) correlate->delMo(oid);

        std::string neFdn;
        ProductCustomizeModuleManager::instance()->oid2Fdn(oid, neFdn);
        CNEType::Instance()->delMO(neFdn);

        std::set<int32_t> fdnIds;
        CFdnManager::instance()->GetIntFdnListLikeFdn(oid, fdnIds);
        {
            // The object-group operations take the same lock.
            CFMMutexGuard lock("CObjGroupConfigMgr");
            CObjGroupConfigMgr::instance()->delMO(fdnIds);
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::deleteNe, throw some exception!");
        return FM_FAIL;
    }
}

int32_t CMODeleteProcess::delLink(const std::string& oid) const {
    FuncTraceWrapper scope("CMODeleteProcess::delLink");
    FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delLink, input oid: %s", oid.c_str());
    CurAlmMgr::instance("tbl_cur_alm")->deleteLink(oid);
    CRecStringMap::Instance()->deleteLinkMO(oid);
    return FM_OK;
}

int32_t CMODeleteProcess::delOtherMO(const std::string& oid) const {
    FuncTraceWrapper scope("CMODeleteProcess::delOtherMO");
    FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::delOtherMO, input oid: %s", oid.c_str());
    CRecStringMap::Instance()->deleteMO(oid);
    return FM_OK;
}

int32_t CMODeleteProcess::delLinkByLog(const std::set<std::string>& links) const {
    FuncTraceWrapper scope("CMODeleteProcess::delLinkByLog");
    // Link rows go from both logs whatever the NE-deletion policy says.
    CAlarmLogMgr::instance()->deleteLink(links);
    CEventLogMgr::instance()->deleteLink(links);
    return FM_OK;
}

}  // namespace Norvfm
