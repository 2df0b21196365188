#include "engine/MapContents.h"

#include <cstring>
#include <new>

#include "engine/FileRecords.h"
#include "engine/Geodesy.h"
#include "engine/SearchResult.h"
#include "winfile.h"

namespace {

void Descramble(BYTE* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bytes[i] ^= kMapHeaderScramble;
    }
}

bool TagMatches(const BYTE* header) { return std::memcmp(header, kMapFileTag, sizeof(kMapFileTag)) == 0; }

}  // namespace

int ProbeMapHeader(const WCHAR* path, BYTE* buffer) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD read = 0;
    // A short file is judged by its first 12 bytes like any other: the caller zeroed the buffer.
    ReadFile(file, buffer, static_cast<DWORD>(kMapHeaderSize), &read, nullptr);
    CloseHandle(file);
    Descramble(buffer, kMapHeaderSize);
    return TagMatches(buffer) ? 1 : 0;
}

int MapContents::SectionCount(SectionKind kind) const {
    return static_cast<int>(DescriptorsOf(kind).size());
}

const SectionDescriptor* MapContents::Descriptor(SectionKind kind, int index) const {
    if (index < 0 || index >= SectionCount(kind)) {
        return nullptr;
    }
    return &DescriptorsOf(kind)[size_t(index)];
}

MapOpenFailure MapContents::OpenContents(const WCHAR* path, int withRouting) {
    // The whole file, read-only. The platform maps no empty file: that one is merely too short.
    if (!m_file.Open(path)) {
        return m_file.FileFound() && m_file.Size() < kMapHeaderSize ? MapOpenFailure::kTooShort
                                                                    : MapOpenFailure::kMissingFile;
    }
    m_viewBase = m_file.Base();
    // The header.
    if (!m_file.Read(0, kMapHeaderSize, &m_header)) {
        return MapOpenFailure::kTooShort;
    }
    Descramble(reinterpret_cast<BYTE*>(&m_header), kMapHeaderSize);
    if (!TagMatches(reinterpret_cast<const BYTE*>(&m_header))) {
        return MapOpenFailure::kWrongTag;
    }
    // Directory, layer names, county and town table.
    if (const MapOpenFailure failure = ReadDirectory(); failure != MapOpenFailure::kNone) {
        return failure;
    }
    if (!m_adminAreas.Load(m_file, m_adminBlockOffset)) {
        return MapOpenFailure::kDamagedCountyTable;
    }
    // The sections, each of which must lie inside the file and hold its own tables.
    if (const MapOpenFailure failure = BuildSections(); failure != MapOpenFailure::kNone) {
        return failure;
    }
    // Scratch for the largest feature's points. Every stored point takes at least 4 bytes (two
    // 16-bit offsets), so a count the file cannot hold is damage, not a reason to ask for
    // gigabytes of scratch.
    if (m_header.maxPointCount < 0 || static_cast<uint64_t>(m_header.maxPointCount) > m_file.Size() / 4) {
        return MapOpenFailure::kDamagedPointCount;
    }
    m_pointBufferSize = static_cast<size_t>(m_header.maxPointCount) + 10;
    m_pointBuffer.reset(new (std::nothrow) MapPoint[m_pointBufferSize]);
    if (!m_pointBuffer) {
        m_pointBufferSize = 0;
        return MapOpenFailure::kOutOfMemory;
    }
    // The road graph lies after the last area layer.
    return withRouting ? AttachRoadGraph() : MapOpenFailure::kNone;
}

MapOpenFailure MapContents::ReadDirectory() {
    const int32_t entryCount = m_header.sectionCount;
    if (entryCount < 0 || !m_file.Contains(kMapHeaderSize, uint64_t{kSectionDescriptorSize} * entryCount)) {
        return MapOpenFailure::kDamagedDirectory;
    }
    int32_t previousKind = int32_t(SectionKind::kPoiTable);
    uint64_t subCategoryNames = 0;
    for (int32_t i = 0; i < entryCount; ++i) {
        const SectionDescriptor d =
            LoadFileRecord<SectionDescriptor>(m_viewBase + kMapHeaderSize + uint64_t{kSectionDescriptorSize} * i);
        // POI tables, then line layers, then area layers: a section's index within its kind is its
        // position in this order, so an entry out of order would be read as the wrong kind.
        if (d.kind < int32_t(SectionKind::kPoiTable) || d.kind > int32_t(SectionKind::kAreaLayer) ||
            d.kind < previousKind) {
            return MapOpenFailure::kDamagedDirectory;
        }
        previousKind = d.kind;
        if (d.kind == int32_t(SectionKind::kPoiTable) && d.subCategoryCount > 0) {
            subCategoryNames += static_cast<uint64_t>(d.subCategoryCount);
        }
        m_descriptors[d.kind].push_back(d);
        m_layerNames.Add(d.kind, d.name);
    }
    m_adminBlockOffset =
        kMapHeaderSize + uint64_t{kSectionDescriptorSize} * entryCount + kSubCategoryNameSize * subCategoryNames;
    return MapOpenFailure::kNone;
}

MapOpenFailure MapContents::BuildSections() {
    for (const auto& descriptors : m_descriptors) {
        for (const SectionDescriptor& d : descriptors) {
            if (!m_file.Contains(d.offset, d.length)) {
                return MapOpenFailure::kSectionBeyondFile;
            }
            if (d.recordCount < 0) {
                return MapOpenFailure::kDamagedSection;
            }
        }
    }
    for (const SectionDescriptor& d : DescriptorsOf(SectionKind::kPoiTable)) {
        m_poiTables.push_back(std::make_unique<PoiTable>(m_file, m_adminAreas, d));
        if (!m_poiTables.back()->Open()) {
            return MapOpenFailure::kDamagedSection;
        }
    }
    for (SectionKind kind : {SectionKind::kLineLayer, SectionKind::kAreaLayer}) {
        auto& layers = kind == SectionKind::kLineLayer ? m_lineLayers : m_areaLayers;
        for (const SectionDescriptor& d : DescriptorsOf(kind)) {
            layers.push_back(std::make_unique<FeatureLayer>(m_file, m_adminAreas, d));
            if (!layers.back()->Open()) {
                return MapOpenFailure::kDamagedSection;
            }
        }
    }
    return MapOpenFailure::kNone;
}

MapOpenFailure MapContents::AttachRoadGraph() {
    // The road graph starts at the end of the last area layer; a map without area layers has no
    // place for it.
    if (DescriptorsOf(SectionKind::kAreaLayer).empty()) {
        return MapOpenFailure::kNoRoutingData;
    }
    const SectionDescriptor& last = DescriptorsOf(SectionKind::kAreaLayer).back();
    const uint64_t graphOffset = uint64_t{last.offset} + last.length;
    if (!m_file.Contains(graphOffset, 0) ||
        !m_roadGraph.Attach(m_viewBase + graphOffset, size_t(m_file.Size() - graphOffset))) {
        return MapOpenFailure::kNoRoutingData;
    }
    // A graph whose last node record runs past the file is damaged.
    const size_t graphSize = m_roadGraph.BlockSize();
    if (graphSize == 0) {
        m_roadGraph.Detach();
        return MapOpenFailure::kNoRoutingData;
    }
    // The forbidden turns follow; without them routing simply applies none.
    const uint64_t restrictionOffset = graphOffset + graphSize;
    m_turnRestrictions.Load(m_viewBase + restrictionOffset, size_t(m_file.Size() - restrictionOffset));
    return MapOpenFailure::kNone;
}

int MapContents::LineInfo(int32_t featureId, SearchResult* result) {
    for (auto& layer : m_lineLayers) {
        if (layer->LocalIndex(featureId) >= 0) {
            return layer->FillResultById(featureId, result);
        }
    }
    return 0;
}

int MapContents::AreaInfo(int32_t featureId, SearchResult* result) {
    for (auto& layer : m_areaLayers) {
        if (layer->LocalIndex(featureId) >= 0) {
            return layer->FillResultById(featureId, result);
        }
    }
    return 0;
}

const BYTE* MapContents::LineGeometry(int32_t featureId) {
    for (auto& layer : m_lineLayers) {
        if (layer->LocalIndex(featureId) >= 0) {
            return layer->GeometryAddressById(featureId);
        }
    }
    return nullptr;
}

MapPoint MapContents::LinePoint(int32_t featureId, int n) {
    for (auto& layer : m_lineLayers) {
        const MapPoint p = layer->PointOf(featureId, n);
        if (!(p == MapPoint{0, 0})) {
            return p;
        }
    }
    return MapPoint{0, 0};
}

float MapContents::LineLength(int32_t featureId) {
    SearchResult info;
    if (!LineInfo(featureId, &info)) {
        return 0.0f;
    }
    float length = 0.0f;
    MapPoint previous = LinePoint(featureId, 0);
    for (int i = 1; i < info.pointCount; ++i) {
        const MapPoint next = LinePoint(featureId, i);
        length += GreatCircleDistance(previous.x, previous.y, next.x, next.y);
        previous = next;
    }
    return length;
}

int MapContents::NodePosition(int32_t nodeId, MapPoint* position) {
    if (m_testNodes) {
        return m_testNodes(nodeId, position);
    }
    RoadNode node;
    if (!m_roadGraph.ReadNode(nodeId, &node)) {
        return 0;
    }
    *position = MapPoint{node.x, node.y};
    return 1;
}

void MapContents::CloseContents() {
    m_turnRestrictions.Unload();
    m_roadGraph.Detach();
    m_pointBuffer.reset();
    m_pointBufferSize = 0;
    m_areaLayers.clear();
    m_lineLayers.clear();
    m_poiTables.clear();
    m_adminAreas.Clear();
    m_layerNames.Clear();
    for (auto& descriptors : m_descriptors) {
        descriptors.clear();
    }
    m_adminBlockOffset = 0;
    m_viewBase = nullptr;
    m_file.Close();
}
