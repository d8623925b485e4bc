#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "fm_client/product_customize.h"
#include "fm_common/rec_string_map.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"

namespace Norvfm {
namespace test {
namespace {

using Ids = std::list<int32_t>;

class BatchTest : public OperateTaskTest {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        m_client = MakeClient("alice", 7, 321);
    }

    // A current alarm of the NE with the FDN "NE=<ne>" (oid "100<ne>") in the list.
    static AlmPtr AddOnNe(int32_t logId, int ne, int32_t listId = 0) {
        AlmPtr alarm = AddAlarm(logId, "100" + std::to_string(ne));
        alarm->neFdn = "NE=" + std::to_string(ne);
        alarm->listId = listId;
        return alarm;
    }
    static void DenyNe(int ne) {
        host::CUserSecurity::instance()->DenyObject("alice", "NE=" + std::to_string(ne));
    }

    ClientOPInfo_t m_client;
};

// --- Operation keys ---

struct KeyCase {
    const char* name;
    int type;
    int expected;
    const char* key;  // the key after the call (a refused type leaves it as it was)
};

class AccIdTest : public BatchTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AccIdTest, TypeGivesItsKeyOrIsRefused) {
    const KeyCase& c = GetParam();
    std::string key = "unchanged";
    EXPECT_EQ(CAlmOperateTaskPeer::GetAccID(Task(), c.type, key), c.expected);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(Traced(5, "CAlmOperateTask::getAccID, operate type:" + std::to_string(c.type) + " error!"),
              c.expected != FM_OK);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccIdTest,
                         ::testing::Values(KeyCase{"Clear0", 0, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Ack1", 1, FM_OK, "Confirm_Current_Active_Alm"},
                                           KeyCase{"Unack2", 2, FM_OK, "Unconfirm_Current_Active_Alm"},
                                           KeyCase{"None3", 3, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"None4", 4, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"Check5", 5, FM_OK, "Alm_Check_If_Exist"},
                                           KeyCase{"None6", 6, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"Ack7", 7, FM_OK, "Confirm_Current_Active_Alm"},
                                           KeyCase{"Unack8", 8, FM_OK, "Unconfirm_Current_Active_Alm"},
                                           KeyCase{"Clear9", 9, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Check10", 10, FM_OK, "Alm_Check_If_Exist"},
                                           KeyCase{"Clear11", 11, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Clear12", 12, FM_OK, "Clear_Current_Active_Alm"},
                                           KeyCase{"Lock13", 13, FM_OK, "Lock_Alarm_List"},
                                           KeyCase{"Unlock14", 14, FM_OK, "Unlock_Alarm_List"},
                                           KeyCase{"Above15", 15, FM_PARA_ERROR, "unchanged"},
                                           KeyCase{"Negative", -1, FM_PARA_ERROR, "unchanged"}),
                         CaseName<KeyCase>);

// --- MO-right filter ---

TEST_F(BatchTest, FilterByLogIdKeepsTheAllowedInVisitingOrderAndFilesTheRefused) {
    AddOnNe(1, 1);
    AddOnNe(2, 2);
    AddOnNe(3, 1);
    DenyNe(2);
    Ids ids{3, 2, 99, 1};
    FailMap_t failMap{{FM_FAIL, {50}}};
    CAlmOperateTaskPeer::FilterByMORight(Task(), false, ids, "Confirm_Current_Active_Alm", m_client.token,
                                         failMap);
    EXPECT_EQ(ids, (Ids{3, 1})) << "99 has no current alarm: on neither list";
    EXPECT_EQ(failMap, (FailMap_t{{FM_FAIL, {50}}, {FM_NO_MO_RIGHT, {2}}}));
}

TEST_F(BatchTest, FilterRefusesEveryAlarmWhenTheKeyIsRefused) {
    AddOnNe(1, 1);
    AddOnNe(2, 1);
    host::CUserSecurity::instance()->RefuseOperation("alice", "Alm_Check_If_Exist", FM_NO_MO_RIGHT);
    Ids ids{1, 2};
    FailMap_t failMap;
    CAlmOperateTaskPeer::FilterByMORight(Task(), false, ids, "Alm_Check_If_Exist", m_client.token, failMap);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {1, 2}}}));
}

TEST_F(BatchTest, FilterByListIdDecidesEachListOnceOverAllItsAlarms) {
    AddOnNe(1, 1, 10);
    AddOnNe(2, 1, 20);
    AddOnNe(3, 2, 20);  // list 20 holds a refused alarm
    AddOnNe(4, 1, 20);
    AddOnNe(5, 1, 10);
    AddOnNe(6, 1, 30);
    DenyNe(2);
    Ids ids{20, 10, 40, 30, 10};
    FailMap_t failMap;
    CAlmOperateTaskPeer::FilterByMORight(Task(), true, ids, "Lock_Alarm_List", m_client.token, failMap);
    EXPECT_EQ(ids, (Ids{10, 30})) << "each allowed list once, in first-visit order";
    EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {20}}})) << "the refused list once";
}

// --- NE names ---

class NeNamesTest : public BatchTest {
  protected:
    // Oids "1" to "<n>", named "ne<i>".
    static std::list<std::string> NamedOids(int n) {
        std::list<std::string> oids;
        for (int i = 1; i <= n; ++i) {
            oids.push_back(std::to_string(i));
            CRecStringMap::Instance()->setnefdnOIDName(std::to_string(i), "ne" + std::to_string(i));
        }
        return oids;
    }
    static std::string Names(int from, int to) {
        std::string text;
        for (int i = from; i <= to; ++i) text += "ne" + std::to_string(i) + "  ";
        return text;
    }
};

TEST_F(NeNamesTest, AtMostTwentyNamesThenAMark) {
    std::string text = "NEs: ";
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, NamedOids(25));
    EXPECT_EQ(text, "NEs: " + Names(1, 20) + " ...");
    text.clear();
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, NamedOids(20));
    EXPECT_EQ(text, Names(1, 20));
    text.clear();
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, {});
    EXPECT_EQ(text, "");
}

TEST_F(NeNamesTest, AnNeWithoutANameGivesItsFdn) {
    CRecStringMap::Instance()->setnefdnOIDName("1", "ne1");
    CRecStringMap::Instance()->setnefdnOIDName("2", "");
    CRecStringMap::Instance()->setnefdnOIDName("3", " ");
    ProductCustomizeModuleManager::instance()->SetMapping("2", "NE=2");
    ProductCustomizeModuleManager::instance()->SetMapping("3", "NE=3");
    ProductCustomizeModuleManager::instance()->SetMapping("4", "NE=4");
    std::string text;
    CAlmOperateTaskPeer::AddNeName2String(Task(), text, {"1", "2", "3", "4", "5"});
    EXPECT_EQ(text, "ne1  NE=2  NE=3  NE=4    ") << "5 is unknown everywhere: an empty FDN";
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
