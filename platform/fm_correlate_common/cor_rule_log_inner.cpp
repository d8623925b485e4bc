// The rule store's inner rules: rows of "tbl_inner_corRule" read with the caller's select and the
// `active` column updated, through one pooled connection per call.
#include <string>

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fmdb_common/db_step.h"
#include "fmdb_common/db_tools.h"
#include "fmdb_common/trans_guard.h"
#include "fmtask/result_codes.h"
#include "sql/sqlapi.h"

namespace Norvfm {
namespace {

const char* const kInnerRuleTable = "tbl_inner_corRule";

// A column read as a flag byte: its low 8 bits.
int8_t FlagByte(const SAField& field) {
    // Only the low byte counts: 255 reads as -1 and 257 as 1.
    return static_cast<int8_t>(static_cast<uint8_t>(field.asLong() & 0xFF));
}

// Columns are taken by position, counted from 1, and their names are not checked, so a select with
// the right columns in another order would fill the wrong members. The order here must match the
// caller's select and the list in the header.
InnerCorRuleAttr_t RowOf(SACommand& select) {
    InnerCorRuleAttr_t row;
    row.ruleId = static_cast<int32_t>(select.Field(1).asLong());
    row.packageId = static_cast<int32_t>(select.Field(2).asLong());
    row.name = select.Field(3).asString().str();
    row.ruleKey = select.Field(4).asString().str();
    row.ruleContent = select.Field(5).asString().str();
    row.corAlarms = select.Field(6).asString().str();
    row.type = FlagByte(select.Field(7));
    row.rulePeriod = static_cast<int32_t>(select.Field(8).asLong());
    row.active = FlagByte(select.Field(9));
    row.item1 = select.Field(10).asString().str();
    return row;
}

}  // namespace

// Rows are appended to the caller's list one by one as they are fetched, so whatever the list held
// before stays in front.
int32_t CCorRuleLog::loadInnerCorRuleFromDB(const std::string& statement,
                                            std::list<InnerCorRuleAttr_t>& rows) {
    host::CDBStep step("CCorRuleLog::loadInnerCorRuleFromDB", __FILE__, __LINE__);
    // Without a connection the step itself supplies the result code.
    if (!step.connection()) return step.code();
    try {
        SACommand select(step.connection(), statement);
        select.Execute();
        // Checked once after Execute, because RowOf reads field 10 of each row. A select of more
        // than ten columns passes, and the extra ones are ignored.
        if (select.FieldCount() < 10) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                               "CCorRuleLog::loadInnerCorRuleFromDB, %d columns selected, 10 expected",
                               select.FieldCount());
            return FM_FAIL;
        }
        while (select.FetchNext()) rows.push_back(RowOf(select));
    } catch (const SAException& e) {
        CFMDBTools::showDBErrMsg(e, "CCorRuleLog::loadInnerCorRuleFromDB");
        return FM_FAIL;
    }
    return FM_OK;
}

// Each path only sets result, and the failure is filed in one place at the end, so the id is filed
// once whichever step failed.
int32_t CCorRuleLog::updateInnerRuleIsActiveInDB(int32_t ruleId, const std::string& expression,
                                                 FailMap_t& failures) {
    host::Journal("CCorRuleLog::updateInnerRuleIsActiveInDB", std::to_string(ruleId));
    int32_t result = FM_OK;
    {
        host::CDBStep step("CCorRuleLog::updateInnerRuleIsActiveInDB", __FILE__, __LINE__);
        if (!step.connection()) {
            result = step.code();
        } else {
            try {
                SACommand update(step.connection(), std::string("update ") + kInnerRuleTable +
                                                        " set active = " + expression + " where ruleId = ?");
                update.Param(1).setAsLong() = ruleId;
                update.Execute();
                // An update that matches no row is no database error, so the row count is the only
                // sign of an unknown id.
                if (update.RowsAffected() < 1) result = FM_ID_NOT_EXIST;
            } catch (const SAException& e) {
                CFMDBTools::showDBErrMsg(e, "CCorRuleLog::updateInnerRuleIsActiveInDB");
                result = FM_FAIL;
            }
        }
    }
    if (result != FM_OK) addFailedId(failures, ruleId, result);
    return result;
}

// All rows share one insert command, rebound for each row, and one transaction; an error at any
// row leaves through the catch before the commit.
int32_t CCorRuleLog::SeedInnerRows(const std::list<InnerCorRuleAttr_t>& rows) {
    host::CDBStep step("CCorRuleLog::SeedInnerRows", __FILE__, __LINE__);
    if (!step.connection()) return step.code();
    try {
        CTransGuard transaction(step.connection());
        transaction.begin_tran();
        // The parameter numbers below follow this column list, which has the same order as RowOf;
        // a new column must be added to the list, the values, the bindings and RowOf together.
        SACommand insert(
            step.connection(),
            std::string("insert or replace into ") + kInnerRuleTable +
                " (ruleId, packageId, name, ruleKey, ruleContent, corAlarms, type, rulePeriod, active, "
                "item1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const InnerCorRuleAttr_t& row : rows) {
            insert.Param(1).setAsLong() = row.ruleId;
            insert.Param(2).setAsLong() = row.packageId;
            insert.Param(3).setAsString() = row.name;
            insert.Param(4).setAsString() = row.ruleKey;
            insert.Param(5).setAsString() = row.ruleContent;
            insert.Param(6).setAsString() = row.corAlarms;
            insert.Param(7).setAsLong() = row.type;
            insert.Param(8).setAsLong() = row.rulePeriod;
            // Written as the unsigned byte: a flag of -1 is stored as 255, which FlagByte reads
            // back as -1.
            insert.Param(9).setAsLong() = static_cast<uint8_t>(row.active);
            insert.Param(10).setAsString() = row.item1;
            insert.Execute();
        }
        transaction.commit_tran();
    } catch (const SAException& e) {
        CFMDBTools::showDBErrMsg(e, "CCorRuleLog::SeedInnerRows");
        return FM_FAIL;
    }
    return FM_OK;
}

}  // namespace Norvfm
