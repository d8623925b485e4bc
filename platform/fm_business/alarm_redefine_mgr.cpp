#include "fm_business/alarm_redefine_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlarmRedefineMgr, instance)

CAlarmRedefineMgr::~CAlarmRedefineMgr() = default;

void CAlarmRedefineMgr::delMO(const std::string& oid) {
    host::Journal("CAlarmRedefineMgr::delMO", oid);
}

}  // namespace Norvfm
