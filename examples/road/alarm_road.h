// The road of an alarm, driven end to end the way a host drives it: N correlation engines, a stream
// of generated alarms and events fed into the engines' input sides (some of a deleted MO, some
// correlated), the correlation task, the receive thread, the persistence buffer emptied by a host
// thread, and shutdown in the host's order. Used by the example host, the end-to-end test and the
// road benchmark.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fmtask/alarm_batch.h"

namespace Norvfm {
namespace road {

struct RoadConfig {
    int engines = 4;
    int64_t records = 100000;
    bool correlation = true;        // through the stand-in engines, or straight to the output side
    int eventEvery = 10;            // every n-th record is an event (0: none)
    int deletedMoEvery = 49;        // every n-th record belongs to the deleted MO (0: none)
    int correlatedEvery = 7;        // every n-th alarm has a root alarm (0: none)
    int feedBatch = 200;            // records per put on an input side
    int sources = 1;                // alarm sources: threads that make and feed records while they flow
    int64_t inFlightLimit = 20000;  // the sources hold back while the correlation buffers hold this many
    int persistStyle = 2;           // 2: every alarm is copied for persistence; 0: none is
    int keptAlarms = 1000;          // newest alarms the stand-in alarm processing keeps to be looked at
    int keptMatchCalls = 100;       // newest calls (with their pairs) the stand-in clear matching keeps
};

struct RoadSummary {
    int64_t fed = 0;
    int64_t fedAlarms = 0;
    int64_t fedEvents = 0;
    int64_t expectedDiverted = 0;
    int64_t diverted = 0;  // records of the deleted MO that reached clear matching
    int64_t eventsLogged = 0;
    int64_t persisted = 0;    // copies the host's persistence consumer took
    int64_t processed = 0;    // alarms that reached alarm processing
    double seconds = 0;       // from the first arrival to the last
    double startSeconds = 0;  // from the start of the feed to the first arrival
    int64_t flowRecords = 0;  // records that arrived after the first arrival
    bool persisting = true;   // the road's style copies every processed alarm for persistence

    // Every record fed arrived exactly once where it belongs, and every alarm processed was persisted
    // (none, when the style persists nothing).
    bool AddsUp() const;
    double AlarmsPerSecond() const { return seconds > 0 ? static_cast<double>(flowRecords) / seconds : 0; }
};

class AlarmRoad {
  public:
    explicit AlarmRoad(const RoadConfig& config);
    ~AlarmRoad();  // stops what still runs
    AlarmRoad(const AlarmRoad&) = delete;
    AlarmRoad& operator=(const AlarmRoad&) = delete;

    // Start-up in the host's order: settings, the correlation task, the persistence buffer and its
    // consumer, the deleted MO. The receive thread comes with StartReceiver.
    void Start();
    void StartReceiver();
    // Feeds that many more records into the engines' input sides from the configured number of
    // sources (the calling thread when one); throttled, each holds back while the correlation buffers
    // hold the in-flight limit.
    void Feed(int64_t records, bool throttled);
    // The next records in batches, made but not fed, and feeding such batches (round robin over the
    // engines); for measuring the road without the cost of making records.
    std::vector<AlmList> MakeBatches(int64_t records);
    void FeedBatches(std::vector<AlmList>& batches);
    // Waits until every record fed arrived and every processed alarm was persisted; false when the
    // bound passed first.
    bool WaitDrained(int timeoutSeconds);
    // The whole job: Start, StartReceiver, feed the configured records while they flow, wait until
    // all arrived. The callback, when given, is called about once a second with the summary so far.
    bool Run(int timeoutSeconds, const std::function<void(const RoadSummary&)>& progress = nullptr);
    // Shutdown in the host's order: stop the receive thread (it sets the engines' exit flags), the
    // correlation threads, the persistence consumer, then release the singletons.
    void Stop();

    RoadSummary Summary() const;

  private:
    int64_t arrived() const;
    int64_t waiting() const;  // records in the engines' input sides and the output side
    AlmList makeBatch(int64_t& csn, int64_t end);
    void putOnEngine(int engine, AlmList& batch);
    bool drained() const;

    RoadConfig m_config;
    std::atomic<int64_t> m_fed{0};
    std::atomic<int64_t> m_fedAlarms{0};
    std::atomic<int64_t> m_fedEvents{0};
    std::atomic<int64_t> m_expectedDiverted{0};
    std::atomic<int64_t> m_persisted{0};
    std::thread m_consumer;
    bool m_started = false;
    bool m_receiverStarted = false;
    int64_t m_made = 0;  // records made so far (their csns are 1..m_made)
    int m_nextEngine = 0;
    double m_seconds = 0;
    double m_startSeconds = 0;
    int64_t m_flowRecords = 0;
};

}  // namespace road
}  // namespace Norvfm
