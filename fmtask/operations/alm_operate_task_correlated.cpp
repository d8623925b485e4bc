// Correlated (masked) alarms: a masked alarm names its root alarms in "RootId" and carries its
// correlation state in bits 6 to 8 of its flag word. Tying a masked alarm to a root extends the root
// id and sets the flags; the periodic raise gives back the correlated alarms whose roots have been
// cleared long enough, by resetting their flags and emptying their root ids. Both write through
// setAlarmAttribute; the raise holds the alarm log's mutex around its write.
#include <ace/Guard_T.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fm_trace.h"
#include "fm_common/cor_alm_helpers.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/num_string.h"
#include "fm_common/param_flag.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cor_alm_visitors.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/alm_attr_common.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {

constexpr size_t kRootIdMaxLength = 32;
constexpr long kRootIdMaxCommas = 2;
constexpr int kFlagMasked = 6;
constexpr int kFlagMaskedAgain = 7;
constexpr int kFlagRaised = 8;

using RootQualification = std::map<int32_t, bool>;

// A flag word as the stores read it: unsigned decimal text.
std::string FlagWordText(uint32_t word) {
    return std::to_string(word);
}

AlarmAttribute_t Change(int32_t csn, std::list<FMNameValue_t> pairs) {
    AlarmAttribute_t attr;
    attr.lstCsn.push_back(csn);
    attr.lstNV = std::move(pairs);
    return attr;
}

enum class RootsFrom { MEMORY, LOG };

// A root stays qualified only when it has been cleared for at least the clear period.
void CheckRoots(const std::list<AlmRecord_t>& roots, RootsFrom from, int64_t now, long clearPeriod,
                RootQualification& qualified) {
    for (const AlmRecord_t& root : roots) {
        if (root.cleared == 1 && now - root.getClearUtcTime() >= clearPeriod) continue;
        auto entry = qualified.find(root.csn);
        if (entry != qualified.end()) entry->second = false;
        if (from == RootsFrom::MEMORY) {
            if (entry == qualified.end())
                FMTRACE(TRACE_ERROR, "CAlmOperateTask::RaiseCorAlarm,checkRootAlmInMem error! rootAlm:%d",
                        root.csn);
            else
                FMTRACE(TRACE_PROGRESS,
                        "CAlmOperateTask::RaiseCorAlarm,checkRootAlmInMem,not qualified rootAlm:%d",
                        root.csn);
        } else {
            if (entry == qualified.end())
                FMTRACE(TRACE_ERROR, "CAlmOperateTask::RaiseCorAlarm,checkRootAlmInDB error! rootAlm:%d",
                        root.csn);
            else
                FMTRACE(TRACE_PROGRESS,
                        "CAlmOperateTask::RaiseCorAlarm,checkRootAlmInDB,not qualified rootAlm:%d", root.csn);
        }
    }
}

// Drops the entries that a root not qualified holds back, or that arrived less than the clear
// period ago; an entry without roots stays.
void FilterCorAlarms(const RootQualification& qualified, int64_t now, long clearPeriod,
                     std::map<int32_t, CorAlmAttr_t>& corAlms) {
    for (auto entry = corAlms.begin(); entry != corAlms.end();) {
        bool erase = false;
        for (int32_t root : entry->second.lstRootCsn) {
            if (!qualified.at(root)) {
                FMTRACE(TRACE_PROGRESS,
                        "CAlmOperateTask::RaiseCorAlarm,filter unqualified corAlm,rootAlm:%d not qualified! "
                        "erase "
                        "corAlm:%d",
                        root, entry->first);
                erase = true;
            } else if (now - entry->second.alm.getArrivedUtcTime() < clearPeriod) {
                FMTRACE(TRACE_PROGRESS,
                        "CAlmOperateTask::RaiseCorAlarm,corAlm:%d not qualified! erase corAlm:%d",
                        entry->first, entry->first);
                erase = true;
            }
            if (erase) break;
        }
        entry = erase ? corAlms.erase(entry) : std::next(entry);
    }
}

// The raise of one flag word: bit 6 cleared, or else bit 7 cleared and bit 8 set. False when
// neither bit is set.
bool RaiseFlags(uint32_t& word) {
    if (getParamFlag(word, kFlagMasked)) {
        setParamFlag(word, kFlagMasked, 0);
        return true;
    }
    if (getParamFlag(word, kFlagMaskedAgain)) {
        setParamFlag(word, kFlagMaskedAgain, 0);
        setParamFlag(word, kFlagRaised, 1);
        return true;
    }
    return false;
}

}  // namespace

long CAlmOperateTask::modifyLogCorAlarmsASN(uint32_t rootSerial, int32_t logType,
                                            const std::list<AlmRecord_t>& records,
                                            std::list<AlarmAttribute_t>& attrs) {
    FuncTraceWrapper scope("CAlmOperateTask::modifyLogCorAlarmsASN");
    try {
        if (records.size() < 2) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::modifyLogCorAlarmsASN, Recs has err size:%d",
                    static_cast<int>(records.size()));
            return FM_FAIL;
        }
        // Narrowed to a char, a wider type could turn into a valid one.
        if (logType < CHAR_MIN || logType > CHAR_MAX) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::modifyLogCorAlarmsASN, invalid logType:%d", logType);
            return FM_FAIL;
        }
        AlmPtr root;
        AlmPtr masked;
        for (const AlmRecord_t& record : records) {
            if (static_cast<uint32_t>(record.csn) == rootSerial)
                root = AlmPtr(new AlmRecord_t(record));
            else
                masked = AlmPtr(new AlmRecord_t(record));
        }
        if (root && masked)
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::modifyLogCorAlarmsASN,  ulRootSerial:%d, maskCsn:%d",
                    root->csn, masked->csn);
        modifyFlagsAndRootId(root, masked);
        tranlateAlm2AttrList(root, masked, attrs);
        FailMap_t failMap;
        const long result =
            setAlarmAttribute(ClientOPInfo_t(), static_cast<char>(logType), attrs, failMap, true, false);
        if (result != FM_OK)
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::modifyLogCorAlarmsASN, setAlarmAttribute failed.");
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::modifyLogCorAlarmsASN, throw some exception!");
        return FM_EXCEPTION;
    }
}

void CAlmOperateTask::modifyFlagsAndRootId(AlmPtr root, AlmPtr masked) const {
    if (!root || !masked) {
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::modifyFlagsAndRootId, rootAlm or maskAlm is NULL.");
        return;
    }
    const std::string rootText = LongToString(root->csn);
    const std::string& current = masked->getRootId();
    std::string rootId = current;
    if (current.empty())
        rootId = rootText;
    else if (("," + current + ",").find("," + rootText + ",") == std::string::npos)
        rootId = current + "," + rootText;
    if (rootId.size() > kRootIdMaxLength ||
        std::count(rootId.begin(), rootId.end(), ',') > kRootIdMaxCommas) {
        FMTRACE(TRACE_PROGRESS,
                "CAlmOperateTask::modifyFlagsAndRootId, rootId' length longger than 32 or Sum bigger than 3. "
                "rootId:%s",
                rootId.c_str());
        return;
    }
    masked->setRootId(rootId);
    setCorrelativeFlag(root, masked);
}

void CAlmOperateTask::tranlateAlm2AttrList(AlmPtr root, AlmPtr masked,
                                           std::list<AlarmAttribute_t>& attrs) const {
    if (root) attrs.push_back(Change(root->csn, {{"para8", FlagWordText(root->para8)}}));
    if (masked)
        attrs.push_back(
            Change(masked->csn, {{"para8", FlagWordText(masked->para8)}, {"RootId", masked->getRootId()}}));
}

long CAlmOperateTask::RaiseCorAlarm(const long& clearPeriod) {
    FuncTraceWrapper scope("CAlmOperateTask::RaiseCorAlarm");
    try {
        CurAlmMgr* current = CurAlmMgr::instance(CUR_ALM_TABLE);
        std::list<AlmRecord_t> active;
        ActiveCorAlmVisitor activeVisitor(active);
        current->visitCurrentAlarm(activeVisitor);
        if (active.empty()) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,no activeCorAlm found!");
            return FM_OK;
        }
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,activeCorAlm size:%d",
                static_cast<int>(active.size()));
        std::map<int32_t, CorAlmAttr_t> corAlms;
        transAlm2CorAlmAttrmap(active, corAlms);
        if (corAlms.empty()) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,no activeCorAlm be translate!");
            return FM_OK;
        }
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,translate activeCorAlm size:%d",
                static_cast<int>(corAlms.size()));

        // Every root named enters as qualified.
        RootQualification qualified;
        std::vector<int32_t> roots;
        for (const auto& entry : corAlms) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,corAlm Csn:%d, RootID:%s", entry.first,
                    entry.second.alm.getRootId().c_str());
            for (int32_t root : entry.second.lstRootCsn) {
                qualified.emplace(root, true);
                roots.push_back(root);
            }
        }
        std::sort(roots.begin(), roots.end());
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        const std::list<int32_t> rootList(roots.begin(), roots.end());

        std::list<AlmRecord_t> inMemory;
        std::list<int32_t> notInMemory;
        AlarmForLstVisitor rootVisitor(inMemory, notInMemory);
        current->visitCurrentAlarmByLogId(rootList, rootVisitor);
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,total:%d,found in mem:%d",
                static_cast<int>(rootList.size()), static_cast<int>(inMemory.size()));
        int64_t now = GetCurrentUtcTime();
        CheckRoots(inMemory, RootsFrom::MEMORY, now, clearPeriod, qualified);

        // A root found in neither place stays qualified.
        if (!notInMemory.empty()) {
            StoreIfDumpingLogs(notInMemory);
            std::list<AlmRecord_t> inLog;
            FailMap_t failMap;
            CAlarmLogMgr::instance()->queryByIndex(3, notInMemory, inLog, failMap);
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::RaiseCorAlarm,total:%d, found in db:%d",
                    static_cast<int>(notInMemory.size()), static_cast<int>(inLog.size()));
            now = GetCurrentUtcTime();
            CheckRoots(inLog, RootsFrom::LOG, now, clearPeriod, qualified);
        }

        FilterCorAlarms(qualified, now, clearPeriod, corAlms);
        if (!corAlms.empty()) doRaiseCorAlarm(corAlms);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::RaiseCorAlarm, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::doRaiseCorAlarm(std::map<int32_t, CorAlmAttr_t>& corAlms) {
    FuncTraceWrapper scope("CAlmOperateTask::doRaiseCorAlarm");
    try {
        if (corAlms.empty()) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::doRaiseCorAlarm,no corAlm! ");
            return FM_OK;
        }
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::doRaiseCorAlarm,corAlm size:%d ",
                static_cast<int>(corAlms.size()));
        std::list<AlarmAttribute_t> changes;
        for (auto& entry : corAlms) {
            AlmRecord_t& alarm = entry.second.alm;
            uint32_t word = alarm.para8;
            if (!RaiseFlags(word)) {
                FMTRACE(TRACE_ERROR,
                        "CAlmOperateTask::doRaiseCorAlarm,translate almAttr error! csn%d,para8:%d,RootId%s",
                        entry.first, static_cast<int>(alarm.para8), alarm.getRootId().c_str());
                continue;
            }
            alarm.para8 = word;
            changes.push_back(Change(entry.first, {{"RootId", ""}, {"para8", FlagWordText(word)}}));
        }
        if (changes.empty()) return FM_OK;  // nothing to write
        const bool passThrough = !CNorvSettingOP::instance()->getSendCorAlmToNBFlag();
        FailMap_t failMap;
        // Held around the write alone; the write takes no lock of this library.
        ACE_Guard<ACE_Thread_Mutex> logGuard(CAlarmLogMgr::instance()->m_mutex);
        const long result =
            setAlarmAttribute(ClientOPInfo_t(), ALM_LOG_CURRENT, changes, failMap, false, passThrough);
        if (result != FM_OK)
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::doRaiseCorAlarm, setAlarmAttribute failed.");
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::doRaiseCorAlarm, throw some exception!");
        return FM_EXCEPTION;
    }
}

}  // namespace Norvfm
