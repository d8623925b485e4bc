#include "fmtask/fail_map.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

namespace Norvfm {
namespace {

using Ids = std::list<int32_t>;

struct BatchCase {
    const char* name;
    FailMap_t map;
    int32_t total;
    int32_t expected;
};

TEST(FailMapTest, BatchResultRule) {
    const BatchCase cases[] = {
        {"empty map, any total", {}, 5, FM_OK},
        {"empty map, empty batch", {}, 0, FM_OK},
        {"one code, some items failed", {{FM_ALM_CLEARED, {1, 2, 3}}}, 5, FM_HOK},
        {"one code, every item failed", {{FM_ALM_CLEARED, {1, 2, 3}}}, 3, FM_ALM_CLEARED},
        {"one code FM_OK counts like any", {{FM_OK, {1, 2, 3}}}, 3, FM_OK},
        {"two codes, every item failed", {{FM_ALM_CLEARED, {1, 2}}, {FM_NO_MO_RIGHT, {3}}}, 3, FM_FAIL},
        {"two codes, some items failed", {{FM_ALM_CLEARED, {1}}, {FM_NO_MO_RIGHT, {3}}}, 3, FM_HOK},
        {"more ids than items", {{FM_ALM_CLEARED, {1, 1, 2}}}, 2, FM_HOK},
        {"only an empty list", {{FM_ALM_CLEARED, {}}}, 3, FM_OK},
        {"an empty list beside one code", {{FM_FAIL, {}}, {FM_ALM_CLEARED, {1, 2}}}, 2, FM_ALM_CLEARED},
    };
    for (const BatchCase& c : cases) {
        int32_t result = 0;
        getBatchResult(c.map, c.total, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

struct CountCase {
    const char* name;
    std::vector<int32_t> handled;
    Ids given;
    int32_t expected;
};

TEST(FailMapTest, CountRuleCountsDistinctGivenIds) {
    const CountCase cases[] = {
        {"nothing given", {}, {}, FM_OK},
        {"all handled", {1, 2, 3}, {1, 2, 3}, FM_OK},
        {"none handled", {}, {1, 2}, FM_FAIL},
        {"some handled", {2}, {1, 2}, FM_HOK},
        {"an id given twice, handled once", {5}, {5, 5}, FM_OK},
        {"an id handled twice counts once", {1, 1}, {1, 2}, FM_HOK},
        {"a handled id not given does not count", {9}, {1}, FM_FAIL},
        {"the others handled beside one not given", {1, 9}, {1, 2}, FM_HOK},
    };
    for (const CountCase& c : cases) EXPECT_EQ(CountRuleResult(c.handled, c.given), c.expected) << c.name;
    EXPECT_EQ(CountRuleResult(std::set<std::string>{"a"}, std::list<std::string>{"a", "b"}), FM_HOK)
        << "any item type and range";
}

TEST(FailMapTest, AddFailedIdKeepsOrderAndDuplicates) {
    FailMap_t map;
    addFailedId(map, 7, FM_ALM_CLEARED);
    addFailedId(map, 5, FM_ALM_CLEARED);
    addFailedId(map, 7, FM_ALM_CLEARED);
    addFailedId(map, 9, FM_NO_MO_RIGHT);
    EXPECT_EQ(map.at(FM_ALM_CLEARED), (Ids{7, 5, 7}));
    EXPECT_EQ(map.at(FM_NO_MO_RIGHT), (Ids{9}));
    EXPECT_EQ(getFailedCount(map), 4);
    EXPECT_EQ(getFailedCount(FailMap_t{}), 0);
}

TEST(FailMapTest, GetFailedIdsAppendsInCodeOrder) {
    const FailMap_t map = {{FM_NO_MO_RIGHT, {9}}, {FM_ALM_CLEARED, {5, 7}}};
    Ids ids = {1};
    getFailedIds(map, ids);
    EXPECT_EQ(ids, (Ids{1, 5, 7, 9}));
}

TEST(FailMapTest, MergeAppendsAndLeavesSource) {
    const FailMap_t source = {{FM_ALM_CLEARED, {7}}, {FM_REC_NOT_FOUND, {4}}, {FM_FAIL, {}}};
    FailMap_t target = {{FM_ALM_CLEARED, {5}}, {FM_NO_MO_RIGHT, {9}}};
    mergeFailMap(source, target);
    EXPECT_EQ(target, (FailMap_t{{FM_ALM_CLEARED, {5, 7}}, {FM_REC_NOT_FOUND, {4}}, {FM_NO_MO_RIGHT, {9}}}));
    EXPECT_EQ(source.at(FM_ALM_CLEARED), (Ids{7}));
    EXPECT_EQ(target.count(FM_FAIL), 0u) << "an empty source list leaves no empty entry";
}

TEST(FailMapTest, ListToSetCollapsesDuplicates) {
    std::set<int32_t> ids = {1};
    listToSet(Ids{3, 1, 3, 2}, ids);
    EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3}));
}

TEST(FailMapTest, SetToListAppendsInAscendingOrder) {
    Ids ids = {9};
    setToList(std::set<int32_t>{3, 1, 2}, ids);
    EXPECT_EQ(ids, (Ids{9, 1, 2, 3}));
    std::list<std::string> names;
    setToList(std::set<std::string>{"b", "a"}, names);
    EXPECT_EQ(names, (std::list<std::string>{"a", "b"}));
}

// The same helpers serve other item types (alarm types, redefinition rules).
TEST(FailMapTest, HelpersOverAnotherItemType) {
    TFailMap<std::string> map;
    addFailedId(map, std::string("a"), FM_PARA_ERROR);
    addFailedId(map, std::string("b"), FM_PARA_ERROR);
    int32_t result = 0;
    getBatchResult(map, 2, result);
    EXPECT_EQ(result, FM_PARA_ERROR);
    std::list<std::string> ids;
    getFailedIds(map, ids);
    EXPECT_EQ(ids, (std::list<std::string>{"a", "b"}));
}

TEST(ResultCodesTest, CodesOfTheTable) {
    EXPECT_EQ(FM_REC_NOT_FOUND, 33051);
    EXPECT_EQ(FM_AUTOTASK_UNKNOWN_REASON, 35913);
}

}  // namespace
}  // namespace Norvfm
