#pragma once
// The screen and view records the application hands the engine before a viewport query.

#include <cstdint>

struct ScreenSetup {
    int32_t width;
    int32_t height;
    int32_t anchorX;  // pixel at which the view centre is drawn
    int32_t anchorY;
};

struct ViewWindow {
    int32_t centreX;
    int32_t centreY;
    int32_t width;  // map units shown across the screen
    int32_t height;
    int32_t rotation;  // degrees
    // One int32 per section of the kind; null shows every section, a 0 element hides one.
    const int32_t* poiVisible;
    const int32_t* lineVisible;
    const int32_t* areaVisible;
    // Names are read for a POI table whose element is 1 and a layer whose element is not 0;
    // null reads no names.
    const int32_t* poiLabelled;
    const int32_t* lineLabelled;
    const int32_t* areaLabelled;
    int32_t decimationStep;  // line features; 1 or less keeps every point
    int32_t reserved;
};
