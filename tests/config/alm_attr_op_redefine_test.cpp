/*
 * Exercises adding, deleting, updating and reading alarm redefinition rules through Op(), from the
 * request down to the store. A change passes several stages: the operation type is checked,
 * partial rules are completed from static information (add) or from the stored rule (delete and
 * update), rights are checked, unfit rules are filed, and the rest goes to the store under a lock.
 * Dropped rules are filed by code, by rule or by alarm. Some tests call a single stage through
 * CAlmAttrOPPeer, others the whole chain through Set(). The last group covers threads and
 * exceptions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "config/alm_attr_op_fixture.h"
#include "fm_mrbinvoker/call_sm_impl.h"
#include "fmtask/result_codes.h"
#include "sm_client/user_security.h"
#include "support/cases.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

using Rules = std::list<CAlarmRedefineAttr>;
using Texts = std::list<std::string>;
using Fields = std::set<std::string>;
using FieldSets = std::list<Fields>;

// The traces print these as numbers, 100 for an add and 101 for a delete; the tests that look for
// trace texts depend on those values.
constexpr long kAdd = CAlmAttrOP::REDEFINE_ADD;
constexpr long kDel = CAlmAttrOP::REDEFINE_DEL;
constexpr long kUpdate = CAlmAttrOP::REDEFINE_UPDATE;
// The weekDays text that completion writes when a rule with a changed level has no days of its own
// to keep. It is compared as plain text, so the order and the closing comma matter.
const char* const kAllDays = "7,1,2,3,4,5,6,";

// The members not set here keep the defaults of CAlarmRedefineAttr; tests that need a
// whole-network rule set isAllNetwork themselves.
CAlarmRedefineAttr Rule(int32_t id, const AlarmInfo_t& alarm, int8_t newLevel = 2,
                        std::set<std::string> mos = {"NE=1"}) {
    CAlarmRedefineAttr rule;
    rule.ruleId = id;
    rule.alarm = alarm;
    rule.newLevel = newLevel;
    rule.moSet = std::move(mos);
    return rule;
}

// Keeps the order of the rules, so comparing the ids also checks the order in which rules were
// handed on.
std::vector<int32_t> IdsOf(const Rules& rules) {
    std::vector<int32_t> ids;
    for (const CAlarmRedefineAttr& rule : rules) ids.push_back(rule.ruleId);
    return ids;
}

std::vector<int32_t> IdsOf(const std::vector<CAlarmRedefineAttr>& rules) {
    return IdsOf(Rules(rules.begin(), rules.end()));
}

// Lets lists be compared with vector literals. The order is kept, so a comparison through it is
// strict about positions.
template <class Items>
std::vector<typename Items::value_type> Vec(const Items& items) {
    return {items.begin(), items.end()};
}

// Base of the redefinition tests. It owns the maps and lists a change writes to; they live through
// the whole test, so a test can fill them beforehand to see what is kept, extended or replaced.
class RedefineTest : public AttrOpTest {
  protected:
    void SetUp() override {
        AttrOpTest::SetUp();
        // Static information is stored for kA and kB, but not for kC. The completion tests rely on
        // that gap for their "no static information" case, so adding kC here would break them.
        AlmExp_t info = Exp(kA, "link down");
        info.level = 3;
        info.type = 2;
        ExpStore().Put(info);
        info = Exp(kB, "fan");
        info.level = 1;
        ExpStore().Put(info);
    }

    // Calls the change with the fixture's maps and lists.
    int Set(long opType, const Rules& rules, const FieldSets& fieldSets = {}, const Texts& texts = {}) {
        // Empty fieldSets mean complete rules: completion is then left out and the rules go on as
        // given.
        return Op().setAlarmRedefineAttr(Client(), opType, rules, fieldSets, texts, m_almMap, m_ids,
                                         m_ruleMap, m_outTexts);
    }

    static CAlarmRedefineMgr& Store() { return *CAlarmRedefineMgr::instance(); }
    static std::vector<host::RedefineCall> StoreCalls() { return Store().Calls(); }
    // Stores the rule with the text "text<id>".
    static void Keep(const CAlarmRedefineAttr& rule) {
        // The text is derived from the id, so two rules stored under one id also share their text.
        Store().AddRule(rule, "text" + std::to_string(rule.ruleId));
    }

    std::vector<int32_t> Filed(int32_t code) const {
        // Uses find because operator[] would add the key. An empty answer can mean a missing key
        // or an empty list; tests that care about the difference ask count() first.
        auto it = m_ruleMap.find(code);
        return it == m_ruleMap.end() ? std::vector<int32_t>{} : IdsOf(it->second);
    }
    std::vector<AlarmInfo_t> FiledAlarms(int32_t code) const {
        auto it = m_almMap.find(code);
        return it == m_almMap.end() ? std::vector<AlarmInfo_t>{} : Vec(it->second);
    }

    // Refused alarms by code; its counterpart m_ruleMap holds whole rules by code. Which of the
    // two is filled depends on the stage that drops the rule.
    AlmFailMap_t m_almMap;
    // Extended by a change, whereas m_outTexts is emptied even when the operation type is refused.
    std::list<int32_t> m_ids;
    RedefineFailMap_t m_ruleMap;
    Texts m_outTexts;
};

// --- Completion of added rules ---

struct AddCompletionCase {
    const char* name;
    AlarmInfo_t alarm;
    // Names the members the request supplied. An empty set leaves the rule untouched and counts as
    // complete; otherwise NewLevel and at least one of GroupID and AlarmID are needed.
    Fields fields;
    int8_t newLevel;
    // The expected return value. False does not mean that the rule is unchanged: without a new
    // level the names, types and old level are already filled in.
    bool complete;
    // Turns the rule and text that went in into what must come out.
    std::function<void(CAlarmRedefineAttr&, std::string&)> expect;
};

class RedefineAddCompletionTest : public RedefineTest,
                                  public ::testing::WithParamInterface<AddCompletionCase> {};

TEST_P(RedefineAddCompletionTest, CompletesFromTheStaticInformation) {
    const AddCompletionCase& c = GetParam();
    CAlarmRedefineAttr rule = Rule(1, c.alarm, c.newLevel);
    // Remarks, days and times get values of their own, so that it shows which of them completion
    // clears, replaces or keeps.
    rule.remarks = "mine";
    rule.timeCond.weekDays = "1,";
    rule.timeCond.dayTimes = "08:00-09:00";
    std::string text = "request text";
    // Copied before the call, because completion works on the rule and the text in place.
    CAlarmRedefineAttr expected = rule;
    std::string expectedText = text;
    c.expect(expected, expectedText);

    // Calls this stage alone, without rights checks or the store.
    EXPECT_EQ(CAlmAttrOPPeer::CompleteAdded(rule, c.fields, text), c.complete);
    EXPECT_EQ(rule, expected);
    EXPECT_EQ(text, expectedText);
}

// What a completed rule of kA (level 3, type 2, "link down", alarm id 1001) holds.
void Filled(CAlarmRedefineAttr& rule) {
    // The static name, two dashes and the alarm id. The new name is cleared, so it differs from
    // the old one and the name part counts as changed in the rule type.
    rule.oldName = "link down--1001";
    rule.newName.clear();
    rule.oldType = rule.newType = 2;
    rule.oldLevel = 3;
}

// What any successful completion does on top of Filled(): the rule covers the whole network and
// the request text is emptied. The callers add the remarks and the time condition, which differ
// from case to case.
void Completed(CAlarmRedefineAttr& rule, std::string& text, int ruleType) {
    Filled(rule);
    rule.isAllNetwork = true;
    rule.extraFlag = true;
    rule.ruleType = ruleType;
    text.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RedefineAddCompletionTest,
    ::testing::Values(
        AddCompletionCase{"NoFieldsLeavesTheRule", kA, {}, 3, true, [](CAlarmRedefineAttr&, std::string&) {}},
        AddCompletionCase{
            "NeitherGroupNorAlarmId", kA, {"NewLevel"}, 3, false, [](CAlarmRedefineAttr&, std::string&) {}},
        AddCompletionCase{"NoStaticInformation",
                          kC,
                          {"GroupID", "NewLevel"},
                          3,
                          false,
                          [](CAlarmRedefineAttr&, std::string&) {}},
        AddCompletionCase{"NoNewLevelKeepsTheFilledNames",
                          kA,
                          {"GroupID", "AlarmID"},
                          3,
                          false,
                          [](CAlarmRedefineAttr& rule, std::string&) { Filled(rule); }},
        AddCompletionCase{"SameLevelHasNoTimeCondition",
                          kA,
                          {"GroupID", "NewLevel"},
                          3,
                          true,
                          [](CAlarmRedefineAttr& rule, std::string& text) {
                              // Level 3 stays 3 and the type stays 2, so the name is the one
                              // changed part and the rule type is 1. With level and type unchanged
                              // there is no time condition, and both of its texts are cleared.
                              Completed(rule, text, 1);
                              rule.remarks.clear();
                              rule.timeCond.weekDays.clear();
                              rule.timeCond.dayTimes.clear();
                          }},
        AddCompletionCase{"OtherLevelAppliesEveryDay",
                          kA,
                          {"GroupID", "NewLevel"},
                          5,
                          true,
                          [](CAlarmRedefineAttr& rule, std::string& text) {
                              // Level 3 becomes 5, which adds 4 to the 1 for the name and gives
                              // rule type 5. The days "1," are replaced by every day, while the
                              // day times "08:00-09:00" stay.
                              Completed(rule, text, 5);
                              rule.remarks.clear();
                              rule.timeCond.weekDays = kAllDays;
                          }},
        AddCompletionCase{"SuppliedRemarksStay",
                          kA,
                          {"AlarmID", "NewLevel", "REMARKS"},
                          5,
                          true,
                          [](CAlarmRedefineAttr& rule, std::string& text) {
                              // REMARKS is among the supplied fields, so "mine" survives; the case
                              // before clears it because the field was not named.
                              Completed(rule, text, 5);
                              rule.timeCond.weekDays = kAllDays;
                          }}),
    CaseName<AddCompletionCase>);

struct RuleTypeCase {
    const char* name;
    // True means unchanged, so a flag adds to the rule type when it is false.
    bool sameLevel, sameType, sameName;
    int ruleType;
};

class RedefineRuleTypeTest : public ::testing::TestWithParam<RuleTypeCase> {};

TEST_P(RedefineRuleTypeTest, SumsTheChangedParts) {
    const RuleTypeCase& c = GetParam();
    EXPECT_EQ(CAlmAttrOPPeer::RuleType(c.sameLevel, c.sameType, c.sameName), c.ruleType);
}

// Covers all eight combinations. The parts are added up as 1 for the name, 2 for the type and 4
// for the level, so a changed level and name give 4 + 1 = 5.
INSTANTIATE_TEST_SUITE_P(Cases, RedefineRuleTypeTest,
                         ::testing::Values(RuleTypeCase{"NothingChanged", true, true, true, 0},
                                           RuleTypeCase{"Name", true, true, false, 1},
                                           RuleTypeCase{"Type", true, false, true, 2},
                                           RuleTypeCase{"TypeAndName", true, false, false, 3},
                                           RuleTypeCase{"Level", false, true, true, 4},
                                           RuleTypeCase{"LevelAndName", false, true, false, 5},
                                           RuleTypeCase{"LevelAndType", false, false, true, 6},
                                           RuleTypeCase{"Everything", false, false, false, 7}),
                         CaseName<RuleTypeCase>);

TEST_F(RedefineTest, AddCompletionStopsAtTheShortestListAndDropsTheIncompleteWithTheirSets) {
    CFMCallSMImpl::instance()->AddSuperUser("alice");  // completed adds cover the whole network
    // Rule 2 lacks its new level; rule 4 has no text, so it goes on as it came.
    const Rules rules = {Rule(1, kA, 5), Rule(2, kA, 5), Rule(3, kB, 4), Rule(4, kA, 9 - 5)};
    // Rule 4's set has neither GroupID nor AlarmID and would fail completion. It gets through
    // because completion stops after the third text and never looks at it.
    const FieldSets fields = {{"GroupID", "NewLevel"}, {"GroupID"}, {"AlarmID", "NewLevel"}, {"NewLevel"}};
    const Texts texts = {"t1", "t2", "t3"};
    EXPECT_EQ(Set(kAdd, rules, fields, texts), FM_OK);

    EXPECT_EQ(Filed(FM_PARA_ERROR), (std::vector<int32_t>{2}));
    EXPECT_TRUE(Traced(TRACE_ERROR, "nb_redefine: addRule param Error([1,1]'s newLevel is 5)"));
    ASSERT_EQ(Store().ViableCalls().size(), 1u);
    const host::ViableCall viable = Store().ViableCalls()[0];
    EXPECT_EQ(viable.ruleIds, (std::vector<int32_t>{1, 3, 4}));
    // The set of rule 2 went out together with the rule; otherwise rule 3 would be judged by the
    // fields of rule 2.
    EXPECT_EQ(Vec(viable.fieldSets),
              (std::vector<Fields>{{"GroupID", "NewLevel"}, {"AlarmID", "NewLevel"}, {"NewLevel"}}));
    EXPECT_EQ(Vec(viable.texts), (std::vector<std::string>{"", ""}));  // completed rules give up their text

    ASSERT_EQ(StoreCalls().size(), 1u);
    const host::RedefineCall call = StoreCalls()[0];
    ASSERT_EQ(call.rules.size(), 3u);
    EXPECT_TRUE(call.rules.front().isAllNetwork);
    EXPECT_FALSE(call.rules.back().isAllNetwork);  // beyond the texts: not completed
    EXPECT_TRUE(call.rules.back().oldName.empty());
    EXPECT_EQ(Vec(call.texts), Vec(texts));  // the store gets the caller's texts
}

TEST_F(RedefineTest, AnAddWhoseEveryRuleFailsCompletionHasNoRight) {
    // Rule 1 lacks NewLevel, and rule 2 has no static information for kC. With no rule left, the
    // rights check finds nothing permitted and its code becomes the result, though the rules
    // themselves are filed under FM_PARA_ERROR.
    EXPECT_EQ(Set(kAdd, {Rule(1, kA), Rule(2, kC)}, {{"GroupID"}, {"GroupID", "NewLevel"}}, {"t1", "t2"}),
              FM_NO_MO_RIGHT);
    EXPECT_EQ(Filed(FM_PARA_ERROR), (std::vector<int32_t>{1, 2}));
    // Asked before the operator[] in the next check, which would create the missing key and so
    // hide its absence.
    ASSERT_EQ(m_ruleMap.count(FM_NO_MO_RIGHT), 1u);
    EXPECT_TRUE(m_ruleMap[FM_NO_MO_RIGHT].empty());
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CAlmAttrOP::setAlarmRedefineAttr,check MO has no right: OP_REDEFINE_ALM_LEVEL"));
    EXPECT_TRUE(StoreCalls().empty());
}

// --- Completion of deleted and updated rules ---

// The stored rule 10 of kA, and what a rule that matched it takes.
CAlarmRedefineAttr Stored10() {
    // The objects differ from the default of Rule(), so a match shows whether they came from the
    // store.
    CAlarmRedefineAttr rule = Rule(10, kA, 2, {"NE=7"});
    rule.oldLevel = 3;
    // Type 1 on purpose: the static information of kA says 2, so a completion that read the wrong
    // source would be noticed.
    rule.oldType = rule.newType = 1;
    rule.oldName = "link down--1001";
    rule.newName = "link";
    rule.remarks = "stored";
    rule.isAllNetwork = false;
    rule.extraFlag = true;
    // Fits the other members: level 3 to 2 gives 4, the changed name gives 1, and the type is the
    // same.
    rule.ruleType = 5;
    rule.timeCond.weekDays = "1,2,";
    rule.timeCond.dayTimes = "t";
    return rule;
}

// One request rule against a store with one or two rules. When matched is false, expect stays null
// and must not be called.
struct MatchCase {
    const char* name;
    long opType;
    CAlarmRedefineAttr rule;
    Fields fields;
    std::vector<CAlarmRedefineAttr> stored;  // each kept with the text "text<id>"
    bool matched;
    std::function<void(CAlarmRedefineAttr&)> expect;  // from the stored rule (matched) or the request
    std::vector<std::string> appended;                // stored texts appended after "request"
};

class RedefineMatchTest : public RedefineTest, public ::testing::WithParamInterface<MatchCase> {};

// Runs the completion of deletes and updates alone. An unmatched rule leaves all the lists and is
// filed as not found; a matched one is replaced by the stored rule, with the stored text added
// behind the request's.
TEST_P(RedefineMatchTest, TakesTheStoredRuleOfItsId) {
    const MatchCase& c = GetParam();
    for (const CAlarmRedefineAttr& stored : c.stored) Keep(stored);
    Rules rules = {c.rule};
    FieldSets fields = {c.fields};
    Texts texts = {"request"};
    RedefineFailMap_t ruleMap;
    CAlmAttrOPPeer::CompleteStored(rules, fields, ruleMap, texts, c.opType);

    std::vector<std::string> expectedTexts = c.appended;
    if (!c.matched) {
        EXPECT_TRUE(rules.empty());
        EXPECT_TRUE(fields.empty());
        // A missing key would be created empty here and fail the size check, so no separate
        // count() is needed.
        ASSERT_EQ(ruleMap[FM_REDEFINE_NOT_FOUND].size(), 1u);
        EXPECT_EQ(ruleMap[FM_REDEFINE_NOT_FOUND].front().ruleId, c.rule.ruleId);
        EXPECT_TRUE(Traced(TRACE_ERROR, "asn:notFind redefine rule(id:" + std::to_string(c.rule.ruleId)));
    } else {
        CAlarmRedefineAttr expected = c.rule;
        // The expected rule starts as the request and is rewritten by the case, because some
        // members of the request survive the match.
        c.expect(expected);
        ASSERT_EQ(rules.size(), 1u);
        EXPECT_EQ(rules.front(), expected);
        EXPECT_TRUE(ruleMap.empty());
        // The request text stays in front of the stored ones. In the unmatched cases it is gone,
        // which leaves the list empty.
        expectedTexts.insert(expectedTexts.begin(), "request");
    }
    EXPECT_EQ(Vec(texts), expectedTexts);
}

CAlarmRedefineAttr Request(int32_t id, const AlarmInfo_t& alarm, int8_t newLevel) {
    // No objects are given, so those expected in a matched rule can come from the store alone.
    CAlarmRedefineAttr rule = Rule(id, alarm, newLevel, {});
    rule.remarks = "mine";
    return rule;
}

CAlarmRedefineAttr Stored20(const AlarmInfo_t& alarm, const char* name) {
    // Gives two stored rules with the same id 20 that differ in alarm and new name, to show which
    // of them wins.
    CAlarmRedefineAttr rule = Stored10();
    rule.ruleId = 20;
    rule.alarm = alarm;
    rule.newName = name;
    return rule;
}

// The request's new level on the stored rule; the stored remarks unless `ownRemarks`.
std::function<void(CAlarmRedefineAttr&)> Took(const CAlarmRedefineAttr& stored, int ruleType,
                                              bool ownRemarks = false) {
    // Captures a copy of the stored rule. The argument is often a temporary that is gone by the
    // time the lambda runs, so capturing by reference would leave it dangling.
    return [=](CAlarmRedefineAttr& rule) {
        // Saved first, since the next line overwrites the rule it is copied from.
        const CAlarmRedefineAttr request = rule;
        rule = stored;
        rule.newLevel = request.newLevel;
        if (ownRemarks) rule.remarks = request.remarks;
        rule.ruleType = ruleType;
    };
}

// A rule id among the fields is needed for a match. The alarm is compared when AlarmID is named
// too: with GroupID alone, a request for kC still finds the stored rule of kA. An update also
// needs NewLevel, a delete does not. Most expect rule type 5: level 3 to 5 gives 4, and "link"
// against "link down--1001" gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedefineMatchTest,
    ::testing::Values(
        MatchCase{"RuleIdAlone",
                  kDel,
                  Request(10, kC, 5),
                  {"RuleID"},
                  {Stored10()},
                  true,
                  Took(Stored10(), 5),
                  {"text10"}},
        MatchCase{"GroupIdOnlyIgnoresTheAlarm",
                  kDel,
                  Request(10, kC, 5),
                  {"RuleID", "GroupID"},
                  {Stored10()},
                  true,
                  Took(Stored10(), 5),
                  {"text10"}},
        MatchCase{"AnotherAlarm",
                  kDel,
                  Request(10, kB, 5),
                  {"RuleID", "GroupID", "AlarmID"},
                  {Stored10()},
                  false,
                  nullptr,
                  {}},
        MatchCase{
            "NoRuleId", kDel, Request(10, kA, 5), {"GroupID", "AlarmID"}, {Stored10()}, false, nullptr, {}},
        MatchCase{"UpdateWithoutNewLevel",
                  kUpdate,
                  Request(10, kA, 5),
                  {"RuleID"},
                  {Stored10()},
                  false,
                  nullptr,
                  {}},
        MatchCase{"UpdateTakesTheStoredRemarks",
                  kUpdate,
                  Request(10, kA, 5),
                  {"RuleID", "NewLevel"},
                  {Stored10()},
                  true,
                  Took(Stored10(), 5),
                  {"text10"}},
        MatchCase{"UpdateKeepsSuppliedRemarks",
                  kUpdate,
                  Request(10, kA, 5),
                  {"RuleID", "NewLevel", "REMARKS"},
                  {Stored10()},
                  true,
                  Took(Stored10(), 5, true),
                  {"text10"}},
        MatchCase{"SameLevelAndTypeHasNoTimeCondition",
                  kUpdate,
                  Request(10, kA, 3),
                  {"RuleID", "NewLevel"},
                  {Stored10()},
                  true,
                  [](CAlarmRedefineAttr& rule) {
                      // The requested level 3 equals the stored old level and both types are 1, so
                      // just the name counts and the rule type is 1. As with an add, the time
                      // condition is dropped then.
                      Took(Stored10(), 1)(rule);
                      rule.timeCond = CNMTime{"", ""};
                  },
                  {"text10"}},
        MatchCase{"EmptyTimeConditionGetsEveryDay",
                  kUpdate,
                  Request(10, kA, 5),
                  {"RuleID", "NewLevel"},
                  {[] {
                      // Built by a lambda that is called on the spot, because the case list needs
                      // a changed copy of the stored rule as an expression.
                      CAlarmRedefineAttr stored = Stored10();
                      stored.timeCond = CNMTime{"", ""};
                      return stored;
                  }()},
                  true,
                  [](CAlarmRedefineAttr& rule) {
                      // Every day is filled in because both parts of the stored condition are
                      // empty; in the cases above, the stored "1,2," and "t" are kept.
                      Took(Stored10(), 5)(rule);
                      rule.timeCond = CNMTime{kAllDays, ""};
                  },
                  {"text10"}},
        MatchCase{"TwoStoredRulesOfTheIdEachInTurn",
                  kDel,
                  Request(20, kC, 5),
                  {"RuleID"},
                  {Stored20(kA, "first"), Stored20(kB, "second")},
                  true,
                  Took(Stored20(kB, "second"), 5),
                  {"text20", "text20"}},
        MatchCase{"StoredRuleWithoutOldName",
                  kDel,
                  Request(10, kA, 5),
                  {"RuleID"},
                  {[] {
                      CAlarmRedefineAttr stored = Stored10();
                      stored.oldName.clear();
                      return stored;
                  }()},
                  true,
                  [](CAlarmRedefineAttr& rule) {
                      // The old name stays empty and is not fetched from the static information.
                      // It still differs from "link", so the rule type remains 5.
                      Took(Stored10(), 5)(rule);
                      rule.oldName.clear();
                  },
                  {"text10"}}),
    CaseName<MatchCase>);

TEST_F(RedefineTest, AStoreThatCannotBeReadOrIsEmptyLeavesTheRulesAsTheyCame) {
    // The order matters: the empty store comes first, because the second round puts a rule in to
    // show that the read error, not emptiness, is what stops completion.
    for (bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "empty");
        if (unreadable) {
            Keep(Stored10());
            Faults().Answer("CAlarmRedefineMgr::getAlarmRedefineAttrs", FM_DB_CONNECT_FAIL);
        }
        Rules rules = {Request(10, kA, 5), Request(11, kA, 5)};
        const Rules before = rules;
        FieldSets fields = {{"RuleID"}, {"RuleID"}};
        // One text for two rules; the early return must not trim the longer lists to the shorter
        // one either.
        Texts texts = {"t1"};
        RedefineFailMap_t ruleMap;
        CAlmAttrOPPeer::CompleteStored(rules, fields, ruleMap, texts, kDel);
        EXPECT_EQ(rules, before);
        EXPECT_EQ(fields.size(), 2u);
        EXPECT_EQ(Vec(texts), (std::vector<std::string>{"t1"}));
        // Nothing is filed as not found: a store that gave no rules says nothing about the single
        // ids.
        EXPECT_TRUE(ruleMap.empty());
    }
    // Checked after the loop, because each round leaves a different one of the two traces.
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlarmRedefineMgr getAlarmRedefineAttrs failed, Rtn: 33038 "));
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CFmAdpMsgToReceiverTask::NBQueryAlarmRedefineInfo attrList is empty."));
}

TEST_F(RedefineTest, EveryUnmatchedRuleLeavesWithItsTextAndSetEvenBeyondTheTexts) {
    Keep(Stored10());
    // A second stored rule of the same content, so that two of the four requests match.
    CAlarmRedefineAttr other = Stored10();
    other.ruleId = 12;
    Keep(other);
    // Rules 11 and 13 match nothing; 13 lies beyond the texts.
    const Rules rules = {Request(11, kA, 5), Request(10, kA, 5), Request(12, kA, 4), Request(13, kA, 5)};
    const FieldSets fields = {
        {"RuleID", "NewLevel"}, {"RuleID", "NewLevel"}, {"RuleID", "NewLevel"}, {"RuleID", "NewLevel"}};
    // The result is FM_OK although two rules were not found; those show up in the fail map alone.
    EXPECT_EQ(Set(kUpdate, rules, fields, {"t11", "t10"}), FM_OK);

    EXPECT_EQ(Filed(FM_REDEFINE_NOT_FOUND), (std::vector<int32_t>{11, 13}));
    ASSERT_EQ(Store().ViableCalls().size(), 1u);
    const host::ViableCall viable = Store().ViableCalls()[0];
    EXPECT_EQ(viable.ruleIds, (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(viable.fieldSets.size(), 2u);
    // Each unmatched rule took the text at its position along: rule 11 its own, rule 13 the last of the
    // stored texts that followed the caller's.
    EXPECT_EQ(Vec(viable.texts), (std::vector<std::string>{"t10", "text10"}));
    ASSERT_EQ(StoreCalls().size(), 1u);
    EXPECT_EQ(IdsOf(StoreCalls()[0].rules), (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(Filed(FM_OK), (std::vector<int32_t>{10, 12}));
}

// --- Rights ---

TEST_F(RedefineTest, OneAllNetworkRuleFromAnOrdinaryUserRefusesTheWholeBatch) {
    // The wide rule stands between two ordinary ones, so the refusal is seen to reach the rules
    // before and after it.
    CAlarmRedefineAttr wide = Rule(2, kB);
    wide.isAllNetwork = true;
    EXPECT_EQ(Set(kAdd, {Rule(1, kA), wide, Rule(3, kA)}), FM_NO_MO_RIGHT);
    EXPECT_EQ(Filed(FM_NO_MO_RIGHT), (std::vector<int32_t>{1, 2, 3}));
    // This refusal is filed by rule and not by alarm, unlike a refusal by object or operation key.
    EXPECT_TRUE(m_almMap.empty());
    EXPECT_TRUE(StoreCalls().empty());
    // One question is enough: rule 1 is not whole-network, and the refusal of rule 2 ends the
    // check.
    EXPECT_EQ(CFMCallSMImpl::instance()->SuperUserChecks(), 1);
    EXPECT_TRUE(Traced(TRACE_WARNING,
                       "CAlmAttrOP::setAlarmRedefineAttr, opertype=100,Client alice no AllNetwork right"));
}

TEST_F(RedefineTest, AllNetworkRulesFromASuperUserAreStored) {
    CFMCallSMImpl::instance()->AddSuperUser("alice");
    CAlarmRedefineAttr wide = Rule(2, kB);
    wide.isAllNetwork = true;
    EXPECT_EQ(Set(kAdd, {wide, wide}), FM_OK);
    // When the answer is yes, the question is put again for the next whole-network rule, so two
    // such rules make two checks.
    EXPECT_EQ(CFMCallSMImpl::instance()->SuperUserChecks(), 2);
    EXPECT_EQ(Filed(FM_OK).size(), 2u);
}

// Counterpart of the two tests above: an ordinary user can add rules as long as none covers the
// whole network.
TEST_F(RedefineTest, WithoutAllNetworkRulesTheSuperUserGroupIsNotAsked) {
    EXPECT_EQ(Set(kAdd, {Rule(1, kA), Rule(2, kB)}), FM_OK);
    EXPECT_EQ(CFMCallSMImpl::instance()->SuperUserChecks(), 0);
}

// Every case sends three rules and denies one object; the name of that object decides which rule,
// and which of its object sets, is hit.
struct MORightCase {
    const char* name;
    long opType;
    bool partial;                 // a partial request (delete and update completed from the store)
    const char* denied;           // the object alice may not touch
    // May be smaller than the number of rules. The rights check still has to reach the rules that
    // have no text.
    size_t texts;                 // how many of the three rules have a text
    // The ids that pass. The test derives the refused alarms from the rest: {1, 3} means that kB
    // is filed under FM_NO_MO_RIGHT.
    std::vector<int32_t> stored;  // the rules that reach the store
    int32_t result;
};

class RedefineMORightTest : public RedefineTest, public ::testing::WithParamInterface<MORightCase> {};

// Three rules of kA, kB and kC; rule 2's new objects are NE=2, its stored ones NE=20; rule 3 has
// NE=3 and NE=30.
TEST_P(RedefineMORightTest, EveryRuleIsCheckedAndARefusedOneIsFiledByAlarm) {
    const MORightCase& c = GetParam();
    host::CUserSecurity::instance()->DenyObject("alice", c.denied);
    const std::vector<AlarmInfo_t> alarms = {kA, kB, kC};
    Rules rules;
    for (int32_t id = 1; id <= 3; ++id) {
        const AlarmInfo_t& alarm = alarms[id - 1];
        // Stored objects get ten times the id and requested ones the id itself, so for rule 2
        // denying NE=20 hits the current objects and denying NE=2 the new ones.
        Keep(Rule(id, alarm, 2, {"NE=" + std::to_string(id * 10)}));
        rules.push_back(Rule(id, alarm, 4, {"NE=" + std::to_string(id)}));
    }
    // Three equal sets make the request partial and send it through completion; no sets at all
    // skip that stage.
    const FieldSets fields = c.partial ? FieldSets(3, Fields{"RuleID", "NewLevel"}) : FieldSets{};
    Texts texts;
    for (size_t i = 0; i < c.texts; ++i) texts.push_back("t" + std::to_string(i + 1));

    EXPECT_EQ(Set(c.opType, rules, fields, texts), c.result);
    std::vector<AlarmInfo_t> refused;
    for (int32_t id = 1; id <= 3; ++id)
        if (std::find(c.stored.begin(), c.stored.end(), id) == c.stored.end())
            refused.push_back(alarms[id - 1]);
    EXPECT_EQ(FiledAlarms(FM_NO_MO_RIGHT), refused);
    if (c.stored.empty()) {
        EXPECT_TRUE(StoreCalls().empty());
        ASSERT_EQ(m_ruleMap.count(FM_NO_MO_RIGHT), 1u);
        EXPECT_TRUE(m_ruleMap[FM_NO_MO_RIGHT].empty());
    } else {
        ASSERT_EQ(StoreCalls().size(), 1u);
        EXPECT_EQ(IdsOf(StoreCalls()[0].rules), c.stored);
        EXPECT_EQ(StoreCalls()[0].texts.size(), c.texts);
    }
}

// An add is checked against the new objects and a delete against the stored ones, which is why
// denying NE=2 stops no delete. An update is checked against both. One refused rule does not spoil
// the result of the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedefineMORightTest,
    ::testing::Values(MORightCase{"AddRefusedNewObject", kAdd, false, "NE=2", 3, {1, 3}, FM_OK},
                      MORightCase{"AddBeyondTheTexts", kAdd, false, "NE=3", 2, {1, 2}, FM_OK},
                      MORightCase{"AddWithoutTexts", kAdd, false, "NE=2", 0, {1, 3}, FM_OK},
                      MORightCase{"DeleteRefusedCurrentNE", kDel, false, "NE=20", 3, {1, 3}, FM_OK},
                      MORightCase{"DeleteNewObjectsAreNotAsked", kDel, false, "NE=2", 3, {1, 2, 3}, FM_OK},
                      MORightCase{"DeleteBeyondTheTexts", kDel, false, "NE=30", 1, {1, 2}, FM_OK},
                      MORightCase{"UpdateRefusedNewObject", kUpdate, false, "NE=2", 3, {1, 3}, FM_OK},
                      MORightCase{"UpdateRefusedCurrentNE", kUpdate, false, "NE=20", 3, {1, 3}, FM_OK},
                      MORightCase{"PartialUpdateWithoutTexts", kUpdate, true, "NE=30", 0, {1, 2}, FM_OK}),
    CaseName<MORightCase>);

TEST_F(RedefineTest, ARefusedOperationKeyRefusesEveryRule) {
    // Refuses the operation as a whole and not an object. Every rule fails its own check, so all
    // are filed by alarm and nothing reaches the store.
    host::CUserSecurity::instance()->RefuseOperation("alice", "Add_Redefine_Alm_Level", FM_NO_MO_RIGHT);
    EXPECT_EQ(Set(kAdd, {Rule(1, kA), Rule(2, kB)}, {}, {"t1", "t2"}), FM_NO_MO_RIGHT);
    EXPECT_EQ(FiledAlarms(FM_NO_MO_RIGHT), (std::vector<AlarmInfo_t>{kA, kB}));
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS,
               "CAlmAttrOP::checkMOSomeRightForAddRedefine rule:1 MO has no right:Add_Redefine_Alm_Level"));
    EXPECT_TRUE(StoreCalls().empty());
}

// --- Results ---

TEST_F(RedefineTest, AnUnknownOperationTypeChangesNothing) {
    Keep(Rule(1, kA));
    // Put in beforehand to show that a refused type leaves the caller's alarm map alone, while the
    // output texts are cleared.
    addFailedId(m_almMap, kB, FM_FAIL);
    m_outTexts = {"old"};
    EXPECT_EQ(Set(103, {Rule(1, kA)}, {{"RuleID"}}, {"t"}), FM_PARA_ERROR);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::getOpID, error opertype:103"));
    EXPECT_EQ(m_almMap.size(), 1u);
    EXPECT_TRUE(m_ruleMap.empty());
    EXPECT_TRUE(m_outTexts.empty());
    // Not even a read of the store takes place, so the type is checked before completion and
    // before the existence check.
    EXPECT_TRUE(Journal("CAlarmRedefineMgr::").empty());
}

TEST_F(RedefineTest, APartialDeleteThatMatchesNothingFails) {
    Keep(Rule(1, kA));
    // The rules get lost in completion here, because field sets are given. The result is then the
    // general FM_FAIL, and the specific code appears in the rule map alone.
    EXPECT_EQ(Set(kDel, {Rule(7, kA), Rule(8, kA)}, {{"RuleID"}, {"RuleID"}}, {"t7", "t8"}), FM_FAIL);
    EXPECT_EQ(Filed(FM_REDEFINE_NOT_FOUND), (std::vector<int32_t>{7, 8}));
    EXPECT_TRUE(m_almMap.empty());
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmAttrOP::setAlarmRedefineAttr redefineAttr not exist."));
    EXPECT_TRUE(StoreCalls().empty());
}

TEST_F(RedefineTest, RulesTheExistenceCheckFilesGiveItsCode) {
    Keep(Rule(1, kA));
    // Without field sets the existence check finds the missing rules. Unlike completion, it
    // returns their code as the result and files them by alarm as well.
    EXPECT_EQ(Set(kDel, {Rule(7, kA), Rule(8, kB)}), FM_REDEFINE_NOT_FOUND);
    EXPECT_EQ(Filed(FM_REDEFINE_NOT_FOUND), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(FiledAlarms(FM_REDEFINE_NOT_FOUND), (std::vector<AlarmInfo_t>{kA, kB}));
    EXPECT_TRUE(StoreCalls().empty());
}

TEST_F(RedefineTest, AnEmptyDeleteIsNoFailure) {
    // No rules in and none dropped is a success, unlike a delete whose rules were all dropped on
    // the way.
    EXPECT_EQ(Set(kDel, {}), FM_OK);
    EXPECT_TRUE(StoreCalls().empty());
}

TEST_F(RedefineTest, TheStoresResultPassesAndTheDoneRulesAreSet) {
    Store().RefuseRule(2, FM_DB_CONNECT_FAIL);
    m_ruleMap[FM_OK] = {Rule(99, kC)};  // replaced, not extended
    // An id from before the call stays in front of the new ones, whereas the FM_OK list set above
    // is replaced.
    m_ids = {5};
    // With one of three rules refused by the store, its mixed result FM_HOK is passed on
    // unchanged.
    EXPECT_EQ(Set(kAdd, {Rule(1, kA), Rule(2, kB), Rule(3, kA)}, {}, {"t1", "t2", "t3"}), FM_HOK);
    const std::vector<CAlarmRedefineAttr> stored = Store().Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(Filed(FM_OK), IdsOf(stored));
    EXPECT_EQ(Vec(m_ids), (std::vector<int32_t>{5, stored[0].ruleId, stored[1].ruleId}));
    // The output texts come from the rules as stored, not from the texts the caller sent.
    EXPECT_EQ(Vec(m_outTexts), (std::vector<std::string>{CAlarmRedefineMgr::TextOf(stored[0]),
                                                         CAlarmRedefineMgr::TextOf(stored[1])}));
    EXPECT_EQ(FiledAlarms(FM_DB_CONNECT_FAIL), (std::vector<AlarmInfo_t>{kB}));
}

TEST_F(RedefineTest, AFailedStoreIsTracedAndADeleteSetsNoDoneRules) {
    Keep(Rule(1, kA));
    Faults().Answer("CAlarmRedefineMgr::delAlarmRedefineAttrs", FM_FAIL);
    EXPECT_EQ(Set(kDel, {Rule(1, kA)}), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::setAlarmRedefineAttr : operation type:101"));
    // The key is present with an empty list, so a caller can look it up after a failed delete too.
    ASSERT_EQ(m_ruleMap.count(FM_OK), 1u);
    EXPECT_TRUE(m_ruleMap[FM_OK].empty());
    ASSERT_EQ(StoreCalls().size(), 1u);
    EXPECT_EQ(StoreCalls()[0].count, 1u);
    EXPECT_EQ(StoreCalls()[0].storedIds, (std::vector<int32_t>{1}));
}

TEST_F(RedefineTest, ANonViableRuleIsFiledAndTheRestStored) {
    Store().MarkNotViable(2);
    // Two reasons lead to the same code: rule 2 is marked in the store, and rule 3 has the new
    // level 9. Rule 1 alone is left, and the result is that of storing it.
    EXPECT_EQ(Set(kAdd, {Rule(1, kA), Rule(2, kA), Rule(3, kA, 9)}, {}, {"t1", "t2", "t3"}), FM_OK);
    EXPECT_EQ(Filed(FM_PARA_ERROR), (std::vector<int32_t>{2, 3}));
    ASSERT_EQ(StoreCalls().size(), 1u);
    EXPECT_EQ(StoreCalls()[0].rules.size(), 1u);
}

TEST_F(RedefineTest, AnUpdateHandsTheStoredRulesOfItsAlarmTypesEachOnce) {
    Keep(Rule(1, kA));
    Keep(Rule(2, kA));
    Keep(Rule(3, kB));
    Keep(Rule(4, kC));
    // Rules 1 and 2 share the type kA, so collecting stored rules per request would give both of
    // them twice. The ids 1, 2, 3 show that repeats are removed and that rule 4 of the unasked kC
    // stays out.
    EXPECT_EQ(Set(kUpdate, {Rule(1, kA, 5), Rule(2, kA, 5), Rule(3, kB, 5)}), FM_OK);
    ASSERT_EQ(StoreCalls().size(), 1u);
    EXPECT_EQ(StoreCalls()[0].storedIds, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(StoreCalls()[0].count, 3u);
    EXPECT_EQ(Filed(FM_OK), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Store().Stored()[0].newLevel, 5);
}

// --- Reading ---

class RedefineReadTest : public RedefineTest {
  protected:
    void SetUp() override {
        RedefineTest::SetUp();
        // The two rules of kA are separated by the one of kB, so reading by type gives another
        // order than reading the whole store.
        Keep(Rule(1, kA));
        Keep(Rule(2, kB));
        Keep(Rule(3, kA));
        Keep(Rule(4, kC));
    }
    int Read(const std::list<AlarmInfo_t>& alarms) {
        // Both lists are the caller's and are added to, so a second Read() in one test would
        // append to the first answer.
        return Op().getAlarmRedefineAttr(Client(), alarms, m_rules, m_texts);
    }
    Rules m_rules;
    Texts m_texts;
};

TEST_F(RedefineReadTest, GivesEachRuleOfTheTypesOnceWithItsText) {
    m_rules = {Rule(9, kC)};  // appended to
    EXPECT_EQ(Read({kA, kB}), FM_OK);
    // The order follows the requested types: both rules of kA, then the one of kB, behind the rule
    // that was already there.
    EXPECT_EQ(IdsOf(m_rules), (std::vector<int32_t>{9, 1, 3, 2}));
    EXPECT_EQ(Vec(m_texts), (std::vector<std::string>{"text1", "text3", "text2"}));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmAttrOP::getAlarmRedefineAttr2, return size:2"));
    // The 4 is the length of the caller's list with rule 9 in it; the read itself added three.
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmAttrOP::getAlarmRedefineAttr3, return size:4"));
}

TEST_F(RedefineReadTest, NoTypeGivesEveryRule) {
    // An empty list of types is no empty question: it reads the whole store, in stored order.
    EXPECT_EQ(Read({}), FM_OK);
    EXPECT_EQ(IdsOf(m_rules), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Vec(m_texts), (std::vector<std::string>{"text1", "text2", "text3", "text4"}));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmAttrOP::getAlarmRedefineAttr1, return size:4"));
}

TEST_F(RedefineReadTest, AFailingTypeEndsTheQueryWithItsCode) {
    RedefineStore().failingTypes[kB] = FM_DB_CONNECT_FAIL;
    EXPECT_EQ(Read({kA, kB, kC}), FM_DB_CONNECT_FAIL);
    // What was read before the failure stays in the caller's list, so a failing result can come
    // with part of the rules.
    EXPECT_EQ(IdsOf(m_rules), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::getAlarmRedefineAttr fail"));
    // The type after the failing one is not asked for any more; 2,7 is how the journal writes kC.
    EXPECT_TRUE(Journal("CAlarmRedefineMgr::getAlarmRedefineAttrs 2,7").empty());
}

TEST_F(RedefineReadTest, AnUnreadableStoreFailsTheWholeRead) {
    // Here the single read of the whole store fails, so unlike the test above there is no partial
    // answer.
    Faults().Answer("CAlarmRedefineMgr::getAlarmRedefineAttrs", FM_DB_CONNECT_FAIL);
    EXPECT_EQ(Read({}), FM_DB_CONNECT_FAIL);
    EXPECT_TRUE(m_rules.empty());
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::getAlarmRedefineAttr fail"));
}

TEST_F(RedefineReadTest, AThrowingStoreGivesTheExceptionCode) {
    Faults().Throw("CAlarmRedefineMgr::getAlarmRedefineAttrs");
    EXPECT_EQ(Read({}), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::getAlarmRedefineAttr, throw some exception!"));
}

// --- Threads and exceptions ---

TEST_F(RedefineTest, TwoChangesNeverMeetInTheStore) {
    // Switches on the function traces, since the wait below counts "enter" traces to learn that
    // the second change has arrived.
    FunctionTraceOn functionTrace;
    HeldCall held;
    // The store keeps a pointer to this local, which therefore is declared before the calls and
    // outlives them.
    RedefineStore().holdFirst = &held;
    int first = 0;
    int second = 0;
    {
        AsyncCall one([&] {
            // The first change gets its own outputs, because the second one uses the fixture's
            // members through Set() and the two would otherwise write to the same maps from two
            // threads.
            AlmFailMap_t almMap;
            std::list<int32_t> ids;
            RedefineFailMap_t ruleMap;
            Texts out;
            first =
                Op().setAlarmRedefineAttr(Client(), kAdd, {Rule(1, kA)}, {}, {}, almMap, ids, ruleMap, out);
        });
        // From here on the first change is known to be inside the store; otherwise either call
        // could come first.
        ASSERT_TRUE(held.entered.Wait());
        // The first change holds the instance lock while the store works.
        const int taken = CAlmAttrOPPeer::InstanceLock(Op()).tryacquire();
        EXPECT_EQ(taken, -1);
        if (taken == 0) CAlmAttrOPPeer::InstanceLock(Op()).release();  // so the calls can still end
        AsyncCall two([&] { second = Set(kAdd, {Rule(2, kB)}); });
        // The second change must have entered before the count is read; a count of 1 would prove
        // nothing if it had not yet started.
        EXPECT_TRUE(Eventually(
            [] { return TraceCount(TRACE_DETAIL, "CAlmAttrOP::manageReDefineAlarmLevel enter") == 2; }));
        EXPECT_EQ(RedefineStore().changes.load(), 1);
        held.release.CountDown();
        EXPECT_TRUE(one.Wait());
        EXPECT_TRUE(two.Wait());
    }
    EXPECT_EQ(first, FM_OK);
    EXPECT_EQ(second, FM_OK);
    EXPECT_EQ(RedefineStore().changes.load(), 2);
    // The direct proof of the exclusion: both changes ran, but never more than one at a time.
    EXPECT_EQ(RedefineStore().mostAtOnce.load(), 1);
    EXPECT_EQ(Store().Stored().size(), 2u);
}

TEST_F(RedefineTest, AThrowingStoreFreesTheLockForTheNextChange) {
    Faults().Throw("CAlarmRedefineMgr::addAlarmRedefineAttrs");
    EXPECT_EQ(Set(kAdd, {Rule(1, kA)}), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::setAlarmRedefineAttr, throw some exception!"));
    // Getting the lock proves that the exception released it. It has to be given back at once, so
    // that the Set() below can take it.
    ASSERT_EQ(CAlmAttrOPPeer::InstanceLock(Op()).tryacquire(), 0);
    CAlmAttrOPPeer::InstanceLock(Op()).release();

    // An answer of 0 lifts the fault, and the store works normally again.
    Faults().Answer("CAlarmRedefineMgr::addAlarmRedefineAttrs", 0);
    EXPECT_EQ(Set(kAdd, {Rule(2, kA)}), FM_OK);
    // One rule, not two: the add that threw stored nothing.
    EXPECT_EQ(Store().Stored().size(), 1u);
}

TEST_F(RedefineTest, AThrowingCheckBeforeTheStoreGivesTheExceptionCode) {
    Keep(Rule(1, kA));
    // The existence check runs before the rules are handed to the store. An exception there is
    // turned into the same code, and the stored rule survives.
    Faults().Throw("CAlarmRedefineMgr::checkIsExist");
    EXPECT_EQ(Set(kDel, {Rule(1, kA)}), FM_EXCEPTION);
    EXPECT_TRUE(StoreCalls().empty());
    EXPECT_EQ(Store().Stored().size(), 1u);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
