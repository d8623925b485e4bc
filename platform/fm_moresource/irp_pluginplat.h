// The MO plug-in platform and its IRP object, which tells the classes of MOs apart.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API QVIMIrpBase {
  public:
    virtual ~QVIMIrpBase();
};

class FMHOST_API QVCMIrpOperations : public QVIMIrpBase {
  public:
    QVCMIrpOperations();
    ~QVCMIrpOperations() override;
    // 0 when the object class is of the named class ("Link", "NE"); 1 otherwise.
    virtual int isKindOfClass(const std::string& objectClass, const std::string& className);

    // --- stand-in control (tests, example host) ---
    // Makes an object class count under a class name. By default "Link" is a link and "NE"
    // an NE, and nothing else is either.
    void SetKindOf(const std::string& objectClass, const std::string& className);

  private:
    std::mutex m_mutex;
    std::map<std::string, std::set<std::string>> m_kinds;
};

class FMHOST_API QVIMIrpPluginplat {
  public:
    QVIMIrpPluginplat();
    virtual ~QVIMIrpPluginplat();
    FMHOST_SERVICE(QVIMIrpPluginplat, Instance);

    // The IRP object, or null while the platform has none.
    virtual QVIMIrpBase* getIrpObject();

    QVCMIrpOperations& Operations() { return *m_operations; }
    void SetAvailable(bool available) { m_available = available; }

  private:
    std::unique_ptr<QVCMIrpOperations> m_operations;
    std::atomic<bool> m_available{true};
};

}  // namespace Norvfm
