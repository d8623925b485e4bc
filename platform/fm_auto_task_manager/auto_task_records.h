// Records the automatic-task manager exchanges with its product tasks: the timer and task
// parameters a task fills at its initialisation, the information a task keeps per run, and the
// conditions of a parsed task parameter.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstdint>
#include <list>
#include <string>

namespace Norvfm {

// What a product task reports about one task id.
struct ProductTaskInfo {
    uint32_t number = 0;
    int32_t progress = 0;  // percent; 100 once a run has finished
    int32_t status = 0;    // 1 no information, 2 failed, 3 partly succeeded, 4 succeeded
    std::string text;
    std::string resultText;
    std::string operatorName;  // kept by the manager; a task copies it only as part of the record
};

// When the manager's timer fires a task: its name, the time of day, and how it repeats.
struct TimerParam {
    std::string name;
    int32_t hour = 0;  // filled by QVFMAutoTaskMgr::GetTimeParam
    int32_t minute = 0;
    int32_t cycleDays = 0;
    int32_t enabled = 0;
};

struct TaskFlag {
    int32_t productTask = 0;  // 1: the task is a product task
};

// A condition of a parsed task parameter: its value texts. Made on the heap by
// QVFMAutoTaskMgr::parseTaskParam and freed by QVFMAutoTaskMgr::ClearParamValuesMap.
struct condition_t {
    std::list<std::string> values;
};

}  // namespace Norvfm

namespace NorvTask {

// A task as the manager schedules it. The name and the start time are CORBA strings: assigning a
// CORBA::string_dup copy frees the string held before.
struct tagTaskInfo {
    CORBA::Octet manualStart = 0;
    CORBA::Octet suspended = 0;
    CORBA::String_member taskName;
    CORBA::String_member startTime;  // "HH:MM"
    CORBA::Long period = 0;          // seconds between two runs
};

}  // namespace NorvTask
