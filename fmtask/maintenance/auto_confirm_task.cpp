// The periodic auto-confirm task: the manager-facing operations, one run, and the turning of a task
// parameter text into a periodic auto-acknowledge rule.
#include "fmtask/auto_confirm_task.h"

#include <ace/Guard_T.h>

#include <memory>

#include "common/audit_forms.h"
#include "common/fm_trace.h"
#include "common/singleton.h"
#include "common_client/norv_res_string.h"
#include "fm_auto_task_manager/auto_task_mgr.h"
#include "fm_common/num_string.h"
#include "fm_common/time_format.h"
#include "fm_message/message_send_tool.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "globalutil/norv_global_utils.h"
#include "norvutil/norv_utils.h"

namespace Norvfm {

namespace {

const char* const kTaskName = "AutoConfirmTask";
// Stands whenever reading the setting leaves the text untouched, because AutoAckStartTime loads it
// before asking.
const char* const kDefaultStartTime = "01:00";
constexpr CORBA::Long kOneDay = 86400;
constexpr long kRunAll = -1;  // the id the manager starts the scheduled run with
constexpr int kMsgAutoConfirmStarted = 13;
constexpr int kMsgAutoConfirmEnded = 14;
constexpr int32_t kStatusNoInformation = 1;
constexpr int32_t kStatusSucceeded = 4;
constexpr int32_t kProgressDone = 100;
constexpr size_t kResultTextBuffer = 256;  // the result text holds at most 255 bytes
constexpr size_t kMaxAlarmNames = 250;

// Result codes and the resource keys of their texts, in the order Init looks them up.
struct ResultTextRow {
    int32_t code;
    const char* key;
};
// Init inserts these rows into a map keyed by code, so if two codes were ever equal the earlier
// row would win. The FM_OK text doubles as the format into which AutoConfirmByTime puts the count.
const ResultTextRow kResultTexts[] = {
    {FM_OK, "Confirm_fault_alarm_succeeded"},
    {FM_HOK, "Confirm_fault_alarm_partly_succeeded"},
    {FM_FAIL, "Confirm_failed"},
    {FM_AUTOTASK_DB_FAIL, "Database_operation_failed"},
    {FM_AUTOTASK_PARA_INVALID, "Parameters_invalid"},
    {FM_AUTOTASK_UNKNOWN_REASON, "Unknown_reason"},
    {1, "Fault_alarm"},
};

// Task parameters and the rule conditions they become, in the order they are appended.
struct ParamCondRow {
    const char* param;
    const char* condition;
};
// Named once because transformInfo uses it twice: as the parameter that must be present and as the
// first row of the table below.
const char* const kCategoryParam = "ALARMCATEGORY";
const ParamCondRow kParamConds[] = {
    {kCategoryParam, "CATEGORY"},   {"FAULTALARMLEVEL", "LEVEL"},
    {"FAULTALARMSTATUS", "STATUS"}, {"NEFDN", "NE"},
    {"ALARMTYPE", "TYPE"},
};
const ParamCondRow kNameCond = {"ALARMNAME", "INFO"};  // one condition per name, split at ':'

using ParamMap = std::map<std::string, condition_t*>;

// Frees the parsed conditions through the manager when the scope ends, however it ends.
class ParamMapGuard {
  public:
    // Holds a reference, so the map must be declared before the guard. The guard is then destroyed
    // first and still finds the map alive.
    explicit ParamMapGuard(ParamMap& params) : m_params(params) {}
    ~ParamMapGuard() { QVFMAutoTaskMgr::Instance()->ClearParamValuesMap(m_params); }
    ParamMapGuard(const ParamMapGuard&) = delete;
    ParamMapGuard& operator=(const ParamMapGuard&) = delete;

  private:
    // Owned by the caller; pointers that FindParam returned from this map must not be used after
    // the guard has run.
    ParamMap& m_params;
};

FieldCond_t MakeCondition(const char* name, const std::list<std::string>& values) {
    FieldCond_t condition(name, name, 1);
    condition.setValueList(values);
    return condition;
}

// The pointer is borrowed from the map. nullptr means the parameter is absent, which transformInfo
// treats as an error for the category and as "no condition" for the others.
const condition_t* FindParam(const ParamMap& params, const char* name) {
    auto it = params.find(name);
    return it == params.end() ? nullptr : it->second;
}

// Asks for the setting anew on each call. Init uses the result for the timer and transformInfo for
// a rule's start time, so a setting changed between the two calls can give them different times.
std::string AutoAckStartTime() {
    std::string startTime = kDefaultStartTime;
    QVFMAutoAckAlarm::instance()->getAutoAckStartTime(startTime);
    FMTRACE(TRACE_PROGRESS, "QVFMAutoConfirmTaskImpl::Init, strAutoAckStartTime:%s", startTime.c_str());
    return startTime;
}

// The success text with the count filled in. The resource text is never used as a printf format
// (a conversion in it would read or write memory): only NorvFormat's placeholder is filled, and
// the text is cut to 255 bytes on a character boundary.
std::string SuccessText(const std::string& format, long count) {
    // Zeroed so that the return below reads a terminated string even if nothing is written into
    // the buffer.
    char buffer[kResultTextBuffer] = {};
    NorvGlobalUtils::NorvFormat(buffer, sizeof buffer, format.c_str(), LongToString(count).c_str());
    return buffer;
}

// The fields of a task information the task reports and stores; a record's other fields are the
// manager's.
void CopyReported(const ProductTaskInfo& from, ProductTaskInfo& to) {
    to.number = from.number;
    to.progress = from.progress;
    to.status = from.status;
    to.text = from.text;
    to.resultText = from.resultText;
}

// What an id never stored reports.
const ProductTaskInfo& NoInformation() {
    // Built once, on first use, and const afterwards, so getTaskInfo can hand out a reference
    // without copying it.
    static const ProductTaskInfo none = [] {
        ProductTaskInfo info;
        info.status = kStatusNoInformation;
        return info;
    }();
    return none;
}

}  // namespace

std::atomic<QVFMAutoConfirmTaskImpl*> QVFMAutoConfirmTaskImpl::m_pInstance{nullptr};
ACE_Thread_Mutex QVFMAutoConfirmTaskImpl::m_instMutex;
// Static, like the texts and the last result below: destroy() deletes the object but leaves these
// as they are, and a later instance sees them. Reads and writes of this map take the read-write
// mutex.
std::map<int32_t, ProductTaskInfo> QVFMAutoConfirmTaskImpl::m_mapProductTaskInfo;
ACE_RW_Thread_Mutex QVFMAutoConfirmTaskImpl::m_mapProductTaskInfoMutex;
std::map<int32_t, std::string> QVFMAutoConfirmTaskImpl::m_mapTaskError;
// Filled in by AutoConfirmByTime, which startTask calls with m_runMutex held, and then copied into
// the map. getTaskInfo reads the map and not this object.
ProductTaskInfo QVFMAutoConfirmTaskImpl::m_stTaskInfo;

QVFMAutoConfirmTaskImpl::QVFMAutoConfirmTaskImpl() {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::QVFMAutoConfirmTaskImpl");
}

QVFMAutoConfirmTaskImpl::~QVFMAutoConfirmTaskImpl() = default;

QVFMAutoConfirmTaskImpl* QVFMAutoConfirmTaskImpl::instance() {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::instance");
    try {
        return DoubleCheckedInstance(m_pInstance, m_instMutex, [] { return new QVFMAutoConfirmTaskImpl; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::instance, throw some exception!");
        return nullptr;
    }
}

void QVFMAutoConfirmTaskImpl::destroy() {
    try {
        // Deleted through the manager's interface, whose destructor is virtual and public.
        std::unique_ptr<QVFMAutoTaskBase> task(TakeInstance(m_pInstance, m_instMutex));
    } catch (...) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::destroy, throw some exception!");
    }
}

// A constant answer that says nothing about a run; progress and outcome come from getTaskInfo.
unsigned QVFMAutoConfirmTaskImpl::getTaskStatus() {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::getTaskStatus");
    return FM_OK;
}

// Describes the task to the manager as a daily one, in both forms it takes: the task information
// gets a period of 86400 seconds and the timer a cycle of 1 day. Both start from the same start
// time text. Any failure, thrown or returned, comes back as FM_FAIL.
long QVFMAutoConfirmTaskImpl::Init(TimerParam& timer, TaskFlag& flag, NorvTask::tagTaskInfo& info) {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::init");
    try {
        flag.productTask = 1;
        // With this flag false, startTask rejects every id except -1.
        m_bTaskFlag = false;
        const std::string startTime = AutoAckStartTime();

        info.manualStart = 0;
        info.suspended = 0;
        info.taskName = CORBA::string_dup(kTaskName);  // frees the string held before
        info.startTime = CORBA::string_dup(startTime.c_str());
        info.period = kOneDay;

        timer.name = kTaskName;
        // A start time that can't be turned into timer fields ends Init here: the timer is not
        // enabled by this call and no result texts are loaded, though info is already filled in.
        if (QVFMAutoTaskMgr::Instance()->GetTimeParam(startTime, timer) != FM_OK) {
            FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::init, GetTimeParam fail.");
            return FM_FAIL;
        }
        timer.cycleDays = 1;
        timer.enabled = 1;

        // A code already present keeps the text of the earlier Init.
        for (const ResultTextRow& row : kResultTexts) {
            std::string scratch;
            // The map entry holds its own copy of the text, so scratch may go at the end of each
            // round.
            m_mapTaskError.insert({row.code, NorvGetResString(row.key, scratch)});
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::init,caught unknown exception");
        return FM_FAIL;
    }
}

// Only id -1 starts a run. With m_bTaskFlag false, id 5 gives FM_FAIL; with it true, id 5 gives
// FM_OK and still nothing runs. The task information argument is not used.
long QVFMAutoConfirmTaskImpl::startTask(long taskId, const NorvTask::tagTaskInfo&) {
    try {
        FMTRACE(TRACE_PROGRESS, "QVFMAutoConfirmTaskImpl::startTask...........");
        if (!m_bTaskFlag && taskId != kRunAll) {
            FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::startTask: this task is not an ogv task");
            return FM_FAIL;
        }
        if (taskId != kRunAll) return FM_OK;
        // One run at a time; the guard releases the mutex also when the run throws.
        ACE_Guard<ACE_Thread_Mutex> guard(m_runMutex);
        AutoConfirmByTime(kRunAll);  // its outcome is in the task information
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::startTask, throw some exception!");
        return FM_FAIL;
    }
}

// Does one run in a fixed order: started message, acknowledging, ended message, task information,
// audit. The caller must hold m_runMutex, since the shared m_stTaskInfo is written without a lock
// of its own.
int QVFMAutoConfirmTaskImpl::AutoConfirmByTime(long taskId) {
    FMTRACE(TRACE_PROGRESS, "QVFMAutoConfirmTaskImpl::AutoConfirmByTime enter...");
    // Without a periodic rule the run ends before any message, stored information or audit record,
    // so getTaskInfo goes on reporting the previous run.
    if (!QVFMAutoAckAlarm::instance()->hasAutoAckRule(AUTO_ACK_PERIODIC)) {
        FMTRACE(TRACE_ERROR,
                "QVFMAutoConfirmTaskImpl::AutoConfirmByTime: no periodical ack rule, return FM_OK.");
        return FM_OK;
    }
    CFMMessageSendTool::instance()->sendOtherNotifyMessage(kMsgAutoConfirmStarted, -1, -1, "");

    long count = 0;
    FMTRACE(TRACE_DETAIL, "Periodical AutoConfirm started");
    CAlmOperateTask::Instance()->periodicalAutoAckAlarm(count);
    FMTRACE(TRACE_DETAIL, "Periodical AutoConfirm finished");

    CFMMessageSendTool::instance()->sendOtherNotifyMessage(kMsgAutoConfirmEnded, FM_OK, -1, "");
    // Only the return value and the audit tell an empty run apart. With count 0 the result is
    // FM_AUTO_CONFIRM_NONE, while the stored status is still 4, the progress 100 and the text the
    // success text with 0 as its count.
    const int result = count != 0 ? FM_OK : FM_AUTO_CONFIRM_NONE;

    std::string format;
    // Gives an empty format if Init has not loaded the texts yet.
    getErrorInfo(FM_OK, format);
    m_stTaskInfo.status = kStatusSucceeded;  // also when nothing was acknowledged
    m_stTaskInfo.progress = kProgressDone;
    m_stTaskInfo.resultText = SuccessText(format, count);
    setTaskInfo(taskId, m_stTaskInfo);

    AuditSystem(result, static_cast<uint32_t>(count));
    return result;
}

long QVFMAutoConfirmTaskImpl::setTaskInfo(long taskId, const ProductTaskInfo& info) {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::setTaskInfo");
    try {
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(m_mapProductTaskInfoMutex);
        // The first report for an id stores the whole record. Later ones find the entry present,
        // insert leaves it alone, and only the reported fields are overwritten, so the manager's
        // fields keep their first values.
        auto inserted = m_mapProductTaskInfo.insert({static_cast<int32_t>(taskId), info});
        if (!inserted.second) CopyReported(info, inserted.first->second);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::setTaskInfo, throw some exception!");
        return FM_FAIL;
    }
}

long QVFMAutoConfirmTaskImpl::getTaskInfo(long taskId, ProductTaskInfo& info) {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::getTaskInfo");
    try {
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(m_mapProductTaskInfoMutex);
        // Uses find and not operator[], which would add an entry for an unknown id while only the
        // read lock is held. An unknown id is no error: it reports status 1 and FM_OK. Fields of
        // info outside the reported ones stay as the caller passed them.
        auto it = m_mapProductTaskInfo.find(static_cast<int32_t>(taskId));
        CopyReported(it == m_mapProductTaskInfo.end() ? NoInformation() : it->second, info);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::getTaskInfo, throw some exception!");
        return FM_FAIL;
    }
}

// An unknown code gives an empty text, replacing whatever the caller's string held.
void QVFMAutoConfirmTaskImpl::getErrorInfo(long code, std::string& text) {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::getErrorInfo");
    try {
        auto it = m_mapTaskError.find(static_cast<int32_t>(code));
        text = it == m_mapTaskError.end() ? std::string() : it->second;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::getErrorInfo, throw some exception!");
    }
}

// Can be const because the map is static and not part of the object. Afterwards each id reports
// "no information" until it is stored again; the result texts stay.
void QVFMAutoConfirmTaskImpl::cleanup() const {
    ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(m_mapProductTaskInfoMutex);
    m_mapProductTaskInfo.clear();
}

// Appends exactly one rule on success. The rule is built locally and pushed last, so a failure
// return leaves the caller's list as it was.
long QVFMAutoConfirmTaskImpl::transformInfo(const std::string& param, std::list<AutoAckAttr_t>& rules) {
    FuncTraceWrapper scope("QVFMAutoConfirmTaskImpl::transformInfo");
    ParamMap params;
    ParamMapGuard freeParams(params);
    if (QVFMAutoTaskMgr::Instance()->parseTaskParam(param, params) != FM_OK) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::transformInfo parseTaskParam FL!");
        return FM_FAIL;
    }
    // The category is the one mandatory parameter.
    if (!FindParam(params, kCategoryParam)) {
        FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::transformInfo ALARMCATEGORY not found!");
        return FM_FAIL;
    }

    AutoAckAttr_t rule;
    // Absent parameters are skipped. With ALARMCATEGORY, NEFDN and two names given, the rule gets
    // four conditions in this order: CATEGORY, NE, INFO, INFO.
    for (const ParamCondRow& row : kParamConds)
        if (const condition_t* found = FindParam(params, row.param))
            rule.conditions.push_back(MakeCondition(row.condition, found->values));
    if (const condition_t* names = FindParam(params, kNameCond.param)) {
        // Exactly 250 names pass; 251 reject the whole parameter text instead of cutting the list.
        if (names->values.size() > kMaxAlarmNames) {
            FMTRACE(TRACE_ERROR, "QVFMAutoConfirmTaskImpl::transformInfo alarmname is more than 250!");
            return FM_FAIL;
        }
        for (const std::string& name : names->values) {
            std::list<std::string> parts;
            NorvUtils::split(name, ":", parts);
            rule.conditions.push_back(MakeCondition(kNameCond.condition, parts));
        }
    }

    rule.type = AUTO_ACK_PERIODIC;
    // Allocated only after all the checks, so a rejected text uses up no rule id.
    rule.ruleId = QVFMAutoAckAlarm::instance()->allocateRuleId();
    rule.enabled = 1;
    rule.startTime = static_cast<int32_t>(TimeFormatStringToLong(AutoAckStartTime()));
    rules.push_back(rule);
    return FM_OK;
}

}  // namespace Norvfm

// Hands the task out through the manager's interface. Calls share the one instance, which
// destroy() deletes, and no exception leaves this function: a failure becomes nullptr.
Norvfm::QVFMAutoTaskBase* getExportObj() {
    try {
        Norvfm::FuncTraceWrapper scope("getExportObj* getExportObj");
        return Norvfm::QVFMAutoConfirmTaskImpl::instance();
    } catch (...) {
        FMTRACE(Norvfm::TRACE_ERROR, "getExportObj, throw some exception!");
        return nullptr;
    }
}
