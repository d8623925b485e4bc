// Reaches the correlation task's memory for tests and benchmarks.
#pragma once

#include "fmtask/correlate_task.h"

namespace Norvfm {
namespace test {

struct CCorrelateTaskPeer {
    // Empties both inner-rule maps, as if no row had been loaded (registrations stay).
    static void ForgetInnerRules(CCorrelateTask& task) {
        Lock_Guard names(task.m_RuleNameLock);
        Lock_Guard packages(task.m_PackageRulesLock);
        task.m_mapPackageRules.clear();
        task.m_mapRuleName.clear();
    }
};

}  // namespace test
}  // namespace Norvfm
