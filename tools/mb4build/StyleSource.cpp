/*
 * Compiles the text of a style profile into a fixed-size binary image of six tables with 32 level
 * records apiece. CompileStyleSource splits the text into lines and tokens and hands them to a
 * Compiler, which writes into the image as statements arrive. Statements depend on state left by
 * earlier ones: a table line selects the table, a levels line the range of levels, and colours and
 * definitions must come before their use. Later writes replace earlier ones, so order matters.
 * Mistakes are thrown as Failure, and the caller's vector is filled only once the closing checks
 * have passed.
 */
#include "tools/mb4build/StyleSource.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include "wstr.h"

namespace mb4 {
namespace {

// ---- The file layout (little-endian) --------------------------------------------------------
constexpr std::size_t kTagOffset = 0;
constexpr char kTag[] = "V4.2-0506061";          // 12 bytes, no terminator
constexpr std::size_t kTitleOffset = 12;
constexpr std::size_t kTitleUnits = 32;           // UTF-16 units, zero-padded
// The tag takes 12 bytes and the title 32 * 2 = 64, which puts the tables at 76.
constexpr std::size_t kTablesOffset = 76;
// 132 bytes of table settings and area colours, then 32 * 1048 bytes of levels. The six tables end
// at byte 76 + 6 * 33668 = 202084.
constexpr std::size_t kTableBytes = 33668;
constexpr int kTables = 6;
// The last field, the POI font, starts at 1036 and takes 12 bytes. A field added after it changes
// this size, kTableBytes and the file format.
constexpr std::size_t kLevelBytes = 1048;
constexpr int kLevels = 32;
constexpr int kRoadClasses = 32;
constexpr int kAreaClasses = 32;
constexpr int kPoiTypes = 64;
constexpr int kPatterns = 12;

// Offsets inside a table.
constexpr std::size_t kTabDefaultLevel = 0;
constexpr std::size_t kTabLevelCount = 1;
constexpr std::size_t kTabAreaColours = 4;        // 32 x 4
constexpr std::size_t kTabLevels = 132;           // 32 x 1048

// Offsets inside a level record.
constexpr std::size_t kLvScale = 0;
constexpr std::size_t kLvQuery = 4;
constexpr std::size_t kLvCalloutChars = 5;
constexpr std::size_t kLvRoadLabels = 6;
constexpr std::size_t kLvAreaLabels = 7;
constexpr std::size_t kLvPoiLabels = 8;
constexpr std::size_t kLvPoiIcons = 9;
constexpr std::size_t kLvScaleBar = 10;
constexpr std::size_t kLvBackground = 12;
constexpr std::size_t kLvRouteWidth = 16;
constexpr std::size_t kLvRouteColour = 20;
constexpr std::size_t kLvHighlightWidth = 32;
constexpr std::size_t kLvHighlightColour = 36;
constexpr std::size_t kLvOneWayLength = 40;
constexpr std::size_t kLvOneWayHalf = 41;
constexpr std::size_t kLvOneWayTail = 42;
constexpr std::size_t kLvOneWayFill = 44;
constexpr std::size_t kLvOneWayOutline = 48;
constexpr std::size_t kLvArrowLength = 52;
constexpr std::size_t kLvArrowHalf = 53;
constexpr std::size_t kLvArrowFill = 56;
constexpr std::size_t kLvArrowOutline = 60;
constexpr std::size_t kLvManeuverHalf = 64;
constexpr std::size_t kLvManeuverFill = 68;
constexpr std::size_t kLvManeuverEdge = 72;
constexpr std::size_t kLvManeuverAfter = 76;
constexpr std::size_t kLvManeuverBefore = 80;
constexpr std::size_t kLvGridWidth = 84;
constexpr std::size_t kLvGridColour = 88;
constexpr std::size_t kLvGridSpacing = 92;
// The arrays from here on touch one another: 96 + 32 * 12 = 480, 480 + 32 * 3 = 576, 576 + 64 =
// 640 and 640 + 32 * 12 = 1024. A larger class count would run into the next array.
constexpr std::size_t kLvRoads = 96;              // 32 x 12: style, casing w, inner w, highlight, casing, inner
constexpr std::size_t kLvAreas = 480;             // 32 x 3: style, pattern, highlight
constexpr std::size_t kLvPoiStyles = 576;         // 64 x 1
constexpr std::size_t kLvRoadFonts = 640;         // 32 x 12: flags, points, -, -, text, halo
constexpr std::size_t kLvAreaFont = 1024;
constexpr std::size_t kLvPoiFont = 1036;
constexpr std::size_t kRoadBytes = 12;
constexpr std::size_t kAreaBytes = 3;
constexpr std::size_t kFontBytes = 12;

// Shares the width byte with real widths. Width accepts typed numbers up to 254, so a road pen
// gets this value from the word "dashed" alone.
constexpr std::uint8_t kDashed = 255;
// Added to a style number in the low bits: 1 | 0x10 = 0x11 is a road that is shown and labelled.
// The halo flag has the same value but sits in a font's own flags byte.
constexpr std::uint8_t kLabelBit = 0x10;
constexpr std::uint8_t kBoldFlag = 0x01;
constexpr std::uint8_t kHaloFlag = 0x10;

// Colour fields of one level record, for recolouring.
constexpr std::size_t kLevelColourFields[] = {kLvBackground,    kLvRouteColour, kLvHighlightColour, kLvOneWayFill,
                                              kLvOneWayOutline, kLvArrowFill,   kLvArrowOutline,    kLvManeuverFill,
                                              kLvManeuverEdge,  kLvGridColour};

// Carries an error from any depth of parsing up to CompileStyleSource. A "use" statement catches
// it on the way to add the definition's name.
struct Failure {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

// A word, or a quoted text without its quotes. The flag keeps a quoted "end" from closing a
// definition.
struct Token {
    std::string text;
    bool quoted = false;
};

bool IsHexColour(std::string_view s) {
    if (s.size() != 7 || s[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i) {
        if (std::isxdigit(static_cast<unsigned char>(s[i])) == 0) return false;
    }
    return true;
}

// A quote opens a text only at the start of a token, so ab"c is one plain word. Quoted text may
// hold spaces and '#', but there is no escape for a quote inside it.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i])) != 0) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) Fail("unterminated text");
            tokens.push_back(Token{line.substr(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && std::isspace(static_cast<unsigned char>(line[end])) == 0) ++end;
        std::string word = line.substr(i, end - i);
        // "#ff0000" is a colour and "#note" starts a comment. A '#' further inside a word has no
        // special meaning.
        if (word[0] == '#' && !IsHexColour(word)) break;   // a comment runs to the end of the line
        tokens.push_back(Token{word, false});
        i = end;
    }
    return tokens;
}

long ParseNumber(const std::string& text, long minimum, long maximum, const char* what) {
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8.
    const long value = std::strtol(text.c_str(), &end, 0);
    // The whole text must be used up, so "5px" fails. Empty text needs its own test, because
    // strtol stops at the terminator there too.
    if (text.empty() || end == nullptr || *end != '\0') Fail(std::string("expected a number for ") + what + ", got \"" + text + "\"");
    if (value < minimum || value > maximum) {
        Fail(std::string(what) + " " + text + " is outside " + std::to_string(minimum) + ".." + std::to_string(maximum));
    }
    return value;
}

// "0", "3-7", "0,2,5-9" or "all".
std::vector<int> ParseList(const std::string& text, int capacity, const char* what) {
    // Items keep the order written, and repeats stay in. A list that is returned has at least one
    // item, since empty text fails below; the "levels" statement relies on this when it takes the
    // front and the back.
    std::vector<int> items;
    if (text == "all") {
        for (int i = 0; i < capacity; ++i) items.push_back(i);
        return items;
    }
    std::size_t start = 0;
    // The <= lets a trailing comma lead to an empty part, which ParseNumber rejects, so "3," is an
    // error and not the list 3.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        // Without a dash, substr(0, npos) is the whole part. A leading dash leaves the first
        // number empty, so negative items fail.
        const std::size_t dash = part.find('-');
        const int first = static_cast<int>(ParseNumber(part.substr(0, dash), 0, capacity - 1, what));
        const int last = dash == std::string::npos ? first
                                                   : static_cast<int>(ParseNumber(part.substr(dash + 1), 0, capacity - 1, what));
        if (last < first) Fail(std::string("empty range ") + part + " of " + what);
        for (int i = first; i <= last; ++i) items.push_back(i);
        start = comma + 1;
    }
    return items;
}

// A statement of fixed fields written to every level of the block; "off" writes zeros.
struct Field {
    std::size_t offset;
    bool colour;        // else a byte
    // Lower limit of a byte field, whose upper limit is 255 in SetFields. Colour fields ignore it.
    long minimum;
    const char* name;
};

// The order of the fields is the order of the statement's arguments. The first field of each
// statement has a minimum of 1, so only "off" can make it 0. The map is static, which keeps the
// returned pointers valid.
const std::vector<Field>* FixedFields(const std::string& word) {
    static const std::map<std::string, std::vector<Field>> kStatements = {
        {"route", {{kLvRouteWidth, false, 1, "pen width"}, {kLvRouteColour, true, 0, "pen colour"}}},
        {"highlight", {{kLvHighlightWidth, false, 1, "pen width"}, {kLvHighlightColour, true, 0, "pen colour"}}},
        {"grid", {{kLvGridWidth, false, 1, "pen width"}, {kLvGridColour, true, 0, "pen colour"}}},
        {"oneway",
         {{kLvOneWayLength, false, 1, "arrow length"},
          {kLvOneWayHalf, false, 0, "arrow half width"},
          {kLvOneWayTail, false, 0, "arrow tail width"},
          {kLvOneWayFill, true, 0, "arrow fill"},
          {kLvOneWayOutline, true, 0, "arrow outline"}}},
        {"route-arrow",
         {{kLvArrowLength, false, 1, "arrow length"},
          {kLvArrowHalf, false, 0, "arrow half width"},
          {kLvArrowFill, true, 0, "arrow fill"},
          {kLvArrowOutline, true, 0, "arrow outline"}}},
        {"maneuver",
         {{kLvManeuverHalf, false, 1, "ribbon half width"},
          {kLvManeuverFill, true, 0, "ribbon fill"},
          {kLvManeuverEdge, true, 0, "ribbon edge"}}},
    };
    const auto found = kStatements.find(word);
    return found == kStatements.end() ? nullptr : &found->second;
}

// Lets Statement tell an unknown word from a known one that stands before the first table line. A
// new table statement must be added here as well as to the chain in Statement, or it is refused as
// unknown.
bool IsTableStatement(const std::string& word) {
    static const char* const kWords[] = {
        "level-count", "default-level", "area-colour", "recolour", "levels", "scale", "query", "callout-chars",
        "road-labels", "area-labels", "poi-labels", "poi-icons", "scale-bar", "maneuver-after", "maneuver-before",
        "grid-spacing", "background", "route", "highlight", "grid", "oneway", "route-arrow", "maneuver", "road",
        "road-font", "area-font", "poi-font", "area", "poi"};
    for (const char* known : kWords) {
        if (word == known) return true;
    }
    return false;
}

// Writes into a vector owned by the caller, which has to outlive it. Its working state is the open
// table, the open range of levels and the definition being recorded, with -1 or null for none.
class Compiler {
public:
    explicit Compiler(std::vector<std::uint8_t>& file) : m_file(file) {
        // Bytes that no statement sets stay 0. Finish relies on this to notice a missing level
        // count or scale.
        m_file.assign(kFileBytes, 0);
        std::memcpy(m_file.data() + kTagOffset, kTag, 12);
    }

    void Statement(const std::vector<Token>& line, int depth);
    void Finish();

    bool Defining() const { return m_defining != nullptr; }
    // Valid only while Defining() is true. The raw line is kept and not carried out, so a wrong
    // setting in a definition is reported when the definition is used.
    void Record(const std::string& raw) { m_defining->push_back(raw); }
    void EndDefinition() { m_defining = nullptr; }

private:
    // ---- writing -------------------------------------------------------------------------------
    void Put8(std::size_t offset, long value) { m_file[offset] = static_cast<std::uint8_t>(value); }
    // Bytes are placed one by one, low byte first, so the file does not depend on the byte order
    // of the machine.
    void Put32(std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) m_file[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::uint32_t Get32(std::size_t offset) const {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(m_file[offset + static_cast<std::size_t>(i)]) << (8 * i);
        return value;
    }
    std::size_t TableBase(int table) const { return kTablesOffset + static_cast<std::size_t>(table) * kTableBytes; }
    // Needs an open table, which Statement makes sure of before it handles a table word. Level 2
    // of table 1 starts at 76 + 33668 + 132 + 2 * 1048 = 35972.
    std::size_t LevelBase(int level) const {
        return TableBase(m_table) + kTabLevels + static_cast<std::size_t>(level) * kLevelBytes;
    }
    // Applies `write` (level base, index of the level in the block) to every level of the block.
    void ForLevels(const std::function<void(std::size_t, int)>& write) {
        // A table line clears the range, so a "levels" line is needed again after it.
        if (m_firstLevel < 0) Fail("a level setting needs a \"levels\" block");
        for (int level = m_firstLevel; level <= m_lastLevel; ++level) write(LevelBase(level), level - m_firstLevel);
    }

    // ---- reading tokens ------------------------------------------------------------------------
    const std::string& Arg(const std::vector<Token>& line, std::size_t i, const char* what) const {
        if (i >= line.size()) Fail(std::string("missing ") + what + " in \"" + line[0].text + "\"");
        return line[i].text;
    }
    std::uint32_t Colour(const std::string& text) const {
        if (IsHexColour(text)) {
            // "#FF8000" becomes 0x0080FF, which Put32 stores as FF 80 00 00.
            const std::uint32_t rgb = static_cast<std::uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
            // The file keeps Windows colour values: red in the low byte.
            return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        }
        // Named values were converted when they were defined, so they are returned as they are.
        const auto found = m_colours.find(text);
        if (found == m_colours.end()) Fail("unknown colour \"" + text + "\"");
        return found->second;
    }
    std::uint8_t Width(const std::string& text) const {
        if (text == "dashed") return kDashed;
        if (text == "none") return 0;
        return static_cast<std::uint8_t>(ParseNumber(text, 0, 254, "pen width"));
    }
    // FONT at line[i...]; returns the index after it.
    std::size_t Font(const std::vector<Token>& line, std::size_t i, std::uint8_t font[kFontBytes]) const;

    void SetFields(const std::vector<Token>& line, const std::vector<Field>& fields);
    void PerLevelNumber(const std::vector<Token>& line, std::size_t offset, int bytes, long minimum, long maximum);
    void Road(const std::vector<Token>& line);
    void Area(const std::vector<Token>& line);
    void Poi(const std::vector<Token>& line);
    void Recolour(std::uint32_t from, std::uint32_t to);
    void CopyTable(int from, int to);

    std::vector<std::uint8_t>& m_file;
    // Values in file form, red in the low byte. A name may be given a new value, which affects
    // later statements but not what is already written.
    std::map<std::string, std::uint32_t> m_colours;
    std::map<std::string, std::vector<std::string>> m_definitions;
    // Points at a value inside m_definitions. A std::map does not move its values when others are
    // added, so the pointer stays good.
    std::vector<std::string>* m_defining = nullptr;
    // Set as soon as a table line is accepted, so it means opened, not complete; Finish checks the
    // contents.
    std::array<bool, kTables> m_defined{};
    bool m_titled = false;
    int m_table = -1;
    // First and last level of the open block, both inclusive.
    int m_firstLevel = -1;
    int m_lastLevel = -1;
};

std::size_t Compiler::Font(const std::vector<Token>& line, std::size_t i, std::uint8_t font[kFontBytes]) const {
    // Clearing first makes "none" twelve zero bytes and leaves the two unused bytes 2 and 3 at 0.
    std::memset(font, 0, kFontBytes);
    if (Arg(line, i, "font") == "none") return i + 1;
    std::uint8_t flags = 0;
    for (;; ++i) {
        // "bold" and "halo" may come in either order; the first other word must be the size.
        const std::string& word = Arg(line, i, "font size");
        if (word == "bold") {
            flags |= kBoldFlag;
        } else if (word == "halo") {
            flags |= kHaloFlag;
        } else {
            break;
        }
    }
    font[0] = flags;
    font[1] = static_cast<std::uint8_t>(ParseNumber(line[i].text, 1, 72, "font size"));
    const std::uint32_t text = Colour(Arg(line, i + 1, "text colour"));
    // White unless the line names a colour, and stored even when the halo flag is not set.
    std::uint32_t halo = 0xFFFFFF;
    std::size_t next = i + 2;
    // The optional halo colour is recognised by being a colour, since a road line may go on with
    // another setting. In "font 8 black inner" the word "inner" is left to the caller, unless a
    // colour has that name.
    if (next < line.size() && (IsHexColour(line[next].text) || m_colours.count(line[next].text) != 0)) {
        halo = Colour(line[next].text);
        ++next;
    }
    for (int b = 0; b < 4; ++b) {
        font[4 + b] = static_cast<std::uint8_t>(text >> (8 * b));
        font[8 + b] = static_cast<std::uint8_t>(halo >> (8 * b));
    }
    return next;
}

void Compiler::PerLevelNumber(const std::vector<Token>& line, std::size_t offset, int bytes, long minimum, long maximum) {
    const std::size_t values = line.size() - 1;
    if (values == 0) Fail("\"" + line[0].text + "\" needs a value");
    const std::size_t levels = static_cast<std::size_t>(m_lastLevel - m_firstLevel + 1);
    // Without an open block both bounds are -1 and levels comes to 1, so the number of values is
    // not judged here and ForLevels reports the missing block.
    if (m_firstLevel >= 0 && values != 1 && values != levels) {
        Fail("\"" + line[0].text + "\" has " + std::to_string(values) + " values for " + std::to_string(levels) + " levels");
    }
    ForLevels([&](std::size_t base, int index) {
        // A single value serves the whole block, otherwise there is one per level. With "levels
        // 2-4" and "scale 800 400 200", level 3 has index 1 and takes 400.
        const std::string& text = line[values == 1 ? 1 : static_cast<std::size_t>(index) + 1].text;
        // A bad value can turn up after some levels have been written. CompileStyleSource drops
        // the whole image on failure, so nothing has to be undone.
        const long value = ParseNumber(text, minimum, maximum, line[0].text.c_str());
        if (bytes == 1) {
            Put8(base + offset, value);
        } else {
            Put32(base + offset, static_cast<std::uint32_t>(value));
        }
    });
}

void Compiler::SetFields(const std::vector<Token>& line, const std::vector<Field>& fields) {
    const bool off = Arg(line, 1, fields[0].name) == "off";
    if (!off && line.size() != fields.size() + 1) Fail("\"" + line[0].text + "\" takes " + std::to_string(fields.size()) + " values");
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        // "off" skips the minimums, which is how a 0 gets into fields that reject a typed one.
        if (off) {
            values.push_back(0);
        } else if (field.colour) {
            values.push_back(Colour(line[i + 1].text));
        } else {
            values.push_back(static_cast<std::uint32_t>(ParseNumber(line[i + 1].text, field.minimum, 255, field.name)));
        }
    }
    ForLevels([&](std::size_t base, int) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].colour) {
                Put32(base + fields[i].offset, values[i]);
            } else {
                Put8(base + fields[i].offset, static_cast<long>(values[i]));
            }
        }
    });
}

void Compiler::Road(const std::vector<Token>& line) {
    const std::vector<int> classes = ParseList(Arg(line, 1, "road classes"), kRoadClasses, "road class");
    // Settings are carried out from left to right, and each branch moves i past the words it used.
    // Where two settings touch the same bytes, the later one wins.
    for (std::size_t i = 2; i < line.size();) {
        const std::string& word = line[i].text;
        if (word == "off" || word == "show" || word == "label") {
            // Replaces the whole style byte, so "label" also means shown. "off" leaves the pens,
            // fonts and highlight in place, and a later "show" can rely on them, for instance in a
            // table copied from this one.
            const std::uint8_t style = word == "off" ? 0 : (word == "show" ? 1 : 1 | kLabelBit);
            ForLevels([&](std::size_t base, int) {
                for (int c : classes) Put8(base + kLvRoads + kRoadBytes * static_cast<std::size_t>(c), style);
            });
            ++i;
        } else if (word == "casing" || word == "inner") {
            // A colour is required even when the width is "none".
            const std::uint8_t width = Width(Arg(line, i + 1, "pen width"));
            const std::uint32_t colour = Colour(Arg(line, i + 2, "pen colour"));
            // Inside the 12-byte road record the widths are at 1 and 2, the highlight at 3 and the
            // colours at 4 and 8.
            const std::size_t widthAt = word == "casing" ? 1 : 2;
            const std::size_t colourAt = word == "casing" ? 4 : 8;
            ForLevels([&](std::size_t base, int) {
                for (int c : classes) {
                    const std::size_t record = base + kLvRoads + kRoadBytes * static_cast<std::size_t>(c);
                    Put8(record + widthAt, width);
                    Put32(record + colourAt, colour);
                }
            });
            i += 3;
        } else if (word == "highlight" || word == "no-highlight") {
            ForLevels([&](std::size_t base, int) {
                for (int c : classes) Put8(base + kLvRoads + kRoadBytes * static_cast<std::size_t>(c) + 3, word == "highlight" ? 1 : 0);
            });
            ++i;
        } else if (word == "font") {
            std::uint8_t font[kFontBytes];
            // The returned index may point at a further setting, which the loop then reads.
            i = Font(line, i + 1, font);
            ForLevels([&](std::size_t base, int) {
                for (int c : classes) std::memcpy(&m_file[base + kLvRoadFonts + kFontBytes * static_cast<std::size_t>(c)], font, kFontBytes);
            });
        } else {
            Fail("unknown road setting \"" + word + "\"");
        }
    }
}

void Compiler::Area(const std::vector<Token>& line) {
    const std::vector<int> classes = ParseList(Arg(line, 1, "area classes"), kAreaClasses, "area class");
    auto each = [&](const std::function<void(std::size_t)>& write) {
        ForLevels([&](std::size_t base, int) {
            for (int c : classes) write(base + kLvAreas + kAreaBytes * static_cast<std::size_t>(c));
        });
    };
    for (std::size_t i = 2; i < line.size();) {
        const std::string& word = line[i].text;
        if (word == "off") {
            each([&](std::size_t record) { Put8(record, 0); });
            ++i;
        } else if (word == "solid") {
            each([&](std::size_t record) { Put8(record, 1); });
            ++i;
        } else if (word == "pattern") {
            const long pattern = ParseNumber(Arg(line, i + 1, "pattern number"), 0, kPatterns - 1, "pattern number");
            each([&](std::size_t record) {
                Put8(record, 2);
                Put8(record + 1, pattern);
            });
            i += 2;
        } else if (word == "label") {
            // Adds to the fill style each record already has, so the order counts: "solid label"
            // gives 0x11, but "label solid" gives 1 because "solid" rewrites the byte.
            each([&](std::size_t record) { Put8(record, m_file[record] | kLabelBit); });
            ++i;
        } else if (word == "highlight" || word == "no-highlight") {
            each([&](std::size_t record) { Put8(record + 2, word == "highlight" ? 1 : 0); });
            ++i;
        } else {
            Fail("unknown area setting \"" + word + "\"");
        }
    }
}

void Compiler::Poi(const std::vector<Token>& line) {
    const std::vector<int> types = ParseList(Arg(line, 1, "POI types"), kPoiTypes, "POI type");
    const std::string& size = Arg(line, 2, "icon size");
    std::uint8_t style = 0;
    if (size == "small") {
        style = 1;
    } else if (size == "medium") {
        style = 2;
    } else if (size == "large") {
        style = 3;
    } else if (size != "off") {
        Fail("unknown icon size \"" + size + "\"");
    }
    if (line.size() > 3) {
        if (line[3].text != "label" || line.size() > 4) Fail("unexpected \"" + line[3].text + "\" after the icon size");
        // "large label" gives 3 | 0x10 = 0x13. The byte is written whole, so a later line without
        // "label" removes the bit again.
        style |= kLabelBit;
    }
    ForLevels([&](std::size_t base, int) {
        for (int t : types) Put8(base + kLvPoiStyles + static_cast<std::size_t>(t), style);
    });
}

void Compiler::Recolour(std::uint32_t from, std::uint32_t to) {
    // Works on the whole open table, in all 32 levels whatever block is open, and on what has been
    // written so far. Unset colours are 0, the same value as black, so recolouring black changes
    // them too.
    const std::size_t table = TableBase(m_table);
    // Replaces in one direction only. Recolouring A to B and then B to A leaves both sets of
    // fields at A.
    auto swap = [&](std::size_t offset) {
        if (Get32(offset) == from) Put32(offset, to);
    };
    for (int c = 0; c < kAreaClasses; ++c) swap(table + kTabAreaColours + 4 * static_cast<std::size_t>(c));
    for (int level = 0; level < kLevels; ++level) {
        const std::size_t base = LevelBase(level);
        // A new colour field of the level record has to be added to this list, or it keeps its old
        // colour.
        for (std::size_t field : kLevelColourFields) swap(base + field);
        for (int c = 0; c < kRoadClasses; ++c) {
            swap(base + kLvRoads + kRoadBytes * static_cast<std::size_t>(c) + 4);
            swap(base + kLvRoads + kRoadBytes * static_cast<std::size_t>(c) + 8);
            swap(base + kLvRoadFonts + kFontBytes * static_cast<std::size_t>(c) + 4);
            swap(base + kLvRoadFonts + kFontBytes * static_cast<std::size_t>(c) + 8);
        }
        for (std::size_t font : {kLvAreaFont, kLvPoiFont}) {
            swap(base + font + 4);
            swap(base + font + 8);
        }
    }
}

void Compiler::CopyTable(int from, int to) {
    // Takes the bytes as they are now, with level count and scales. Later changes to the source
    // table do not follow.
    std::memmove(&m_file[TableBase(to)], &m_file[TableBase(from)], kTableBytes);
}

void Compiler::Statement(const std::vector<Token>& line, int depth) {
    const std::string& word = line[0].text;
    if (word == "title") {
        const std::u16string title = Utf8ToUtf16(Arg(line, 1, "title text"));
        // U+FFFD is taken as the sign of a failed conversion, so a title that really contains that
        // character is refused as well.
        if (title.find(u'\xFFFD') != std::u16string::npos) Fail("the title is not UTF-8");
        // The file has room for 32 units; one is kept for the terminator, so that a reader that
        // copies the title into a 32-character buffer gets a terminated text.
        if (title.size() >= kTitleUnits) Fail("the title has more than 31 UTF-16 units");
        for (std::size_t i = 0; i < title.size(); ++i) {
            m_file[kTitleOffset + 2 * i] = static_cast<std::uint8_t>(title[i] & 0xFF);
            m_file[kTitleOffset + 2 * i + 1] = static_cast<std::uint8_t>(title[i] >> 8);
        }
        m_titled = true;
    } else if (word == "colour") {
        const std::string& name = Arg(line, 1, "colour name");
        // Colour tests for the '#' form first, so a name of that shape could not be looked up.
        if (IsHexColour(name)) Fail("a colour name cannot look like a colour");
        m_colours[name] = Colour(Arg(line, 2, "colour value"));
    } else if (word == "define") {
        const std::string& name = Arg(line, 1, "definition name");
        if (m_definitions.count(name) != 0) Fail("\"" + name + "\" is defined twice");
        // From here on CompileStyleSource records lines instead of carrying them out, until "end".
        m_defining = &m_definitions[name];
    } else if (word == "use") {
        const auto found = m_definitions.find(Arg(line, 1, "definition name"));
        if (found == m_definitions.end()) Fail("unknown definition \"" + line[1].text + "\"");
        // Lines of the source have depth 0, so nine nested uses run and a tenth fails. This also
        // stops a definition that uses itself.
        if (depth > 8) Fail("definitions nest too deeply");
        try {
            for (const std::string& raw : found->second) {
                // The lines are read afresh at each use, so colour names take the values they have
                // at that point, and settings go to the table and levels then open.
                const std::vector<Token> tokens = Tokenize(raw);
                if (!tokens.empty()) Statement(tokens, depth + 1);
            }
        } catch (const Failure& failure) {
            // Each level of nesting adds its name, innermost first. The line number put in front
            // later is that of the outermost "use".
            Fail(failure.message + " (in \"" + found->first + "\")");
        }
    } else if (word == "table") {
        const int table = static_cast<int>(ParseNumber(Arg(line, 1, "table number"), 0, kTables - 1, "table number"));
        if (m_defined[static_cast<std::size_t>(table)]) Fail("table " + line[1].text + " is defined twice");
        if (line.size() > 2) {
            if (line[2].text != "from") Fail("expected \"from\" after the table number");
            const int from = static_cast<int>(ParseNumber(Arg(line, 3, "table to copy"), 0, kTables - 1, "table number"));
            // The new table is marked as defined only further down, so this also refuses to copy a
            // table from itself.
            if (!m_defined[static_cast<std::size_t>(from)]) Fail("table " + line[3].text + " is not defined yet");
            CopyTable(from, table);
        }
        m_defined[static_cast<std::size_t>(table)] = true;
        m_table = table;
        // Otherwise a level setting placed before the next "levels" line would go into this table
        // at the range left over from the last one.
        m_firstLevel = m_lastLevel = -1;
    } else if (!IsTableStatement(word)) {
        Fail("unknown statement \"" + word + "\"");
    } else if (m_table < 0) {
        Fail("\"" + word + "\" belongs in a table");
    } else if (word == "level-count") {
        Put8(TableBase(m_table) + kTabLevelCount, ParseNumber(Arg(line, 1, "level count"), 1, kLevels, "level count"));
    } else if (word == "default-level") {
        // Compared with the level count in Finish, since the two statements may come in either
        // order.
        Put8(TableBase(m_table) + kTabDefaultLevel, ParseNumber(Arg(line, 1, "default level"), 0, kLevels - 1, "default level"));
    } else if (word == "area-colour") {
        const std::uint32_t colour = Colour(Arg(line, 2, "area colour"));
        for (int c : ParseList(Arg(line, 1, "area classes"), kAreaClasses, "area class")) {
            Put32(TableBase(m_table) + kTabAreaColours + 4 * static_cast<std::size_t>(c), colour);
        }
    } else if (word == "recolour") {
        Recolour(Colour(Arg(line, 1, "colour")), Colour(Arg(line, 2, "new colour")));
    } else if (word == "levels") {
        const std::vector<int> levels = ParseList(Arg(line, 1, "levels"), kLevels, "level");
        for (std::size_t i = 1; i < levels.size(); ++i) {
            // "2-4" and "2,3,4" pass and "2,4" fails, because a block is kept as its first and
            // last level.
            if (levels[i] != levels[i - 1] + 1) Fail("a block of levels must be one range");
        }
        m_firstLevel = levels.front();
        m_lastLevel = levels.back();
    } else if (word == "scale") {
        // The minimum of 1 keeps 0 as the mark of an unset scale, which Finish looks for.
        PerLevelNumber(line, kLvScale, 4, 1, 0x7FFFFFFF);
    } else if (word == "query") {
        PerLevelNumber(line, kLvQuery, 1, 0, 255);
    } else if (word == "callout-chars") {
        PerLevelNumber(line, kLvCalloutChars, 1, 0, 255);
    } else if (word == "road-labels") {
        PerLevelNumber(line, kLvRoadLabels, 1, 0, 255);
    } else if (word == "area-labels") {
        PerLevelNumber(line, kLvAreaLabels, 1, 0, 255);
    } else if (word == "poi-labels") {
        PerLevelNumber(line, kLvPoiLabels, 1, 0, 255);
    } else if (word == "poi-icons") {
        PerLevelNumber(line, kLvPoiIcons, 1, 0, 255);
    } else if (word == "scale-bar") {
        PerLevelNumber(line, kLvScaleBar, 1, 0, 1);
    } else if (word == "maneuver-after") {
        PerLevelNumber(line, kLvManeuverAfter, 4, 0, 100000);
    } else if (word == "maneuver-before") {
        PerLevelNumber(line, kLvManeuverBefore, 4, 0, 100000);
    } else if (word == "grid-spacing") {
        PerLevelNumber(line, kLvGridSpacing, 4, 1, 100000000);
    } else if (word == "background") {
        const std::uint32_t colour = Colour(Arg(line, 1, "colour"));
        ForLevels([&](std::size_t base, int) { Put32(base + kLvBackground, colour); });
    } else if (const std::vector<Field>* fields = FixedFields(word)) {
        SetFields(line, *fields);
    } else if (word == "road") {
        Road(line);
    } else if (word == "road-font") {
        const std::vector<int> classes = ParseList(Arg(line, 1, "road classes"), kRoadClasses, "road class");
        std::uint8_t font[kFontBytes];
        // Unlike the font setting inside a road line, nothing may follow the font here.
        if (Font(line, 2, font) != line.size()) Fail("unexpected words after the font");
        ForLevels([&](std::size_t base, int) {
            for (int c : classes) std::memcpy(&m_file[base + kLvRoadFonts + kFontBytes * static_cast<std::size_t>(c)], font, kFontBytes);
        });
    } else if (word == "area-font" || word == "poi-font") {
        std::uint8_t font[kFontBytes];
        if (Font(line, 1, font) != line.size()) Fail("unexpected words after the font");
        const std::size_t at = word == "area-font" ? kLvAreaFont : kLvPoiFont;
        ForLevels([&](std::size_t base, int) { std::memcpy(&m_file[base + at], font, kFontBytes); });
    } else if (word == "area") {
        Area(line);
    } else if (word == "poi") {
        Poi(line);
    }
}

void Compiler::Finish() {
    if (m_defining != nullptr) Fail("a definition is not closed with \"end\"");
    if (!m_titled) Fail("the profile has no title");
    for (int table = 0; table < kTables; ++table) {
        const std::string name = "table " + std::to_string(table);
        if (!m_defined[static_cast<std::size_t>(table)]) Fail(name + " is not defined");
        const std::size_t base = TableBase(table);
        const int count = m_file[base + kTabLevelCount];
        // A typed count is at least 1, so 0 means that neither this table nor the one it was
        // copied from was given one.
        if (count == 0) Fail(name + " has no level count");
        if (m_file[base + kTabDefaultLevel] >= count) Fail(name + ": the default level is not below the level count");
        std::uint32_t previous = 0;
        // Levels at or above the count are not checked and may be left at 0.
        for (int level = 0; level < count; ++level) {
            const std::uint32_t scale = Get32(base + kTabLevels + static_cast<std::size_t>(level) * kLevelBytes + kLvScale);
            if (scale == 0) Fail(name + ": level " + std::to_string(level) + " has no scale");
            // Scales must fall strictly: 800, 400, 200 passes and 800, 800 fails.
            if (level > 0 && scale >= previous) Fail(name + ": the scale of level " + std::to_string(level) + " does not shrink");
            previous = scale;
        }
    }
}

}  // namespace

bool CompileStyleSource(std::string_view source, std::vector<std::uint8_t>& file, std::string& error) {
    // Built apart from the caller's vector, so a failed compile leaves that as it was.
    std::vector<std::uint8_t> bytes;
    Compiler compiler(bytes);
    int lineNumber = 0;
    try {
        std::size_t start = 0;
        while (start < source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string_view::npos) end = source.size();
            std::string raw(source.substr(start, end - start));
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            start = end + 1;
            ++lineNumber;
            // Also done inside a definition, to find "end" and to leave blank and comment lines
            // out of the recording. An unclosed quote is therefore reported at its own line.
            const std::vector<Token> tokens = Tokenize(raw);
            if (tokens.empty()) continue;
            if (compiler.Defining()) {
                if (tokens[0].text == "end" && !tokens[0].quoted) {
                    compiler.EndDefinition();
                } else {
                    compiler.Record(raw);
                }
                continue;
            }
            compiler.Statement(tokens, 0);
        }
        // Errors found by Finish concern the whole profile; 0 keeps a line number out of the
        // message.
        lineNumber = 0;
        compiler.Finish();
    } catch (const Failure& failure) {
        error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + failure.message : failure.message;
        return false;
    }
    file = std::move(bytes);
    return true;
}

}  // namespace mb4
