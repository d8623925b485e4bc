#include "fm_common/debug_file.h"

namespace Norvfm {

std::string getDebugFileName(const std::string& base) {
    const std::string folder = host::DebugFolder::instance()->Get();
    if (folder.empty()) return std::string();
    return folder + "/" + base + ".log";
}

namespace host {

FMHOST_DEFINE_SERVICE(DebugFolder, instance)

DebugFolder::~DebugFolder() = default;

void DebugFolder::Set(const std::string& folder) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_folder = folder;
}

std::string DebugFolder::Get() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_folder;
}

void SetDebugFolder(const std::string& folder) {
    DebugFolder::instance()->Set(folder);
}

}  // namespace host
}  // namespace Norvfm
