// The device plug-in manager: hands out a loaded plug-in by name and takes it back to idle after
// each call. The stand-in loads the three device plug-ins ("fmdevicecharge", "pmdevicecharge",
// "k7310devicecharge" ".DEVBusinessExtension"), each a host::CScriptedDevExtension that a test scripts
// or unloads, and counts the plug-ins handed out and not yet back to idle.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fm_pluginmgr/dev_business_extension.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

namespace host {
class CScriptedDevExtension;
}

extern FMHOST_API const char* const FM_DEV_PLUGIN;     // the platform plug-in
extern FMHOST_API const char* const PM_DEV_PLUGIN;     // the product plug-in for most NEs
extern FMHOST_API const char* const K7310_DEV_PLUGIN;  // the product plug-in for trap-probe NEs

class FMHOST_API PluginManager {
  public:
    PluginManager();
    virtual ~PluginManager();
    FMHOST_SERVICE(PluginManager, Instance);

    // The loaded plug-in of that name, or nullptr.
    virtual DEVBusinessExtension* getSpecialExtension(const std::string& name);
    // Back to idle after a call on a plug-in handed out.
    virtual void SetExtensionIdle(DEVBusinessExtension* extension);

    // --- stand-in control (tests, example host) ---
    // A plug-in unloaded stays alive (a caller may still hold it) until the
    // service goes.
    host::CScriptedDevExtension* Plugin(const std::string& name);
    void Unload(const std::string& name);
    // Plug-ins handed out and not set idle since.
    int BusyCount() const;

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<host::CScriptedDevExtension>> m_loaded;
    std::vector<std::unique_ptr<host::CScriptedDevExtension>> m_unloaded;
    std::map<const DEVBusinessExtension*, int> m_busy;
};

}  // namespace Norvfm
