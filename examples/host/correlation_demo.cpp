#include <cstdio>

#include "demos.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fmtask/alarm_batch.h"
#include "fmtask/correlate_task.h"

namespace {

using namespace Norvfm;

constexpr int kAlarmsPerEngine = 1000;
constexpr int kMaxWaitingFetches = 30;  // each waits at most the buffers' bound (about a second)

}  // namespace

int RunCorrelationDemo() {
    int failures = 0;
    const int engines = CNorvSettingOP::instance()->getCorEngineNum();
    CCorrelateTask* task = CCorrelateTask::Instance();
    if (!task) {
        std::printf("host: correlation task not created\n");
        return 1;
    }
    std::printf("host: correlation task started, %ld threads for %d engines\n", task->GetThreadCount(),
                CCorrelateEngine::getEngineNum());

    // The host's alarm sources put new alarms on each engine's input side.
    int32_t csn = 1;
    for (int e = 0; e < engines; ++e) {
        AlmList batch;
        for (int i = 0; i < kAlarmsPerEngine; ++i) {
            auto* record = new AlmRecord_t;
            record->csn = csn++;
            batch.push_back(AlmPtr(record));
        }
        CCorrelateBuff::Instance(e)->AddInRecords(batch);
    }
    const long fed = static_cast<long>(engines) * kAlarmsPerEngine;

    // What the receive thread would do: collect the output side.
    long arrived = 0;
    for (int fetch = 0; fetch < kMaxWaitingFetches && arrived < fed; ++fetch) {
        AlmList out;
        CCorrelateBuff::FetchOutRecords(out, true);
        arrived += static_cast<long>(out.size());
    }
    for (int e = 0; e < engines; ++e)
        std::printf("host: engine %d correlated %ld alarms\n", e,
                    CCorrelateEngine::Instance(e)->GetCorrelatedCount());
    std::printf("host: %ld alarms fed, %ld arrived at the output side\n", fed, arrived);
    if (arrived != fed) ++failures;

    // Stop: every engine buffer's exit flag (as the receive task's stop sets them), then Destroy.
    for (int e = 0; e < engines; ++e) {
        CCorrelateBuff::Instance(e)->setExitFlag(true);
        CCorrelateBuff::Instance(e)->WakeUpOutThread();
    }
    CCorrelateTask::Destroy();
    std::printf("host: correlation task stopped\n");
    return failures;
}
