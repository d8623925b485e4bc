// The log services: attribute changes and queries by csn.
#include <set>

#include "call_journal.h"
#include "fm_persistence/alarm_attributes.h"
#include "fm_persistence/alarm_operator_base.h"
#include "fmtask/fail_map.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

// FM_OK when every distinct csn was found, FM_HOK when some were, FM_FAIL when none was; files the
// missing ones under FM_REC_NOT_FOUND.
int32_t FileMissing(const std::list<int32_t>& csns, const std::set<int32_t>& found, FailMap_t& failMap) {
    std::set<int32_t> missing;
    for (int32_t csn : csns)
        if (!found.count(csn) && missing.insert(csn).second) addFailedId(failMap, csn, FM_REC_NOT_FOUND);
    return CountRuleResult(found, csns);
}

}  // namespace

int32_t CAlarmOperatorBase::setAlmAttr(const AlarmAttribute_t& attr, FailMap_t& failMap) {
    host::Journal(std::string(m_name) + "::setAlmAttr", host::JoinItems(attr.lstCsn));
    AlmRecord_t probe;
    if (!host::ApplyAttributes(attr.lstNV, probe)) {
        for (int32_t csn : attr.lstCsn) addFailedId(failMap, csn, FM_PARA_ERROR);
        return FM_FAIL;
    }
    const std::set<int32_t> wanted(attr.lstCsn.begin(), attr.lstCsn.end());
    std::set<int32_t> found;
    m_rows.ForEach([&](AlmPtr& row) {
        if (!row || !wanted.count(row->csn)) return;
        host::ApplyAttributes(attr.lstNV, *row);
        found.insert(row->csn);
    });
    return FileMissing(attr.lstCsn, found, failMap);
}

int32_t CAlarmOperatorBase::modifyAlarmIdentifier(int32_t csn, int32_t identifier, int32_t value) {
    host::Journal(std::string(m_name) + "::modifyAlarmIdentifier", std::to_string(csn));
    bool found = false;
    m_rows.ForEach([&](const AlmPtr& row) { found = found || (row && row->csn == csn); });
    const int32_t result = found ? FM_OK : FM_REC_NOT_FOUND;
    m_identifierChanges.Add(IdentifierChange{csn, identifier, value, result});
    return result;
}

int32_t CAlarmOperatorBase::findRows(const std::list<int32_t>& csns, std::map<int32_t, AlmRecord_t>& rows,
                                     FailMap_t& failMap) {
    const std::set<int32_t> wanted(csns.begin(), csns.end());
    std::map<int32_t, AlmRecord_t> newest;
    m_rows.ForEach([&](const AlmPtr& row) {
        if (row && wanted.count(row->csn)) newest[row->csn] = *row;
    });
    std::set<int32_t> found;
    for (const auto& entry : newest) found.insert(entry.first);
    rows.insert(newest.begin(), newest.end());
    return FileMissing(csns, found, failMap);
}

int32_t CAlarmOperatorBase::findRows(const std::list<int32_t>& csns, std::list<AlmRecord_t>& rows,
                                     FailMap_t& failMap) {
    std::map<int32_t, AlmRecord_t> byCsn;
    const int32_t result = findRows(csns, byCsn, failMap);
    std::set<int32_t> taken;
    for (int32_t csn : csns) {
        auto it = byCsn.find(csn);
        if (it != byCsn.end() && taken.insert(csn).second) rows.push_back(it->second);
    }
    return result;
}

}  // namespace Norvfm
