// Menu, dialog and accelerator templates of the compiled resource format.

#include "res/ResourceData.h"

#include "res/ByteReader.h"
#include "wstr.h"

namespace platform::res {

namespace {

// Popups nest; a crafted template must not recurse without end.
constexpr int kMaxMenuDepth = 16;

// Item type and state bits of the extended menu template.
constexpr DWORD kMenuExSeparator = 0x0800;
constexpr DWORD kMenuExBarBreak = 0x0020;
constexpr DWORD kMenuExBreak = 0x0040;
constexpr DWORD kMenuExRightJustify = 0x4000;
// Two bits tested as one mask: either of them, or both, makes the item grayed.
constexpr DWORD kMenuExStateGrayed = 0x0003;
constexpr DWORD kMenuExStateChecked = 0x0008;
// This bit and kMenuExEnd belong to an item's resInfo word, not to the type and state values
// tested with the masks above.
constexpr WORD kMenuExPopup = 0x0001;
constexpr WORD kMenuExEnd = 0x0080;

// Reads one level of a plain menu: items are appended until one carries kMenuEnd, which closes
// this level only. The top level is depth 0, so depth 16 is still read and depth 17 fails. Running
// out of data before the end flag is a failure, and the items already appended then stay in the
// list.
bool ParsePlainItems(ByteReader& reader, std::vector<MenuItemData>& items, int depth) {
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        WORD flags = 0;
        MenuItemData item;
        if (!reader.ReadWord(flags)) return false;
        item.popup = (flags & kMenuPopup) != 0;
        // A popup has no id word in this format; reading one would swallow the start of its text.
        if (!item.popup) {
            WORD id = 0;
            if (!reader.ReadWord(id)) return false;
            item.id = id;
        }
        if (!reader.ReadText(item.text)) return false;
        item.checked = (flags & kMenuChecked) != 0;
        // Grayed and disabled are folded into one state here.
        item.grayed = (flags & (kMenuGrayed | kMenuDisabled)) != 0;
        item.menuBreak = (flags & (kMenuBreak | kMenuBarBreak)) != 0;
        item.rightJustify = (flags & kMenuRightJustify) != 0;
        // MENUITEM SEPARATOR is written as an item with no flags, id 0 and no text.
        item.separator = !item.popup && item.id == 0 && item.text.empty();
        // A popup's children follow its text directly and come before its next sibling, so they
        // have to be read before the loop goes on.
        if (item.popup && !ParsePlainItems(reader, item.children, depth + 1)) return false;
        items.push_back(std::move(item));
        if (flags & kMenuEnd) return true;
    }
}

// Same walk as ParsePlainItems, but each item has full type, state and id fields, a popup has an
// id too, and a separator is marked by a type bit instead of being inferred from an empty item.
bool ParseExtendedItems(ByteReader& reader, std::vector<MenuItemData>& items, int depth) {
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        DWORD type = 0;
        DWORD state = 0;
        DWORD id = 0;
        WORD resInfo = 0;
        MenuItemData item;
        if (!reader.ReadDword(type) || !reader.ReadDword(state) || !reader.ReadDword(id) ||
            !reader.ReadWord(resInfo) || !reader.ReadText(item.text)) {
            return false;
        }
        // The text has a variable length; what follows it, a popup's help id or the next item,
        // starts on a DWORD boundary.
        reader.AlignDword();
        item.id = id;
        item.popup = (resInfo & kMenuExPopup) != 0;
        item.separator = (type & kMenuExSeparator) != 0;
        item.menuBreak = (type & (kMenuExBreak | kMenuExBarBreak)) != 0;
        item.rightJustify = (type & kMenuExRightJustify) != 0;
        item.checked = (state & kMenuExStateChecked) != 0;
        item.grayed = (state & kMenuExStateGrayed) != 0;
        if (item.popup) {
            if (!reader.ReadDword(item.helpId)) return false;
            if (!ParseExtendedItems(reader, item.children, depth + 1)) return false;
        }
        items.push_back(std::move(item));
        if (resInfo & kMenuExEnd) return true;
    }
}

// Ordinals 0x80 to 0x85 index the predefined names, so 0x82 takes entry 2. Another ordinal gives
// an empty name without failing the parse.
void ClassNameFromId(const ResourceId& id, std::u16string& name) {
    if (id.isOrdinal) {
        if (id.ordinal >= 0x80 && id.ordinal <= 0x85) {
            name = kPredefinedClassNames[id.ordinal - 0x80];
        } else {
            name.clear();
        }
    } else {
        name = id.text;
    }
}

// Reads one control in either format. The extended form puts a help id first, has exStyle before
// style and a 32-bit id; the plain form has style before exStyle and a 16-bit id that is widened.
// Each item starts on a DWORD boundary, hence the alignment before the first field.
bool ParseDialogItem(ByteReader& reader, bool extended, DialogItemData& item) {
    reader.AlignDword();
    if (extended) {
        if (!reader.ReadDword(item.helpId) || !reader.ReadDword(item.exStyle) || !reader.ReadDword(item.style)) {
            return false;
        }
    } else if (!reader.ReadDword(item.style) || !reader.ReadDword(item.exStyle)) {
        return false;
    }
    if (!reader.ReadShort(item.x) || !reader.ReadShort(item.y) || !reader.ReadShort(item.cx) ||
        !reader.ReadShort(item.cy)) {
        return false;
    }
    if (extended) {
        if (!reader.ReadDword(item.id)) return false;
    } else {
        WORD id = 0;
        if (!reader.ReadWord(id)) return false;
        item.id = id;
    }
    ResourceId windowClass;
    if (!reader.ReadIdOrText(windowClass) || !reader.ReadIdOrText(item.title)) return false;
    ClassNameFromId(windowClass, item.className);
    WORD extraCount = 0;
    if (!reader.ReadWord(extraCount)) return false;
    // The number of bytes of creation data that follow; the control gets them at creation.
    std::span<const BYTE> extra = reader.Take(extraCount);
    // An empty span means the bytes were not there, except when none were asked for.
    if (extraCount != 0 && extra.empty()) return false;
    item.creationData.assign(extra.begin(), extra.end());
    return true;
}

}  // namespace

// Clears the result, then picks the item format by the version word; versions other than 0 and 1
// are refused. Data that ends where the first item would start is a valid menu without items.
bool ParseMenuTemplate(std::span<const BYTE> data, MenuTemplateData& menu) {
    menu = MenuTemplateData{};
    ByteReader reader(data);
    WORD version = 0;
    WORD offset = 0;
    if (!reader.ReadWord(version) || !reader.ReadWord(offset)) return false;
    if (version == 0) {
        if (!reader.Skip(offset)) return false;
        if (reader.AtEnd()) return true;
        return ParsePlainItems(reader, menu.items, 0);
    }
    if (version == 1) {
        // The offset counts from the end of the two header words to the first item (it
        // skips the menu's help id).
        menu.extended = true;
        // Starts behind the two header words: with an offset of 4 the first item is at byte 8.
        ByteReader items(data, 4);
        if (!items.Skip(offset)) return false;
        if (items.AtEnd()) return true;
        return ParseExtendedItems(items, menu.items, 0);
    }
    return false;
}

// Compares the whole name after folding both sides. The zero test inside the loop stops at a
// shorter name, and the one at the end rejects a longer one: "ButtonX" matches all six characters
// of "Button" but fails on the X.
bool DialogItemData::ClassIs(const WCHAR* name) const {
    if (name == nullptr) return false;
    size_t i = 0;
    for (; i < className.size(); ++i) {
        if (name[i] == 0 || WCharFold(name[i]) != WCharFold(className[i])) return false;
    }
    return name[i] == 0;
}

bool ParseDialogTemplate(std::span<const BYTE> data, DialogTemplateData& dialog) {
    dialog = DialogTemplateData{};
    ByteReader reader(data);
    WORD version = 0;
    WORD signature = 0;
    if (!reader.ReadWord(version) || !reader.ReadWord(signature)) return false;
    dialog.extended = version == 1 && signature == 0xFFFF;
    WORD itemCount = 0;
    if (dialog.extended) {
        if (!reader.ReadDword(dialog.helpId) || !reader.ReadDword(dialog.exStyle) ||
            !reader.ReadDword(dialog.style)) {
            return false;
        }
    } else {
        // A plain template has no version words: the four bytes just read were its style, so
        // reading starts over. A style of 0x80C800C0 shows up as the words 0x00C0 and 0x80C8,
        // which is not the extended mark.
        reader = ByteReader(data);
        if (!reader.ReadDword(dialog.style) || !reader.ReadDword(dialog.exStyle)) return false;
    }
    if (!reader.ReadWord(itemCount) || !reader.ReadShort(dialog.x) || !reader.ReadShort(dialog.y) ||
        !reader.ReadShort(dialog.cx) || !reader.ReadShort(dialog.cy)) {
        return false;
    }
    ResourceId title;
    if (!reader.ReadIdOrText(dialog.menu) || !reader.ReadIdOrText(dialog.windowClass) ||
        !reader.ReadIdOrText(title)) {
        return false;
    }
    dialog.title = title.text;
    // The font fields exist only when this style bit is set; reading them without it would consume
    // bytes of the first item.
    dialog.hasFont = (dialog.style & kDialogStyleSetFont) != 0;
    if (dialog.hasFont) {
        if (!reader.ReadWord(dialog.pointSize)) return false;
        if (dialog.extended &&
            (!reader.ReadWord(dialog.weight) || !reader.ReadByte(dialog.italic) || !reader.ReadByte(dialog.charset))) {
            return false;
        }
        if (!reader.ReadText(dialog.faceName)) return false;
    }
    // Every item takes at least its fixed fields and three empty texts: a count that cannot fit
    // the data is refused before anything is allocated for it.
    constexpr size_t kLeastItemBytes = 18;
    // With 40 bytes left, 40 / 18 + 1 allows 3 items and refuses 4. This bound is coarse;
    // ParseDialogItem still fails on an item that is cut short.
    if (itemCount > reader.Remaining() / kLeastItemBytes + 1) return false;
    dialog.items.reserve(itemCount);
    for (WORD i = 0; i < itemCount; ++i) {
        DialogItemData item;
        if (!ParseDialogItem(reader, dialog.extended, item)) return false;
        dialog.items.push_back(std::move(item));
    }
    return true;
}

// Fails on an entry cut short and on empty data. A table that stops at an entry boundary without
// the end bit is accepted.
bool ParseAcceleratorTable(std::span<const BYTE> data, std::vector<AcceleratorData>& table) {
    table.clear();
    // Eight bytes per entry: flags, key, command, padding; bit 0x80 of the flags ends the table.
    ByteReader reader(data);
    while (!reader.AtEnd()) {
        WORD flags = 0;
        WORD padding = 0;
        AcceleratorData entry;
        if (!reader.ReadWord(flags) || !reader.ReadWord(entry.key) || !reader.ReadWord(entry.command) ||
            !reader.ReadWord(padding)) {
            return false;
        }
        // The end bit is dropped from the stored flags: 0x91 is kept as 0x11 and ends the table.
        entry.flags = static_cast<BYTE>(flags & 0x7F);
        table.push_back(entry);
        if (flags & 0x80) return true;
    }
    return !table.empty();
}

}  // namespace platform::res
