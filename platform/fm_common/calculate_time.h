// Timing scope: traces at level 2 how long the scope took and how many items it handled.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CCalculateTime {
  public:
    CCalculateTime(const std::string& name, int32_t handleNum);
    ~CCalculateTime();
    CCalculateTime(const CCalculateTime&) = delete;
    CCalculateTime& operator=(const CCalculateTime&) = delete;

    void setHandleNum(int32_t handleNum) { m_handleNum = handleNum; }

  private:
    std::string m_name;
    int32_t m_handleNum;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace Norvfm
