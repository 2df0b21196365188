/*
 * Converts between map coordinates and screen pixels for one view. Set derives the visible map
 * rectangle, the units per pixel and the sine and cosine, and the conversions only read these, so
 * Set has to run first. World to screen scales and then rotates about the anchor; ScreenToWorld
 * undoes the two steps in reverse order. The wrap mode is kept apart from Set and stays in force
 * until it is changed. Sums are made in 64 bits and clamped, so that extreme coordinates end at
 * the int32 limits.
 */
#include "engine/ViewProjection.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Geodesy.h"

namespace {
constexpr float kRadiansPerDegree = 0.0174533f;
constexpr int64_t kFullTurn = 360000000;  // 360 degrees in map units

// Truncation toward zero; values beyond the int32 range (a damaged point far off the screen)
// saturate instead of overflowing the conversion.
int32_t Trunc(double v) {
    // Written as a negation so that a NaN, which fails every comparison, enters this branch too
    // and becomes 0.
    if (!(v > -2147483648.0)) {
        return v != v ? 0 : INT32_MIN;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}
int32_t Trunc(float v) { return Trunc(static_cast<double>(v)); }
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

void ViewProjection::Set(int32_t screenWidth, int32_t screenHeight, int32_t anchorX, int32_t anchorY, int32_t centreX,
                         int32_t centreY, int32_t worldWidth, int32_t worldHeight, int32_t rotation) {
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    m_anchorX = anchorX;
    m_anchorY = anchorY;
    m_centreX = centreX;
    m_centreY = centreY;
    m_worldWidth = worldWidth;
    m_worldHeight = worldHeight;
    m_rotation = rotation;
    // A zero screen would divide by zero; it is treated as one pixel.
    const float width = screenWidth > 0 ? static_cast<float>(screenWidth) : 1.0f;
    const float height = screenHeight > 0 ? static_cast<float>(screenHeight) : 1.0f;
    // The centre lies at the anchor's share of the width. With a screen 800 wide, anchor 400,
    // centre 100000 and a world width of 8000, left is 100000 - 4000 = 96000 and right becomes
    // 104000.
    m_left = Saturate(int64_t{centreX} - Trunc(static_cast<float>(anchorX) / width * static_cast<float>(worldWidth)));
    // Screen y grows downward and map y upward, hence the 1 minus: an anchor at 450 of 600 leaves
    // a quarter of the world height below the centre.
    m_bottom = Saturate(int64_t{centreY} -
                        Trunc((1.0f - static_cast<float>(anchorY) / height) * static_cast<float>(worldHeight)));
    m_right = Saturate(int64_t{m_left} + worldWidth);
    m_top = Saturate(int64_t{m_bottom} + worldHeight);
    m_unitsPerPixelX = static_cast<float>(worldWidth) / width;
    m_unitsPerPixelY = static_cast<float>(worldHeight) / height;
    m_rotationAnchorX = anchorX;
    m_rotationAnchorY = anchorY;
    // The remainder keeps the sign, so -450 gives -90, and whole turns give 0, which lets the
    // rotation be skipped.
    m_rotationRemainder = rotation % 360;
    const float angle = static_cast<float>(m_rotationRemainder % 360) * kRadiansPerDegree;
    m_sin = static_cast<float>(std::sin(static_cast<double>(angle)));
    m_cos = static_cast<float>(std::cos(static_cast<double>(angle)));
    // Negated in 64 bits because the smallest int32 has no positive counterpart.
    m_inverseRotationRemainder = (-static_cast<int64_t>(rotation)) % 360;
    m_inverseAngle = static_cast<float>((m_inverseRotationRemainder + 180) % 360) * 3.14159265f / 180.0f;
}

MapPoint ViewProjection::WorldToScreenFlat(int32_t x, int32_t y) const {
    // Widened before the shift. Under kShiftWest a point at 179000000 is placed at -181000000,
    // next to a view whose left edge lies beyond -180000000.
    int64_t wx = x;
    if (m_wrapMode == kShiftWest) {
        wx -= kFullTurn;
    } else if (m_wrapMode == kShiftEast) {
        wx += kFullTurn;
    }
    // The scales are 0 before Set has run or when the world extent is 0; each point then lands on
    // 0, 0 instead of being divided by zero.
    if (m_unitsPerPixelX == 0.0f || m_unitsPerPixelY == 0.0f) {
        return MapPoint{0, 0};
    }
    const int32_t sx = Trunc(static_cast<float>(wx - m_left) / m_unitsPerPixelX);
    // Counted up from the bottom edge of the screen, so a point at m_bottom gets y = screen
    // height.
    const int32_t sy = Saturate(int64_t{m_screenHeight} -
                                Trunc(static_cast<float>(static_cast<int64_t>(y) - m_bottom) / m_unitsPerPixelY));
    return MapPoint{sx, sy};
}

namespace {

// The batch forms take a straight path for a point whose values stay well inside the int32 range
// and the saturating one otherwise. Both give the same pixels: int32 and int64 convert to float
// alike inside the range, and truncating a float equals truncating it widened to double.
constexpr float kStraightLimit = 1073741824.0f;  // 2^30

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
bool Straight(float v) { return std::fabs(v) < kStraightLimit; }  // false for a NaN too

}  // namespace

void ViewProjection::WorldToScreenFlat(const MapPoint* world, MapPoint* screen, int count) const {
    if (m_unitsPerPixelX == 0.0f || m_unitsPerPixelY == 0.0f) {
        for (int i = 0; i < count; ++i) {
            screen[i] = MapPoint{0, 0};
        }
        return;
    }
    // As WorldToScreenFlat one point at a time: the wrap shift is applied to the point's x before
    // the difference, which is the same in 64 bits.
    const int64_t left = int64_t{m_left} - (m_wrapMode == kShiftWest ? -kFullTurn : 0) -
                         (m_wrapMode == kShiftEast ? kFullTurn : 0);
    const int64_t bottom = m_bottom;
    const float perPixelX = m_unitsPerPixelX;
    const float perPixelY = m_unitsPerPixelY;
    const int32_t height = m_screenHeight;
    // A quotient below 2^30 and a height of at most 2^29 cannot leave the int32 range when
    // subtracted, so the straight path needs no clamp.
    const bool smallScreen = height >= -(1 << 29) && height <= (1 << 29);
    for (int i = 0; i < count; ++i) {
        // Both coordinates are read before the output is written, which is what allows `screen` to
        // be the same array as `world`.
        const int64_t x = int64_t{world[i].x} - left;
        const int64_t y = int64_t{world[i].y} - bottom;
        if (smallScreen && FitsInt32(x) && FitsInt32(y)) {
            const float qx = static_cast<float>(static_cast<int32_t>(x)) / perPixelX;
            const float qy = static_cast<float>(static_cast<int32_t>(y)) / perPixelY;
            if (Straight(qx) && Straight(qy)) {
                screen[i] = MapPoint{static_cast<int32_t>(qx), height - static_cast<int32_t>(qy)};
                continue;
            }
        }
        screen[i] = MapPoint{Trunc(static_cast<float>(x) / perPixelX),
                             Saturate(int64_t{height} - Trunc(static_cast<float>(y) / perPixelY))};
    }
}

MapPoint ViewProjection::RotateScreen(MapPoint screen) const {
    if (m_rotationRemainder == 0) {
        return screen;
    }
    const float dx = static_cast<float>(int64_t{screen.x} - m_rotationAnchorX);
    const float dy = static_cast<float>(int64_t{screen.y} - m_rotationAnchorY);
    // With y pointing down, a positive angle turns clockwise on the screen: at 90 degrees a point
    // 10 pixels right of the anchor moves to 10 pixels below it.
    return MapPoint{Saturate(int64_t{m_rotationAnchorX} + Trunc(m_cos * dx - m_sin * dy)),
                    Saturate(int64_t{m_rotationAnchorY} + Trunc(m_sin * dx + m_cos * dy))};
}

void ViewProjection::RotateScreen(MapPoint* points, int count) const {
    if (m_rotationRemainder == 0) {
        return;
    }
    const int64_t anchorX = m_rotationAnchorX;
    const int64_t anchorY = m_rotationAnchorY;
    const float c = m_cos;
    const float s = m_sin;
    // The same bound as for the screen height above: an anchor within 2^29 plus an offset below
    // 2^30 fits an int32.
    const bool smallAnchor = std::max(std::abs(anchorX), std::abs(anchorY)) <= (1 << 29);
    for (int i = 0; i < count; ++i) {
        const int64_t x = int64_t{points[i].x} - anchorX;
        const int64_t y = int64_t{points[i].y} - anchorY;
        const float dx = static_cast<float>(x);
        const float dy = static_cast<float>(y);
        const float rx = c * dx - s * dy;
        const float ry = s * dx + c * dy;
        if (smallAnchor && Straight(rx) && Straight(ry)) {
            points[i] = MapPoint{static_cast<int32_t>(anchorX) + static_cast<int32_t>(rx),
                                 static_cast<int32_t>(anchorY) + static_cast<int32_t>(ry)};
        } else {
            points[i] = MapPoint{Saturate(anchorX + Trunc(rx)), Saturate(anchorY + Trunc(ry))};
        }
    }
}

MapPoint ViewProjection::ScreenToWorld(int32_t sx, int32_t sy) const {
    double px = sx;
    double py = sy;
    if (m_inverseRotationRemainder != 0) {
        // The inverse of RotateScreen: turn back by the rotation about the anchor.
        const double angle = static_cast<double>(m_rotationRemainder) * kRadiansPerDegree;
        // The sine terms have the opposite signs to those in RotateScreen, which is the turn by
        // the negative angle. It is worked out in double from the remainder, not from the stored
        // floats.
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double dx = static_cast<double>(sx) - m_rotationAnchorX;
        const double dy = static_cast<double>(sy) - m_rotationAnchorY;
        px = m_rotationAnchorX + Trunc(c * dx + s * dy);
        py = m_rotationAnchorY + Trunc(c * dy - s * dx);
    }
    // Scaled in double, since a float cannot hold each map coordinate exactly. With 10 units per
    // pixel and left at 96000, pixel 400 gives 100000.
    int64_t x = Trunc(static_cast<double>(m_unitsPerPixelX) * px + m_left);
    const int32_t y = Trunc((m_screenHeight - py) * static_cast<double>(m_unitsPerPixelY) + m_bottom);
    // Takes back the shift that WorldToScreenFlat added, so the result is in the map's own range
    // again for a point drawn by a wrapped pass.
    if (m_wrapMode == kShiftWest) {
        x += kFullTurn;
    } else if (m_wrapMode == kShiftEast) {
        x -= kFullTurn;
    }
    return MapPoint{Saturate(x), y};
}

// Uses the sine and cosine of RotateScreen, but since map y points up the same formula turns the
// other way. ViewQuery depends on this to find the part of the map that a rotated view shows.
MapPoint ViewProjection::RotateWorld(int32_t x, int32_t y) const {
    const float dx = static_cast<float>(static_cast<int64_t>(x) - m_centreX);
    const float dy = static_cast<float>(static_cast<int64_t>(y) - m_centreY);
    return MapPoint{Saturate(int64_t{m_centreX} + Trunc(m_cos * dx - m_sin * dy)),
                    Saturate(int64_t{m_centreY} + Trunc(m_sin * dx + m_cos * dy))};
}

// Measures 5000 units to either side of the point along each axis. Callers must be ready for 0,
// which stands for no ratio when the east-west distance is 0.
float AspectAt(int32_t x, int32_t y) {
    // A point at the ends of the int32 range (damaged geometry) is measured without wrapping.
    const float eastWest = GreatCircleDistance(Saturate(int64_t{x} - 5000), y, Saturate(int64_t{x} + 5000), y);
    if (eastWest == 0.0f) {
        return 0.0f;
    }
    return GreatCircleDistance(x, Saturate(int64_t{y} - 5000), x, Saturate(int64_t{y} + 5000)) / eastWest;
}
