// The blocking queue of the single-thread worker tasks: producers on host threads put entries, the
// task's own thread takes them in its pass and blocks while there are none, and the task's
// WakeUpThread releases it with SetExit. Every operation holds m_mutex for its whole run (a wait
// releases it while waiting) and calls nothing outside the queue while holding it, except that the
// destructor takes the buffer's name out of the host's task-buffer registry. An index beside the
// list keeps the test for an equal entry independent of the queue's length.
#pragma once

#include <ace/Condition_Thread_Mutex.h>
#include <ace/Guard_T.h>
#include <ace/Thread_Mutex.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>

#include "fm_common/task_buf_mgr.h"
#include "fm_common/task_buffer_base.h"
#include "fm_message/mo_del_info.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

// Maximum of GetMsgs that takes every queued entry.
constexpr uint32_t TASK_BUFF_GET_ALL = 0xFFFFFFFFu;

// The part of an entry that equal entries always share. The queue indexes its entries by it, so
// PutMsgUnique and WaitAndFind compare only the entries of the same key with operator==. An entry
// type whose equality looks at less than the whole entry names a smaller key.
template <class T>
struct TaskBuffKey {
    using type = T;
    static const T& Of(const T& entry) { return entry; }
};

// MO deletions of one MO and class count as one: equal deletions have the same oid.
template <>
struct TaskBuffKey<MODelInfo_t> {
    using type = std::string;
    static const std::string& Of(const MODelInfo_t& entry) { return entry.oid; }
};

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
        append(entry);
        m_condition.signal();
        return FM_OK;
    }

    // Appends the entry unless an equal one is queued; wakes the consumer either way.
    int32_t PutMsgUnique(const T& entry) {
        ACE_Guard<ACE_Thread_Mutex> guard(m_mutex);
        if (!queued(entry)) append(entry);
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
            m_index.clear();
            out.splice(out.end(), m_list);
        } else {
            auto last = m_list.begin();
            std::advance(last, maximum);
            for (auto it = m_list.begin(); it != last; ++it) unindex(it);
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
        const bool found = queued(value);
        m_list.clear();
        m_index.clear();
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
    using Key = typename TaskBuffKey<T>::type;
    using Entry = typename std::list<T>::iterator;

    // The three below need m_mutex held.
    bool queued(const T& entry) const {
        auto range = m_index.equal_range(TaskBuffKey<T>::Of(entry));
        for (auto it = range.first; it != range.second; ++it)
            if (*it->second == entry) return true;
        return false;
    }
    void append(const T& entry) {
        m_list.push_back(entry);
        m_index.emplace(TaskBuffKey<T>::Of(entry), std::prev(m_list.end()));
    }
    void unindex(Entry entry) {
        auto range = m_index.equal_range(TaskBuffKey<T>::Of(*entry));
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == entry) {
                m_index.erase(it);
                return;
            }
        }
    }

    ACE_Thread_Mutex m_mutex;
    ACE_Condition<ACE_Thread_Mutex> m_condition;
    std::list<T> m_list;                          // oldest first
    std::unordered_multimap<Key, Entry> m_index;  // every entry of m_list, by its key
    std::string m_name;  // never registered: the queues stay out of the host's registry
    bool m_bExit;
};

}  // namespace Norvfm
