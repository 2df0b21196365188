#pragma once
// The "Options" property sheet: four pages (General, Map and GPS, Voice, POI layers) whose
// controls are filled from the registry when a page is first shown and written back when the
// sheet is closed with Done. The Voice page's speed limits are written at every change; the POI
// layers page writes when its window goes.

#include <array>

#include "settings/EncodedSettings.h"
#include "settings/RegistryKey.h"
#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

class MapDatabase;

// Templates of the pages.
inline constexpr int kGeneralOptionsTemplate = 186;
inline constexpr int kMapGpsOptionsTemplate = 188;
inline constexpr int kVoiceOptionsTemplate = 199;
inline constexpr int kPoiLayerOptionsTemplate = 218;

// The part every page shares: its title box and the registry accessor.
class OptionsPage : public WindowBase {
public:
    explicit OptionsPage(UINT titleBoxString) : m_titleBoxString(titleBoxString) {}
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void Fill() = 0;
    virtual void Apply() {}
    virtual void OnCommand(int /*control*/, int /*notification*/) {}
    virtual void OnVScroll(HWND /*control*/) {}
    virtual void OnDestroy() {}

    RegistryKey m_registry;
    HWND m_page = nullptr;

private:
    void Paint();
    UINT m_titleBoxString;
};

class GeneralOptionsPage : public OptionsPage {
public:
    GeneralOptionsPage() : OptionsPage(40051) {}

protected:
    void Fill() override;
    void Apply() override;
};

class VoiceOptionsPage : public OptionsPage {
public:
    explicit VoiceOptionsPage(MapDatabase* map) : OptionsPage(40150), m_map(map) {}

protected:
    void Fill() override;
    void Apply() override;
    void OnCommand(int control, int notification) override;
    void OnVScroll(HWND control) override;

private:
    void FillVoiceLanguages();
    void ShowSpeedLimit();
    void WriteSpeedLimitFromText();

    MapDatabase* m_map;
    BYTE m_roadClass = 255;   // the class whose limit is shown; 255 none
    bool m_settingText = false;
};

class MapGpsOptionsPage : public OptionsPage {
public:
    MapGpsOptionsPage() : OptionsPage(40053) {}

protected:
    void Fill() override;
    void Apply() override;
    void OnVScroll(HWND control) override;
};

class PoiLayerOptionsPage : public OptionsPage {
public:
    explicit PoiLayerOptionsPage(MapDatabase* map) : OptionsPage(40054), m_map(map) {}

protected:
    void Fill() override;
    void OnCommand(int control, int notification) override;
    void OnDestroy() override;

private:
    void ChooseLayers(BYTE choice);

    MapDatabase* m_map;
    BYTE m_layerChoice = 0;   // 0 all layers, 1 the chosen ones
    ListViewWrapper m_list;
};

// Built with the sheet and never shown.
class GreetingOptionsPage : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    RegistryKey m_registry;
};
class TrafficOptionsPage : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    RegistryKey m_registry;
};

class OptionsSheet {
public:
    static constexpr int kPageCount = 4;
    static constexpr int kTitleChars = 16;   // page titles hold at most 15 characters

    // Runs the modal sheet over the map (may be null: the Voice and POI pages then list nothing);
    // returns when it closes.
    INT_PTR Run(HINSTANCE instance, HWND parent, MapDatabase* map);

private:
    static int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM lParam);
};

// ---- Pieces the pages are made of, open to tests --------------------------------------------
// Option "GPSModifiedLength" offers these distances in metres.
inline constexpr std::array<int, 8> kCorrectionLengths{30, 40, 50, 60, 70, 80, 90, 100};
// GPS "Sensitivity" entries stand for these speeds in km/h.
inline constexpr std::array<int, 3> kSensitivitySpeeds{5, 3, 0};
// A speed limit read from its text: true with `kmh` held to 0..240 when the text is a number.
bool ParseSpeedLimit(const WCHAR* text, DWORD& kmh);
