// The quick menus' picture buttons: strips of equal frames (normal, pressed, then inactive or
// alternate and alternate pressed), each a rounded face with its words; and the map-file icon
// of the map selection list.

#include <algorithm>
#include <string>
#include <vector>

#include "tools/bitmapgen/Lettering.h"
#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlue{40, 96, 176};
constexpr Colour kGreen{36, 140, 84};
constexpr Colour kOrange{206, 112, 28};
constexpr Colour kNight{44, 52, 96};
constexpr Colour kGrey{150, 150, 150};
constexpr Colour kRed{180, 48, 48};

Colour Scale(Colour c, double f) {
    auto s = [f](uint8_t v) { return static_cast<uint8_t>(std::min(255.0, v * f)); };
    return Colour{s(c.r), s(c.g), s(c.b)};
}

}  // namespace

// One frame: a rounded face (darker and shifted by a pixel when pressed) with one or two lines.
void DrawButtonFrame(Image& image, Lettering& lettering, int frameX, int w, int h, Colour face, bool pressed,
                     const std::string& first, const std::string& second) {
    Painter p(image, frameX, 0, 1.0);
    const double shift = pressed ? 1 : 0;
    p.RoundRect(1, 1, w - 1, h - 1, 8, Scale(face, 0.55));
    p.RoundRect(2 + shift, 2 + shift, w - 2, h - 2, 7, pressed ? Scale(face, 0.75) : face);
    if (!pressed) p.RoundRect(4, 4, w - 4, h / 2.0, 5, Scale(face, 1.18));
    const int size = h >= 60 ? 16 : 14;
    if (second.empty()) {
        lettering.DrawCentred(image, first, frameX + w / 2.0 + shift, h / 2.0 + shift, size, kWhite);
    } else {
        lettering.DrawCentred(image, first, frameX + w / 2.0 + shift, h / 2.0 - size * 0.6 + shift, size, kWhite);
        lettering.DrawCentred(image, second, frameX + w / 2.0 + shift, h / 2.0 + size * 0.7 + shift, size, kWhite);
    }
}

namespace {

struct Face {
    Colour colour;
    std::string first, second;
};

// A strip of normal and pressed frames of each face in turn.
Image Strip(Lettering& lettering, int w, int h, const std::vector<Face>& faces) {
    Image image(w * 2 * static_cast<int>(faces.size()), h, kWhite);
    for (size_t i = 0; i < faces.size(); ++i) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            DrawButtonFrame(image, lettering, static_cast<int>(i * 2 + pressed) * w, w, h, faces[i].colour, pressed == 1,
                            faces[i].first, faces[i].second);
        }
    }
    return image;
}

// A document with a folded corner and a map on it, 32 x 32.
Image MapFileIcon() {
    Image image(32, 32, kWhite);
    Painter p(image, 0, 0, 1.0);
    p.Polygon({{5, 2}, {21, 2}, {27, 8}, {27, 30}, {5, 30}}, Colour{90, 90, 90});
    p.Polygon({{6, 3}, {20.5, 3}, {26, 8.5}, {26, 29}, {6, 29}}, Colour{250, 250, 240});
    p.Polygon({{20.5, 3}, {26, 8.5}, {20.5, 8.5}}, Colour{200, 200, 190});
    p.Rect(8, 11, 24, 27, Colour{190, 225, 170});
    p.Polyline({{8, 22}, {13, 17}, {18, 20}, {24, 13}}, 2, Colour{230, 140, 40});
    p.Line(15, 11, 11, 27, 1.6, Colour{80, 140, 210});
    return image;
}

}  // namespace

std::vector<Picture> QuickMenuPictures() {
    Lettering lettering(true);
    std::vector<Picture> all;
    auto add = [&](int id, const std::string& file, Image image) { all.push_back(Picture{id, file, std::move(image)}); };
    constexpr int kSlotW = 96, kSlotH = 72, kSmallW = 60, kSmallH = 30, kSubW = 72, kSubH = 64;
    add(141, "quickclose.bmp", Strip(lettering, kSmallW, kSmallH, {{kRed, "關閉", ""}}));
    add(142, "quicknext.bmp", Strip(lettering, kSmallW, kSmallH, {{kBlue, "下一頁", ""}}));
    // Home: normal and pressed, then inactive when no home place is kept.
    {
        Image home(kSubW * 3, kSubH, kWhite);
        DrawButtonFrame(home, lettering, 0, kSubW, kSubH, kGreen, false, "回家", "");
        DrawButtonFrame(home, lettering, kSubW, kSubW, kSubH, kGreen, true, "回家", "");
        DrawButtonFrame(home, lettering, 2 * kSubW, kSubW, kSubH, kGrey, false, "回家", "");
        add(143, "quickhome.bmp", std::move(home));
    }
    add(144, "quicksubclose.bmp", Strip(lettering, kSmallW, kSmallH, {{kRed, "關閉", ""}}));
    // The twelve slots, page by page; 163 (mark the position) has an inactive third frame,
    // 165 (day or night style) and 167 (sound) alternate frames.
    const std::vector<std::vector<Face>> slots = {
        {{kBlue, "地圖", "畫面"}},
        {{kGreen, "地點", ""}},
        {{kBlue, "GPS", "狀態"}},
        {{kOrange, "標記", "目前位置"}, {kGrey, "標記", "目前位置"}},
        {{kBlue, "避開", "道路"}},
        {{kOrange, "日間", "模式"}, {kNight, "夜間", "模式"}},
        {{kBlue, "開始", "選單"}},
        {{kGreen, "聲音", "開啟"}, {kGrey, "聲音", "關閉"}},
        {{kBlue, "選擇", "地圖"}},
        {{kRed, "結束", "程式"}},
        {{kBlue, "指北針", ""}},
        {{kGreen, "選項", ""}},
    };
    for (size_t n = 0; n < slots.size(); ++n) {
        Image strip = Strip(lettering, kSlotW, kSlotH, slots[n]);
        if (n == 3) {
            // The inactive face is not pressed: its fourth frame repeats the third.
            DrawButtonFrame(strip, lettering, 3 * kSlotW, kSlotW, kSlotH, kGrey, false, "標記", "目前位置");
        }
        add(160 + static_cast<int>(n), "quickslot" + std::to_string(n) + ".bmp", std::move(strip));
    }
    const std::vector<Face> places = {
        {kBlue, "最近", "目的地"}, {kGreen, "我的", "地標"}, {kOrange, "路徑", "規劃"}, {kBlue, "搜尋", ""}};
    for (size_t n = 0; n < places.size(); ++n) {
        add(174 + static_cast<int>(n), "quickplace" + std::to_string(n) + ".bmp", Strip(lettering, kSubW, kSubH, {places[n]}));
    }
    return all;
}

Image MapFilePicture() { return MapFileIcon(); }

}  // namespace bitmapgen
