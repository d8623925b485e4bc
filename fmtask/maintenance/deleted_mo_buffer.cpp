#include "fmtask/deleted_mo_buffer.h"

#include <ace/Guard_T.h>

#include <iterator>
#include <new>

#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/singleton.h"
#include "fm_common/fdn_manager.h"
#include "fm_common/norv_setting_op.h"
#include "fm_message/mo_del_info.h"
#include "fmtask/mo_delete_process.h"

namespace Norvfm {

namespace {
constexpr int32_t kMaxLifeCycle = 24;    // re-issues of a buffered MO
constexpr int32_t kMaxEmptyDeletes = 3;  // NE deletions without current alarm before it leaves
constexpr size_t kIndexStale = static_cast<size_t>(-1);  // m_indexedSize of an index to rebuild
}  // namespace

// ---- null object ----

CDeletedMoBuffer::~CDeletedMoBuffer() = default;

void CDeletedMoBuffer::AddDeletedMoInfo(const std::string&, const std::string&) {}

void CDeletedMoBuffer::DelDeletedMoInfo(const std::string&) {}

void CDeletedMoBuffer::ModifyEmptyDelCount(const std::string&) {}

void CDeletedMoBuffer::FlushDeletedModInfo() {}

// ---- concrete buffer ----

CDeletedMoConcreteBuffer::CDeletedMoConcreteBuffer() : m_lMaxLifeCycle(kMaxLifeCycle) {
    Init();
}

CDeletedMoConcreteBuffer::~CDeletedMoConcreteBuffer() {
    ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
    m_deletedMoList.clear();
}

void CDeletedMoConcreteBuffer::Init() {
    m_lMaxLifeCycle = kMaxLifeCycle;
    FMTRACE(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::Init m_lMaxLifeCycle: %d", m_lMaxLifeCycle);
}

void CDeletedMoConcreteBuffer::syncIndexLocked() {
    if (m_indexedSize == m_deletedMoList.size()) return;
    m_firstOf.clear();
    for (auto it = m_deletedMoList.begin(); it != m_deletedMoList.end(); ++it)
        m_firstOf.emplace(it->strFDN, it);
    m_indexedSize = m_deletedMoList.size();
}

CDeletedMoConcreteBuffer::Entry CDeletedMoConcreteBuffer::findLocked(const std::string& fdn) {
    syncIndexLocked();
    auto it = m_firstOf.find(fdn);
    return it == m_firstOf.end() ? m_deletedMoList.end() : it->second;
}

void CDeletedMoConcreteBuffer::appendLocked(const DeletedMoInfo_t& info) {
    syncIndexLocked();
    m_deletedMoList.push_back(info);
    m_firstOf.emplace(info.strFDN, std::prev(m_deletedMoList.end()));
    m_indexedSize = m_deletedMoList.size();
}

bool CDeletedMoConcreteBuffer::IsExisted(const std::string& fdn) {
    ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
    return findLocked(fdn) != m_deletedMoList.end();
}

void CDeletedMoConcreteBuffer::AddDeletedMoInfo(const std::string& fdn, const std::string& moc) {
    FuncTraceWrapper scope("CDeletedMoConcreteBuffer::AddDeletedMoInfo");
    try {
        // Test and append under one hold, so two threads deleting one MO cannot both add it.
        ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
        if (findLocked(fdn) != m_deletedMoList.end()) {
            FMTRACE(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::AddDeletedMoInfo fdn repeat, fdn: %s ",
                    fdn.c_str());
            return;
        }
        DeletedMoInfo_t info;
        info.strFDN = fdn;
        info.strMOC = moc;
        info.lTimeStamp = m_lMaxLifeCycle;
        info.lEmptyDelCount = 0;
        appendLocked(info);
        FMTRACE(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::AddDeletedMoInfo: NEFDN %s, MOC: %s ", fdn.c_str(),
                moc.c_str());
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CDeletedMoConcreteBuffer::AddDeletedMoInfo, throw some exception!");
    }
}

void CDeletedMoConcreteBuffer::DelDeletedMoInfo(const std::string& fdn) {
    FuncTraceWrapper scope("CDeletedMoConcreteBuffer::DelDeletedMoInfo");
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
        if (m_deletedMoList.empty()) {
            FMTRACE(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::DelDeletedMoInfo: m_deletedMoList is empty.");
            return;
        }
        FMTRACE(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::DelDeletedMoInfo: m_deletedMoList's size is %d.",
                static_cast<int>(m_deletedMoList.size()));
        syncIndexLocked();
        for (auto it = m_deletedMoList.begin(); it != m_deletedMoList.end();) {
            FMTRACE(TRACE_PROGRESS,
                    "CDeletedMoConcreteBuffer::DelDeletedMoInfo: NEFDN %s is in m_deletedMoList",
                    it->strFDN.c_str());
            if (it->strFDN == fdn) {
                FMTRACE(TRACE_PROGRESS,
                        "CDeletedMoConcreteBuffer::DelDeletedMoInfo: erase %s from m_deletedMoList",
                        it->strFDN.c_str());
                it = m_deletedMoList.erase(it);
            } else {
                ++it;
            }
        }
        // Every entry of the FDN is gone; the index of the others stays.
        m_firstOf.erase(fdn);
        m_indexedSize = m_deletedMoList.size();
        FMTRACE(TRACE_PROGRESS,
                "CDeletedMoConcreteBuffer::DelDeletedMoInfo: ater del, m_deletedMoList's size is %d!",
                static_cast<int>(m_deletedMoList.size()));
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CDeletedMoConcreteBuffer::DelDeletedMoInfo, throw some exception!");
    }
}

void CDeletedMoConcreteBuffer::ModifyEmptyDelCount(const std::string& fdn) {
    FuncTraceWrapper scope("CDeletedMoConcreteBuffer::ModifyEmptyDelCount");
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
        auto it = findLocked(fdn);
        if (it == m_deletedMoList.end()) return;
        ++it->lEmptyDelCount;
        FMTRACE(TRACE_PROGRESS,
                "CDeletedMoConcreteBuffer::ModifyEmptyDelCountfdn: %s, MOC: %s ,lTimeStamp: %d, "
                "lEmptyDelCount: %d",
                it->strFDN.c_str(), it->strMOC.c_str(), it->lTimeStamp, it->lEmptyDelCount);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CDeletedMoConcreteBuffer::ModifyEmptyDelCount, throw some exception!");
    }
}

void CDeletedMoConcreteBuffer::FlushDeletedModInfo() {
    FuncTraceWrapper scope("CDeletedMoConcreteBuffer::FlushDeletedModInfo");
    try {
        // Held for the whole pass; inside it the map's and then the queue's mutex are taken.
        ACE_Guard<ACE_Thread_Mutex> guard(m_listMutex);
        for (auto it = m_deletedMoList.begin(); it != m_deletedMoList.end();) {
            if (it->lTimeStamp > 0 && it->lEmptyDelCount < kMaxEmptyDeletes) {
                MODelInfo_t info;
                info.oid = it->strFDN;
                info.moc = it->strMOC;
                SingletonLease<CMODeleteProcess> process = LeaseMODeleteProcess();
                if (process) {
                    process->addToMODelList(info);
                    process->AddMODelEvent(info);
                }
                FMTRACE(TRACE_PROGRESS,
                        "CDeletedMoConcreteBuffer::FlushDeletedModInfo send del ne event. fdn: %s, MOC: %s ",
                        it->strFDN.c_str(), it->strMOC.c_str());
                --it->lTimeStamp;
                ++it;
            } else {
                FMTRACE(TRACE_PROGRESS,
                        "CDeletedMoConcreteBuffer::FlushDeletedModInfo out m_deletedMoList fdn: %s, MOC: %s "
                        ",lTimeStamp: %d, lEmptyDelCount: %d",
                        it->strFDN.c_str(), it->strMOC.c_str(), it->lTimeStamp, it->lEmptyDelCount);
                CFdnManager::instance()->DelFdn(it->strFDN);
                it = m_deletedMoList.erase(it);
                m_indexedSize = kIndexStale;  // rebuilt at the next lookup
            }
        }
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CDeletedMoConcreteBuffer::FlushDeletedModInfo, throw some exception!");
    }
}

// ---- manager ----

std::atomic<CDeletedMoBufferMgr*> CDeletedMoBufferMgr::m_pInstance{nullptr};
ACE_Thread_Mutex CDeletedMoBufferMgr::m_instMutex;

CDeletedMoBufferMgr::CDeletedMoBufferMgr() {
    Init();
}

CDeletedMoBufferMgr::~CDeletedMoBufferMgr() = default;

void CDeletedMoBufferMgr::Init() {
    const bool filterByNE = CNorvSettingOP::instance()->isNeedFilterByNE();
    if (filterByNE)
        m_delMoBuf.reset(new (std::nothrow) CDeletedMoConcreteBuffer);
    else
        m_delMoBuf.reset(new (std::nothrow) CDeletedMoBuffer);
    FMTRACE(TRACE_PROGRESS, "CDeletedMoBufferMgr::Init use CDeletedMoConcreteBuffer : %d",
            filterByNE ? 1 : 0);
}

CDeletedMoBufferMgr* CDeletedMoBufferMgr::Instance() {
    try {
        return DoubleCheckedInstance(m_pInstance, m_instMutex, [] { return new CDeletedMoBufferMgr; });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CDeletedMoBufferMgr::Instance, throw some exception!");
        return nullptr;
    }
}

void CDeletedMoBufferMgr::Destroy() {
    try {
        ACE_Guard<ACE_Thread_Mutex> guard(m_instMutex);
        delete m_pInstance.exchange(nullptr, std::memory_order_acq_rel);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CDeletedMoBufferMgr::Destroy, throw some exception!");
    }
}

CDeletedMoBuffer* CDeletedMoBufferMgr::buffer(const char* operation) {
    if (!m_delMoBuf) FMTRACE(TRACE_ERROR, "%s m_delMoBuf == NULL", operation);
    return m_delMoBuf.get();
}

void CDeletedMoBufferMgr::AddDeletedMoInfo(const std::string& fdn, const std::string& moc) {
    FuncTraceWrapper scope("CDeletedMoBufferMgr::AddDeletedMoInfo");
    if (CDeletedMoBuffer* buf = buffer("CDeletedMoBufferMgr::AddDeletedMoInfo"))
        buf->AddDeletedMoInfo(fdn, moc);
}

void CDeletedMoBufferMgr::DelDeletedMoInfo(const std::string& fdn) {
    FuncTraceWrapper scope("CDeletedMoBufferMgr::DelDeletedMoInfo");
    if (CDeletedMoBuffer* buf = buffer("CDeletedMoBufferMgr::DelDeletedMoInfo")) buf->DelDeletedMoInfo(fdn);
}

void CDeletedMoBufferMgr::ModifyEmptyDelCount(const std::string& fdn) {
    FuncTraceWrapper scope("CDeletedMoBufferMgr::ModifyEmptyDelCount");
    if (CDeletedMoBuffer* buf = buffer("CDeletedMoBufferMgr::ModifyEmptyDelCount"))
        buf->ModifyEmptyDelCount(fdn);
}

void CDeletedMoBufferMgr::FlushDeletedModInfo() {
    FuncTraceWrapper scope("CDeletedMoBufferMgr::FlushDeletedModInfo");
    if (CDeletedMoBuffer* buf = buffer("CDeletedMoBufferMgr::FlushDeletedModInfo"))
        buf->FlushDeletedModInfo();
}

}  // namespace Norvfm
