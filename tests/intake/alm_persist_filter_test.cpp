/*
 * Checks how the persistence filter splits a batch: which alarms stay in it, which are copied to
 * the persistence buffer and which are dropped. A test sets the style and the flags by csn,
 * creates the filter, lets filterAlarms edit the list in place, then compares the csns left in the
 * batch with those drained from the buffer. Settings, filter and buffer are singletons, and the
 * filter takes its style when it is made, so the style must be set before instance() creates it.
 */
#include "intake/alm_persist_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "fm_common/alm_persist_setting_mgr.h"
#include "fm_common/central_cfg.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "intake/persist_test_util.h"

namespace Norvfm {
namespace {

using test::Csns;
using test::MakeAlarms;
using Ints = std::vector<int32_t>;

class PersistFilterTest : public test::PersistTest {
  protected:
    CAlmPersistSettingMgr* Settings() { return CAlmPersistSettingMgr::instance(); }

    // A fresh filter (and buffer) reading the style now.
    CAlmPersistFilter* FilterWithStyle(int32_t style) {
        // Both singletons go first: a living filter would keep its old style, and copies left in
        // the old buffer would be counted for the next case.
        CAlmPersistFilter::destroy();
        CAlmPersistBufferMgr::destroy();
        // The cast lets a test pass numbers outside the enum, such as the unknown style 7.
        Settings()->SetPersistStyle(static_cast<ALM_PERSIST_STYLE>(style));
        return CAlmPersistFilter::instance();
    }

    // Takes what the persistence buffer holds (never blocks on an empty buffer).
    AlmList Persisted() {
        AlmList out;
        if (CAlmPersistBufferMgr::instance()->getAlarmSize() > 0)
            CAlmPersistBufferMgr::instance()->popAlarms(out);
        return out;
    }

    // One alarm of each category (1, 2, 3 = event, 5) without and with the persist flag:
    // csn 1 cat 1, 2 cat 1 flagged, 3 cat 2, 4 cat 2 flagged, 5 cat 3, 6 cat 3 flagged, 7 cat 5,
    // 8 cat 5 flagged.
    AlmList Matrix() {
        AlmList alarms;
        const int8_t categories[] = {1, 2, 3, 5};
        int32_t csn = 1;
        for (int8_t category : categories)
            for (bool flagged : {false, true}) {
                AlmPtr alarm(new AlmRecord_t);
                alarm->csn = csn;
                alarm->category = category;
                alarm->nefdn = "NE=" + std::to_string(csn);
                // The flag is held in the settings under the csn, not in the record, so it is
                // written for the unflagged alarms too.
                Settings()->SetAlarmPersistFlag(csn, flagged);
                alarms.push_back(alarm);
                ++csn;
            }
        return alarms;
    }
};

TEST_F(PersistFilterTest, StyleCategoryAndFlagDecideCopiesAndRemovals) {
    struct Case {
        int32_t style;
        Ints kept;
        Ints copied;
    };
    // Flagged csns are the even ones. Style 1 moves them to the buffer. Style 2 copies every alarm
    // of categories 1 and 2 but removes just the flagged ones, so 1 and 3 end up in both lists
    // while 5 to 8 are left alone. Style 3 removes the flagged alarms without a copy.
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8}, {}},     {1, {1, 3, 5, 7}, {2, 4, 6, 8}},
        {2, {1, 3, 5, 6, 7, 8}, {1, 2, 3, 4}}, {3, {1, 3, 5, 7}, {}},
        {7, {1, 2, 3, 4, 5, 6, 7, 8}, {}},  // unknown style: as no persistence
    };
    for (const Case& c : cases) {
        CAlmPersistFilter* filter = FilterWithStyle(c.style);
        ASSERT_NE(filter, nullptr);
        AlmList batch = Matrix();
        // Taken before filtering, because removed alarms can no longer be found in the batch
        // afterwards.
        std::set<const AlmRecord_t*> originals;
        for (const AlmPtr& alarm : batch) originals.insert(alarm.get());
        filter->filterAlarms(batch);
        EXPECT_EQ(Csns(batch), c.kept) << "style " << c.style;
        const AlmList copies = Persisted();
        EXPECT_EQ(Csns(copies), c.copied) << "style " << c.style;
        // Handles are visited by reference here and below; a loop variable by value would itself
        // raise useCount to 2.
        for (const AlmPtr& copy : copies) {
            EXPECT_EQ(originals.count(copy.get()), 0u) << "a copy is a record of its own";
            EXPECT_EQ(copy.useCount(), 1) << "in a handle of its own";
            EXPECT_EQ(copy->nefdn, "NE=" + std::to_string(copy->csn));
        }
        for (const AlmPtr& kept : batch) EXPECT_EQ(kept.useCount(), 1) << "kept alarms are not shared";
    }
}

TEST_F(PersistFilterTest, StyleIsReadOnceWhenTheFilterIsMade) {
    CAlmPersistFilter* filter = FilterWithStyle(ALM_PERSIST_STYLE_FLAGGED_ONLY);
    // Changed after the filter exists: it must still act as style 1 and move flagged csn 2 out of
    // the batch.
    Settings()->SetPersistStyle(ALM_PERSIST_STYLE_NONE);
    EXPECT_EQ(CAlmPersistFilter::instance(), filter);
    EXPECT_EQ(filter->getPersistStyle(), ALM_PERSIST_STYLE_FLAGGED_ONLY);
    AlmList batch = MakeAlarms(3);
    Settings()->SetAlarmPersistFlag(2, true);
    filter->filterAlarms(batch);
    EXPECT_EQ(Csns(batch), (Ints{1, 3}));
    EXPECT_EQ(Csns(Persisted()), (Ints{2}));
}

TEST_F(PersistFilterTest, RefusedCopiesAreDroppedWithATrace) {
    struct Case {
        int32_t style;
        int8_t category;
        Ints kept;
        const char* trace;
    };
    // Alarms 2 and 4 are flagged in both cases. Style 1 offers those 2 copies; style 2 offers all
    // 4, yet still loses 2 alarms, since 1 and 3 remain in the batch.
    const Case cases[] = {
        {1,
         1,
         {1, 3},
         "CAlmPersistFilter::filterAlarms, persistence buffer refused 2 alarm copies, 2 persist-flagged "
         "alarms dropped!"},
        {2,
         2,
         {1, 3},
         "CAlmPersistFilter::filterAlarms, persistence buffer refused 4 alarm copies, 2 persist-flagged "
         "alarms dropped!"},
    };
    CCentralCfg::instance()->SetParamValue("/norv/tazo/system", "BuffCntLimit", "1");
    for (const Case& c : cases) {
        TraceClient::ClearSink();
        CAlmPersistFilter* filter = FilterWithStyle(c.style);
        AlmList full = MakeAlarms(2, 100);
        // The new buffer accepts these two alarms despite the limit of 1; the filter's later push
        // is then refused as a whole.
        ASSERT_TRUE(CAlmPersistBufferMgr::instance()->pushAlarms(full));
        AlmList batch = MakeAlarms(4, 1, c.category);
        Settings()->SetAlarmPersistFlag(2, true);
        Settings()->SetAlarmPersistFlag(4, true);
        filter->filterAlarms(batch);
        EXPECT_EQ(Csns(batch), c.kept) << "style " << c.style;
        EXPECT_EQ(Csns(Persisted()), (Ints{100, 101})) << "the buffer took nothing";
        EXPECT_TRUE(Traced(TRACE_ERROR, c.trace)) << "style " << c.style;
    }
}

class ThrowingSettings : public CAlmPersistSettingMgr {
  public:
    // Csns 1 and 2 are answered as flagged before 3 throws, so a filter that removed alarms while
    // still asking would already have lost them.
    bool IsAlarmHasPersistFlag(const AlmRecord_t& alarm) override {
        if (alarm.csn == 3) throw std::runtime_error("settings unavailable");
        return true;
    }
};

TEST_F(PersistFilterTest, FailureOnTheWayLeavesTheBatchUnchanged) {
    auto settings = std::make_unique<ThrowingSettings>();
    settings->SetPersistStyle(ALM_PERSIST_STYLE_FLAGGED_ONLY);
    // Must come before the first instance() call, which reads the style from the installed
    // settings.
    CAlmPersistSettingMgr::Install(std::move(settings));
    CAlmPersistFilter* filter = CAlmPersistFilter::instance();
    AlmList batch = MakeAlarms(4);
    filter->filterAlarms(batch);
    EXPECT_EQ(Csns(batch), (Ints{1, 2, 3, 4}));
    EXPECT_EQ(CAlmPersistBufferMgr::instance()->getAlarmSize(), 0);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmPersistFilter::filterAlarms, throw some exception!"));
}

TEST_F(PersistFilterTest, EmptyBatchAndEmptyHandles) {
    CAlmPersistFilter* filter = FilterWithStyle(ALM_PERSIST_STYLE_FLAGGED_ONLY);
    AlmList empty;
    filter->filterAlarms(empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(CAlmPersistBufferMgr::instance()->getAlarmSize(), 0);

    AlmList batch = MakeAlarms(2);
    // The empty handle sits between alarms 1 and 2, so the filter has to pass over it to reach
    // flagged alarm 2.
    batch.insert(std::next(batch.begin()), AlmPtr());
    Settings()->SetAlarmPersistFlag(2, true);
    filter->filterAlarms(batch);
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch.front()->csn, 1);
    EXPECT_FALSE(batch.back()) << "an empty handle stays where it was";
    EXPECT_EQ(Csns(Persisted()), (Ints{2}));
    EXPECT_TRUE(
        Traced(TRACE_WARNING, "CAlmPersistFilter::filterAlarms, empty alarm handle left in the batch"));
}

}  // namespace
}  // namespace Norvfm
