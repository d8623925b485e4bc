// The batch buffer of the operator operations, keyed by batch id and session id.
//
// A client sends a long batch of ids in pieces. Each piece's batch text says where it belongs and
// which ids it carries, in the form "<index>/<count>:<id>,<id>,..." : the piece's place (1 to
// count) and the number of pieces of the batch, both unsigned decimal, then one or more ids in
// signed 32-bit decimal (numbers of at most 12 digits), separated by single commas, with nothing else
// anywhere (no blanks, no empty id, no trailing comma). Every piece of a batch names the same count, and each
// place comes once.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "fmtask/fail_map.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CTCBuffMgr {
  public:
    virtual ~CTCBuffMgr();
    FMHOST_SERVICE(CTCBuffMgr, Instance);

    // Drops the batches of a session (with their pieces still held).
    virtual void SessionClean(int32_t sessionId);
    // Drops the batches of every session but the given one.
    virtual void SessionCleanExceptOne(int32_t sessionId);

    // Keeps one piece of the batch. FM_BATCH_CONTINUE while pieces are missing; FM_OK when this
    // piece completes the batch: all its ids, in the order of the pieces' places, are appended to
    // `ids` and the batch is dropped. FM_PARA_ERROR, with nothing kept, for a malformed text, a
    // count other than the batch's or a place already held.
    virtual int32_t BuffMgr(int32_t batchId, int32_t sessionId, std::list<int32_t>& ids,
                            const std::string& batchText);
    // Keeps the batch's result for the client: the code, the failure map and the number of ids that
    // succeeded. FM_OK.
    virtual int32_t SetOperateRst(int32_t batchId, int32_t sessionId, int32_t result,
                                  const FailMap_t& failMap, uint32_t successCount, std::string batchText);

    // --- stand-in control (tests, example host) ---
    void AddSession(int32_t sessionId);
    std::set<int32_t> Sessions() const;
    // The batch text of one piece.
    static std::string PieceText(uint32_t index, uint32_t count, const std::list<int32_t>& ids);
    // The results kept, oldest first.
    struct OperateRst {
        int32_t batchId;
        int32_t sessionId;
        int32_t result;
        FailMap_t failMap;
        uint32_t successCount;
        std::string batchText;
    };
    const host::BoundedLog<OperateRst>& OperateResults() const { return m_results; }
    // Batches with pieces held.
    size_t PendingBatches() const;

  private:
    struct Batch {
        uint32_t count = 0;
        std::map<uint32_t, std::list<int32_t>> pieces;  // by place
    };
    mutable std::mutex m_mutex;
    std::set<int32_t> m_sessions;
    std::map<std::pair<int32_t, int32_t>, Batch> m_batches;  // by session id, batch id
    host::BoundedLog<OperateRst> m_results{10000};
};

}  // namespace Norvfm
