// The interface by which the task-buffer registry sizes the buffers registered with it.
#pragma once

#include <cstdint>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API QVFMTaskBufferBase {
  public:
    virtual int32_t GetSize() = 0;
    virtual ~QVFMTaskBufferBase();
};

}  // namespace Norvfm
