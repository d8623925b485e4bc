// The comment manager: the short comments operators attach to alarm and event records. A stateless
// local object; every instance works on the one comment store (comment_store.h).
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "fm_client/alm_record.h"
#include "fm_common/client_op_info.h"
#include "fmhost_export.h"
#include "fmtask/fail_map.h"

namespace Norvfm {

class FMHOST_API CAlmShortCommentMgr {
  public:
    // The record's comment: the text, the id of the user who wrote it (decimal text) and the time
    // (seconds since 1970); `selector` 3 reads the event log's records, any other value the alarm
    // log's. FM_OK, or FM_REC_NOT_FOUND for a record without a comment.
    int getAlarmComment(int32_t csn, std::string& comment, std::string& user, int32_t& time, int selector);
    // Whether the user may comment on the NE's records (as the store is set).
    bool hasMoRight(const std::string& nefdn, const std::string& text, const SecurityToken& token);
    // Stores the comment of the record (an event when its category is 3), by the user, at the current
    // time; `messageType` is left as given. FM_OK, or the scripted answer.
    int32_t setAlarmEventComment(int32_t userId, AlmRecord_t& record, const std::string& comment,
                                 int& messageType);
    // Stores the comment of every csn that has a record in the log (event log for log type 3, else
    // alarm log); the others are filed under FM_REC_NOT_FOUND. All stored FM_OK, none FM_FAIL, else
    // FM_HOK; or the scripted answer.
    int32_t batchOpAlarmComment(const ClientOPInfo_t& client, const std::list<int32_t>& csns,
                                const std::string& comment, int logType, FailMap_t& failMap);
};

}  // namespace Norvfm
