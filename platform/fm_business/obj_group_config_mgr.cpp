#include "fm_business/obj_group_config_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CObjGroupConfigMgr, instance)

CObjGroupConfigMgr::CObjGroupConfigMgr() : m_store("CObjGroupConfigMgr") {}

CObjGroupConfigMgr::~CObjGroupConfigMgr() = default;

int32_t CObjGroupConfigMgr::addObjectGroupAttrs(const ClientOPInfo_t&, ObjectGroupAttr_t& group,
                                                int32_t& newId) {
    return m_store.Add("addObjectGroupAttrs", group, newId);
}

int32_t CObjGroupConfigMgr::delObjectGroupAttrs(const ClientOPInfo_t&, ObjectGroupAttr_t& group) {
    return m_store.Del("delObjectGroupAttrs", group);
}

int32_t CObjGroupConfigMgr::updateObjectGroupAttrs(const ClientOPInfo_t&, ObjectGroupAttr_t& group) {
    return m_store.Update("updateObjectGroupAttrs", group);
}

int32_t CObjGroupConfigMgr::batchDelGroupAttrs(const ClientOPInfo_t&, std::list<int32_t>& ids,
                                               uint32_t& deleted) {
    return m_store.DelIds("batchDelGroupAttrs", ids, deleted);
}

int32_t CObjGroupConfigMgr::queryObjectGroupAttrs(const ClientOPInfo_t&, const std::list<int32_t>& ids,
                                                  std::map<int32_t, ObjectGroupAttr_t>& groups) {
    return m_store.Find("queryObjectGroupAttrs", ids, groups);
}

int32_t CObjGroupConfigMgr::delMO(const std::set<int>& fdnIds) {
    host::Journal("CObjGroupConfigMgr::delMO", host::JoinItems(fdnIds));
    return 33000;
}

void CObjGroupConfigMgr::Put(const ObjectGroupAttr_t& group) {
    m_store.Put(group);
}

std::vector<ObjectGroupAttr_t> CObjGroupConfigMgr::Stored() const {
    return m_store.Stored();
}

std::vector<host::GroupCall> CObjGroupConfigMgr::Calls() const {
    return m_store.Calls();
}

}  // namespace Norvfm
