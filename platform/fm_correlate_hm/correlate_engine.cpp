/*
 * Passes alarm batches on to the shared output side, converts rule texts and keeps one engine per
 * id. The static calls of CCorrelateEngine forward to the pool, which makes an engine on first
 * request and owns it from then on. An engine looks up its buffer by its own id on each correlate
 * call; its counters are atomic, so they can be read without the buffer's lock.
 */
#include "fm_correlate_hm/correlate_engine.h"

#include <string>

#include "common_log/trace_client.h"
#include "fm_common/lock.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_common/rule_text.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace {

// The engines' form of a rule: "hm:" and each condition as "kind:fdn", separated by ";".
std::string EngineForm(const std::list<RuleCondition_t>& conditions) {
    // Kinds 2 and 3 with the FDNs "NE=1" and "NE=2" give "hm:2:NE=1;3:NE=2"; a rule without
    // conditions gives just "hm:".
    std::string form = "hm:";
    bool first = true;
    for (const RuleCondition_t& condition : conditions) {
        if (!first) form += ';';
        first = false;
        form += std::to_string(condition.kind) + ':' + condition.fdn;
    }
    return form;
}

}  // namespace

FMHOST_DEFINE_SERVICE(host::CCorrelateEnginePool, instance)

CCorrelateEngine::CCorrelateEngine(int engineId) : m_engineId(engineId) {}

CCorrelateEngine::~CCorrelateEngine() = default;

void CCorrelateEngine::setEngineNum(int count) {
    host::CCorrelateEnginePool::instance()->setEngineNum(count);
}

int CCorrelateEngine::getEngineNum() {
    return host::CCorrelateEnginePool::instance()->getEngineNum();
}

CCorrelateEngine* CCorrelateEngine::Instance(int engineId) {
    return host::CCorrelateEnginePool::instance()->Engine(engineId);
}

void CCorrelateEngine::correlate(AlmList& batch) {
    CCorrelateBuff* buffer = CCorrelateBuff::Instance(m_engineId);
    // Without a buffer, as for a negative id, the batch stays filled and uncounted.
    if (!buffer) return;
    Lock_Guard guard(buffer->GetLock());
    // Counted before the hand-over, since AddOutRecords empties the batch.
    m_correlated += static_cast<long>(batch.size());
    CCorrelateBuff::AddOutRecords(batch);
}

long CCorrelateEngine::GetObjectCount() {
    return m_objectCount;
}

int32_t CCorrelateEngine::SetCurrentTime(int32_t now) {
    m_currentTime = now;
    return FM_OK;
}

int32_t CCorrelateEngine::TimerProcess() {
    ++m_timerProcessCount;
    return FM_OK;
}

int32_t CCorrelateEngine::xmlRuleToHmRule(std::list<CorrelateRule_t>& rules, FailMap_t& failMap) {
    int32_t result = FM_OK;
    for (CorrelateRule_t& rule : rules) {
        std::list<RuleCondition_t> conditions;
        if (!host::ParseRuleText(rule.ruleText, conditions)) {
            addFailedId(failMap, rule.ruleId.getRuleID(), FM_PARA_ERROR);
            // One bad text sets the result for the whole list, yet the rules after it are still
            // converted.
            result = FM_PARA_ERROR;
            continue;
        }
        rule.hmRule = EngineForm(conditions);
    }
    return result;
}

host::CCorrelateEnginePool::~CCorrelateEnginePool() = default;

void host::CCorrelateEnginePool::setEngineNum(int count) {
    m_engineNum = count;
}

int host::CCorrelateEnginePool::getEngineNum() {
    return m_engineNum;
}

std::unique_ptr<CCorrelateEngine> host::CCorrelateEnginePool::CreateEngine(int engineId) {
    return std::make_unique<CCorrelateEngine>(engineId);
}

CCorrelateEngine* host::CCorrelateEnginePool::Engine(int engineId) {
    if (engineId < 0) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CCorrelateEngine::Instance, invalid engine id %d",
                           engineId);
        return nullptr;
    }
    {
        // Every pass of every engine looks its engine up: readers do not wait for one another.
        std::shared_lock<std::shared_mutex> reading(m_mutex);
        auto it = m_engines.find(engineId);
        if (it != m_engines.end()) return it->second.get();
    }
    // A shared lock cannot be upgraded, so it is released first; another thread may make the
    // engine in that gap, which is why the slot is tested again before CreateEngine.
    std::lock_guard<std::shared_mutex> guard(m_mutex);
    std::unique_ptr<CCorrelateEngine>& slot = m_engines[engineId];
    if (!slot) slot = CreateEngine(engineId);
    // Engines are not removed from the map, so the pointer holds for as long as the pool lives.
    return slot.get();
}

}  // namespace Norvfm
