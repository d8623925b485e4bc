#include "fm_auto_task_manager/auto_task_mgr.h"

#include <cctype>
#include <list>

#include "fm_common/time_format.h"
#include "fmtask/result_codes.h"
#include "norvutil/norv_utils.h"

namespace Norvfm {

namespace {

bool IsParamName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

}  // namespace

FMHOST_DEFINE_SERVICE(QVFMAutoTaskMgr, Instance)

QVFMAutoTaskMgr::~QVFMAutoTaskMgr() = default;

int32_t QVFMAutoTaskMgr::GetTimeParam(const std::string& startTime, TimerParam& timer) {
    int hour = 0;
    int minute = 0;
    if (!host::ParseTimeOfDay(startTime, hour, minute)) return FM_AUTOTASK_PARA_INVALID;
    timer.hour = hour;
    timer.minute = minute;
    return FM_OK;
}

int32_t QVFMAutoTaskMgr::parseTaskParam(const std::string& text,
                                        std::map<std::string, condition_t*>& params) {
    std::list<std::string> pieces;
    NorvUtils::split(text, ";", pieces);
    for (const std::string& piece : pieces) {
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) return FM_AUTOTASK_PARA_INVALID;
        const std::string name = piece.substr(0, equals);
        if (!IsParamName(name) || params.count(name)) return FM_AUTOTASK_PARA_INVALID;
        std::unique_ptr<condition_t> condition(new condition_t);
        NorvUtils::split(piece.substr(equals + 1), ",", condition->values);
        params[name] = condition.release();
        ++m_live;
    }
    return FM_OK;
}

// The conditions are the heap objects parseTaskParam handed out through the map.
void QVFMAutoTaskMgr::ClearParamValuesMap(std::map<std::string, condition_t*>& params) {
    for (auto& param : params) {
        if (!param.second) continue;
        delete param.second;
        --m_live;
    }
    params.clear();
}

}  // namespace Norvfm
