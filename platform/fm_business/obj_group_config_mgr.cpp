#include "fm_business/obj_group_config_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CObjGroupConfigMgr, instance)

CObjGroupConfigMgr::~CObjGroupConfigMgr() = default;

int32_t CObjGroupConfigMgr::delMO(const std::set<int>& fdnIds) {
    std::string ids;
    for (int id : fdnIds) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    host::Journal("CObjGroupConfigMgr::delMO", ids);
    return 33000;
}

}  // namespace Norvfm
