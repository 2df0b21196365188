#pragma once
// The route simulation: the computed route turned into a track of positions 500 map units apart
// that the per-fix processing plays back as if they came from the receiver. Long links keep only
// their first and last ten points, so a long drive stays short to watch.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/MapRecords.h"
#include "wintypes.h"

class RouteManager;

// Copied over the first 32 bytes of the fix record.
struct SimulatedFix {
    int32_t x;  // millionths of a degree
    int32_t y;
    uint16_t speed;    // km/h
    uint16_t heading;  // degrees counter-clockwise from north
    uint8_t source;    // 64: simulated
    uint8_t signalBars;  // 255
    uint8_t spare[18];
};
static_assert(sizeof(SimulatedFix) == 32);

class RouteSimulator {
public:
    static constexpr int kTrackSlots = 28800;
    static constexpr int kMaxFixes = kTrackSlots - 1;
    static constexpr uint32_t kSpacing = 500;       // map units
    static constexpr int32_t kLongLinkMetres = 1100;
    static constexpr int kRingSize = 10;
    static constexpr uint16_t kSpeed = 85;

    // How Resample hands on each point: to the track, to the ring until it holds 10 (then the
    // segment ends), or to the ring dropping its oldest.
    enum class Emit { Track = 0, RingUntilFull = 1, Ring = 2 };

    explicit RouteSimulator(RouteManager& routes);
    RouteSimulator(const RouteSimulator&) = delete;
    RouteSimulator& operator=(const RouteSimulator&) = delete;
    virtual ~RouteSimulator();

    void BuildFromRoute();

    const SimulatedFix* Track() const { return m_track.get(); }
    int Count() const { return m_count; }
    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }

    void AddFix(int32_t x, int32_t y, uint16_t heading);
    // Returns true when a ring filled up and ended the segment.
    bool Resample(MapPoint start, MapPoint end, Emit mode);
    // Points in the direction of travel.
    void AddShortLink(const std::vector<MapPoint>& points);
    void AddLongLink(const std::vector<MapPoint>& points);
    // A link of the route, by its length in metres.
    void AddLink(const std::vector<MapPoint>& points, int32_t lengthMetres);
    // The stretch of a link from `from` on travel segment fromSegment (or the link's start) to
    // `to` on travel segment toSegment (or its end); null for an open end.
    void AddPartialLink(const std::vector<MapPoint>& points, const MapPoint* from, int fromSegment,
                        const MapPoint* to, int toSegment);
    uint32_t CarriedDistance() const { return m_carried; }

private:
    struct RingPoint {
        int32_t x;
        int32_t y;
        uint16_t heading;
    };
    void ClearRing() { m_ringCount = 0; }
    void PushRing(int32_t x, int32_t y, uint16_t heading);
    void FlushRing();
    bool EmitPoint(int32_t x, int32_t y, Emit mode);
    void Reset();

    RouteManager& m_routes;
    std::unique_ptr<SimulatedFix[]> m_track;
    int m_count = 0;
    int m_index = 0;
    uint32_t m_carried = 0;
    uint16_t m_heading = 0;
    uint32_t m_spacing = kSpacing;
    std::array<RingPoint, kRingSize> m_ring{};
    int m_ringCount = 0;
};
