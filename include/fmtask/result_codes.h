// Result codes shared by the task library and the host's services. A code that a host call returns
// is passed on unchanged unless the caller says otherwise.
#pragma once

#include <cstdint>

namespace Norvfm {

constexpr int32_t FM_OK = 33000;                  // success
constexpr int32_t FM_HOK = 33001;                 // partial success: some items failed
constexpr int32_t FM_FAIL = 33002;                // failure, several reasons, or stopping
constexpr int32_t FM_BATCH_CONTINUE = 33003;      // a client batch is not yet complete
constexpr int32_t FM_DATA_ERROR = 33011;          // allocation or payload extraction failed
constexpr int32_t FM_PARA_ERROR = 33021;          // invalid or unsupported parameter
constexpr int32_t FM_DB_CONNECT_FAIL = 33038;     // no database connection or transaction
constexpr int32_t FM_ID_NOT_EXIST = 33041;        // unknown rule or package id
constexpr int32_t FM_REDEFINE_NOT_FOUND = 33043;  // no such level redefinition rule
constexpr int32_t FM_REC_NOT_FOUND = 33051;       // alarm record not found
constexpr int32_t FM_CONFIRM_NO_ALARM = 33052;    // batch confirm without alarm ids
constexpr int32_t FM_ALM_CLEARED = 33053;         // alarm already cleared
constexpr int32_t FM_UNCONFIRM_NO_ALARM = 33054;  // batch unconfirm without alarm ids
constexpr int32_t FM_NO_MO_RIGHT = 33101;         // no right on the managed object
constexpr int32_t FM_LOCK_FUNC_DISABLED = 33104;  // alarm-list locking switched off
constexpr int32_t FM_ADMC_EXP_CONFLICT = 33312;   // ADMC rule conflicts with an experience
constexpr int32_t FM_EXCEPTION = 33720;           // exception caught in an exported operation
constexpr int32_t FM_NE_ERR_1 = 33723;            // device-side failures, as translated
constexpr int32_t FM_NE_ERR_2 = 33726;
constexpr int32_t FM_NE_ERR_3 = 33727;
constexpr int32_t FM_NE_ERR_4 = 33728;
constexpr int32_t FM_COR_RULE_OVER_LIMIT = 33877;  // more than 300 user correlation rules
constexpr int32_t FM_AUTO_CONFIRM_NONE = 33912;    // periodic auto-confirm confirmed nothing
constexpr int32_t FM_COMMENT_TOO_LONG = 33921;     // comment over 255 characters
constexpr int32_t FM_IMPORT_EXPORT_BUSY = 33990;   // an import or export is still running
constexpr int32_t FM_ENGINE_RULE_FAIL = 34003;     // engines refused a rule
constexpr int32_t FM_AUTOTASK_DB_FAIL = 35910;     // automatic-task framework codes
constexpr int32_t FM_AUTOTASK_PARA_INVALID = 35912;
constexpr int32_t FM_AUTOTASK_UNKNOWN_REASON = 35913;

// Result of the host's zone lookup when an NE has no zone record.
constexpr int32_t EAM_NO_ZONE_INFO = 10113;

}  // namespace Norvfm
