// A periodic job handed to the task manager: run is called with the timer id once per period.
#pragma once

#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API TimerTask {
  public:
    explicit TimerTask(const std::string& name) : m_name(name) {}
    virtual ~TimerTask();
    virtual int run(int timerId) = 0;

    const std::string& GetName() const { return m_name; }

  private:
    std::string m_name;
};

}  // namespace Norvfm
