/*
 * Copies the two-level county and town table out of the mapped file into vectors the object owns,
 * then answers lookups by index and by name from that copy. Load reads the row records first, then
 * walks the column counts, which decide where the column records of each row begin. Lookups with
 * an index outside the table, or on an empty table, give an empty name, a default point or -1.
 */
#include "engine/AdminAreaTable.h"

#include "engine/FileRecords.h"
#include "engine/MappedMapFile.h"
#include "wstr.h"

const WCHAR AdminAreaTable::kEmptyName[1] = {0};

// A record is two 32-bit coordinates and then 16-bit name characters, so character 3 lies at byte
// 8 + 2 * 3 = 14.
void AdminAreaTable::ReadArea(const BYTE* record, Area* area) {
    area->position.x = LoadFileRecord<int32_t>(record);
    area->position.y = LoadFileRecord<int32_t>(record + 4);
    for (int i = 0; i < kNameLength; ++i) {
        area->name[i] = LoadFileRecord<WCHAR>(record + 8 + 2 * i);
        if (area->name[i] == 0) {
            break;
        }
    }
    // The array has one slot more than the stored field, so a name that fills all 128 characters
    // still ends here.
    area->name[kNameLength] = 0;
}

int AdminAreaTable::Load(const MappedMapFile& file, uint64_t offset) {
    Clear();
    int32_t rowCount = 0;
    if (!file.Read(offset, 4, &rowCount)) {
        return 0;
    }
    m_loaded = true;
    if (rowCount < 0 || rowCount >= kMaxEntries) {
        return 1;  // the map stays usable without its county table
    }
    const uint64_t countsOffset = offset + 4;
    // The counts, the row records and the column records of all rows follow each other without
    // gaps: with 3 rows the row records start at offset + 4 + 12.
    uint64_t rowsOffset = countsOffset + 4ull * rowCount;
    uint64_t columnsOffset = rowsOffset + uint64_t{kAdminRecordSize} * rowCount;
    // This check covers both the counts and the row records, which the loops below read through
    // the bare base pointer.
    if (!file.Contains(countsOffset, columnsOffset - countsOffset)) {
        Clear();
        return 0;
    }
    const BYTE* base = file.Base();
    std::vector<Row> rows(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        ReadArea(base + rowsOffset + uint64_t{kAdminRecordSize} * r, &rows[r].area);
    }
    for (int r = 0; r < rowCount; ++r) {
        const int32_t columnCount = LoadFileRecord<int32_t>(base + countsOffset + 4ull * r);
        // A negative count has to stop here, as it would become a huge size once converted to
        // unsigned.
        if (columnCount <= 0) {
            continue;
        }
        // A row of 1024 or more columns gets none, but its records still occupy the file and are
        // stepped over so that the rows after it stay aligned.
        const uint64_t bytes = uint64_t{kAdminRecordSize} * static_cast<uint64_t>(columnCount);
        if (!file.Contains(columnsOffset, bytes)) {
            Clear();
            return 0;
        }
        if (columnCount < kMaxEntries) {
            rows[r].columns.resize(static_cast<size_t>(columnCount));
            for (int c = 0; c < columnCount; ++c) {
                ReadArea(base + columnsOffset + uint64_t{kAdminRecordSize} * c, &rows[r].columns[c]);
            }
        }
        columnsOffset += bytes;
    }
    // The rows are installed only after every block has passed its check, so a failed load leaves
    // an empty table, not half of one.
    m_rows = std::move(rows);
    m_loaded = true;
    return 1;
}

void AdminAreaTable::Clear() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_loaded = false;
}

const WCHAR* AdminAreaTable::RowName(int row) const { return ValidRow(row) ? m_rows[row].area.name.data() : kEmptyName; }

MapPoint AdminAreaTable::RowPosition(int row) const { return ValidRow(row) ? m_rows[row].area.position : MapPoint{}; }

int AdminAreaTable::ColumnCount(int row) const {
    return ValidRow(row) ? static_cast<int>(m_rows[row].columns.size()) : 0;
}

const WCHAR* AdminAreaTable::ColumnName(int row, int column) const {
    // ColumnCount is 0 for a bad row, so this test also keeps m_rows from being indexed with one.
    if (column < 0 || column >= ColumnCount(row)) {
        return kEmptyName;
    }
    return m_rows[row].columns[column].name.data();
}

MapPoint AdminAreaTable::ColumnPosition(int row, int column) const {
    if (column < 0 || column >= ColumnCount(row)) {
        return MapPoint{};
    }
    return m_rows[row].columns[column].position;
}

int AdminAreaTable::FindRow(const WCHAR* name) const {
    if (name == nullptr) {
        return -1;
    }
    for (int r = 0; r < RowCount(); ++r) {
        if (WStrCmp(m_rows[r].area.name.data(), name) == 0) {
            return r;
        }
    }
    return -1;
}

int AdminAreaTable::FindColumn(int row, const WCHAR* name) const {
    if (name == nullptr || !ValidRow(row)) {
        return -1;
    }
    const auto& columns = m_rows[row].columns;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (WStrCmp(columns[c].name.data(), name) == 0) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

void AdminAreaTable::FindColumnAnywhere(const WCHAR* name, int* row, int* column) const {
    *row = -1;
    *column = -1;
    for (int r = 0; r < RowCount(); ++r) {
        const int c = FindColumn(r, name);
        if (c >= 0) {
            *row = r;
            *column = c;
            return;
        }
    }
}
