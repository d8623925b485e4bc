// How the library's own threads reach the singletons they share with the host. While the service
// runs and the host has not destroyed a singleton, the lookup creates it as the host's would; once
// the service is stopping or the host destroyed it, the lease is empty and the caller skips the
// step. The object stays alive while the lease lives, so a concurrent destroy waits for the call.
#pragma once

#include "common/singleton.h"

namespace Norvfm {

class CAlmPersistBufferMgr;
class CAlmPersistFilter;
class CAlmRecTask;
class CCorrelateTask;
class CMODeleteProcess;

SingletonLease<CMODeleteProcess> LeaseMODeleteProcess();
SingletonLease<CCorrelateTask> LeaseCorrelateTask();
SingletonLease<CAlmPersistBufferMgr> LeasePersistBufferMgr();
SingletonLease<CAlmPersistFilter> LeasePersistFilter();
SingletonLease<CAlmRecTask> LeaseAlmRecTask();

}  // namespace Norvfm
