/*
 * Supplies the fixed table of counties, each with a centre in millionths of a degree, a radius in
 * the same unit, a big-city flag and its district names. Each row of the table is one call that
 * scales the decimal degrees to integers and cuts a space-separated string into the district list.
 * The table is built on the first request and then shared read-only, so later calls cost nothing
 * more than returning a reference.
 */
#include "tools/q37-mapgen/TaiwanPlaces.h"

namespace mapgen {

namespace {

// Cuts at the ASCII space only; a full-width space would stay inside a name. The input must be
// non-null and zero-terminated. Order and duplicates are kept, and an empty string gives an empty
// list.
std::vector<std::u16string> Split(const char16_t* names) {
    std::vector<std::u16string> out;
    std::u16string current;
    for (const char16_t* c = names; *c; ++c) {
        if (*c == u' ') {
            // Skips the empty piece that a leading or doubled space would otherwise add as a
            // nameless district.
            if (!current.empty()) {
                out.push_back(current);
            }
            current.clear();
        } else {
            current += *c;
        }
    }
    // The last name has no space after it, so the loop ends with it still in current: "東區 北區 香山區"
    // would lose 香山區 without this step.
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

PlaceCounty County(const char16_t* name, double lon, double lat, double radiusDegrees, bool bigCity,
                   const char16_t* districts) {
    PlaceCounty c;
    c.name = name;
    // The cast truncates, so adding 0.5 first rounds to the nearest unit: 121.53 becomes 121530000
    // even if the product lands a hair below it. This holds for non-negative values only; a
    // western or southern coordinate would round wrongly.
    c.x = static_cast<int32_t>(lon * 1e6 + 0.5);
    c.y = static_cast<int32_t>(lat * 1e6 + 0.5);
    c.radius = static_cast<int32_t>(radiusDegrees * 1e6 + 0.5);
    c.bigCity = bigCity;
    c.districts = Split(districts);
    return c;
}

}  // namespace

// The reference stays valid until static objects are destroyed at exit. District names repeat
// between counties (信義區 is in both 臺北市 and 基隆市), so a district is identified only together with
// its county.
const std::vector<PlaceCounty>& TaiwanCounties() {
    // Initialised once, even if several threads make the first call together. Adjacent literals
    // are joined with nothing between them, so a district string continued on another line needs
    // its trailing space: without it 永和區 and 中和區 would merge into one name.
    static const std::vector<PlaceCounty> counties = {
        County(u"臺北市", 121.5300, 25.0600, 0.075, true,
               u"中正區 大同區 中山區 松山區 大安區 萬華區 信義區 士林區 北投區 內湖區 南港區 文山區"),
        County(u"基隆市", 121.7300, 25.1200, 0.045, false, u"仁愛區 信義區 中正區 中山區 安樂區 暖暖區 七堵區"),
        County(u"新北市", 121.5000, 25.0100, 0.220, true,
               u"萬里區 金山區 板橋區 汐止區 深坑區 石碇區 瑞芳區 平溪區 雙溪區 貢寮區 新店區 坪林區 烏來區 永和區 "
               u"中和區 土城區 三峽區 樹林區 鶯歌區 三重區 新莊區 泰山區 林口區 蘆洲區 五股區 八里區 淡水區 三芝區 "
               u"石門區"),
        County(u"連江縣", 119.9500, 26.1600, 0.060, false, u"南竿鄉 北竿鄉 莒光鄉 東引鄉"),
        County(u"宜蘭縣", 121.7000, 24.6500, 0.200, false,
               u"宜蘭市 頭城鎮 礁溪鄉 壯圍鄉 員山鄉 羅東鎮 三星鄉 大同鄉 五結鄉 冬山鄉 蘇澳鎮 南澳鄉"),
        County(u"新竹市", 120.9700, 24.8000, 0.040, false, u"東區 北區 香山區"),
        County(u"新竹縣", 121.1200, 24.7200, 0.190, false,
               u"竹北市 湖口鄉 新豐鄉 新埔鎮 關西鎮 芎林鄉 寶山鄉 竹東鎮 五峰鄉 橫山鄉 尖石鄉 北埔鄉 峨眉鄉"),
        County(u"桃園市", 121.2600, 24.9300, 0.170, true,
               u"中壢區 平鎮區 龍潭區 楊梅區 新屋區 觀音區 桃園區 龜山區 八德區 大溪區 復興區 大園區 蘆竹區"),
        County(u"苗栗縣", 120.9000, 24.5000, 0.220, false,
               u"竹南鎮 頭份市 三灣鄉 南庄鄉 獅潭鄉 後龍鎮 通霄鎮 苑裡鎮 苗栗市 造橋鄉 頭屋鄉 公館鄉 大湖鄉 泰安鄉 "
               u"銅鑼鄉 三義鄉 西湖鄉 卓蘭鎮"),
        County(u"臺中市", 120.7200, 24.2000, 0.260, true,
               u"中區 東區 南區 西區 北區 北屯區 西屯區 南屯區 太平區 大里區 霧峰區 烏日區 豐原區 后里區 石岡區 "
               u"東勢區 和平區 新社區 潭子區 大雅區 神岡區 大肚區 沙鹿區 龍井區 梧棲區 清水區 大甲區 外埔區 大安區"),
        County(u"彰化縣", 120.4600, 23.9700, 0.190, false,
               u"彰化市 芬園鄉 花壇鄉 秀水鄉 鹿港鎮 福興鄉 線西鄉 和美鎮 伸港鄉 員林市 社頭鄉 永靖鄉 埔心鄉 溪湖鎮 "
               u"大村鄉 埔鹽鄉 田中鎮 北斗鎮 田尾鄉 埤頭鄉 溪州鄉 竹塘鄉 二林鎮 大城鄉 芳苑鄉 二水鄉"),
        County(u"南投縣", 120.9000, 23.8500, 0.300, false,
               u"南投市 中寮鄉 草屯鎮 國姓鄉 埔里鎮 仁愛鄉 名間鄉 集集鎮 水里鄉 魚池鄉 信義鄉 竹山鎮 鹿谷鄉"),
        County(u"嘉義市", 120.4500, 23.4800, 0.030, false, u"東區 西區"),
        County(u"嘉義縣", 120.4500, 23.4300, 0.270, false,
               u"番路鄉 梅山鄉 竹崎鄉 阿里山鄉 中埔鄉 大埔鄉 水上鄉 鹿草鄉 太保市 朴子市 東石鄉 六腳鄉 新港鄉 民雄鄉 "
               u"大林鎮 溪口鄉 義竹鄉 布袋鎮"),
        County(u"雲林縣", 120.4000, 23.7000, 0.190, false,
               u"斗南鎮 大埤鄉 虎尾鎮 土庫鎮 褒忠鄉 東勢鄉 臺西鄉 崙背鄉 麥寮鄉 斗六市 林內鄉 古坑鄉 莿桐鄉 西螺鎮 "
               u"二崙鄉 北港鎮 水林鄉 口湖鄉 四湖鄉 元長鄉"),
        County(u"臺南市", 120.3000, 23.1000, 0.240, true,
               u"中西區 東區 南區 北區 安平區 安南區 永康區 歸仁區 新化區 左鎮區 玉井區 楠西區 南化區 仁德區 關廟區 "
               u"龍崎區 官田區 麻豆區 佳里區 西港區 七股區 將軍區 學甲區 北門區 新營區 後壁區 白河區 東山區 六甲區 "
               u"下營區 柳營區 鹽水區 善化區 大內區 山上區 新市區 安定區"),
        County(u"高雄市", 120.4500, 22.8500, 0.300, true,
               u"新興區 前金區 苓雅區 鹽埕區 鼓山區 旗津區 前鎮區 三民區 楠梓區 小港區 左營區 仁武區 大社區 岡山區 "
               u"路竹區 阿蓮區 田寮區 燕巢區 橋頭區 梓官區 彌陀區 永安區 湖內區 鳳山區 大寮區 林園區 鳥松區 大樹區 "
               u"旗山區 美濃區 六龜區 內門區 杉林區 甲仙區 桃源區 那瑪夏區 茂林區 茄萣區"),
        County(u"屏東縣", 120.6000, 22.4000, 0.300, false,
               u"屏東市 三地門鄉 霧臺鄉 瑪家鄉 九如鄉 里港鄉 高樹鄉 鹽埔鄉 長治鄉 麟洛鄉 竹田鄉 內埔鄉 萬丹鄉 潮州鎮 "
               u"泰武鄉 來義鄉 萬巒鄉 崁頂鄉 新埤鄉 南州鄉 林邊鄉 東港鎮 琉球鄉 佳冬鄉 新園鄉 枋寮鄉 枋山鄉 春日鄉 "
               u"獅子鄉 車城鄉 牡丹鄉 恆春鎮 滿州鄉"),
        County(u"臺東縣", 121.1000, 22.9000, 0.350, false,
               u"臺東市 綠島鄉 蘭嶼鄉 延平鄉 卑南鄉 鹿野鄉 關山鎮 海端鄉 池上鄉 東河鄉 成功鎮 長濱鄉 太麻里鄉 金峰鄉 "
               u"大武鄉 達仁鄉"),
        County(u"花蓮縣", 121.4500, 23.6500, 0.400, false,
               u"花蓮市 新城鄉 秀林鄉 吉安鄉 壽豐鄉 鳳林鎮 光復鄉 豐濱鄉 瑞穗鄉 萬榮鄉 玉里鎮 卓溪鄉 富里鄉"),
        County(u"澎湖縣", 119.5800, 23.5700, 0.120, false, u"馬公市 西嶼鄉 望安鄉 七美鄉 白沙鄉 湖西鄉"),
        County(u"金門縣", 118.3700, 24.4500, 0.080, false, u"金城鎮 金湖鎮 金沙鎮 金寧鄉 烈嶼鄉 烏坵鄉"),
    };
    return counties;
}

}  // namespace mapgen
