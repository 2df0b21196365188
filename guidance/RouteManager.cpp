#include "guidance/RouteManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/FileRecords.h"
#include "engine/Geodesy.h"
#include "engine/MapDatabase.h"
#include "engine/RoutePlanner.h"
#include "engine/SearchResult.h"
#include "FileReplace.h"
#include "guidance/RouteTracker.h"
#include "winfile.h"
#include "winuser.h"
#include "wstr.h"

namespace {

constexpr char kRouteFileTag[] = "ROUTNODE_050607.V200";
constexpr size_t kTagBytes = 32;
[[maybe_unused]] constexpr size_t kAvoidDescriptorBytes = 16;   // one avoid descriptor in the file
constexpr size_t kSlotNameBytes = 64;
// A saved route is at most a few hundred kilobytes; anything far larger is not one.
constexpr DWORD kMaxRouteFileBytes = 16u * 1024u * 1024u;

void StoreName(WCHAR* destination, const WCHAR* name) {
    std::memset(destination, 0, 32 * sizeof(WCHAR));
    WStrCopy(destination, RouteManager::kMaxNameChars + 1, name);
}

// Little-endian output of the saved route, field by field.
class RouteFileWriter {
public:
    void Bytes(const void* data, size_t size) {
        const BYTE* p = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    template <class T>
    void Record(const T& value) {
        BYTE raw[sizeof(T)];
        StoreFileRecord(raw, value);
        Bytes(raw, sizeof(raw));
    }
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void I32(int32_t v) { Record(v); }
    const std::vector<BYTE>& Data() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

}  // namespace

// Bounded reads over the loaded file: every read fails once past its end.
class RouteFileReader {
public:
    RouteFileReader(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    bool Bytes(void* destination, size_t size) {
        if (size > m_size - m_at) {
            return false;
        }
        std::memcpy(destination, m_bytes + m_at, size);
        m_at += size;
        return true;
    }
    template <class T>
    bool Record(T* value) {
        BYTE raw[sizeof(T)];
        if (!Bytes(raw, sizeof(raw))) {
            return false;
        }
        *value = LoadFileRecord<T>(raw);
        return true;
    }
    size_t Remaining() const { return m_size - m_at; }

private:
    const BYTE* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

namespace {

}  // namespace

int AvoidSlot::Assign(const WCHAR* roadName, int32_t roadCounty, int32_t roadTown, const int32_t* ids, int32_t count) {
    Free();
    if (ids == nullptr || count <= 0) {
        return 0;
    }
    linkIds.reset(new (std::nothrow) int32_t[size_t(count)]);
    if (!linkIds) {
        return 0;
    }
    std::copy(ids, ids + count, linkIds.get());
    linkCount = count;
    StoreName(name, roadName);
    county = roadCounty;
    town = roadTown;
    return 1;
}

void AvoidSlot::Free() {
    linkIds.reset();
    linkCount = 0;
    std::memset(name, 0, sizeof(name));
    county = -1;
    town = -1;
}

RouteManager::RouteManager() { Clear(); }

RouteManager::~RouteManager() { Clear(); }

const RoutePoint& RouteManager::Destination(int index) const {
    static const RoutePoint kUnset{};
    return unsigned(index) < unsigned(kMaxDestinations) ? m_destinations[size_t(index)] : kUnset;
}

void RouteManager::SetSnapFailureNotice(SnapFailureNotice notice, void* context) {
    m_snapFailureNotice = notice;
    m_snapFailureContext = context;
}

void RouteManager::SetManeuverClassifier(ManeuverClassifier classifier, void* context) {
    m_classifier = classifier;
    m_classifierContext = context;
}

const ComputedRoute* RouteManager::GetRoute(int leg) const {
    return leg == 0 && m_route.items != nullptr ? &m_route : nullptr;
}

int RouteManager::SnapToRoad(int32_t x, int32_t y, int32_t directionX, int32_t directionY, RoadSnap* snap) {
    if (m_map != nullptr && m_map->SnapToRoad(x, y, directionX, directionY, snap)) {
        return 1;
    }
    if (m_snapFailureNotice != nullptr) {
        m_snapFailureNotice(m_snapFailureContext);
    }
    return 0;
}

int RouteManager::SetStart(int32_t x, int32_t y, int32_t directionX, int32_t directionY, const WCHAR* name) {
    m_startSet = 1;
    ClearRoute();
    // Cleared before the snap: the notice of a failure may end the program (a close handled in
    // its message box deletes the owner of this object), so nothing is written after it.
    m_start = RoutePoint{};
    RoadSnap snap{};
    if (!SnapToRoad(x, y, directionX, directionY, &snap)) {
        return 0;
    }
    m_start.snap = snap;
    StoreName(m_start.name, name);
    Save();
    return 1;
}

int RouteManager::AddDestination(int32_t x, int32_t y, int32_t directionX, int32_t directionY, const WCHAR* name) {
    if (name == nullptr || name[0] == 0) {
        return 0;
    }
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    RoutePoint point{};
    if (!SnapToRoad(x, y, directionX, directionY, &point.snap)) {
        SetCursor(previous);
        return 0;
    }
    StoreName(point.name, name);
    if (m_destinationCount >= kMaxDestinations) {
        RemovePoint(1, kMaxDestinations - 1);
    }
    for (int i = m_destinationCount; i > 0; --i) {
        m_destinations[size_t(i)] = m_destinations[size_t(i - 1)];
    }
    m_destinations[0] = point;
    ++m_destinationCount;
    ClearAvoidSlots();
    ClearRoute();
    Save();
    SetCursor(previous);
    return 1;
}

void RouteManager::RemovePoint(int isDestination, int index) {
    if (isDestination) {
        // An index that names no destination changes nothing.
        if (index < 0 || index >= m_destinationCount) {
            Save();
            return;
        }
        ClearRoute();
        if (index == 0) {
            ClearAvoidSlots();
        }
        for (int i = index; i + 1 < m_destinationCount; ++i) {
            m_destinations[size_t(i)] = m_destinations[size_t(i + 1)];
        }
        --m_destinationCount;
        m_destinations[m_destinationCount] = RoutePoint{};
    } else {
        ClearRoute();
        m_startSet = 0;
        m_start = RoutePoint{};
    }
    Save();
}

void RouteManager::SwapDestinations(int a, int b) {
    ClearRoute();
    // Only destinations held are exchanged: a free record swapped in would leave an unset point
    // inside the list and push a held one out of it.
    if (unsigned(a) < unsigned(m_destinationCount) && unsigned(b) < unsigned(m_destinationCount)) {
        std::swap(m_destinations[size_t(a)], m_destinations[size_t(b)]);
    }
    Save();
}

int RouteManager::FindPointNear(int isDestination, int32_t x, int32_t y, int32_t distance) const {
    auto near = [&](const RoutePoint& p) {
        return int32_t(GreatCircleDistance(p.snap.footX, p.snap.footY, x, y)) < distance;
    };
    if (isDestination) {
        for (int i = 0; i < m_destinationCount; ++i) {
            if (near(m_destinations[size_t(i)])) {
                return i;
            }
        }
        return -1;
    }
    return near(m_start) ? 0 : -1;
}

void RouteManager::ResetFixState() {
    m_offRouteTimer = 0;
    m_smallestDistance = 0;
    m_arrived = 0;
}

int RouteManager::Compute() {
    ResetFixState();
    if (m_map == nullptr || m_destinationCount == 0) {
        return -1;
    }
    if (!(m_startSet == 1 && m_start.IsSet())) {
        RoadSnap snap{};
        const bool fromGps = m_lastGpsX != 0 && m_lastGpsY != 0;
        const int snapped = fromGps ? SnapToRoad(m_lastGpsX, m_lastGpsY, m_mapCentreX, m_mapCentreY, &snap)
                                    : SnapToRoad(m_mapCentreX, m_mapCentreY, m_mapCentreX, m_mapCentreY, &snap);
        if (!snapped) {
            return -1;
        }
        m_start.snap = snap;
    }
    // The link ids of every slot, in slot order, for this one plan.
    int32_t total = 0;
    for (const AvoidSlot& slot : m_slots) {
        total += slot.HoldsIds() ? slot.linkCount : 0;
    }
    std::unique_ptr<int32_t[]> ids;
    if (total > 0) {
        ids.reset(new (std::nothrow) int32_t[size_t(total)]);
    }
    if (ids) {
        int32_t at = 0;
        for (const AvoidSlot& slot : m_slots) {
            if (slot.HoldsIds()) {
                std::copy(slot.linkIds.get(), slot.linkIds.get() + slot.linkCount, ids.get() + at);
                at += slot.linkCount;
            }
        }
        m_avoid.avoidLinks = ids.get();
        m_avoid.avoidCount = total;
    }
    const int result = m_map->PlanRoute(m_start.snap, m_destinations[0].snap, m_avoid);
    if (result == 1) {
        CopyEngineRoute();
    }
    m_avoid.avoidLinks = nullptr;
    m_avoid.avoidCount = 0;
    ids.reset();
    BuildManeuvers();
    Save();
    return result;
}

int RouteManager::CopyEngineRoute() {
    const PlanResult* plan = m_map->GetRouteItems();
    ClearRoute();
    if (plan == nullptr || plan->pathCount <= 0 || plan->path == nullptr) {
        return 0;
    }
    const int32_t n = plan->pathCount;
    m_steps.reset(new (std::nothrow) RouteStep[size_t(n)]);
    m_items.reset(new (std::nothrow) ManeuverItem[size_t(n)]);
    if (!m_steps || !m_items) {
        ClearRoute();
        return 0;
    }
    std::copy(plan->path, plan->path + n, m_steps.get());
    std::memset(m_items.get(), 0, sizeof(ManeuverItem) * size_t(n));
    m_route.steps = m_steps.get();
    m_route.items = m_items.get();
    m_route.stepCount = n;
    m_route.start = plan->start;
    m_route.end = plan->end;
    // The first and last steps are driven only in part: from the start foot point to the first
    // node, and from the last node to the end foot point.
    m_steps[0].length = 0;
    if (n >= 2) {
        m_steps[1].length = 0;
    }
    const RoadSnap& s = m_route.start;
    const RoadSnap& e = m_route.end;
    RoadNode node;
    RouteTracker measure;
    measure.SetMap(m_map);
    if (n == 2) {
        if (m_map->ReadNode(m_steps[1].nodeId, &node)) {
            m_steps[1].length = measure.DistanceBetweenPoints(m_steps[1].linkId, node.x, node.y, s.footX, s.footY,
                                                              e.footX, e.footY, s.segment, e.segment);
        }
    } else if (n >= 3) {
        if (m_map->ReadNode(m_steps[1].nodeId, &node)) {
            m_steps[1].length = measure.DistanceToNode(s.footX, s.footY, s.linkId, node.x, node.y, s.segment);
        }
        if (m_map->ReadNode(m_steps[size_t(n - 2)].nodeId, &node)) {
            m_steps[size_t(n - 1)].length = measure.DistanceToNode(e.footX, e.footY, e.linkId, node.x, node.y, e.segment);
        }
    }
    return 1;
}

void RouteManager::BuildManeuvers() {
    ResetFixState();
    if (m_route.items == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_route.stepCount; ++i) {
        m_items[size_t(i)] = ManeuverItem{0, 0, 254, 0, 0};
    }
    if (m_classifier != nullptr) {
        m_classifier(*this, m_route, m_classifierContext);
    }
    int64_t total = 0;
    for (int32_t i = 0; i < m_route.stepCount; ++i) {
        total += m_steps[size_t(i)].length;
    }
    m_route.totalLength = int32_t(total);
}

void RouteManager::SetFilePath(const WCHAR* path) {
    m_filePath.fill(0);
    // A longer path is refused rather than cut, which could name another file.
    if (WStrNLen(path, kPathChars) < kPathChars) {
        WStrCopy(m_filePath.data(), m_filePath.size(), path);
    }
}

void RouteManager::DeleteFile() { DeleteSavedFile(m_filePath.data()); }

void RouteManager::Save(const WCHAR* path) {
    const WCHAR* target = path != nullptr ? path : m_filePath.data();
    if (target[0] == 0) {
        return;
    }
    RouteFileWriter out;
    char tag[kTagBytes] = {};
    std::memcpy(tag, kRouteFileTag, sizeof(kRouteFileTag) - 1);
    out.Bytes(tag, sizeof(tag));
    // The descriptor's id pointer and count belong to one plan: stored as 0.
    out.I32(m_avoid.routeMode);
    out.I32(0);
    out.I32(0);
    out.I32(m_avoid.headingNode);
    out.U8(m_startSet);
    out.Record(m_start);
    out.U8(m_destinationCount);
    for (const RoutePoint& p : m_destinations) {
        out.Record(p);
    }
    const bool withRoute = HasRoute() != 0;
    out.U8(withRoute ? 1 : 0);
    if (withRoute) {
        out.I32(m_route.stepCount);
        for (int32_t i = 0; i < m_route.stepCount; ++i) {
            out.Record(m_steps[size_t(i)]);
        }
        for (int32_t i = 0; i < m_route.stepCount; ++i) {
            out.Record(m_items[size_t(i)]);
        }
        out.Record(m_route.start);
        out.Record(m_route.end);
    }
    m_usedSlotCount = 0;
    for (const AvoidSlot& slot : m_slots) {
        m_usedSlotCount += slot.HoldsIds() ? 1 : 0;
    }
    out.U8(m_usedSlotCount);
    for (const AvoidSlot& slot : m_slots) {
        if (!slot.HoldsIds()) {
            continue;
        }
        out.Bytes(slot.name, kSlotNameBytes);
        out.I32(slot.county);
        out.I32(slot.town);
        out.I32(slot.linkCount);
        for (int32_t i = 0; i < slot.linkCount; ++i) {
            out.I32(slot.linkIds[size_t(i)]);
        }
    }
    // Written beside the old file and put in its place only when complete, so a failed write
    // keeps the previous route.
    ReplaceFileContents(target, out.Data().data(), out.Data().size());
}

int RouteManager::Load(const WCHAR* path) {
    Clear();
    const WCHAR* source = path != nullptr ? path : m_filePath.data();
    // A route left only in the temporary file of an interrupted save is taken when it loads
    // whole, as every saved route must.
    HANDLE file = OpenSavedFile(source);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const DWORD size = GetFileSize(file, nullptr);
    std::vector<BYTE> bytes;
    if (size != INVALID_FILE_SIZE && size <= kMaxRouteFileBytes) {
        bytes.resize(size);
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) {
            bytes.clear();
        }
    }
    CloseHandle(file);
    // Anything that does not hold together loads as no route at all.
    if (!LoadFrom(bytes.data(), bytes.size())) {
        Clear();
    }
    return 1;
}

bool RouteManager::ValidNode(int32_t node) const {
    RoadNode record;
    return m_map != nullptr && m_map->ReadNode(node, &record) == 1;
}

bool RouteManager::ValidLink(int32_t link) const {
    SearchResult road;
    return m_map != nullptr && m_map->LineInfo(link, &road) == 1;
}

bool RouteManager::ValidSnap(const RoadSnap& snap) const {
    return ValidLink(snap.linkId) && ValidNode(snap.nearNode) && ValidNode(snap.farNode);
}

// The parts in the order Save writes them; each checks what it read against the open map. A
// failed part leaves the members half read: the caller then clears them all.
int RouteManager::LoadFrom(const BYTE* bytes, size_t size) {
    RouteFileReader in(bytes, size);
    const bool whole = ReadFileTag(in) && ReadAvoidDescriptor(in) && ReadRoutePoints(in) && ReadComputedRoute(in) &&
                       ReadAvoidSlots(in);
    return whole ? 1 : 0;
}

bool RouteManager::ReadFileTag(RouteFileReader& in) {
    char tag[kTagBytes];
    char expected[kTagBytes] = {};
    std::memcpy(expected, kRouteFileTag, sizeof(kRouteFileTag) - 1);
    return in.Bytes(tag, sizeof(tag)) && std::memcmp(tag, expected, kTagBytes) == 0;
}

// The route mode and the heading node; the id pointer and count of one plan are stored as 0.
bool RouteManager::ReadAvoidDescriptor(RouteFileReader& in) {
    int32_t unusedPointer = 0, unusedCount = 0;
    return in.Record(&m_avoid.routeMode) && in.Record(&unusedPointer) && in.Record(&unusedCount) &&
           in.Record(&m_avoid.headingNode);
}

// The start, its flag and all ten destination records; the set ones must lie on the map's roads.
bool RouteManager::ReadRoutePoints(RouteFileReader& in) {
    if (!in.Record(&m_startSet) || !in.Record(&m_start) || !in.Record(&m_destinationCount) ||
        m_destinationCount > kMaxDestinations) {
        return false;
    }
    for (RoutePoint& p : m_destinations) {
        if (!in.Record(&p)) {
            return false;
        }
    }
    if (m_start.IsSet() && !ValidSnap(m_start.snap)) {
        return false;
    }
    for (int i = 0; i < m_destinationCount; ++i) {
        if (!ValidSnap(m_destinations[size_t(i)].snap)) {
            return false;
        }
    }
    m_start.name[31] = 0;
    for (RoutePoint& p : m_destinations) {
        p.name[31] = 0;
    }
    return true;
}

// The route flag, then, for a route of steps, the steps over the map's graph, their manoeuvre
// items and the two snaps; the total length is summed from the steps.
bool RouteManager::ReadComputedRoute(RouteFileReader& in) {
    uint8_t routeFlag = 0;
    if (!in.Record(&routeFlag)) {
        return false;
    }
    int32_t stepCount = 0;
    if (routeFlag != 0) {
        // A route of no steps is followed by nothing of the route.
        if (!in.Record(&stepCount) || stepCount < 0 || stepCount > kMaxSteps ||
            (stepCount > 0 &&
             size_t(stepCount) * (sizeof(RouteStep) + sizeof(ManeuverItem)) + 2 * sizeof(RoadSnap) > in.Remaining())) {
            return false;
        }
    }
    if (stepCount == 0) {
        return true;
    }
    m_steps.reset(new (std::nothrow) RouteStep[size_t(stepCount)]);
    m_items.reset(new (std::nothrow) ManeuverItem[size_t(stepCount)]);
    if (!m_steps || !m_items) {
        return false;
    }
    int64_t total = 0;
    for (int32_t i = 0; i < stepCount; ++i) {
        RouteStep& step = m_steps[size_t(i)];
        in.Record(&step);
        if (!ValidNode(step.nodeId) || (i == 0 ? step.linkId != -1 : !ValidLink(step.linkId)) || step.length < 0) {
            return false;
        }
        total += step.length;
    }
    // The route's length is kept in an int32: steps that sum beyond it are damage.
    if (total > INT32_MAX) {
        return false;
    }
    for (int32_t i = 0; i < stepCount; ++i) {
        in.Record(&m_items[size_t(i)]);
    }
    in.Record(&m_route.start);
    in.Record(&m_route.end);
    if (!ValidSnap(m_route.start) || !ValidSnap(m_route.end)) {
        return false;
    }
    m_route.steps = m_steps.get();
    m_route.items = m_items.get();
    m_route.stepCount = stepCount;
    m_route.totalLength = int32_t(total);
    return true;
}

// The used avoid slots, into slots 0 onwards; each names roads of the map.
bool RouteManager::ReadAvoidSlots(RouteFileReader& in) {
    uint8_t slotCount = 0;
    if (!in.Record(&slotCount) || slotCount > kAvoidSlots) {
        return false;
    }
    for (int s = 0; s < slotCount; ++s) {
        WCHAR name[32];
        int32_t county = 0, town = 0, count = 0;
        if (!in.Bytes(name, kSlotNameBytes) || !in.Record(&county) || !in.Record(&town) || !in.Record(&count) ||
            count <= 0 || size_t(count) > in.Remaining() / 4) {
            return false;
        }
        std::vector<int32_t> ids(static_cast<size_t>(count));
        for (int32_t& id : ids) {
            in.Record(&id);
            if (!ValidLink(id)) {
                return false;
            }
        }
        name[31] = 0;
        if (!m_slots[size_t(s)].Assign(name, county, town, ids.data(), count)) {
            return false;
        }
    }
    m_usedSlotCount = slotCount;
    return true;
}

void RouteManager::Clear() {
    ClearAvoidSlots();
    ClearPoints();
    ClearAvoidDescriptor();
    ClearRoute();
}

void RouteManager::ClearPoints() {
    m_start = RoutePoint{};
    m_startSet = 0;
    m_destinations.fill(RoutePoint{});
    m_destinationCount = 0;
}

void RouteManager::ClearAvoidSlots() {
    for (AvoidSlot& slot : m_slots) {
        slot.Free();
    }
    m_usedSlotCount = 0;
}

int RouteManager::AvoidRoad(const WCHAR* name, int32_t county, int32_t town, const int32_t* ids, int32_t count) {
    for (int index = 0; index < kAvoidSlots; ++index) {
        AvoidSlot& slot = m_slots[size_t(index)];
        if (slot.HoldsIds()) {
            continue;
        }
        if (slot.Assign(name, county, town, ids, count) == 0) {
            return -1;
        }
        ++m_usedSlotCount;
        return index;
    }
    return -1;
}

void RouteManager::FreeAvoidSlot(int index) {
    if (index < 0 || index >= kAvoidSlots || !m_slots[size_t(index)].HoldsIds()) {
        return;
    }
    m_slots[size_t(index)].Free();
    if (m_usedSlotCount > 0) {
        --m_usedSlotCount;
    }
}

void RouteManager::ClearAvoidDescriptor() { m_avoid = AvoidDescriptor{}; }

void RouteManager::ClearRoute() {
    m_steps.reset();
    m_items.reset();
    m_route.steps = nullptr;
    m_route.items = nullptr;
    m_route.stepCount = 0;
    m_route.totalLength = 0;
}
