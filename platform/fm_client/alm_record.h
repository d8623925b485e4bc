// The alarm or event record of the host's alarm services.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fmhost_export.h"

namespace Norvfm {

// A sequence of integer sequences; setValue grows it as needed. Row 0 up to column 19 (every record
// carries its FDN ids there) is held in the object itself, so a record and its copies need no heap
// row; a cell outside it moves every row to the heap.
class FMHOST_API QVFMIntSeqSeq {
  public:
    // Inline for the cells every record sets on the road (row 0, low columns).
    void setValue(uint32_t row, uint32_t column, int32_t value) {
        if (!m_spilled && row == 0 && column < kInlineColumns) {
            m_first[column] = value;
            m_inlineRows = 1;
            return;
        }
        setSpilledValue(row, column, value);
    }
    // 0 for a cell never set.
    int32_t getValue(uint32_t row, uint32_t column) const;
    uint32_t rowCount() const { return m_spilled ? static_cast<uint32_t>(m_rows.size()) : m_inlineRows; }

  private:
    static constexpr uint32_t kInlineColumns = 20;

    void spill();
    void setSpilledValue(uint32_t row, uint32_t column, int32_t value);

    int32_t m_first[kInlineColumns] = {};  // row 0 while not spilled
    uint32_t m_inlineRows = 0;             // 0 or 1 while not spilled
    bool m_spilled = false;
    std::vector<std::vector<int32_t>> m_rows;  // every row once spilled
};

// Columns of row 0 of intFdnIds.
enum { FDN_ID_COL_NE = 15, FDN_ID_COL_MO = 16, FDN_ID_COL_LINK = 18 };

// Categories the task library tells apart.
enum { ALM_CATEGORY_EVENT = 3 };

// Copying gives an independent record (every member is a value).
struct FMHOST_API AlmRecord_t {
    int32_t groupId = 0;
    int32_t alarmId = 0;
    int8_t category = 1;  // 3 = event
    int8_t level = 0;
    uint8_t cleared = 0;  // 1 = cleared
    int32_t csn = 0;      // alarm serial number
    int32_t logId = 0;
    int32_t listId = 0;
    int32_t devCsn = 0;  // the device's serial number
    uint32_t para8 = 0;  // flag word; bits 6 to 8 are the correlation state
    int32_t ackOperator = -1;
    int8_t ackFlag = 0;  // 1 = acknowledged
    int32_t ackTime = 0;
    int32_t ackUserId = 0;
    int32_t clearUserId = 0;
    int32_t lMarkValue = 0;
    std::string nefdn;  // the NE's oid as text
    std::string neFdn;  // the NE's FDN
    std::string moDn;
    std::string linkDn;
    std::string rootId;
    std::string devRootId;
    std::string extendInfo;        // part of the keys by which alarms are matched for clearing and merging
    int32_t backupedOnSource = 0;  // 1 = the device keeps no copy
    int32_t arrivedUtcTime = 0;
    int32_t clearUtcTime = 0;
    int32_t alarmEventFlag = 0;
    QVFMIntSeqSeq intFdnIds;  // row 0: column 15 NE, 16 MO, 18 link

    const std::string& getNE() const { return neFdn; }
    const std::string& getMoDn() const { return moDn; }
    const std::string& getLinkDn() const { return linkDn; }
    const std::string& getRootId() const { return rootId; }
    const std::string& getDevRootID() const { return devRootId; }
    void setRootId(const std::string& id) { rootId = id; }
    void setAckOperator(int32_t op) { ackOperator = op; }
    int32_t getAckOperator() const { return ackOperator; }
    int32_t getBackupedOnSource() const { return backupedOnSource; }
    int32_t getLogId() const { return logId; }
    int32_t getListId() const { return listId; }
    int32_t getClearUtcTime() const { return clearUtcTime; }
    int32_t getArrivedUtcTime() const { return arrivedUtcTime; }
    void setAlarmEventFlag(int32_t flag) { alarmEventFlag = flag; }
};

}  // namespace Norvfm
