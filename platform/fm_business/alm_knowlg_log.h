// The alarm-knowledge store: the operators' knowledge text per alarm type.
//
// `add` creates an entry only for a type that has none and keeps the text of an existing one, so an
// alarm type that is added again keeps what the operators wrote. `Update` writes the texts; the
// alarm types a test marks failing are filed under their codes and left as they were.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "alarm_info_hash.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// A knowledge entry: the alarm type and its text.
struct AlmKnowlg_t {
    AlarmInfo_t alarm;
    std::string text;

    bool operator==(const AlmKnowlg_t& other) const { return alarm == other.alarm && text == other.text; }
};

namespace host {

// One call of the store as it was given.
struct KnowlgCall {
    std::string operation;  // "add", "del" or "Update"
    std::vector<AlmKnowlg_t> entries;
    int32_t flag = 0;  // Update's pass-through argument
};

}  // namespace host

class FMHOST_API CAlmKnowlgLog {
  public:
    virtual ~CAlmKnowlgLog();
    FMHOST_SERVICE(CAlmKnowlgLog, instance);

    // Creates an empty-text entry for each listed type that has none; FM_OK.
    virtual int32_t add(const std::list<AlmKnowlg_t>& entries, AlmFailMap_t& failMap);
    // Removes the entries of the listed types; FM_OK.
    virtual int32_t del(const std::list<AlmKnowlg_t>& entries, AlmFailMap_t& failMap);
    // Appends the entries of the listed types that have one, in the given order; FM_OK.
    virtual int32_t Query(const std::list<AlarmInfo_t>& alarms, std::list<AlmKnowlg_t>& entries);
    // Writes the entries' texts (creating entries as needed). FM_OK when every entry was written;
    // otherwise FM_FAIL, with each type not written filed under its code.
    virtual int32_t Update(const std::list<AlmKnowlg_t>& entries, int32_t flag, AlmFailMap_t& failMap);

    // --- stand-in control (tests, example host) ---
    // Update refuses the type with the code from now on.
    void FailUpdate(const AlarmInfo_t& alarm, int32_t code);
    void Put(const AlmKnowlg_t& entry);
    // The stored entries in alarm-type order.
    std::vector<AlmKnowlg_t> Stored() const;
    std::vector<host::KnowlgCall> Calls() const;

  private:
    void record(const char* operation, const std::list<AlmKnowlg_t>& entries, int32_t flag);

    mutable std::mutex m_mutex;
    std::unordered_map<AlarmInfo_t, std::string, host::AlarmInfoHash> m_entries;
    std::map<AlarmInfo_t, int32_t> m_updateFailures;
    std::vector<host::KnowlgCall> m_calls;
};

}  // namespace Norvfm
