// Common base of the alarm-log and event-log services: the rows kept (the newest ones, so a long
// run stays bounded), found by csn, and their removal by NE and by link.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "bounded_log.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/fail_map.h"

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

    // NE FDN changes. Moves the rows of the old NE (NE id `oldNeFdnId`, or MO id in `fdnIds`) to
    // the new NE id; the NE type is only recorded. FM_OK.
    virtual int32_t updateNefdn(int32_t oldNeFdnId, int32_t newNeFdnId, const std::set<int32_t>& fdnIds,
                                int32_t newNeType);
    // Replaces the rows' integer FDN ids that are keys of `changed` by their values. FM_OK.
    virtual int32_t updateFDNID(const std::map<int32_t, int32_t>& changed);

    // Attribute changes (alarm_operator_base_attr.cpp).
    // Applies every pair of the change to the rows of its csns; a csn with no row is filed under
    // FM_REC_NOT_FOUND. FM_OK when every csn has rows, FM_HOK when some have, FM_FAIL when none has
    // or a value does not fit its field (then every csn is filed under FM_PARA_ERROR and nothing
    // changes).
    virtual int32_t setAlmAttr(const AlarmAttribute_t& attr, FailMap_t& failMap);
    // Sets the identifier of the csn's records to the value; FM_REC_NOT_FOUND when the log holds
    // no record of the csn. Every call is recorded.
    virtual int32_t modifyAlarmIdentifier(int32_t csn, int32_t identifier, int32_t value);
    // Serialises the changes of callers that change a record in several steps. The service's own
    // operations never take it (it is not recursive).
    ACE_Thread_Mutex m_mutex;

    // --- stand-in control (tests, example host) ---
    // Rows written, and the row store itself.
    void AddRow(const AlmPtr& row) { m_rows.Add(row); }
    // Copies of the newest row of each csn, in the order given (the other stand-ins read the logs
    // through it); results as findRows.
    int32_t RowsOf(const std::list<int32_t>& csns, std::list<AlmRecord_t>& rows, FailMap_t& failMap) {
        return findRows(csns, rows, failMap);
    }
    const host::BoundedLog<AlmPtr>& Rows() const { return m_rows; }
    bool DeleteBusy() const { return m_deleteBusy; }
    // What the NE FDN changes were given.
    struct NefdnUpdate {
        int32_t oldNeFdnId;
        int32_t newNeFdnId;
        std::set<int32_t> fdnIds;
        int32_t newNeType;
    };
    const host::BoundedLog<NefdnUpdate>& NefdnUpdates() const { return m_nefdnUpdates; }
    const host::BoundedLog<std::map<int32_t, int32_t>>& FdnIdUpdates() const { return m_fdnIdUpdates; }
    // The identifier changes asked for, in call order, with their results.
    struct IdentifierChange {
        int32_t csn;
        int32_t identifier;
        int32_t value;
        int32_t result;
    };
    const host::BoundedLog<IdentifierChange>& IdentifierChanges() const { return m_identifierChanges; }

  protected:
    // Copies of the newest row of each csn given, by csn; a csn with no row is filed under
    // FM_REC_NOT_FOUND. FM_OK when every csn was found (also for none given), FM_HOK when some
    // were, else FM_FAIL.
    int32_t findRows(const std::list<int32_t>& csns, std::map<int32_t, AlmRecord_t>& rows,
                     FailMap_t& failMap);
    // The same with the copies in the order of the csns given.
    int32_t findRows(const std::list<int32_t>& csns, std::list<AlmRecord_t>& rows, FailMap_t& failMap);

    host::BoundedLog<AlmPtr> m_rows{10000};
    host::BoundedLog<NefdnUpdate> m_nefdnUpdates{1000};
    host::BoundedLog<std::map<int32_t, int32_t>> m_fdnIdUpdates{1000};
    host::BoundedLog<IdentifierChange> m_identifierChanges{10000};

  private:
    const char* m_name;
    std::atomic<bool> m_deleteBusy{false};
};

}  // namespace Norvfm
