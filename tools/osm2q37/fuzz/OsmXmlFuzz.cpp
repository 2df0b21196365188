// An OpenStreetMap XML extract (.osm) as osm2q37 reads it: any bytes must convert or be refused
// with a reason, never fault, and what converts must make a map the engine opens.

#include "tools/osm2q37/fuzz/OsmFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return osmfuzz::ConvertInput(data, size, "input.osm");
}
