/*
 * Opens one receiver per port at the same time, shows each port's state in a list and judges them
 * all together when the timer fires or Done is pressed. OnInitDialog starts the receivers and the
 * timer; Finish closes each open receiver, reads its last record and fixes the result. Row,
 * receiver and result share one zero-based index, one less than the port number.
 */
#include "shell/GpsPortScanDialog.h"

#include "display/DrawHelpers.h"
#include "shell/LibraryDialog.h"
#include "shell/ResourceLibrary.h"

GpsPortScanDialog::GpsPortScanDialog() {
    // A failed allocation leaves a null entry, which the other methods must check for; its row is
    // shown as failed to open.
    for (auto& receiver : m_receivers) receiver.reset(new (std::nothrow) GpsReceiver);
}

GpsPortScanDialog::~GpsPortScanDialog() {
    for (auto& receiver : m_receivers) {
        if (receiver) receiver->Close();
    }
}

INT_PTR GpsPortScanDialog::Show(HWND owner, DWORD baud) {
    m_baud = baud;
    return RunLibraryDialog(*this, kTemplate, owner);
}

// The string from the library is itself the format and receives the port number: item 0 is shown
// as 1, item 9 as 10.
void GpsPortScanDialog::SetItemText(int item, UINT stringId) {
    WCHAR format[128];
    LoadResString(stringId, format, 128);
    WCHAR text[160];
    swprintf(text, 160, format, item + 1);
    LVITEMW request{};
    request.iSubItem = 0;
    request.pszText = text;
    SendMessageW(m_list.m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
}

void GpsPortScanDialog::OnInitDialog() {
    SHINITDLGINFO info{SHIDIM_FLAGS, m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    SHInitDialog(&info);
    m_list.m_hWnd = GetDlgItem(m_hWnd, kList);
    RECT client;
    GetClientRect(m_hWnd, &client);
    m_list.InsertColumn(0, client.right - client.left - 15, u"");
    m_list.DeleteAllItems();
    for (int i = 0; i < kPortCount; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        // Rows start empty because the outcome of opening is known only later; SetItemText fills
        // them in.
        item.pszText = const_cast<LPWSTR>(u"");
        item.lParam = i;
        SendMessageW(m_list.m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        GpsReceiver* receiver = m_receivers[static_cast<size_t>(i)].get();
        if (!receiver) continue;
        receiver->m_baud = m_baud;
        // Number and baud rate are set before Open. Index 0 is port 1 and index 9 is port 10.
        receiver->m_portNumber = static_cast<BYTE>(i + 1);
        // The close waits for the reader's end, so its last record can be read afterwards.
        receiver->Polled().SetExitSignal(true);
        receiver->Open(1);
    }
    // A second pass, after every port has been tried. A missing receiver counts as a failed open.
    for (int i = 0; i < kPortCount; ++i) {
        const GpsReceiver* receiver = m_receivers[static_cast<size_t>(i)].get();
        SetItemText(i, receiver && receiver->IsOpen() ? kStringOpen : kStringOpenFailed);
    }
    // Cleared for each run, so a dialog shown again does not report the port of the previous scan.
    m_result = -1;
    SetTimer(m_hWnd, kFinishTimer, kFinishMs, nullptr);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_waitCursor = true;
}

void GpsPortScanDialog::Finish() {
    // Makes the timer act once, and stops it when Done comes first.
    KillTimer(m_hWnd, kFinishTimer);
    for (int i = 0; i < kPortCount; ++i) {
        GpsReceiver* receiver = m_receivers[static_cast<size_t>(i)].get();
        // Ports that never opened keep their failure text, and receivers closed by an earlier
        // Finish are passed over.
        if (!receiver || !receiver->IsOpen()) continue;
        // Closed first: once its reader has ended the published record no longer changes, so
        // it is read without racing the reader.
        receiver->Close();
        const bool hasData = receiver->Published().fixMode != 0;
        SetItemText(i, hasData ? kStringData : kStringNoData);
        // Only the first hit is kept: if ports 3 and 5 both delivered data, the result is index 2.
        if (hasData && m_result == -1) m_result = i;
    }
    if (m_waitCursor) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    m_waitCursor = false;
}

void GpsPortScanDialog::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    WCHAR title[64];
    LoadResString(kStringTitle, title, 64);
    WCHAR format[64];
    LoadResString(kStringBaud, format, 64);
    WCHAR baud[96];
    swprintf(baud, 96, format, static_cast<int>(m_baud));
    DrawTitleBox(dc, client, title, baud);
    EndPaint(m_hWnd, &paint);
}

LRESULT GpsPortScanDialog::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;
        case WM_TIMER:
            if (wParam == kFinishTimer) Finish();
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // Done before the timeout judges the ports on what has arrived so far. After the
                // timeout this call leaves the result as it is.
                Finish();
                EndDialog(m_hWnd, 1);
            }
            return TRUE;
        case WM_PAINT:
            Paint();
            return TRUE;
        default:
            return FALSE;
    }
}
