// Rule actions: the host's alarm rules select alarms by a condition and act on them through the
// plug-in registered under the action's name. The registry starts with four plug-ins ("confirm",
// "unConfirm", "clear", "levelRedefine"), each of which asks the alarm store for the csns the
// condition selects and applies its operation of CAlmOperateTask to them; the host may register
// plug-ins of its own (subclasses of CExcuteRulePlugin) by name. Everything runs on the calling
// thread.
//
// doAction serves the host's rule engine, not client requests: the actions run with no rights check
// (confirm and unconfirm are asked to check none; clear and level redefinition check none), on
// behalf of the rule's client, whose audit records they still write.
//
// Locks: the registry's reader-writer lock guards its map. doAction holds it for reading from the
// look-up until the plug-in's run returns, so actions run side by side while registerPlugin,
// unregisterPlugin and fini (which hold it for writing) wait for the running ones: no plug-in is
// taken away under a running action. A plug-in must not call the registry (a writer waiting between
// its two read locks would hold both up for good).
#pragma once

#include <ace/RW_Thread_Mutex.h>
#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "fm_persistence/alarm_query.h"
#include "fmtask/export.h"

namespace Norvfm {

namespace test {
struct CExcuteRulePluginMgrPeer;
}

// Base of every rule-action plug-in. A plug-in keeps no state that a run changes: one plug-in may run
// on several threads at once.
class FMTASK_API CExcuteRulePlugin {
  public:
    explicit CExcuteRulePlugin(const std::string& name);
    virtual ~CExcuteRulePlugin();
    CExcuteRulePlugin(const CExcuteRulePlugin&) = delete;
    CExcuteRulePlugin& operator=(const CExcuteRulePlugin&) = delete;

    // The action on the alarms found, csns in the query's order; the base does nothing (FM_OK).
    virtual long excuteByIndex(stExcuteRule& rule, std::list<int32_t>& csns);

    // The name the plug-in is registered under.
    std::string getName() const;
    // Queries the alarms the rule's condition selects (ascending csn) and, when there are any,
    // runs excuteByIndex on them. FM_OK when nothing was found or the action returned FM_OK; FM_FAIL
    // otherwise (a failed query, a partial success, an exception).
    long excute(stExcuteRule& rule);
    // Fills `csns` (emptied first) from the store of the log type: 1 the current alarms, 2 the event
    // log. The store's code; FM_PARA_ERROR for another log type; FM_EXCEPTION when the store throws.
    long queryAlarmIndex(long logType, const TargetConditionCode& condition,
                         const std::vector<FieldSortItem_t>& sort, std::deque<int32_t>& csns);

  private:
    const std::string m_name;
};

// The registry of rule-action plug-ins. Its plug-ins are deleted only by fini; a plug-in taken out
// with unregisterPlugin belongs to its caller again. Shutdown: fini, then Destroy (Destroy alone
// leaves the plug-ins undeleted).
class FMTASK_API CExcuteRulePluginMgr {
  public:
    // The registry, created on the first call holding the four built-in plug-ins (init's result is
    // not examined: a registry whose init failed holds those made before the failure). Null only
    // when it could not be built (traced).
    static CExcuteRulePluginMgr* Instance();
    // Deletes the registry. No other thread may be inside its operations.
    static void Destroy();

    CExcuteRulePluginMgr();
    ~CExcuteRulePluginMgr();
    CExcuteRulePluginMgr(const CExcuteRulePluginMgr&) = delete;
    CExcuteRulePluginMgr& operator=(const CExcuteRulePluginMgr&) = delete;

    // Creates and registers the built-in plug-ins in the order "confirm", "unConfirm", "clear",
    // "levelRedefine". A name already registered keeps its plug-in (the one made for it is deleted),
    // so a repeated init changes nothing. FM_OK; FM_FAIL when a plug-in cannot be made (those made
    // before stay registered).
    long init();
    // Deletes every registered plug-in and empties the registry. FM_OK.
    long fini();
    // Registers the plug-in under its name; the registry holds it until it is unregistered or fini
    // deletes it. FM_FAIL for a null plug-in or a name already taken (the plug-in is not taken).
    long registerPlugin(CExcuteRulePlugin* plugin);
    // Takes the plug-in of that name out without deleting it. FM_OK, or FM_FAIL when none has it.
    long unregisterPlugin(const std::string& name);
    // Runs the plug-in registered under the rule's action name: its excute result (FM_OK or
    // FM_FAIL), or FM_FAIL when there is none.
    long doAction(stExcuteRule& rule);

    // The instance without making one: the host's shutdown deletes the plug-ins through it.
    static std::atomic<CExcuteRulePluginMgr*> m_Instance;

  private:
    friend struct test::CExcuteRulePluginMgrPeer;

    static ACE_Thread_Mutex m_InstanceMutex;  // guards creation and destruction

    ACE_RW_Thread_Mutex m_lock;                           // guards m_plugins (see the top of the file)
    std::map<std::string, CExcuteRulePlugin*> m_plugins;  // by name; deleted only by fini
};

}  // namespace Norvfm
