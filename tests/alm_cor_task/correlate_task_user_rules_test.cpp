/*
 * Runs the correlate task's operations on user rules against a fixture that exposes the rule
 * store, the engine registry, audit records, traces and a journal of store calls. A typical test
 * seeds rules, starts the task, scripts an engine refusal by rule id, calls one operation, then
 * compares the return code with what store, registry and audits hold. The order of seeding
 * matters: active rules seeded before StartTask are registered during the start, while rules
 * seeded later are in the store but unknown to the engines. Tables of cases cover the limit,
 * adding, activation, MO deletion and exceptions, and the last tests call the task from several
 * threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "alm_cor_task/user_rules_fixture.h"
#include "fm_common/mutex_guard.h"
#include "fm_correlate_common/rule_parser.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// Converts to the engines' form "hm:2:NE=1,Board=1", and names NE=1, the object that delMo("1001")
// matches in the MO deletion tests.
const std::string kGoodText = MoRuleText({"NE=1,Board=1"});
// Can be stored as text, but its conversion answers FM_PARA_ERROR. The kind is a word here, where
// the other rule texts of these tests hold a digit.
const std::string kBadText = "<rule><condition kind=\"two\"/></rule>";
const char* const kAddKey = "Add_Cor_Rule_Attr";

std::list<int32_t> ListOf(const std::vector<int32_t>& ids) {
    return std::list<int32_t>(ids.begin(), ids.end());
}

// ---- limit ----

struct LimitCase {
    const char* name;
    // Rules in the store before the call. They are seeded inactive, so the limit counts stored
    // rules and not just enabled ones.
    int stored;
    // Serves both as the length of the list and as the announced total, so the two agree in these
    // cases.
    int adding;
    int32_t result;
};

class UserRuleLimitTest : public UserRulesTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(UserRuleLimitTest, AtMostThreeHundredRules) {
    const LimitCase& c = GetParam();
    for (int i = 0; i < c.stored; ++i) Seed(kGoodText, COR_RULE_INACTIVE);
    // Read after seeding and before the call, so that the refusal branch can show that no id was
    // used up.
    const int32_t nextId = Store().NextId();
    // Copies of one rule: equal texts are no obstacle, neither to each other nor to the seeded
    // rules with the same text.
    std::list<CorrelateRule_t> rules(static_cast<size_t>(c.adding), MakeRule(kGoodText));
    std::list<int32_t> ids;
    EXPECT_EQ(Task().AddCorrelationRules(m_client, rules, ids, static_cast<uint32_t>(c.adding)), c.result);

    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    // A batch that would pass the limit is refused whole, not cut to fit: with 290 stored and 11
    // given, none of the 11 is stored although 10 would fit. The check comes before ids are
    // allocated, so NextId stays put and the audit has no id to name, hence detail "-1" and the
    // "single" form.
    if (c.result == FM_COR_RULE_OVER_LIMIT) {
        EXPECT_EQ(Store().getRuleCount(), c.stored) << "nothing stored";
        EXPECT_TRUE(Journal("CCorRuleLog::AllocateID").empty());
        EXPECT_EQ(Store().NextId(), nextId);
        EXPECT_TRUE(ids.empty());
        EXPECT_EQ(audits[0].form, "single");
        EXPECT_EQ(audits[0].result, FM_COR_RULE_OVER_LIMIT);
        EXPECT_EQ(audits[0].kind, 8);
        EXPECT_EQ(audits[0].detail, L"-1");
        EXPECT_TRUE(Traced(TRACE_ERROR,
                           "CCorrelateTask::AddCorrelationRules, rule number not allowed to "
                           "exceed 300."));
        EXPECT_TRUE(Registry().RegisteredIds().empty());
    } else {
        // The limit itself is allowed: 290 + 10 = 300 is accepted.
        EXPECT_EQ(Store().getRuleCount(), c.stored + c.adding);
        EXPECT_EQ(ids.size(), static_cast<size_t>(c.adding));
        EXPECT_EQ(audits[0].form, "scope");
        EXPECT_EQ(audits[0].result, FM_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserRuleLimitTest,
                         ::testing::Values(LimitCase{"ExactlyThreeHundred", 290, 10, FM_OK},
                                           LimitCase{"OneTooMany", 290, 11, FM_COR_RULE_OVER_LIMIT},
                                           LimitCase{"FullStoreTakesNone", 300, 1, FM_COR_RULE_OVER_LIMIT}),
                         CaseName<LimitCase>);

// ---- add ----

struct AddCase {
    const char* name;
    // The number of rules the caller announces, which may differ from the three that are given.
    uint32_t total;
    bool refuseSecond;  // the engines refuse the second rule
    bool badThird;      // the third rule's text does not parse
    int32_t result;
    std::vector<int> stored;  // which of the three rules stay stored (by position)
    // The larger of the announced total and the list length: 5 announced and 3 given audits 5, 1
    // announced and 3 given audits 3.
    uint32_t auditCount;
    // Counts announced rules that never arrived as well as refused ones: 5 announced and 3 given
    // leaves 2 failed.
    uint32_t auditFailed;
    bool detailIsFirstId;
};

class UserRuleAddTest : public UserRulesTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(UserRuleAddTest, StoresRegistersAndAudits) {
    const AddCase& c = GetParam();
    StartTask();
    // Ids are handed out in sequence, so the ids of all three rules are known before the call, and
    // a refusal can be scripted for the second one at first + 1.
    const int32_t first = Store().NextId();
    if (c.refuseSecond) Registry().SetAddAnswer(first + 1, FM_ENGINE_RULE_FAIL);
    // The third rule is inactive in both variants. With good text it is stored without reaching
    // the engines; with bad text it still fails the call, so disabled rules are converted too.
    std::list<CorrelateRule_t> rules{
        MakeRule(kGoodText), MakeRule(MoRuleText({"NE=2"})),
        MakeRule(c.badThird ? kBadText : MoRuleText({"NE=3"}), COR_RULE_INACTIVE)};
    std::list<int32_t> ids;
    EXPECT_EQ(Task().AddCorrelationRules(m_client, rules, ids, c.total), c.result);

    // Every rule got a fresh id in list order, consumed also when nothing is stored.
    EXPECT_EQ(IdsOfRules(rules), (std::vector<int32_t>{first, first + 1, first + 2}));
    EXPECT_EQ(Store().NextId(), first + 3);
    std::vector<int32_t> expectStored;
    // Turns positions into ids: if first is 10, positions {0, 2} expect the stored ids 10 and 12.
    for (int position : c.stored) expectStored.push_back(first + position);
    EXPECT_EQ(Store().StoredIds(), expectStored);
    // One text that does not convert rejects the whole batch. The two good rules are neither
    // stored nor sent to the engines, and the caller's id list stays empty, although three ids are
    // gone.
    if (c.badThird) {
        EXPECT_TRUE(ids.empty());
        EXPECT_TRUE(RegistryCallsSinceStart().empty());
        EXPECT_TRUE(Traced(TRACE_ERROR,
                           "CCorrelateTask::AddCorrelationRules, xml rule to hmRule failed, "
                           "ret:33021"));
    } else {
        EXPECT_EQ(ListOf({first, first + 1, first + 2}), ids) << "a refused rule keeps its id here";
        // The enabled, accepted rules are registered in the engines' form; the disabled one is not.
        std::vector<int32_t> registered{first};
        if (!c.refuseSecond) registered.push_back(first + 1);
        EXPECT_EQ(Registry().RegisteredIds(), registered);
        // The first call since the start belongs to the first rule and carries the converted form,
        // not the XML text.
        EXPECT_EQ(RegistryCallsSinceStart().front().hmRule, "hm:2:NE=1,Board=1");
    }

    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "scope");
    EXPECT_EQ(audits[0].key, kAddKey);
    EXPECT_EQ(audits[0].kind, 8);
    EXPECT_EQ(audits[0].itemCount, c.auditCount);
    EXPECT_EQ(audits[0].result, c.result);
    EXPECT_EQ(audits[0].failedCount, c.auditFailed);
    EXPECT_EQ(audits[0].detail, c.detailIsFirstId ? std::to_wstring(first) : std::wstring(L"-1"));
    EXPECT_EQ(audits[0].user, "alice");
}

// FM_HOK marks a partial result: all three rules are stored in FewerThanAnnounced, yet the two
// missing ones prevent FM_OK. Announcing too few does no harm. In OneRefusedByEngines the middle
// rule is taken out of the store again, so positions 0 and 2 remain. ConversionFails counts all
// three as failed and returns the conversion's own code instead of FM_HOK.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserRuleAddTest,
    ::testing::Values(AddCase{"AllOfThree", 3, false, false, FM_OK, {0, 1, 2}, 3, 0, true},
                      AddCase{"FewerThanAnnounced", 5, false, false, FM_HOK, {0, 1, 2}, 5, 2, true},
                      AddCase{"AnnouncedBelowGiven", 1, false, false, FM_OK, {0, 1, 2}, 3, 0, true},
                      AddCase{"OneRefusedByEngines", 3, true, false, FM_HOK, {0, 2}, 3, 1, true},
                      AddCase{"ConversionFails", 3, false, true, FM_PARA_ERROR, {}, 3, 3, false}),
    CaseName<AddCase>);

TEST_F(UserRulesTest, RefusedAddIsRolledBackAfterItsFlagWasWrittenBack) {
    StartTask();
    const int32_t id = Store().NextId();
    Registry().SetAddAnswer(id, FM_ENGINE_RULE_FAIL);
    std::list<CorrelateRule_t> rules{MakeRule(kGoodText)};
    std::list<int32_t> ids;
    // When the only rule is refused, the engines' own code comes back, not the FM_HOK of a partly
    // refused batch.
    EXPECT_EQ(Task().AddCorrelationRules(m_client, rules, ids, 1), FM_ENGINE_RULE_FAIL);
    // The rule is stored before the engines are asked, so a refusal has to undo it: the
    // switched-off flag is written first, then the rule is deleted. The sequence is compared
    // exactly, so an extra or reordered store call fails the test.
    EXPECT_EQ(
        JournalSinceStart("CCorRuleLog::"),
        (std::vector<std::string>{"CCorRuleLog::AllocateID", "CCorRuleLog::AddRules " + std::to_string(id),
                                  "CCorRuleLog::UpdateRules " + std::to_string(id),
                                  "CCorRuleLog::DelRules " + std::to_string(id)}));
    EXPECT_TRUE(Store().StoredIds().empty());
    // The id is still returned although its rule is gone. A caller must take success from the
    // return code, not from a filled id list.
    EXPECT_EQ(ids, ListOf({id}));
}

// ---- activation ----

struct ActiveCase {
    const char* name;
    bool activate;
    int8_t storedFlag;
    // The engines' answer for the first rule. The second rule has no scripted answer and is
    // accepted.
    int32_t answer;
    int8_t flagAfter;
    int32_t result;
    // Whether the task stores a corrected flag for the refused rule, which shows as exactly one
    // UpdateRules call.
    bool writtenBack;
};

class UserRuleActiveTest : public UserRulesTest, public ::testing::WithParamInterface<ActiveCase> {};

TEST_P(UserRuleActiveTest, FlagFollowsTheEngines) {
    const ActiveCase& c = GetParam();
    StartTask();
    // Seeded after the start, so that even a rule stored as active has not been registered by the
    // start.
    const int32_t id = Seed(kGoodText, c.storedFlag);
    const int32_t other = Seed(MoRuleText({"NE=2"}), c.storedFlag);
    if (c.activate)
        Registry().SetAddAnswer(id, c.answer);
    else
        Registry().SetDelAnswer(id, c.answer);
    FailMap_t failures;
    CorrelateRule_t rule;
    ASSERT_TRUE(Store().FindRule(id, rule));
    EXPECT_EQ(Task().ActiveRuleByIDs(ListOf({id, other}), failures, c.activate), c.result);

    // After FM_ENGINE_RULE_FAIL the flag shows what the engines still do: a refused registration
    // leaves the rule inactive, a refused unregistration leaves it active.
    EXPECT_EQ(StoredFlag(id), c.flagAfter);
    EXPECT_EQ(StoredFlag(other), c.storedFlag) << "an accepted rule's flag is not written";
    EXPECT_EQ(Registry().IsRegistered(other), c.activate);
    if (c.answer == FM_OK) {
        EXPECT_TRUE(failures.empty());
    } else {
        // The map is keyed by error code, with the ids that failed for that reason as the value.
        EXPECT_EQ(failures, (FailMap_t{{c.answer, {id}}}));
    }
    EXPECT_EQ(Journal("CCorRuleLog::UpdateRules").size(), c.writtenBack ? 1u : 0u);
    // The same text is traced in both directions, even when unregistering was refused. Its counts
    // fit the two requested ids and the one refusal.
    EXPECT_EQ(
        Traced(TRACE_PROGRESS,
               "LoadRules, register HM rule part failed! deActiveRules: 2, lstRegFailed: 1, tmpFailMap:0"),
        c.writtenBack);
}

// Only FM_ENGINE_RULE_FAIL leads to a flag being written back. FM_FAIL in the last case goes into
// the failure map and lowers the result to FM_HOK, but the stored flag keeps its value.
INSTANTIATE_TEST_SUITE_P(Cases, UserRuleActiveTest,
                         ::testing::Values(ActiveCase{"Registered", true, COR_RULE_INACTIVE, FM_OK,
                                                      COR_RULE_INACTIVE, FM_OK, false},
                                           ActiveCase{"RefusedRegistration", true, COR_RULE_ACTIVE,
                                                      FM_ENGINE_RULE_FAIL, COR_RULE_INACTIVE, FM_HOK, true},
                                           ActiveCase{"RefusedUnregistration", false, COR_RULE_INACTIVE,
                                                      FM_ENGINE_RULE_FAIL, COR_RULE_ACTIVE, FM_HOK, true},
                                           ActiveCase{"OtherCodeIsOnlyFiled", true, COR_RULE_ACTIVE, FM_FAIL,
                                                      COR_RULE_ACTIVE, FM_HOK, false}),
                         CaseName<ActiveCase>);

TEST_F(UserRulesTest, ActiveRulesOnNoRuleTouchesNothing) {
    StartTask();
    FailMap_t failures;
    EXPECT_EQ(Task().ActiveRules({}, failures, true), FM_OK);
    EXPECT_EQ(Task().ActiveRules({}, failures, false), FM_OK);
    EXPECT_TRUE(JournalSinceStart("CCorRuleLog::").empty());
    EXPECT_TRUE(RegistryCallsSinceStart().empty());
}

TEST_F(UserRulesTest, ActiveRuleByIdsOfUnknownIdsActivatesNothing) {
    StartTask();
    const int32_t id = Seed(kGoodText, COR_RULE_INACTIVE);
    FailMap_t failures;
    // One unknown id stops the whole activation, and the known rule is not registered either.
    // Update and delete differ: they file the unknown id and carry on with the rest. The failure
    // map stays empty, so the return code is the sole sign.
    EXPECT_EQ(Task().ActiveRuleByIDs(ListOf({id, 999}), failures, true), FM_ID_NOT_EXIST);
    EXPECT_TRUE(RegistryCallsSinceStart().empty());
    EXPECT_TRUE(failures.empty());
}

// ---- update ----

TEST_F(UserRulesTest, UpdateSwitchesActiveRulesOffBeforeRegisteringTheNewForm) {
    // Seeded before the start, so the active rule is registered by it while the idle one is not.
    // The update then meets one rule of each kind.
    const int32_t id = Seed(kGoodText);
    const int32_t idle = Seed(MoRuleText({"NE=5"}), COR_RULE_INACTIVE);
    StartTask();
    ASSERT_TRUE(Registry().IsRegistered(id));
    const size_t before = Registry().Calls().size();

    std::list<CorrelateRule_t> rules{MakeRule(MoRuleText({"NE=7"}), COR_RULE_ACTIVE, id),
                                     MakeRule(MoRuleText({"NE=8"}), COR_RULE_ACTIVE, idle)};
    FailMap_t failures;
    EXPECT_EQ(Task().UpdateCorrelationRules(m_client, rules, failures, 2), FM_OK);
    std::vector<std::string> trail = RegistryTrail();
    // Cuts off the calls made during the start. This relies on the trail having one entry for each
    // recorded call.
    trail.erase(trail.begin(), trail.begin() + static_cast<long>(before));
    // Only the registered rule gets a delRule, and it comes before any addRule, so the engines do
    // not hold the old and the new form of one rule together. The idle rule is simply added,
    // because the update brings it in as active.
    EXPECT_EQ(trail,
              (std::vector<std::string>{"delRule " + std::to_string(id), "addRule " + std::to_string(id),
                                        "addRule " + std::to_string(idle)}));
    EXPECT_EQ(Registry().Calls().back().hmRule, "hm:2:NE=8");
    CorrelateRule_t stored;
    ASSERT_TRUE(Store().FindRule(idle, stored));
    EXPECT_EQ(stored.ruleText, MoRuleText({"NE=8"}));
    EXPECT_EQ(stored.active, COR_RULE_ACTIVE);
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CCorrelateTask::UpdateCorrelationRules Inactive Rules return value is : "
                       "33000"));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].key, "Update_Cor_Rule_Attr");
    // The audit names the first rule of the list, though two were updated.
    EXPECT_EQ(audits[0].detail, std::to_wstring(id));
    EXPECT_EQ(audits[0].result, FM_OK);
}

TEST_F(UserRulesTest, UpdateWhoseConversionFailsStoresNothingAndLeavesRulesSwitchedOff) {
    const int32_t a = Seed(kGoodText);
    const int32_t b = Seed(MoRuleText({"NE=2"}));
    StartTask();
    std::list<CorrelateRule_t> rules{MakeRule(kBadText, COR_RULE_ACTIVE, a),
                                     MakeRule(MoRuleText({"NE=9"}), COR_RULE_ACTIVE, b)};
    FailMap_t failures;
    // Switching off happens before conversion. When the first text fails, both rules are already
    // out of the engines and the update ends there, so rule b keeps its old text and an active
    // flag in the store without being registered.
    EXPECT_EQ(Task().UpdateCorrelationRules(m_client, rules, failures, 2), FM_PARA_ERROR);
    // Just the rule with the bad text is filed, while the audit below counts both, since neither
    // was updated.
    EXPECT_EQ(failures, (FailMap_t{{FM_PARA_ERROR, {a}}}));
    CorrelateRule_t stored;
    ASSERT_TRUE(Store().FindRule(b, stored));
    EXPECT_EQ(stored.ruleText, MoRuleText({"NE=2"})) << "the store is not changed";
    EXPECT_EQ(stored.active, COR_RULE_ACTIVE);
    EXPECT_TRUE(Registry().RegisteredIds().empty()) << "switched off until next registered";
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].result, FM_PARA_ERROR);
    EXPECT_EQ(audits[0].failedCount, 2u);
}

TEST_F(UserRulesTest, UpdateOfUnknownIdIsFiledAndTheOthersGoOn) {
    const int32_t id = Seed(kGoodText, COR_RULE_INACTIVE);
    StartTask();
    std::list<CorrelateRule_t> rules{MakeRule(MoRuleText({"NE=4"}), COR_RULE_INACTIVE, id),
                                     MakeRule(kGoodText, COR_RULE_ACTIVE, 777)};
    FailMap_t failures;
    EXPECT_EQ(Task().UpdateCorrelationRules(m_client, rules, failures, 2), FM_HOK);
    EXPECT_EQ(failures, (FailMap_t{{FM_ID_NOT_EXIST, {777}}}));
    // An update does not create rules: 777 is reported as missing and not stored.
    EXPECT_EQ(Store().StoredIds(), std::vector<int32_t>{id});
    EXPECT_EQ(Audits().at(0).failedCount, 1u);
}

TEST_F(UserRulesTest, UpdateAuditsNoMoreFailuresThanItems) {
    const int32_t id = Seed(kGoodText, COR_RULE_INACTIVE);
    StartTask();
    std::list<CorrelateRule_t> rules{MakeRule(MoRuleText({"NE=4"}), COR_RULE_INACTIVE, id)};
    // The caller's map already holds failures of an earlier step; they count, up to the items.
    FailMap_t failures{{FM_FAIL, {90, 91, 92}}};
    // The update itself succeeds, but the failures passed in turn the result into FM_HOK. A caller
    // that wants the outcome of this call alone must pass an empty map.
    EXPECT_EQ(Task().UpdateCorrelationRules(m_client, rules, failures, 1), FM_HOK);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].itemCount, 1u);
    // Three filed failures against one item are audited as min(3, 1) = 1.
    EXPECT_EQ(audits[0].failedCount, 1u);
}

// ---- delete ----

TEST_F(UserRulesTest, DeleteDropsSwitchOffFailuresAndDeletesAll) {
    const int32_t active = Seed(kGoodText);
    const int32_t idle = Seed(MoRuleText({"NE=2"}), COR_RULE_INACTIVE);
    StartTask();
    // The engines refuse to let go of the active rule, which must not stop its deletion.
    Registry().SetDelAnswer(active, FM_ENGINE_RULE_FAIL);
    FailMap_t failures;
    EXPECT_EQ(Task().DelCorrelationRules(m_client, ListOf({active, idle, 999}), failures, 3), FM_HOK);
    // Both known rules go, including the one whose switch-off was refused. The unknown 999 is then
    // the single failure of three, which makes the result FM_HOK.
    EXPECT_TRUE(Store().StoredIds().empty());
    EXPECT_EQ(failures, (FailMap_t{{FM_ID_NOT_EXIST, {999}}})) << "the refused switch-off is not reported";
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CCorrelateTask::DelCorrelationRules, total 3, failed 1(not empty), ret "
                       "33001"));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].key, "Del_Cor_Rule_Attr");
    EXPECT_EQ(audits[0].detail, std::to_wstring(active));
    EXPECT_EQ(audits[0].failedCount, 1u);
}

TEST_F(UserRulesTest, DeleteWithAnnouncedTotalBelowTheListStaysPartial) {
    const int32_t a = Seed(kGoodText, COR_RULE_INACTIVE);
    const int32_t b = Seed(kGoodText, COR_RULE_INACTIVE);
    StartTask();
    FailMap_t failures;
    // Measured against the announced 1, one failure of three would read as a whole failure.
    EXPECT_EQ(Task().DelCorrelationRules(m_client, ListOf({a, b, 999}), failures, 1), FM_HOK);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask::DelCorrelationRules, total 3, failed 1(not empty)"));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].itemCount, 3u);
    EXPECT_EQ(audits[0].failedCount, 1u);
}

TEST_F(UserRulesTest, DeleteOfAllKnownIdsIsFullSuccess) {
    const int32_t a = Seed(kGoodText, COR_RULE_INACTIVE);
    StartTask();
    FailMap_t failures;
    EXPECT_EQ(Task().DelCorrelationRules(m_client, ListOf({a}), failures, 1), FM_OK);
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CCorrelateTask::DelCorrelationRules, total 1, failed 0(empty), ret 33000"));
    EXPECT_EQ(Audits().at(0).failedCount, 0u);
}

// ---- MO deletion ----

struct DelMoCase {
    const char* name;
    // In these cases "1001" stands for NE=1, and "4242" matches no rule.
    std::string oid;
    std::vector<std::string> texts;  // stored in order, all active
    int32_t result;
    std::vector<int> remaining;  // positions of the rules that stay
};

class UserRuleDelMoTest : public UserRulesTest, public ::testing::WithParamInterface<DelMoCase> {};

TEST_P(UserRuleDelMoTest, DeletesTheRulesWatchingTheNe) {
    const DelMoCase& c = GetParam();
    std::vector<int32_t> ids;
    for (const std::string& text : c.texts) ids.push_back(Seed(text));
    StartTask();
    // Taken after the start, since a stored active rule is not necessarily registered: a text that
    // does not convert never reaches the engines. The expected end state is this list without the
    // deleted rules.
    const std::vector<int32_t> registered = Registry().RegisteredIds();
    EXPECT_EQ(Task().delMo(c.oid), c.result);

    std::vector<int32_t> remaining;
    for (int position : c.remaining) remaining.push_back(ids[static_cast<size_t>(position)]);
    EXPECT_EQ(Store().StoredIds(), remaining);
    std::vector<int32_t> stillRegistered;
    for (int32_t id : registered)
        if (std::find(remaining.begin(), remaining.end(), id) != remaining.end())
            stillRegistered.push_back(id);
    EXPECT_EQ(Registry().RegisteredIds(), stillRegistered) << "a victim is unregistered";
    // Unlike the operations called with a client, delMo leaves no audit record.
    EXPECT_TRUE(Audits().empty());
}

// A rule is a victim if one of its kind 2 conditions names the NE or something below it. Names are
// compared by whole parts: NE=10 begins with the characters NE=1 but is another element, so both
// of its rules stay. In OnlyObjectConditionsCount the NE=1 condition has kind 1 and the kind 2
// condition names NE=3, so the rule stays. In TextThatDoesNotParseIsSkipped the victim is deleted
// all the same; one parse failure measured against one victim gives FM_PARA_ERROR.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserRuleDelMoTest,
    ::testing::Values(
        DelMoCase{"NoRules", "1001", {}, FM_OK, {}},
        DelMoCase{"TwoMatchingConditionsDeletedOnce",
                  "1001",
                  {MoRuleText({"NE=1,Board=1", "NE=1,Board=2"}), MoRuleText({"NE=2"})},
                  FM_OK,
                  {1}},
        DelMoCase{
            "TheNeItselfAndBelow", "1001", {MoRuleText({"NE=1"}), MoRuleText({"NE=1,Board=3"})}, FM_OK, {}},
        DelMoCase{"PrefixOfAnotherNe",
                  "1001",
                  {MoRuleText({"NE=10,Board=1"}), MoRuleText({"NE=10"})},
                  FM_OK,
                  {0, 1}},
        DelMoCase{"OnlyObjectConditionsCount",
                  "1001",
                  {"<rule><condition kind=\"1\" fdn=\"NE=1\"/><condition kind=\"2\" fdn=\"NE=3\"/></rule>"},
                  FM_OK,
                  {0}},
        DelMoCase{"UnknownOidTakesNothing", "4242", {MoRuleText({"NE=1"})}, FM_OK, {0}},
        // The text that does not parse is counted against the one victim.
        DelMoCase{"TextThatDoesNotParseIsSkipped",
                  "1001",
                  {"not a rule", MoRuleText({"NE=1,Board=1"})},
                  FM_PARA_ERROR,
                  {0}}),
    CaseName<DelMoCase>);

TEST_F(UserRulesTest, DelMoOfAnActiveVictimUnregistersItBeforeDeleting) {
    const int32_t id = Seed(kGoodText);
    StartTask();
    EXPECT_EQ(Task().delMo("1001"), FM_OK);
    EXPECT_EQ(RegistryTrail().back(), "delRule " + std::to_string(id));
    EXPECT_EQ(Journal("CCorRuleLog::DelRules"),
              std::vector<std::string>{"CCorRuleLog::DelRules " + std::to_string(id)});
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask::delMo Inactive Rules return value is : 33000"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask::delMo  Rules return value is : 33000"));
    // The task's lock is known by this name; it must be free again once delMo has returned.
    EXPECT_FALSE(CFMMutexGuard::IsHeld("CCorrelateTask"));
}

TEST_F(UserRulesTest, DelMoOfEmptyOidReadsNothing) {
    Seed(kGoodText);
    StartTask();
    // An empty oid is refused before any rule is read, so it cannot match and delete rules by
    // accident.
    EXPECT_EQ(Task().delMo(""), FM_FAIL);
    EXPECT_TRUE(Journal("CCorRuleLog::QueryRules").empty());
    EXPECT_EQ(Store().getRuleCount(), 1);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::delMo, empty NE oid!"));
}

// ---- failures of the host ----

class ThrowingStore : public CCorRuleLog {
  public:
    explicit ThrowingStore(bool corba) : m_corba(corba) {}
    // Only AddRules and QueryRules are replaced. Counting and id allocation keep the base
    // behaviour, so an add passes the limit check and fails at the moment of storing.
    int32_t AddRules(std::list<CorrelateRule_t>&, std::list<int32_t>&, std::list<CorrelateRule_t>&,
                     FailMap_t&) override {
        Fail();
        // Never reached, because Fail always throws, but the signature needs a return value.
        return FM_OK;
    }
    int32_t QueryRules(std::list<CorrelateRule_t>&) override {
        Fail();
        return FM_OK;
    }

  private:
    void Fail() {
        // Two unrelated kinds of exception, so that the handling of CORBA errors and of anything
        // else are both exercised.
        if (m_corba) throw CORBA::TRANSIENT();
        throw std::runtime_error("store down");
    }
    bool m_corba;
};

struct ThrowCase {
    const char* name;
    bool corba;
    const char* trace;
};

class UserRuleThrowTest : public UserRulesTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(UserRuleThrowTest, AddReleasesTheLockAndAuditsAFailure) {
    const ThrowCase& c = GetParam();
    StartTask();
    // Installed after StartTask, so the task is created on the normal store and just the calls
    // under test meet the throwing one. The unique_ptr hands over ownership.
    CCorRuleLog::Install(std::make_unique<ThrowingStore>(c.corba));
    std::list<CorrelateRule_t> rules{MakeRule(kGoodText), MakeRule(kGoodText)};
    std::list<int32_t> ids;
    EXPECT_EQ(Task().AddCorrelationRules(m_client, rules, ids, 2), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, c.trace));
    EXPECT_FALSE(CFMMutexGuard::IsHeld("CCorrelateTask"));
    // Taken from another thread because a lock that allows re-entry could be taken again by this
    // thread even if it were still held.
    AsyncCall other([] { CFMMutexGuard lock("CCorrelateTask"); });
    EXPECT_TRUE(other.Wait()) << "another thread takes the lock";

    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
    // After an exception all announced rules count as failed, here 2 of 2.
    EXPECT_EQ(audits[0].failedCount, 2u);
}

TEST_P(UserRuleThrowTest, DelMoAndQueryAnswerTheException) {
    const ThrowCase& c = GetParam();
    StartTask();
    CCorRuleLog::Install(std::make_unique<ThrowingStore>(c.corba));
    EXPECT_EQ(Task().delMo("1001"), FM_EXCEPTION);
    // delMo leaves the same trace for both kinds of exception, so this text does not come from the
    // case table.
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::delMo, throw some exception!"));
    std::list<CorrelateRule_t> rules;
    EXPECT_EQ(Task().QueryCorrelationRules(rules), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, c.trace));
}

INSTANTIATE_TEST_SUITE_P(Cases, UserRuleThrowTest,
                         ::testing::Values(ThrowCase{"Corba", true, "throw CORBA::SystemException!"},
                                           ThrowCase{"Other", false, "throw some exception"}),
                         CaseName<ThrowCase>);

// ---- queries ----

TEST_F(UserRulesTest, QueryAndRestrictionAnswerWhatTheHostHolds) {
    const int32_t a = Seed(kGoodText);
    const int32_t b = Seed(kBadText, COR_RULE_INACTIVE);
    std::list<CorrelateRule_t> rules;
    EXPECT_EQ(Task().QueryCorrelationRules(rules), FM_OK);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules.front().ruleId.getRuleID(), a);
    EXPECT_EQ(rules.back().ruleId.getRuleID(), b);
    // The query hands back the text as stored and does not convert it, so a rule with bad text can
    // still be read.
    EXPECT_EQ(rules.back().ruleText, kBadText);

    CRuleParser::instance()->SetRestriction("<restriction max=\"300\"/>");
    std::string text;
    EXPECT_EQ(Task().GetRuleRestriction(text), FM_OK);
    EXPECT_EQ(text, "<restriction max=\"300\"/>");
}

// ---- creation and destruction ----

TEST_F(UserRulesTest, EnabledRulesAreRegisteredInOrderAtCreationAndUnregisteredAtDestruction) {
    // The third argument fixes the id. Ids are seeded out of order to show that the start sorts
    // them: 5, 2, 4 are registered as 2, 4, 5. Rule 3 is inactive and does not even enter the
    // sort.
    Seed(kGoodText, COR_RULE_ACTIVE, 5);
    Seed(kGoodText, COR_RULE_ACTIVE, 2);
    Seed(kGoodText, COR_RULE_INACTIVE, 3);
    Seed(MoRuleText({"NE=4"}), COR_RULE_ACTIVE, 4);
    // Has to be set before StartTask, as the registrations happen while the task is created.
    Registry().SetAddAnswer(4, FM_ENGINE_RULE_FAIL);

    StartTask();
    EXPECT_EQ(RegistryTrail(),
              (std::vector<std::string>{"sortRules 2,4,5", "addRule 2", "addRule 4", "addRule 5"}));
    EXPECT_EQ(Registry().RegisteredIds(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(StoredFlag(4), COR_RULE_INACTIVE) << "the refused rule is stored switched off";
    CorrelateRule_t stored;
    ASSERT_TRUE(Store().FindRule(5, stored));
    EXPECT_EQ(stored.hmRule, "hm:2:NE=1,Board=1") << "the store keeps the engines' form";
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask: 1 rules activated fail, return 33001"));

    // Stopped explicitly so that the effects of destruction can be checked inside the test. Two
    // rules are unregistered, 2 and 5, since 4 was refused and 3 never offered.
    StopTask();
    EXPECT_TRUE(Registry().RegisteredIds().empty());
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "~CCorrelateTask: 2 rules deactivated"));
    EXPECT_EQ(Store().StoredIds(), (std::vector<int32_t>{2, 3, 4, 5})) << "the store keeps every rule";
}

TEST_F(UserRulesTest, EnabledRuleThatDoesNotConvertIsTracedAtCreation) {
    Seed(kBadText, COR_RULE_ACTIVE, 1);
    Seed(kGoodText, COR_RULE_ACTIVE, 2);
    StartTask();
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask: 1 rules xmlRuleToHmRule fail, return 33021"));
    // At creation a text that fails to convert costs just that rule, and the others are still
    // registered. An add, in contrast, rejects its whole batch.
    EXPECT_TRUE(Registry().IsRegistered(2));
}

// ---- threads ----

TEST_F(UserRulesTest, ConcurrentAddsStopAtTheLimit) {
    StartTask();
    constexpr int kThreads = 4;
    // Holds the threads back until all have been created, so that their adds overlap as much as
    // possible.
    Latch start(1);
    std::vector<int32_t> results(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Four batches of 100 make 400 against the limit of 300. The rules are inactive, which
            // keeps the engines out of it.
            std::list<CorrelateRule_t> rules(100, MakeRule(kGoodText, COR_RULE_INACTIVE));
            std::list<int32_t> ids;
            start.Wait();
            // Each thread writes to its own element of a vector that is not resized, so the
            // results need no lock; they are read after the joins.
            results[static_cast<size_t>(t)] = Task().AddCorrelationRules(m_client, rules, ids, 100);
        });
    start.CountDown();
    for (std::thread& t : threads) t.join();
    // Exactly three batches fit, in whichever order the threads run. This holds only if counting
    // and storing happen as one step under the lock: otherwise two threads could both see 200
    // stored rules and both add, ending at 400.
    EXPECT_EQ(std::count(results.begin(), results.end(), FM_OK), 3);
    EXPECT_EQ(std::count(results.begin(), results.end(), FM_COR_RULE_OVER_LIMIT), 1);
    EXPECT_EQ(Store().getRuleCount(), 300);
}

// Adds from several threads while the MO-delete thread removes an NE's rules: the store ends whole.
TEST_F(UserRulesTest, DelMoRunsBesideAdds) {
    StartTask();
    Latch start(1);
    std::thread adder([&] {
        start.Wait();
        for (int i = 0; i < 20; ++i) {
            std::list<CorrelateRule_t> rules{MakeRule(MoRuleText({"NE=1,Board=1"})),
                                             MakeRule(MoRuleText({"NE=2"}))};
            std::list<int32_t> ids;
            // At most 40 rules are added in all, far from the limit, so the limit cannot get in
            // the way here.
            Task().AddCorrelationRules(m_client, rules, ids, 2);
        }
    });
    std::thread deleter([&] {
        start.Wait();
        // How many rules a pass finds depends on timing, so its result is not checked.
        for (int i = 0; i < 20; ++i) Task().delMo("1001");
    });
    start.CountDown();
    adder.join();
    deleter.join();
    // The deleter may have finished before the last adds. This call after both joins removes the
    // NE=1 rules that are left and makes the end state the same for any interleaving.
    EXPECT_EQ(Task().delMo("1001"), FM_OK);
    std::list<CorrelateRule_t> rules;
    Task().QueryCorrelationRules(rules);
    // Twenty rounds with one NE=2 rule each; a lower number would mean that a concurrent delete
    // had taken or lost a rule it should not touch.
    EXPECT_EQ(rules.size(), 20u) << "every NE=2 rule stays";
    for (const CorrelateRule_t& rule : rules) EXPECT_EQ(rule.ruleText, MoRuleText({"NE=2"}));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
