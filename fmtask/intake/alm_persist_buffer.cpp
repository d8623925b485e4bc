/*
 * Keeps alarm records in one linked list under one mutex: batches are spliced onto the tail and
 * taken off the head in limited portions, so list nodes change lists and no record is copied. Both
 * limits are zero until initialize sets them.
 */
#include "intake/alm_persist_buffer.h"

#include <ace/Guard_T.h>

#include <iterator>

#include "common/fm_trace.h"

namespace Norvfm {

CAlmPersistBuffer::CAlmPersistBuffer() : m_countLimit(0), m_getOutLimit(0) {}

bool CAlmPersistBuffer::initialize(uint32_t countLimit, uint32_t getOutLimit) {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    m_countLimit = countLimit;
    m_getOutLimit = getOutLimit;
    return true;
}

bool CAlmPersistBuffer::AddRecords(AlmList& alarms) {
    if (alarms.empty()) return true;
    const int32_t added = static_cast<int32_t>(alarms.size());
    // getSize and getCountLimit each lock m_mutex themselves, and that mutex is not recursive, so
    // they are called before the guard below is taken; calling them under it would deadlock.
    const int32_t current = getSize();
    // The limit is tested before the batch goes in: a buffer at exactly the limit still takes one.
    if (static_cast<uint32_t>(current) > getCountLimit()) {
        FMTRACE(TRACE_PROGRESS,
                "CAlmPersistBuffer::AddOutRecords, buffer is full, alarm size:%d, buffer size:%d", added,
                current);
        return false;
    }
    FMTRACE(TRACE_PROGRESS, "CAlmPersistBuffer::AddOutRecords, cur buffer size :%d, add out:%d", current,
            added);
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    m_records.splice(m_records.end(), alarms);
    return true;
}

bool CAlmPersistBuffer::FetchRecords(AlmList& alarms) {
    alarms.clear();
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    if (m_records.empty()) return true;
    if (m_records.size() > m_getOutLimit) {
        auto last = m_records.begin();
        // Walks node by node, so the time spent under the lock follows the get-out limit, not the
        // number of records held. With a limit of 200 and 450 records, three calls hand out 200,
        // 200 and 50.
        std::advance(last, m_getOutLimit);
        alarms.splice(alarms.end(), m_records, m_records.begin(), last);
    } else {
        alarms.splice(alarms.end(), m_records);
    }
    return true;
}

int32_t CAlmPersistBuffer::getSize() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    return static_cast<int32_t>(m_records.size());
}

uint32_t CAlmPersistBuffer::getCountLimit() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    return m_countLimit;
}

uint32_t CAlmPersistBuffer::getGetOutLimit() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
    return m_getOutLimit;
}

}  // namespace Norvfm
