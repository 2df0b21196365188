#pragma once
// Parsed resources for the other parts of the layer (dialog manager, menus, GDI, accelerators).
// Every parser reads through bounds-checked little-endian helpers and fails cleanly on
// truncated or malformed data; nothing here points into a resource past its end.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform::res {

// A resource type, name, menu, class or title that is either an ordinal or a text
// (the "sz_Or_Ord" of the compiled formats). Neither: none (an empty field).
struct ResourceId {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;

    bool IsNone() const { return !isOrdinal && text.empty(); }
    // Ordinals match ordinals; texts match without regard to ASCII letter case.
    bool Matches(const ResourceId& other) const;
    // From a Win32 argument: MAKEINTRESOURCEW(n), "#n" or a name.
    static ResourceId FromArgument(LPCWSTR argument);
    static ResourceId Ordinal(WORD value) { return ResourceId{true, value, {}}; }
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    WORD language = 0;
    WORD memoryFlags = 0;
    std::span<const BYTE> data;
};

// The index of one compiled resource file (the ".res" format: a sequence of entries, each a
// header with its type and name followed by DWORD-aligned data). The bytes stay owned by the
// caller and must outlive the index.
class ResourceIndex {
public:
    // false when the image is not a resource file; entries read before a malformed one are kept.
    bool Parse(std::span<const BYTE> image);
    const ResourceEntry* Find(const ResourceId& type, const ResourceId& name) const;
    const std::vector<ResourceEntry>& Entries() const { return m_entries; }
    bool Owns(const ResourceEntry* entry) const;
    // The entry whose data holds `pointer`, or nullptr.
    const ResourceEntry* EntryHolding(const void* pointer) const;

private:
    std::vector<ResourceEntry> m_entries;
};

// ---- String tables -----------------------------------------------------------------------
// String `id` of a module's tables (block id / 16 + 1, slot id % 16) as its UTF-16 bytes
// (little-endian, not terminated); false when missing or empty (the compiler writes absent
// slots as empty).
bool FindString(const ResourceIndex& index, UINT id, std::span<const BYTE>& units);
// The same as text.
bool FindString(const ResourceIndex& index, UINT id, std::u16string& text);

// ---- Menus -------------------------------------------------------------------------------
// Item flags of the plain menu template.
inline constexpr WORD kMenuGrayed = 0x0001;
inline constexpr WORD kMenuDisabled = 0x0002;
inline constexpr WORD kMenuChecked = 0x0008;
inline constexpr WORD kMenuPopup = 0x0010;
inline constexpr WORD kMenuBarBreak = 0x0020;
inline constexpr WORD kMenuBreak = 0x0040;
inline constexpr WORD kMenuEnd = 0x0080;
inline constexpr WORD kMenuRightJustify = 0x4000;

struct MenuItemData {
    UINT id = 0;
    std::u16string text;
    bool popup = false;
    bool separator = false;
    bool checked = false;
    bool grayed = false;      // also set for disabled items
    bool menuBreak = false;   // a new column (or a bar break)
    bool rightJustify = false;
    DWORD helpId = 0;         // extended templates only
    std::vector<MenuItemData> children;   // items of a popup
};

struct MenuTemplateData {
    bool extended = false;
    std::vector<MenuItemData> items;
};
bool ParseMenuTemplate(std::span<const BYTE> data, MenuTemplateData& menu);

// ---- Dialogs -----------------------------------------------------------------------------
// Class names of the predefined control ordinals 0x80..0x85.
inline constexpr const WCHAR* kPredefinedClassNames[] = {u"BUTTON", u"EDIT", u"STATIC", u"LISTBOX",
                                                        u"SCROLLBAR", u"COMBOBOX"};

struct DialogItemData {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    DWORD id = 0;                 // a WORD in plain templates
    std::u16string className;     // predefined ordinals become their names ("BUTTON", ...)
    ResourceId title;             // an ordinal names a bitmap or icon of a STATIC
    std::vector<BYTE> creationData;

    // The class name compared without regard to letter case (the compiler upper-cases it).
    bool ClassIs(const WCHAR* name) const;
};

struct DialogTemplateData {
    bool extended = false;        // DLGTEMPLATEEX
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    SHORT x = 0;                  // dialog units
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    ResourceId menu;
    ResourceId windowClass;       // none: the dialog class
    std::u16string title;
    bool hasFont = false;         // DS_SETFONT (or DS_SHELLFONT)
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::u16string faceName;
    std::vector<DialogItemData> items;
};
inline constexpr DWORD kDialogStyleSetFont = 0x40;
inline constexpr DWORD kDialogStyleShellFont = 0x48;
bool ParseDialogTemplate(std::span<const BYTE> data, DialogTemplateData& dialog);

// The template's font (DS_SETFONT) as a new font the caller deletes; nullptr without one.
HFONT CreateDialogFont(const DialogTemplateData& dialog);
// Pixels per 4 horizontal (cx) and per 8 vertical (cy) dialog units: the dialog font's average
// width of the Latin letters and its height; the system font for a template without a font.
SIZE DialogBaseUnits(const DialogTemplateData& dialog);
// A rectangle of dialog units (position and size) in pixels, rounded like the device does.
RECT DialogUnitsToPixels(SHORT x, SHORT y, SHORT cx, SHORT cy, SIZE baseUnits);

// ---- Accelerators ------------------------------------------------------------------------
inline constexpr BYTE kAccelVirtKey = 0x01;
inline constexpr BYTE kAccelNoInvert = 0x02;
inline constexpr BYTE kAccelShift = 0x04;
inline constexpr BYTE kAccelControl = 0x08;
inline constexpr BYTE kAccelAlt = 0x10;

struct AcceleratorData {
    BYTE flags = 0;   // kAccel* bits
    WORD key = 0;     // virtual key with kAccelVirtKey, else a character
    WORD command = 0;
};
bool ParseAcceleratorTable(std::span<const BYTE> data, std::vector<AcceleratorData>& table);

// ---- Bitmaps and icons -------------------------------------------------------------------
// A device-independent bitmap as stored in a resource: the info header, the colour table and
// the pixel rows (bottom-up when height > 0), without the file header.
struct DibView {
    LONG width = 0;
    LONG height = 0;              // negative: top-down rows
    WORD bitCount = 0;
    DWORD compression = 0;        // 0 BI_RGB, 3 BI_BITFIELDS
    std::span<const BYTE> info;   // header plus colour table (or bit masks)
    std::span<const BYTE> colorTable;   // RGBQUAD entries (blue, green, red, reserved)
    std::span<const BYTE> bits;
    size_t stride = 0;            // bytes per row, padded to 4

    LONG Rows() const { return height < 0 ? -height : height; }
    // The palette entry `index` as a COLORREF (0 when out of range).
    COLORREF PaletteColor(size_t index) const;
};
// Only uncompressed DIBs (BI_RGB, BI_BITFIELDS) of 1, 4, 8, 16, 24 and 32 bits.
bool ParseDib(std::span<const BYTE> data, DibView& dib);

// The DIB as a new 24-bit DIB section of the same size and pixels (rows in the DIB's order
// turned upright); nullptr when it cannot be made.
HBITMAP CreateBitmapFromDib(const DibView& dib);

struct GroupIconEntry {
    BYTE width = 0;    // 0 means 256
    BYTE height = 0;
    BYTE colorCount = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD bytesInResource = 0;
    WORD iconId = 0;   // the RT_ICON resource
};
bool ParseGroupIcon(std::span<const BYTE> data, std::vector<GroupIconEntry>& entries);
// An RT_ICON image in DIB form: the colour image (height halved) and the 1-bit AND mask rows
// after it. PNG-compressed icons are refused.
bool ParseIconImage(std::span<const BYTE> data, DibView& color, std::span<const BYTE>& mask, size_t& maskStride);

// ---- Modules -----------------------------------------------------------------------------
// The resource index of a loaded module (NULL: the program's), or nullptr. Valid until the
// module is freed; the UI thread only.
const ResourceIndex* ModuleResources(HMODULE module);
// The resource of a module by type and name (Win32 arguments), or an empty span.
std::span<const BYTE> FindModuleResource(HMODULE module, LPCWSTR name, LPCWSTR type);
// The bytes from `pointer` to the end of the loaded resource that holds it, or an empty span
// (DialogBoxIndirectParamW gets only the template's address).
std::span<const BYTE> ResourceBytesFrom(const void* pointer);

}  // namespace platform::res
