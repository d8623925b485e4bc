// The alarm shield: whether an alarm is to be shielded (and so cleared rather than kept).
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "fm_client/alm_record.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API FMAlmShieldApiImpl {
  public:
    using Rule = std::function<bool(const AlmRecord_t&)>;

    virtual ~FMAlmShieldApiImpl();
    FMHOST_SERVICE(FMAlmShieldApiImpl, instance);

    virtual bool isNeedShield(const AlmRecord_t& alarm);

    // --- stand-in control (tests, example host) ---
    // Shield rule, set by the host or a test; none by default (nothing is shielded).
    void SetShieldRule(Rule rule);

  private:
    std::mutex m_mutex;
    Rule m_rule;
};

}  // namespace Norvfm
