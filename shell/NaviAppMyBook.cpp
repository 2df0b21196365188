// The application object's MyBook at the stylus: a tap on one of its places on the map opens
// that place's detail sheet.

#include <memory>
#include <new>

#include "display/ViewState.h"
#include "places/MyBookFile.h"
#include "shell/MyBookSheet.h"
#include "shell/NaviApp.h"

namespace {

// The places are drawn from this level up; below it a tap never opens one.
constexpr int kMyBookFirstLevel = 5;
constexpr LONG kMyBookPickPixels = 12;

}  // namespace

int NaviApp::OpenItemAtStylus() {
    if (!m_view || m_view->Level() < kMyBookFirstLevel) return 0;
    const POINT at = StylusMapPoint();
    const MyBookEntry* entry = m_myBook.FindNear(at.x, at.y, static_cast<int>(m_view->PixelsToMetres(kMyBookPickPixels)));
    if (entry == nullptr) return 0;
    ReleaseCapture();
    std::unique_ptr<MyBookDetail> detail(new (std::nothrow) MyBookDetail());
    if (!detail) return 0;
    m_myBook.ReadDetail(*entry, *detail);
    PlacesContext context = MakePlacesContext();
    ShowMyBookDetailSheet(m_mainWindow, *entry, *detail, context);
    MyBookFile::FreeDetail(*detail);
    return 1;
}
