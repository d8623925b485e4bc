// Maintenance of the operation task: the memory and table information of the host's alarm services,
// the running-data check file (the current alarms in memory against the database and against the
// merged alarm lists, and their occurrence counts), and the rebuild of the duration-alarm set that
// the duration timer asks for.
#include <ace/Guard_T.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <locale>
#include <memory>
#include <set>
#include <string>

#include "common/fm_trace.h"
#include "fm_common/calculate_time.h"
#include "fm_common/debug_file.h"
#include "fm_common/fdn_manager.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/check_visitors.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

const char* const kCheckFileBase = "check_running_data";
const char* const kAllMemInfo = "All";

// A file written whole under a temporary name of its own in the target's folder (created
// exclusively, writable by the owner alone) and renamed over the target when done. A name planted at
// the target is replaced, never followed, and a reader sees the previous file or the new one whole.
// Unless committed, the temporary file is removed when the object goes.
class ReplacingFile {
  public:
    explicit ReplacingFile(const std::string& target) : m_target(target) {
        if (target.empty()) return;  // no folder to write in
        std::string name = target + ".XXXXXX";
        const int fd = mkstemp(&name[0]);
        if (fd < 0) return;
        m_temp = name;
        fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
        try {
            m_buf.reset(new __gnu_cxx::stdio_filebuf<char>(fd, std::ios::out));
            m_out.reset(new std::ostream(m_buf.get()));
            m_out->imbue(std::locale::classic());
        } catch (...) {
            if (!m_buf) close(fd);
            m_out.reset();
            m_buf.reset();
            unlink(m_temp.c_str());
            throw;
        }
    }
    ~ReplacingFile() {
        m_out.reset();
        m_buf.reset();
        if (!m_temp.empty()) unlink(m_temp.c_str());
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return m_out != nullptr; }
    std::ostream& stream() { return *m_out; }

    // Writes the file out and puts it in place of the target. False, with the temporary file
    // removed and the target untouched, when anything fails.
    bool commit(const char* operation) {
        m_out->flush();
        const bool written = m_out->good() && fsync(m_buf->fd()) == 0;
        const bool closed = m_buf->close() != nullptr;
        if (!written || !closed) {
            FMTRACE(TRACE_ERROR, "%s, write %s fail !", operation, m_temp.c_str());
            return false;
        }
        if (rename(m_temp.c_str(), m_target.c_str()) != 0) {
            FMTRACE(TRACE_ERROR, "%s, rename %s to %s fail: %s", operation, m_temp.c_str(), m_target.c_str(),
                    std::strerror(errno));
            return false;
        }
        m_temp.clear();
        return true;
    }

  private:
    std::string m_target;
    std::string m_temp;  // empty when there is no temporary file to remove
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_buf;
    std::unique_ptr<std::ostream> m_out;
};

// One check: an exception is traced and fails the stream, so the file is not put in place.
template <class Work>
void GuardedCheck(const char* operation, std::ostream& out, Work work) {
    try {
        work();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s, throw some exception!", operation);
        try {
            out.setstate(std::ios::badbit);
        } catch (...) {
            // a stream that throws on failure is failed all the same
        }
    }
}

// The current alarms in memory against the rows of their table; nothing when the rows cannot be
// counted.
void WriteMemoryAgainstDb(std::ostream& out) {
    const int32_t inMemory = CurAlmMgr::instance(CUR_ALM_TABLE)->getCurAlmCntInMem();
    int32_t inDb = 0;
    if (Norvfmdb::CFMDBUtil::getCurrentCount(CUR_ALM_TABLE, inDb) != FM_OK) {
        FMTRACE(TRACE_ERROR, "checkRunningExceptionData, getCurrentCount fail");
        return;
    }
    out << (inMemory == inDb ? "OK:current alm in mem equal in db."
                             : "ERROR:current alm in mem not equal in db.")
        << "mem cnt:" << inMemory << ",db cnt:" << inDb << "\n";
}

// The first current log id, in ascending order, that the merged lists lack; false when none.
bool FirstMissing(const std::set<long>& current, const std::set<long>& merged, long& missing) {
    // Both sets are in ascending order: one walk over each.
    auto inMerged = merged.begin();
    for (long id : current) {
        while (inMerged != merged.end() && *inMerged < id) ++inMerged;
        if (inMerged == merged.end() || *inMerged != id) {
            missing = id;
            return true;
        }
    }
    return false;
}

void WriteCurrentAgainstLists(std::ostream& out) {
    CurAlmMgr& store = *CurAlmMgr::instance(CUR_ALM_TABLE);
    std::set<long> current;
    std::set<long> merged;
    store.getCurAlmLogId(current);
    store.getMergerAlmLogId(merged);
    long missing = 0;
    if (FirstMissing(current, merged, missing))
        out << "ERROR:current alm not exist in alm list."
            << "cur alm logId:" << missing << "\n";
    else
        out << "OK:all current alm log exist in merger alm list."
            << "cur alm:" << current.size() << ",merger alm:" << merged.size() << "\n";
}

void WriteOccurCounts(std::ostream& out) {
    CurAlmMgr& store = *CurAlmMgr::instance(CUR_ALM_TABLE);
    OccurCountChkVisitor visitor;
    store.visitCurrentAlarm(visitor);
    visitor.setVisitList(true);
    store.visitAlarmList(visitor);
    visitor.outputCheckResult(out);
}

struct MemInfoRow {
    const char* key;
    void (*write)(const CAlmOperateTask& task);
};

// In the order "All" writes them, the check file last.
const MemInfoRow kMemInfoRows[] = {
    {"curAlmInfo", [](const CAlmOperateTask&) { CurAlmMgr::instance(CUR_ALM_TABLE)->outputMemInfo(); }},
    {"logTableInfo", [](const CAlmOperateTask&) { CAlarmLogMgr::instance()->getAllAlarmLogTableInfos(); }},
    {"eventTableInfo", [](const CAlmOperateTask&) { CEventLogMgr::instance()->getAllEventLogTableInfos(); }},
    {"fdnManagerInfo", [](const CAlmOperateTask&) { CFdnManager::instance()->outPutMemInfo(); }},
    {"autoCheck", [](const CAlmOperateTask& task) { task.autoCheckRunningExceptionData(); }},
};

}  // namespace

int CAlmOperateTask::outPutMemInfo(const std::string& key) const {
    try {
        const bool all = key == kAllMemInfo;
        for (const MemInfoRow& row : kMemInfoRows)
            if (all || key == row.key) row.write(*this);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::outPutMemInfo, throw some exception!");
        return FM_EXCEPTION;
    }
}

void CAlmOperateTask::autoCheckRunningExceptionData() const {
    const char* const operation = "CAlmOperateTask::autoCheckRunningExceptionData";
    try {
        ReplacingFile file(getDebugFileName(kCheckFileBase));
        if (!file.isOpen()) {
            FMTRACE(TRACE_ERROR, " open  check_running_data.log fail !");
            return;
        }
        std::ostream& out = file.stream();
        out << "...begin output check result data...\n";
        checkCurAmInMemAndDB(out);
        checkCurAlmWithAlmList(out);
        checkAlmListOccurCount(out);
        out << "\n...output check result data end...\n";
        file.commit(operation);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s, throw some exception!", operation);
    }
}

void CAlmOperateTask::checkCurAmInMemAndDB(std::ostream& out) const {
    GuardedCheck("CAlmOperateTask::checkCurAmInMemAndDB", out, [&] { WriteMemoryAgainstDb(out); });
}

void CAlmOperateTask::checkCurAlmWithAlmList(std::ostream& out) const {
    GuardedCheck("CAlmOperateTask::checkCurAlmWithAlmList", out, [&] { WriteCurrentAgainstLists(out); });
}

void CAlmOperateTask::checkAlmListOccurCount(std::ostream& out) const {
    GuardedCheck("CAlmOperateTask::checkAlmListOccurCount", out, [&] { WriteOccurCounts(out); });
}

int CAlmOperateTask::checkDurationAlm() {
    try {
        CCalculateTime timing("CAlmOperateTask::checkDurationAlm", 1);
        // Held across the host's walk of the alarm lists, so the set is rebuilt by one pass at a
        // time and replaced whole; the walk takes no lock of this library.
        ACE_Guard<ACE_Thread_Mutex> guard(m_duration.m_durationMutex);
        std::set<long> rebuilt;
        AlmDurationVisitor visitor(m_duration.m_durationAlmIds, rebuilt);
        CurAlmMgr::instance(CUR_ALM_TABLE)->visitAlarmList(visitor);
        m_duration.m_durationAlmIds.swap(rebuilt);
        timing.setHandleNum(visitor.getHandleNum());
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::checkDurationAlm, throw some exception!");
        return FM_EXCEPTION;
    }
}

}  // namespace Norvfm
