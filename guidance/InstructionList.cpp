/*
 * Walks the steps of the computed route once and merges neighbouring steps into rows. Build closes
 * a row at each manoeuvre, while BuildRoadList closes it when the listed name or the county
 * changes. Both clear the list first and keep the current index inside the rows before they
 * finish. Rows point into the route's item array, so they must not be used after that route is
 * freed or replaced.
 */
#include "guidance/InstructionList.h"

#include <algorithm>
#include <cstring>

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "guidance/RouteManager.h"
#include "wstr.h"

namespace {

constexpr size_t kNameChars = std::size(RouteInstruction{}.name) - 1;

// The part of a road name that lists show: what comes before the first "|".
size_t ListedNameLength(const WCHAR* name) {
    const WCHAR* bar = WStrChr(name, u'|');
    return bar != nullptr ? size_t(bar - name) : WStrLen(name);
}

// Names that differ only after the bar count as the same, so "A|1" and "A|2" share a row.
bool SameListedName(const WCHAR* a, const WCHAR* b) {
    const size_t length = ListedNameLength(a);
    return length == ListedNameLength(b) && std::equal(a, a + length, b);
}

}  // namespace

void InstructionList::Clear() {
    m_rows.fill(RouteInstruction{});
    m_count = 0;
    m_current = -1;
}

void InstructionList::Append(const RouteInstruction& row) {
    if (m_count < kMaxRows) {
        m_rows[size_t(m_count++)] = row;
    }
}

const RouteInstruction* InstructionList::Row(int index) const {
    return index >= 0 && index < m_count ? &m_rows[size_t(index)] : nullptr;
}

const ComputedRoute* InstructionList::RouteWithSteps() const {
    const ComputedRoute* route = m_owner.GetRoute(0);
    if (route == nullptr || route->steps == nullptr || route->stepCount <= 0 || m_owner.Map() == nullptr) {
        return nullptr;
    }
    return route;
}

void InstructionList::TakeRoad(const SearchResult& road, RouteInstruction* row) {
    row->roadClass = road.featureClass;
    row->county = int16_t(road.county);
    row->town = int16_t(road.town);
    // The array is cleared first so that a road with neither a name nor a layer name leaves an
    // empty text, which Build tests for its last row.
    std::fill(std::begin(row->name), std::end(row->name), WCHAR{0});
    const size_t length = ListedNameLength(road.name);
    if (length > 0) {
        WStrCopyN(row->name, std::size(row->name), road.name, std::min(length, kNameChars));
        return;
    }
    // An unnamed road is listed by the name of its class's layer.
    const WCHAR* layer = m_owner.Map()->SectionName(int(SectionKind::kLineLayer), road.featureClass);
    if (layer != nullptr) {
        WStrCopyN(row->name, std::size(row->name), layer, kNameChars);
    }
}

// Shifts the roads up by one while the manoeuvres stay in place. Rows (A, m1), (B, m2), (C, m3)
// become (B, m1), (C, m2), so each road stands beside the manoeuvre that enters it. The list must
// hold at least one row, since the last one is cleared by index.
void InstructionList::DropFirstRow() {
    for (int i = 0; i + 1 < m_count; ++i) {
        ManeuverItem* kept = m_rows[size_t(i)].maneuver;
        m_rows[size_t(i)] = m_rows[size_t(i) + 1];
        m_rows[size_t(i)].maneuver = kept;
    }
    m_rows[size_t(m_count - 1)] = RouteInstruction{};
    --m_count;
}

void InstructionList::Build(int32_t key) {
    Clear();
    const ComputedRoute* route = RouteWithSteps();
    if (route == nullptr) return;
    MapDatabase& map = *m_owner.Map();
    RouteInstruction row{};
    bool rowHasRoad = false;
    int32_t total = 0;
    for (int32_t i = 0; i < route->stepCount; ++i) {
        const RouteStep& step = route->steps[i];
        if (step.linkId == -1) continue;
        if (key != -1 && key == step.linkId) m_current = m_count;
        SearchResult road;
        // The first step whose road can be read names the row; later steps add only their length
        // and replace the manoeuvre pointer.
        if (!rowHasRoad && map.LineInfo(step.linkId, &road)) {
            TakeRoad(road, &row);
            rowHasRoad = true;
        }
        total += step.length;
        row.kind = kRoadRow;
        row.length += step.length;
        row.cumulativeLength = total;
        row.maneuver = &route->items[i];
        // The step that carries the manoeuvre still belongs to the row it ends, so its length is
        // added before the row is closed.
        if (route->items[i].maneuverCode != 0) {
            Append(row);
            row = RouteInstruction{};
            rowHasRoad = false;
        }
    }
    // The road after the last manoeuvre, when it could be read.
    if (row.name[0] != 0) Append(row);
    if (m_count > 0) DropFirstRow();
    if (m_current != -1) ++m_current;  // the road after the current one
    KeepCurrentInRows();
}

// The current row never lies past the rows: a key in a row beyond the cap, or on the last road
// (which no row follows), gives the last row; without rows there is none.
void InstructionList::KeepCurrentInRows() { m_current = std::min(m_current, m_count - 1); }

void InstructionList::AppendStop(const WCHAR* name, int32_t x, int32_t y) {
    RouteInstruction stop{};
    stop.kind = kStopRow;
    stop.x = x;
    stop.y = y;
    WStrCopyN(stop.name, std::size(stop.name), name, kNameChars);
    Append(stop);
}

void InstructionList::BuildRoadList(int32_t key, int withStops) {
    Clear();
    if (withStops) {
        const RoutePoint& start = m_owner.Start();
        if (m_owner.StartChosen()) {
            AppendStop(start.name, start.snap.footX, start.snap.footY);
        } else {
            WCHAR unnamed[32] = {};
            // Without a loader the unnamed start is still listed, with an empty text.
            if (m_textLoader != nullptr) m_textLoader(kUnnamedStartString, unnamed, int(std::size(unnamed)));
            AppendStop(unnamed, 0, 0);
        }
    }
    const ComputedRoute* route = RouteWithSteps();
    if (route == nullptr) return;  // without a route only the start is listed
    MapDatabase& map = *m_owner.Map();
    RouteInstruction row{};
    WCHAR previous[std::size(SearchResult{}.name)] = {};
    bool first = true;
    int32_t total = 0;
    for (int32_t i = 0; i < route->stepCount; ++i) {
        const RouteStep& step = route->steps[i];
        if (step.linkId == -1) continue;
        SearchResult road;
        const bool readable = map.LineInfo(step.linkId, &road) != 0;
        // The comparison uses the full name of the last readable road, not the row's own name,
        // which may be cut short or replaced by a layer name. Unnamed roads in one county
        // therefore stay in one row, with the class of the first.
        if (readable && (first || !SameListedName(road.name, previous) || int16_t(road.county) != row.county)) {
            // Only a row that holds steps is listed.
            if (row.maneuver != nullptr) Append(row);
            row = RouteInstruction{};
            TakeRoad(road, &row);
            first = false;
        }
        // The key's row is the one its step goes into, also when that step starts it.
        if (key != -1 && key == step.linkId) m_current = m_count;
        // An unreadable road can still mark the current row, but it adds nothing to the length,
        // the total or the position.
        if (!readable) continue;
        WStrCopy(previous, std::size(previous), road.name);
        RoadNode node;
        // Overwritten at each step, so the row ends up with its last node that could be read.
        if (map.ReadNode(step.nodeId, &node)) {
            row.x = node.x;
            row.y = node.y;
        }
        total += step.length;
        row.kind = kRoadRow;
        row.maneuver = &route->items[i];
        row.length += step.length;
        row.cumulativeLength = total;
    }
    if (row.maneuver != nullptr) Append(row);
    // Done before the destination is added, so the current row cannot be moved onto it. In a full
    // list Append drops the destination.
    KeepCurrentInRows();
    if (withStops) {
        const RoutePoint& destination = m_owner.Destination(0);
        AppendStop(destination.name, destination.snap.footX, destination.snap.footY);
    }
}
