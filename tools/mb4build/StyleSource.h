#pragma once
// The style-profile source language and its compiler: a readable text in, the bytes of a ".mb4"
// profile out. The compiler writes every field at its offset in the file from the format's own
// table, independently of the program's reader, so one misreading cannot hide in both.
//
// Source, one statement per line; "#" followed by a blank (or ending the line) starts a comment;
// a colour is "#RRGGBB" (web order) or a name given by `colour`.
//
//   title "TEXT"                     the title shown in the profile list (at most 31 UTF-16 units)
//   colour NAME #RRGGBB              a colour name for the rest of the source
//   define NAME ... end              lines kept for `use NAME` (in any context)
//   use NAME                         replays a definition here
//   table N [from M]                 starts table N (0..5), empty or a copy of table M
//
// In a table:
//   level-count C                    1..32
//   default-level L                  0..C-1
//   area-colour CLASSES COLOUR       the table's colour of area classes
//   recolour COLOUR COLOUR           replaces a colour everywhere in the table (night tables)
//   levels RANGE                     starts a block of levels: "A-B", "A" or "all" (0..31)
//
// In a block of levels, each statement sets every level of the block:
//   scale / query / callout-chars / road-labels / area-labels / poi-labels / poi-icons /
//   scale-bar / maneuver-after / maneuver-before / grid-spacing  V...
//                                    one value for all, or one value per level of the block
//                                    (scale in metres across the screen width, manoeuvre
//                                    lengths in metres, grid spacing in map units)
//   background COLOUR
//   route WIDTH COLOUR               highlight WIDTH COLOUR
//   oneway LENGTH HALF TAIL FILL OUTLINE | oneway off
//   route-arrow LENGTH HALF FILL OUTLINE | route-arrow off
//   maneuver HALF FILL EDGE | maneuver off
//   grid WIDTH COLOUR | grid off
//   road CLASSES [off|show|label] [casing W COLOUR] [inner W COLOUR] [highlight|no-highlight]
//        [font FONT]                 W is pixels, "dashed" (1-pixel dashed) or "none"
//   road-font CLASSES FONT
//   area CLASSES [off|solid|pattern N] [label] [highlight|no-highlight]
//   poi TYPES off|small|medium|large [label]
//   area-font FONT     poi-font FONT
//   FONT = none | [bold] [halo] POINTS TEXTCOLOUR [HALOCOLOUR]
// CLASSES and TYPES are lists of numbers and ranges: "0", "3-7", "0,2,5-9", "all".
//
// Every table must be defined; each level in a table's count needs a scale, and scales must
// shrink from level to level (a higher level is more detailed).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mb4 {

inline constexpr std::size_t kFileBytes = 76 + 6 * 33668;

// Compiles `source` into `file` (kFileBytes bytes). On failure returns false and sets `error`
// to "line N: what is wrong".
bool CompileStyleSource(std::string_view source, std::vector<std::uint8_t>& file, std::string& error);

}  // namespace mb4
