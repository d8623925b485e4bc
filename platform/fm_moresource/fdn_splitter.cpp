#include "fm_moresource/fdn_splitter.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFDNSplitter, instance)

CFDNSplitter::~CFDNSplitter() = default;

char CFDNSplitter::getSplitter() {
    return m_splitter;
}

}  // namespace Norvfm
