// CMODeleteProcess: creation, initialisation and everything that feeds the worker thread or reads
// its bookkeeping. The worker thread's pass and the removals are in mo_delete_thread.cpp.
#include "fmtask/mo_delete_process.h"

#include <ace/Guard_T.h>

#include <cstring>
#include <new>
#include <vector>

#include "common/asyn_msg_pack.h"
#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/service_stop.h"
#include "common/singleton.h"
#include "common/task_buff.h"
#include "em_client/event_supplier_proxy.h"
#include "fm_client/product_customize.h"
#include "fm_common/alm_valid_check.h"
#include "fm_common/central_cfg.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/rec_string_map.h"
#include "fm_moresource/irp_pluginplat.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/fm_del_ne_event.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {
// The map admits a new entry while it holds no more than this.
constexpr int kMaxMODelMapSize = 100000;
// A queue longer than this is traced; nothing is refused.
constexpr int32_t kMODelQueueWarnSize = 1000;
// Map entries older than this (seconds) are queued a last time and dropped by the refresh.
constexpr int64_t kMODelKeepSeconds = 5400;

SingletonGate g_gate;
// Serialises Init: the worker reads what Init writes, so a second Init leaves a running task as it is.
ACE_Thread_Mutex g_initMutex;
}  // namespace

std::atomic<CMODeleteProcess*> CMODeleteProcess::_instance{nullptr};
ACE_Thread_Mutex CMODeleteProcess::m_mtxInstance;
std::atomic<Norvem::EventSupplierProxy*> CMODeleteProcess::m_SupplierProxy{nullptr};

CMODeleteProcess::CMODeleteProcess(const std::string& name, long threadCount)
    : CThreadTask(name, threadCount),
      bDeleteAlarmLog(false),
      bDeleteEventLog(false),
      m_MODelEventBuff(new CTaskBuff_T<MODelInfo_t>),
      m_pIrpOperation(nullptr) {
    LiveLibraryTasks().fetch_add(1);
}

CMODeleteProcess::~CMODeleteProcess() {
    // No pass may run on a task that is going away.
    stop();
    LiveLibraryTasks().fetch_sub(1);
}

CMODeleteProcess* CMODeleteProcess::Create() {
    std::unique_ptr<CMODeleteProcess> task(new CMODeleteProcess("MODeleteProcess_task", 1));
    // Published whatever Init returns: a failed Init leaves an instance without a thread.
    task->Init();
    return task.release();
}

CMODeleteProcess* CMODeleteProcess::instance() {
    try {
        return HostInstance(_instance, m_mtxInstance, &CMODeleteProcess::Create);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::instance, throw some exception!");
        return nullptr;
    }
}

void CMODeleteProcess::destroy() {
    try {
        // Unpublished under the class mutex; stopped and deleted outside it, so a caller of
        // instance() waits for no join, and only once no library thread is inside a call on it.
        std::unique_ptr<CMODeleteProcess> task(RetireInstance(_instance, m_mtxInstance, g_gate));
        if (!task) return;
        task->stop();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::destroy, throw some exception!");
    }
}

SingletonLease<CMODeleteProcess> LeaseMODeleteProcess() {
    try {
        return LeaseInstance(CMODeleteProcess::_instance, CMODeleteProcess::m_mtxInstance, g_gate,
                             !ServiceStopping(), &CMODeleteProcess::Create);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::instance, throw some exception!");
        return SingletonLease<CMODeleteProcess>();
    }
}

int CMODeleteProcess::Init() {
    FuncTraceWrapper scope("CMODeleteProcess::Init");
    ACE_Guard<ACE_Thread_Mutex> initGuard(g_initMutex);
    if (GetStatusGuard() == FM_TASK_STATUS_RUNNING) {
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::Init, already running");
        return FM_OK;
    }
    try {
        QVIMIrpBase* irp = QVIMIrpPluginplat::Instance()->getIrpObject();
        m_pIrpOperation = dynamic_cast<QVCMIrpOperations*>(irp);
        if (!m_pIrpOperation) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::Init fail");
            return FM_FAIL;
        }
        FMTRACE(TRACE_DETAIL, "CMODeleteProcess::Init, get irp successfully");

        const int32_t ret = CCentralCfg::instance()->getDelNePolicy(bDeleteAlarmLog, bDeleteEventLog);
        if (ret != FM_OK) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::Init: get param value fail,return value:%d", ret);
            return ret;
        }
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::Init: bDeleteAlarmLog=%d, bDeleteEventLog=%d",
                bDeleteAlarmLog ? 1 : 0, bDeleteEventLog ? 1 : 0);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::Init, caught unknown exception");
        return FM_FAIL;
    }

    try {
        open(0);  // its result is not used
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::Init, caught unknown exception");
        return FM_FAIL;
    }
    try {
        // One supplier for the process: a later instance (after a destroy) uses it again.
        if (!m_SupplierProxy.load(std::memory_order_acquire))
            m_SupplierProxy.store(new Norvem::EventSupplierProxy(0, true, 1), std::memory_order_release);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::Init, fail to create the event supplier proxy!");
        return FM_FAIL;
    }
}

void CMODeleteProcess::AsynchDeleteMO(const std::string& fdn, const std::string& moc) {
    FuncTraceWrapper scope("CMODeleteProcess::AsynchDeleteMO");
    try {
        std::string oid;
        ProductCustomizeModuleManager::instance()->fdn2Oid(fdn, oid);
        if (!CAlmValidCheck::isOIDValid(oid)) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::AsynchDeleteMO, invalid oid:%s, fdn:%s", oid.c_str(),
                    fdn.c_str());
            return;
        }

        MODelInfo_t info;
        info.oid = oid;
        info.moc = moc;
        FMTRACE(TRACE_DETAIL, "CMODeleteProcess::AsynchDeleteMO, oid:%s,  moc:%s, delTime:%d",
                info.oid.c_str(), info.moc.c_str(), info.delTime);

        // A full map does not stop the deletion: it is still queued, announced and buffered.
        addToMODelList(info);

        // The map holds its own copy, made before the queued flag is set here.
        int32_t ret = AddMODelEvent(info);
        FMTRACE(TRACE_DETAIL, "CMODeleteProcess::AsynchDeleteMO, AddMODelEvent fdn:%s, return value:%d",
                oid.c_str(), ret);

        ret = sendDelMOEvent(fdn, moc);
        FMTRACE(TRACE_DETAIL,
                "CMODeleteProcess::AsynchDeleteMO, sendDelMOEvent to DS fdn:%s, return value:%d", fdn.c_str(),
                ret);

        CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();
        if (buffer) buffer->AddDeletedMoInfo(oid, moc);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::AsynchDeleteMO, throw some exception!");
    }
}

int32_t CMODeleteProcess::addToMODelList(const MODelInfo_t& info) {
    FuncTraceWrapper scope("CMODeleteProcess::addToMODelList");
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_MODelMapMutex);
        const int size = static_cast<int>(m_MODelMap.size());
        if (size > kMaxMODelMapSize) {
            FMTRACE(TRACE_PROGRESS,
                    "CMODeleteProcess::addToMODelList reach Max(%d), m_MODelMap.size:%d, addMO:%s",
                    kMaxMODelMapSize, size, info.oid.c_str());
            return FM_FAIL;
        }
        // An entry already there keeps its deletion time and queued flag.
        m_MODelMap.insert(std::make_pair(info.oid, info));
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::addToMODelList, m_MODelMap.size:%d, addMO:%s",
                static_cast<int>(m_MODelMap.size()), info.oid.c_str());
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::addToMODelList, throw some exception!");
        return FM_FAIL;
    }
}

int32_t CMODeleteProcess::AddMODelEvent(MODelInfo_t& info) {
    FuncTraceWrapper scope("CMODeleteProcess::AddMODelEvent");
    try {
        const int32_t size = m_MODelEventBuff->GetSize();
        if (size > kMODelQueueWarnSize) {
            FMTRACE(TRACE_ERROR,
                    "CMODeleteProcess::AddMODelEvent, MO Delete Event size:%d, oid:%s, reach max size:1000",
                    size, info.oid.c_str());
        }
        info.lQueuedFlag = 1;
        m_MODelEventBuff->PutMsgUnique(info);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::AddMODelEvent, throw some exception!");
        return FM_FAIL;
    }
}

void CMODeleteProcess::createMo(const std::string& oid) {
    FuncTraceWrapper scope("CMODeleteProcess::createMo");
    try {
        MODelInfo_t info;
        info.oid = oid;
        info.moc = "AddNE";
        FMTRACE(TRACE_DETAIL, "CMODeleteProcess::createMo, oid:%s", oid.c_str());
        m_MODelEventBuff->PutMsg(info);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::createMo, throw some exception!");
    }
}

int32_t CMODeleteProcess::ModifyMO(const std::string& fdn) {
    FuncTraceWrapper scope("CMODeleteProcess::ModifyMO");
    try {
        std::string oid;
        ProductCustomizeModuleManager::instance()->fdn2Oid(fdn, oid);
        if (!CAlmValidCheck::isOIDValid(oid)) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::ModifyMO, invalid oid:%s, fdn:%s", oid.c_str(),
                    fdn.c_str());
            return FM_FAIL;
        }
        FMTRACE(TRACE_DETAIL, "CMODeleteProcess::ModifyMO, oid:%s, fdn:%s", oid.c_str(), fdn.c_str());

        std::unique_ptr<char[]> arg(new (std::nothrow) char[oid.size() + 1]);
        if (!arg) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::ModifyMO, fail to allocate the message argument!");
            return FM_DATA_ERROR;
        }
        std::memcpy(arg.get(), oid.c_str(), oid.size() + 1);
        // With an argument and a callback, only the pack itself can fail to be made.
        if (PostAsynMsgPack(&CMODeleteProcess::DoModifyMO, std::move(arg), "CMODeleteProcess::ModifyMO",
                            FM_DATA_ERROR) != FM_OK) {
            FMTRACE(TRACE_ERROR, "CMODeleteProcess::ModifyMO, new CFMAsynMsgPack failed !");
            return FM_DATA_ERROR;
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::ModifyMO, throw some exception!");
        return FM_EXCEPTION;
    }
}

int32_t CMODeleteProcess::DoModifyMO(void* pArg) {
    FuncTraceWrapper scope("CMODeleteProcess::DoModifyMO");
    // Freed however the job ends.
    std::unique_ptr<char[]> arg = TakeMsgPackArg<char[]>(pArg);
    if (!arg) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::DoModifyMO, no oid given!");
        return FM_FAIL;
    }
    try {
        const std::string oid(arg.get());
        CRecStringMap::Instance()->modifyMO(oid);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::ModifyMO, throw some exception!");
    }
    return FM_OK;
}

int32_t CMODeleteProcess::sendDelMOEvent(const std::string& fdn, const std::string& moc) {
    FuncTraceWrapper scope("CMODeleteProcess::sendDelMOEvent");
    try {
        CFMDelNeEvent event;
        event.setPartition(0);
        event.setSourceClass("tAZO_EVENT");
        event.setEventType("fmDelNeEventType");
        event.setFDN(fdn.c_str());
        event.setMOC(moc.c_str());
        // Its result is not examined; without a supplier (a failed Init) the sender refuses.
        CCommonEventSender::sendEMEvent(m_SupplierProxy.load(std::memory_order_acquire), event,
                                        "CMODeleteProcess::sendDelMOEvent");
        FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::sendDelMOEvent: fdn: %s, moc: %s", fdn.c_str(),
                moc.c_str());
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::sendDelMOEvent::send event, throw some exception!");
        return FM_FAIL;
    }
}

int32_t CMODeleteProcess::refreshDeletedMOs() {
    FuncTraceWrapper scope("CMODeleteProcess::refreshDeletedMOs");
    try {
        // The pass over the map holds the map mutex; the deletions it re-queues are collected there
        // (their map entries marked queued) and queued after the mutex is released, so the receive
        // thread's checkIfDeletedMOAlarm never waits for the queue.
        std::vector<MODelInfo_t> requeue;
        {
            ACE_Guard<ACE_Thread_Mutex> guard(m_MODelMapMutex);
            requeue.reserve(m_MODelMap.size());
            const int32_t now = GetCurrentUtcTime();
            for (auto it = m_MODelMap.begin(); it != m_MODelMap.end();) {
                MODelInfo_t& info = it->second;
                const int64_t age = static_cast<int64_t>(now) - info.delTime;
                if (age <= kMODelKeepSeconds) {
                    if (info.lQueuedFlag == 0) {
                        info.lQueuedFlag = 1;
                        requeue.push_back(info);
                    }
                    ++it;
                } else {
                    FMTRACE(TRACE_PROGRESS, "refreshDeletedMOs,oid:%s,delTime:%d,lCurUTCTime:%d",
                            info.oid.c_str(), info.delTime, now);
                    requeue.push_back(info);
                    it = m_MODelMap.erase(it);
                }
            }
            if (!m_MODelMap.empty()) {
                FMTRACE(TRACE_PROGRESS, "CMODeleteProcess::refreshDeletedMOs,m_MODelList.size=%d",
                        static_cast<int>(m_MODelMap.size()));
            }
        }
        // In key order, as the pass found them.
        for (MODelInfo_t& info : requeue) AddMODelEvent(info);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::refreshDeletedMOs, throw some exception!");
        return FM_EXCEPTION;
    }
}

bool CMODeleteProcess::checkIfDeletedMOAlarm(const AlmRecord_t& alarm) {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_MODelMapMutex);
        return m_MODelMap.find(alarm.nefdn) != m_MODelMap.end();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::checkIfDeletedMOAlarm, throw some exception!");
        return false;
    }
}

void CMODeleteProcess::readdDeletedMoEvent(const std::string& oid) {
    FuncTraceWrapper scope("CMODeleteProcess::readdDeletedMoEvent");
    try {
        // The buffer's mutex is released before the map's is taken.
        CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();
        if (buffer) buffer->DelDeletedMoInfo(oid);

        ACE_Guard<ACE_Thread_Mutex> guard(m_MODelMapMutex);
        auto it = m_MODelMap.find(oid);
        if (it == m_MODelMap.end()) {
            FMTRACE(TRACE_DETAIL,
                    "CMODeleteProcess::readdDeletedMoEvent, deleted mo %s has been deleted from m_MODelMap",
                    oid.c_str());
            return;
        }
        m_MODelMap.erase(it);
        FMTRACE(TRACE_DETAIL, "CMODeleteProcess::readdDeletedMoEvent, deleted mo %s from m_MODelMap",
                oid.c_str());
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CMODeleteProcess::readdDeletedMoEvent, throw some exception!");
    }
}

}  // namespace Norvfm
