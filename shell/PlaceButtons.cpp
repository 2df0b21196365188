/*
 * Draws one cell of a picture strip as an owner-drawn button, without its pressed state unless
 * framePressed is set.
 */
#include "shell/PlaceButtons.h"

#include "shell/PictureWindow.h"

void DrawPlaceButton(const DRAWITEMSTRUCT& item, HBITMAP strip, int cell, bool framePressed) {
    DRAWITEMSTRUCT shown = item;
    if (!framePressed) shown.itemState &= ~UINT(ODS_SELECTED);
    DrawStripButton(shown, strip, cell * kPlaceButtonWidth, kPlaceButtonWidth, kPlaceButtonHeight);
}
