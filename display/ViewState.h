#pragma once
// What the map display shows: the chosen style table, the drawing area's size, the rotation, the
// zoom level with its allowed range and the view centre in map coordinates (millionths of a
// degree). Levels count from 0; a higher level is more detailed.

#include "display/StyleProfile.h"
#include "engine/MapRecords.h"
#include "wintypes.h"

class ViewState {
public:
    // No table, screen 0 x 0, rotation, level, range and centre all 0.
    ViewState();
    virtual ~ViewState();

    // The table is one of the StyleProfile's; the caller resets the levels after choosing it.
    void SetStyleTable(const StyleTable* table) { m_table = table; }
    const StyleTable* Table() const { return m_table; }

    // With a table: the full range of the table, its default level and rotation 0.
    void ResetLevels();
    // Valid levels are minimum .. maximum - 1; a maximum of 0 takes the table's level count.
    // Both ends are held inside the 32 levels a table has.
    void SetLevelRange(int minimum, int maximum);
    // A level outside the range is replaced by the minimum.
    void SetLevel(int level);
    // level + delta held to the range: 1 when the level changed, else 0.
    int StepLevel(int delta);
    // The most detailed level on which a box of width x height pixels, measured at the current
    // level, still fits across the screen.
    int FitLevel(int boxWidth, int boxHeight) const;
    // The style of the current level, none without a table.
    const LevelStyle* CurrentLevelStyle() const;

    int Level() const { return m_level; }
    int MinimumLevel() const { return m_minLevel; }
    int MaximumLevel() const { return m_maxLevel; }

    // Angles are whole degrees counted counter-clockwise from north (90 = west): the direction
    // that points up on the screen.
    void SetRotation(int angle);
    int Rotation() const { return m_rotation; }

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }

    void SetCentre(LONG x, LONG y);
    LONG CentreX() const { return m_centre.x; }
    LONG CentreY() const { return m_centre.y; }
    // The centre itself, for a part that follows it (the route manager's reference point).
    const MapPoint* CentrePoint() const { return &m_centre; }
    // Adds a difference in map units to the centre; returns the previous centre x.
    LONG MoveCentre(LONG dx, LONG dy);
    // (x + column * (width / 3), y + row * (height / 3)): a point moved by whole thirds of the
    // screen.
    POINT GridAnchor(LONG x, LONG y, int column, int row) const;

    // Scale arithmetic. Scales are metres spanned by the screen width; "X10" values are tenths of
    // a metre. No value here ever divides by a zero screen size, and with a table the scale is
    // never 0.
    LONG ScaleX10() const;
    LONG HeightScaleX10() const;
    LONG PixelsToMetres(LONG pixels) const;
    LONG HeightPixelsToMetres(LONG pixels) const;
    // The length that the scale bar shows: metres per 40 pixels at `level`, or at the current
    // level when `level` is negative.
    DWORD MetresPer40Pixels(int level) const;

private:
    DWORD ScaleOf(int level) const;   // 0 for a level the table does not hold, else at least 1

    const StyleTable* m_table = nullptr;
    LONG m_screenWidth = 0;
    LONG m_screenHeight = 0;
    LONG m_rotation = 0;
    LONG m_level = 0;
    LONG m_minLevel = 0;
    LONG m_maxLevel = 0;   // exclusive
    MapPoint m_centre{0, 0};
};
