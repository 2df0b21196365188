#pragma once
// The GPS status sheet "Tarvoma GPS": a position page, a satellites page (both poll the GPS
// manager every 800 ms and paint a private copy of its receiver's fix) and a page listing the
// raw sentences as they arrive.

#include <memory>

#include "gps/GpsFix.h"
#include "settings/RegistryKey.h"
#include "shell/ResourceLibrary.h"
#include "shell/WindowBase.h"
#include "windows.h"

class GpsManager;

inline constexpr const WCHAR* kGpsStatusCaption = u"Tarvoma GPS";

// The position and satellites pages: polling, the back buffer and the pictures.
class GpsDrawingPage : public WindowBase {
public:
    static constexpr UINT_PTR kPollTimer = 800;
    static constexpr UINT kPollMs = 800;
    static constexpr int kBufferTop = 29;   // the back buffer is copied below the title box

    explicit GpsDrawingPage(GpsManager* manager) : m_gps(manager) {}
    ~GpsDrawingPage() override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // One poll: copies the published fix when a new one was published (or clears the copy when
    // the receiver is closed) and invalidates the page.
    void PollStep();
    const GpsFix& Copy() const { return m_copy; }
    DWORD CopyTick() const { return m_copyTick; }

protected:
    virtual UINT BackgroundBitmap() const = 0;
    virtual void LoadExtraPictures() {}
    virtual void DeleteExtraPictures() {}
    virtual void PaintTitle(HDC dc, RECT& client) = 0;
    virtual void DrawContent(HDC dc) = 0;

    GpsManager* m_gps;
    GpsFix m_copy{};
    DWORD m_copyTick = 0;
    HBITMAP m_background = nullptr;
    HBITMAP m_backBuffer = nullptr;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    RegistryKey m_registry;

private:
    void OnInitDialog();
    void Paint();
};

class GpsPositionPage : public GpsDrawingPage {
public:
    static constexpr UINT kTemplate = 181;
    static constexpr UINT kTitle = 41259;
    using GpsDrawingPage::GpsDrawingPage;

protected:
    UINT BackgroundBitmap() const override { return 226; }
    void LoadExtraPictures() override;
    void DeleteExtraPictures() override;
    void PaintTitle(HDC dc, RECT& client) override;
    void DrawContent(HDC dc) override;

private:
    HBITMAP m_statusIcons = nullptr;
};

class GpsSatellitePage : public GpsDrawingPage {
public:
    static constexpr UINT kTemplate = 180;
    static constexpr UINT kTitle = 41260;
    using GpsDrawingPage::GpsDrawingPage;

protected:
    UINT BackgroundBitmap() const override { return 227; }
    void PaintTitle(HDC dc, RECT& client) override;
    void DrawContent(HDC dc) override;
};

class NmeaTextPage : public WindowBase {
public:
    static constexpr UINT kTemplate = 183;
    static constexpr UINT kTitle = 41277;
    static constexpr int kList = 1215;
    // The list is emptied when a sentence arrives while it holds more than this many.
    static constexpr LRESULT kMaxLines = 100;

    explicit NmeaTextPage(GpsManager* manager) : m_gps(manager) {}
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The receiver's sentence callback; `listBox` is the page's list box (nothing when null).
    static void AppendSentence(const char* sentence, DWORD length, void* listBox);

private:
    void PlaceList();

    GpsManager* m_gps;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    RegistryKey m_registry;
};

class GpsStatusSheet {
public:
    // Builds and runs the sheet; returns when it closes.
    static INT_PTR Run(HINSTANCE instance, HWND mainWindow, GpsManager* manager);
    // The start page: the satellites page (1) in receiver mode with a fix record that is not
    // valid, else the position page (0).
    static UINT StartPage(const GpsFix& fix, DWORD gpsAction);
};

// The open sheet's window, or null.
HWND FindGpsStatusSheet();

// RunGpsStatusSheet (the screens' entries) opens the sheet unless one is open, with GSV and GGA
// decoding on while it shows; 1 when it showed.
