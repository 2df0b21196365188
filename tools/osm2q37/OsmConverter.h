#pragma once
// Converts an OpenStreetMap extract (.osm XML or .osm.pbf) into a routable ".Q37" map: drivable
// highways (not those closed to cars by their access tags, under construction or proposed)
// split at their junctions into road links (class by highway kind, names from name:zh
// or name, one-way), turn restrictions from restriction relations, POIs by tag into category
// tables, areas by landuse, leisure and natural, rivers and railways, the county and town
// table from the addresses and places, house-number ranges and door-number tables from the
// addr:* points. The reading is done with libosmium, which stays inside this tool.

#include <cstdint>
#include <string>

#include "tools/mapwriter/MapWriter.h"

namespace osm2q37 {

struct ConvertOptions {
    std::u16string title;   // empty: the input file's name
    std::u16string mapId;   // empty: made from the file name
    std::u16string county;  // county row when the data names none (empty: "地圖")
};

struct ConvertStats {
    size_t nodes = 0;        // OSM nodes read
    size_t highways = 0;     // drivable highway ways used
    size_t links = 0;        // road links written
    size_t restrictions = 0;  // turn bans written
    size_t viaWayRestrictions = 0;  // restrictions through a via way, which the map cannot hold
    size_t uTurnRestrictions = 0;   // bans of turning back onto the same way, left out
    size_t pois = 0;
    size_t areas = 0;
    size_t addresses = 0;     // addr:* points
    size_t doorNumbers = 0;
    size_t cutWays = 0;       // ways with nodes missing from the extract (their other parts are kept)
    size_t droppedLinks = 0;  // links left out: a node record holds at most 13
};

// Reads the extract at `path` and fills `model`. False with `error` for an unreadable or broken
// file, a node outside the coordinate range, or an extract without roads.
bool ConvertOsmFile(const std::string& path, const ConvertOptions& options, mapwriter::MapModel& model,
                    ConvertStats* stats, std::string* error);

// Road class of a highway kind (display/MapClasses.h), -1 for ways cars do not use.
int RoadClassOf(const std::string& highway, const std::u16string& name);
// Leading number of a house number ("12", "12之3", "12-1號"), 0 when none.
int HouseNumberValue(const std::string& houseNumber);

}  // namespace osm2q37
