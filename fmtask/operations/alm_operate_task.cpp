// The operation task's core: the singleton, the event supplier, the id-map update, the forwarders,
// the grouping of alarms per NE and the choice of the device plug-in.
#include "fmtask/alm_operate_task.h"

#include <memory>
#include <utility>

#include "common/fm_trace.h"
#include "common/id_map_notify.h"
#include "common/singleton.h"
#include "em_client/event_supplier_proxy.h"
#include "fm_client/product_customize.h"
#include "fm_common/fm_id_map_mgr.h"
#include "fm_common/ne_type.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_evtsend/alm_efd_impl.h"
#include "fm_moresource/fdn_splitter.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_pluginmgr/plugin_manager.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/result_codes.h"
#include "operations/ne_alarm_groups.h"

namespace Norvfm {

namespace {

constexpr int kIdMapTypeSpecialAlarmStatus = 0;
constexpr int kIdMapOpAdd = 0;
constexpr int kIdMapOpDelete = 1;
constexpr int kIdMapOpUpdate = 2;
const char* const kSpecialAlarmStatusTable = "tbl_id_map_specialAlarmStatus";
const char* const kSpecialAlarmStatusKind = "specialAlarmStatus";

ACE_Thread_Mutex g_initMutex;  // serialises Init

// Gives the plug-in back to idle when the call on it is over, however it ends.
class PluginIdleGuard {
  public:
    PluginIdleGuard(PluginManager& plugins, DEVBusinessExtension* plugin)
        : m_plugins(plugins), m_plugin(plugin) {}
    ~PluginIdleGuard() { m_plugins.SetExtensionIdle(m_plugin); }
    PluginIdleGuard(const PluginIdleGuard&) = delete;
    PluginIdleGuard& operator=(const PluginIdleGuard&) = delete;

  private:
    PluginManager& m_plugins;
    DEVBusinessExtension* m_plugin;
};

// Which plug-in gave the answer.
enum class DevPluginUsed { NONE, PRODUCT, PLATFORM };

struct DevPluginTraces {
    const char* byProduct;
    const char* byPlatform;
    const char* noPlatform;
};
const DevPluginTraces kCheckTraces = {"CAlmOperateTask::CheckActiveAlmList  by product ",
                                      "CAlmOperateTask::CheckActiveAlmList  by fm ",
                                      "CAlmOperateTask::CheckActiveAlmList  not any plugin"};
const DevPluginTraces kClearTraces = {"CAlmOperateTask::clearAlarmLog, clearNeAlarm by product ",
                                      "CAlmOperateTask::clearAlarmLog, clearNeAlarm by platform ",
                                      "CAlmOperateTask::clearAlarmLog, no platform plugin"};

// Asks the product plug-in and, when it is missing or does not handle the NE, the platform plug-in;
// every call is followed by SetExtensionIdle, however it ends. The platform plug-in is given the
// output as the product plug-in left it. NONE when the platform plug-in was needed and is missing.
template <class Call>
DevPluginUsed AskDevPlugin(const char* product, const DevPluginTraces& traces, int& answer, Call call) {
    PluginManager& plugins = *PluginManager::Instance();
    answer = DEV_ANSWER_NOT_HANDLED;
    if (DEVBusinessExtension* plugin = plugins.getSpecialExtension(product)) {
        PluginIdleGuard idle(plugins, plugin);
        FMTRACE(TRACE_PROGRESS, "%s", traces.byProduct);
        answer = call(*plugin);
        if (answer != DEV_ANSWER_NOT_HANDLED) return DevPluginUsed::PRODUCT;
    }
    FMTRACE(TRACE_PROGRESS, "%s", traces.byPlatform);
    DEVBusinessExtension* platform = plugins.getSpecialExtension(FM_DEV_PLUGIN);
    if (!platform) {
        FMTRACE(TRACE_ERROR, "%s", traces.noPlatform);
        return DevPluginUsed::NONE;
    }
    PluginIdleGuard idle(plugins, platform);
    answer = call(*platform);
    return DevPluginUsed::PLATFORM;
}

// An NE of the operating system ("OS=1" as its own FDN or as the first part of it) or from a trap
// probe is handled by the k7310 plug-in on the check path.
bool IsOsNe(const std::string& fdn) {
    if (CNEType::Instance()->isFromTrapProbe(fdn)) return true;
    const std::string os = "OS=1";
    return fdn == os || fdn.find(os + CFDNSplitter::instance()->getSplitter()) != std::string::npos;
}

}  // namespace

std::atomic<CAlmOperateTask*> CAlmOperateTask::m_pAlmOperateTask{nullptr};
ACE_Thread_Mutex CAlmOperateTask::m_instMutex;

CAlmOperateTask::CAlmOperateTask() = default;

CAlmOperateTask::~CAlmOperateTask() = default;

CAlmOperateTask* CAlmOperateTask::Instance() {
    try {
        return DoubleCheckedInstance(m_pAlmOperateTask, m_instMutex, [] { return new CAlmOperateTask; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::Instance, throw some exception!");
        return nullptr;
    }
}

void CAlmOperateTask::Destroy() {
    FuncTraceWrapper scope("CAlmOperateTask::Destroy");
    try {
        delete TakeInstance(m_pAlmOperateTask, m_instMutex);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::Destroy, throw some exception!");
    }
}

int CAlmOperateTask::Init() {
    FuncTraceWrapper scope("CAlmOperateTask::Init");
    try {
        // Two Inits at once would both replace (and free) the supplier.
        ACE_Guard<ACE_Thread_Mutex> guard(g_initMutex);
        std::unique_ptr<Norvem::EventSupplierProxy> supplier;
        try {
            supplier.reset(new Norvem::EventSupplierProxy(0, true, 1));
        } catch (...) {
            // The event service refused the connection.
        }
        if (!supplier) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::Init() new EventSupplierProxy error.");
            return FM_FAIL;
        }
        m_pEventSupplier = std::move(supplier);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::Init, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::updateIdMap(const int& type, const int& opType,
                                 const std::map<int, std::string>& idMap) {
    try {
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::updateIdMap type = %d, opType = %d", type, opType);
        if (type != kIdMapTypeSpecialAlarmStatus) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateIdMap type  invalid !");
            return FM_FAIL;
        }
        int32_t ret = FM_FAIL;
        switch (opType) {
            case kIdMapOpAdd:
                ret = Norvfmdb::CFMDBUtil::addRecordIntoIdMap(kSpecialAlarmStatusTable, idMap);
                break;
            case kIdMapOpDelete:
                ret = Norvfmdb::CFMDBUtil::deleteRecordOfIdMap(kSpecialAlarmStatusTable, idMap);
                break;
            case kIdMapOpUpdate:
                ret = Norvfmdb::CFMDBUtil::updateRecordOfIdMap(kSpecialAlarmStatusTable, idMap);
                break;
            default:
                FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::updateIdMap opType invalic !");
                break;
        }
        if (ret != FM_OK) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::updateIdMap ret = %d", ret);
            return FM_FAIL;
        }
        // The table has changed from here on: the result says what the map in memory holds.
        ret = FmIDMapMgr::Instance()->updateIdMapMem(kSpecialAlarmStatusKind);
        if (ret != FM_OK) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateIdMap, updateIdMapMem ret = %d", ret);
            return ret;
        }
        // The change is made and loaded; a lost announcement only delays the clients' view.
        int32_t sent = FM_FAIL;
        try {
            sent = SendIdMapChanged(kSpecialAlarmStatusKind, "FaultManagerAPIImpl::updateIdMap");
        } catch (...) {
            sent = FM_EXCEPTION;
        }
        if (sent != FM_OK) {
            FMTRACE(TRACE_WARNING,
                    "CAlmOperateTask::updateIdMap, the id map changed but its event failed: %d", sent);
            return FM_OK;
        }
        FMTRACE(TRACE_PROGRESS, "FaultManagerAPIImpl::updateIdMap send id_map_update event ");
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateIdMap, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::levelRedefineCurAlm(const ClientOPInfo_t&, const std::list<int32_t>& logIds, long mode,
                                         long value, FailMap_t& failMap) {
    try {
        return CurAlmMgr::instance(CUR_ALM_TABLE)->levelRedefine(logIds, mode, value, failMap);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::levelRedefineCurAlm, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::getCorrelateObjectCount() {
    try {
        CCorrelateEngine* engine = CCorrelateEngine::Instance(0);
        return engine ? engine->GetObjectCount() : 0;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getCorrelateObjectCount, throw some exception!");
        return 0;
    }
}

void CAlmOperateTask::getCorBuffNum(long& inBuffSize, long& outBuffSize, long& third) {
    third = 0;
    try {
        inBuffSize = CCorrelateBuff::GetTotalInBuffSize();
        outBuffSize = CCorrelateBuff::GetOutBuffSize();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getCorBuffNum, throw some exception!");
    }
}

int CAlmOperateTask::sendSnmpAlmEvt(Norvem::EventSupplierProxy* proxy, std::list<AlarmDataEvent>& events) {
    try {
        if (CAlmEFDImpl::Instance()->SendSnmpAlmEvt(proxy, events) != FM_OK)
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::SendSnmpAlmEvt, send fail!");
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::sendSnmpAlmEvt, throw some exception!");
    }
    return FM_OK;
}

void CAlmOperateTask::ClassifyAlarm(const AlmList& alarms, std::list<NEAlarmClassify>& groups) const {
    AlmList shared(alarms);
    MoveIntoNeGroups(shared, groups);
}

long CAlmOperateTask::operateNEAlms(const ITOpInfo& opInfo, NEAlarmClassify group,
                                    std::list<int32_t>& missing, std::string& fdn) const {
    ProductCustomizeModuleManager::instance()->oid2Fdn(group.neOid, fdn);
    int answer = DEV_ANSWER_NOT_HANDLED;
    const DevPluginUsed used =
        AskDevPlugin(IsOsNe(fdn) ? K7310_DEV_PLUGIN : PM_DEV_PLUGIN, kCheckTraces, answer,
                     [&](DEVBusinessExtension& plugin) {
                         return plugin.checkNeAlarm(opInfo, fdn, group.alarms, missing);
                     });
    if (used == DevPluginUsed::NONE) return FM_FAIL;
    if (used == DevPluginUsed::PLATFORM)
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::getDevExtension, fdn:%s, swdRetCode:%d", fdn.c_str(),
                answer);
    return answer;
}

bool CAlmOperateTask::clearNEAlmsByPlugin(const ITOpInfo& opInfo, NEAlarmClassify& group,
                                          std::list<int32_t>& cleared, int& answer) const {
    // The NE identifier goes to the plug-in as it is; only the trap-probe test picks the product.
    const char* product =
        CNEType::Instance()->isFromTrapProbe(group.neOid) ? K7310_DEV_PLUGIN : PM_DEV_PLUGIN;
    return AskDevPlugin(product, kClearTraces, answer, [&](DEVBusinessExtension& plugin) {
               return plugin.clearNeAlarm(opInfo, group.neOid, group.alarms, cleared);
           }) != DevPluginUsed::NONE;
}

}  // namespace Norvfm
