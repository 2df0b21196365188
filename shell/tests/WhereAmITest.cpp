#include "shell/WhereAmI.h"

#include <gtest/gtest.h>

#include <string>

#include "wstr.h"

namespace {

TEST(WhereAmITest, NavigationViewSaysWhatIsKnownOfTheCar) {
    struct Case {
        NavigationLocation location;
        const char* sentence;
    };
    const Case kCases[] = {
        {{false, false, 'A', true, u"中山路", 0, 0}, "GPS位開啟"},
        {{true, false, 'V', true, u"中山路", 0, 0}, "GPS定位中"},
        {{true, true, 'V', true, u"中山路", 0, 0}, "中山路"},
        {{true, false, 'A', true, u"", 0, 0}, "無名道路"},
        {{true, false, 'A', false, nullptr, 121500000, 25000000}, "東經一二一度三零芬零秒 北緯二五度零芬零秒"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        WCHAR sentence[kLocationSentenceChars];
        NavigationLocationSentence(c.location, sentence, kLocationSentenceChars);
        EXPECT_EQ(Utf16ToUtf8(sentence), c.sentence);
    }
    const std::u16string longName(200, u'路');
    WCHAR sentence[256];
    NavigationLocationSentence({true, false, 'A', true, longName.c_str(), 0, 0}, sentence, 256);
    EXPECT_EQ(WStrLen(sentence), 127u);
}

}  // namespace
