/*
 * A single constant table keyed by manoeuvre code answers two questions: which symbol to draw and
 * which spoken instruction to give at a distance. The code lookups go through one linear search,
 * and a code without an entry falls back to -1 or to an entry with no stages. The staged lookup
 * builds on the stage lookup and adds 0, 1 or 2 to the base instruction. Nothing here changes at
 * run time, so calls need no order.
 */
#include "guidance/ManeuverCodes.h"

#include <array>

#include "wstr.h"

namespace {

struct CodeEntry {
    uint8_t code;
    int8_t symbol;  // -1 for none
    InstructionStages stages;
};

// Both limits are exclusive upper bounds in metres. The two values after nearCode must belong to
// the same manoeuvre, because StagedInstruction reaches them by adding 1 and 2.
constexpr InstructionStages Three(uint8_t nearCode, int32_t nearBelow, int32_t middleBelow) {
    return {nearCode, 3, nearBelow, middleBelow};
}
// The single limit fills both fields, but StagedInstruction settles two-stage entries by
// stageCount and does not read middleBelow for them.
constexpr InstructionStages Two(uint8_t nearCode, int32_t below) { return {nearCode, 2, below, below}; }
// A stageCount of 0 is what StagedInstruction tests for silence, so the zero distances are not
// compared.
constexpr InstructionStages kNoStages{kInstructionNone, 0, 0, 0};

// Turns are announced from 500 m, leaving a freeway or expressway from 2 km.
constexpr InstructionStages Turn(uint8_t nearCode) { return Three(nearCode, 300, 500); }
// With base 26, a distance of 999 gives 26, 1000 gives 27 and 2000 gives 28.
constexpr InstructionStages Leave(uint8_t nearCode) { return Three(nearCode, 1000, 2000); }

// Order does not matter as long as each code appears once, since the first match wins. Codes may
// share a symbol or an instruction and still differ in limits: at 270 m a left fork gives 116
// (below 300), while keep left gives 117 (not below 250).
constexpr std::array kCodes{
    CodeEntry{kManeuverLeft, 24, Turn(kInstructionLeft)},
    CodeEntry{kManeuverRight, 25, Turn(kInstructionRight)},
    CodeEntry{kManeuverUTurnLeft, 26, Turn(kInstructionUTurnLeft)},
    CodeEntry{kManeuverUTurnRight, 27, Turn(kInstructionUTurnRight)},
    CodeEntry{kManeuverLeftReserved, 24, Turn(kInstructionLeftReserved)},
    CodeEntry{kManeuverLeftOntoLink, 24, Turn(kInstructionLeftOntoLink)},
    CodeEntry{kManeuverRightReserved, 25, Turn(kInstructionRightReserved)},
    CodeEntry{kManeuverRightOntoLink, 25, Turn(kInstructionRightOntoLink)},
    CodeEntry{kManeuverOntoFreewayStraight, 5, Turn(kInstructionOntoFreewayStraight)},
    CodeEntry{kManeuverOntoFreewayLeft, 3, Turn(kInstructionOntoFreewayLeft)},
    CodeEntry{kManeuverOntoFreewayRight, 4, Turn(kInstructionOntoFreewayRight)},
    CodeEntry{kManeuverOffFreeway, 0, Leave(kInstructionOffFreeway)},
    CodeEntry{kManeuverForkLeft, 10, Two(kInstructionKeepLeft, 300)},
    CodeEntry{kManeuverForkRight, 9, Two(kInstructionKeepRight, 300)},
    CodeEntry{kManeuverOntoExpresswayStraight, 8, Turn(kInstructionOntoExpresswayStraight)},
    CodeEntry{kManeuverOntoExpresswayLeft, 6, Turn(kInstructionOntoExpresswayLeft)},
    CodeEntry{kManeuverOntoExpresswayRight, 7, Turn(kInstructionOntoExpresswayRight)},
    CodeEntry{kManeuverOffExpresswayStraight, 2, Leave(kInstructionOffExpresswayStraight)},
    CodeEntry{kManeuverOffExpresswayLeft, 1, Leave(kInstructionOffExpresswayLeft)},
    CodeEntry{kManeuverOffExpresswayRight, 0, Leave(kInstructionOffExpresswayRight)},
    CodeEntry{kManeuverExpresswayChangeLeft, 10, Leave(kInstructionExpresswayChangeLeft)},
    CodeEntry{kManeuverExpresswayChangeRight, 9, Leave(kInstructionExpresswayChangeRight)},
    CodeEntry{kManeuverKeepReserved, -1, Two(kInstructionKeepReserved, 250)},
    CodeEntry{kManeuverKeepLeft, 28, Two(kInstructionKeepLeft, 250)},
    CodeEntry{kManeuverKeepRight, 29, Two(kInstructionKeepRight, 250)},
    CodeEntry{kManeuverAttribute7, 11, Turn(kInstructionAttribute7)},
    CodeEntry{kManeuverLeaveAttribute7, 11, Turn(kInstructionLeaveAttribute7)},
    CodeEntry{kManeuverAttribute6, 19, Turn(kInstructionAttribute6)},
    CodeEntry{kManeuverAttribute6Reserved, 19, kNoStages},
    CodeEntry{kManeuverAttribute4, 37, Turn(kInstructionAttribute4)},
    CodeEntry{kManeuverAttribute4Reserved, 37, kNoStages},
    CodeEntry{kManeuverAttribute5, 20, Turn(kInstructionAttribute5)},
    CodeEntry{kManeuverAttribute5Reserved, 20, kNoStages},
    CodeEntry{kManeuverAttribute8, 18, Turn(kInstructionAttribute8)},
    CodeEntry{kManeuverAttribute8Reserved, 18, kNoStages},
    CodeEntry{kManeuverAttribute9, 36, Turn(kInstructionAttribute9)},
    CodeEntry{kManeuverAttribute9Reserved, 36, kNoStages},
    CodeEntry{kManeuverOffLinkStraight, 35, Turn(kInstructionOffLinkStraight)},
    CodeEntry{kManeuverOffLinkLeft, 35, Turn(kInstructionOffLinkLeft)},
    CodeEntry{kManeuverOffLinkRight, 34, Turn(kInstructionOffLinkRight)},
    CodeEntry{kManeuverOntoLinkStraight, 32, Turn(kInstructionOntoLinkStraight)},
    CodeEntry{kManeuverOntoLinkLeft, 33, Turn(kInstructionOntoLinkLeft)},
    CodeEntry{kManeuverOntoLinkRight, 32, Turn(kInstructionOntoLinkRight)},
};

// The code stays an int for the comparison, so 257 matches nothing instead of wrapping to 1. The
// pointer refers to static storage and stays valid.
const CodeEntry* Find(int code) {
    for (const CodeEntry& entry : kCodes) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

}  // namespace

int ManeuverSymbolIndex(int code) {
    const CodeEntry* entry = Find(code);
    return entry != nullptr ? entry->symbol : -1;
}

int DestinationSymbolIndex(const WCHAR* name) {
    if (name == nullptr) return -1;
    // No entry in kCodes uses 30, so this symbol cannot be confused with that of a manoeuvre.
    return WStrCmp(name, u"Process") == 0 || WStrCmp(name, u"Destination") == 0 ? 30 : -1;
}

InstructionStages ManeuverInstructionStages(int code) {
    const CodeEntry* entry = Find(code);
    return entry != nullptr ? entry->stages : kNoStages;
}

// For a left turn (base 81, limits 300 and 500), 299 gives 81, 300 gives 82 and 500 gives 83. A
// negative distance counts as near.
uint8_t StagedInstruction(int code, int32_t distance) {
    const InstructionStages stages = ManeuverInstructionStages(code);
    if (stages.stageCount == 0) return kInstructionNone;
    if (distance < stages.nearBelow) return stages.nearCode;
    // Two-stage entries must stop here at any distance, because base + 2 is not theirs.
    if (stages.stageCount == 2 || distance < stages.middleBelow) return uint8_t(stages.nearCode + 1);
    return uint8_t(stages.nearCode + 2);
}
