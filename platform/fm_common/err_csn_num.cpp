#include "fm_common/err_csn_num.h"

namespace Norvfm {

int32_t getErrCsnNum(const FailMap_t& failMap) {
    return getFailedCount(failMap);
}

}  // namespace Norvfm
