#include "common/audit_forms.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "common_client/norv_msg.h"
#include "fm_common/batch_oper_audit_mgr.h"
#include "fm_common/fm_audit.h"
#include "fm_common/mo_audit_mgr.h"
#include "fm_common/string_convert.h"
#include "fmtask/result_codes.h"
#include "support/clients.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace test {
namespace {

class AuditFormsTest : public HostTest {
  protected:
    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }
};

TEST_F(AuditFormsTest, BodyLooksUpItsTextsAndKeepsOnlyTheUser) {
    NorvMsg::instance()->SetMsg("/fmAuditInfo/OperationTypeList/Manu_Send_Notify", "OperationViewDesc",
                                "Benachrichtigung");
    NorvMsg::instance()->SetMsg("/log/data/", "targetobject", "Alarm");
    const ClientOPInfo_t client = MakeClient("bob");
    std::unique_ptr<CommAuditInfo> body = MakeAuditBody(client.token, "Manu_Send_Notify");
    EXPECT_EQ(body->user(), "bob");
    EXPECT_EQ(body->description(), StringToWstring("Benachrichtigung"));
    EXPECT_EQ(body->extraInfo(), L"");
    EXPECT_EQ(body->target(), L"Alarm");
    EXPECT_EQ(body->source(), "tazo_audit");
    EXPECT_EQ(body->param1(), 0);
    EXPECT_EQ(body->param2(), 0);
    EXPECT_EQ(AuditDetail({}), L"");
    EXPECT_EQ(AuditDetail({-3, 8}), L"-3");
}

TEST_F(AuditFormsTest, ScopeRecordsItsResult) {
    const ClientOPInfo_t client = MakeClient("bob");
    {
        CAuditScope scope(3, 5, L"11", "Confirm_Current_Active_Alm", client.token);
        scope.setResult(FM_HOK, 1);
    }
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "scope");
    EXPECT_EQ(audits[0].key, "Confirm_Current_Active_Alm");
    EXPECT_EQ(audits[0].kind, 5);
    EXPECT_EQ(audits[0].detail, L"11");
    EXPECT_EQ(audits[0].itemCount, 3u);
    EXPECT_EQ(audits[0].result, FM_HOK);
    EXPECT_EQ(audits[0].failedCount, 1u);
    EXPECT_EQ(audits[0].user, "bob");
}

TEST_F(AuditFormsTest, ScopeUnwoundByAnExceptionRecordsEveryItemFailed) {
    const ClientOPInfo_t client = MakeClient("bob");
    try {
        CAuditScope scope(4, 5, L"1", "Confirm_Current_Active_Alm", client.token);
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_TRUE(audits[0].resultSet);
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
    EXPECT_EQ(audits[0].failedCount, 4u);
}

TEST_F(AuditFormsTest, SingleSystemAndRightForms) {
    const ClientOPInfo_t client = MakeClient("bob");
    AuditSingle(FM_OK, 10, L"stat", "Alm_Statistic", client.token);
    AuditSystem(FM_HOK, 12);
    EXPECT_EQ(CheckRightFirst("Alm_Statistic", client.token), FM_OK);
    host::CUserSecurity::instance()->RefuseOperation("bob", "Alm_Statistic", 33108);
    EXPECT_EQ(CheckRightFirst("Alm_Statistic", client.token), 33108);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 3u);
    EXPECT_EQ(audits[0].form, "single");
    EXPECT_EQ(audits[0].kind, 10);
    EXPECT_EQ(audits[0].detail, L"stat");
    EXPECT_EQ(audits[0].itemCount, 1u);
    EXPECT_EQ(audits[0].user, "bob");
    EXPECT_EQ(audits[1].form, "system");
    EXPECT_EQ(audits[1].sysKey, 20002);
    EXPECT_EQ(audits[1].itemCount, 12u);
    EXPECT_EQ(audits[1].result, FM_HOK);
    EXPECT_EQ(audits[2].form, "right");
    EXPECT_EQ(audits[2].key, "Alm_Statistic");
    EXPECT_EQ(audits[2].result, 33108);
}

TEST_F(AuditFormsTest, BatchMembershipAndReport) {
    EXPECT_FALSE(InAuditedBatch(7));
    CBatchOperAuditMgr::Instance()->BeginBatch(7, 1);
    EXPECT_TRUE(InAuditedBatch(7));
    EXPECT_FALSE(InAuditedBatch(8));
    AuditBatchMember(7, FM_HOK, 5, 2, L"31");
    const std::vector<BatchAuditEntry> entries = CBatchOperAuditMgr::Instance()->Entries(7, 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].result, FM_HOK);
    EXPECT_EQ(entries[0].count, 5u);
    EXPECT_EQ(entries[0].failedCount, 2u);
    EXPECT_EQ(entries[0].detail, L"31");
    EXPECT_TRUE(Audits().empty());
}

TEST_F(AuditFormsTest, MoRights) {
    const ClientOPInfo_t client = MakeClient("bob");
    host::CUserSecurity::instance()->DenyObject("bob", "NE=2");
    EXPECT_TRUE(IsMOAudit());
    CMOAuditMgr::instance()->SetMOAudit(false);
    EXPECT_FALSE(IsMOAudit());
    CMOAuditBase& audit = *MOAudit();
    EXPECT_TRUE(audit.checkNEListRight("Add_Redefine_Alm_Level", client.token, {"NE=1"}));
    EXPECT_FALSE(audit.checkNEListRight("Add_Redefine_Alm_Level", client.token, {"NE=1", "NE=2"}));
    EXPECT_FALSE(audit.checkNEListRight("Add_Redefine_Alm_Level", SecurityToken(), {"NE=1"}));
    EXPECT_TRUE(audit.checkRedefineRuleRight("a", "d", "u", client.token, {"NE=1"}, {"NE=3"}));
    EXPECT_FALSE(audit.checkRedefineRuleRight("a", "d", "u", client.token, {"NE=1"}, {"NE=2"}));
    host::CUserSecurity::instance()->RefuseOperation("bob", "d", 33108);
    EXPECT_FALSE(audit.checkRedefineRuleRight("a", "d", "u", client.token, {"NE=1"}, {"NE=3"}));
    EXPECT_EQ(CheckUserMORight(client, {"NE=1"}, true), FM_OK);
    EXPECT_EQ(CheckUserMORight(client, {"NE=2"}, false), FM_NO_MO_RIGHT);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
