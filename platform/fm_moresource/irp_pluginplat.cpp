#include "fm_moresource/irp_pluginplat.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(QVIMIrpPluginplat, Instance)

QVIMIrpBase::~QVIMIrpBase() = default;

QVCMIrpOperations::QVCMIrpOperations() : m_kinds{{"Link", {"Link"}}, {"NE", {"NE"}}} {}

QVCMIrpOperations::~QVCMIrpOperations() = default;

int QVCMIrpOperations::isKindOfClass(const std::string& objectClass, const std::string& className) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_kinds.find(objectClass);
    return it != m_kinds.end() && it->second.count(className) ? 0 : 1;
}

void QVCMIrpOperations::SetKindOf(const std::string& objectClass, const std::string& className) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_kinds[objectClass].insert(className);
}

QVIMIrpPluginplat::QVIMIrpPluginplat() : m_operations(new QVCMIrpOperations) {}

QVIMIrpPluginplat::~QVIMIrpPluginplat() = default;

QVIMIrpBase* QVIMIrpPluginplat::getIrpObject() {
    return m_available ? m_operations.get() : nullptr;
}

}  // namespace Norvfm
