#include "fm_business/obj_group_config_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CObjGroupConfigMgr, instance)

CObjGroupConfigMgr::~CObjGroupConfigMgr() = default;

int32_t CObjGroupConfigMgr::delMO(const std::set<int>& fdnIds) {
    host::Journal("CObjGroupConfigMgr::delMO", host::JoinItems(fdnIds));
    return 33000;
}

}  // namespace Norvfm
