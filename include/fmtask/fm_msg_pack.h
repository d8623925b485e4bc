// Message packs: one-shot jobs for the host task manager's worker. The creator allocates a pack,
// sets it up and hands it to CFMTaskMgr::PutMsg; from then on it belongs to the task manager, which
// runs the callback once with the argument on its worker and deletes the pack. The argument belongs
// to the callback, which frees it on every path; neither destructor frees it.
#pragma once

#include <cstdint>

#include "fmtask/export.h"

namespace Norvfm {

enum { FM_MSG_TYPE_ASYN = 2, FM_MSG_TYPE_DEFAULT = 3 };

// Callback of an asynchronous pack: takes the argument, returns a result code.
typedef int32_t (*FMAsynMsgCallback)(void* pArg);

class FMTASK_API CFMMsgPack {
  public:
    CFMMsgPack() : m_lMsgType(FM_MSG_TYPE_DEFAULT) {}
    virtual ~CFMMsgPack() {}
    CFMMsgPack(const CFMMsgPack&) = delete;
    CFMMsgPack& operator=(const CFMMsgPack&) = delete;

    int32_t m_lMsgType;
};

class FMTASK_API CFMAsynMsgPack : public CFMMsgPack {
  public:
    CFMAsynMsgPack() : m_pCallback(nullptr), m_pArg(nullptr) { m_lMsgType = FM_MSG_TYPE_ASYN; }
    ~CFMAsynMsgPack() override {}

    FMAsynMsgCallback m_pCallback;
    void* m_pArg;
};

}  // namespace Norvfm
