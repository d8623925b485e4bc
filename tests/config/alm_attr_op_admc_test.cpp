/*
 * Checks how CAlmAttrOP changes the ADMC rules and answers a few configuration queries, using host
 * objects that can be told to fail. SetUp installs subclasses of the rule store, the string map
 * and the event log; each overridden method goes through one shared fault plan, which lets the
 * base call through or plays a scripted code or exception. A table drives manageADMCConfig: a row
 * fills the stores, and one test body compares the result, the store call, the name lookups, the
 * remaining rules, the audit record and the trace. Single tests then cover exceptions, the
 * queries, and two methods that do nothing.
 */
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common_client/norv_msg.h"
#include "config/alm_attr_op_fixture.h"
#include "em_client/event_base.h"
#include "fm_business/admc_config_mgr.h"
#include "fm_common/fm_audit.h"
#include "fm_common/rec_string_map.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"

namespace Norvfm {
namespace test {
namespace {

constexpr long kAdd = CAlmAttrOP::ADD_SINGLE_ADMC_CONFIG;
constexpr long kOther = 112;  // any type the store interprets
// The first two differ only in the second number, so a store that matched on the first alone would
// remove too much when asked for 5,2.
const AlarmInfo_t kStored1{5, 1};
const AlarmInfo_t kStored2{5, 2};
const AlarmInfo_t kStored3{6, 3};

// A method is scripted by the exact string passed to Play, so that string and the one a test gives
// to Answer or Throw must stay the same. The lambda holds the real base call, with its class named
// so that the override does not call itself.
class FaultyADMCConfigMgr : public CADMCConfigMgr {
  public:
    explicit FaultyADMCConfigMgr(const FaultPlan& plan) : m_plan(plan) {}
    int32_t getADMCRules(std::list<AlarmInfo_t>& alarms) const override {
        return m_plan.Play("CADMCConfigMgr::getADMCRules",
                           [&] { return CADMCConfigMgr::getADMCRules(alarms); });
    }
    int32_t manageADMCConfig(long opType, const std::list<AlarmInfo_t>& alarms,
                             AlmFailMap_t& failMap) const override {
        return m_plan.Play("CADMCConfigMgr::manageADMCConfig",
                           [&] { return CADMCConfigMgr::manageADMCConfig(opType, alarms, failMap); });
    }

  private:
    // Held by reference, so a fault scripted after SetUp still takes effect; the plan must outlive
    // the installed object.
    const FaultPlan& m_plan;
};

// Both overrides fill an output argument, so the base call matters here for more than its return
// code.
class FaultyRecStringMap : public CRecStringMap {
  public:
    explicit FaultyRecStringMap(const FaultPlan& plan) : m_plan(plan) {}
    int32_t GetAlmLevelCfg(std::vector<std::string>& levels) override {
        return m_plan.Play("CRecStringMap::GetAlmLevelCfg",
                           [&] { return CRecStringMap::GetAlmLevelCfg(levels); });
    }
    int32_t getAllLinkTypeInfo(std::map<ProductLinkType_t, std::string>& linkTypes) override {
        return m_plan.Play("CRecStringMap::getAllLinkTypeInfo",
                           [&] { return CRecStringMap::getAllLinkTypeInfo(linkTypes); });
    }

  private:
    const FaultPlan& m_plan;
};

// Can fail only the event log's limit, which is enough to test a query that breaks off among its
// three reads.
class FaultyEventLog : public CEventLogMgr {
  public:
    explicit FaultyEventLog(const FaultPlan& plan) : m_plan(plan) {}
    int32_t getUpperLimit() override {
        return m_plan.Play("CEventLogMgr::getUpperLimit", [&] { return CEventLogMgr::getUpperLimit(); });
    }

  private:
    const FaultPlan& m_plan;
};

class AdmcTest : public AttrOpTest {
  protected:
    void SetUp() override {
        // The base runs first, so nothing it installs can replace the objects installed below.
        AttrOpTest::SetUp();
        CADMCConfigMgr::Install(std::make_unique<FaultyADMCConfigMgr>(Faults()));
        CRecStringMap::Install(std::make_unique<FaultyRecStringMap>(Faults()));
        CEventLogMgr::Install(std::make_unique<FaultyEventLog>(Faults()));
        // Supplies the operation text that the audit checks expect as the record's description.
        NorvMsg::instance()->SetMsg("/fmAuditInfo/OperationTypeList/Update_ADMC_Config", "OperationViewDesc",
                                    "Update_ADMC_Config");
    }

    static CADMCConfigMgr& Rules() { return *CADMCConfigMgr::instance(); }
    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }
    // Gives the alarm experience an entry for the type, which is what lets the first type of an
    // add pass the conflict check.
    static void Know(const AlarmInfo_t& type) { ExpStore().Put(Exp(type)); }
};

// --- manageADMCConfig ---

// A row: what the host holds and is given, and what comes out. The setters name the fields, so a
// row says only what differs from an empty request of another operation type that succeeds.
struct AdmcCase {
    explicit AdmcCase(const char* caseName) : name(caseName) {}

    const char* name;
    long opType = kOther;
    std::list<AlarmInfo_t> listed;
    std::vector<AlarmInfo_t> stored;
    int32_t rulesRead = 0;                                 // the read's scripted answer; 0: it succeeds
    std::vector<AlarmInfo_t> known;                        // types the alarm experience knows
    std::vector<std::pair<AlarmInfo_t, int32_t>> failing;  // types the store files, with their codes
    int32_t result = FM_OK;
    // False means that the operation must answer without reaching the store's manageADMCConfig at
    // all.
    bool storeCalled = false;
    bool audited = false;
    // The number of listed types, or of stored types when the list is empty: an empty request over
    // three stored rules is audited as 3.
    uint32_t count = 0;
    uint32_t failedCount = 0;
    // The first type concerned, as two numbers with a comma: the first listed one, or the first
    // stored one for an empty list.
    std::wstring detail;
    std::vector<AlarmInfo_t> nameLookups;  // alarm types asked of the experience, in order
    std::vector<AlarmInfo_t> storedAfter;
    int traceLevel = 0;
    // Null skips the trace check for the row.
    const char* trace = nullptr;

    // The comma operator does the assignment and then yields *this, so the setters chain within
    // one expression.
    AdmcCase& Op(long type) { return opType = type, *this; }
    AdmcCase& Listed(std::list<AlarmInfo_t> types) { return listed = std::move(types), *this; }
    AdmcCase& Stored(std::vector<AlarmInfo_t> types) { return stored = std::move(types), *this; }
    AdmcCase& RulesRead(int32_t code) { return rulesRead = code, *this; }
    AdmcCase& Known(std::vector<AlarmInfo_t> types) { return known = std::move(types), *this; }
    AdmcCase& Failing(std::vector<std::pair<AlarmInfo_t, int32_t>> types) {
        return failing = std::move(types), *this;
    }
    AdmcCase& Gives(int32_t code, bool callsStore) { return result = code, storeCalled = callsStore, *this; }
    AdmcCase& Audit(uint32_t items, uint32_t failed, std::wstring text) {
        return audited = true, count = items, failedCount = failed, detail = std::move(text), *this;
    }
    AdmcCase& Asks(std::vector<AlarmInfo_t> types) { return nameLookups = std::move(types), *this; }
    AdmcCase& Leaves(std::vector<AlarmInfo_t> types) { return storedAfter = std::move(types), *this; }
    AdmcCase& Traces(int level, const char* text) { return traceLevel = level, trace = text, *this; }
};

class ManageTest : public AdmcTest, public ::testing::WithParamInterface<AdmcCase> {};

TEST_P(ManageTest, ResultStoreAndAudit) {
    const AdmcCase& c = GetParam();
    for (const AlarmInfo_t& type : c.stored) Rules().Put(type);
    for (const AlarmInfo_t& type : c.known) Know(type);
    for (const auto& failing : c.failing) Rules().FailManage(failing.first, failing.second);
    // Scripted only for a nonzero code, so the other rows use the real read.
    if (c.rulesRead != 0) Faults().Answer("CADMCConfigMgr::getADMCRules", c.rulesRead);
    AlmFailMap_t failMap;

    EXPECT_EQ(Op().manageADMCConfig(Client(), c.opType, c.listed, failMap), c.result);

    const std::vector<host::ADMCCall> calls = Rules().Calls();
    // An assertion rather than an expectation, because the lines below index calls[0].
    ASSERT_EQ(calls.size(), c.storeCalled ? 1u : 0u);
    if (c.storeCalled) {
        EXPECT_EQ(calls[0].opType, c.opType);
        // The store must get the whole list in its original order, including types it will go on
        // to file as failed.
        EXPECT_EQ(calls[0].alarms, std::vector<AlarmInfo_t>(c.listed.begin(), c.listed.end()));
    }
    // Builds the expected journal lines: the type 1,1 becomes "CAlarmExpOperator::getAlarmName
    // 1,1". Comparing the full list also catches a lookup too many, such as one for the second
    // type.
    std::vector<std::string> lookups;
    for (const AlarmInfo_t& type : c.nameLookups)
        lookups.push_back("CAlarmExpOperator::getAlarmName " + std::to_string(type.GroupID) + "," +
                          std::to_string(type.AlarmID));
    EXPECT_EQ(Journal("CAlarmExpOperator::getAlarmName"), lookups);
    EXPECT_EQ(Rules().Stored(), c.storedAfter);

    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), c.audited ? 1u : 0u);
    if (c.audited) {
        EXPECT_EQ(audits[0].form, "scope");
        EXPECT_EQ(audits[0].key, "Update_ADMC_Config");
        EXPECT_EQ(audits[0].kind, 11);
        EXPECT_EQ(audits[0].user, "alice");
        EXPECT_EQ(audits[0].description, L"Update_ADMC_Config");
        EXPECT_EQ(audits[0].itemCount, c.count);
        EXPECT_TRUE(audits[0].resultSet);
        // The audit must carry the same code that the caller received.
        EXPECT_EQ(audits[0].result, c.result);
        EXPECT_EQ(audits[0].failedCount, c.failedCount);
        EXPECT_EQ(audits[0].detail, c.detail);
    }
    if (c.trace) {
        EXPECT_TRUE(Traced(c.traceLevel, c.trace)) << c.trace;
    }
}

// Expected for an empty request when nothing is stored, for an add as for another operation; it
// answers FM_OK without store call or audit.
const char* const kClear = "CAlmAttrOP::manageADMCConfig ADMC rules already clear";
const char* const kEmptyAdd =
    "CAlmAttrOP::manageADMCConfig: ADD_SINGLE_ADMC_CONFIG operation, almInfoList should not be empty.";
const char* const kConflict = "CAlmAttrOP::manageADMCConfig ADMC rule conflict with Exp.";
const std::vector<AlarmInfo_t> kThreeStored{kStored1, kStored2, kStored3};

// An add checks only its first type against the experience: {kA, kB} with only kB known is
// refused, with 2 of 2 failed, while with only kA known both are stored. An empty add over stored
// rules is refused, but another operation passes the empty list on to the store. Failures count
// per type, not per code: of three types, two under FM_PARA_ERROR give 2 failed and FM_HOK, with
// kC stored. When both of two types fail, the result is FM_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManageTest,
    ::testing::Values(
        AdmcCase("Add_EmptyNothingStored_AlreadyClear")
            .Op(kAdd)
            .Gives(FM_OK, false)
            .Traces(TRACE_PROGRESS, kClear),
        AdmcCase("Other_EmptyNothingStored_AlreadyClear").Gives(FM_OK, false).Traces(TRACE_PROGRESS, kClear),
        AdmcCase("EmptyList_RulesReadFails_ItsCodeNoAudit")
            .Stored(kThreeStored)
            .RulesRead(FM_DB_CONNECT_FAIL)
            .Gives(FM_DB_CONNECT_FAIL, false)
            .Leaves(kThreeStored)
            .Traces(TRACE_ERROR, "CAlmAttrOP::manageADMCConfig getADMCRules fail,ret: 33038"),
        AdmcCase("Add_EmptyWithThreeStored_RefusedAllFailed")
            .Op(kAdd)
            .Stored(kThreeStored)
            .Gives(FM_FAIL, false)
            .Audit(3, 3, L"5,1")
            .Leaves(kThreeStored)
            .Traces(TRACE_ERROR, kEmptyAdd),
        AdmcCase("Add_FirstUnknown_ConflictSecondUntested")
            .Op(kAdd)
            .Listed({kA, kB})
            .Known({kB})
            .Gives(FM_ADMC_EXP_CONFLICT, false)
            .Audit(2, 2, L"1,1")
            .Asks({kA})
            .Traces(TRACE_ERROR, kConflict),
        AdmcCase("Add_FirstKnown_SecondUncheckedAndStored")
            .Op(kAdd)
            .Listed({kA, kB})
            .Stored(kThreeStored)
            .Known({kA})
            .Gives(FM_OK, true)
            .Audit(2, 0, L"1,1")
            .Asks({kA})
            .Leaves({kA, kB, kStored1, kStored2, kStored3}),
        AdmcCase("Other_EmptyWithThreeStored_StoreAuditsTheStoredCount")
            .Stored(kThreeStored)
            .Gives(FM_OK, true)
            .Audit(3, 0, L"5,1"),
        AdmcCase("Other_UnknownTypeGoesUnchecked")
            .Listed({kStored2})
            .Stored(kThreeStored)
            .Gives(FM_OK, true)
            .Audit(1, 0, L"5,2")
            .Leaves({kStored1, kStored3}),
        AdmcCase("Add_TwoTypesUnderOneCode_TwoFailed")
            .Op(kAdd)
            .Listed({kA, kB, kC})
            .Known({kA})
            .Failing({{kA, FM_PARA_ERROR}, {kB, FM_PARA_ERROR}})
            .Gives(FM_HOK, true)
            .Audit(3, 2, L"1,1")
            .Asks({kA})
            .Leaves({kC}),
        AdmcCase("Other_EveryTypeFiled_TheStoresResult")
            .Listed({kStored1, kStored2})
            .Stored(kThreeStored)
            .Failing({{kStored1, FM_REC_NOT_FOUND}, {kStored2, FM_PARA_ERROR}})
            .Gives(FM_FAIL, true)
            .Audit(2, 2, L"5,1")
            .Leaves(kThreeStored)),
    CaseName<AdmcCase>);

TEST_F(AdmcTest, StoreThrowingInsideTheAuditFailsEveryItem) {
    // Needed to reach the store: with kA unknown the add would end as a conflict before the
    // scripted throw.
    Know(kA);
    Faults().Throw("CADMCConfigMgr::manageADMCConfig");
    AlmFailMap_t failMap;

    EXPECT_EQ(Op().manageADMCConfig(Client(), kAdd, {kA, kB}, failMap), FM_EXCEPTION);

    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::manageADMCConfig, throw some exception!"));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
    EXPECT_EQ(audits[0].itemCount, 2u);
    // The exception left no list of failures to count, so both items of the request are reported
    // as failed.
    EXPECT_EQ(audits[0].failedCount, 2u);
}

TEST_F(AdmcTest, RulesReadThrowingIsAnsweredWithoutAudit) {
    Rules().Put(kStored1);
    Faults().Throw("CADMCConfigMgr::getADMCRules");
    AlmFailMap_t failMap;

    // The empty list is what makes the operation read the stored rules, and so meet the scripted
    // throw.
    EXPECT_EQ(Op().manageADMCConfig(Client(), kOther, {}, failMap), FM_EXCEPTION);

    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::manageADMCConfig, throw some exception!"));
    // The read comes before the audit starts, so this exception leaves no record, unlike one
    // thrown by the store.
    EXPECT_TRUE(Audits().empty());
    EXPECT_TRUE(Rules().Calls().empty());
    EXPECT_EQ(Rules().Stored(), std::vector<AlarmInfo_t>{kStored1});
}

// --- The configuration queries ---

TEST_F(AdmcTest, AlarmLogAttributeFillsTheLimitsInRecordOrder) {
    // Three different values, so that a limit written to the wrong field shows.
    CurAlmMgr::instance("tbl_cur_alm")->SetUpperLimit(11);
    CEventLogMgr::instance()->SetUpperLimit(22);
    CAlarmLogMgr::instance()->SetUpperLimit(33);
    AlarmLogAttributeImpl limits;

    EXPECT_EQ(Op().getAlarmLogAttribute(limits), FM_OK);

    EXPECT_EQ(limits.curAlarmUpperLimit, 11);
    EXPECT_EQ(limits.eventLogUpperLimit, 22);
    EXPECT_EQ(limits.alarmLogUpperLimit, 33);
}

TEST_F(AdmcTest, AlarmLogAttributeWithAThrowingStoreKeepsTheRecord) {
    Faults().Throw("CEventLogMgr::getUpperLimit");
    AlarmLogAttributeImpl limits;
    // Preset to values that no store holds, to show whether a failing query touched the record.
    limits.curAlarmUpperLimit = 1;
    limits.eventLogUpperLimit = 2;
    limits.alarmLogUpperLimit = 3;

    EXPECT_EQ(Op().getAlarmLogAttribute(limits), FM_EXCEPTION);

    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::getAlarmLogAttribute, throw some exception!"));
    // Even the field ahead of the failing one keeps its value, so the limits have to be collected
    // first and written only when all reads have succeeded.
    EXPECT_EQ(limits.curAlarmUpperLimit, 1);
    EXPECT_EQ(limits.eventLogUpperLimit, 2);
    EXPECT_EQ(limits.alarmLogUpperLimit, 3);
}

TEST_F(AdmcTest, AlmLevelCfgPassesTheTextsAndTheHostsResult) {
    FunctionTraceOn functionTrace;
    CRecStringMap::Instance()->SetAlmLevelTexts({"urgent", "serious", "light"});
    std::vector<std::string> levels;

    EXPECT_EQ(Op().GetAlmLevelCfg(levels), FM_OK);
    EXPECT_EQ(levels, (std::vector<std::string>{"urgent", "serious", "light"}));
    // Counted before the second call below, which would add its own enter and leave lines.
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::GetAlmLevelCfg enter"), 1u);
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::GetAlmLevelCfg leave"), 1u);

    // A failure code from the host goes back to the caller unchanged, unlike in GetLinkTypeCfg.
    Faults().Answer("CRecStringMap::GetAlmLevelCfg", FM_DB_CONNECT_FAIL);
    EXPECT_EQ(Op().GetAlmLevelCfg(levels), FM_DB_CONNECT_FAIL);
}

TEST_F(AdmcTest, AlmLevelCfgWithAThrowingHost) {
    Faults().Throw("CRecStringMap::GetAlmLevelCfg");
    std::vector<std::string> levels;

    EXPECT_EQ(Op().GetAlmLevelCfg(levels), FM_EXCEPTION);

    EXPECT_TRUE(Traced(TRACE_ERROR, "GetAlmLevelCfg, throw some exception!"));
}

TEST_F(AdmcTest, LinkTypeCfgPassesTheLinkTypesWhateverTheHostAnswers) {
    FunctionTraceOn functionTrace;
    // Keys share their first or second number with another key, so dropping either part would
    // merge two entries.
    const std::map<ProductLinkType_t, std::string> types{
        {{1, 2}, "fibre"}, {{1, 5}, "radio"}, {{3, 2}, "copper"}};
    CRecStringMap::Instance()->SetLinkTypes(types);
    // The scripted code replaces only the host's result. The map still arrives filled, and the
    // operation answers FM_OK instead of passing FM_FAIL on.
    Faults().Answer("CRecStringMap::getAllLinkTypeInfo", FM_FAIL);
    std::map<ProductLinkType_t, std::string> linkTypes;

    EXPECT_EQ(Op().GetLinkTypeCfg(linkTypes), FM_OK);

    EXPECT_EQ(linkTypes, types);
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::GetLinkTypeCfg enter"), 1u);
}

TEST_F(AdmcTest, LinkTypeCfgWithAThrowingHost) {
    Faults().Throw("CRecStringMap::getAllLinkTypeInfo");
    std::map<ProductLinkType_t, std::string> linkTypes;

    // An exception is not ignored the way a failure code is: it becomes FM_EXCEPTION.
    EXPECT_EQ(Op().GetLinkTypeCfg(linkTypes), FM_EXCEPTION);

    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::GetLinkTypeCfg, throw some exception!"));
}

TEST_F(AdmcTest, InitAndSendEventDoNothing) {
    // Function tracing is switched on so that the zero counts at the end mean something.
    FunctionTraceOn functionTrace;
    // Compared as a count before and after, so calls journaled earlier do not matter.
    const size_t callsBefore = host::CallJournal::instance()->Calls().size();
    Norvem::EventBase event;
    event.setEventType("anything");

    EXPECT_EQ(Op().init(), FM_OK);
    EXPECT_EQ(Op().sendEvent(event), FM_OK);

    EXPECT_EQ(host::CallJournal::instance()->Calls().size(), callsBefore) << "no host call";
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::init enter"), 0u);
    EXPECT_EQ(TraceCount(TRACE_DETAIL, "CAlmAttrOP::sendEvent enter"), 0u);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
