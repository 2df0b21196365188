// The serial-port calls: each finds the port behind the handle and forwards to it.

#include "serial/SerialDevice.h"
#include "wincomm.h"

namespace {

// Returns a shared reference, so the device outlives the call even if another thread closes the
// handle meanwhile. A failed lookup sets the last error here, and callers need only return FALSE.
std::shared_ptr<platform::SerialDevice> PortOf(HANDLE handle) {
    auto port = platform::LookupHandleAs<platform::SerialDevice>(handle);
    if (!port) SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

// Calls `call` on the port behind the handle with the record the caller passed; FALSE for a bad
// handle or a missing record.
template <class Record, class Call>
BOOL WithRecord(HANDLE handle, Record* record, Call call) {
    // The handle is looked up before the record is tested, so a bad handle sets its error even
    // when the record is missing too.
    auto port = PortOf(handle);
    if (!port || !record) return FALSE;
    return call(*port, *record);
}

using Port = platform::SerialDevice;

}  // namespace

BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue) {
    auto port = PortOf(handle);
    return port ? port->Setup(inQueue, outQueue) : FALSE;
}

BOOL PurgeComm(HANDLE handle, DWORD flags) {
    auto port = PortOf(handle);
    return port ? port->Purge(flags) : FALSE;
}

BOOL GetCommState(HANDLE handle, LPDCB dcb) {
    return WithRecord(handle, dcb, [](Port& port, auto& record) { return port.GetState(record); });
}

BOOL SetCommState(HANDLE handle, const DCB* dcb) {
    return WithRecord(handle, dcb, [](Port& port, auto& record) { return port.SetState(record); });
}

BOOL GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
    return WithRecord(handle, timeouts, [](Port& port, auto& record) { return port.GetTimeouts(record); });
}

BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts) {
    return WithRecord(handle, timeouts, [](Port& port, auto& record) { return port.SetTimeouts(record); });
}

BOOL GetCommMask(HANDLE handle, LPDWORD mask) {
    return WithRecord(handle, mask, [](Port& port, auto& record) { return port.GetMask(record); });
}

BOOL SetCommMask(HANDLE handle, DWORD mask) {
    auto port = PortOf(handle);
    return port ? port->SetMask(mask) : FALSE;
}

// Blocks in the calling thread; the overlapped argument is ignored. The wait ends on an event, on
// a new mask or when the port closes.
BOOL WaitCommEvent(HANDLE handle, LPDWORD mask, LPOVERLAPPED) {
    auto port = PortOf(handle);
    DWORD events = 0;
    if (!port) {
        if (mask) *mask = 0;
        return FALSE;
    }
    BOOL result = port->WaitEvent(events);
    // TRUE with a mask of 0 means that SetCommMask replaced the mask during the wait. On failure
    // the caller's mask is cleared as well.
    if (mask) *mask = result ? events : 0;
    return result;
}

// Either pointer may be null: ClearError tests each one itself, which is why this call does not go
// through WithRecord.
BOOL ClearCommError(HANDLE handle, LPDWORD errors, LPCOMSTAT status) {
    auto port = PortOf(handle);
    return port ? port->ClearError(errors, status) : FALSE;
}

BOOL EscapeCommFunction(HANDLE handle, DWORD function) {
    auto port = PortOf(handle);
    return port ? port->Escape(function) : FALSE;
}
