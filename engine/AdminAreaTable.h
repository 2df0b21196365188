#pragma once
// The county and town table: rows are counties and cities, columns their townships and
// districts. Copied out of the map file at open, names terminated, so no caller ever reads a
// name field of the file that lacks its terminator.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/MapRecords.h"
#include "wintypes.h"

class MappedMapFile;

class AdminAreaTable {
public:
    static constexpr int kMaxEntries = 1024;  // rows, and columns of one row, stay below this
    static constexpr int kNameLength = 128;

    // Reads the block at `offset`: 1 when it lies in the file (a row count of 1024 or more leaves
    // the table empty but loaded), 0 when any part of it lies outside the file.
    int Load(const MappedMapFile& file, uint64_t offset);
    void Clear();
    bool IsLoaded() const { return m_loaded; }

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const WCHAR* RowName(int row) const;
    MapPoint RowPosition(int row) const;
    int ColumnCount(int row) const;
    const WCHAR* ColumnName(int row, int column) const;
    MapPoint ColumnPosition(int row, int column) const;
    int FindRow(const WCHAR* name) const;
    int FindColumn(int row, const WCHAR* name) const;
    // Rows in order, columns in order: the first exact match, else -1 and -1.
    void FindColumnAnywhere(const WCHAR* name, int* row, int* column) const;

private:
    struct Area {
        MapPoint position{};
        std::array<WCHAR, kNameLength + 1> name{};
    };
    struct Row {
        Area area;
        std::vector<Area> columns;
    };
    static void ReadArea(const BYTE* record, Area* area);
    bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }

    std::vector<Row> m_rows;
    bool m_loaded = false;
    static const WCHAR kEmptyName[1];
};
