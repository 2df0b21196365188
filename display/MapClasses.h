#pragma once
// What the class numbers of a map mean: the line class (a road's class is the index of its line
// layer), the area class and the POI type (the cell of the POI icon strips). The standard style
// profile styles them so (tools/mb4build/standard.mb4src), and the map makers give features
// these numbers.

// Line classes. 0 .. 11 are roads (a map's road-class count is 12 when it has all of them).
inline constexpr int kLineFreeway = 0;          // 國道
inline constexpr int kLineExpressway = 1;       // 快速道路
inline constexpr int kLineProvincial = 2;       // 省道
inline constexpr int kLineCounty = 3;           // 縣道
inline constexpr int kLineTownship = 4;         // 鄉道
inline constexpr int kLineArterial = 5;         // 市區幹道
inline constexpr int kLineStreet = 6;           // 市區街道
inline constexpr int kLineLane = 7;             // 巷
inline constexpr int kLineAlley = 8;            // 弄
inline constexpr int kLineRamp = 9;             // 匝道
inline constexpr int kLineFerry = 10;           // 渡輪
inline constexpr int kLineFrontage = 11;        // 側車道
inline constexpr int kLineRailway = 12;         // 鐵路
inline constexpr int kLineHighSpeedRail = 13;   // 高鐵
inline constexpr int kLineMetro = 14;           // 捷運
inline constexpr int kLineRiver = 15;           // 河流
inline constexpr int kLineCountyBorder = 16;    // 縣市界
inline constexpr int kLineTownBorder = 17;      // 鄉鎮區界
inline constexpr int kLineClassCount = 18;

// Area classes. A lower class is drawn over a higher one.
inline constexpr int kAreaRiver = 0;
inline constexpr int kAreaLake = 1;
inline constexpr int kAreaBuilding = 2;
inline constexpr int kAreaCarPark = 3;
inline constexpr int kAreaSportsGround = 4;
inline constexpr int kAreaHospital = 5;
inline constexpr int kAreaSchool = 6;
inline constexpr int kAreaCemetery = 7;
inline constexpr int kAreaMilitary = 8;
inline constexpr int kAreaAirport = 9;
inline constexpr int kAreaGolfCourse = 10;
inline constexpr int kAreaCommercial = 11;
inline constexpr int kAreaIndustrial = 12;
inline constexpr int kAreaPark = 13;
inline constexpr int kAreaForest = 14;
inline constexpr int kAreaFarmland = 15;
inline constexpr int kAreaBuiltUp = 16;
inline constexpr int kAreaBeach = 17;
inline constexpr int kAreaSea = 18;
inline constexpr int kAreaClassCount = 19;

// POI types: the cell of each POI icon strip.
inline constexpr int kPoiPlace = 0;
inline constexpr int kPoiFuel = 1;
inline constexpr int kPoiCarPark = 2;
inline constexpr int kPoiSpeedCamera = 3;
inline constexpr int kPoiHospital = 4;
inline constexpr int kPoiClinic = 5;
inline constexpr int kPoiPolice = 6;
inline constexpr int kPoiFireStation = 7;
inline constexpr int kPoiSchool = 8;
inline constexpr int kPoiGovernment = 9;
inline constexpr int kPoiPostOffice = 10;
inline constexpr int kPoiBank = 11;
inline constexpr int kPoiAtm = 12;
inline constexpr int kPoiConvenienceStore = 13;
inline constexpr int kPoiRestaurant = 14;
inline constexpr int kPoiCafe = 15;
inline constexpr int kPoiHotel = 16;
inline constexpr int kPoiRailStation = 17;
inline constexpr int kPoiHighSpeedRailStation = 18;
inline constexpr int kPoiMetroStation = 19;
inline constexpr int kPoiBusStop = 20;
inline constexpr int kPoiCoachStation = 21;
inline constexpr int kPoiAirport = 22;
inline constexpr int kPoiHarbour = 23;
inline constexpr int kPoiTemple = 24;
inline constexpr int kPoiChurch = 25;
inline constexpr int kPoiPark = 26;
inline constexpr int kPoiSight = 27;
inline constexpr int kPoiDepartmentStore = 28;
inline constexpr int kPoiMarket = 29;
inline constexpr int kPoiCinema = 30;
inline constexpr int kPoiMuseum = 31;
inline constexpr int kPoiLibrary = 32;
inline constexpr int kPoiSportsCentre = 33;
inline constexpr int kPoiCarRepair = 34;
inline constexpr int kPoiCarDealer = 35;
inline constexpr int kPoiServiceArea = 36;      // freeway 服務區
inline constexpr int kPoiInterchange = 37;      // 交流道
inline constexpr int kPoiTollStation = 38;
inline constexpr int kPoiMileageMarker = 39;
inline constexpr int kPoiRestStop = 40;
inline constexpr int kPoiNightMarket = 41;
inline constexpr int kPoiHotSpring = 42;
inline constexpr int kPoiCampsite = 43;
inline constexpr int kPoiPharmacy = 44;
inline constexpr int kPoiEvCharging = 45;
inline constexpr int kPoiCarWash = 46;
inline constexpr int kPoiScooterShop = 47;
inline constexpr int kPoiTypeCount = 48;        // POI cells the icon strips hold

// Area fill patterns: bitmap 180 + n, 12 x 12.
inline constexpr int kPatternDiagonalHatch = 0;
inline constexpr int kPatternCrossHatch = 1;
inline constexpr int kPatternDots = 2;
inline constexpr int kPatternWaves = 3;
inline constexpr int kPatternTrees = 4;
inline constexpr int kPatternGrass = 5;
inline constexpr int kPatternCrosses = 6;
inline constexpr int kPatternBricks = 7;
inline constexpr int kPatternVerticalLines = 8;
inline constexpr int kPatternHorizontalLines = 9;
inline constexpr int kPatternChecks = 10;
inline constexpr int kPatternSparseDots = 11;
