#pragma once
// Owners of GDI objects for the drawing code: an object deleted with its owner, an object
// selected into a device context for a scope, a memory device context (optionally holding one
// bitmap) and a device context's state saved for a scope. Each gives back exactly what it took,
// in the order the platform needs: a selection is undone before its device context goes.

#include <utility>

#include "wingdi.h"
#include "winuser.h"

// An owned pen, brush, bitmap, font or region: deleted when replaced or when the owner goes.
template <typename Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : m_handle(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : m_handle(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    void Reset(Handle handle = nullptr) {
        if (m_handle != nullptr && m_handle != handle) DeleteObject(m_handle);
        m_handle = handle;
    }
    Handle Release() { return std::exchange(m_handle, nullptr); }
    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    Handle m_handle = nullptr;
};

using OwnedBitmap = GdiObject<HBITMAP>;
using OwnedPen = GdiObject<HPEN>;
using OwnedBrush = GdiObject<HBRUSH>;
using OwnedFont = GdiObject<HFONT>;

// An object selected into a device context; the object it replaced is selected again when the
// selection goes. Nothing is selected without a device context or an object.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) {
        if (dc == nullptr || object == nullptr) return;
        m_previous = SelectObject(dc, object);
        if (m_previous != nullptr) m_dc = dc;
    }
    ~SelectedObject() {
        if (m_dc != nullptr) SelectObject(m_dc, m_previous);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// A memory device context compatible with `reference` (the screen's when null), deleted with its
// owner.
class MemoryDc {
public:
    explicit MemoryDc(HDC reference) : m_dc(CreateCompatibleDC(reference)) {}
    ~MemoryDc() {
        if (m_dc != nullptr) DeleteDC(m_dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Dc() const { return m_dc; }

private:
    friend class BitmapDc;
    struct Adopt {};
    MemoryDc(Adopt, HDC dc) : m_dc(dc) {}

    HDC m_dc = nullptr;
};

// A memory device context holding one bitmap for as long as it lives; no device context at all
// without a bitmap, so that Dc() also tells whether there is a picture to copy from.
class BitmapDc {
public:
    BitmapDc(HDC reference, HBITMAP bitmap)
        : m_memory(MemoryDc::Adopt{}, bitmap != nullptr ? CreateCompatibleDC(reference) : nullptr),
          m_selection(m_memory.Dc(), bitmap) {}
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;
    HDC Dc() const { return m_memory.Dc(); }

private:
    MemoryDc m_memory;   // first: deleted last, once the bitmap is deselected
    SelectedObject m_selection;
};

// A window's device context (the screen's for no window), released with its owner.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDc() {
        if (m_dc != nullptr) ReleaseDC(m_window, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

// The device context's state (selected objects, colours, background mode, origin, clip) saved
// now and restored when the owner goes.
class SavedDc {
public:
    explicit SavedDc(HDC dc) : m_dc(dc), m_level(dc != nullptr ? SaveDC(dc) : 0) {}
    ~SavedDc() {
        if (m_level > 0) RestoreDC(m_dc, m_level);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC m_dc = nullptr;
    int m_level = 0;
};
