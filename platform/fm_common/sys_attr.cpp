/*
 * Serves the alarm synchronisation rate; the static getter goes through the shared instance's
 * virtual method.
 */
#include "fm_common/sys_attr.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CSysAttr, instance)

CSysAttr::~CSysAttr() = default;

int CSysAttr::GetSyncNenumPerSecond() {
    return instance()->syncNenumPerSecond();
}

int CSysAttr::syncNenumPerSecond() {
    return m_syncNenumPerSecond;
}

}  // namespace Norvfm
