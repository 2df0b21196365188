#pragma once
// A writer-made road map around the city centre for the route overlay and panel tests: roads
// given in metres east and north of the centre, joined at their end nodes, and a route made by
// hand over them as the planner lays one out (step 0 the node behind the car, each later step
// the node its link leads to).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/MapClasses.h"
#include "display/tests/CityMap.h"
#include "display/tests/PlanViewScene.h"
#include "engine/RouteTypes.h"
#include "guidance/RouteManager.h"
#include "tools/mapwriter/RoadMapBuilder.h"

class RouteScene {
public:
    // A road through the points (metres), stored in the order given; its handle.
    int AddRoad(std::vector<std::pair<double, double>> metres, int roadClass = kLineStreet,
                std::u16string name = u"") {
        mapwriter::RoadSpec road;
        for (auto [e, n] : metres) road.points.push_back(citymap::AtMetres(e, n));
        road.roadClass = static_cast<uint8_t>(roadClass);
        road.name = std::move(name);
        return m_builder.AddRoad(std::move(road));
    }
    void AddPoi(double east, double north, int type, std::u16string name) {
        if (m_poiTable < 0) m_poiTable = m_builder.AddPoiTable(u"POI", {u"一般"});
        mapwriter::Poi poi;
        std::tie(poi.x, poi.y) = citymap::AtMetres(east, north);
        poi.type = static_cast<uint8_t>(type);
        poi.name = std::move(name);
        m_builder.AddPoi(m_poiTable, std::move(poi));
    }
    bool Open(PlanViewScene& scene) {
        mapwriter::MapModel model;
        model.header.title = u"Roads";
        model.header.mapId = u"ROADMAP0001";
        model.header.roadClassCount = 12;
        model.header.mapKind = 1;
        std::tie(model.header.boundX1, model.header.boundY1) = citymap::AtMetres(-2500, -3000);
        std::tie(model.header.boundX2, model.header.boundY2) = citymap::AtMetres(2500, 3000);
        model.header.originX = citymap::kCentreX;
        model.header.originY = citymap::kCentreY;
        model.header.originName = u"臺北市";
        model.counties = {{citymap::kCentreX, citymap::kCentreY, u"臺北市", {{citymap::kCentreX, citymap::kCentreY, u"大安區"}}}};
        std::string error;
        if (m_poiTable < 0) m_poiTable = m_builder.AddPoiTable(u"POI", {u"一般"});
        return m_builder.Build(model, &error) && scene.OpenMap(model, 1);
    }
    int32_t Link(int road) const { return m_builder.LinkId(road); }
    int32_t Node(double east, double north) {
        auto [x, y] = citymap::AtMetres(east, north);
        return m_builder.NodeAt(x, y);
    }
    // A snap on `road` at the point (metres) on shape segment `segment`.
    RoadSnap Snap(int road, double east, double north, int segment) const {
        RoadSnap snap{};
        std::tie(snap.askedX, snap.askedY) = citymap::AtMetres(east, north);
        snap.footX = snap.askedX;
        snap.footY = snap.askedY;
        snap.segment = segment;
        snap.linkId = Link(road);
        return snap;
    }

    // Hands the manager a route of these steps (node, link, metres) and manoeuvre codes.
    void SetRoute(RouteManager& routes, const RoadSnap& start, const RoadSnap& end, std::vector<RouteStep> steps,
                  std::vector<uint8_t> codes = {}) {
        m_steps = std::move(steps);
        m_items.assign(m_steps.size(), ManeuverItem{0, 0, 254, 0, 0});
        for (size_t i = 0; i < codes.size() && i < m_items.size(); ++i) m_items[i].maneuverCode = codes[i];
        ComputedRoute& route = routes.Route();
        route.totalLength = 0;
        for (const RouteStep& s : m_steps) route.totalLength += s.length;
        route.start = start;
        route.end = end;
        route.steps = m_steps.data();
        route.stepCount = static_cast<int32_t>(m_steps.size());
        route.items = m_items.data();
    }
    // The route leaves the manager before the scene's vectors go.
    static void DropRoute(RouteManager& routes) {
        ComputedRoute& route = routes.Route();
        route.steps = nullptr;
        route.items = nullptr;
        route.stepCount = 0;
    }

    mapwriter::RoadMapBuilder m_builder{mapwriter::StandardLayerPlan()};
    int m_poiTable = -1;
    std::vector<RouteStep> m_steps;
    std::vector<ManeuverItem> m_items;
};
