// Applies the persistence style to every batch of the receive task just before it goes to alarm
// processing: copies alarms to the persistence buffer and keeps persist-flagged alarms away from
// alarm processing, as the style says. The style is read once, when the filter is made.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>

#include "fm_common/alm_persist_setting_mgr.h"
#include "fmtask/alarm_batch.h"

namespace Norvfm {

template <class T>
class SingletonLease;

class CAlmPersistFilter {
  public:
    // Made on first use; nullptr only when it could not be made (traced).
    static CAlmPersistFilter* instance();
    // Deletes the filter (host shutdown, tests) once the receive thread is out of it; the next
    // instance() reads the style again.
    static void destroy();

    // The batch keeps, in order, the alarms that go on to alarm processing. Copies (new records in
    // new handles) go to the persistence buffer. When anything fails the batch is left unchanged.
    void filterAlarms(AlmList& alarms);

    ALM_PERSIST_STYLE getPersistStyle() const { return m_persistStyle; }

    static std::atomic<CAlmPersistFilter*> m_pInstance;
    static ACE_Thread_Mutex m_instanceMutex;

  private:
    CAlmPersistFilter();
    friend SingletonLease<CAlmPersistFilter> LeasePersistFilter();

    ALM_PERSIST_STYLE m_persistStyle;
};

}  // namespace Norvfm
