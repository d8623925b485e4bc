// Failure maps: per result code, the ids of the batch items that failed with it. Every batch
// operation fills one that its caller owns. The helpers are written once over the item type, so the
// configuration operations use the same shape over alarm types and redefinition rules.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include "fmtask/result_codes.h"

namespace Norvfm {

template <class Item>
using TFailMap = std::map<int32_t, std::list<Item>>;

// Result code -> alarm serial numbers, log or list ids, rule or package ids.
using FailMap_t = TFailMap<int32_t>;

// Files the id at the end of the code's list (the id comes before the code).
template <class Item>
void addFailedId(TFailMap<Item>& failMap, const Item& id, int32_t code) {
    failMap[code].push_back(id);
}

// Number of ids filed, whatever their codes; an id filed twice counts twice.
template <class Item>
int32_t getFailedCount(const TFailMap<Item>& failMap) {
    int32_t count = 0;
    for (const auto& entry : failMap) count += static_cast<int32_t>(entry.second.size());
    return count;
}

// Appends every id, in ascending code order, each list in its own order.
template <class Item>
void getFailedIds(const TFailMap<Item>& failMap, std::list<Item>& ids) {
    for (const auto& entry : failMap) ids.insert(ids.end(), entry.second.begin(), entry.second.end());
}

// Appends the source's ids to the target's lists of the same codes; the source is unchanged.
template <class Item>
void mergeFailMap(const TFailMap<Item>& source, TFailMap<Item>& target) {
    for (const auto& entry : source) {
        if (entry.second.empty()) continue;  // never leave an empty list behind
        auto& ids = target[entry.first];
        ids.insert(ids.end(), entry.second.begin(), entry.second.end());
    }
}

// The batch result: no id filed FM_OK; a count other than the total FM_HOK; one code that code;
// several codes FM_FAIL. Only equality with the total counts, so a map holding more ids than the
// total is a partial success.
template <class Item>
void getBatchResult(const TFailMap<Item>& failMap, int32_t total, int32_t& result) {
    // Codes left with an empty list hold no failure.
    int32_t failed = 0;
    int32_t codes = 0;
    int32_t onlyCode = FM_OK;
    for (const auto& entry : failMap) {
        if (entry.second.empty()) continue;
        failed += static_cast<int32_t>(entry.second.size());
        ++codes;
        onlyCode = entry.first;
    }
    if (failed == 0) {
        result = FM_OK;
    } else if (failed != total) {
        result = FM_HOK;
    } else if (codes == 1) {
        result = onlyCode;
    } else {
        result = FM_FAIL;
    }
}

// The count rule of the operations that report how many of the ids given they handled: every
// given id handled FM_OK (so also no id at all), none FM_FAIL, otherwise FM_HOK. Each distinct id
// counts once; a handled id that was not given does not count. `handled` and `given` are any
// ranges of ids (lists, sets, vectors).
template <class Handled, class Given>
int32_t CountRuleResult(const Handled& handled, const Given& given) {
    // Sorted vectors, not sets: a batch of 100000 ids costs a few sorts instead of 200000 tree nodes
    // spread over the heap.
    using Item = typename std::decay<decltype(*std::begin(given))>::type;
    std::vector<Item> asked(std::begin(given), std::end(given));
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    std::vector<Item> done;
    for (const auto& id : handled)
        if (std::binary_search(asked.begin(), asked.end(), id)) done.push_back(id);
    std::sort(done.begin(), done.end());
    done.erase(std::unique(done.begin(), done.end()), done.end());
    if (done.size() == asked.size()) return FM_OK;
    return done.empty() ? FM_FAIL : FM_HOK;
}

template <class Item>
void listToSet(const std::list<Item>& ids, std::set<Item>& out) {
    out.insert(ids.begin(), ids.end());
}

// Appends the set's items to the list, in the set's (ascending) order.
template <class Item>
void setToList(const std::set<Item>& ids, std::list<Item>& out) {
    out.insert(out.end(), ids.begin(), ids.end());
}

}  // namespace Norvfm
