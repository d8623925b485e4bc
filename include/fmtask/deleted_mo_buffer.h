// The deleted-MO buffer: keeps every deleted MO for a while and, on each tick of the MO-delete
// timer, issues its deletion again to CMODeleteProcess (into the MO-deletion map, which diverts the
// MO's incoming alarms, and into the worker's queue, which removes its current alarms once more).
// An MO leaves the buffer after 24 re-issues, after three NE deletions that found no current alarm,
// or at once when the NE is created again.
//
// The buffer is in use only when the setting isNeedFilterByNE is on; otherwise the null object
// CDeletedMoBuffer takes its place and ignores every call.
//
// Lock order: the buffer's mutex (held for the whole flush), then the MO-deletion map's mutex, then
// the MO-delete queue's mutex.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "fmtask/export.h"

namespace Norvfm {

// One buffered MO.
struct FMTASK_API DeletedMoInfo_t {
    std::string strFDN;          // the MO's oid as the deletion gave it
    std::string strMOC;          // the MO's object class
    int32_t lTimeStamp = 24;     // re-issues left
    int32_t lEmptyDelCount = 0;  // NE deletions that found no current alarm
};

// The null object, and the base of the buffers: every operation does nothing.
class FMTASK_API CDeletedMoBuffer {
  public:
    CDeletedMoBuffer() = default;
    CDeletedMoBuffer(const CDeletedMoBuffer&) = default;
    CDeletedMoBuffer& operator=(const CDeletedMoBuffer&) = default;
    virtual ~CDeletedMoBuffer();

    virtual void AddDeletedMoInfo(const std::string& fdn, const std::string& moc);
    virtual void DelDeletedMoInfo(const std::string& fdn);
    virtual void ModifyEmptyDelCount(const std::string& fdn);
    virtual void FlushDeletedModInfo();
};

class FMTASK_API CDeletedMoConcreteBuffer : public CDeletedMoBuffer {
  public:
    CDeletedMoConcreteBuffer();
    ~CDeletedMoConcreteBuffer() override;
    CDeletedMoConcreteBuffer(const CDeletedMoConcreteBuffer&) = delete;
    CDeletedMoConcreteBuffer& operator=(const CDeletedMoConcreteBuffer&) = delete;

    // Appends the MO with 24 re-issues; an FDN already buffered keeps its entry and counters.
    void AddDeletedMoInfo(const std::string& fdn, const std::string& moc) override;
    // Removes every entry of the FDN (the NE was created again); its FDN id stays.
    void DelDeletedMoInfo(const std::string& fdn) override;
    // Counts an NE deletion of the FDN that found no current alarm.
    void ModifyEmptyDelCount(const std::string& fdn) override;
    // Re-issues each entry with re-issues left and fewer than 3 empty deletions; removes the others
    // and releases their FDN ids.
    void FlushDeletedModInfo() override;

  protected:
    void Init();
    bool IsExisted(const std::string& fdn);

    ACE_Thread_Mutex m_listMutex;                // guards m_deletedMoList
    std::list<DeletedMoInfo_t> m_deletedMoList;  // in insertion order
    int32_t m_lMaxLifeCycle;                     // re-issues of a new entry

  private:
    using Entry = std::list<DeletedMoInfo_t>::iterator;
    // The first entry of the FDN, or end(); m_listMutex must be held (as for the two below).
    Entry findLocked(const std::string& fdn);
    void appendLocked(const DeletedMoInfo_t& info);
    // Rebuilds the index when the list has changed behind it (a derived class may edit the list).
    void syncIndexLocked();

    // The first entry of each FDN, so that a lookup does not walk the list; built over
    // m_indexedSize entries.
    std::unordered_map<std::string, Entry> m_firstOf;
    size_t m_indexedSize = 0;
};

namespace test {
struct CDeletedMoBufferMgrPeer;
}

// The one buffer of the process, chosen by isNeedFilterByNE when the manager is made.
class FMTASK_API CDeletedMoBufferMgr {
  public:
    // Null only when the manager could not be made (traced).
    static CDeletedMoBufferMgr* Instance();
    // Deletes the manager and its buffer; no other thread may be inside its operations.
    static void Destroy();

    void AddDeletedMoInfo(const std::string& fdn, const std::string& moc);
    void DelDeletedMoInfo(const std::string& fdn);
    void ModifyEmptyDelCount(const std::string& fdn);
    void FlushDeletedModInfo();

  private:
    friend struct test::CDeletedMoBufferMgrPeer;

    static std::atomic<CDeletedMoBufferMgr*> m_pInstance;
    static ACE_Thread_Mutex m_instMutex;

    CDeletedMoBufferMgr();
    virtual ~CDeletedMoBufferMgr();
    CDeletedMoBufferMgr(const CDeletedMoBufferMgr&) = delete;
    CDeletedMoBufferMgr& operator=(const CDeletedMoBufferMgr&) = delete;

    void Init();
    // The buffer in use; null (traced as "<operation> m_delMoBuf == NULL") after a failed
    // allocation.
    CDeletedMoBuffer* buffer(const char* operation);

    std::unique_ptr<CDeletedMoBuffer> m_delMoBuf;  // null only after a failed allocation
};

}  // namespace Norvfm
