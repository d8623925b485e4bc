#include "fm_client/alm_record.h"

namespace Norvfm {

void QVFMIntSeqSeq::setValue(uint32_t row, uint32_t column, int32_t value) {
    if (m_rows.size() <= row) m_rows.resize(row + 1);
    std::vector<int32_t>& cells = m_rows[row];
    if (cells.size() <= column) cells.resize(column + 1, 0);
    cells[column] = value;
}

int32_t QVFMIntSeqSeq::getValue(uint32_t row, uint32_t column) const {
    if (row >= m_rows.size() || column >= m_rows[row].size()) return 0;
    return m_rows[row][column];
}

}  // namespace Norvfm
