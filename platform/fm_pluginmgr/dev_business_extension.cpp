/*
 * Defines the interface's virtual destructor, through which deleting by base pointer reaches the
 * plug-in's own.
 */
#include "fm_pluginmgr/dev_business_extension.h"

namespace Norvfm {

DEVBusinessExtension::~DEVBusinessExtension() = default;

}  // namespace Norvfm
