/*
 * Runs the options property sheet, whose pages load their controls from the registry and write the
 * choices back. One shared message handler passes dialog messages on to each page's Fill,
 * OnCommand, OnVScroll, Apply and OnDestroy, while tables tie check boxes and combos to registry
 * values. Most settings are written when the sheet is applied, but speed limits are stored as
 * their text changes and the POI layer choice when its page is destroyed. Run keeps the page
 * objects on its stack for as long as the modal sheet is open.
 */
#include "shell/OptionsSheet.h"

#include <functional>

#include "display/DeviceHelpers.h"
#include "display/DrawHelpers.h"
#include "engine/MapDatabase.h"
#include "settings/RegistryAccess.h"
#include "shell/LibraryDialog.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr UINT kOptionsSheetFlags = 0x2308;   // PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_MAXIMIZE | 0x200
// The common controls version that the sheet callback answers with when asked.
constexpr LRESULT kControlsVersion = 0x20C;
// Registry texts: a language name is read with 63 bytes; folder names with 256.
constexpr DWORD kLangNameBytes = 63;
// Combo texts including the terminator: EntryText reads entries of up to 63 characters.
constexpr size_t kEntryChars = 64;
constexpr size_t kSubkeyChars = 32;
// In bytes, so the buffers declared from it hold 128 characters.
constexpr DWORD kVoiceFolderBytes = 256;
constexpr DWORD kMaxSpeedLimit = 240;

// General page.
constexpr int kSystemLanguage = 1042;
constexpr int kMeasureUnit = 1043;
constexpr int kZoomControlSide = 1047;
constexpr int kGridFormat = 1048;
constexpr int kVoiceCommandKey = 1049;
// Map and GPS page.
constexpr int kCorrectionLength = 1085;
constexpr int kPositionIcon = 1084;
constexpr int kSensitivity = 1086;
constexpr int kFacilitySpin = 1094;
constexpr int kFacilityText = 1091;
// Voice page.
constexpr int kRoadClassCombo = 1044;
constexpr int kSpeedSpin = 1061;
constexpr int kSpeedText = 1062;
// The same number as the system language combo on the general page. Controls are looked up within
// one page's dialog, so ids need to be unique only there.
constexpr int kVoiceLanguage = 1042;
// POI layers page.
constexpr int kAllLayers = 1208;
constexpr int kChosenLayers = 1210;
constexpr int kLayerList = 1006;

// Ties one check box to one registry value; FillCheck and WriteCheck work from these rows, so a
// plain on/off option needs only a new row.
struct CheckBoxValue {
    int control;
    const WCHAR* keyPath;
    const WCHAR* name;
};
constexpr CheckBoxValue kGeneralChecks[] = {
    {1092, kOptionKeyPath, u"EnableWaveVolumeCtrl"},
    {1082, kOptionKeyPath, u"SwitchDNProfileBySun"},
    {1085, kOptionKeyPath, u"VoiceNext2Turn"},
    {1207, kOptionKeyPath, u"UpdateSystemTimeByGPS"},
};
constexpr CheckBoxValue kMapGpsChecks[] = {
    {1039, kOptionKeyPath, u"GPSAutoScale"},
    {1041, kOptionKeyPath, u"ShowCrossingInfo"},
    {1046, kOptionKeyPath, u"RampPlacard"},
    {1045, kOptionKeyPath, u"GlueyRouting"},
};
// Checked when the value is 0: the boxes say which distances are spoken.
constexpr CheckBoxValue kVoiceDistanceChecks[] = {
    {1070, kOptionKeyPath, u"DisableVoiceDistF"},
    {1072, kOptionKeyPath, u"DisableVoiceDistM"},
    {1074, kOptionKeyPath, u"DisableVoiceDistN"},
};
// Kept apart from the distance boxes because it is checked when its value is above 0, while theirs
// are checked at 0.
constexpr CheckBoxValue kSpeedAlarmCheck{1067, kOptionKeyPath, u"PlayPOI_SpeedAlarm"};

// A combo whose value is the index of its entry; the entries are consecutive strings.
struct IndexCombo {
    int control;
    const WCHAR* keyPath;
    const WCHAR* name;
    UINT firstString;
    int count;
};
// Entry i shows string firstString + i: MeasureUnit 0 is string 40056 and 1 is 40057. The value
// names must stay exactly as spelled, "VioceCmdHBIndex" included, or settings already stored under
// them are no longer found.
constexpr IndexCombo kGeneralCombos[] = {
    {kMeasureUnit, kOptionKeyPath, u"MeasureUnit", 40056, 2},
    {kZoomControlSide, kOptionKeyPath, u"ZoomCtrlOutPos", 40063, 3},
    {kGridFormat, kOptionKeyPath, u"GridLoLaFormat", 40155, 3},
    {kVoiceCommandKey, kOptionKeyPath, u"VioceCmdHBIndex", 41361, 4},
};
constexpr IndexCombo kPositionIconCombo{kPositionIcon, kOptionKeyPath, u"GPSPositionIcon", 41393, 3};

LRESULT Send(HWND page, int control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageW(page, control, message, wParam, lParam);
}

void AddString(HWND page, int control, const WCHAR* text) {
    Send(page, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void AddResString(HWND page, int control, UINT id) {
    WCHAR text[kEntryChars] = {};
    LoadResString(id, text, static_cast<int>(kEntryChars));
    AddString(page, control, text);
}

// CB_GETCURSEL gives -1 when nothing is selected, and the Apply methods test for that.
int Selection(HWND page, int control) { return static_cast<int>(Send(page, control, CB_GETCURSEL)); }

void FillCheck(HWND page, RegistryKey& registry, const CheckBoxValue& box, bool checkedWhenZero) {
    const DWORD value = ReadRegDword(registry, box.keyPath, box.name);
    // Read as a signed number: a stored 0xFFFFFFFF is -1 and leaves the box unchecked.
    const bool checked = checkedWhenZero ? value == 0 : static_cast<LONG>(value) > 0;
    CheckDlgButton(page, box.control, checked ? BST_CHECKED : BST_UNCHECKED);
}

void WriteCheck(HWND page, RegistryKey& registry, const CheckBoxValue& box, bool checkedWhenZero) {
    const bool checked = IsDlgButtonChecked(page, box.control) == BST_CHECKED;
    // The comparison turns the value round for inverted boxes: a checked ordinary box writes 1, a
    // checked inverted box 0 and an unchecked inverted box 1.
    WriteRegDword(registry, box.keyPath, box.name, checked != checkedWhenZero ? 1 : 0);
}

void FillIndexCombo(HWND page, RegistryKey& registry, const IndexCombo& combo) {
    // The position of an entry is the stored value, so the combo must start empty and must not
    // sort its entries.
    for (int i = 0; i < combo.count; ++i) AddResString(page, combo.control, combo.firstString + static_cast<UINT>(i));
    // A stored index outside the entries leaves the combo without a selection.
    Send(page, combo.control, CB_SETCURSEL, ReadRegDword(registry, combo.keyPath, combo.name));
}

// Nothing is chosen only when the stored index had no entry: the stored value then stays.
void WriteIndexCombo(HWND page, RegistryKey& registry, const IndexCombo& combo) {
    const int chosen = Selection(page, combo.control);
    if (chosen >= 0) WriteRegDword(registry, combo.keyPath, combo.name, static_cast<DWORD>(chosen));
}

void SetNumberText(HWND page, int control, int number) {
    WCHAR text[16] = {};
    WFormat(text, 16, u"%d", number);
    SetDlgItemTextW(page, control, text);
}

// The number of a text: true when it begins with one (after blanks and a sign).
bool ReadNumber(const WCHAR* text, long& number) {
    const WCHAR* end = nullptr;
    number = WStrToLong(text, &end);
    // Parsing must have moved on and stopped right after a digit, so blanks or a lone sign do not
    // count as a number.
    return end != nullptr && end != text && (end[-1] >= u'0' && end[-1] <= u'9');
}

// The text of combo entry `entry`; empty when it does not fit.
void EntryText(HWND page, int control, int entry, WCHAR (&text)[kEntryChars]) {
    text[0] = 0;
    // The reported length leaves out the terminator: 63 characters fit the buffer of 64, a longer
    // entry leaves the text empty.
    if (Send(page, control, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry)) < static_cast<LRESULT>(kEntryChars)) {
        Send(page, control, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text));
    }
}

// Hands every subkey of the key (under HKEY_LOCAL_MACHINE) to `visit` in enumeration order, with
// its index, its name and the subkey opened for reading (not open when that failed), until
// `visit` returns false. Nothing when the key cannot be opened.
void ForEachSubkey(const WCHAR* keyPath, const std::function<bool(DWORD, const WCHAR*, RegistryKey&)>& visit) {
    RegistryKey parent;
    if (parent.Open(HKEY_LOCAL_MACHINE, keyPath) != ERROR_SUCCESS) return;
    WCHAR name[kSubkeyChars] = {};
    // The first failed enumeration ends the loop, whatever the reason. `visit` must not add or
    // delete subkeys, since that would shift the indexes.
    for (DWORD i = 0; parent.EnumSubkey(i, name, kSubkeyChars) == ERROR_SUCCESS; ++i) {
        // A new key object for each pass; it is valid only during the call of `visit`, which must
        // not keep a reference to it.
        RegistryKey subkey;
        subkey.Open(parent.Handle(), name);
        if (!visit(i, name, subkey)) return;
    }
}

// A Multilingual subkey's "LangName" and "CodePage" (empty and 0 when missing).
void ReadLanguage(const RegistryKey& language, WCHAR (&name)[kSubkeyChars], DWORD& codePage) {
    // Cleared before the queries, so a value left over from the previous language cannot pass for
    // this one's.
    name[0] = 0;
    codePage = 0;
    if (!language.IsOpen()) return;
    // 63 bytes are at most 31 whole characters, which stays inside the 32-character buffer.
    DWORD bytes = kLangNameBytes;
    language.QueryString(name, u"LangName", bytes);
    language.QueryDword(codePage, u"CodePage");
}

// An InstVoice subkey's folder, its default value (empty when missing).
void ReadVoiceFolder(const RegistryKey& voice, WCHAR (&folder)[kVoiceFolderBytes / sizeof(WCHAR)]) {
    folder[0] = 0;
    DWORD bytes = kVoiceFolderBytes;
    // A null value name asks for the key's default value.
    if (voice.IsOpen()) voice.QueryString(folder, nullptr, bytes);
}

void SetSpin(HWND page, int spin, int lower, int upper, int position) {
    // The up-down control takes the upper bound in the low word. The range must be set before the
    // position, because a position outside the range is clipped: 5 in a range of 0 to 3 becomes 3.
    Send(page, spin, UDM_SETRANGE, 0, MAKELONG(upper, lower));
    Send(page, spin, UDM_SETPOS, 0, MAKELONG(position, 0));
}

}  // namespace

// Reads a speed limit and clips it to 0 to 240: "300" gives 240 and "-5" gives 0. Without a number
// it returns false and leaves `kmh` as it was, so a caller can keep the stored limit.
bool ParseSpeedLimit(const WCHAR* text, DWORD& kmh) {
    long number = 0;
    if (text == nullptr || !ReadNumber(text, number)) return false;
    if (number < 0) number = 0;
    if (number > static_cast<long>(kMaxSpeedLimit)) number = kMaxSpeedLimit;
    kmh = static_cast<DWORD>(number);
    return true;
}

// ---- Every page -------------------------------------------------------------------------------

LRESULT OptionsPage::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Stored before Fill, because the pages reach all their controls through it.
            m_page = window;
            InitFullScreenDialog(window, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, false);
            Fill();
            return TRUE;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // The 0 returned below tells the sheet that the page accepts the apply, so the sheet
            // may close.
            if (header != nullptr && header->code == PSN_APPLY) Apply();
            return 0;
        }
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_VSCROLL:
            // For an up-down control lParam is its window, which the pages compare with their own
            // spin.
            OnVScroll(reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_DESTROY:
            // A parent gets WM_DESTROY before its children are destroyed, so the controls can
            // still be read in OnDestroy.
            OnDestroy();
            return 0;
        default:
            return 0;
    }
}

void OptionsPage::Paint() {
    PAINTSTRUCT paint{};
    // BeginPaint marks the area as painted; without it and its EndPaint, WM_PAINT would keep
    // coming.
    HDC dc = BeginPaint(m_page, &paint);
    RECT box{};
    GetClientRect(m_page, &box);
    WCHAR title[kEntryChars] = {};
    LoadResString(m_titleBoxString, title, static_cast<int>(kEntryChars));
    DrawTitleBox(dc, box, title, nullptr);
    EndPaint(m_page, &paint);
}

// ---- General ----------------------------------------------------------------------------------

void GeneralOptionsPage::Fill() {
    // Languages: entry 0 is the system's code page, then one entry per Multilingual subkey.
    AddResString(m_page, kSystemLanguage, 40047);
    const DWORD codePage = ReadRegDword(m_registry, kOptionKeyPath, u"SystemLang");
    // Entry 0, the system's code page, stays selected when no language has the stored code page.
    int shown = 0;
    ForEachSubkey(kMultilingualKeyPath, [&](DWORD index, const WCHAR*, RegistryKey& language) {
        WCHAR name[kSubkeyChars] = {};
        DWORD languageCode = 0;
        ReadLanguage(language, name, languageCode);
        // Added even when the name is empty, so that subkey index and combo entry stay exactly one
        // apart.
        AddString(m_page, kSystemLanguage, name);
        // Subkey 2 is entry 3. When several languages share the code page, the last one is shown.
        if (languageCode == codePage) shown = static_cast<int>(index) + 1;
        return true;
    });
    Send(m_page, kSystemLanguage, CB_SETCURSEL, static_cast<WPARAM>(shown));

    for (const IndexCombo& combo : kGeneralCombos) FillIndexCombo(m_page, m_registry, combo);
    // The combo is disabled on this model but has been filled, so Apply writes its value back
    // unchanged.
    if (IsIpaqHw69()) EnableWindow(GetDlgItem(m_page, kVoiceCommandKey), FALSE);
    for (const CheckBoxValue& box : kGeneralChecks) FillCheck(m_page, m_registry, box, false);
}

void GeneralOptionsPage::Apply() {
    const int chosen = Selection(m_page, kSystemLanguage);
    // A selection of -1 matches neither branch and leaves the stored language alone.
    if (chosen == 0) {
        WriteRegDword(m_registry, kOptionKeyPath, u"SystemLang", 0);
    } else if (chosen > 0) {
        WCHAR entry[kEntryChars] = {};
        EntryText(m_page, kSystemLanguage, chosen, entry);
        // The subkeys are enumerated again and the chosen one is found by its displayed name. The
        // first match is stored and ends the search; with no match the old code page stays.
        ForEachSubkey(kMultilingualKeyPath, [&](DWORD, const WCHAR*, RegistryKey& language) {
            WCHAR name[kSubkeyChars] = {};
            DWORD languageCode = 0;
            ReadLanguage(language, name, languageCode);
            // Returning true goes on to the next subkey.
            if (!language.IsOpen() || WStrCmp(name, entry) != 0) return true;
            WriteRegDword(m_registry, kOptionKeyPath, u"SystemLang", languageCode);
            return false;
        });
    }
    for (const IndexCombo& combo : kGeneralCombos) WriteIndexCombo(m_page, m_registry, combo);
    for (const CheckBoxValue& box : kGeneralChecks) WriteCheck(m_page, m_registry, box, false);
}

// ---- Map and GPS ------------------------------------------------------------------------------

void MapGpsOptionsPage::Fill() {
    for (const CheckBoxValue& box : kMapGpsChecks) FillCheck(m_page, m_registry, box, false);

    const DWORD length = ReadRegDword(m_registry, kOptionKeyPath, u"GPSModifiedLength");
    for (size_t i = 0; i < kCorrectionLengths.size(); ++i) {
        WCHAR text[16] = {};
        WFormat(text, 16, u"%d m", kCorrectionLengths[i]);
        AddString(m_page, kCorrectionLength, text);
        // A stored length that is not in the list leaves the combo without a selection, and Apply
        // then writes 60.
        if (static_cast<DWORD>(kCorrectionLengths[i]) == length) {
            Send(m_page, kCorrectionLength, CB_SETCURSEL, i);
        }
    }

    FillIndexCombo(m_page, m_registry, kPositionIconCombo);

    const DWORD sensitivity = ReadRegDword(m_registry, kGpsKeyPath, u"Sensitivity");
    // A stored speed that is not in the table shows the last entry, so the next Apply stores that
    // entry's speed.
    size_t shown = kSensitivitySpeeds.size() - 1;
    for (size_t i = 0; i < kSensitivitySpeeds.size(); ++i) {
        AddResString(m_page, kSensitivity, 41386 + static_cast<UINT>(i));
        if (static_cast<DWORD>(kSensitivitySpeeds[i]) == sensitivity) shown = i;
    }
    Send(m_page, kSensitivity, CB_SETCURSEL, shown);

    const int facilities = static_cast<int>(ReadRegDword(m_registry, kOptionKeyPath, u"ShowTWHWInfoObj"));
    // Both stages step by 1, so holding the arrow down does not make the number jump.
    UDACCEL steps[2] = {{0, 1}, {1, 1}};
    Send(m_page, kFacilitySpin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(steps));
    SetSpin(m_page, kFacilitySpin, 0, 3, facilities);
    // The number is read back from the spin rather than taken from the registry, so the text shows
    // the value after clipping to 0 to 3. LOWORD drops the error flag in the high word.
    SetNumberText(m_page, kFacilityText, static_cast<int>(LOWORD(Send(m_page, kFacilitySpin, UDM_GETPOS))));
}

void MapGpsOptionsPage::OnVScroll(HWND control) {
    if (control != GetDlgItem(m_page, kFacilitySpin)) return;
    SetNumberText(m_page, kFacilityText, static_cast<int>(LOWORD(Send(m_page, kFacilitySpin, UDM_GETPOS))));
}

void MapGpsOptionsPage::Apply() {
    for (const CheckBoxValue& box : kMapGpsChecks) WriteCheck(m_page, m_registry, box, false);

    const int length = Selection(m_page, kCorrectionLength);
    // Without a valid selection, 60 metres is stored.
    const int metres = length >= 0 && length < static_cast<int>(kCorrectionLengths.size()) ? kCorrectionLengths[size_t(length)] : 60;
    WriteRegDword(m_registry, kOptionKeyPath, u"GPSModifiedLength", static_cast<DWORD>(metres));

    WriteIndexCombo(m_page, m_registry, kPositionIconCombo);

    const int sensitivity = Selection(m_page, kSensitivity);
    // Unlike the correction length, an invalid selection here writes nothing.
    if (sensitivity >= 0 && sensitivity < static_cast<int>(kSensitivitySpeeds.size())) {
        WriteRegDword(m_registry, kGpsKeyPath, u"Sensitivity", static_cast<DWORD>(kSensitivitySpeeds[size_t(sensitivity)]));
    }

    WCHAR text[16] = {};
    GetDlgItemTextW(m_page, kFacilityText, text, 16);
    long facilities = 0;
    // The text box decides, not the spin; a text without a number leaves the stored value as it
    // was.
    if (ReadNumber(text, facilities)) {
        WriteRegDword(m_registry, kOptionKeyPath, u"ShowTWHWInfoObj", static_cast<DWORD>(facilities));
    }
}

// ---- Voice ------------------------------------------------------------------------------------

void VoiceOptionsPage::Fill() {
    // Road classes: each entry keeps its class, so two layers of one name stay apart.
    const int layers = m_map != nullptr ? m_map->SectionCount(1) : 0;
    // Classes stop at 254 because m_roadClass is a byte in which 255 means that no class is
    // chosen.
    for (int i = 0; i < layers && i < 255; ++i) {
        if (!m_map->IsRoadClass(i)) continue;
        const WCHAR* name = m_map->SectionName(1, i);
        const LRESULT entry = Send(m_page, kRoadClassCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name != nullptr ? name : u""));
        // Layers that are not roads are skipped, so an entry's position is not its class number;
        // ShowSpeedLimit reads the class from here.
        if (entry >= 0) Send(m_page, kRoadClassCombo, CB_SETITEMDATA, static_cast<WPARAM>(entry), i);
    }
    // Selecting by message sends no CBN_SELCHANGE, so ShowSpeedLimit is called directly below.
    // With no entries the selection fails, and that method disables the controls.
    Send(m_page, kRoadClassCombo, CB_SETCURSEL, 0);

    // One press of an arrow changes the limit by 5.
    UDACCEL step{0, 5};
    Send(m_page, kSpeedSpin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
    Send(m_page, kSpeedSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(m_page, kSpeedText)));
    ShowSpeedLimit();

    FillVoiceLanguages();

    FillCheck(m_page, m_registry, kSpeedAlarmCheck, false);
    for (const CheckBoxValue& box : kVoiceDistanceChecks) FillCheck(m_page, m_registry, box, true);
}

void VoiceOptionsPage::FillVoiceLanguages() {
    // Entries 0 and 1 must stay in this order, because their positions are the stored VoiceLang
    // values 0 and 1.
    AddResString(m_page, kVoiceLanguage, 41390);
    AddResString(m_page, kVoiceLanguage, 41389);
    const DWORD language = ReadRegDword(m_registry, kOptionKeyPath, u"VoiceLang");
    WCHAR verbalPath[kVoiceFolderBytes / sizeof(WCHAR)] = {};
    ReadRegString(m_registry, kOptionKeyPath, u"VerbalPath", verbalPath, sizeof verbalPath);
    // Values above 1 stand for an installed voice, which is looked up below by its folder; entry 0
    // is shown when no folder matches.
    int shown = language <= 1 ? static_cast<int>(language) : 0;
    ForEachSubkey(kInstVoiceKeyPath, [&](DWORD index, const WCHAR* name, RegistryKey& voice) {
        AddString(m_page, kVoiceLanguage, name);
        // Each voice is still added to the combo, but the folder comparison stops once a match is
        // found, so the first match wins. Subkey 0 is entry 2, after the two fixed entries.
        if (language <= 1 || shown != 0) return true;
        WCHAR folder[kVoiceFolderBytes / sizeof(WCHAR)] = {};
        ReadVoiceFolder(voice, folder);
        // The voice whose folder is the stored one, by its own entry: a name that merely
        // begins another's is not that voice.
        if (folder[0] != 0 && WStrICmp(folder, verbalPath) == 0) shown = static_cast<int>(index) + 2;
        return true;
    });
    Send(m_page, kVoiceLanguage, CB_SETCURSEL, static_cast<WPARAM>(shown));
}

void VoiceOptionsPage::ShowSpeedLimit() {
    const int entry = Selection(m_page, kRoadClassCombo);
    HWND spin = GetDlgItem(m_page, kSpeedSpin);
    HWND text = GetDlgItem(m_page, kSpeedText);
    // Setting the text sends EN_CHANGE at once. Without this flag, showing a class's limit would
    // also write it back to the registry.
    m_settingText = true;
    if (entry < 0) {
        // No road layers (or no map): nothing to show or to change.
        m_roadClass = 255;
        SetDlgItemTextW(m_page, kSpeedText, u"");
        EnableWindow(spin, FALSE);
        EnableWindow(text, FALSE);
    } else {
        // The class is taken before the limit is read and is the one to which later edits are
        // written.
        m_roadClass = static_cast<BYTE>(Send(m_page, kRoadClassCombo, CB_GETITEMDATA, static_cast<WPARAM>(entry)));
        DWORD limit = ReadNaviSpeedLimit(m_registry, m_roadClass);
        // Only the displayed number is clipped; the stored limit changes when the text is next
        // edited.
        if (limit > kMaxSpeedLimit) limit = kMaxSpeedLimit;
        EnableWindow(spin, TRUE);
        EnableWindow(text, TRUE);
        SetSpin(m_page, kSpeedSpin, 0, static_cast<int>(kMaxSpeedLimit), static_cast<int>(limit));
        SetNumberText(m_page, kSpeedText, static_cast<int>(limit));
    }
    m_settingText = false;
}

void VoiceOptionsPage::WriteSpeedLimitFromText() {
    // Ignores changes made by ShowSpeedLimit itself, and all changes while no road class is
    // chosen.
    if (m_settingText || m_roadClass == 255) return;
    WCHAR text[16] = {};
    GetDlgItemTextW(m_page, kSpeedText, text, 16);
    DWORD kmh = 0;
    // Runs for each change of the text, so typing "90" stores 9 and then 90. A box emptied while
    // typing has no number and leaves the last stored limit.
    if (ParseSpeedLimit(text, kmh)) WriteNaviSpeedLimit(m_registry, m_roadClass, kmh);
}

void VoiceOptionsPage::OnCommand(int control, int notification) {
    if (control == kRoadClassCombo && notification == CBN_SELCHANGE) {
        // Loads the limit of the newly chosen class; the previous class's limit was stored while
        // it was edited.
        ShowSpeedLimit();
    } else if (control == kSpeedText && notification == EN_CHANGE) {
        WriteSpeedLimitFromText();
    }
}

void VoiceOptionsPage::OnVScroll(HWND control) {
    if (control != GetDlgItem(m_page, kSpeedSpin) || m_roadClass == 255) return;
    // Setting the text sends EN_CHANGE, which writes the limit.
    SetNumberText(m_page, kSpeedText, static_cast<int>(LOWORD(Send(m_page, kSpeedSpin, UDM_GETPOS))));
}

void VoiceOptionsPage::Apply() {
    const int chosen = Selection(m_page, kVoiceLanguage);
    // One of the two fixed voices: the entry's position is the value, and the stored folder is
    // cleared.
    if (chosen == 0 || chosen == 1) {
        WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", static_cast<DWORD>(chosen));
        WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"");
    } else if (chosen > 1) {
        // 255 marks an installed voice; FillVoiceLanguages treats any value above 1 this way and
        // finds the voice by VerbalPath, so the two values belong together.
        WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", 255);
        WCHAR entry[kEntryChars] = {};
        EntryText(m_page, kVoiceLanguage, chosen, entry);
        ForEachSubkey(kInstVoiceKeyPath, [&](DWORD, const WCHAR* name, RegistryKey& voice) {
            // The combo lists subkey names, so the name leads back to the voice; case is ignored.
            if (WStrICmp(name, entry) != 0) return true;
            WCHAR folder[kVoiceFolderBytes / sizeof(WCHAR)] = {};
            ReadVoiceFolder(voice, folder);
            WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", folder);
            return false;
        });
    }
    WriteCheck(m_page, m_registry, kSpeedAlarmCheck, false);
    // The `true` must match the one in Fill, or the boxes would be stored the wrong way round.
    for (const CheckBoxValue& box : kVoiceDistanceChecks) WriteCheck(m_page, m_registry, box, true);
}

// ---- POI layers -------------------------------------------------------------------------------

void PoiLayerOptionsPage::Fill() {
    HWND list = GetDlgItem(m_page, kLayerList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    m_list.m_hWnd = list;
    // A report-style list shows its items only once it has a column.
    m_list.InsertColumn(0, 200, u"");

    BYTE chosen[kPoiLayerCount] = {};
    ReadPoiLayerDefine(m_registry, chosen);
    // The stored choice has a byte for the first 64 tables only.
    const int tables = m_map != nullptr ? m_map->SectionCount(0) : 0;
    int row = 0;
    for (int table = 0; table < tables && table < kPoiLayerCount; ++table) {
        // Disabled tables get no row, so a row's number is not its table number; lParam carries
        // the table for OnDestroy.
        if (!m_map->PoiTableEnabled(table)) continue;
        const WCHAR* name = m_map->SectionName(0, table);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(name != nullptr ? name : u"");
        item.lParam = table;
        // The list returns where it put the item; the check state below goes to that index, not to
        // the requested one.
        const int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        if (index < 0) continue;
        LVITEMW state{};
        state.mask = LVIF_STATE;
        state.iItem = index;
        state.stateMask = LVIS_STATEIMAGEMASK;
        // State image 2 is a checked box and 1 an unchecked one. It is set after the insertion,
        // because the check box style gives each new item its own initial state.
        state.state = INDEXTOSTATEIMAGEMASK(chosen[table] == 1 ? 2 : 1);
        SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&state));
        ++row;
    }
    // Every stored value other than 1 counts as all layers.
    ChooseLayers(ReadRegDword(m_registry, kOptionKeyPath, u"POILayerPrefer") == 1 ? 1 : 0);
}

// Keeps the two buttons, the remembered choice and the list's enabled state in step. The list can
// be changed only when chosen layers apply.
void PoiLayerOptionsPage::ChooseLayers(BYTE choice) {
    m_layerChoice = choice;
    CheckDlgButton(m_page, kAllLayers, choice == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_page, kChosenLayers, choice == 1 ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(m_page, kLayerList), choice == 1 ? TRUE : FALSE);
}

void PoiLayerOptionsPage::OnCommand(int control, int notification) {
    if (notification != BN_CLICKED) return;
    if (control == kAllLayers) ChooseLayers(0);
    if (control == kChosenLayers) ChooseLayers(1);
}

void PoiLayerOptionsPage::OnDestroy() {
    // The remembered choice is written here because this page's settings do not go through Apply.
    WriteRegDword(m_registry, kOptionKeyPath, u"POILayerPrefer", m_layerChoice);
    // With all layers shown the table choice is not written, so an earlier selection is there
    // again when the user returns to it.
    if (m_layerChoice != 1) return;
    // Starts zeroed, so a table without a row in the list is stored as not chosen.
    BYTE chosen[kPoiLayerCount] = {};
    HWND list = GetDlgItem(m_page, kLayerList);
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) continue;
        // The table number indexes the array, so anything outside it is skipped.
        if (item.lParam < 0 || item.lParam >= kPoiLayerCount) continue;
        const UINT state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
        // The state image number sits in bits 12 to 15: 0x2000 gives image 2 and stores 1, 0x1000
        // gives image 1 and stores 0. No image also stores 0.
        const int image = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
        chosen[item.lParam] = static_cast<BYTE>(image > 0 ? image - 1 : 0);
    }
    WritePoiLayerDefine(m_registry, chosen);
}

// ---- The pages that are never shown -----------------------------------------------------------

LRESULT GreetingOptionsPage::HandleMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT TrafficOptionsPage::HandleMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

// ---- The sheet --------------------------------------------------------------------------------

int CALLBACK OptionsSheet::SheetCallback(HWND sheet, UINT message, LPARAM) {
    // Sent once the sheet's window exists, so its child windows can be changed here.
    if (message == PSCB_INITIALIZED) {
        HWND bar = InitFullScreenDialog(sheet, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN, true);
        HWND tabs = GetWindow(sheet, GW_CHILD);
        if (tabs != nullptr) SetWindowLongW(tabs, GWL_STYLE, GetWindowLongW(tabs, GWL_STYLE) | TCS_BOTTOM);
        // The tabs at the bottom stay above the menu bar, which lies over the sheet's lowest rows.
        RECT sheetRect{};
        RECT barRect{};
        if (bar != nullptr && GetWindowRect(sheet, &sheetRect) && GetWindowRect(bar, &barRect) &&
            sheetRect.bottom > barRect.top) {
            // Both rectangles are in screen coordinates. With a sheet from row 0 to 320 and a bar
            // starting at 294, the sheet becomes 294 high; its position and width stay the same.
            SetWindowPos(sheet, nullptr, 0, 0, sheetRect.right - sheetRect.left, barRect.top - sheetRect.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    if (message == PSCB_GETVERSION) return static_cast<int>(kControlsVersion);
    return 0;
}

INT_PTR OptionsSheet::Run(HINSTANCE instance, HWND parent, MapDatabase* map) {
    // The sheet holds raw pointers to these pages, which is sound only because PropertySheetW is
    // modal and returns after the sheet has closed.
    GeneralOptionsPage general;
    VoiceOptionsPage voice(map);
    MapGpsOptionsPage mapGps;
    PoiLayerOptionsPage poiLayers(map);
    GreetingOptionsPage greeting;
    TrafficOptionsPage traffic;

    struct PageEntry {
        WindowBase* page;
        int templateId;
        UINT title;
    };
    // The order here is the order of the tabs. There must be kPageCount rows, since the loop below
    // uses the page pointer of every one.
    const PageEntry entries[kPageCount] = {
        {&general, kGeneralOptionsTemplate, 40041},
        {&mapGps, kMapGpsOptionsTemplate, 40042},
        {&voice, kVoiceOptionsTemplate, 40043},
        {&poiLayers, kPoiLayerOptionsTemplate, 40045},
    };
    // The page descriptions point into these texts, so they must last until PropertySheetW
    // returns.
    WCHAR titles[kPageCount][kTitleChars] = {};
    PROPSHEETPAGEW pages[kPageCount] = {};
    for (int i = 0; i < kPageCount; ++i) {
        LoadResString(entries[i].title, titles[i], kTitleChars);
        pages[i].dwSize = sizeof(PROPSHEETPAGEW);
        pages[i].dwFlags = PSP_USETITLE;
        // Templates come from the resource library's module, while the sheet itself is given the
        // program's instance.
        pages[i].hInstance = GetResourceInstance();
        pages[i].pszTemplate = MAKEINTRESOURCEW(entries[i].templateId);
        pages[i].pszTitle = titles[i];
        pages[i].pfnDlgProc = entries[i].page->GetPageProc();
        // Carries the page object along with its description to the dialog procedure set above.
        pages[i].lParam = reinterpret_cast<LPARAM>(entries[i].page);
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = kOptionsSheetFlags;
    header.hwndParent = parent;
    header.hInstance = instance;
    header.pszCaption = u"Options";
    header.nPages = kPageCount;
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    return PropertySheetW(&header);
}
