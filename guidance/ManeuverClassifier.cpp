/*
 * Finds the manoeuvre at the node where each inner step of a route ends and the instruction that
 * first announces it. The roads are read once into an array, ClassifyStep gives each step a code,
 * MergeUTurns folds pairs of turns, and then the first instructions are set from the distances.
 * The order matters, because a step's rules look at the code before it and the distances must be
 * measured between merged manoeuvres. Road class and attribute decide first; where they leave the
 * side open, the junction methods judge it from angles and sides of the links at the node.
 */
#include "guidance/ManeuverClassifier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RoadShape.h"
#include "guidance/RouteManager.h"
#include "wstr.h"

namespace {

// Slightly more than pi, so an angle that is cut to whole degrees falls just short of an exact
// value: VertexAngle gives 179 for a straight line and 89 for a right angle.
constexpr double kPi = 3.1416;
constexpr double kDegreesPerRadian = 180.0 * (1.0 / kPi);

// The first characters of a name that the text search of the freeway interchange rule reads.
constexpr size_t kSearchedNameChars = 99;
// Names of roads that continue one another when their first characters agree.
constexpr size_t kNamePrefixChars = 3;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

int TurnDirectionBy(MapPoint a, MapPoint m, MapPoint b, int least) {
    // The difference is the change of heading from a-m to m-b, positive to the left. Heading 0
    // then 90 gives 90, a left turn. Heading 315 then 45 gives -270, which the second range also
    // recognises as left. Changes smaller than `least` are straight, and so is a near reversal of
    // 171 to 189 degrees.
    const int diff = SegmentBearing(b, m) - SegmentBearing(m, a);
    if (InRange(diff, least, 170) || InRange(diff, -360 + least, -190)) return kJunctionLeft;
    if (InRange(diff, -170, -least) || InRange(diff, 190, 360 - least)) return kJunctionRight;
    return kJunctionStraight;
}

bool IsLeft(int turn) { return turn == kJunctionLeft || turn == kJunctionKeepLeft; }
bool IsRight(int turn) { return turn == kJunctionRight || turn == kJunctionKeepRight; }

// A result of 1 or 49 gives `left`, 2 or 50 `right`, anything else `straight`.
int ByTurn(int turn, int left, int right, int straight) {
    return IsLeft(turn) ? left : IsRight(turn) ? right : straight;
}

bool IsLinkClass(int roadClass) { return InRange(roadClass, 9, 11); }

}  // namespace

// ---- Geometry -------------------------------------------------------------------------------

int SegmentBearing(MapPoint p, MapPoint q) {
    // The direction from q to p in whole degrees, 0 for p straight above q and growing
    // anticlockwise, so left is 90 and right is 270. The acute angle g from the vertical is placed
    // in its quadrant by the signs: p at (-100, 100) from q gives 45. Equal points give 0. The
    // differences are taken in 64 bits because two 32-bit coordinates can lie further apart than
    // an int32_t holds.
    const int64_t dx = int64_t{p.x} - q.x;
    const int64_t dy = int64_t{p.y} - q.y;
    if (dx == 0) return dy >= 0 ? 0 : 180;
    if (dy == 0) return dx > 0 ? 270 : 90;
    const double ddx = double(dx);
    const double ddy = double(dy);
    const double g = std::acos(std::fabs(ddy) / std::sqrt(ddx * ddx + ddy * ddy)) * kDegreesPerRadian;
    // Rounded half up on the first decimal.
    const int whole = int(g) + (int(g * 10.0) % 10 >= 5 ? 1 : 0);
    int bearing;
    if (dx < 0) {
        bearing = dy > 0 ? whole : 180 - whole;
    } else {
        bearing = dy > 0 ? 360 - whole : 180 + whole;
    }
    // A direction just right of vertical has a rounded angle of 0 and comes out as 360; folding it
    // keeps the result in 0 to 359.
    return bearing == 360 ? 0 : bearing;
}

// The angle at m between its two arms, cut to whole degrees. A straight passage is near 180 and a
// reversal near 0, the opposite sense of a change of heading: a bend of 30 degrees gives about
// 150. An arm of no length gives 0.
int VertexAngle(MapPoint a, MapPoint m, MapPoint b) {
    const double ax = double(a.x) - m.x, ay = double(a.y) - m.y;
    const double bx = double(b.x) - m.x, by = double(b.y) - m.y;
    const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    if (lengths == 0.0) return 0;
    // Rounding can put the cosine of a straight or reversed pair just outside [-1, 1].
    const double cosine = std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0);
    return std::clamp(int(std::acos(cosine) * 180.0 / kPi), 0, 180);
}

int TurnDirection(MapPoint a, MapPoint m, MapPoint b) { return TurnDirectionBy(a, m, b, 30); }

int TurnDirectionFine(MapPoint a, MapPoint m, MapPoint b) { return TurnDirectionBy(a, m, b, 10); }

// Tells on which side c lies for someone going from a to b, with y growing upwards. Level and
// upright lines are handled first, since the slope form below cannot express an upright one. A
// point exactly on the line goes left or right depending on the heading, so callers should not
// give that case a meaning.
int SideOfLine(MapPoint a, MapPoint b, MapPoint c) {
    if (a.y == b.y) {
        const bool left = a.x >= b.x ? c.y <= a.y : c.y > a.y;
        return left ? kLeftOfLine : kRightOfLine;
    }
    if (a.x == b.x) {
        const bool left = a.y >= b.y ? c.x > a.x : c.x <= a.x;
        return left ? kLeftOfLine : kRightOfLine;
    }
    // The line y = kx + n through a and b.
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double n = (bx * ay - by * ax) / (bx - ax);
    // Both forms give the same slope; the second avoids dividing by zero when a lies at x = 0.
    const double k = a.x != 0 ? (ay - n) / ax : (by - ay) / (bx - ax);
    // The height of the line at c minus c itself, so a negative value puts c above. For a (0, 0),
    // b (10, 10) and c (0, 5) the slope is 1 and v is -5; the line rises to the right, so c is on
    // the left.
    const double v = k * c.x + n - c.y;
    const bool leftBelowZero = (k > 0 && a.y < b.y) || (k <= 0 && a.y >= b.y);
    const bool left = leftBelowZero ? v <= 0 : v > 0;
    return left ? kLeftOfLine : kRightOfLine;
}

// Takes the shape point `step` places away from the node, or the far end of a shorter link: with
// step 2, a link of five points gives the middle one and a link of two points its other end. If
// the first point is not the node, the last is assumed to be. On failure the sample is left as it
// was.
int LinkEndSample(MapDatabase& map, int32_t link, MapPoint node, int step, MapPoint* sample) {
    const std::vector<MapPoint> shape = ShapeOf(map, link);
    if (shape.size() < 2 || step < 1) return 0;
    const size_t along = std::min(size_t(step), shape.size() - 1);
    *sample = shape.front() == node ? shape[along] : shape[shape.size() - 1 - along];
    return 1;
}

// ---- Junctions ------------------------------------------------------------------------------

ManeuverClassifier::ManeuverClassifier(MapDatabase& map, MapPoint reference)
    : m_map(map), m_reference(reference), m_aspect(map.AspectAt(reference.x, reference.y)) {}

// Scales y around the reference point so that angles can be measured with both axes in the same
// proportion. Angles use these points, while side tests use the raw ones, because a positive
// stretch of one axis does not move a point across a line. The clamp keeps the conversion to
// int32_t within range.
MapPoint ManeuverClassifier::ToIsotropicFrame(MapPoint p) const {
    const double stretched = std::trunc(double(int64_t{p.y} - m_reference.y) * m_aspect);
    const double y = std::clamp(double(m_reference.y) + stretched, double(INT32_MIN), double(INT32_MAX));
    return MapPoint{p.x, int32_t(y)};
}

ManeuverClassifier::Sample ManeuverClassifier::SampleOf(int32_t link, MapPoint node) {
    Sample s;
    if (LinkEndSample(m_map, link, node, 2, &s.raw)) {
        s.valid = true;
        s.iso = ToIsotropicFrame(s.raw);
    }
    return s;
}

int ManeuverClassifier::RoadClass(int32_t link) {
    SearchResult road;
    return link != -1 && m_map.LineInfo(link, &road) ? road.featureClass : -1;
}

bool ManeuverClassifier::ReadJunction(int32_t node, int32_t inLink, int32_t outLink, Junction* j) {
    if (!m_map.ReadNode(node, &j->node)) return false;
    j->at = MapPoint{j->node.x, j->node.y};
    j->atIso = ToIsotropicFrame(j->at);
    j->linkCount = j->node.UsableLinks();
    j->inLink = inLink;
    j->outLink = outLink;
    int32_t otherLink = -1;
    for (int k = 0; k < j->linkCount; ++k) {
        const int32_t id = j->node.links[size_t(k)].linkId;
        j->inAmongLinks |= id == inLink;
        // The first link that is neither the way in nor the way out. At a fork it is the one
        // alternative; at larger junctions it is merely the first found, which is why PlainTurn
        // goes through the links itself.
        if (otherLink == -1 && id != inLink && id != outLink) otherLink = id;
    }
    // One road leaves besides the route's (the route arrived on a one-way road), or the route
    // arrived on one of three.
    j->forkShape = (j->linkCount == 2 && !j->inAmongLinks) || (j->linkCount == 3 && j->inAmongLinks);
    j->in = SampleOf(inLink, j->at);
    j->out = SampleOf(outLink, j->at);
    // A class is known only together with a valid sample, so a known class also means that the
    // link's direction can be measured.
    j->outClass = j->out.valid ? RoadClass(outLink) : -1;
    if (otherLink != -1) {
        j->other = SampleOf(otherLink, j->at);
        j->otherClass = j->other.valid ? RoadClass(otherLink) : -1;
    }
    return true;
}

// A limit of 8 admits classes up to 7, and 12 also admits the link classes 9 to 11. An unknown
// class fails either way.
bool ManeuverClassifier::ClassesKnownBelow(const Junction& j, int limit) {
    return j.outClass != -1 && j.otherClass != -1 && j.outClass < limit && j.otherClass < limit;
}

// A missing sample gives 0, which range tests starting at 1 or more reject. Tests with only an
// upper bound need the samples checked beforehand.
int ManeuverClassifier::AngleAt(const Junction& j, const Sample& a, const Sample& b) {
    return a.valid && b.valid ? VertexAngle(a.iso, j.atIso, b.iso) : 0;
}

// The route keeps to the side away from the other road.
int ManeuverClassifier::KeepSide(const Junction& j) {
    return SideOfLine(j.at, j.out.raw, j.other.raw) == kRightOfLine ? kJunctionKeepLeft : kJunctionKeepRight;
}

// A turn judged from the in- and out-road alone, unless another road goes on straight ahead, in
// which case the route bears off to the side away from it.
int ManeuverClassifier::PlainTurn(const Junction& j) {
    if (!j.in.valid || !j.out.valid) return kJunctionStraight;
    const int passage = AngleAt(j, j.in, j.out);
    // Looks for another road that carries on from the way in at 165 degrees or more while the
    // route itself bends away. The route is then judged by its side of that road: a passage of 163
    // becomes a keep, one of 150 a full turn. If no such road exists, the change of heading
    // decides, from 30 degrees on.
    if (j.linkCount > 2 && passage < 165) {
        for (int k = 0; k < j.linkCount; ++k) {
            const int32_t id = j.node.links[size_t(k)].linkId;
            if (id == j.inLink || id == j.outLink) continue;
            const Sample branch = SampleOf(id, j.at);
            if (!InRange(AngleAt(j, j.in, branch), 165, 180)) continue;
            const bool slight = InRange(passage, 161, 180);
            if (SideOfLine(j.at, j.out.raw, branch.raw) == kRightOfLine) {
                return slight ? kJunctionKeepLeft : kJunctionLeft;
            }
            return slight ? kJunctionKeepRight : kJunctionRight;
        }
    }
    return TurnDirection(j.in.iso, j.atIso, j.out.iso);
}

int ManeuverClassifier::ClassifyJunction(int32_t node, int32_t inLink, int32_t outLink, int mode) {
    Junction j;
    if (!ReadJunction(node, inLink, outLink, &j)) return kJunctionStraight;
    const int links = j.linkCount;
    const int co = j.outClass;
    const int cx = j.otherClass;
    if (mode == kExpresswayMode) {
        // There is no other way to go here, so even a sharp bend is not a manoeuvre.
        if (links == 1 || (links == 2 && j.inAmongLinks)) return kJunctionStraight;
        if (j.forkShape) {
            // The side of the fork is not used when a class is unknown or 8 and above, or when the
            // route takes the lower class number, unless that is class 2. The route is then
            // straight onto classes below 2 and otherwise judged by the fine turn test. Leaving on
            // class 2 beside class 0 at an angle of 40 goes to the branch below and gives a keep.
            if (!ClassesKnownBelow(j, 8) || (co != 2 && co < cx)) {
                if (co < 2) return kJunctionStraight;
            } else if (AngleAt(j, j.out, j.other) <= 55) {
                if (co > 2 && AngleAt(j, j.out, j.in) > 170) return kJunctionStraight;
                return KeepSide(j);
            }
        }
        if (!j.in.valid || !j.out.valid) return kJunctionStraight;
        // The fine test reports changes of heading from 10 degrees on, where the plain rules need
        // 30.
        return TurnDirectionFine(j.in.iso, j.atIso, j.out.iso);
    }
    if (links == 1) {
        // With a single way on, a bend of up to about 70 degrees is just the road's course; a
        // sharper one goes on to PlainTurn.
        if (InRange(AngleAt(j, j.in, j.out), 110, 180)) return kJunctionStraight;
    } else if (j.forkShape && ClassesKnownBelow(j, 8)) {
        if (!j.in.valid) return kJunctionStraight;
        const int passage = AngleAt(j, j.in, j.out);
        // From 171 the route is straight. From 151 to 170 it is a keep only if the other road also
        // runs nearly straight on. From 136 to 150 it is a keep if the two ways out are less than
        // 110 degrees apart. What remains is judged by heading: a passage of 100 bends by about 80
        // degrees and is a turn.
        if (passage >= 171) return kJunctionStraight;
        if (passage >= 151) {
            return InRange(AngleAt(j, j.in, j.other), 151, 180) ? KeepSide(j) : kJunctionStraight;
        }
        if (passage >= 136 && InRange(AngleAt(j, j.out, j.other), 1, 109)) return KeepSide(j);
        return TurnDirection(j.in.iso, j.atIso, j.out.iso);
    } else if ((links == 2 || (links == 3 && j.inAmongLinks)) && co <= 2) {
        // Reached when the fork rule above did not apply. An unknown way out has class -1 and is
        // straight here too.
        return kJunctionStraight;
    }
    return PlainTurn(j);
}

// Works like the plain mode of ClassifyJunction, but its fork rule also accepts the link classes
// and uses angle bands of its own.
int ManeuverClassifier::ClassifyRampJunction(int32_t node, int32_t inLink, int32_t outLink) {
    Junction j;
    if (!ReadJunction(node, inLink, outLink, &j)) return kJunctionStraight;
    const int links = j.linkCount;
    const int co = j.outClass;
    if (links == 1) {
        if (InRange(AngleAt(j, j.in, j.out), 110, 180)) return kJunctionStraight;
    } else if (j.forkShape) {
        if (ClassesKnownBelow(j, 12)) {
            if (!j.in.valid) return kJunctionStraight;
            const int passage = AngleAt(j, j.in, j.out);
            if (passage >= 165) return kJunctionStraight;
            // Where the ways out are less than 90 degrees apart, the side of the other road gives
            // a full turn, not a keep.
            if (InRange(AngleAt(j, j.out, j.other), 1, 89)) {
                return SideOfLine(j.at, j.out.raw, j.other.raw) == kRightOfLine ? kJunctionLeft : kJunctionRight;
            }
            const int turn = TurnDirection(j.in.iso, j.atIso, j.out.iso);
            // Weakens moderate bends: a passage of 140 changes the heading by about 40 degrees,
            // which counts as a turn and becomes a keep. A passage of 160 changes it by about 20
            // and has already come out as straight.
            if (InRange(passage, 136, 164) && turn != kJunctionStraight) {
                return turn == kJunctionLeft ? kJunctionKeepLeft : kJunctionKeepRight;
            }
            return turn;
        }
        if (co < 2) return kJunctionStraight;
    } else if (links == 2 && co <= 2) {
        return kJunctionStraight;
    }
    return PlainTurn(j);
}

// Succeeds only at a node with exactly two usable links, the route's way out and one other,
// neither being the way in. It needs a step before and a step after. On failure the points may be
// partly filled, so the result has to be tested before they are used.
int ManeuverClassifier::ForkGeometry(const ComputedRoute& route, int32_t step, ForkPoints* fork) {
    if (step < 1 || step + 1 >= route.stepCount) return 0;
    RoadNode node;
    if (!m_map.ReadNode(route.steps[step].nodeId, &node) || node.UsableLinks() != 2) return 0;
    const int32_t inLink = route.steps[step].linkId;
    const int32_t outLink = route.steps[step + 1].linkId;
    const int32_t first = node.links[0].linkId;
    const int32_t second = node.links[1].linkId;
    if (first != outLink && second != outLink) return 0;
    const int32_t other = first == outLink ? second : first;
    if (other == inLink) return 0;
    fork->node = MapPoint{node.x, node.y};
    return LinkEndSample(m_map, outLink, fork->node, 2, &fork->out) &&
                   LinkEndSample(m_map, other, fork->node, 2, &fork->other)
               ? 1
               : 0;
}

// ---- The route ------------------------------------------------------------------------------

// What the rules read of the road of one step.
struct ManeuverClassifier::Road {
    bool readable = false;
    int roadClass = -1;
    int attribute = 0;
    WCHAR name[sizeof(SearchResult::name) / sizeof(WCHAR)] = {};
};

namespace {

bool SamePrefix(const WCHAR* a, const WCHAR* b) { return WStrNCmp(a, b, kNamePrefixChars) == 0; }

// Whether the first characters of the name hold the text.
bool NameHolds(const WCHAR* name, const WCHAR* text) {
    WCHAR head[kSearchedNameChars + 1] = {};
    WStrCopyN(head, kSearchedNameChars + 1, name, kSearchedNameChars);
    return WStrStr(head, text) != nullptr;
}

int AttributeCode(int attribute) {
    switch (attribute) {
    case 4: return kManeuverAttribute4;
    case 5: return kManeuverAttribute5;
    case 6: return kManeuverAttribute6;
    case 7: return kManeuverAttribute7;
    case 8: return kManeuverAttribute8;
    case 9: return kManeuverAttribute9;
    default: return kManeuverNone;
    }
}

// A ramp class and the class of the roads it joins.
bool RampOf(int ramp, int road) {
    return (ramp == 9 && road == 3) || (ramp == 10 && InRange(road, 4, 6)) || (ramp == 11 && road == 7);
}

}  // namespace

// The code of route node i; a negative value marks a manoeuvre without a code.
int ManeuverClassifier::ClassifyStep(const ComputedRoute& route, const Road* roads, int32_t i) {
    // Being negative, it is stored as code 0 but still sets hasManeuver.
    constexpr int kFlagOnly = -1;
    const Road& in = roads[i];
    const Road& out = roads[i + 1];
    const int o = in.roadClass, m = in.attribute;
    const int u = out.roadClass, t = out.attribute;
    const int32_t node = route.steps[i].nodeId;
    const int32_t inLink = route.steps[i].linkId;
    const int32_t outLink = route.steps[i + 1].linkId;
    // The geometry is wrapped in functions so that map reads happen only for rules that need a
    // side.
    auto expressway = [&] { return ClassifyJunction(node, inLink, outLink, kExpresswayMode); };
    auto forkSide = [&](int* code) {
        ForkPoints fork;
        if (!ForkGeometry(route, i, &fork)) return false;
        *code = SideOfLine(fork.node, fork.out, fork.other) == kRightOfLine ? kManeuverForkLeft : kManeuverForkRight;
        return true;
    };
    // Rules that decide before the attribute rules.
    if (o == 0) {
        if (u == 0) return kManeuverNone;
        // A change between these two named roads is called by its side of the fork, or not at all
        // without a fork, where other exits from class 0 give the general leaving code.
        if (in.name[0] != 0 && out.name[0] != 0 && NameHolds(in.name, u"中山高") && NameHolds(out.name, u"汐五高架")) {
            int code = kManeuverNone;
            return forkSide(&code) ? code : kManeuverNone;
        }
        return kManeuverOffFreeway;
    }
    if (IsLinkClass(o) && IsLinkClass(u)) return kManeuverNone;
    bool plain = false;  // straight to the plain junction rule
    if (o == 1 && u == 1) {
        return ByTurn(expressway(), kManeuverExpresswayChangeLeft, kManeuverExpresswayChangeRight, kManeuverNone);
    } else if (o == u && InRange(o, 3, 7)) {
        // Just after leaving a ramp onto its road, the road's own junction is not announced.
        const int previous = route.items[i - 1].maneuverCode;
        if (InRange(previous, kManeuverOffLinkStraight, kManeuverOffLinkRight) && route.steps[i].length < 30) {
            return kManeuverNone;
        }
    } else if (o == 1) {
        if (u > 1) {
            return ByTurn(expressway(), kManeuverOffExpresswayLeft, kManeuverOffExpresswayRight,
                          kManeuverOffExpresswayStraight);
        }
    } else if (o == 2) {
        // For a route that came from class 3 or above, the look-ahead below has already announced
        // this at the entrance to the class 2 road.
        if (u == 0 || u == 1) return kManeuverNone;
        if (u == 2) {
            int code = kManeuverNone;
            if (forkSide(&code)) return code;
            // Between class 2 roads without a fork, the attribute and ramp rules are skipped and
            // the junction alone decides.
            plain = true;
        }
    } else if (u == 0) {
        return kManeuverOntoFreewayStraight;
    } else if (u == 1) {
        return ByTurn(expressway(), kManeuverOntoExpresswayLeft, kManeuverOntoExpresswayRight,
                      kManeuverOntoExpresswayStraight);
    } else if (u == 2) {
        // Where the class 2 road leads.
        for (int32_t k = i + 2; k < route.stepCount; ++k) {
            // The first readable road of another class decides, and the manoeuvre is announced
            // where class 2 begins. Classes 4, 2, 2, 0 give an entry to class 0 at the first node;
            // 4, 2, 2, 5 give nothing there.
            if (!roads[k].readable || roads[k].roadClass == 2) continue;
            if (roads[k].roadClass == 0) {
                return ByTurn(expressway(), kManeuverOntoFreewayLeft, kManeuverOntoFreewayRight,
                              kManeuverOntoFreewayStraight);
            }
            if (roads[k].roadClass == 1) {
                return ByTurn(expressway(), kManeuverOntoExpresswayLeft, kManeuverOntoExpresswayRight,
                              kManeuverOntoExpresswayStraight);
            }
            return kManeuverNone;
        }
        return kManeuverNone;
    }
    if (!plain) {
        // Attribute rules.
        if (m == 5 && t == 5) return ByTurn(expressway(), kManeuverKeepLeft, kManeuverKeepRight, kManeuverNone);
        // Entering attributes 4 to 9 from 0 gives a code of their own. A higher value marks a
        // manoeuvre without a code.
        if (m == 0 && t > 3) {
            const int code = AttributeCode(t);
            return code != kManeuverNone ? code : kFlagOnly;
        }
        if (m == 7 && t == 0) return kManeuverLeaveAttribute7;
        if (m == 7 && t == 7) return kManeuverNone;
        // Partner classes under one name.
        if (SamePrefix(in.name, out.name)) {
            // The way out is the ramp here; the next test has the roles reversed. A ramp between
            // roads whose names do not agree falls through to the plain junction rule.
            if (RampOf(u, o)) {
                return ByTurn(ClassifyRampJunction(node, inLink, outLink), kManeuverOntoLinkLeft,
                              kManeuverOntoLinkRight, kManeuverOntoLinkStraight);
            }
            if (RampOf(o, u)) {
                return ByTurn(ClassifyRampJunction(node, inLink, outLink), kManeuverOffLinkLeft, kManeuverOffLinkRight,
                              kManeuverOffLinkStraight);
            }
        }
    }
    const int turn = ClassifyJunction(node, inLink, outLink, kPlainMode);
    if (IsLinkClass(u)) return ByTurn(turn, kManeuverLeftOntoLink, kManeuverRightOntoLink, kManeuverNone);
    // The junction result is returned as the manoeuvre code itself, so the two sets of constants
    // must keep the same values.
    return turn;
}

// Two turns the same way close together from a road back onto one of the same name, heading
// the other way, are one U-turn at the first node.
void ManeuverClassifier::MergeUTurns(ComputedRoute& route, const Road* roads) {
    for (int32_t i = 1; i + 1 < route.stepCount; ++i) {
        ManeuverItem& first = route.items[i - 1];
        ManeuverItem& second = route.items[i];
        const int code = first.maneuverCode;
        // The step between the two turns may be at most 200 metres long, and both turns must go
        // the same way.
        if (route.steps[i].length > 200 || (code != kManeuverLeft && code != kManeuverRight) ||
            second.maneuverCode != code) {
            continue;
        }
        const Road& before = roads[i - 1];
        const Road& after = roads[i + 1];
        if (!before.readable || !after.readable || before.roadClass < 3 || after.roadClass < 3 ||
            !SamePrefix(before.name, after.name)) {
            continue;
        }
        SearchResult beforeRoad, afterRoad;
        RoadNode a1, a2, b1, b2;
        if (!m_map.LineInfo(route.steps[i - 1].linkId, &beforeRoad) ||
            !m_map.LineInfo(route.steps[i + 1].linkId, &afterRoad) || !m_map.LinkEndNodes(beforeRoad, &a1, &a2) ||
            !m_map.LinkEndNodes(afterRoad, &b1, &b2)) {
            continue;
        }
        auto at = [this](const RoadNode& n) { return ToIsotropicFrame(MapPoint{n.x, n.y}); };
        // The first road is driven towards node i-1, the second away from node i.
        const bool firstTowardsA1 = a1.id == route.steps[i - 1].nodeId;
        // The heading is taken between the end nodes in the direction of travel, so curves within
        // the link play no part.
        const int h1 = firstTowardsA1 ? SegmentBearing(at(a1), at(a2)) : SegmentBearing(at(a2), at(a1));
        const bool secondFromB1 = b1.id == route.steps[i].nodeId;
        const int h2 = secondFromB1 ? SegmentBearing(at(b2), at(b1)) : SegmentBearing(at(b1), at(b2));
        // Adding 360 keeps the remainder from being negative. Headings of 350 and 170 give 180, a
        // reversal; 20 degrees either way is still accepted.
        if (!InRange((h2 - h1 + 360) % 360, 160, 200)) continue;
        const uint8_t uTurn = code == kManeuverLeft ? kManeuverUTurnLeft : kManeuverUTurnRight;
        first = ManeuverItem{0, uTurn, first.pendingInstruction, 0, 0};
        // Once emptied, the second item can no longer pair with a third turn on the next round.
        second = ManeuverItem{0, kManeuverNone, second.pendingInstruction, 0, 0};
    }
}

void ManeuverClassifier::AssignManeuverCodes(ComputedRoute& route) {
    const int32_t n = route.stepCount;
    if (route.items == nullptr || route.steps == nullptr || n <= 0) return;
    for (int32_t i = 0; i < n; ++i) {
        // The loops below leave out the first and last steps, so those keep this empty item.
        route.items[i] = ManeuverItem{0, kManeuverNone, kInstructionNone, 0, 0};
    }
    // The roads are gathered before classification because a step's rules may look many steps
    // ahead. An unreadable road keeps class -1 and an empty name.
    std::vector<Road> roads(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        SearchResult road;
        if (route.steps[i].linkId != -1 && m_map.LineInfo(route.steps[i].linkId, &road)) {
            Road& r = roads[size_t(i)];
            r.readable = true;
            r.roadClass = road.featureClass;
            r.attribute = road.flag2;
            WStrCopy(r.name, std::size(r.name), road.name);
        }
    }
    for (int32_t i = 1; i + 1 < n; ++i) {
        const int code = ClassifyStep(route, roads.data(), i);
        ManeuverItem& item = route.items[i];
        item.maneuverCode = uint8_t(code > 0 ? code : 0);
        item.hasManeuver = code != kManeuverNone ? 1 : 0;
    }
    // Has to run before the distances are added up, or the first instruction would be chosen for a
    // turn that the merge replaces.
    MergeUTurns(route, roads.data());
    // The first instruction of each manoeuvre by its distance from the previous announced one.
    int32_t distance = 0;
    for (int32_t i = 1; i + 1 < n; ++i) {
        // Manoeuvres without stages do not reset the sum. If a step of 300 ends in one of those
        // and the next step of 400 ends in a staged turn, that turn's instruction is chosen for
        // 700.
        distance += route.steps[i].length;
        ManeuverItem& item = route.items[i];
        if (ManeuverInstructionStages(item.maneuverCode).stageCount == 0) continue;
        item.pendingInstruction = StagedInstruction(item.maneuverCode, distance);
        distance = 0;
    }
}

void AssignManeuverCodes(RouteManager& manager, ComputedRoute& route, void* /*context*/) {
    // Without a map the route's items stay exactly as they were, not even reset.
    if (manager.Map() == nullptr) return;
    const MapPoint* reference = manager.ReferencePoint();
    const MapPoint centre{manager.MapCentreX(), manager.MapCentreY()};
    // One reference point serves the whole route, so its points are all stretched by the same
    // factor; the map centre stands in when none is set.
    ManeuverClassifier classifier(*manager.Map(), reference != nullptr ? *reference : centre);
    classifier.AssignManeuverCodes(route);
}
