// Device calls: BMP files, the battery from the host's power supplies, and starting the browser.

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "PlatformHost.h"
#include "res/ByteReader.h"
#include "res/ResourceData.h"
#include "shellapi/ShellState.h"
#include "wstr.h"

// Implements three device calls on top of host files and processes. SHLoadDIBitmap resolves a
// device path, reads the whole file, rebuilds it as a packed DIB and hands that to the resource
// code to make a bitmap. GetSystemPowerStatusEx fills its answer from small one-line text files in
// the configured power supply folder. CreateProcessW accepts one program name and turns the
// command line into a single URL operand for the configured opener. The folder and the opener are
// shared shell state, copied out under its mutex so that no file access or spawn happens while it
// is held.
extern char** environ;

namespace {

// Two bytes of magic and three DWORDs, as DibOfBmpFile reads them; the DIB header starts right
// after.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kLargestBmp = 64u * 1024 * 1024;
constexpr DWORD kBitfields = 3;

bool ReadHostFile(const std::string& path, std::vector<BYTE>& bytes, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to an unsigned size. A file
    // of exactly limit bytes is still accepted.
    if (size < 0 || static_cast<size_t>(size) > limit) return false;
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// The file's DIB with its pixel rows moved next to the colour table (the file header may place
// them further on, at its bfOffBits).
bool DibOfBmpFile(const std::vector<BYTE>& file, std::vector<BYTE>& dib) {
    platform::res::ByteReader reader(std::span<const BYTE>(file.data(), file.size()));
    WORD magic = 0;
    DWORD fileSize = 0;
    DWORD reserved = 0;
    DWORD bitsOffset = 0;
    if (!reader.ReadWord(magic) || magic != 0x4D42 || !reader.ReadDword(fileSize) || !reader.ReadDword(reserved) ||
        !reader.ReadDword(bitsOffset)) {
        return false;
    }
    DWORD headerSize = 0;
    LONG width = 0;
    LONG height = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD compression = 0;
    DWORD imageSize = 0;
    LONG xPels = 0;
    LONG yPels = 0;
    DWORD colorsUsed = 0;
    // The fields are read in file order to reach colorsUsed; the size, resolution and plane values
    // are not checked here.
    if (!reader.ReadDword(headerSize) || !reader.ReadLong(width) || !reader.ReadLong(height) || !reader.ReadWord(planes) ||
        !reader.ReadWord(bitCount) || !reader.ReadDword(compression) || !reader.ReadDword(imageSize) ||
        !reader.ReadLong(xPels) || !reader.ReadLong(yPels) || !reader.ReadDword(colorsUsed)) {
        return false;
    }
    size_t tableBytes = 0;
    // Four bytes per colour, where a count of 0 means the full palette: 8 bits per pixel gives 256
    // colours and 1024 bytes, 4 bits gives 64 bytes.
    if (bitCount <= 8) tableBytes = 4 * static_cast<size_t>(colorsUsed != 0 ? std::min<DWORD>(colorsUsed, 256) : (1u << bitCount));
    // With a 40-byte header the three DWORD colour masks follow it and have to be carried along
    // like a colour table.
    if (compression == kBitfields && headerSize == 40) tableBytes = 12;
    const size_t headerEnd = kFileHeaderSize + static_cast<size_t>(headerSize) + tableBytes;
    // The bounds are checked before iterators are formed from them, since one past the end of the
    // file would be undefined behaviour.
    if (headerSize < 40 || headerEnd > file.size() || bitsOffset > file.size()) return false;
    dib.assign(file.begin() + kFileHeaderSize, file.begin() + static_cast<std::ptrdiff_t>(headerEnd));
    // An offset that points into the headers, such as 0, is replaced by the end of the table. An
    // 8-bit file with a full palette has headerEnd 14 + 40 + 1024 = 1078; if its offset is 1080,
    // the two bytes between are dropped.
    const size_t bitsStart = bitsOffset >= headerEnd ? bitsOffset : headerEnd;
    dib.insert(dib.end(), file.begin() + static_cast<std::ptrdiff_t>(bitsStart), file.end());
    return true;
}

// A host path as the path of a file URL: bytes other than letters, digits and "/-._~" are
// percent-encoded (a space becomes "%20").
std::string FileUrlPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 0x7F positive, so the shift gives a valid index into
    // kHex: 0xC3 becomes "%C3".
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

// First line without its newline; empty when the file cannot be opened, which callers treat as an
// unknown value.
std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

HBITMAP SHLoadDIBitmap(LPCWSTR devicePath) {
    std::string host;
    if (devicePath == nullptr || !platform::ResolveDevicePath(devicePath, host)) return nullptr;
    std::vector<BYTE> file;
    std::vector<BYTE> dib;
    platform::res::DibView view;
    if (!ReadHostFile(host, file, kLargestBmp) || !DibOfBmpFile(file, dib) ||
        !platform::res::ParseDib(std::span<const BYTE>(dib.data(), dib.size()), view)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return platform::res::CreateBitmapFromDib(view);
}

BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL) {
    if (status == nullptr) return FALSE;
    *status = SYSTEM_POWER_STATUS_EX{};
    // Fields that no supply file fills in keep these unknown values, including the times and the
    // backup battery.
    status->ACLineStatus = AC_LINE_UNKNOWN;
    status->BatteryFlag = BATTERY_FLAG_UNKNOWN;
    status->BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    status->BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BackupBatteryFlag = BATTERY_FLAG_UNKNOWN;
    status->BackupBatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    status->BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    std::string folder;
    {
        auto& s = platform::shell::State();
        std::lock_guard<std::mutex> lock(s.mutex);
        folder = s.powerSupplyFolder;
    }
    std::error_code error;
    bool sawBattery = false;
    // With the error_code overload a folder that cannot be opened gives an empty loop, and the
    // call still succeeds with unknown values.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string type = ReadLine(entry.path() / "type");
        if (type == "Mains") {
            const bool online = ReadLine(entry.path() / "online") == "1";
            // One online supply is enough: offline replaces unknown but does not replace an
            // earlier online.
            if (online || status->ACLineStatus == AC_LINE_UNKNOWN) status->ACLineStatus = online ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
        } else if (type == "Battery" && !sawBattery) {
            sawBattery = true;
            const std::string capacity = ReadLine(entry.path() / "capacity");
            BYTE flag = 0;
            // Digits alone and at most three of them, so stoi can neither throw nor overflow. A
            // reading of "104" is then capped at 100.
            if (!capacity.empty() && std::all_of(capacity.begin(), capacity.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                capacity.size() <= 3) {
                const int percent = std::min(100, std::stoi(capacity));
                status->BatteryLifePercent = static_cast<BYTE>(percent);
                // 67 and up is high, 33 to 66 sets no level flag, 5 to 32 is low and 0 to 4 is
                // critical. Critical is tested before low because those values are also below 33.
                flag = percent > 66 ? BATTERY_FLAG_HIGH : percent < 5 ? BATTERY_FLAG_CRITICAL : percent < 33 ? BATTERY_FLAG_LOW : 0;
            }
            if (ReadLine(entry.path() / "status") == "Charging") flag |= BATTERY_FLAG_CHARGING;
            status->BatteryFlag = flag;
        }
    }
    return TRUE;
}

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION processInformation) {
    if (processInformation != nullptr) *processInformation = PROCESS_INFORMATION{};
    // Only the browser is known on this device.
    const WCHAR* name = application != nullptr ? application : u"";
    const WCHAR* slash = WStrRChr(name, u'\\');
    // The folder is ignored and so is letter case: "\Windows\IExplore.exe" matches.
    if (WStrICmp(slash != nullptr ? slash + 1 : name, u"iexplore.exe") != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::u16string url = commandLine != nullptr ? std::u16string(commandLine) : std::u16string();
    // Quotes around the whole line are the command line's, not the URL's.
    if (url.size() >= 2 && url.front() == u'"' && url.back() == u'"') url = url.substr(1, url.size() - 2);
    std::string argument = Utf16ToUtf8(url);
    constexpr std::u16string_view kFileScheme = u"file://";
    // A device file path means nothing to the host's browser, so it is resolved and encoded again;
    // other URLs pass through unchanged.
    if (url.size() >= kFileScheme.size() && WStrNICmp(url.c_str(), kFileScheme.data(), kFileScheme.size()) == 0) {
        std::string host;
        if (!platform::ResolveDevicePath(url.c_str() + kFileScheme.size(), host)) {
            SetLastError(ERROR_BAD_PATHNAME);
            return FALSE;
        }
        argument = "file://" + FileUrlPath(host);
    }
    // Never an option of the opener: the URL is its one operand.
    if (argument.empty() || argument.front() == '-') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string opener;
    {
        auto& s = platform::shell::State();
        std::lock_guard<std::mutex> lock(s.mutex);
        opener = s.opener;
        // Recorded before the spawn, so a launch that fails is in the list too.
        s.openerCalls.push_back({opener, argument});
    }
    std::vector<char*> argv{opener.data(), argument.data(), nullptr};
    pid_t child = 0;
    // An opener with a slash is used as a path; a bare name is looked up in PATH. Both calls
    // return an error number instead of setting errno.
    const int failed = opener.find('/') != std::string::npos
                           ? posix_spawn(&child, opener.c_str(), nullptr, nullptr, argv.data(), environ)
                           : posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Nobody waits on the browser; its exit is collected so it leaves no zombie.
    std::thread([child] {
        int ignored = 0;
        waitpid(child, &ignored, 0);
    }).detach();
    // The process id is the one member filled in; the handles stay zero from the reset at the top.
    if (processInformation != nullptr) processInformation->dwProcessId = static_cast<DWORD>(child);
    return TRUE;
}
