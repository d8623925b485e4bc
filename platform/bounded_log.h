// What a stand-in service was given: a running total and the newest entries up to a capacity, so a
// long run of the example host does not grow without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Norvfm {
namespace host {

template <class T>
class BoundedLog {
  public:
    explicit BoundedLog(size_t capacity = 100000) : m_capacity(capacity) {}

    void Add(const T& entry) {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_total;
        m_recent.push_back(entry);
        if (m_recent.size() > m_capacity) m_recent.pop_front();
    }
    template <class It>
    void AddRange(It first, It last) {
        addCounted(first, last, static_cast<size_t>(std::distance(first, last)));
    }
    // The whole container, in order, without a walk to count it.
    template <class Container>
    void AddAll(const Container& entries) {
        addCounted(entries.begin(), entries.end(), entries.size());
    }
    uint64_t Total() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_total;
    }
    std::vector<T> Recent() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return std::vector<T>(m_recent.begin(), m_recent.end());
    }
    // Removes the kept entries the predicate accepts, appending them to `removed` when given.
    template <class Pred>
    size_t RemoveIf(Pred pred, std::vector<T>* removed = nullptr) {
        std::lock_guard<std::mutex> guard(m_mutex);
        size_t count = 0;
        for (auto it = m_recent.begin(); it != m_recent.end();) {
            if (pred(*it)) {
                if (removed) removed->push_back(*it);
                it = m_recent.erase(it);
                ++count;
            } else {
                ++it;
            }
        }
        return count;
    }
    // Calls `fn` with each kept entry, oldest first, under the log's lock (`fn` must not call the log).
    template <class Fn>
    void ForEach(Fn fn) {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (T& entry : m_recent) fn(entry);
    }
    void SetCapacity(size_t capacity) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_capacity = capacity;
        while (m_recent.size() > m_capacity) m_recent.pop_front();
    }

  private:
    // Counts every entry but copies only those it keeps: the oldest go before the new ones come in,
    // and of more entries than the capacity only the newest are copied.
    template <class It>
    void addCounted(It first, It last, size_t count) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_total += count;
        if (count >= m_capacity) {
            m_recent.clear();
            // The newest entries are counted back from the end where the iterators allow it, so a
            // long list is not walked to skip what is not kept.
            if constexpr (std::is_base_of_v<std::bidirectional_iterator_tag,
                                            typename std::iterator_traits<It>::iterator_category>)
                first = std::prev(last, static_cast<std::ptrdiff_t>(m_capacity));
            else
                std::advance(first, count - m_capacity);
        } else if (m_recent.size() + count > m_capacity) {
            m_recent.erase(m_recent.begin(), m_recent.begin() + (m_recent.size() + count - m_capacity));
        }
        m_recent.insert(m_recent.end(), first, last);
    }

    mutable std::mutex m_mutex;
    size_t m_capacity;
    uint64_t m_total = 0;
    std::deque<T> m_recent;
};

}  // namespace host
}  // namespace Norvfm
