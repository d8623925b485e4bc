#include "fm_business/tc_buff_mgr.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

// A piece of a batch as its text gives it.
struct Piece {
    uint32_t index = 0;
    uint32_t count = 0;
    std::list<int32_t> ids;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a decimal number of [min, max] at `pos` (a sign only when `signedNumber`); `pos` ends after it.
bool ReadNumber(const std::string& text, size_t& pos, bool signedNumber, long long min, long long max,
                long long& value) {
    const size_t start = pos;
    if (signedNumber && pos < text.size() && text[pos] == '-') ++pos;
    const size_t digits = pos;
    while (pos < text.size() && IsDigit(text[pos]) && pos - digits < 12) ++pos;
    if (pos == digits || (pos < text.size() && IsDigit(text[pos]))) return false;
    errno = 0;
    value = std::strtoll(text.substr(start, pos - start).c_str(), nullptr, 10);
    return errno == 0 && value >= min && value <= max;
}

bool ParsePiece(const std::string& text, Piece& piece) {
    size_t pos = 0;
    long long index = 0;
    long long count = 0;
    if (!ReadNumber(text, pos, false, 1, UINT32_MAX, index) || pos >= text.size() || text[pos++] != '/')
        return false;
    if (!ReadNumber(text, pos, false, 1, UINT32_MAX, count) || index > count || pos >= text.size() ||
        text[pos++] != ':')
        return false;
    piece.index = static_cast<uint32_t>(index);
    piece.count = static_cast<uint32_t>(count);
    for (;;) {
        long long id = 0;
        if (!ReadNumber(text, pos, true, INT32_MIN, INT32_MAX, id)) return false;
        piece.ids.push_back(static_cast<int32_t>(id));
        if (pos == text.size()) return true;
        if (text[pos++] != ',') return false;
    }
}

}  // namespace

FMHOST_DEFINE_SERVICE(CTCBuffMgr, Instance)

CTCBuffMgr::~CTCBuffMgr() = default;

void CTCBuffMgr::SessionClean(int32_t sessionId) {
    host::Journal("CTCBuffMgr::SessionClean", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sessions.erase(sessionId);
    m_batches.erase(m_batches.lower_bound({sessionId, INT32_MIN}),
                    m_batches.upper_bound({sessionId, INT32_MAX}));
}

void CTCBuffMgr::SessionCleanExceptOne(int32_t sessionId) {
    host::Journal("CTCBuffMgr::SessionCleanExceptOne", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    const bool kept = m_sessions.count(sessionId) != 0;
    m_sessions.clear();
    if (kept) m_sessions.insert(sessionId);
    for (auto it = m_batches.begin(); it != m_batches.end();)
        it = it->first.first == sessionId ? std::next(it) : m_batches.erase(it);
}

int32_t CTCBuffMgr::BuffMgr(int32_t batchId, int32_t sessionId, std::list<int32_t>& ids,
                            const std::string& batchText) {
    host::Journal("CTCBuffMgr::BuffMgr", std::to_string(batchId));
    Piece piece;
    if (!ParsePiece(batchText, piece)) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                           "CTCBuffMgr::BuffMgr, malformed batch text, batch:%d, session:%d", batchId,
                           sessionId);
        return FM_PARA_ERROR;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_batches.find({sessionId, batchId});
    if (found != m_batches.end() &&
        (found->second.count != piece.count || found->second.pieces.count(piece.index) != 0)) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                           "CTCBuffMgr::BuffMgr, piece %u/%u does not fit batch:%d, session:%d", piece.index,
                           piece.count, batchId, sessionId);
        return FM_PARA_ERROR;
    }
    if (found == m_batches.end()) {
        found = m_batches.emplace(std::make_pair(sessionId, batchId), Batch()).first;
        found->second.count = piece.count;
    }
    Batch& batch = found->second;
    batch.pieces[piece.index] = std::move(piece.ids);
    if (batch.pieces.size() < batch.count) return FM_BATCH_CONTINUE;
    for (auto& held : batch.pieces) ids.splice(ids.end(), held.second);
    m_batches.erase(found);
    return FM_OK;
}

int32_t CTCBuffMgr::SetOperateRst(int32_t batchId, int32_t sessionId, int32_t result,
                                  const FailMap_t& failMap, uint32_t successCount, std::string batchText) {
    host::Journal("CTCBuffMgr::SetOperateRst", std::to_string(batchId));
    m_results.Add(OperateRst{batchId, sessionId, result, failMap, successCount, std::move(batchText)});
    return FM_OK;
}

void CTCBuffMgr::AddSession(int32_t sessionId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sessions.insert(sessionId);
}

std::set<int32_t> CTCBuffMgr::Sessions() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sessions;
}

std::string CTCBuffMgr::PieceText(uint32_t index, uint32_t count, const std::list<int32_t>& ids) {
    std::string text = std::to_string(index) + "/" + std::to_string(count) + ":";
    const char* separator = "";
    for (int32_t id : ids) {
        text += separator + std::to_string(id);
        separator = ",";
    }
    return text;
}

size_t CTCBuffMgr::PendingBatches() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_batches.size();
}

}  // namespace Norvfm
