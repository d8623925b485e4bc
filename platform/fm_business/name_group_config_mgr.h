// The alarm name groups: groups of alarm types by id, each with the user id of its owner. An add
// gives the group a fresh id; the list operations act on each listed group.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "fm_business/group_store.h"
#include "fm_common/client_op_info.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CNameGroupConfigMgr {
  public:
    CNameGroupConfigMgr();
    virtual ~CNameGroupConfigMgr();
    FMHOST_SERVICE(CNameGroupConfigMgr, instance);

    // Stores the group under a fresh id, which goes to newId and into the group.
    virtual int32_t addSingleNameGroupAttr(const ClientOPInfo_t& client, AlarmNameGroupAttr_t& group,
                                           int32_t& newId, bool single);
    virtual int32_t delSingleNameGroupAttr(const ClientOPInfo_t& client, AlarmNameGroupAttr_t& group,
                                           bool single);
    virtual int32_t updateSingleNameGroupAttr(const ClientOPInfo_t& client, AlarmNameGroupAttr_t& group,
                                              bool single);
    // Each listed group added (with a fresh id written into it), deleted or updated.
    virtual int32_t addNameGroupAttrs(const ClientOPInfo_t& client, std::list<AlarmNameGroupAttr_t>& groups);
    virtual int32_t delNameGroupAttrs(const ClientOPInfo_t& client, std::list<AlarmNameGroupAttr_t>& groups);
    virtual int32_t updateNameGroupAttrs(const ClientOPInfo_t& client,
                                         std::list<AlarmNameGroupAttr_t>& groups);
    // Deletes the groups of the ids; adds the number deleted to `deleted`.
    virtual int32_t batchDelGroupAttrs(const ClientOPInfo_t& client, std::list<int32_t>& ids,
                                       uint32_t& deleted);
    virtual int32_t getAllAlarmNameGroups(std::map<int32_t, AlarmNameGroupAttr_t>& groups);

    // --- stand-in control (tests, example host) ---
    void Put(const AlarmNameGroupAttr_t& group);
    std::vector<AlarmNameGroupAttr_t> Stored() const;
    std::vector<host::GroupCall> Calls() const;

  private:
    host::GroupStore<AlarmNameGroupAttr_t> m_store;
};

}  // namespace Norvfm
