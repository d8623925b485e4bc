#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fm_common/comment_changed_event.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/norv_setting_op.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"

namespace Norvfm {
namespace test {
namespace {

using LockCall = int (CAlmOperateTask::*)(const ClientOPInfo_t&, const std::list<int32_t>&, FailMap_t&,
                                          unsigned int&) const;

// One direction of the lock: the operation, its event type and its own traces.
struct Direction {
    const char* name;
    LockCall call;
    int eventType;
    bool locksLists;
    const char* disabledTrace;
    const char* resultTrace;
};

const Direction kLock{
    "Lock",
    &CAlmOperateTask::lockAlmList,
    4,
    true,
    "CAlmOperateTask::lockAlmList  function is not enable.pl confige setting to  enable the func.",
    "CAlmOperateTask::lockAlmList: CAlarmListMgr::lockAlmList return 33000, input size:3, output size:5"};
const Direction kUnlock{
    "Unlock",
    &CAlmOperateTask::unlockAlmList,
    5,
    false,
    "CAlmOperateTask::unlockAlmList  function is not enable.pl confige setting to  enable the func.",
    "CAlmOperateTask::unlockAlmList: CAlarmListMgr::unlockAlmList return 33000, input size:3, output size:5"};

struct ListEvent {
    int type;
    int32_t listId;
    int32_t logType;
    bool operator==(const ListEvent& other) const {
        return type == other.type && listId == other.listId && logType == other.logType;
    }
};

class AlarmListLockTest : public OperateTaskTest, public ::testing::WithParamInterface<Direction> {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        ASSERT_EQ(Task().Init(), FM_OK);
        m_client = MakeClient("alice");
        // Three lists, five alarms: list 10 holds 1 and 2, list 20 holds 3, list 30 holds 4 and 5.
        const int32_t lists[] = {10, 10, 20, 30, 30};
        for (int32_t logId = 1; logId <= 5; ++logId) AddAlarm(logId)->listId = lists[logId - 1];
    }

    // Puts the lists in the state the direction starts from.
    void Prepare(const Direction& d) {
        if (d.locksLists) return;
        AlmList affected;
        FailMap_t failMap;
        ASSERT_EQ(Store().lockAlmList({10, 20, 30}, affected, failMap), FM_OK);
    }

    int Call(const Direction& d, const std::list<int32_t>& ids, FailMap_t& failMap, unsigned int& count) {
        return (Task().*d.call)(m_client, ids, failMap, count);
    }

    // The list events sent, in order; every one through the task's supplier under the lock's caller.
    std::vector<ListEvent> ListEvents() {
        std::vector<ListEvent> seen;
        for (const SentEvent& sent : CCommonEventSender::instance()->SentEvents()) {
            EXPECT_EQ(sent.caller, "CAlmOperateTask::notifyChangeLockIdentifier");
            EXPECT_EQ(sent.proxy, CAlmOperateTaskPeer::Supplier(Task()));
            EXPECT_EQ(sent.event.getPartition(), 0);
            EXPECT_EQ(sent.event.getSourceClass(), "MyCommentChangedSourceClass");
            EXPECT_EQ(sent.event.getEventType(), "CommentChangedEvent");
            const CCommentChangedEvent event(sent.event);
            seen.push_back({event.getType(), event.getlCsn(), event.getlLogType()});
        }
        return seen;
    }

    ClientOPInfo_t m_client;
};

TEST_P(AlarmListLockTest, AnnouncesEveryAffectedAlarmWithItsListId) {
    const Direction& d = GetParam();
    Prepare(d);
    FailMap_t failMap;
    unsigned int count = 17;
    EXPECT_EQ(Call(d, {10, 20, 30}, failMap, count), FM_OK);
    EXPECT_TRUE(failMap.empty());
    EXPECT_EQ(count, 17u);
    for (int32_t list : {10, 20, 30}) EXPECT_EQ(Store().IsListLocked(list), d.locksLists) << list;
    const int t = d.eventType;
    EXPECT_EQ(ListEvents(),
              (std::vector<ListEvent>{{t, 10, 1}, {t, 10, 1}, {t, 20, 1}, {t, 30, 1}, {t, 30, 1}}));
    EXPECT_TRUE(Traced(3, d.resultTrace));
    EXPECT_TRUE(Traced(2, "CAlmOperateTask::notifyChangeLockIdentifier, count:5"));
}

TEST_P(AlarmListLockTest, SwitchedOffDoesNothing) {
    const Direction& d = GetParam();
    Prepare(d);
    const size_t storeCalls = Journal("CurAlmMgr::").size();
    CNorvSettingOP::instance()->setAlmListLockFunc(false);
    FailMap_t failMap;
    unsigned int count = 3;
    EXPECT_EQ(Call(d, {10, 20}, failMap, count), FM_LOCK_FUNC_DISABLED);
    EXPECT_TRUE(Traced(5, d.disabledTrace));
    EXPECT_EQ(Journal("CurAlmMgr::").size(), storeCalls);
    EXPECT_TRUE(CCommonEventSender::instance()->SentEvents().empty());
    EXPECT_TRUE(failMap.empty());
    EXPECT_EQ(count, 3u);
}

TEST_P(AlarmListLockTest, AListAlreadyInItsStateAffectsNoAlarm) {
    const Direction& d = GetParam();
    Prepare(d);
    FailMap_t failMap;
    unsigned int count = 0;
    ASSERT_EQ(Call(d, {20}, failMap, count), FM_OK);
    CCommonEventSender::instance()->ClearSentEvents();
    EXPECT_EQ(Call(d, {20}, failMap, count), FM_OK);
    EXPECT_TRUE(failMap.empty());
    EXPECT_TRUE(ListEvents().empty());
    EXPECT_TRUE(Traced(2, "CAlmOperateTask::notifyChangeLockIdentifier, count:0"));
}

TEST_P(AlarmListLockTest, UnknownListsAreFiledAndTheOthersAnnounced) {
    const Direction& d = GetParam();
    Prepare(d);
    FailMap_t failMap;
    unsigned int count = 2;
    EXPECT_EQ(Call(d, {20, 99}, failMap, count), FM_HOK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {99}}}));
    EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{d.eventType, 20, 1}}));
    EXPECT_EQ(count, 2u);
}

TEST_P(AlarmListLockTest, AFailedEventLeavesTheOthersAndTheResult) {
    const Direction& d = GetParam();
    Prepare(d);
    CCommonEventSender::Install(std::make_unique<ThrowingEventSender>(std::vector<int>{2}));
    FailMap_t failMap;
    unsigned int count = 0;
    EXPECT_EQ(Call(d, {10, 20, 30}, failMap, count), FM_OK);
    EXPECT_EQ(TraceCount(5, "CAlmOperateTask::notifyChangeLockIdentifier send event, throw some exception!"),
              1u);
    const int t = d.eventType;
    EXPECT_EQ(ListEvents(), (std::vector<ListEvent>{{t, 10, 1}, {t, 20, 1}, {t, 30, 1}, {t, 30, 1}}));
    for (int32_t list : {10, 20, 30}) EXPECT_EQ(Store().IsListLocked(list), d.locksLists) << list;
}

TEST_P(AlarmListLockTest, WithoutASupplierNothingIsSent) {
    const Direction& d = GetParam();
    Prepare(d);
    CAlmOperateTask::Destroy();  // a fresh task has no supplier until Init
    FailMap_t failMap;
    unsigned int count = 0;
    EXPECT_EQ(Call(d, {10}, failMap, count), FM_OK);
    EXPECT_EQ(TraceCount(5, "CAlmOperateTask::notifyChangeLockIdentifier doPushEvent Error."), 2u);
    EXPECT_TRUE(CCommonEventSender::instance()->SentEvents().empty());
}

TEST_P(AlarmListLockTest, AStoreExceptionIsCaught) {
    const Direction& d = GetParam();
    struct ThrowingLists : CurAlmMgr {
        int32_t lockAlmList(std::list<int32_t>, AlmList&, FailMap_t&) override {
            throw std::runtime_error("down");
        }
        int32_t unlockAlmList(std::list<int32_t>, AlmList&, FailMap_t&) override {
            throw std::runtime_error("down");
        }
    };
    CurAlmMgr::Install(std::make_unique<ThrowingLists>());
    FailMap_t failMap;
    unsigned int count = 0;
    EXPECT_EQ(Call(d, {10}, failMap, count), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, std::string("CAlmOperateTask::") + (d.locksLists ? "lock" : "unlock") +
                              "AlmList: unknown exception caught"));
    EXPECT_TRUE(CCommonEventSender::instance()->SentEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(Directions, AlarmListLockTest, ::testing::Values(kLock, kUnlock),
                         CaseName<Direction>);

// The announcement itself: the count rule over the alarms announced, and the types it takes.
struct NotifyCase {
    const char* name;
    int type;
    std::vector<int> failingSends;
    long expected;
    size_t sent;
};

class NotifyChangeLockTest : public OperateTaskTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(NotifyChangeLockTest, CountsTheAlarmsAnnounced) {
    const NotifyCase& c = GetParam();
    ASSERT_EQ(Task().Init(), FM_OK);
    CCommonEventSender::Install(std::make_unique<ThrowingEventSender>(c.failingSends));
    AlmList alarms{Record(1, "1001"), Record(2, "1001"), Record(3, "1001")};
    EXPECT_EQ(CAlmOperateTaskPeer::NotifyChangeLockIdentifier(Task(), alarms, c.type), c.expected);
    EXPECT_EQ(CCommonEventSender::instance()->SentEvents().size(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotifyChangeLockTest,
    ::testing::Values(NotifyCase{"AllSent", 4, {}, FM_OK, 3}, NotifyCase{"OneThrows", 5, {2}, FM_HOK, 2},
                      NotifyCase{"AllThrow", 4, {1, 2, 3}, FM_FAIL, 0},
                      NotifyCase{"ManualNotificationTypeRefused", 3, {}, FM_PARA_ERROR, 0}),
    CaseName<NotifyCase>);

TEST_F(OperateTaskTest, WithoutASupplierTheAlarmsStillCountAsAnnounced) {
    AlmList alarms{Record(1, "1001"), Record(2, "1001")};
    EXPECT_EQ(CAlmOperateTaskPeer::NotifyChangeLockIdentifier(Task(), alarms, 5), FM_OK);
    EXPECT_TRUE(CCommonEventSender::instance()->SentEvents().empty());
}

TEST_F(OperateTaskTest, AnEmptyAlarmHandleIsNotAnnounced) {
    ASSERT_EQ(Task().Init(), FM_OK);
    AlmList alarms{Record(1, "1001"), AlmPtr()};
    EXPECT_EQ(CAlmOperateTaskPeer::NotifyChangeLockIdentifier(Task(), alarms, 4), FM_HOK);
    EXPECT_EQ(CCommonEventSender::instance()->SentEvents().size(), 1u);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
