#include "fm_business/alm_short_comment_mgr.h"

#include <string>

#include "call_journal.h"
#include "fm_business/alm_query_task.h"
#include "fm_business/comment_store.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace host {

FMHOST_DEFINE_SERVICE(CCommentStore, instance)

CCommentStore::~CCommentStore() = default;

void CCommentStore::Put(bool event, int32_t csn, const Comment& comment) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_comments[{event, csn}] = comment;
}

bool CCommentStore::Get(bool event, int32_t csn, Comment& comment) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_comments.find({event, csn});
    if (it == m_comments.end()) return false;
    comment = it->second;
    return true;
}

size_t CCommentStore::Count() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_comments.size();
}

void CCommentStore::ScriptBatch(int32_t code, FailMap_t filings) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_batchScripted = true;
    m_batchCode = code;
    m_batchFilings = std::move(filings);
}

bool CCommentStore::BatchScript(int32_t& code, FailMap_t& filings) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    code = m_batchCode;
    filings = m_batchFilings;
    return m_batchScripted;
}

void CCommentStore::SetHold(std::function<void()> hold) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_hold = std::move(hold);
}

std::function<void()> CCommentStore::Hold() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_hold;
}

}  // namespace host

namespace {

constexpr int kEventLog = 3;

int32_t Now() {
    return static_cast<int32_t>(host::COsSeam::instance()->Now());
}

}  // namespace

int CAlmShortCommentMgr::getAlarmComment(int32_t csn, std::string& comment, std::string& user, int32_t& time,
                                         int selector) {
    host::Journal("CAlmShortCommentMgr::getAlarmComment",
                  std::to_string(csn) + " " + std::to_string(selector));
    host::CCommentStore::Comment stored;
    if (!host::CCommentStore::instance()->Get(selector == kEventLog, csn, stored)) return FM_REC_NOT_FOUND;
    comment = stored.text;
    user = std::to_string(stored.userId);
    time = stored.time;
    return FM_OK;
}

bool CAlmShortCommentMgr::hasMoRight(const std::string& nefdn, const std::string& text,
                                     const SecurityToken&) {
    host::CCommentStore* store = host::CCommentStore::instance();
    store->AskedRight(nefdn, text);
    return store->MoRight();
}

int32_t CAlmShortCommentMgr::setAlarmEventComment(int32_t userId, AlmRecord_t& record,
                                                  const std::string& comment, int&) {
    host::Journal("CAlmShortCommentMgr::setAlarmEventComment", std::to_string(record.csn));
    host::CCommentStore* store = host::CCommentStore::instance();
    if (std::function<void()> hold = store->Hold()) hold();
    const int32_t answer = store->SetScript().Answer("CAlmShortCommentMgr::setAlarmEventComment");
    if (answer != FM_OK) return answer;
    store->Put(record.category == ALM_CATEGORY_EVENT, record.csn, {comment, userId, Now()});
    return FM_OK;
}

int32_t CAlmShortCommentMgr::batchOpAlarmComment(const ClientOPInfo_t& client, const std::list<int32_t>& csns,
                                                 const std::string& comment, int logType,
                                                 FailMap_t& failMap) {
    host::Journal("CAlmShortCommentMgr::batchOpAlarmComment", host::JoinItems(csns));
    host::CCommentStore* store = host::CCommentStore::instance();
    int32_t code = FM_OK;
    FailMap_t filings;
    if (store->BatchScript(code, filings)) {
        mergeFailMap(filings, failMap);
        return code;
    }
    std::list<AlmRecord_t> records;
    CAlmQueryTask query;
    query.queryListAlmEvtsByCsns(csns, logType, records, failMap);
    std::list<int32_t> stored;
    for (const AlmRecord_t& record : records) {
        store->Put(logType == kEventLog, record.csn, {comment, client.userId, Now()});
        stored.push_back(record.csn);
    }
    return CountRuleResult(stored, csns);
}

}  // namespace Norvfm
