// A ".mb4" style profile: any file loads or is refused without reading past its tables, and a
// view state working from any loaded table stays inside its levels and never divides by zero.

#include <cstddef>
#include <cstdint>

#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "platform/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot() || !fuzzsupport::WriteDeviceFile(u"\\fuzz.mb4", data, size)) return 0;

    static StyleProfile* profile = new StyleProfile;  // large: kept between runs, as the program keeps it
    WCHAR title[33];
    ReadStyleProfileTitle(u"\\fuzz.mb4", title, 32);
    if (!profile->Load(u"\\fuzz.mb4")) return 0;
    for (int t = 0; t < 6; ++t) {
        ViewState view;
        view.SetStyleTable(profile->GetTable(t));
        view.ResetLevels();
        for (int screen : {0, 240}) {
            view.SetScreenSize(screen, screen + 80);
            for (int step = 0; step < 40; ++step) {
                view.StepLevel(step < 20 ? 1 : -1);
                if (!view.CurrentLevelStyle()) continue;
                view.ScaleX10();
                view.HeightScaleX10();
                view.PixelsToMetres(100);
                view.HeightPixelsToMetres(100);
                view.MetresPer40Pixels(view.Level());
            }
            view.FitLevel(5000, 3000);
            view.FitLevel(0, 0);
        }
    }
    return 0;
}
