/*
 * Generates numbered alarm and event records, puts them on the input sides of the correlation
 * engines and checks by counting that they came out where they belong. Start applies settings
 * before it creates the correlation task, and Run then starts the receiver, feeds from a second
 * thread and polls until the end points have caught up with the feed. Source threads and the
 * persistence consumer share only atomic counters, while Summary combines these with totals held
 * by process-wide singletons. Those totals must begin at zero for the comparison with this
 * object's own counts to hold. Stop hands the consumer's join to the library shutdown.
 */
#include "alarm_road.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "fm_client/product_customize.h"
#include "fm_common/alm_persist_setting_mgr.h"
#include "fm_common/fdn_manager.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_common/correlate_maintain.h"
#include "fm_correlate_hm/product_alarm_process.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "fmtask/alm_rec_task.h"
#include "fmtask/correlate_task.h"
#include "fmtask/mo_delete_process.h"
#include "shut_down.h"

namespace Norvfm {
namespace road {
namespace {

constexpr const char* kDeletedNeOid = "9001";
constexpr const char* kDeletedNeFdn = "NE=9001";
constexpr int kNeCount = 16;

using Clock = std::chrono::steady_clock;

}  // namespace

// Exact equality, so it is meant for a drained road; during the flow the sums differ. With the
// default settings and 100000 records, fedEvents is 10000, fedAlarms 90000 and expectedDiverted
// 2040 (100000 / 49), which leaves 97960 to be split between processed and eventsLogged.
bool RoadSummary::AddsUp() const {
    return fed == fedAlarms + fedEvents && diverted == expectedDiverted &&
           processed + eventsLogged + diverted == fed && persisted == (persisting ? processed : 0);
}

AlarmRoad::AlarmRoad(const RoadConfig& config) : m_config(config) {
    // The engine count is a divisor in the round robin, and a batch size of 0 would keep the loops
    // in Feed and MakeBatches from advancing, hence the minimum of 1.
    if (m_config.engines < 1) m_config.engines = 1;
    if (m_config.feedBatch < 1) m_config.feedBatch = 1;
    if (m_config.sources < 1) m_config.sources = 1;
}

AlarmRoad::~AlarmRoad() {
    Stop();
}

void AlarmRoad::Start() {
    if (m_started) return;
    m_started = true;
    CNorvSettingOP::instance()->setCorEngineNum(m_config.engines);
    // Must come before CCorrelateTask::Instance() below: the task's constructor copies this
    // switch, and its passes use the copy.
    CCorrelateMaintain::instance()->SetEngineSwitchTag(m_config.correlation);
    CAlmPersistSettingMgr::instance()->SetPersistStyle(static_cast<ALM_PERSIST_STYLE>(m_config.persistStyle));
    ProductCustomizeModuleManager::instance()->SetMapping(kDeletedNeOid, kDeletedNeFdn);
    // The same names makeBatch gives to records of live elements, NE=0 to NE=15; the deleted
    // element is not among them.
    for (int ne = 0; ne < kNeCount; ++ne) CFdnManager::instance()->RegisterFdn("NE=" + std::to_string(ne));

    // The stand-ins keep a small sample of what they were given, so a long run does not grow.
    ProductAlarmProcessImpl::instance()->KeepNewest(static_cast<size_t>(m_config.keptAlarms));
    CFMClearMatchMgr::instance()->KeepNewestCalls(static_cast<size_t>(m_config.keptMatchCalls));
    CCorrelateTask::Instance();
    CAlmPersistBufferMgr* persist = CAlmPersistBufferMgr::instance();
    // The consumer ends when popAlarms fails or when an empty batch meets the exit flag. A batch
    // with records is counted and the loop goes on even after exit was set, so what is still
    // buffered at shutdown is taken first.
    m_consumer = std::thread([this, persist] {
        for (;;) {
            AlmList batch;
            if (!persist || !persist->popAlarms(batch)) break;
            m_persisted += static_cast<int64_t>(batch.size());
            if (batch.empty() && persist->isExit()) break;
        }
    });
    CMODeleteProcess::instance()->AsynchDeleteMO(kDeletedNeFdn, "NE");
}

void AlarmRoad::StartReceiver() {
    if (m_receiverStarted) return;
    m_receiverStarted = true;
    CAlmRecTask::Instance()->Init();
}

int64_t AlarmRoad::arrived() const {
    return static_cast<int64_t>(ProductAlarmProcessImpl::instance()->Received().Total() +
                                CEventLogMgr::instance()->Rows().Total() +
                                CFMClearMatchMgr::instance()->PairTotal());
}

int64_t AlarmRoad::waiting() const {
    return static_cast<int64_t>(CCorrelateBuff::GetTotalInBuffSize() + CCorrelateBuff::GetOutBuffSize());
}

// Uses >= because Summary reads the fed count before the end points, and records can arrive
// between the reads. With nothing fed it is true at once, so a caller that feeds in parallel must
// also know that feeding has ended.
bool AlarmRoad::drained() const {
    const RoadSummary now = Summary();
    return now.processed + now.eventsLogged + now.diverted >= now.fed &&
           now.persisted >= (now.persisting ? now.processed : 0);
}

// csn is the last number already used and is moved on to the last one made here. With csn 400, end
// 500 and a batch size of 200 the result holds 401 to 500; with csn equal to end it is empty.
AlmList AlarmRoad::makeBatch(int64_t& csn, int64_t end) {
    AlmList batch;
    for (int i = 0; i < m_config.feedBatch && csn < end; ++i) {
        ++csn;
        AlmPtr record(new AlmRecord_t);
        const bool event = m_config.eventEvery > 0 && csn % m_config.eventEvery == 0;
        const bool deleted = m_config.deletedMoEvery > 0 && csn % m_config.deletedMoEvery == 0;
        record->csn = static_cast<int32_t>(csn);
        record->devCsn = static_cast<int32_t>(csn);
        record->category = event ? ALM_CATEGORY_EVENT : 1;
        record->groupId = 1;
        record->alarmId = static_cast<int32_t>(csn % 97);
        // Two traces with the default settings: csn 35 gives nefdn 1003, moDn "NE=3,Board=3" and
        // rootId R34; csn 98 is a multiple of 49, so it gives nefdn 9001, moDn "NE=9001,Board=2"
        // and rootId R97.
        const int ne = static_cast<int>(csn % kNeCount);
        record->nefdn = deleted ? kDeletedNeOid : std::to_string(1000 + ne);
        record->neFdn = deleted ? kDeletedNeFdn : "NE=" + std::to_string(ne);
        record->moDn = record->neFdn + ",Board=" + std::to_string(csn % 8);
        if (!event && m_config.correlatedEvery > 0 && csn % m_config.correlatedEvery == 0)
            record->rootId = "R" + std::to_string(csn - 1);
        // Counted when made, whereas m_fed is counted when put on an engine. AddsUp can therefore
        // hold only after the batches from MakeBatches have been fed too.
        ++(event ? m_fedEvents : m_fedAlarms);
        // Events of the deleted MO count here as well, such as csn 490, which is a multiple of
        // both 10 and 49.
        if (deleted) ++m_expectedDiverted;
        batch.push_back(record);
    }
    return batch;
}

std::vector<AlmList> AlarmRoad::MakeBatches(int64_t records) {
    std::vector<AlmList> batches;
    // Advances m_made itself, so a later Feed or MakeBatches continues with fresh csns. m_made is
    // a plain integer: one caller at a time.
    const int64_t end = m_made + records;
    while (m_made < end) batches.push_back(makeBatch(m_made, end));
    return batches;
}

void AlarmRoad::FeedBatches(std::vector<AlmList>& batches) {
    for (AlmList& batch : batches) {
        putOnEngine(m_nextEngine, batch);
        // Kept in a member, so the round robin carries on across calls instead of starting at
        // engine 0 again.
        m_nextEngine = (m_nextEngine + 1) % m_config.engines;
    }
}

void AlarmRoad::putOnEngine(int engine, AlmList& batch) {
    // Taken before the call, so the count does not depend on what AddInRecords leaves in the list.
    const int64_t count = static_cast<int64_t>(batch.size());
    CCorrelateBuff::Instance(engine)->AddInRecords(batch);
    m_fed += count;  // counted once on the road, so arrivals never outrun it
}

void AlarmRoad::Feed(int64_t records, bool throttled) {
    const int64_t first = m_made;
    const int64_t end = first + records;
    // The whole range is claimed before a source starts; the sources then work out their blocks
    // from first and end and need no shared counter.
    m_made = end;
    const int sources = std::max(1, m_config.sources);
    const int64_t block = m_config.feedBatch;
    // Source k makes the blocks k, k + sources, ... of the csns and puts them on the engines in turn.
    const auto source = [&](int k) {
        int engine = k % m_config.engines;
        // With 1000 records from 0, batches of 200, two sources and four engines, source 0 starts
        // blocks at 0, 400 and 800 for engines 0, 1 and 2, and source 1 at 200 and 600 for engines
        // 1 and 2.
        for (int64_t from = first + k * block; from < end; from += sources * block) {
            // Hold back while the correlation buffers hold the limit, as the host's alarm sources do:
            // they wait for room in the buffers, not for the receive thread to finish what it took.
            while (throttled && waiting() >= m_config.inFlightLimit)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            int64_t csn = from;
            AlmList batch = makeBatch(csn, std::min(from + block, end));
            putOnEngine(engine, batch);
            engine = (engine + 1) % m_config.engines;
        }
    };
    if (sources == 1) {
        source(0);
        return;
    }
    std::vector<std::thread> threads;
    for (int k = 0; k < sources; ++k) threads.emplace_back(source, k);
    // The source lambda refers to locals of this call, so the threads must end before it returns.
    for (std::thread& thread : threads) thread.join();
}

bool AlarmRoad::WaitDrained(int timeoutSeconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    // The state is tested before the clock, so a timeout of 0 still returns true on a road that is
    // already drained.
    while (!drained()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool AlarmRoad::Run(int timeoutSeconds, const std::function<void(const RoadSummary&)>& progress) {
    Start();
    StartReceiver();
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(timeoutSeconds);
    std::atomic<bool> feeding{true};
    std::thread feeder([this, &feeding] {
        Feed(m_config.records, true);
        // Set only after Feed has returned, when m_fed is final; Run relies on this before it
        // believes drained().
        feeding = false;
    });
    // The flow is timed from the first arrival: the receive thread's first fetch met an empty road
    // and paused before it fetched again.
    auto flowStart = start;
    bool flowing = false;
    auto lastProgress = start;
    bool done = false;
    while (Clock::now() < deadline) {
        if (!flowing && arrived() > 0) {
            flowing = true;
            flowStart = Clock::now();
            // Records already in when the clock starts are left out of the rate. If 150 of 100000
            // had arrived, 99850 remain, and 2 seconds of flow give 49925 per second.
            m_flowRecords = m_config.records - arrived();
            m_startSeconds = std::chrono::duration<double>(flowStart - start).count();
        }
        // Both conditions are needed: between two batches the road can be drained although more
        // records are still to come.
        if (!feeding && drained()) {
            done = true;
            break;
        }
        if (progress && Clock::now() - lastProgress >= std::chrono::seconds(1)) {
            lastProgress = Clock::now();
            // Runs on the thread that called Run. On a first run m_seconds is still 0 here, so
            // AlarmsPerSecond() gives 0 in these summaries.
            progress(Summary());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Joined after a timeout as well, because the feeder refers to the local flag. The timeout
    // bounds the polling loop, not this join.
    feeder.join();
    m_seconds = std::chrono::duration<double>(Clock::now() - flowStart).count();
    return done;
}

void AlarmRoad::Stop() {
    if (!m_started) return;
    m_started = false;
    m_receiverStarted = false;
    ShutDownSteps steps;
    // The consumer can be joined only once the shutdown has woken the persistence buffer, so the
    // join is passed in as a step. It must happen before m_consumer is destroyed, since destroying
    // a joinable std::thread terminates the process.
    steps.joinPersistConsumer = [this] {
        if (m_consumer.joinable()) m_consumer.join();
    };
    ShutDownLibrary(steps);
}

RoadSummary AlarmRoad::Summary() const {
    RoadSummary summary;
    // Read before the end points: arrivals during this call can then only raise the other side of
    // the comparison in drained().
    summary.fed = m_fed;
    summary.fedAlarms = m_fedAlarms;
    summary.fedEvents = m_fedEvents;
    summary.expectedDiverted = m_expectedDiverted;
    summary.diverted = static_cast<int64_t>(CFMClearMatchMgr::instance()->PairTotal());
    summary.eventsLogged = static_cast<int64_t>(CEventLogMgr::instance()->Rows().Total());
    summary.processed = static_cast<int64_t>(ProductAlarmProcessImpl::instance()->Received().Total());
    summary.persisted = m_persisted;
    summary.seconds = m_seconds;
    summary.startSeconds = m_startSeconds;
    summary.flowRecords = m_flowRecords;
    summary.persisting = m_config.persistStyle == ALM_PERSIST_STYLE_ALL_ALARMS;
    return summary;
}

}  // namespace road
}  // namespace Norvfm
