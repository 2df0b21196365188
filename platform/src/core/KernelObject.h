#pragma once
// Kernel objects behind HANDLE values. Every part of the layer that hands out a kernel handle
// derives from KernelObject and registers it here, so CloseHandle, ReadFile, WriteFile and the
// waits work on any of them.

#include <memory>

#include "wintypes.h"

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // ReadFile / WriteFile on this handle; the default refuses with ERROR_INVALID_HANDLE.
    virtual BOOL Read(void* buffer, DWORD toRead, DWORD* read);
    virtual BOOL Write(const void* buffer, DWORD toWrite, DWORD* written);
    // Called each time one handle to this object is closed (objects shared by name may have
    // several); the object lives on while any handle or user holds it.
    virtual void HandleClosed() {}
};

// A new handle value (never reused, always a multiple of 4) for the object.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle; false (ERROR_INVALID_HANDLE) when it is not open.
bool RemoveHandle(HANDLE handle);

}  // namespace platform
