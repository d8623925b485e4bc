#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FM.hh"
#include "call_journal.h"
#include "em_client/event_base.h"
#include "fm_client/alm_info_notify.h"
#include "fm_client/fm_name_value_event.h"
#include "fm_common/client_mgr.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_realstatistic/real_stat_evt_send_task.h"
#include "fmdb_fm/intermittent_count_operator.h"
#include "fmtask/result_codes.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"
#include "support/anys.h"
#include "support/cases.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

class SysMaintainResourceTest : public HostTest {
  protected:
    static int Notify(int32_t operationId) {
        CAlmInfoNotify notify;
        notify.setOperationID(operationId);
        Norvem::EventBase received = notify;
        return CSysMaintain::Instance()->ProcessSysEvent(received);
    }
    static bool AlarmLogBusy() { return CAlarmLogMgr::instance()->DeleteBusy(); }
    static bool EventLogBusy() { return CEventLogMgr::instance()->DeleteBusy(); }
};

struct ThresholdCase {
    const char* name;
    int32_t operationId;
    bool busyBefore;  // both logs' delete status before the event
    bool alarmLogBusy;
    bool eventLogBusy;
    const char* trace;  // null: none
};

class ThresholdExportTest : public SysMaintainResourceTest,
                            public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdExportTest, SetsTheDeleteStatusOfItsLogOnly) {
    const ThresholdCase& c = GetParam();
    if (c.busyBefore) {
        CAlarmLogMgr::instance()->SetDeleteStatusBusy();
        CEventLogMgr::instance()->SetDeleteStatusBusy();
    }
    EXPECT_EQ(Notify(c.operationId), FM_OK);
    EXPECT_EQ(AlarmLogBusy(), c.alarmLogBusy);
    EXPECT_EQ(EventLogBusy(), c.eventLogBusy);
    if (c.trace) {
        EXPECT_TRUE(Traced(2, c.trace));
    }
    EXPECT_TRUE(Traced(3, "CSysMaintain::ProcessThresholdExportEvent, operation id:[" +
                              std::to_string(c.operationId) + "]"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThresholdExportTest,
    ::testing::Values(ThresholdCase{"EventLogBusy", 40, false, false, true, "threshold event alarm busy."},
                      ThresholdCase{"EventLogIdle", 41, true, true, false, "threshold event alarm idle."},
                      ThresholdCase{"AlarmLogBusy", 42, false, true, false, "threshold history alarm busy."},
                      ThresholdCase{"AlarmLogIdle", 43, true, false, true, "threshold history alarm idle."},
                      ThresholdCase{"IdMapUpdateChangesNothing", 62, true, true, true, nullptr},
                      ThresholdCase{"OtherIdChangesNothing", 90, false, false, false, nullptr}),
    CaseName<ThresholdCase>);

class ThrowingAlarmLog : public CAlarmLogMgr {
  public:
    int32_t SetDeleteStatusBusy() override { throw std::runtime_error("log down"); }
};

TEST_F(SysMaintainResourceTest, AThrowingLogManagerIsAnExceptionPassedOn) {
    CAlarmLogMgr::Install(std::make_unique<ThrowingAlarmLog>());
    EXPECT_EQ(Notify(42), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "Process system event failed !"));
    EXPECT_TRUE(Traced(5, " Process fail ret: 33720"));
}

TEST_F(SysMaintainResourceTest, BrokenEventManagerLinkAsksForARefreshWhenThereIsAThread) {
    CSysMaintain::Instance()->ProcessEMBroken();   // no thread: nothing
    g_SMEvtProcessTask = new CSMEventProcessTask;  // deleted by the library's shutdown
    CSysMaintain::Instance()->ProcessEMBroken();
    EXPECT_TRUE(Eventually([] { return CFMClientMgr::instance()->RefreshCount() == 1; }));
}

// --- Pre-processing and oid-to-FDN events ---

using Pairs = std::vector<std::pair<std::string, std::string>>;

CORBA::Any PairsAny(const Pairs& pairs) {
    FM::FMNameValueSeq seq;
    seq.length(static_cast<CORBA::ULong>(pairs.size()));
    for (CORBA::ULong i = 0; i < seq.length(); ++i) {
        seq[i].name = pairs[i].first.c_str();
        seq[i].value = pairs[i].second.c_str();
    }
    CORBA::Any any;
    any <<= seq;
    return any;
}

Norvem::EventBase NameValueEvent(const char* eventType, int type, const CORBA::Any& data) {
    FMNameValueEvent event;
    event.setEventType(eventType);
    event.setType(type);
    event.setFMNameValueSeq(data);
    return event;
}

int Dispatch(Norvem::EventBase received) {
    return CSysMaintain::Instance()->ProcessSysEvent(received);
}

std::map<int32_t, int32_t> StoredCounts() {
    return Norvfmdb::host::CIntermittentCountTable::instance()->counts();
}

std::vector<std::list<std::string>> ChangedOidLists() {
    return QVFMRealStatEvtSendTask::instance()->ChangedOidLists().Recent();
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct FmpreCase {
    const char* name;
    int type;
    Pairs pairs;
    std::map<int32_t, int32_t> stored;
    std::vector<std::string> traces;  // level 3
};

class FmpreEventTest : public SysMaintainResourceTest, public ::testing::WithParamInterface<FmpreCase> {};

TEST_P(FmpreEventTest, StoresIntermittentCountsAsNumbersReadFromTheText) {
    const FmpreCase& c = GetParam();
    EXPECT_EQ(Dispatch(NameValueEvent("EventFmpreToFm", c.type, PairsAny(c.pairs))), FM_OK);
    EXPECT_EQ(StoredCounts(), c.stored);
    for (const std::string& trace : c.traces) EXPECT_TRUE(Traced(3, trace)) << trace;
    if (c.traces.empty()) {
        EXPECT_EQ(TraceCount(0, "CSysMaintain::ProcessFmpreEvent"), 0u);
        EXPECT_EQ(TraceCount(0, "CSysMaintain::ProcessIntermittentCountEvent"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FmpreEventTest,
    ::testing::Values(
        FmpreCase{
            "TextThatIsNoNumberIsIdZero",
            35,
            {{"12", "3"}, {"x", "5"}},
            {{12, 3}, {0, 5}},
            {"CSysMaintain::ProcessIntermittentCountEvent,lEvtType:35,lIntermittentId:12,lRepeatCount:3",
             "CSysMaintain::ProcessIntermittentCountEvent,lEvtType:35,lIntermittentId:0,lRepeatCount:5"}},
        FmpreCase{
            "SecondKindIsStoredAlike",
            36,
            {{" 7abc", "+9"}},
            {{7, 9}},
            {"CSysMaintain::ProcessIntermittentCountEvent,lEvtType:36,lIntermittentId:7,lRepeatCount:9"}},
        FmpreCase{"OverLongNumbersAreHeldInRange",
                  35,
                  {{"99999999999999999999", "-4294967296"}, {"2147483647", "-2147483648"}},
                  {{kMax, kMin}},
                  {"lIntermittentId:2147483647,lRepeatCount:-2147483648"}},
        FmpreCase{"LaterPairOfAnIdWins",
                  35,
                  {{"4", "1"}, {"4", "2"}},
                  {{4, 2}},
                  {"lIntermittentId:4,lRepeatCount:1", "lIntermittentId:4,lRepeatCount:2"}},
        FmpreCase{"TracedTypeTracesItsFirstPairOnly",
                  100,
                  {{"a", "b"}, {"c", "d"}},
                  {},
                  {"CSysMaintain::ProcessFmpreEvent,lEvtType:100,name:a,value:b"}},
        FmpreCase{"TracedTypeWithoutPairsTracesNothing", 100, {}, {}, {}},
        FmpreCase{"OtherTypeDoesNothing", 7, {{"1", "2"}}, {}, {}}),
    CaseName<FmpreCase>);

TEST_F(SysMaintainResourceTest, UnreadablePairsAreTracedAndNotPassedOn) {
    struct Case {
        const char* eventType;
        const char* trace;
    };
    const Case cases[] = {
        {"EventFmpreToFm", "CSysMaintain::ProcessFmpreEvent, data convert error!"},
        {"OID_FDN_RELATION_CHANGE", "CSysMaintain::ProcessOid2FdnChange, data convert error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventType);
        TraceClient::ClearSink();
        EXPECT_EQ(Dispatch(NameValueEvent(c.eventType, 35, LongAny(12))), FM_OK);
        EXPECT_EQ(Dispatch(NameValueEvent(c.eventType, 35, CORBA::Any())), FM_OK);
        EXPECT_EQ(TraceCount(5, c.trace), 2u);
        EXPECT_FALSE(Traced(5, " Process fail ret:"));
    }
    EXPECT_TRUE(StoredCounts().empty());
    EXPECT_TRUE(ChangedOidLists().empty());
}

class ThrowingCountTable : public Norvfmdb::host::CIntermittentCountTable {
  public:
    int32_t store(int32_t, int32_t) override { throw std::runtime_error("db down"); }
};

TEST_F(SysMaintainResourceTest, AThrowingCountStoreIsAnExceptionOfTheDispatcher) {
    Norvfmdb::host::CIntermittentCountTable::Install(std::make_unique<ThrowingCountTable>());
    EXPECT_EQ(Dispatch(NameValueEvent("EventFmpreToFm", 35, PairsAny({{"1", "2"}}))), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "Process system event failed !"));
}

TEST_F(SysMaintainResourceTest, ChangedOidsGoToTheRealTimeStatisticsInOrder) {
    EXPECT_EQ(Dispatch(NameValueEvent("OID_FDN_RELATION_CHANGE", 0, PairsAny({{"102", "x"}, {"101", "y"}}))),
              FM_OK);
    EXPECT_EQ(Dispatch(NameValueEvent("OID_FDN_RELATION_CHANGE", 0, PairsAny({}))), FM_OK);
    EXPECT_EQ(ChangedOidLists(), (std::vector<std::list<std::string>>{{"102", "101"}, {}}));
    EXPECT_TRUE(Traced(3, "CSysMaintain::ProcessOid2FdnChange eventType:OID_FDN_RELATION_CHANGE"));
    EXPECT_TRUE(Traced(5, "CSysMaintain::ProcessOid2FdnChange,oid: 102"));
    EXPECT_TRUE(Traced(5, "CSysMaintain::ProcessOid2FdnChange,oid: 101"));
}

TEST_F(SysMaintainResourceTest, OidChangeOfAnotherEventTypeChangesNothing) {
    Norvem::EventBase received = NameValueEvent("EventFmpreToFm", 0, PairsAny({{"101", "y"}}));
    EXPECT_EQ(CSysMaintainPeer::Oid2FdnChange(received), FM_OK);
    EXPECT_TRUE(Traced(3, "CSysMaintain::ProcessOid2FdnChange eventType:EventFmpreToFm"));
    EXPECT_TRUE(ChangedOidLists().empty());
}

class ThrowingRealStat : public QVFMRealStatEvtSendTask {
  public:
    int32_t setChangeOid2FdnFlag(const std::list<std::string>&) override { throw std::runtime_error("down"); }
};

TEST_F(SysMaintainResourceTest, AThrowingStatisticsTaskIsCaughtByTheOidHandler) {
    QVFMRealStatEvtSendTask::Install(std::make_unique<ThrowingRealStat>());
    EXPECT_EQ(Dispatch(NameValueEvent("OID_FDN_RELATION_CHANGE", 0, PairsAny({{"101", "y"}}))), FM_OK);
    EXPECT_TRUE(Traced(5, "CSysMaintain::ProcessOid2FdnChange,receive event failed."));
    EXPECT_FALSE(Traced(5, "Process system event failed !"));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
