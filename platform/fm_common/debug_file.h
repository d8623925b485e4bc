// The host's debug folder, where maintenance output such as the running-data check file goes.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// The path of the debug file of that base name: "<folder>/<base>.log". Empty (no usable path) while
// no debug folder is set; it never falls back to the working directory or a shared folder.
FMHOST_API std::string getDebugFileName(const std::string& base);

namespace host {

// --- stand-in control (tests, example host) ---
class FMHOST_API DebugFolder {
  public:
    virtual ~DebugFolder();
    FMHOST_SERVICE(DebugFolder, instance);

    void Set(const std::string& folder);
    std::string Get() const;

  private:
    mutable std::mutex m_mutex;
    std::string m_folder;
};

// Sets the debug folder (an empty text unsets it).
FMHOST_API void SetDebugFolder(const std::string& folder);

}  // namespace host
}  // namespace Norvfm
