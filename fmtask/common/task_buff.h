// The blocking queue of the single-thread worker tasks: producers on host threads put entries, the
// task's own thread takes them in its pass and blocks while there are none, and the task's
// WakeUpThread releases it with SetExit. Every operation holds m_mutex for its whole run (a wait
// releases it while waiting) and calls nothing outside the queue while holding it, except that the
// destructor takes the buffer's name out of the host's task-buffer registry.
#pragma once

#include <ace/Condition_Thread_Mutex.h>
#include <ace/Guard_T.h>
#include <ace/Thread_Mutex.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>

#include "fm_common/task_buf_mgr.h"
#include "fm_common/task_buffer_base.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

// Maximum of GetMsgs that takes every queued entry.
constexpr uint32_t TASK_BUFF_GET_ALL = 0xFFFFFFFFu;

template <class T>
class CTaskBuff_T : public QVFMTaskBufferBase {
  public:
    CTaskBuff_T() : m_condition(m_mutex), m_bExit(false) {}

    ~CTaskBuff_T() override {
        try {
            CFMTaskBufMgr::instance()->unRegiste(m_name);
        } catch (...) {
            // The registry never held this queue (the name is empty); nothing is lost.
        }
    }

    CTaskBuff_T(const CTaskBuff_T&) = delete;
    CTaskBuff_T& operator=(const CTaskBuff_T&) = delete;

    int32_t GetSize() override {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        return static_cast<int32_t>(m_list.size());
    }

    int32_t PutMsg(const T& entry) {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        m_list.push_back(entry);
        m_condition.signal();
        return FM_OK;
    }

    // Appends the entry unless an equal one is queued; wakes the consumer either way.
    int32_t PutMsgUnique(const T& entry) {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        if (std::find(m_list.begin(), m_list.end(), entry) == m_list.end()) m_list.push_back(entry);
        m_condition.signal();
        return FM_OK;
    }

    // Moves up to `maximum` of the oldest entries to the end of `out` (TASK_BUFF_GET_ALL: all).
    // On an empty queue it waits once, unless the exit flag is set; after a stop the list may stay
    // empty.
    int32_t GetMsgs(std::list<T>& out, uint32_t maximum) {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        if (m_list.empty()) {
            if (m_bExit) return FM_OK;
            m_condition.wait();
        }
        if (maximum == TASK_BUFF_GET_ALL || m_list.size() < maximum) {
            out.splice(out.end(), m_list);
        } else {
            auto last = m_list.begin();
            std::advance(last, maximum);
            out.splice(out.end(), m_list, m_list.begin(), last);
        }
        return FM_OK;
    }

    // Waits once for entries (unless the exit flag is set on an empty queue, then FM_OK at once),
    // then tells whether one equal to the value is queued and empties the queue: FM_OK found,
    // FM_FAIL not found.
    int32_t WaitAndFind(const T& value) {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        if (m_list.empty()) {
            if (m_bExit) return FM_OK;
            m_condition.wait();
        }
        const bool found = std::find(m_list.begin(), m_list.end(), value) != m_list.end();
        m_list.clear();
        return found ? FM_OK : FM_FAIL;
    }

    // The stop of the owning task: sets the exit flag and signals, both under the mutex, so a
    // consumer about to wait cannot miss it.
    int32_t SetExit() {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        m_bExit = true;
        m_condition.signal();
        return FM_OK;
    }

    bool IsExit() {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        return m_bExit;
    }

  private:
    ACE_Thread_Mutex m_mutex;
    ACE_Condition<ACE_Thread_Mutex> m_condition;
    std::list<T> m_list;  // oldest first
    std::string m_name;   // never registered: the queues stay out of the host's registry
    bool m_bExit;
};

}  // namespace Norvfm
