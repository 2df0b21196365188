// Closing a receiver on the UI thread while its reader is sending to one of that thread's
// windows: the close carries out the send instead of waiting for it forever.

#include <gtest/gtest.h>

#include <atomic>

#include "PlatformDisplay.h"
#include "PlatformTestPty.h"
#include "gps/GpsReceiver.h"
#include "gps/tests/NmeaSentence.h"
#include "windows.h"

namespace {

constexpr UINT kSentenceMessage = WM_USER + 7;

struct SendingReader {
    HWND window = nullptr;
    HANDLE sending = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> carriedOut{0};
    ~SendingReader() { CloseHandle(sending); }

    static void OnSentence(const char*, DWORD, void* user) {
        auto* self = static_cast<SendingReader*>(user);
        SetEvent(self->sending);
        SendMessageW(self->window, kSentenceMessage, 0, reinterpret_cast<LPARAM>(self));
    }
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kSentenceMessage) {
            ++reinterpret_cast<SendingReader*>(lParam)->carriedOut;
            return 1;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

class ReceiverClose : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { platform::ResetWindowManager(); }
};

TEST_P(ReceiverClose, CarriesOutTheReadersSendWhileWaiting) {
    const int polled = GetParam();
    platform::ScopedPtyPort pty(17);
    ASSERT_TRUE(pty.Ok());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SendingReader::Procedure;
    windowClass.lpszClassName = u"ReceiverCloseTest";
    RegisterClassW(&windowClass);
    SendingReader reader;
    reader.window = CreateWindowExW(0, u"ReceiverCloseTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(reader.window, nullptr);

    GpsReceiver receiver;
    receiver.m_portNumber = 17;
    receiver.m_sentenceUser = &reader;
    receiver.m_sentenceCallback = SendingReader::OnSentence;
    ASSERT_EQ(receiver.Open(polled), 1);
    ASSERT_TRUE(pty.Send(NmeaSentence("GPRMC,120001.00,A,2502.0000,N,12130.0000,E,10.0,90.0,010210,,")));
    // The reader is now blocked in its send: this thread has not looked at its messages.
    ASSERT_EQ(WaitForSingleObject(reader.sending, 5000), WAIT_OBJECT_0);
    receiver.Close();
    EXPECT_FALSE(receiver.IsOpen());
    EXPECT_EQ(reader.carriedOut, 1);
}

INSTANTIATE_TEST_SUITE_P(EventAndPolledPorts, ReceiverClose, ::testing::Values(0, 1));

}  // namespace
