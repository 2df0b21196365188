#pragma once
// The computed route as rows for lists, one row per stretch of road: by manoeuvre for the
// route list shown while driving (Build), or by road name and county, framed by the start and
// the active destination when asked, for the route plan's roads page and the avoid-roads
// dialog (BuildRoadList).

#include <array>
#include <cstdint>

#include "engine/RouteTypes.h"
#include "wintypes.h"

class RouteManager;
struct SearchResult;

enum RouteInstructionKind : uint8_t {
    kRoadRow = 0,
    kStopRow = 1,  // the start or the destination
};

// One row, copied whole.
struct RouteInstruction {
    uint8_t kind;
    uint8_t roadClass;  // of the row's first readable road
    int16_t county;
    int16_t town;
    int32_t x;  // road list rows: the last route node of the row (a stop: its foot point); else 0
    int32_t y;
    int32_t length;            // metres
    int32_t cumulativeLength;  // metres from the route start to the end of the row
    ManeuverItem* maneuver;    // the row's manoeuvre; null for stops
    WCHAR name[32];
};

class InstructionList {
public:
    static constexpr int kSlots = 256;
    static constexpr int kMaxRows = 255;
    // The name of a start the user did not choose (the current position).
    static constexpr UINT kUnnamedStartString = 40074;

    // Loads a text of the resource library: the length copied, or 0 and an empty text.
    using TextLoader = int (*)(UINT id, WCHAR* buffer, int capacity);

    explicit InstructionList(RouteManager& owner) : m_owner(owner) {}
    InstructionList(const InstructionList&) = delete;
    InstructionList& operator=(const InstructionList&) = delete;

    void SetTextLoader(TextLoader loader) { m_textLoader = loader; }

    void Clear();
    // Dropped when the list holds kMaxRows rows.
    void Append(const RouteInstruction& row);
    // Row i holds the road entered by the manoeuvre that ended road i, with that manoeuvre; the
    // current row is the one after the road of link `key` (-1 for none).
    void Build(int32_t key);
    void BuildRoadList(int32_t key, int withStops);

    int Count() const { return m_count; }
    // -1 for none; else below Count().
    int Current() const { return m_current; }
    // Null outside the rows.
    const RouteInstruction* Row(int index) const;

    // Set when the route changed: the next refresh of the route list builds the list anew.
    int32_t m_rebuild = 0;

private:
    // The route of leg 0 when it has steps and a map to read them.
    const ComputedRoute* RouteWithSteps() const;
    // The row takes the road's class, county, town and list name.
    void TakeRoad(const SearchResult& road, RouteInstruction* row);
    void AppendStop(const WCHAR* name, int32_t x, int32_t y);
    void DropFirstRow();
    void KeepCurrentInRows();

    RouteManager& m_owner;
    std::array<RouteInstruction, kSlots> m_rows{};
    int m_count = 0;
    int m_current = -1;
    TextLoader m_textLoader = nullptr;
};
