#pragma once
// The picture buttons of the places lists: each owner-drawn from one cell of a strip of 54 x 43
// pixel cells of the resource library; a pressed button gets a one-pixel black frame one pixel
// inside its edge.

#include "windows.h"

inline constexpr int kPlaceButtonWidth = 54;
inline constexpr int kPlaceButtonHeight = 43;

// Draws the button from cell `cell` (its left edge at cell x 54); `framePressed`: pressed, it
// gets the frame.
void DrawPlaceButton(const DRAWITEMSTRUCT& item, HBITMAP strip, int cell, bool framePressed);
