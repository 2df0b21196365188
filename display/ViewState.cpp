/*
 * Holds the zoom level, rotation, screen size and centre of a map view and converts between pixels
 * and metres. The style table is borrowed, so it must outlive its use here. Scales are looked up
 * through ScaleOf, which reads the table on each call, so a new table or level takes effect at
 * once. The level range has to be set before the level, because levels are checked against it.
 * Products are formed in wider types and most results are then saturated to LONG.
 */
#include "display/ViewState.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

LONG SaturateToLong(long long value) {
    constexpr long long kMax = std::numeric_limits<LONG>::max();
    constexpr long long kMin = std::numeric_limits<LONG>::min();
    return static_cast<LONG>(std::clamp(value, kMin, kMax));
}

}  // namespace

ViewState::ViewState() = default;

ViewState::~ViewState() = default;

void ViewState::ResetLevels() {
    if (m_table == nullptr) return;
    // The range comes first; otherwise SetLevel would judge the default level by the previous
    // range.
    SetLevelRange(0, 0);
    SetLevel(m_table->defaultLevel);
    SetRotation(0);
}

void ViewState::SetLevelRange(int minimum, int maximum) {
    m_minLevel = std::clamp(minimum, 0, kStyleLevelCapacity - 1);
    // Replaced before the clamp, so without a table the range becomes empty. The current level is
    // not adjusted here.
    if (maximum == 0) maximum = m_table != nullptr ? m_table->LevelCount() : 0;
    m_maxLevel = std::clamp(maximum, 0, kStyleLevelCapacity);
}

void ViewState::SetLevel(int level) {
    // In the range 2 to 10, level 10 becomes 2 and not 9, unlike StepLevel, which stops at the
    // nearer end.
    if (level >= m_maxLevel || level < m_minLevel) level = m_minLevel;
    m_level = level;
}

int ViewState::StepLevel(int delta) {
    const LONG previous = m_level;
    // An empty range is handled apart because std::clamp requires its lower bound not to exceed
    // the upper.
    if (m_maxLevel <= m_minLevel) {
        m_level = m_minLevel;
    } else {
        const long long wanted = static_cast<long long>(m_level) + delta;
        m_level = static_cast<LONG>(std::clamp<long long>(wanted, m_minLevel, m_maxLevel - 1));
    }
    return m_level != previous ? 1 : 0;
}

int ViewState::FitLevel(int boxWidth, int boxHeight) const {
    if (m_screenWidth <= 0 || m_screenHeight <= 0) return m_level;
    const long long w = m_screenWidth;
    const long long heightAsWidth = static_cast<long long>(boxHeight) * w / m_screenHeight;
    // The span is in tenths of a metre. On an 800 x 480 screen at scale 1000, a 200 x 240 box
    // counts as 400 wide and needs 5000, so a level must span at least 500 m.
    const long long span = std::max<long long>(boxWidth, heightAsWidth) * ScaleOf(m_level) * 10 / w;
    // Starts at the most detailed level, so the first one wide enough wins; a level below the
    // current one is never returned.
    for (int n = m_maxLevel - 1; n >= m_level; --n) {
        if (static_cast<long long>(ScaleOf(n)) * 10 >= span) return n;
    }
    return m_level;
}

const LevelStyle* ViewState::CurrentLevelStyle() const {
    if (m_table == nullptr) return nullptr;
    return m_table->Level(m_level);
}

void ViewState::SetRotation(int angle) {
    // The remainder keeps the sign of a negative angle, hence the added turn: -90 becomes 270, and
    // 450 becomes 90.
    m_rotation = ((angle % 360) + 360) % 360;
}

void ViewState::SetScreenSize(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
}

void ViewState::SetCentre(LONG x, LONG y) {
    m_centre.x = x;
    m_centre.y = y;
}

LONG ViewState::MoveCentre(LONG dx, LONG dy) {
    const LONG previous = m_centre.x;
    // Map coordinates wrap like the device's 32-bit arithmetic did.
    m_centre.x = static_cast<int32_t>(static_cast<DWORD>(m_centre.x) + static_cast<DWORD>(dx));
    m_centre.y = static_cast<int32_t>(static_cast<DWORD>(m_centre.y) + static_cast<DWORD>(dy));
    return previous;
}

POINT ViewState::GridAnchor(LONG x, LONG y, int column, int row) const {
    // The third is rounded down before multiplying: at width 800, three columns move 798 pixels.
    return POINT{x + column * (m_screenWidth / 3), y + row * (m_screenHeight / 3)};
}

DWORD ViewState::ScaleOf(int level) const {
    if (m_table == nullptr) return 0;
    const LevelStyle* style = m_table->Level(level);
    if (style == nullptr) return 0;
    // A damaged level without a scale counts as 1 m across, so that no one who divides by the
    // scale (the engine's view window, the 3D grid) ever divides by zero.
    return style->scale == 0 ? 1 : style->scale;
}

LONG ViewState::ScaleX10() const {
    return SaturateToLong(static_cast<long long>(ScaleOf(m_level)) * 10);
}

LONG ViewState::HeightScaleX10() const {
    if (m_screenWidth <= 0) return 0;
    const double ratio = static_cast<double>(m_screenHeight) / static_cast<double>(m_screenWidth);
    const double value = static_cast<double>(ScaleX10()) * ratio;
    constexpr double kMax = std::numeric_limits<LONG>::max();
    constexpr double kMin = std::numeric_limits<LONG>::min();
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined.
    return static_cast<LONG>(std::clamp(value, kMin, kMax));
}

LONG ViewState::PixelsToMetres(LONG pixels) const {
    if (m_screenWidth <= 0) return m_screenWidth;
    // Multiplying first keeps the precision: 400 pixels of 800 at scale 1000 give 400 * 10000 /
    // 8000 = 500.
    return SaturateToLong(static_cast<long long>(pixels) * ScaleX10() / (static_cast<long long>(m_screenWidth) * 10));
}

LONG ViewState::HeightPixelsToMetres(LONG pixels) const {
    if (m_screenHeight == 0) return 0;
    return SaturateToLong(static_cast<long long>(pixels) * HeightScaleX10() /
                          (static_cast<long long>(m_screenHeight) * 10));
}

DWORD ViewState::MetresPer40Pixels(int level) const {
    if (m_screenWidth == 0) return 0;
    const int n = level < 0 ? m_level : level;
    // The product is 64 bits wide so that a large scale cannot overflow. Scale 1000 on 800 pixels
    // gives 50.
    const unsigned long long metres = static_cast<unsigned long long>(ScaleOf(n)) * 40;
    return static_cast<DWORD>(metres / static_cast<DWORD>(m_screenWidth));
}
