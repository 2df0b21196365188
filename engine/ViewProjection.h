#pragma once
// Map coordinates to screen pixels and back for the current view: a linear scale per axis, the
// view centre drawn at a screen anchor, an optional rotation about the anchor and a shift of 360
// degrees while the view crosses the 180th meridian.

#include <cstdint>

#include "engine/MapRecords.h"

class ViewProjection {
public:
    enum WrapMode : int32_t { kNoWrap = 0, kShiftWest = 1, kShiftEast = 2 };

    void Set(int32_t screenWidth, int32_t screenHeight, int32_t anchorX, int32_t anchorY, int32_t centreX,
             int32_t centreY, int32_t worldWidth, int32_t worldHeight, int32_t rotation);
    void SetWrapMode(int32_t mode) { m_wrapMode = mode; }
    int32_t WrapMode() const { return m_wrapMode; }

    MapPoint WorldToScreen(int32_t x, int32_t y) const { return RotateScreen(WorldToScreenFlat(x, y)); }
    MapPoint WorldToScreenFlat(int32_t x, int32_t y) const;
    // The same for `count` points at once; `screen` may be `world`.
    void WorldToScreenFlat(const MapPoint* world, MapPoint* screen, int count) const;
    MapPoint RotateScreen(MapPoint screen) const;
    // The same for `count` points in place.
    void RotateScreen(MapPoint* points, int count) const;
    MapPoint ScreenToWorld(int32_t sx, int32_t sy) const;
    // Turns the map point about the view centre (counter-clockwise in map coordinates, y up).
    MapPoint RotateWorld(int32_t x, int32_t y) const;

    int32_t ScreenWidth() const { return m_screenWidth; }
    int32_t ScreenHeight() const { return m_screenHeight; }
    int32_t Left() const { return m_left; }
    int32_t Bottom() const { return m_bottom; }
    int32_t Right() const { return m_right; }
    int32_t Top() const { return m_top; }
    int32_t Rotation() const { return m_rotation; }
    int32_t RotationRemainder() const { return m_rotationRemainder; }

private:
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_anchorX = 0;
    int32_t m_anchorY = 0;
    int32_t m_centreX = 0;
    int32_t m_centreY = 0;
    int32_t m_left = 0;
    int32_t m_bottom = 0;
    int32_t m_right = 0;
    int32_t m_top = 0;
    int32_t m_worldWidth = 0;
    int32_t m_worldHeight = 0;
    int32_t m_rotation = 0;
    int32_t m_wrapMode = kNoWrap;
    float m_unitsPerPixelX = 0.0f;
    float m_unitsPerPixelY = 0.0f;
    int32_t m_rotationAnchorX = 0;
    int32_t m_rotationAnchorY = 0;
    float m_sin = 0.0f;
    float m_cos = 0.0f;
    int32_t m_rotationRemainder = 0;         // rotation mod 360, sign of the rotation
    int32_t m_inverseRotationRemainder = 0;  // (-rotation) mod 360
    float m_inverseAngle = 0.0f;             // ((-rotation mod 360) + 180) mod 360, radians
};

// North-south to east-west ratio of the metres that 10000 map units span at the point.
float AspectAt(int32_t x, int32_t y);
