#pragma once
// Writes the map a road-map builder holds, routable, with its origin at the given point.

#include <gtest/gtest.h>

#include <string>

#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/RoadMapBuilder.h"
#include "wintypes.h"

inline ::testing::AssertionResult WriteBuiltMap(mapwriter::RoadMapBuilder& builder, const WCHAR* path, int32_t originX,
                                                int32_t originY) {
    mapwriter::MapModel model;
    std::string error;
    if (!builder.Build(model, &error)) return ::testing::AssertionFailure() << error;
    model.header.mapKind = 9;  // no class limits in planning or search
    model.header.originX = originX;
    model.header.originY = originY;
    if (!mapwriter::WriteMapFile(model, path)) return ::testing::AssertionFailure() << "the map file was not written";
    return ::testing::AssertionSuccess();
}
