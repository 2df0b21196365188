/*
 * Checks the owning wrappers around GDI handles by counting live objects. The fixture notes the
 * platform's object count before a test and demands the same count afterwards, so what a test body
 * makes must be gone when TearDown runs. Within a test, Extra() gives the difference from that
 * start, which turns a deletion or a transfer into a number. The selection tests also ask the
 * device context which object it holds, inside a wrapper's scope and after it.
 */
#include "display/GdiObjects.h"

#include <gtest/gtest.h>

#include <utility>

#include "PlatformGdi.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

class GdiObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { m_before = platform::GdiObjectCount(); }
    // Wrappers local to a test body are destroyed before this runs, so they need no explicit
    // release to pass.
    void TearDown() override { EXPECT_EQ(platform::GdiObjectCount(), m_before); }
    size_t Extra() const { return platform::GdiObjectCount() - m_before; }

    size_t m_before = 0;
};

TEST_F(GdiObjectsTest, AnOwnedObjectIsDeletedWhenReplacedMovedOverOrGone) {
    {
        OwnedPen pen(CreatePen(PS_SOLID, 1, kRed));
        ASSERT_TRUE(pen);
        EXPECT_EQ(Extra(), 1u);
        pen.Reset(CreatePen(PS_SOLID, 2, kRed));   // the first one goes
        EXPECT_EQ(Extra(), 1u);
        // Deleting the old handle before storing the new one would leave the wrapper with a dead
        // pen here, and the type query below would then fail.
        pen.Reset(pen.Get());                      // the same handle again is kept
        EXPECT_EQ(GetObjectType(pen.Get()), static_cast<DWORD>(OBJ_PEN));
        OwnedPen other(CreatePen(PS_SOLID, 3, kRed));
        other = std::move(pen);                    // other's own pen goes, pen's moves over
        EXPECT_FALSE(pen);
        EXPECT_EQ(Extra(), 1u);
        OwnedPen moved(std::move(other));
        EXPECT_EQ(Extra(), 1u);
    }
    EXPECT_EQ(Extra(), 0u);
    OwnedBrush brush(CreateSolidBrush(kRed));
    HBRUSH released = brush.Release();   // no longer owned: the caller deletes it
    EXPECT_FALSE(brush);
    EXPECT_EQ(Extra(), 1u);
    // Without this the released brush would outlive the test and TearDown would count one object
    // too many.
    DeleteObject(released);
}

TEST_F(GdiObjectsTest, ASelectionGivesBackWhatItReplacedBeforeItsObjectGoes) {
    const MemoryDc memory(nullptr);
    HDC dc = memory.Dc();
    ASSERT_NE(dc, nullptr);
    HGDIOBJ stockPen = GetCurrentObject(dc, OBJ_PEN);
    {
        // The pen is declared before the selection, so it is destroyed after it: a pen still
        // selected in a device context cannot be deleted.
        const OwnedPen pen(CreatePen(PS_SOLID, 1, kRed));
        const SelectedObject selected(dc, pen.Get());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen.Get());
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), stockPen);
    {
        // Nothing to select, or nowhere to select it: nothing changes.
        const SelectedObject none(dc, nullptr);
        const SelectedObject nowhere(nullptr, GetStockObject(WHITE_PEN));
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), stockPen);
}

TEST_F(GdiObjectsTest, ABitmapDcHoldsItsBitmapAndHasNoDcWithoutOne) {
    const OwnedBitmap bitmap(CreateCompatibleBitmap(nullptr, 4, 4));
    ASSERT_TRUE(bitmap);
    {
        const BitmapDc holder(nullptr, bitmap.Get());
        ASSERT_NE(holder.Dc(), nullptr);
        EXPECT_EQ(GetCurrentObject(holder.Dc(), OBJ_BITMAP), bitmap.Get());
        SetPixel(holder.Dc(), 1, 1, kRed);
        EXPECT_EQ(Extra(), 2u);   // the bitmap and the device context
    }
    // Only the device context went with the holder; the bitmap still belongs to its own wrapper.
    EXPECT_EQ(Extra(), 1u);
    // The bitmap is free again: another device context can take it.
    const BitmapDc again(nullptr, bitmap.Get());
    EXPECT_EQ(GetPixel(again.Dc(), 1, 1), kRed);
    const BitmapDc empty(nullptr, nullptr);
    EXPECT_EQ(empty.Dc(), nullptr);
}

TEST_F(GdiObjectsTest, ASavedDcComesBackWithItsObjectsAndColours) {
    const MemoryDc memory(nullptr);
    HDC dc = memory.Dc();
    const int mode = GetBkMode(dc);
    const COLORREF text = GetTextColor(dc);
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    {
        LOGFONTW logFont = {};
        logFont.lfHeight = -12;
        logFont.lfWeight = FW_BOLD;
        const OwnedFont bold(CreateFontIndirectW(&logFont));
        // Declared after the font, so the context is restored and lets go of the font before the
        // font is deleted.
        const SavedDc saved(dc);
        SelectObject(dc, bold.Get());
        // Picks whichever mode is not current, so the check after the scope cannot pass without a
        // restore.
        SetBkMode(dc, mode == TRANSPARENT ? OPAQUE : TRANSPARENT);
        SetTextColor(dc, kRed);
    }
    EXPECT_EQ(GetBkMode(dc), mode);
    EXPECT_EQ(GetTextColor(dc), text);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    const SavedDc nothing(nullptr);   // no device context: nothing to save or restore
}

}  // namespace
