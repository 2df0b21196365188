#pragma once
// The counties and cities of Taiwan with their townships and districts, as the generated maps'
// county and town table: the seat's position of each county (millionths of a degree), the
// radius its districts are spread over, and the districts in the order of their postal codes.

#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

struct PlaceCounty {
    std::u16string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t radius = 0;  // millionths of a degree
    bool bigCity = false;  // streets named with direction and section: 忠孝東路四段
    std::vector<std::u16string> districts;
};

// The 22 counties and cities, northern ones first.
const std::vector<PlaceCounty>& TaiwanCounties();

// Door-number table names of the three cities that have them, and the county each belongs to.
struct DoorCity {
    const char16_t* table;
    const char16_t* county;
};
inline constexpr DoorCity kDoorCities[3] = {{u"TPDoor", u"臺北市"}, {u"TCDoor", u"臺中市"}, {u"KSDoor", u"高雄市"}};

}  // namespace mapgen
