// The store behind the object-group and name-group managers: groups by id, a fresh id for every
// add, and a record of every call. Each operation answers FM_OK when it acted on every group it
// was given, FM_HOK when on some, FM_FAIL when on none (an id it does not hold).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace host {

// One call of a group store as it was given.
struct GroupCall {
    std::string operation;     // the manager's method ("delSingleNameGroupAttr")
    std::vector<int32_t> ids;  // the ids of the groups it was given, or the ids themselves
    bool single = false;       // the last argument of the single name-group operations
};

template <class Group>
class GroupStore {
  public:
    explicit GroupStore(std::string className) : m_className(std::move(className)) {}

    int32_t Add(const char* operation, Group& group, int32_t& newId, bool single = false) {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, {group.groupId}, single);
        group.groupId = newId = m_nextId++;
        m_groups[newId] = group;
        return FM_OK;
    }
    int32_t Del(const char* operation, const Group& group, bool single = false) {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, {group.groupId}, single);
        return m_groups.erase(group.groupId) != 0 ? FM_OK : FM_FAIL;
    }
    int32_t Update(const char* operation, const Group& group, bool single = false) {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, {group.groupId}, single);
        return replace(group) ? FM_OK : FM_FAIL;
    }

    int32_t AddAll(const char* operation, std::list<Group>& groups) {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, idsOf(groups), false);
        for (Group& group : groups) {
            group.groupId = m_nextId++;
            m_groups[group.groupId] = group;
        }
        return FM_OK;
    }
    int32_t DelAll(const char* operation, const std::list<Group>& groups) {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, idsOf(groups), false);
        size_t done = 0;
        for (const Group& group : groups) done += m_groups.erase(group.groupId);
        return CountResult(done, groups.size());
    }
    int32_t UpdateAll(const char* operation, const std::list<Group>& groups) {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, idsOf(groups), false);
        size_t done = 0;
        for (const Group& group : groups) done += replace(group) ? 1 : 0;
        return CountResult(done, groups.size());
    }
    int32_t DelIds(const char* operation, const std::list<int32_t>& ids, uint32_t& deleted) {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, std::vector<int32_t>(ids.begin(), ids.end()), false);
        for (int32_t id : ids) deleted += static_cast<uint32_t>(m_groups.erase(id));
        return CountResult(deleted, ids.size());
    }
    // Every stored group among the ids, whoever owns it.
    int32_t Find(const char* operation, const std::list<int32_t>& ids,
                 std::map<int32_t, Group>& groups) const {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, std::vector<int32_t>(ids.begin(), ids.end()), false);
        for (int32_t id : ids) {
            auto it = m_groups.find(id);
            if (it != m_groups.end()) groups[id] = it->second;
        }
        return FM_OK;
    }
    int32_t FindAll(const char* operation, std::map<int32_t, Group>& groups) const {
        std::lock_guard<std::mutex> guard(m_mutex);
        record(operation, {}, false);
        groups = m_groups;
        return FM_OK;
    }

    // Keeps the group under its own id, as the operators left it.
    void Put(const Group& group) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_groups[group.groupId] = group;
        if (group.groupId >= m_nextId) m_nextId = group.groupId + 1;
    }
    std::vector<Group> Stored() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<Group> groups;
        for (const auto& entry : m_groups) groups.push_back(entry.second);
        return groups;
    }
    std::vector<GroupCall> Calls() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }

  private:
    static int32_t CountResult(size_t done, size_t given) {
        if (done >= given) return FM_OK;
        return done > 0 ? FM_HOK : FM_FAIL;
    }
    static std::vector<int32_t> idsOf(const std::list<Group>& groups) {
        std::vector<int32_t> ids;
        for (const Group& group : groups) ids.push_back(group.groupId);
        return ids;
    }
    bool replace(const Group& group) {
        auto it = m_groups.find(group.groupId);
        if (it == m_groups.end()) return false;
        it->second = group;
        return true;
    }
    // The journal names one group by its id, a list by its size.
    void record(const char* operation, std::vector<int32_t> ids, bool single) const {
        Journal(m_className + "::" + operation,
                ids.size() == 1 ? std::to_string(ids.front()) : std::to_string(ids.size()));
        m_calls.push_back(GroupCall{operation, std::move(ids), single});
    }

    const std::string m_className;
    mutable std::mutex m_mutex;
    std::map<int32_t, Group> m_groups;
    int32_t m_nextId = 1;
    mutable std::vector<GroupCall> m_calls;
};

}  // namespace host
}  // namespace Norvfm
