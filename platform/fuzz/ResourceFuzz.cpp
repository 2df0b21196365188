// The compiled-resource reader: any bytes, read as a whole resource file or as the data of one
// resource of each kind, must parse or fail without reading outside them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "res/ResourceData.h"

namespace {

using namespace platform::res;

void ParseEveryKind(std::span<const BYTE> bytes) {
    MenuTemplateData menu;
    ParseMenuTemplate(bytes, menu);
    DialogTemplateData dialog;
    ParseDialogTemplate(bytes, dialog);
    std::vector<AcceleratorData> accelerators;
    ParseAcceleratorTable(bytes, accelerators);
    DibView dib;
    if (ParseDib(bytes, dib)) {
        // Touch the last pixel byte and the last palette entry the view claims.
        volatile BYTE last = dib.bits.empty() ? 0 : dib.bits.back();
        (void)last;
        dib.PaletteColor(dib.colorTable.size() / 4);
    }
    std::vector<GroupIconEntry> icons;
    ParseGroupIcon(bytes, icons);
    DibView color;
    std::span<const BYTE> mask;
    size_t maskStride = 0;
    if (ParseIconImage(bytes, color, mask, maskStride) && !mask.empty()) {
        volatile BYTE last = mask.back();
        (void)last;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const BYTE> bytes(data, size);
    ResourceIndex index;
    index.Parse(bytes);
    for (const auto& entry : index.Entries()) ParseEveryKind(entry.data);
    for (UINT id = 0; id < 256; ++id) {
        std::u16string text;
        FindString(index, id, text);
    }
    ParseEveryKind(bytes);
    return 0;
}
