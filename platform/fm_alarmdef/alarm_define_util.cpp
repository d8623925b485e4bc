#include "fm_alarmdef/alarm_define_util.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t QVFMAlarmDefineUtil::CreateAlmMatchInfo(const AlmRecord_t& record, std::string& name,
                                                std::string& value) {
    name = std::to_string(record.groupId) + ":" + std::to_string(record.alarmId);
    value = record.nefdn + ":" + std::to_string(record.devCsn);
    return FM_OK;
}

}  // namespace Norvfm
