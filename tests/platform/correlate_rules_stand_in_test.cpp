// The parts of the user-rule stand-ins the rule tests rely on: the rule text, the FDN parent test
// and the store's ids.
#include <gtest/gtest.h>

#include <list>
#include <ostream>
#include <string>

#include "fm_client/product_customize.h"
#include "fm_common/alm_valid_check.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_common/rule_text.h"
#include "fm_moresource/fdn_splitter.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

struct TextCase {
    const char* name;
    std::string text;
    bool parses;
    // A condition without an fdn leaves nothing after the colon: kind 1 alone becomes "1:;".
    std::string conditions;  // "kind:fdn;..." when it parses
};

class RuleTextTest : public HostTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RuleTextTest, ParsesRulesOnly) {
    const TextCase& c = GetParam();
    // The condition put in beforehand shows that parsing appends to the list. It is popped again
    // below, so the text compared holds only what this call added.
    std::list<RuleCondition_t> conditions{{9, "kept"}};
    EXPECT_EQ(host::ParseRuleText(c.text, conditions), c.parses);
    std::string seen;
    conditions.pop_front();
    for (const RuleCondition_t& condition : conditions)
        seen += std::to_string(condition.kind) + ":" + condition.fdn + ";";
    EXPECT_EQ(seen, c.conditions) << "a text that does not parse adds nothing";
}

// KindMissing has a valid condition before the bad one and still expects no conditions, so nothing
// may be handed over until the whole text has passed. NoCondition is the opposite edge: a rule
// without conditions parses and adds nothing. The kind must be a complete number that fits: "2x"
// fails for its tail, 99999999999 for its size.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleTextTest,
    ::testing::Values(
        TextCase{"TwoConditions",
                 "<rule><condition kind=\"2\" fdn=\"NE=1,Board=2\"/><condition kind=\"1\"/></rule>", true,
                 "2:NE=1,Board=2;1:;"},
        TextCase{"NoCondition", "<rule/>", true, ""},
        TextCase{"NotXml", "<rule><condition kind=\"2\"", false, ""},
        TextCase{"OtherRoot", "<filter><condition kind=\"2\" fdn=\"NE=1\"/></filter>", false, ""},
        TextCase{"KindNotANumber", "<rule><condition kind=\"2x\" fdn=\"NE=1\"/></rule>", false, ""},
        TextCase{"KindMissing", "<rule><condition kind=\"2\"/><condition fdn=\"NE=1\"/></rule>", false, ""},
        TextCase{"KindOutOfRange", "<rule><condition kind=\"99999999999\"/></rule>", false, ""},
        TextCase{"Empty", "", false, ""}),
    CaseName<TextCase>);

// The parent is given as an oid and looked up, the child as an FDN. includeSelf matters only when
// the child is the parent's own FDN.
struct ParentCase {
    const char* name;
    std::string parentOid;
    std::string child;
    bool includeSelf;
    bool under;
};

class FdnParentTest : public HostTest, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(FdnParentTest, ChildLiesUnderTheParentsFdn) {
    const ParentCase& c = GetParam();
    // Only 1001 is mapped here, so 77 in UnknownParent has no FDN to compare with and nothing lies
    // under it.
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    EXPECT_EQ(CAlmValidCheck::isFdnParent(c.parentOid, c.child, c.includeSelf), c.under);
}

// NE=10 begins with the characters of NE=1 but is another element, so a plain prefix test is not
// enough: a splitter must follow the parent's text. With the parent NE=1, "NE=1,Board=2" has a
// comma there and passes, while "NE=10,Board=1" has a 0 and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, FdnParentTest,
    ::testing::Values(ParentCase{"Below", "1001", "NE=1,Board=2", true, true},
                      ParentCase{"ItselfIncluded", "1001", "NE=1", true, true},
                      ParentCase{"ItselfExcluded", "1001", "NE=1", false, false},
                      ParentCase{"BelowWithoutSelf", "1001", "NE=1,Board=2", false, true},
                      ParentCase{"LongerName", "1001", "NE=10", true, false},
                      ParentCase{"LongerNameBelow", "1001", "NE=10,Board=1", true, false},
                      ParentCase{"Above", "1001", "NE", true, false},
                      ParentCase{"UnknownParent", "77", "NE=1", true, false},
                      ParentCase{"EmptyParent", "", "", true, false}),
    CaseName<ParentCase>);

// The splitter is an argument, so no fixture is needed. The same child text counts as below the
// parent only when the character after NE=1 is the splitter asked for; an empty parent covers
// nothing.
TEST(FdnLiesUnderTest, FollowsTheSplitter) {
    EXPECT_TRUE(host::FdnLiesUnder("NE=1", "NE=1;Board=2", ';'));
    EXPECT_FALSE(host::FdnLiesUnder("NE=1", "NE=1,Board=2", ';'));
    EXPECT_FALSE(host::FdnLiesUnder("", "NE=1", ','));
}

class RuleStoreTest : public HostTest {};

TEST_F(RuleStoreTest, IdsRiseAndAreNeverGivenTwice) {
    CCorRuleLog& store = *CCorRuleLog::instance();
    const int32_t seeded = store.SeedRule(CorrelateRule_t{});
    const int32_t a = store.AllocateID();
    EXPECT_GT(a, seeded);
    CorrelateRule_t rule;
    // A new rule must carry an id that AllocateID gave out; AddRules checks this, as the refusal
    // further down shows.
    rule.ruleId.setAdvRuleID(a);
    std::list<CorrelateRule_t> rules{rule};
    std::list<int32_t> ids;
    std::list<CorrelateRule_t> toRegister;
    FailMap_t failures;
    EXPECT_EQ(store.AddRules(rules, ids, toRegister, failures), FM_OK);
    EXPECT_EQ(store.DelRules({a}, failures), FM_OK);
    EXPECT_GT(store.AllocateID(), a) << "a deleted rule's id is not given again";

    // An id the store never gave, or one it holds, is refused.
    CorrelateRule_t foreign;
    foreign.ruleId.setAdvRuleID(5000);
    // The second entry starts as a copy of the first rule and then gets the seeded id, which the
    // store still holds.
    std::list<CorrelateRule_t> more{foreign, rules.front()};
    more.back().ruleId.setAdvRuleID(seeded);
    EXPECT_EQ(store.AddRules(more, ids, toRegister, failures), FM_PARA_ERROR);
    // Both ids are filed under one code in the order of the list. The exact match also shows that
    // the earlier successful calls filed nothing.
    EXPECT_EQ(failures, (FailMap_t{{FM_PARA_ERROR, {5000, seeded}}}));
    // Only the seeded rule is left: the first one added was deleted and the second list was
    // refused as a whole.
    EXPECT_EQ(store.getRuleCount(), 1);
}

TEST_F(RuleStoreTest, UnknownIdsAreFiled) {
    CCorRuleLog& store = *CCorRuleLog::instance();
    const int32_t id = store.SeedRule(CorrelateRule_t{});
    FailMap_t failures;
    std::list<CorrelateRule_t> found;
    // The known rule is still handed out although the result reports the unknown id.
    EXPECT_EQ(store.GetRulesByIds({id, 88}, found), FM_ID_NOT_EXIST);
    EXPECT_EQ(found.size(), 1u);
    CorrelateRule_t unknown;
    unknown.ruleId.setAdvRuleID(88);
    std::list<CorrelateRule_t> toRegister;
    EXPECT_EQ(store.UpdateRules({unknown}, toRegister, failures), FM_ID_NOT_EXIST);
    // One of the two ids exists, so it is deleted and the answer is FM_HOK, where the update with
    // no known id gave FM_ID_NOT_EXIST.
    EXPECT_EQ(store.DelRules({88, id}, failures), FM_HOK);
    // 88 appears twice because both calls add to the same map: once from the update, once from the
    // deletion.
    EXPECT_EQ(failures, (FailMap_t{{FM_ID_NOT_EXIST, {88, 88}}}));
    EXPECT_EQ(store.getRuleCount(), 0);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
