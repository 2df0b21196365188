/*
 * Lists the spoken guidance prompts, each as a wave file name with its Chinese sentence and the
 * same sentence in pinyin. Manoeuvre rows are patterns to expand: the start of the pattern picks a
 * group of distance tags, and each tag yields a metric NV_ file and an imperial MI_ file, whose
 * sentence is the distance phrase followed by the action. Fixed event prompts follow as they
 * stand. The tables are constant, so repeated calls give the same list in the same order.
 */
#include "tools/promptgen/PromptTexts.h"

#include <array>

namespace {

// One phrase in two spellings that must say the same. Pinyin syllables carry their tone as a
// digit, 5 being the neutral tone as in zhe5; 一 is written yi4, as it sounds before bai3 or gong1,
// not yi1 as in a dictionary.
struct Words {
    const char* chinese;
    const char* pinyin;
};

// How far ahead a manoeuvre file speaks of, by the name's distance part.
struct Distance {
    const char* tag;  // as in the file names
    // Distance phrases end in a comma, and their pinyin in a comma and a space, because the action
    // is appended with nothing between.
    Words metric;
    // The number stays and only the unit changes: 500 here means 500 feet, and 2K two miles.
    Words imperial;
};

// The first entry doubles as the fallback of DistanceOf, so reordering the rows changes what an
// unlisted tag gets.
constexpr Distance kDistances[] = {
    {"500", {"前方五百公尺，", "qian2 fang1 wu3 bai3 gong1 chi3, "}, {"前方五百英尺，", "qian2 fang1 wu3 bai3 ying1 chi3, "}},
    {"300", {"前方三百公尺，", "qian2 fang1 san1 bai3 gong1 chi3, "}, {"前方三百英尺，", "qian2 fang1 san1 bai3 ying1 chi3, "}},
    {"100", {"前方一百公尺，", "qian2 fang1 yi4 bai3 gong1 chi3, "}, {"前方一百英尺，", "qian2 fang1 yi4 bai3 ying1 chi3, "}},
    {"2K", {"前方兩公里，", "qian2 fang1 liang3 gong1 li3, "}, {"前方兩英里，", "qian2 fang1 liang3 ying1 li3, "}},
    {"1K", {"前方一公里，", "qian2 fang1 yi4 gong1 li3, "}, {"前方一英里，", "qian2 fang1 yi4 ying1 li3, "}},
};

// One manoeuvre: the file name with "%" where the distance tag goes, and what to do there.
struct Maneuver {
    // Needs a "%", since replacing at a position that was not found throws. The second character
    // sets the case of the extension: "u" in Turn_Fast_%_L gives ".wav", "U" in TURN_L_% gives
    // ".WAV".
    const char* pattern;
    Words action;
};

// A row's name also chooses its distances, through the prefix tests in VoicePromptTexts. A new row
// matching none of those prefixes gets 500, 300 and 100.
constexpr Maneuver kManeuvers[] = {
    {"FREEW_IN_%", {"請上高速公路", "qing3 shang4 gao1 su4 gong1 lu4"}},
    {"FREEW_IN_L_%", {"請從左側上高速公路", "qing3 cong2 zuo3 ce4 shang4 gao1 su4 gong1 lu4"}},
    {"FREEW_IN_R_%", {"請從右側上高速公路", "qing3 cong2 you4 ce4 shang4 gao1 su4 gong1 lu4"}},
    {"FREEW_OUT_%", {"請下高速公路", "qing3 xia4 gao1 su4 gong1 lu4"}},
    {"FASTW_IN_%", {"請上快速道路", "qing3 shang4 kuai4 su4 dao4 lu4"}},
    {"FASTW_IN_L_%", {"請從左側上快速道路", "qing3 cong2 zuo3 ce4 shang4 kuai4 su4 dao4 lu4"}},
    {"FASTW_IN_R_%", {"請從右側上快速道路", "qing3 cong2 you4 ce4 shang4 kuai4 su4 dao4 lu4"}},
    {"FASTW_OUT_%", {"請下快速道路", "qing3 xia4 kuai4 su4 dao4 lu4"}},
    {"FASTW_OUT_L_%", {"請從左側下快速道路", "qing3 cong2 zuo3 ce4 xia4 kuai4 su4 dao4 lu4"}},
    {"FASTW_OUT_R_%", {"請從右側下快速道路", "qing3 cong2 you4 ce4 xia4 kuai4 su4 dao4 lu4"}},
    {"TURN_L_%", {"請左轉", "qing3 zuo3 zhuan3"}},
    {"TURN_R_%", {"請右轉", "qing3 you4 zhuan3"}},
    {"UT_L_%", {"請從左側迴轉", "qing3 cong2 zuo3 ce4 hui2 zhuan3"}},
    {"UT_R_%", {"請從右側迴轉", "qing3 cong2 you4 ce4 hui2 zhuan3"}},
    {"WARN_%", {"請小心駕駛", "qing3 xiao3 xin1 jia4 shi3"}},
    {"LEAD_L_%", {"請靠左行駛", "qing3 kao4 zuo3 xing2 shi3"}},
    {"LEAD_R_%", {"請靠右行駛", "qing3 kao4 you4 xing2 shi3"}},
    {"RING_IN_%", {"請進入圓環", "qing3 jin4 ru4 yuan2 huan2"}},
    {"UNDERWAY_IN_%", {"請進入地下道", "qing3 jin4 ru4 di4 xia4 dao4"}},
    {"OVERHEAD_IN_%", {"請上高架道路", "qing3 shang4 gao1 jia4 dao4 lu4"}},
    {"BRIDGE_IN_%", {"請上橋", "qing3 shang4 qiao2"}},
    {"ROAD_IN_%", {"請走平面道路", "qing3 zou3 ping2 mian4 dao4 lu4"}},
    {"RING_OUT_%", {"請離開圓環", "qing3 li2 kai1 yuan2 huan2"}},
    {"IN_FAST_%", {"請走快車道", "qing3 zou3 kuai4 che1 dao4"}},
    {"IN_FAST_%_L", {"請從左側走快車道", "qing3 cong2 zuo3 ce4 zou3 kuai4 che1 dao4"}},
    {"IN_FAST_%_R", {"請從右側走快車道", "qing3 cong2 you4 ce4 zou3 kuai4 che1 dao4"}},
    {"IN_SLOW_%", {"請走慢車道", "qing3 zou3 man4 che1 dao4"}},
    {"IN_SLOW_%_L", {"請從左側走慢車道", "qing3 cong2 zuo3 ce4 zou3 man4 che1 dao4"}},
    {"IN_SLOW_%_R", {"請從右側走慢車道", "qing3 cong2 you4 ce4 zou3 man4 che1 dao4"}},
    {"TUNNEL_IN_%", {"請進入隧道", "qing3 jin4 ru4 sui4 dao4"}},
    {"Turn_Fast_%_L", {"請左轉走快車道", "qing3 zuo3 zhuan3 zou3 kuai4 che1 dao4"}},
    {"Turn_Slow_%_L", {"請左轉走慢車道", "qing3 zuo3 zhuan3 zou3 man4 che1 dao4"}},
    {"Turn_Fast_%_R", {"請右轉走快車道", "qing3 you4 zhuan3 zou3 kuai4 che1 dao4"}},
    {"Turn_Slow_%_R", {"請右轉走慢車道", "qing3 you4 zhuan3 zou3 man4 che1 dao4"}},
};

// The distance tags each manoeuvre's files come with.
constexpr const char* kNearFamilies[] = {"500", "300", "100"};
constexpr const char* kLeaveFamilies[] = {"2K", "1K", "500"};
constexpr const char* kWarnFamilies[] = {"300", "100"};
// Four tags in two unit sets make eight files for each LEAD row.
constexpr const char* kLeadFamilies[] = {"2K", "1K", "300", "100"};

struct EventText {
    const char* fileName;
    Words words;
};

// These names are complete: no prefix, tag or extension is added, and there is no imperial twin,
// so distances in the words stay metric.
constexpr EventText kEvents[] = {
    {"GPSON.wav", {"衛星定位已啟動", "wei4 xing1 ding4 wei4 yi3 qi3 dong4"}},
    {"GPSSTART.wav", {"導航系統啟動", "dao3 hang2 xi4 tong3 qi3 dong4"}},
    {"SafetySpeed.wav", {"您已超速，請減速慢行", "nin2 yi3 chao1 su4, qing3 jian3 su4 man4 xing2"}},
    {"POIappr.wav", {"即將接近您的最愛地點", "ji2 jiang1 jie1 jin4 nin2 de5 zui4 ai4 di4 dian3"}},
    {"TARappr.wav", {"您已抵達目的地，語音導航結束", "nin2 yi3 di3 da2 mu4 di4 di4, yu3 yin1 dao3 hang2 jie2 shu4"}},
    {"AwayRou1.wav", {"您已偏離路線", "nin2 yi3 pian1 li2 lu4 xian4"}},
    {"AwayRou2.wav", {"重新規劃路線，請稍候", "chong2 xin1 gui1 hua4 lu4 xian4, qing3 shao1 hou4"}},
    {"SPC37.wav", {"前方三百公尺有測速照相", "qian2 fang1 san1 bai3 gong1 chi3 you3 ce4 su4 zhao4 xiang4"}},
    {"SPC37_N.wav", {"北上方向有測速照相", "bei3 shang4 fang1 xiang4 you3 ce4 su4 zhao4 xiang4"}},
    {"SPC37_S.wav", {"南下方向有測速照相", "nan2 xia4 fang1 xiang4 you3 ce4 su4 zhao4 xiang4"}},
    {"SPC37_A.wav", {"前方五百公尺有測速照相", "qian2 fang1 wu3 bai3 gong1 chi3 you3 ce4 su4 zhao4 xiang4"}},
    {"HW_RestArea_2K.wav", {"前方兩公里有服務區", "qian2 fang1 liang3 gong1 li3 you3 fu2 wu4 qu1"}},
    {"HW_Toll_2K.wav", {"前方兩公里有收費站", "qian2 fang1 liang3 gong1 li3 you3 shou1 fei4 zhan4"}},
    {"NV_AND.wav", {"接著", "jie1 zhe5"}},
};

// The result refers into the constant table, so it stays valid after the call. Each tag in the
// family arrays has an entry there.
const Distance& DistanceOf(const std::string& tag) {
    for (const Distance& d : kDistances) {
        if (tag == d.tag) return d;
    }
    return kDistances[0];
}

// Appends two prompts for each tag, metric before imperial. TURN_L_% with tag 500 gives
// NV_TURN_L_500.WAV, "前方五百公尺，請左轉", and MI_TURN_L_500.WAV, "前方五百英尺，請左轉".
template <size_t N>
void AddFamily(std::vector<PromptText>& out, const Maneuver& m, const std::array<const char*, N>& tags) {
    for (const char* tag : tags) {
        const Distance& distance = DistanceOf(tag);
        std::string name = m.pattern;
        // The tag goes in where the mark stands, which may be mid-name: IN_FAST_%_L becomes
        // IN_FAST_500_L.
        name.replace(name.find('%'), 1, tag);
        // The two sets differ only in their prefix and units; the mixed-case names end in
        // ".wav" as they are listed, the others in ".WAV".
        const std::string extension = (name[1] >= 'a' && name[1] <= 'z') ? ".wav" : ".WAV";
        out.push_back({"NV_" + name + extension, std::string(distance.metric.chinese) + m.action.chinese,
                       std::string(distance.metric.pinyin) + m.action.pinyin});
        out.push_back({"MI_" + name + extension, std::string(distance.imperial.chinese) + m.action.chinese,
                       std::string(distance.imperial.pinyin) + m.action.pinyin});
    }
}

}  // namespace

std::vector<PromptText> VoicePromptTexts() {
    std::vector<PromptText> out;
    for (const Maneuver& m : kManeuvers) {
        const std::string pattern = m.pattern;
        // Testing only the start lets FASTW_OUT cover its _L and _R rows too, while the FREEW_IN
        // and FASTW_IN rows fall through to the near distances.
        if (pattern.starts_with("FREEW_OUT") || pattern.starts_with("FASTW_OUT")) {
            AddFamily(out, m, std::to_array(kLeaveFamilies));
        } else if (pattern.starts_with("WARN")) {
            AddFamily(out, m, std::to_array(kWarnFamilies));
        } else if (pattern.starts_with("LEAD")) {
            AddFamily(out, m, std::to_array(kLeadFamilies));
        } else {
            AddFamily(out, m, std::to_array(kNearFamilies));
        }
    }
    for (const EventText& e : kEvents) out.push_back({e.fileName, e.words.chinese, e.words.pinyin});
    return out;
}
