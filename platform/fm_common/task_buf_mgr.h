// The registry of the service's task buffers; the receive thread holds back while they are full.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fm_common/task_buffer_base.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFMTaskBufMgr {
  public:
    virtual ~CFMTaskBufMgr();
    FMHOST_SERVICE(CFMTaskBufMgr, instance);

    // The buffer stays the caller's; it must unregister before it goes.
    virtual void Registe(const std::string& name, QVFMTaskBufferBase* buffer);
    virtual void unRegiste(const std::string& name);
    // Entries in all registered buffers.
    virtual int32_t GetAllTaskBuffSize();

  private:
    std::mutex m_mutex;
    std::map<std::string, QVFMTaskBufferBase*> m_buffers;
};

}  // namespace Norvfm
