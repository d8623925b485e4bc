// Resource texts of the host by path and item (audit descriptions and targets).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API NorvMsg {
  public:
    virtual ~NorvMsg();
    FMHOST_SERVICE(NorvMsg, instance);

    // The text of the item under the path; empty when there is none.
    static std::string getMsg(const std::string& path, const std::string& item);
    virtual std::string lookup(const std::string& path, const std::string& item);

    // --- stand-in control (tests, example host) ---
    // Texts, written by the host or a test.
    void SetMsg(const std::string& path, const std::string& item, const std::string& text);

  private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::string> m_texts;
};

}  // namespace Norvfm
