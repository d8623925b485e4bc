// Common base of the alarm-log and event-log services: the rows kept (the newest ones, so a long
// run stays bounded) and their removal by NE and by link.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"

namespace Norvfm {

class FMHOST_API CAlarmOperatorBase {
  public:
    explicit CAlarmOperatorBase(const char* name);
    virtual ~CAlarmOperatorBase();

    virtual int32_t SetDeleteStatusBusy();
    virtual int32_t SetDeleteStatusIdle();
    // Deletes the NE's rows (by NE oid) and files their log ids.
    virtual void MODel(const std::string& oid, std::set<int32_t>& deletedIds);
    // Deletes the rows of the links (by link oid).
    virtual void deleteLink(const std::set<std::string>& linkOids);

    // Stand-in: rows written, and the row store itself.
    void AddRow(const AlmPtr& row) { m_rows.Add(row); }
    const host::BoundedLog<AlmPtr>& Rows() const { return m_rows; }
    bool DeleteBusy() const { return m_deleteBusy; }

  protected:
    host::BoundedLog<AlmPtr> m_rows{10000};

  private:
    const char* m_name;
    std::atomic<bool> m_deleteBusy{false};
};

}  // namespace Norvfm
