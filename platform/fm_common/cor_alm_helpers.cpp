#include "fm_common/cor_alm_helpers.h"

#include <limits>
#include <sstream>
#include <string>

#include "fm_common/num_string.h"
#include "fm_common/param_flag.h"

namespace Norvfm {

void setCorrelativeFlag(AlmPtr root, AlmPtr masked) {
    if (root) setParamFlag(root->para8, host::kRootAlarmFlagBit, 1);
    if (masked) setParamFlag(masked->para8, host::kMaskedAlarmFlagBit, 1);
}

void transAlm2CorAlmAttrmap(const std::list<AlmRecord_t>& records, std::map<int32_t, CorAlmAttr_t>& corAlms) {
    for (const AlmRecord_t& record : records) {
        CorAlmAttr_t entry;
        entry.alm = record;
        std::istringstream tokens(record.getRootId());
        std::string token;
        int64_t csn = 0;
        while (std::getline(tokens, token, ','))
            if (host::ParseDecimal(token, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max(), csn))
                entry.lstRootCsn.push_back(static_cast<int32_t>(csn));
        corAlms[record.csn] = std::move(entry);
    }
}

}  // namespace Norvfm
