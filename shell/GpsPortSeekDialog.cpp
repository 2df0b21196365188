/*
 * Tries serial ports one after another until a receiver delivers a sentence. The window thread
 * drives the sequence through posted commands: each start or next command launches a worker
 * thread, which opens the port, waits for the sentence callback to signal an event and posts the
 * command for the next step. The receiver is shared by both threads in turn, so it may be freed
 * only after the running try has ended; m_tryRunning and m_tryEnded track that.
 */
#include "shell/GpsPortSeekDialog.h"

#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "gps/SentMessageWait.h"
#include "shell/LibraryDialog.h"
#include "shell/PictureWindow.h"
#include "shell/ResourceLibrary.h"

// The event is closed only after the wait, since a try thread signals it as its last step.
GpsPortSeekDialog::~GpsPortSeekDialog() {
    WaitForTry();
    if (m_tryEnded) CloseHandle(m_tryEnded);
}

INT_PTR GpsPortSeekDialog::Show(HWND owner, DWORD baud, BYTE firstPort) {
    m_baud = baud;
    m_firstPort = firstPort;
    m_portFound = 0;
    m_portTried = 0;
    return RunLibraryDialog(*this, kTemplate, owner);
}

void GpsPortSeekDialog::OnSentence(const char*, DWORD, void* dialog) {
    auto* self = static_cast<GpsPortSeekDialog*>(dialog);
    if (self == nullptr) return;
    // Read once into a local, as the try thread can swap the member to null between a test and a
    // use.
    const HANDLE event = self->m_event;
    if (event) SetEvent(event);
}

void GpsPortSeekDialog::OnInitDialog() {
    SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, 0};
    SHInitDialog(&info);
    m_background = LoadExeBitmap(kBackgroundBitmap);
    m_animation = LoadExeBitmap(kAnimationBitmap);
    m_receiver.reset(new (std::nothrow) GpsReceiver);
    // Starts signalled because no try runs yet, so WaitForTry returns at once if none is ever
    // started. It is kept for later runs of the same object.
    if (!m_tryEnded) m_tryEnded = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    SetTimer(m_hWnd, kAnimationTimer, kAnimationMs, nullptr);
    m_tryCounter = 0;
    // Posted rather than called, so the first try starts after the initialisation message has been
    // handled.
    PostMessageW(m_hWnd, WM_COMMAND, kCmdStart, 0);
}

void GpsPortSeekDialog::EndSeek(BYTE) {
    KillTimer(m_hWnd, kAnimationTimer);
    EndDialog(m_hWnd, 1);
}

void GpsPortSeekDialog::OnCommand(WORD id) {
    switch (id) {
        case kCmdStart:
            m_portTried = m_firstPort;
            StartTry();
            break;
        case kCmdNext:
            ++m_tryCounter;
            // The first port was already tried by kCmdStart, so it is skipped. With first port 3
            // the order is 3, 1, 2, 4 and on to 10; with first port 10 the counter goes from 9 to
            // 11 and the seek ends.
            if (m_tryCounter == m_firstPort) ++m_tryCounter;
            if (m_tryCounter > kLastPort) {
                PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
            } else {
                m_portTried = m_tryCounter;
                StartTry();
            }
            break;
        case IDCANCEL:
            m_portFound = 0;
            // Cancel does not close the dialog itself, as a try may still be using the receiver.
            // The counter becomes 11, so the next kCmdNext makes it 12, starts no port and posts
            // OK.
            m_tryCounter = kLastPort + 1;
            EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), FALSE);
            KillTimer(m_hWnd, kAnimationTimer);
            break;
        case IDOK:
            // An OK from outside while a try runs would free the receiver under its thread: it
            // cancels instead, and the try's own next step ends the dialog.
            if (m_tryRunning) {
                OnCommand(IDCANCEL);
                break;
            }
            EndSeek(m_portFound);
            break;
        default:
            break;
    }
}

void GpsPortSeekDialog::StartTry() {
    if (!m_receiver) {
        PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
        return;
    }
    m_receiver->m_sentenceUser = this;
    m_receiver->m_sentenceCallback = OnSentence;
    RECT label = kPortLabel;
    InvalidateRect(m_hWnd, &label, TRUE);
    UpdateWindow(m_hWnd);
    // Flag and event are set before the thread exists. Done afterwards, they could overwrite the
    // marks of a thread that had already finished, and WaitForTry would then wait forever.
    m_tryRunning = true;
    if (m_tryEnded) ResetEvent(m_tryEnded);
    HANDLE thread = CreateThread(nullptr, 0, TryThread, this, 0, nullptr);
    if (thread == nullptr) {
        // No thread will report the end of this try, so both marks are put back here before the
        // dialog is asked to close.
        m_tryRunning = false;
        if (m_tryEnded) SetEvent(m_tryEnded);
        PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
        return;
    }
    // Closing the handle does not stop the thread; its end is followed through m_tryEnded.
    CloseHandle(thread);
}

DWORD GpsPortSeekDialog::TryThread(LPVOID parameter) {
    auto* self = static_cast<GpsPortSeekDialog*>(parameter);
    // Window and event handles are copied now, because the object may no longer be touched once
    // m_tryRunning is false.
    const HWND dialog = self->m_hWnd;
    const HANDLE ended = self->m_tryEnded;
    // Moving on is the default: a port out of range, a failed open and a wait of 3 seconds without
    // a sentence all lead to the next port.
    WORD next = kCmdNext;
    const BYTE port = self->m_portTried;
    if (port >= 1 && port <= kLastPort) {
        self->m_event = CreateEventW(nullptr, TRUE, FALSE, kEventName);
        GpsReceiver& receiver = *self->m_receiver;
        receiver.SetDecodeGsvGga(true);
        receiver.m_portNumber = port;
        receiver.m_baud = self->m_baud;
        if (receiver.Open(1)) {
            const HANDLE event = self->m_event;
            const DWORD waited = event ? WaitForSingleObject(event, kTryMs) : WAIT_FAILED;
            // The receiver is closed before the event, so its reader never sets a closed event.
            receiver.Close();
            if (waited == WAIT_OBJECT_0 && self->m_portFound == 0) {
                self->m_portFound = port;
                next = IDOK;
            }
        }
        // Taken out of the member before it is closed, so m_event never holds a closed handle.
        const HANDLE event = self->m_event.exchange(nullptr);
        if (event) CloseHandle(event);
        if (next == IDOK) Sleep(100);
    }
    // The last touch of the object: from here an OK ends the dialog at once, and the object
    // goes once `ended` is set.
    self->m_tryRunning = false;
    // Posted before `ended` is set. WM_DESTROY waits for that event, so the window still exists at
    // this point.
    PostMessageW(dialog, WM_COMMAND, next, 0);
    if (ended) SetEvent(ended);
    return 0;
}

void GpsPortSeekDialog::WaitForTry() {
    if (m_tryEnded) WaitServingSentMessages(m_tryEnded, INFINITE);
}

void GpsPortSeekDialog::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const SIZE background = PictureSize(m_background, SIZE{0, 0});
    DrawPicture(dc, m_background, 0, 0, background.cx, background.cy, 0, RGB(255, 255, 255), nullptr);
    const BYTE port = m_portTried;
    if (port != 0) {
        OwnedFont font(CreatePointFont(dc, 12, 600));
        SelectedObject selected(dc, font.Get());
        WCHAR text[16];
        wsprintfW(text, u"COM%d", static_cast<int>(port));
        RECT label = kPortLabel;
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, -1, &label, DT_SINGLELINE);
    }
    EndPaint(m_hWnd, &paint);
}

void GpsPortSeekDialog::StepAnimation() {
    // Alternates between 0 and 1 to choose the left or right half of the strip: for a strip 80
    // pixels wide the source offset is 0 or 40.
    m_frame ^= 1;
    if (!m_animation) return;
    const SIZE strip = PictureSize(m_animation, SIZE{0, 0});
    const int half = strip.cx / 2;
    WindowDc window(m_hWnd);
    DrawPicture(window.Dc(), m_animation, 5, 95, half, strip.cy, m_frame * half, RGB(255, 255, 255), nullptr);
}

LRESULT GpsPortSeekDialog::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_TIMER:
            if (wParam == kAnimationTimer) StepAnimation();
            return TRUE;
        case WM_ERASEBKGND:
            // Reports the background as erased; Paint fills the whole client area itself, so
            // erasing first would only add flicker.
            return 1;
        case WM_PAINT:
            Paint();
            return TRUE;
        case WM_DESTROY:
            // Must come before the receiver is freed, because a running try thread still uses it.
            // The destructor's later wait finds the event already signalled.
            WaitForTry();
            m_receiver.reset();
            if (m_background) DeleteObject(m_background);
            if (m_animation) DeleteObject(m_animation);
            m_background = m_animation = nullptr;
            return TRUE;
        default:
            return FALSE;
    }
}
