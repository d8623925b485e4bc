#include "fm_moresource/fdn_splitter.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFDNSplitter, instance)

CFDNSplitter::~CFDNSplitter() = default;

char CFDNSplitter::getSplitter() {
    return m_splitter;
}

namespace host {

bool FdnLiesUnder(const std::string& parent, const std::string& fdn, char splitter) {
    if (parent.empty() || fdn.compare(0, parent.size(), parent) != 0) return false;
    return fdn.size() == parent.size() || fdn[parent.size()] == splitter;
}

}  // namespace host

}  // namespace Norvfm
