/*
 * Supplies the service instance and reads its atomic status without a mutex.
 */
#include "fmdb_common/service_flag.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMServiceFlag, instance)

CFMServiceFlag::~CFMServiceFlag() = default;

int CFMServiceFlag::getServiceStatus() {
    return m_status;
}

}  // namespace Norvfm
