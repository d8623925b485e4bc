#include "fm_client/alm_record.h"

namespace Norvfm {

void QVFMIntSeqSeq::setSpilledValue(uint32_t row, uint32_t column, int32_t value) {
    if (!m_spilled) spill();
    if (m_rows.size() <= row) m_rows.resize(row + 1);
    std::vector<int32_t>& cells = m_rows[row];
    if (cells.size() <= column) cells.resize(column + 1, 0);
    cells[column] = value;
}

int32_t QVFMIntSeqSeq::getValue(uint32_t row, uint32_t column) const {
    if (!m_spilled) return row == 0 && column < kInlineColumns && m_inlineRows > 0 ? m_first[column] : 0;
    if (row >= m_rows.size() || column >= m_rows[row].size()) return 0;
    return m_rows[row][column];
}

void QVFMIntSeqSeq::spill() {
    m_rows.resize(m_inlineRows);
    if (m_inlineRows > 0) m_rows[0].assign(m_first, m_first + kInlineColumns);
    m_spilled = true;
}

}  // namespace Norvfm
