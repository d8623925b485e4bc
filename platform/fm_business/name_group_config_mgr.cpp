#include "fm_business/name_group_config_mgr.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CNameGroupConfigMgr, instance)

CNameGroupConfigMgr::CNameGroupConfigMgr() : m_store("CNameGroupConfigMgr") {}

CNameGroupConfigMgr::~CNameGroupConfigMgr() = default;

int32_t CNameGroupConfigMgr::addSingleNameGroupAttr(const ClientOPInfo_t&, AlarmNameGroupAttr_t& group,
                                                    int32_t& newId, bool single) {
    return m_store.Add("addSingleNameGroupAttr", group, newId, single);
}

int32_t CNameGroupConfigMgr::delSingleNameGroupAttr(const ClientOPInfo_t&, AlarmNameGroupAttr_t& group,
                                                    bool single) {
    return m_store.Del("delSingleNameGroupAttr", group, single);
}

int32_t CNameGroupConfigMgr::updateSingleNameGroupAttr(const ClientOPInfo_t&, AlarmNameGroupAttr_t& group,
                                                       bool single) {
    return m_store.Update("updateSingleNameGroupAttr", group, single);
}

int32_t CNameGroupConfigMgr::addNameGroupAttrs(const ClientOPInfo_t&,
                                               std::list<AlarmNameGroupAttr_t>& groups) {
    return m_store.AddAll("addNameGroupAttrs", groups);
}

int32_t CNameGroupConfigMgr::delNameGroupAttrs(const ClientOPInfo_t&,
                                               std::list<AlarmNameGroupAttr_t>& groups) {
    return m_store.DelAll("delNameGroupAttrs", groups);
}

int32_t CNameGroupConfigMgr::updateNameGroupAttrs(const ClientOPInfo_t&,
                                                  std::list<AlarmNameGroupAttr_t>& groups) {
    return m_store.UpdateAll("updateNameGroupAttrs", groups);
}

int32_t CNameGroupConfigMgr::batchDelGroupAttrs(const ClientOPInfo_t&, std::list<int32_t>& ids,
                                                uint32_t& deleted) {
    return m_store.DelIds("batchDelGroupAttrs", ids, deleted);
}

int32_t CNameGroupConfigMgr::getAllAlarmNameGroups(std::map<int32_t, AlarmNameGroupAttr_t>& groups) {
    return m_store.FindAll("getAllAlarmNameGroups", groups);
}

void CNameGroupConfigMgr::Put(const AlarmNameGroupAttr_t& group) {
    m_store.Put(group);
}

std::vector<AlarmNameGroupAttr_t> CNameGroupConfigMgr::Stored() const {
    return m_store.Stored();
}

std::vector<host::GroupCall> CNameGroupConfigMgr::Calls() const {
    return m_store.Calls();
}

}  // namespace Norvfm
