/*
 * Supplies the visitor's destructor and a default that ignores missing ids.
 */
#include "fm_persistence/alarm_visitor.h"

namespace Norvfm {

AlarmVisitor::~AlarmVisitor() = default;

void AlarmVisitor::visitMissing(int32_t) {}

}  // namespace Norvfm
