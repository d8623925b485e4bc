// The correlation engines, one per correlation buffer. The stand-in engine passes every record it
// is given straight to its buffer's output side and counts them; the number of objects it reports
// holding is set by the host or a test.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "fm_correlate_common/correlate_rule.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/fail_map.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CCorrelateEngine {
  public:
    explicit CCorrelateEngine(int engineId);
    virtual ~CCorrelateEngine();
    CCorrelateEngine(const CCorrelateEngine&) = delete;
    CCorrelateEngine& operator=(const CCorrelateEngine&) = delete;

    // Number of engines the host runs.
    static void setEngineNum(int count);
    static int getEngineNum();
    // The engine of that id, made on first use; nullptr for a negative id.
    static CCorrelateEngine* Instance(int engineId);

    // Takes a batch of new records (the batch is emptied); the stand-in moves them, under its
    // buffer's lock, to the output side.
    virtual void correlate(AlmList& batch);
    // Objects the engine holds.
    virtual long GetObjectCount();
    // The engine's clock, seconds since 1970 (UTC), and its periodic work; the engine timer calls
    // both under the buffer's lock. FM_OK.
    virtual int32_t SetCurrentTime(int32_t now);
    virtual int32_t TimerProcess();
    // Writes the engines' form of each rule into the rule (hmRule). A text that does not parse
    // stays in the list unconverted and is filed under FM_PARA_ERROR, which is then the result;
    // FM_OK otherwise.
    virtual int32_t xmlRuleToHmRule(std::list<CorrelateRule_t>& rules, FailMap_t& failMap);

    // --- stand-in control (tests, example host) ---
    int GetEngineId() const { return m_engineId; }
    void SetObjectCount(long count) { m_objectCount = count; }
    // Records correlated so far; TimerProcess calls; the last time given.
    long GetCorrelatedCount() const { return m_correlated; }
    long GetTimerProcessCount() const { return m_timerProcessCount; }
    int32_t GetCurrentTimeSet() const { return m_currentTime; }

  private:
    const int m_engineId;
    std::atomic<long> m_objectCount{0};
    std::atomic<long> m_correlated{0};
    std::atomic<long> m_timerProcessCount{0};
    std::atomic<int32_t> m_currentTime{0};
};

namespace host {

// The home of the engines and of their count. A test installs a subclass to make engines of its
// own (CreateEngine).
class FMHOST_API CCorrelateEnginePool {
  public:
    virtual ~CCorrelateEnginePool();
    FMHOST_SERVICE(CCorrelateEnginePool, instance);

    virtual void setEngineNum(int count);
    virtual int getEngineNum();
    // The engine of that id, made on first use; nullptr for a negative id.
    CCorrelateEngine* Engine(int engineId);

  protected:
    virtual std::unique_ptr<CCorrelateEngine> CreateEngine(int engineId);

  private:
    std::atomic<int> m_engineNum{1};
    std::shared_mutex m_mutex;  // guards m_engines
    std::map<int, std::unique_ptr<CCorrelateEngine>> m_engines;
};

}  // namespace host

}  // namespace Norvfm
