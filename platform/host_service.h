// How every host service is reached and replaced. The task library reaches the host in four ways:
//   1. A service accessor: the host class with its accessor, its operations virtual, the default
//      bodies the stand-in (fm_common/central_cfg.h: CCentralCfg::instance()).
//   2. Class statics that forward to a replaceable service of host:: (fmdb_fm/fm_db_util.h: the
//      statics of CFMDBUtil work on host::CFMIdMapTables).
//   3. Exported host globals, pointers that may be null and are checked by the library before use;
//      every reset points them at a fresh default object again (none is declared yet; each one that
//      lands follows this rule).
//   4. Plain records and pure helpers, with nothing to replace (fm_common/param_flag.h).
// Classes the host would not ship (pools, tables, seams, scripted plug-ins, recorders) live in the
// namespace host of their library, so a real host replaces the stand-in by deleting what is in host::.
// What tests and the example host set or read on a stand-in follows its host operations, after the
// line "// --- stand-in control (tests, example host) ---".
//
// Each service keeps the accessor its callers use (CCentralCfg::instance(), CFMTaskMgr::Instance());
// its state lives in one slot in this module. A host or a test replaces a service with X::Install; a
// replaced service stays alive until the next reset, so a thread still holding it never meets a
// deleted object.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "fmhost_export.h"

namespace Norvfm {
namespace host {

// Deletes every service (current and replaced ones); the next call of an accessor builds a fresh
// default. Only for a quiet process: no thread of the task library may be running.
FMHOST_API void ResetAllServices();
FMHOST_API void RegisterServiceReset(void (*reset)());

template <class T>
class ServiceSlot {
  public:
    T* get() {
        T* service = m_current.load(std::memory_order_acquire);
        if (service) return service;
        std::lock_guard<std::mutex> guard(m_mutex);
        service = m_current.load(std::memory_order_relaxed);
        if (!service) {
            registerOnce();
            m_owned.push_back(std::unique_ptr<T>(new T()));
            service = m_owned.back().get();
            m_current.store(service, std::memory_order_release);
        }
        return service;
    }

    void install(std::unique_ptr<T> service) {
        std::lock_guard<std::mutex> guard(m_mutex);
        registerOnce();
        if (!service) service.reset(new T());
        m_owned.push_back(std::move(service));
        m_current.store(m_owned.back().get(), std::memory_order_release);
    }

    void reset() {
        std::vector<std::unique_ptr<T>> doomed;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_current.store(nullptr, std::memory_order_release);
            doomed.swap(m_owned);
        }
        // Newest first, outside the slot's lock (a destructor may reach other services).
        while (!doomed.empty()) doomed.pop_back();
    }

  private:
    void registerOnce();

    std::atomic<T*> m_current{nullptr};
    std::mutex m_mutex;
    std::vector<std::unique_ptr<T>> m_owned;
    bool m_registered = false;
};

// One slot per service class; instantiated only inside the host module.
template <class T>
ServiceSlot<T>& Slot() {
    // Never destroyed: services may own threads, which must not be torn down by static destruction.
    static ServiceSlot<T>* slot = new ServiceSlot<T>;
    return *slot;
}

template <class T>
void ServiceSlot<T>::registerOnce() {
    if (m_registered) return;
    m_registered = true;
    RegisterServiceReset(+[] { Slot<T>().reset(); });
}

}  // namespace host
}  // namespace Norvfm

// Declares the accessor and Install of a service class, inside the class.
#define FMHOST_SERVICE(Class, accessor) \
    static Class* accessor();           \
    static void Install(std::unique_ptr<Class> service)

// Defines them, in the class's source file.
#define FMHOST_DEFINE_SERVICE(Class, accessor)                     \
    Class* Class::accessor() {                                     \
        return ::Norvfm::host::Slot<Class>().get();                \
    }                                                              \
    void Class::Install(std::unique_ptr<Class> service) {          \
        ::Norvfm::host::Slot<Class>().install(std::move(service)); \
    }
