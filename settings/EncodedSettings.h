#pragma once
// The two settings kept in an encoded form: the chosen POI tables and the speed limit of each
// road class.

#include "settings/RegistryKey.h"
#include "wintypes.h"

inline constexpr int kPoiLayerCount = 64;

// Option "POILayerDefine": the 64 bytes as decimal numbers, each followed by a comma.
void WritePoiLayerDefine(RegistryKey& accessor, const BYTE (&table)[kPoiLayerCount]);
// Clears the table, then fills it from the stored list; missing pieces stay 0.
void ReadPoiLayerDefine(RegistryKey& accessor, BYTE (&table)[kPoiLayerCount]);

// Option "PlaySoundNaviSpeed<class>" in km/h.
DWORD ReadNaviSpeedLimit(RegistryKey& accessor, int roadClass);
void WriteNaviSpeedLimit(RegistryKey& accessor, int roadClass, DWORD kmh);
