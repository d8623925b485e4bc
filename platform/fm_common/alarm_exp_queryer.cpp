#include "fm_common/alarm_exp_queryer.h"

#include "call_journal.h"
#include "fm_common/alarm_exp_operator.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlarmExpQueryer, instance)

CAlarmExpQueryer::~CAlarmExpQueryer() = default;

int32_t CAlarmExpQueryer::queryFromDB(const std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& exps) {
    host::Journal("CAlarmExpQueryer::queryFromDB", std::to_string(alarms.size()));
    CAlarmExpOperator& store = *CAlarmExpOperator::instance();
    for (const AlarmInfo_t& alarm : alarms) {
        AlmExp_t exp;
        if (store.Find(alarm, exp) && !exp.deleted) exps.push_back(exp);
    }
    return FM_OK;
}

int32_t CAlarmExpQueryer::queryByTimeStamp(int32_t timeStamp, std::list<AlmExp_t>& exps) {
    host::Journal("CAlarmExpQueryer::queryByTimeStamp", std::to_string(timeStamp));
    for (const AlmExp_t& exp : CAlarmExpOperator::instance()->Stored())
        if (exp.changeTime >= timeStamp) exps.push_back(exp);
    return FM_OK;
}

}  // namespace Norvfm
