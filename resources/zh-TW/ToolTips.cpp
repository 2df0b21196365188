// Tooltips of the menu bar's buttons, in the order of the bar: the leading separator has none.

#include "wintypes.h"

namespace {

const WCHAR* const kToolTips[] = {
    nullptr,
    u"搜尋...",
    u"我的地標...",
    u"旅遊電子書...",
    u"路徑規劃...",
    u"開始選單...",
    u"到GPS位置",
};
static_assert(sizeof(kToolTips) / sizeof(kToolTips[0]) == 7, "the menu bar asks for seven tooltips");

}  // namespace

extern "C" __attribute__((visibility("default"))) const WCHAR* const* GetCmdBarToolTip() {
    return kToolTips;
}
