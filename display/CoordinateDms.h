#pragma once
// A position as degrees, minutes and seconds of longitude (x) and latitude (y), and the same in
// millionths of a degree. A negative value carries its sign on all three of its parts, so
// -23.5 degrees is (-23, -30, -0.0) and -0.5 degrees (-0.0, -30, -0.0).

class CoordinateDms {
public:
    virtual ~CoordinateDms() = default;

    // The micro-degree fields from the degree, minute and second fields. A value is negative when
    // any of its parts is; the parts count by their size.
    void ToMicroDegrees();
    // The degree, minute and second fields from the micro-degree fields. Seconds are given to the
    // tenth every screen shows them with; 60 seconds carry into the next minute and 60 minutes
    // into the next degree.
    void FromMicroDegrees();

    double xDegrees = 0.0;
    double xMinutes = 0.0;
    double xSeconds = 0.0;
    double yDegrees = 0.0;
    double yMinutes = 0.0;
    double ySeconds = 0.0;
    double xMicroDegrees = 0.0;
    double yMicroDegrees = 0.0;
};
