// The object groups: groups of managed objects by id, each with the user id of its owner. An add
// gives the group a fresh id; a read returns every stored group among the ids, whoever owns it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fm_business/group_store.h"
#include "fm_common/client_op_info.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CObjGroupConfigMgr {
  public:
    CObjGroupConfigMgr();
    virtual ~CObjGroupConfigMgr();
    FMHOST_SERVICE(CObjGroupConfigMgr, instance);

    // Stores the group under a fresh id, which goes to newId and into the group.
    virtual int32_t addObjectGroupAttrs(const ClientOPInfo_t& client, ObjectGroupAttr_t& group,
                                        int32_t& newId);
    virtual int32_t delObjectGroupAttrs(const ClientOPInfo_t& client, ObjectGroupAttr_t& group);
    virtual int32_t updateObjectGroupAttrs(const ClientOPInfo_t& client, ObjectGroupAttr_t& group);
    // Deletes the groups of the ids; adds the number deleted to `deleted`.
    virtual int32_t batchDelGroupAttrs(const ClientOPInfo_t& client, std::list<int32_t>& ids,
                                       uint32_t& deleted);
    virtual int32_t queryObjectGroupAttrs(const ClientOPInfo_t& client, const std::list<int32_t>& ids,
                                          std::map<int32_t, ObjectGroupAttr_t>& groups);
    // Removes the objects of these integer FDN ids from every object group.
    virtual int32_t delMO(const std::set<int>& fdnIds);

    // --- stand-in control (tests, example host) ---
    void Put(const ObjectGroupAttr_t& group);
    std::vector<ObjectGroupAttr_t> Stored() const;
    std::vector<host::GroupCall> Calls() const;

  private:
    host::GroupStore<ObjectGroupAttr_t> m_store;
};

}  // namespace Norvfm
