#include "gps/GpsReceiver.h"

#include <algorithm>
#include <cstddef>

#include "gps/SerialPortConfig.h"
#include "gps/SharedRwLock.h"

GpsReceiver::GpsReceiver() = default;

GpsReceiver::~GpsReceiver() {
    Close();
}

void GpsReceiver::ClearFixes() {
    m_published = GpsFix{};
    m_scratch = GpsFix{};
}

bool GpsReceiver::IsOpen() const {
    return m_eventPort.IsOpen() || m_polledPort.IsOpen();
}

int GpsReceiver::Open(int polled) {
    const DWORD baud = ValidateBaudRate(m_baud);
    if (polled) {
        m_polledPort.SetCallback(OnBytes, this);
        return m_polledPort.Open(m_portNumber, baud);
    }
    if (m_eventPort.IsOpen()) return 0;
    ClearFixes();
    if (!m_eventPort.Open(m_portNumber, baud)) return 0;
    if (!m_eventPort.StartReader(OnBytes, this)) {
        m_eventPort.Close();
        return 0;
    }
    return 1;
}

int GpsReceiver::Close() {
    if (m_eventPort.IsOpen()) {
        // The reader has ended once Close returns, so the records can be cleared after it.
        m_eventPort.Close();
        ClearFixes();
    }
    if (m_polledPort.IsOpen()) {
        m_polledPort.SetCallback(nullptr, nullptr);
        m_polledPort.Close();
    }
    return 1;
}

void GpsReceiver::OnBytes(const BYTE* bytes, DWORD count, void* user) {
    auto* receiver = static_cast<GpsReceiver*>(user);
    // Bytes a reader still delivers while its port closes are dropped.
    if (!receiver->IsOpen()) return;
    for (DWORD i = 0; i < count; ++i) receiver->FeedByte(bytes[i]);
}

void GpsReceiver::FeedByte(BYTE byte) {
    m_sentence[m_sentenceLength++] = static_cast<char>(byte);
    if (byte != '\r' && byte != '\n' && m_sentenceLength <= kMaxLine) return;
    // A sentence starts with '$'; the LF after a CR arrives alone and is dropped here.
    if (m_sentence[0] == '$' && Decode(m_sentence.data(), m_sentenceLength, m_scratch)) {
        const GpsSentenceCallback sentenceCallback = m_sentenceCallback;
        if (sentenceCallback) sentenceCallback(m_sentence.data(), static_cast<DWORD>(m_sentenceLength), m_sentenceUser);
        if (m_sinceRmc == 0 || m_firstPublicationPending) {
            // Readers on other threads must never see half a record: the copy is made under
            // the write side, and a publication whose lock wait fails is skipped.
            bool locked = !m_publishLock || m_publishLock->AcquireWrite();
            if (locked) {
                m_firstPublicationPending = 0;
                m_published = m_scratch;
                if (m_publishLock) m_publishLock->Release();
                if (m_fixCallback) m_fixCallback(&m_published, m_fixUser);
            }
        }
    }
    std::fill(m_sentence.begin(), m_sentence.begin() + static_cast<std::ptrdiff_t>(m_sentenceLength), '\0');
    m_sentenceLength = 0;
}
