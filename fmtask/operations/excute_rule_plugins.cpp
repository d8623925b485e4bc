// Rule-action plug-ins: the common run of every plug-in (the query of the alarms a rule selects, the
// reduction of the action's result to FM_OK or FM_FAIL) and the four built-in actions on current
// alarms.
#include "operations/excute_rule_plugins.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "common/fm_trace.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

constexpr long kCurrentAlarms = 1;
constexpr long kEventLog = 2;
constexpr long kWithdrawnLog = 3;  // no longer served

constexpr long kNewLevel = 1;
constexpr long kRelativeLevel = 2;

// How a built-in plug-in traces its run.
struct ActionTexts {
    const char* plugin;            // the class, as its traces name it
    const char* operation;         // the operation, as the success trace names it
    bool eventLogWithdrawn;        // log type 2 is refused as "not supported any more"
    const char* refusalSeparator;  // between "excuteByIndex" and "log type" in the refusals
};
const ActionTexts kConfirmTexts = {"CConformRulePlugin", "confirmAlarmLog", true, ": "};
const ActionTexts kUnConfirmTexts = {"CUnConfirmRulePlugin", "unconfirmAlarmLog", true, ": "};
const ActionTexts kClearTexts = {"CClearRulePlugin", "RecoveryAlm", false, ": "};
const ActionTexts kLevelRedefineTexts = {"CLevelRedefineRulePlugin", "levelRedefineCurAlm", false, ", "};

// On current alarms, runs the operation with a failure map of its own, dropped afterwards, and
// returns its result (FM_FAIL when the operation task cannot be had); any other log type is refused
// with FM_PARA_ERROR.
template <class Operation>
long ActOnCurrentAlarms(const stExcuteRule& rule, const ActionTexts& texts, Operation operation) {
    if (rule.logType != kCurrentAlarms) {
        if (rule.logType == kEventLog && texts.eventLogWithdrawn)
            FMTRACE(TRACE_ERROR, "%s::excuteByIndex%slog type %d not supported any more!", texts.plugin,
                    texts.refusalSeparator, rule.logType);
        else
            FMTRACE(TRACE_ERROR, "%s::excuteByIndex%slog type %d not supported!", texts.plugin,
                    texts.refusalSeparator, rule.logType);
        return FM_PARA_ERROR;
    }
    CAlmOperateTask* task = CAlmOperateTask::Instance();
    FailMap_t failMap;
    const long result = task ? operation(*task, failMap) : FM_FAIL;
    FMTRACE(TRACE_PROGRESS, "%s::excuteByIndex: log type %d, %s return %d", texts.plugin, rule.logType,
            texts.operation, static_cast<int>(result));
    return result;
}

// The value as atoi reads it, held within the 32-bit range: rule parameters come from outside, and
// atoi of a number out of range is undefined.
long ReadLevelValue(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<long>(value);
}

}  // namespace

CExcuteRulePlugin::CExcuteRulePlugin(const std::string& name) : m_name(name) {}

CExcuteRulePlugin::~CExcuteRulePlugin() = default;

long CExcuteRulePlugin::excuteByIndex(stExcuteRule&, std::list<int32_t>&) {
    return FM_OK;
}

std::string CExcuteRulePlugin::getName() const {
    return m_name;
}

long CExcuteRulePlugin::excute(stExcuteRule& rule) {
    try {
        const std::vector<FieldSortItem_t> sort{FieldSortItem_t{1, 1}};
        std::deque<int32_t> found;
        const long queried = queryAlarmIndex(rule.logType, rule.condition, sort, found);
        if (queried != FM_OK) {
            FMTRACE(TRACE_ERROR, "CExcuteRulePlugin::excute queryAlarmIndex return  %d",
                    static_cast<int>(queried));
            return FM_FAIL;
        }
        if (found.empty()) {
            FMTRACE(TRACE_DETAIL, "CExcuteRulePlugin::excute query no data");
            return FM_OK;
        }
        std::list<int32_t> csns(found.begin(), found.end());
        FMTRACE(TRACE_DETAIL, "CExcuteRulePlugin::excute query get csn size is %d",
                static_cast<int>(csns.size()));
        if (excuteByIndex(rule, csns) == FM_OK) return FM_OK;
        // A partial success fails the action too.
        FMTRACE(TRACE_ERROR, "CExcuteRulePlugin::excute query Csn size is %d", static_cast<int>(csns.size()));
        return FM_FAIL;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePlugin::excute, throw some exception!");
        return FM_FAIL;
    }
}

long CExcuteRulePlugin::queryAlarmIndex(long logType, const TargetConditionCode& condition,
                                        const std::vector<FieldSortItem_t>& sort, std::deque<int32_t>& csns) {
    try {
        csns.clear();
        int32_t result = FM_OK;
        switch (logType) {
            case kCurrentAlarms:
                result = CurAlmMgr::instance(CUR_ALM_TABLE)->queryAlarmIndex(condition, sort, 0, csns);
                break;
            case kEventLog:
                result = CEventLogMgr::instance()->queryIndex(sort, condition, 0, csns, nullptr);
                break;
            case kWithdrawnLog:
                FMTRACE(TRACE_ERROR,
                        "CExcuteRulePlugin::queryAlarmIndex: log type %d not supported any more!",
                        static_cast<int>(logType));
                return FM_PARA_ERROR;
            default:
                FMTRACE(TRACE_ERROR, "CExcuteRulePlugin::queryAlarmIndex: log type %d not supported!",
                        static_cast<int>(logType));
                return FM_PARA_ERROR;
        }
        FMTRACE(TRACE_PROGRESS, "CExcuteRulePlugin::queryAlarmIndex, logType:%d, return: %d ",
                static_cast<int>(logType), result);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePlugin::queryAlarmIndex, throw some exception!");
        return FM_EXCEPTION;
    }
}

CConfirmRulePlugin::CConfirmRulePlugin() : CExcuteRulePlugin("confirm") {}

long CConfirmRulePlugin::excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) {
    return ActOnCurrentAlarms(rule, kConfirmTexts, [&](CAlmOperateTask& task, FailMap_t& failMap) {
        return task.confirmAlarmLog(rule.clientInfo, csns, failMap, false);
    });
}

CUnConfirmRulePlugin::CUnConfirmRulePlugin() : CExcuteRulePlugin("unConfirm") {}

long CUnConfirmRulePlugin::excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) {
    return ActOnCurrentAlarms(rule, kUnConfirmTexts, [&](CAlmOperateTask& task, FailMap_t& failMap) {
        return task.unconfirmAlarmLog(rule.clientInfo, csns, failMap, false);
    });
}

CClearRulePlugin::CClearRulePlugin() : CExcuteRulePlugin("clear") {}

long CClearRulePlugin::excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) {
    // Through the devices (mode 0), now (time 0).
    return ActOnCurrentAlarms(rule, kClearTexts, [&](CAlmOperateTask& task, FailMap_t& failMap) {
        return task.clearAlarmLog(rule.clientInfo, csns, failMap, 0, 0);
    });
}

CLevelRedefineRulePlugin::CLevelRedefineRulePlugin() : CExcuteRulePlugin("levelRedefine") {}

long CLevelRedefineRulePlugin::excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns) {
    // The command is read first, whatever the log type.
    long mode = 0;
    long value = 0;
    if (parseCommand(rule, mode, value) != FM_OK) {
        FMTRACE(TRACE_ERROR, "CLevelRedefineRulePlugin::excuteByIndex: parseCommand fail");
        return FM_FAIL;
    }
    return ActOnCurrentAlarms(rule, kLevelRedefineTexts, [&](CAlmOperateTask& task, FailMap_t& failMap) {
        return task.levelRedefineCurAlm(rule.clientInfo, csns, mode, value, failMap);
    });
}

long CLevelRedefineRulePlugin::parseCommand(const stExcuteRule& rule, long& mode, long& value) const {
    if (rule.params.size() != 2) {
        FMTRACE(TRACE_ERROR, "CLevelRedefineRulePlugin::parseCommand, error size %d",
                static_cast<int>(rule.params.size()));
        return FM_FAIL;
    }
    const std::string& keyword = rule.params.front();
    if (keyword == "NewLevel") {
        mode = kNewLevel;
    } else if (keyword == "UpOrDownLevel") {
        mode = kRelativeLevel;
    } else {
        FMTRACE(TRACE_ERROR, "CLevelRedefineRulePlugin::parseCommand error ");
        return FM_FAIL;
    }
    value = ReadLevelValue(rule.params.back());
    return FM_OK;
}

}  // namespace Norvfm
