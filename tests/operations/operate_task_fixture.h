// The operation task's tests: a fresh host and a fresh task per test, current alarms by log id,
// and the task's private parts.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "call_journal.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_pluginmgr/plugin_manager.h"
#include "fm_pluginmgr/scripted_dev_extension.h"
#include "fmtask/alm_operate_task.h"
#include "support/clients.h"
#include "support/host_fixture.h"
#include "support/peers.h"

namespace Norvfm {
namespace test {

class OperateTaskTest : public HostTest {
  protected:
    CAlmOperateTask& Task() { return *CAlmOperateTask::Instance(); }
    static CurAlmMgr& Store() { return *CurAlmMgr::instance("tbl_cur_alm"); }
    static PluginManager& Plugins() { return *PluginManager::Instance(); }
    static host::CScriptedDevExtension& Plugin(const char* name) { return *Plugins().Plugin(name); }

    // A current alarm whose csn is its log id.
    static AlmPtr AddAlarm(int32_t logId, const std::string& neOid = "1001") {
        AlmPtr alarm(new AlmRecord_t);
        alarm->logId = logId;
        alarm->csn = logId;
        alarm->nefdn = neOid;
        Store().AddAlarm(alarm);
        return alarm;
    }
    static AlmPtr Record(int32_t logId, const std::string& neOid) {
        AlmPtr alarm(new AlmRecord_t);
        alarm->logId = logId;
        alarm->csn = logId;
        alarm->nefdn = neOid;
        return alarm;
    }
    // The log ids of the current alarms now cleared, ascending.
    static std::vector<int32_t> ClearedIds() {
        std::vector<int32_t> ids;
        for (const AlmPtr& alarm : Store().AllAlarms())
            if (alarm->cleared == 1) ids.push_back(alarm->logId);
        return ids;
    }
    static std::vector<std::string> Journal(const std::string& prefix) {
        return host::CallJournal::instance()->CallsOf(prefix);
    }
    // The plug-in calls and idle calls in order, short: "pm check NE=1", "pm idle".
    static std::vector<std::string> PluginTrail() {
        std::vector<std::string> trail;
        for (const std::string& call : host::CallJournal::instance()->Calls()) {
            std::string rest;
            std::string what;
            if (call.rfind("DEVBusinessExtension::clearNeAlarm ", 0) == 0) {
                what = "clear";
                rest = call.substr(std::string("DEVBusinessExtension::clearNeAlarm ").size());
            } else if (call.rfind("DEVBusinessExtension::checkNeAlarm ", 0) == 0) {
                what = "check";
                rest = call.substr(std::string("DEVBusinessExtension::checkNeAlarm ").size());
            } else if (call.rfind("PluginManager::SetExtensionIdle ", 0) == 0) {
                what = "idle";
                rest = call.substr(std::string("PluginManager::SetExtensionIdle ").size());
            } else {
                continue;
            }
            const std::string plugin = rest.substr(0, rest.find("devicecharge"));
            const size_t blank = rest.find(' ');
            trail.push_back(plugin + " " + what + (blank == std::string::npos ? "" : rest.substr(blank)));
        }
        return trail;
    }
};

}  // namespace test
}  // namespace Norvfm
