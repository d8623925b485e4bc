// The alarm query task: the open alarm queries of the client sessions.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <set>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"
#include "fmtask/fail_map.h"

namespace Norvfm {

class FMHOST_API CAlmQueryTask {
  public:
    virtual ~CAlmQueryTask();

    // Closes the open query of a session.
    virtual void CloseClientQuery(int32_t sessionId);
    // Appends copies of the records of the csns, each once in the order given: from the event log
    // for log type 3, else from the alarm log. A csn with no record is filed under FM_REC_NOT_FOUND.
    // FM_OK.
    virtual int32_t queryListAlmEvtsByCsns(const std::list<int32_t>& csns, int logType,
                                           std::list<AlmRecord_t>& records, FailMap_t& failMap);

    // --- stand-in control (tests, example host) ---
    void OpenQuery(int32_t sessionId);
    std::set<int32_t> OpenQueries() const;

  private:
    mutable std::mutex m_mutex;
    std::set<int32_t> m_queries;
};

// Set by the host; null until then, and the library checks it before use.
extern FMHOST_API CAlmQueryTask* g_AlarmQueryTask;

}  // namespace Norvfm
