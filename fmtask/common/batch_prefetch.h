// Prefetching for the long walks of the receive pass.
//
// A pass walks tens of thousands of handles whose records were made on other threads and lie far
// apart; between two walks they leave this core's cache. Walked plainly, every step waits for the
// list node, then the holder, then the record, one miss after the other. A cursor some nodes ahead
// reads the nodes early and prefetches holders and records, so those waits overlap with the work on
// the records before them. Measured on the road (bench/road_bench.cpp): the steady flow costs a fifth
// to two fifths less per record with the cursors than without.
#pragma once

#include <cstddef>

#include "fmtask/alarm_batch.h"

namespace Norvfm {

// Asks the cache for the lines of one record.
inline void PrefetchRecord(const AlmRecord_t* record) {
    if (!record) return;
    const char* bytes = reinterpret_cast<const char*>(record);
    for (size_t offset = 0; offset < sizeof(AlmRecord_t); offset += 64) __builtin_prefetch(bytes + offset);
}

// Two cursors ahead of a walk over a batch: the far one reads the node and prefetches the holder,
// the near one reads the (by then fetched) holder and prefetches the record. Call Next once per step,
// before the step's work. The walk may move or remove nodes it has passed, never nodes ahead of it.
class BatchPrefetch {
  public:
    explicit BatchPrefetch(const AlmList& batch)
        : m_far(batch.begin()), m_near(batch.begin()), m_end(batch.end()) {
        for (int i = 0; i < kFar && m_far != m_end; ++i) stepFar();
        for (int i = 0; i < kNear && m_near != m_end; ++i) stepNear();
    }

    void Next() {
        if (m_far != m_end) stepFar();
        if (m_near != m_end) stepNear();
    }

  private:
    static constexpr int kFar = 16;
    static constexpr int kNear = 8;

    void stepFar() {
        __builtin_prefetch(m_far->holder());
        ++m_far;
    }
    void stepNear() {
        if (const AlmPtr::Holder* holder = m_near->holder()) PrefetchRecord(holder->record());
        ++m_near;
    }

    AlmList::const_iterator m_far;
    AlmList::const_iterator m_near;
    AlmList::const_iterator m_end;
};

// Drops every handle of a batch, front first, with the cursors ahead: the last handle of a record
// frees it, which reads the holder, the record and its allocator header.
inline void ReleaseBatch(AlmList& batch) {
    BatchPrefetch ahead(batch);
    while (!batch.empty()) {
        ahead.Next();
        batch.pop_front();
    }
}

}  // namespace Norvfm
