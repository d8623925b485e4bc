// The registry of rule-action plug-ins: the singleton, the built-in plug-ins it starts with, and
// the map by name under the reader-writer lock (readers: running actions; writers: the changes).
#include <ace/Guard_T.h>

#include <memory>
#include <new>

#include "common/fm_trace.h"
#include "common/singleton.h"
#include "fmtask/excute_rule_plugin.h"
#include "fmtask/result_codes.h"
#include "operations/excute_rule_plugins.h"

namespace Norvfm {

namespace {

template <class Plugin>
CExcuteRulePlugin* MakePlugin() {
    return new (std::nothrow) Plugin;
}

struct BuiltInPlugin {
    CExcuteRulePlugin* (*make)();
    const char* nullTrace;
};

// In registration order.
const BuiltInPlugin kBuiltInPlugins[] = {
    {&MakePlugin<CConfirmRulePlugin>, "CExcuteRulePluginMgr::init, Confirm plugin null "},
    {&MakePlugin<CUnConfirmRulePlugin>, "CExcuteRulePluginMgr::init, UnConfirm plugin null "},
    {&MakePlugin<CClearRulePlugin>, "CExcuteRulePluginMgr::init, Clear plugin null "},
    {&MakePlugin<CLevelRedefineRulePlugin>, "CExcuteRulePluginMgr::init, LevelRedefine plugin null "},
};

}  // namespace

std::atomic<CExcuteRulePluginMgr*> CExcuteRulePluginMgr::m_Instance{nullptr};
ACE_Thread_Mutex CExcuteRulePluginMgr::m_InstanceMutex;

CExcuteRulePluginMgr::CExcuteRulePluginMgr() = default;

CExcuteRulePluginMgr::~CExcuteRulePluginMgr() = default;

CExcuteRulePluginMgr* CExcuteRulePluginMgr::Instance() {
    try {
        return DoubleCheckedInstance(m_Instance, m_InstanceMutex, [] {
            std::unique_ptr<CExcuteRulePluginMgr> registry(new CExcuteRulePluginMgr);
            registry->init();  // published whatever it returns
            return registry.release();
        });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::Instance, throw some exception!");
        return nullptr;
    }
}

void CExcuteRulePluginMgr::Destroy() {
    try {
        delete TakeInstance(m_Instance, m_InstanceMutex);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::Destroy, throw some exception!");
    }
}

long CExcuteRulePluginMgr::init() {
    try {
        for (const BuiltInPlugin& builtIn : kBuiltInPlugins) {
            std::unique_ptr<CExcuteRulePlugin> plugin(builtIn.make());
            if (!plugin) {
                FMTRACE(TRACE_ERROR, "%s", builtIn.nullTrace);
                return FM_FAIL;
            }
            // A name already registered (a repeated init) keeps its plug-in; this one goes again.
            if (registerPlugin(plugin.get()) == FM_OK) plugin.release();
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::init, throw some exception!");
        return FM_FAIL;
    }
}

long CExcuteRulePluginMgr::fini() {
    try {
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(m_lock);
        for (auto& entry : m_plugins) {
            delete entry.second;
            entry.second = nullptr;
        }
        m_plugins.clear();
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::fini, throw some exception!");
        return FM_FAIL;
    }
}

long CExcuteRulePluginMgr::registerPlugin(CExcuteRulePlugin* plugin) {
    try {
        if (!plugin) {
            FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::registerPlugin, plugin is NULL!");
            return FM_FAIL;
        }
        const std::string name = plugin->getName();
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(m_lock);
        const auto inserted = m_plugins.emplace(name, plugin);
        if (!inserted.second) {
            FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::registerPlugin, plugin already exist : %s",
                    name.c_str());
            return FM_FAIL;
        }
        try {
            FMTRACE(TRACE_DETAIL, "CExcuteRulePluginMgr::registerPlugin, szTempName  %s, map size is %d",
                    name.c_str(), static_cast<int>(m_plugins.size()));
        } catch (...) {
            // FM_FAIL must mean that the plug-in was not taken: its caller keeps (and frees) it.
            m_plugins.erase(inserted.first);
            throw;
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::registerPlugin, throw some exception!");
        return FM_FAIL;
    }
}

long CExcuteRulePluginMgr::unregisterPlugin(const std::string& name) {
    try {
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(m_lock);
        auto it = m_plugins.find(name);
        if (it == m_plugins.end()) {
            FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::unregisterPlugin fail , plugin not exist: %s",
                    name.c_str());
            return FM_FAIL;
        }
        m_plugins.erase(it);  // the plug-in is the caller's again
        FMTRACE(TRACE_DETAIL, "CExcuteRulePluginMgr::unregisterPlugin OK , plugin : %s", name.c_str());
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::unregisterPlugin, throw some exception!");
        return FM_FAIL;
    }
}

long CExcuteRulePluginMgr::doAction(stExcuteRule& rule) {
    try {
        // Held for reading until the plug-in's run returns: no writer takes the plug-in away meanwhile.
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(m_lock);
        auto it = m_plugins.find(rule.actionName);
        if (it == m_plugins.end()) {
            FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::doAction, not found rule : %s",
                    rule.actionName.c_str());
            return FM_FAIL;
        }
        if (!it->second) {
            FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::doAction, plugin is NULL!");
            return FM_FAIL;
        }
        const long result = it->second->excute(rule);
        FMTRACE(TRACE_DETAIL, "CExcuteRulePluginMgr::doAction, return %d!", static_cast<int>(result));
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CExcuteRulePluginMgr::doAction, throw some exception!");
        return FM_FAIL;
    }
}

}  // namespace Norvfm
