/*
 * Creates three scripted plug-ins, hands them out by name as raw pointers and counts the hand-outs
 * per plug-in in m_busy. The manager keeps ownership, and each successful getSpecialExtension is
 * to be paired with one SetExtensionIdle. Unloading takes a plug-in out of the look-up but not out
 * of memory, so a pointer already handed out stays valid as long as the manager lives.
 */
#include "fm_pluginmgr/plugin_manager.h"

#include "call_journal.h"
#include "fm_pluginmgr/scripted_dev_extension.h"

namespace Norvfm {

// These strings are the exact keys of m_loaded, so a look-up with any other spelling returns
// nullptr.
const char* const FM_DEV_PLUGIN = "fmdevicecharge.DEVBusinessExtension";
const char* const PM_DEV_PLUGIN = "pmdevicecharge.DEVBusinessExtension";
const char* const K7310_DEV_PLUGIN = "k7310devicecharge.DEVBusinessExtension";

FMHOST_DEFINE_SERVICE(PluginManager, Instance)

PluginManager::PluginManager() {
    for (const char* name : {FM_DEV_PLUGIN, PM_DEV_PLUGIN, K7310_DEV_PLUGIN})
        m_loaded[name].reset(new host::CScriptedDevExtension(name));
}

PluginManager::~PluginManager() = default;

DEVBusinessExtension* PluginManager::getSpecialExtension(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_loaded.find(name);
    if (it == m_loaded.end()) return nullptr;
    // A count, not a flag, because one plug-in can be out with several callers: after two
    // hand-outs and one return it is still busy with 1. A new entry starts at 0.
    ++m_busy[it->second.get()];
    return it->second.get();
}

void PluginManager::SetExtensionIdle(DEVBusinessExtension* extension) {
    std::string name = "unknown";
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto it = m_busy.find(extension);
        // The entry goes when its count reaches 0. A pointer that is not in the map changes
        // nothing.
        if (it != m_busy.end() && --it->second == 0) m_busy.erase(it);
        for (const auto& entry : m_loaded)
            if (entry.second.get() == extension) name = entry.first;
        // A plug-in may be unloaded while a caller still holds it, so its name is looked for here
        // as well.
        for (const auto& plugin : m_unloaded)
            if (plugin.get() == extension) name = plugin->name();
    }
    host::Journal("PluginManager::SetExtensionIdle", name);
}

host::CScriptedDevExtension* PluginManager::Plugin(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_loaded.find(name);
    // Unlike getSpecialExtension, this does not count as a hand-out and needs no return.
    return it == m_loaded.end() ? nullptr : it->second.get();
}

void PluginManager::Unload(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_loaded.find(name);
    if (it == m_loaded.end()) return;
    // Ownership moves before the map entry is erased; erasing first would destroy a plug-in that
    // callers may still be using. Its address stays the same, so its m_busy count still applies.
    m_unloaded.push_back(std::move(it->second));
    m_loaded.erase(it);
}

int PluginManager::BusyCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    int busy = 0;
    // Hand-outs are added up, so one plug-in held by two callers counts as 2.
    for (const auto& entry : m_busy) busy += entry.second;
    return busy;
}

}  // namespace Norvfm
