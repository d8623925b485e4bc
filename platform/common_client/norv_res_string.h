// Resource texts of the host by key (display texts of results and states).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// The resource text of the key, also left in `scratch`; the key itself when there is no text for it.
FMHOST_API std::string NorvGetResString(const std::string& key, std::string& scratch);

namespace host {

// The texts NorvGetResString reads: the host's resource file, with the texts it ships by default.
class FMHOST_API CResourceTexts {
  public:
    CResourceTexts();
    virtual ~CResourceTexts();
    FMHOST_SERVICE(CResourceTexts, instance);

    // True and the text when the key has one.
    virtual bool find(const std::string& key, std::string& text) const;

    // --- stand-in control (tests, example host) ---
    void SetText(const std::string& key, const std::string& text);
    void RemoveText(const std::string& key);

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_texts;
};

}  // namespace host
}  // namespace Norvfm
