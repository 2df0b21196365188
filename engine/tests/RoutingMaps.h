#pragma once
// Road networks for the routing tests: nodes on a plane, roads between them with a class, a
// length and a direction, and forbidden turns. Each road becomes a line feature in the line
// layer of its class (so snapping finds it and its id is the graph's link id) and the link
// records of the road graph; the map gets one empty area layer that the graph follows.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/RouteTypes.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/RoadGraphWriter.h"
#include "tools/mapwriter/SectionWriter.h"

struct TestRoad {
    int32_t a = 0;
    int32_t b = 0;
    uint32_t length = 100;  // metres, as the graph stores it
    uint32_t roadClass = 7;
    int oneWay = 0;  // 0 two-way, 1 only from a to b (point order), 2 only from b to a
    // Shape points between the two end nodes.
    std::vector<std::pair<int32_t, int32_t>> inner;
    bool inGraph = true;  // false: a line feature only, without link records
    std::u16string name = u"Road";
};

struct TestNetwork {
    static constexpr int kLineLayers = 12;
    static constexpr int32_t kLayerMargin = 40000;

    std::vector<std::pair<int32_t, int32_t>> nodes;
    std::vector<TestRoad> roads;
    std::vector<std::pair<int, int>> bans;  // (from road, to road), by road index
    int32_t mapKind = 9;                    // a kind without class limits
    int32_t roadClassCount = 11;
    bool withRestrictions = true;
    // Further link records (node, link), written after the roads' own: for damaged graphs.
    std::vector<std::pair<int, mapwriter::GraphLink>> extraLinks;

    // Link id of road r, known once the model is built.
    std::vector<int32_t> linkIds;

    int AddNode(int32_t x, int32_t y) {
        nodes.emplace_back(x, y);
        return static_cast<int>(nodes.size()) - 1;
    }
    int AddRoad(int32_t a, int32_t b, uint32_t length, uint32_t roadClass = 7, int oneWay = 0) {
        TestRoad r;
        r.a = a;
        r.b = b;
        r.length = length;
        r.roadClass = roadClass;
        r.oneWay = oneWay;
        roads.push_back(r);
        return static_cast<int>(roads.size()) - 1;
    }

    static int32_t FirstId(uint32_t roadClass) { return int32_t(roadClass) * 100000 + 1; }

    mapwriter::MapModel Build() {
        using namespace mapwriter;
        MapModel m;
        m.header.title = u"Routing";
        m.header.mapId = u"ROUTEMAP01";
        m.header.roadClassCount = roadClassCount;
        m.header.mapKind = mapKind;
        linkIds.assign(roads.size(), -1);
        for (int layer = 0; layer < kLineLayers; ++layer) {
            std::vector<Feature> features;
            std::vector<size_t> roadOf;
            for (size_t r = 0; r < roads.size(); ++r) {
                if (roads[r].roadClass != uint32_t(layer)) {
                    continue;
                }
                Feature f;
                f.points.push_back(nodes[size_t(roads[r].a)]);
                for (const auto& p : roads[r].inner) {
                    f.points.push_back(p);
                }
                f.points.push_back(nodes[size_t(roads[r].b)]);
                f.featureClass = uint8_t(layer);
                f.oneWay = uint8_t(roads[r].oneWay);
                f.name = roads[r].name;
                features.push_back(f);
                roadOf.push_back(r);
            }
            SectionModel s;
            s.kind = kLineSection;
            s.name = u"Roads";
            s.firstId = FirstId(uint32_t(layer));
            s.xMargin = kLayerMargin;
            s.mapMatching = 1;
            const std::vector<size_t> order = EncodeFeatureLayer(s, features, true, false);
            for (size_t i = 0; i < order.size(); ++i) {
                linkIds[roadOf[order[i]]] = s.firstId + int32_t(i);
            }
            m.sections.push_back(std::move(s));
        }
        SectionModel area;
        area.kind = kAreaSection;
        area.name = u"Parks";
        EncodeFeatureLayer(area, {}, false, false);
        m.sections.push_back(std::move(area));

        std::vector<GraphNode> graphNodes(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            graphNodes[i].x = nodes[i].first;
            graphNodes[i].y = nodes[i].second;
        }
        for (size_t r = 0; r < roads.size(); ++r) {
            const TestRoad& road = roads[r];
            if (!road.inGraph) {
                continue;
            }
            if (road.oneWay != 2) {
                AddOneWayRoad(graphNodes, road.a, road.b, linkIds[r], road.length, road.roadClass);
            }
            if (road.oneWay != 1) {
                AddOneWayRoad(graphNodes, road.b, road.a, linkIds[r], road.length, road.roadClass);
            }
        }
        for (const auto& [node, link] : extraLinks) {
            graphNodes[size_t(node)].links.push_back(link);
        }
        m.afterSections = BuildRoadGraphBlock(graphNodes);
        if (withRestrictions) {
            std::vector<TurnBan> turnBans;
            for (const auto& [from, to] : bans) {
                turnBans.push_back(TurnBan{uint32_t(linkIds[size_t(from)]), uint32_t(linkIds[size_t(to)])});
            }
            const std::vector<uint8_t> block = BuildTurnRestrictionBlock(turnBans);
            m.afterSections.insert(m.afterSections.end(), block.begin(), block.end());
        }
        return m;
    }
};

// A road position on road r at `fraction` of the way from `nearNode` to its other end.
inline RoadSnap SnapOn(const TestNetwork& net, int road, int nearNode, float fraction = 0.25f) {
    const TestRoad& r = net.roads[size_t(road)];
    const int farNode = r.a == nearNode ? r.b : r.a;
    const auto& n = net.nodes[size_t(nearNode)];
    const auto& f = net.nodes[size_t(farNode)];
    RoadSnap snap{};
    snap.footX = n.first + int32_t(float(f.first - n.first) * fraction);
    snap.footY = n.second + int32_t(float(f.second - n.second) * fraction);
    snap.askedX = snap.footX;
    snap.askedY = snap.footY + 10;
    snap.segment = 0;
    snap.linkId = net.linkIds[size_t(road)];
    snap.nearNode = nearNode;
    snap.farNode = farNode;
    return snap;
}

// A grid of w x h nodes `spacing` units apart from (x0, y0); node (i, j) is j * w + i. Roads
// join horizontal and vertical neighbours, class 7, length 100 unless the callback changes them.
inline void AddGrid(TestNetwork& net, int w, int h, int32_t x0, int32_t y0, int32_t spacing) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            net.AddNode(x0 + i * spacing, y0 + j * spacing);
        }
    }
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            if (i + 1 < w) {
                net.AddRoad(j * w + i, j * w + i + 1, 100);
            }
            if (j + 1 < h) {
                net.AddRoad(j * w + i, (j + 1) * w + i, 100);
            }
        }
    }
}
