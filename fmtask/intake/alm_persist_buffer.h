// The records of the persistence buffer, oldest first, with its two limits. Owned by
// CAlmPersistBufferMgr, which adds the consumer's wait and wake-up.
#pragma once

#include <ace/Thread_Mutex.h>

#include <cstdint>

#include "fmtask/alarm_batch.h"

namespace Norvfm {

class CAlmPersistBuffer {
  public:
    CAlmPersistBuffer();
    CAlmPersistBuffer(const CAlmPersistBuffer&) = delete;
    CAlmPersistBuffer& operator=(const CAlmPersistBuffer&) = delete;

    bool initialize(uint32_t countLimit, uint32_t getOutLimit);
    // Moves the whole batch to the end of the buffer, unless the buffer already holds more than the
    // count limit: then false and the batch is left unchanged. An empty batch is accepted.
    bool AddRecords(AlmList& alarms);
    // Replaces the batch with the oldest records, at most the get-out limit (empty when the buffer is).
    bool FetchRecords(AlmList& alarms);
    int32_t getSize();
    uint32_t getCountLimit();
    uint32_t getGetOutLimit();

  private:
    ACE_Thread_Mutex m_mutex;
    AlmList m_records;  // oldest first
    uint32_t m_countLimit;
    uint32_t m_getOutLimit;
};

}  // namespace Norvfm
