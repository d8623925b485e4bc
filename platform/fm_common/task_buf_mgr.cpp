/*
 * Sums the entries of buffers registered by name, all under one mutex; the map holds plain
 * pointers and owns none.
 */
#include "fm_common/task_buf_mgr.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMTaskBufMgr, instance)

QVFMTaskBufferBase::~QVFMTaskBufferBase() = default;

CFMTaskBufMgr::~CFMTaskBufMgr() = default;

void CFMTaskBufMgr::Registe(const std::string& name, QVFMTaskBufferBase* buffer) {
    if (name.empty() || !buffer) return;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_buffers[name] = buffer;
}

void CFMTaskBufMgr::unRegiste(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_buffers.erase(name);
}

int32_t CFMTaskBufMgr::GetAllTaskBuffSize() {
    std::lock_guard<std::mutex> guard(m_mutex);
    int32_t total = 0;
    // The lock stays held during GetSize, so unRegiste cannot return while its buffer is being
    // read here.
    for (auto& entry : m_buffers) total += entry.second->GetSize();
    return total;
}

}  // namespace Norvfm
