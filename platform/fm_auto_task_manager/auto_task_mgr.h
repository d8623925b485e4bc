// The automatic-task manager's helpers for its product tasks: the timer parameters of a start time
// and the parsing of a task parameter text.
//
// A task parameter text is zero or more parameters separated by ';', each "NAME=VALUES": NAME is a
// non-empty run of letters, digits and '_', VALUES zero or more value texts separated by ','
// (a value may hold any other character, ':' included). For example
//   "ALARMCATEGORY=1,2;ALARMNAME=Power:Board,Fan"
// An empty text has no parameter. A piece without '=', with an empty or ill-formed name, or a name
// given twice makes the text malformed.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "fm_auto_task_manager/auto_task_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API QVFMAutoTaskMgr {
  public:
    virtual ~QVFMAutoTaskMgr();
    FMHOST_SERVICE(QVFMAutoTaskMgr, Instance);

    // Fills the hour and the minute of a start time "HH:MM" (00:00 to 23:59). FM_OK, or
    // FM_AUTOTASK_PARA_INVALID for any other text (the parameters untouched).
    virtual int32_t GetTimeParam(const std::string& startTime, TimerParam& timer);
    // Adds one heap condition per parameter of the text to the map (the caller frees them with
    // ClearParamValuesMap). FM_OK, or FM_AUTOTASK_PARA_INVALID for a malformed text: the
    // parameters before the fault stay in the map, to be freed all the same.
    virtual int32_t parseTaskParam(const std::string& text, std::map<std::string, condition_t*>& params);
    // Frees the map's conditions and empties it.
    virtual void ClearParamValuesMap(std::map<std::string, condition_t*>& params);

    // --- stand-in control (tests, example host) ---
    // Conditions made by parseTaskParam and not yet freed by ClearParamValuesMap.
    long LiveConditions() const { return m_live.load(); }

  private:
    std::atomic<long> m_live{0};
};

}  // namespace Norvfm
