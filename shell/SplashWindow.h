#pragma once
// The picture shown while the program starts; 10 ms after it is shown it tells the main window
// to run its start-up, and it stays until start-up is over.

#include "shell/WindowBase.h"

class SplashWindow : public WindowBase {
public:
    static constexpr int kPictureId = 120;
    static constexpr UINT_PTR kStartTimer = 20;

    SplashWindow() = default;
    ~SplashWindow() override;
    void Show(HWND owner);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND m_owner = nullptr;
    HBITMAP m_picture = nullptr;

private:
    SIZE Size() const;
};
