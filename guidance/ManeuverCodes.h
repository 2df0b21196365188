#pragma once
// What the driver does at a route node (`ManeuverCode`, the second byte of a route step's
// `ManeuverItem`), the spoken instruction announcing it (`InstructionCode`, its third byte) and
// the symbol class the turn panel, the map and the route list draw for it.
//
// An instruction is staged: a manoeuvre with base instruction B is announced with B when it is
// near, B + 1 at a middle distance and B + 2 from far; two-stage manoeuvres have no far stage.

#include <cstdint>

#include "wintypes.h"

enum ManeuverCode : uint8_t {
    kManeuverNone = 0,
    kManeuverLeft = 1,
    kManeuverRight = 2,
    kManeuverUTurnLeft = 3,   // two left turns close together
    kManeuverUTurnRight = 4,  // two right turns close together
    kManeuverLeftReserved = 5,   // never given
    kManeuverLeftOntoLink = 6,   // left turn onto a class 9-11 road
    kManeuverRightReserved = 7,  // never given
    kManeuverRightOntoLink = 8,  // right turn onto a class 9-11 road
    kManeuverOntoFreewayStraight = 16,  // onto class 0
    kManeuverOntoFreewayLeft = 17,
    kManeuverOntoFreewayRight = 18,
    kManeuverOffFreeway = 19,  // off class 0
    kManeuverForkLeft = 20,    // the route takes the left branch
    kManeuverForkRight = 21,
    kManeuverOntoExpresswayStraight = 32,  // onto class 1
    kManeuverOntoExpresswayLeft = 33,
    kManeuverOntoExpresswayRight = 34,
    kManeuverOffExpresswayStraight = 35,  // off class 1
    kManeuverOffExpresswayLeft = 36,
    kManeuverOffExpresswayRight = 37,
    kManeuverExpresswayChangeLeft = 38,  // class 1 to class 1
    kManeuverExpresswayChangeRight = 39,
    kManeuverKeepReserved = 48,  // never given
    kManeuverKeepLeft = 49,
    kManeuverKeepRight = 50,
    kManeuverAttribute7 = 64,          // out-road attribute 7
    kManeuverLeaveAttribute7 = 65,     // in-road attribute 7, out-road attribute 0
    kManeuverAttribute6 = 66,          // out-road attribute 6
    kManeuverAttribute6Reserved = 67,  // never given
    kManeuverAttribute4 = 68,          // out-road attribute 4
    kManeuverAttribute4Reserved = 69,  // never given
    kManeuverAttribute5 = 70,          // out-road attribute 5
    kManeuverAttribute5Reserved = 71,  // never given
    kManeuverAttribute8 = 72,          // out-road attribute 8
    kManeuverAttribute8Reserved = 73,  // never given
    kManeuverAttribute9 = 74,          // out-road attribute 9
    kManeuverAttribute9Reserved = 75,  // never given
    kManeuverOffLinkStraight = 80,  // off a class 9-11 road onto its partner class, same name prefix
    kManeuverOffLinkLeft = 81,
    kManeuverOffLinkRight = 82,
    kManeuverOntoLinkStraight = 83,  // onto a class 9-11 road from its partner class, same name prefix
    kManeuverOntoLinkLeft = 84,
    kManeuverOntoLinkRight = 85,
};

// The near-stage (base) instruction of each manoeuvre; middle is base + 1, far base + 2.
enum InstructionCode : uint8_t {
    kInstructionOntoFreewayStraight = 17,
    kInstructionOntoFreewayLeft = 20,
    kInstructionOntoFreewayRight = 23,
    kInstructionOffFreeway = 26,
    kInstructionOntoExpresswayStraight = 49,
    kInstructionOntoExpresswayLeft = 52,
    kInstructionOntoExpresswayRight = 55,
    kInstructionOffExpresswayStraight = 58,
    kInstructionOffExpresswayLeft = 61,
    kInstructionOffExpresswayRight = 64,
    kInstructionExpresswayChangeLeft = 67,
    kInstructionExpresswayChangeRight = 70,
    kInstructionLeft = 81,
    kInstructionRight = 84,
    kInstructionLeftReserved = 87,
    kInstructionLeftOntoLink = 90,
    kInstructionRightReserved = 93,
    kInstructionRightOntoLink = 96,
    kInstructionUTurnLeft = 99,
    kInstructionUTurnRight = 102,
    kInstructionKeepReserved = 113,  // two stages
    kInstructionKeepLeft = 116,      // two stages; also the left fork
    kInstructionKeepRight = 119,     // two stages; also the right fork
    kInstructionAttribute7 = 129,
    kInstructionLeaveAttribute7 = 132,
    kInstructionAttribute6 = 135,
    kInstructionAttribute4 = 141,
    kInstructionAttribute5 = 147,
    kInstructionAttribute8 = 153,
    kInstructionAttribute9 = 159,
    kInstructionOffLinkStraight = 177,
    kInstructionOffLinkLeft = 180,
    kInstructionOffLinkRight = 183,
    kInstructionOntoLinkStraight = 186,
    kInstructionOntoLinkLeft = 189,
    kInstructionOntoLinkRight = 192,
    kInstructionNone = 254,
};

// How a manoeuvre is announced: its base instruction, two or three stages, and the distances
// from the previous manoeuvre (metres) below which the near and the middle stage are chosen.
struct InstructionStages {
    uint8_t nearCode;  // kInstructionNone for a manoeuvre that is never announced
    uint8_t stageCount;
    int32_t nearBelow;
    int32_t middleBelow;  // three-stage manoeuvres only
};

// The number of symbol classes a code can have.
constexpr int ManeuverSymbolCount() { return 38; }

// The symbol class of a code, 0..37, or -1 for a code that has none.
int ManeuverSymbolIndex(int code);
// 30 for the names "Process" and "Destination" (the route's end and intermediate points), else -1.
int DestinationSymbolIndex(const WCHAR* name);
// The stages of a code; nearCode is kInstructionNone for a code without stages.
InstructionStages ManeuverInstructionStages(int code);
// The instruction to give first when the manoeuvre lies `distance` metres past the previous one.
uint8_t StagedInstruction(int code, int32_t distance);
