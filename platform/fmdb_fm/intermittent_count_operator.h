// Repeat counts of intermittent alarms (namespace Norvfmdb), stored by intermittent-alarm id. The
// static operation is the host's interface; it works on the count table, which the host or a test
// may replace.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfmdb {

namespace host {

class FMHOST_API CIntermittentCountTable {
  public:
    virtual ~CIntermittentCountTable();
    FMHOST_SERVICE(CIntermittentCountTable, instance);

    // The id's count becomes the one given; FM_OK.
    virtual int32_t store(int32_t intermittentId, int32_t repeatCount);
    // The stored counts by id.
    virtual std::map<int32_t, int32_t> counts() const;

  private:
    mutable std::mutex m_mutex;
    std::map<int32_t, int32_t> m_counts;
};

}  // namespace host

class FMHOST_API CIntermittentCountOperator {
  public:
    static int32_t storeIntermittentCountToDB(int32_t intermittentId, int32_t repeatCount);
};

}  // namespace Norvfmdb
