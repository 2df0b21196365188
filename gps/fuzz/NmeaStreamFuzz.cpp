// Receiver bytes as they come off the port: sentences, noise, cut lines and overlong lines go
// through the decoder and the GPS manager, which publishes samples and logs the valid ones.

#include <cstddef>
#include <cstdint>

#include "PlatformHost.h"
#include "gps/GpsManager.h"
#include "platform/fuzz/FuzzSupport.h"
#include "winreg.h"

namespace {

GpsManager* Manager() {
    static GpsManager* manager = [] {
        fuzzsupport::UseTemporaryDeviceRoot();
        platform::UseFakeClock(true);
        HKEY key;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\Quellon TarvomaQ37", 0, nullptr, 0, 0, nullptr, &key, nullptr);
        const WCHAR path[] = u"\\";
        RegSetValueExW(key, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
        RegCloseKey(key);
        auto* m = new GpsManager(nullptr);
        m->SetSpeedThreshold(0);
        m->Receiver().m_fixCallback = GpsManager::OnFixCallback;
        m->Receiver().m_fixUser = m;
        return m;
    }();
    return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GpsManager* manager = Manager();
    for (size_t i = 0; i < size; ++i) manager->Receiver().FeedByte(data[i]);
    if (manager->LockRead() == 1) {
        GpsSampleSlot slot = manager->Slot();
        (void)slot;
        manager->Unlock();
    }
    manager->ReplayStep();
    platform::AdvanceClock(1000);
    return 0;
}
