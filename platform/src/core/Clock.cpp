/*
 * Serves tick counts, UTC and local time, file time conversion and sleeping from one shared
 * ClockState, which either follows the host clocks or is a fake clock that callers move by hand.
 * UTC is a base (host time, or the fake base plus the fake milliseconds) plus the offset left by
 * SetSystemTime, so the host's own clock is not touched. UseFakeClock, AdvanceClock and
 * SetSystemTime change the state under its mutex, release it, and then call Notify to wake fake
 * sleepers and run the listeners. Dates pass through a count of milliseconds since 1970, built by
 * ToMilliseconds and taken apart by FromMilliseconds.
 */
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "PlatformHost.h"
#include "wintime.h"

namespace platform {
namespace {

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr long long kEpochDifference = 116444736000000000LL;

struct ClockState {
    std::mutex mutex;
    // Used with mutex: Sleep waits on it while the clock is fake, and Notify signals it after a
    // change.
    std::condition_variable changed;
    bool fake = false;
    unsigned long long fakeMilliseconds = 0;  // monotonic, fake clock
    // Added by GetTickCount alone; MonotonicMilliseconds leaves it out. A high start value lets a
    // caller reach the 32-bit wrap quickly.
    DWORD tickBase = 0;
    long long fakeUtcBaseMs = 0;               // UTC at fakeMilliseconds == 0, ms since 1970
    long long systemOffsetMs = 0;              // what SetSystemTime moved the clock by
    // While false, the host's time zone rules give the offset. Once true, zoneMinutes holds for
    // every date, and UseFakeClock does not reset it.
    bool zoneSet = false;
    int zoneMinutes = 0;
    std::vector<SYSTEMTIME> setCalls;
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
};

ClockState& State() {
    // Allocated once and not deleted, so the mutex is still there for threads or static
    // destructors that use the clock while the process ends.
    static ClockState* state = new ClockState;
    return *state;
}

const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

unsigned long long RealMonotonic() {
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count());
}

long long RealUtcMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Copies the listeners under the lock and calls them without it, so a listener may read the clock
// or add and remove listeners without deadlock. The caller must have released the mutex, which is
// not recursive.
void Notify() {
    std::vector<std::function<void()>> copy;
    {
        ClockState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto& entry : s.listeners) copy.push_back(entry.second);
    }
    State().changed.notify_all();
    for (auto& listener : copy) listener();
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // comes last in its year.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the zero day from 0000-03-01 to 1970-01-01. For 1970-01-01, era is 4 and doe is
    // 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of doe before dividing by 365, so the last day of a leap year does
    // not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. For day 0 of 1970, doy is 306, so mp is 10, d is 1 and m is
    // 1, and the year goes up by one again.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yy + (m <= 2));
}

// Returns false and leaves ms unwritten when a field is out of range; UseFakeClock depends on
// that. The day of the week is not looked at.
bool ToMilliseconds(const SYSTEMTIME& t, long long& ms) {
    if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31 || t.wHour > 23 || t.wMinute > 59 ||
        t.wSecond > 59 || t.wMilliseconds > 999 || t.wYear < 1601 || t.wYear > 30827) {
        return false;
    }
    // A day the month does not have (31 April, 29 February of a common year) is no date.
    static constexpr WORD kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    if (t.wDay > kMonthDays[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0)) return false;
    long long days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    ms = ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000LL + t.wSecond * 1000LL + t.wMilliseconds;
    return true;
}

SYSTEMTIME FromMilliseconds(long long ms) {
    // Rounds towards the earlier day, so rest stays within 0 to 86399999. For ms = -1, days is -1
    // and rest is 86399999, which is 23:59:59.999 on 31 December 1969.
    long long days = ms >= 0 ? ms / 86400000LL : -((-ms + 86399999LL) / 86400000LL);
    long long rest = ms - days * 86400000LL;
    int y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    // days % 7 can be as low as -6, and adding 11 keeps the sum positive. Day 0 gives 11 % 7 = 4,
    // Thursday when Sunday is 0.
    t.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    t.wHour = static_cast<WORD>(rest / 3600000LL);
    t.wMinute = static_cast<WORD>((rest / 60000LL) % 60);
    t.wSecond = static_cast<WORD>((rest / 1000LL) % 60);
    t.wMilliseconds = static_cast<WORD>(rest % 1000);
    return t;
}

// Takes the mutex itself, so code that already holds it must work out the time on its own, as
// SetSystemTime does.
long long UtcNowMs() {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    long long base = s.fake ? s.fakeUtcBaseMs + static_cast<long long>(s.fakeMilliseconds) : RealUtcMs();
    return base + s.systemOffsetMs;
}

// A fixed offset wins over the host's zone. Without one, the host's rules for that very moment
// decide, so summer and winter dates can get different offsets; a failed lookup counts as UTC.
int ZoneMinutesAt(long long utcMs) {
    ClockState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.zoneSet) return s.zoneMinutes;
    }
    time_t seconds = static_cast<time_t>(utcMs / 1000);
    struct tm local;
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

// Starts a fresh run: elapsed fake time, the SetSystemTime offset and the recorded calls are
// cleared, while listeners and a fixed zone stay. The tick base is taken over for the real clock
// as well.
void UseFakeClock(bool fake, DWORD startTick, const SYSTEMTIME* utcNow) {
    {
        ClockState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.fake = fake;
        s.fakeMilliseconds = 0;
        s.tickBase = startTick;
        s.systemOffsetMs = 0;
        s.setCalls.clear();
        long long utc = RealUtcMs();
        // ToMilliseconds writes utc only on success, so a null or invalid date leaves the host's
        // present time as the base.
        if (utcNow) ToMilliseconds(*utcNow, utc);
        s.fakeUtcBaseMs = utc;
    }
    // Also ends waits in Sleep when the fake clock has just been switched off.
    Notify();
}

bool IsFakeClock() {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.fake;
}

// Does nothing on the real clock, not even a notification. On the fake one, the listeners have run
// on the calling thread by the time it returns.
void AdvanceClock(DWORD milliseconds) {
    {
        ClockState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.fake) return;
        s.fakeMilliseconds += milliseconds;
    }
    Notify();
}

unsigned long long MonotonicMilliseconds() {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.fake ? s.fakeMilliseconds : RealMonotonic();
}

int AddClockListener(std::function<void()> listener) {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

// An unknown id is ignored. A Notify already under way works on its own copy and can still call
// the listener after this returns.
void RemoveClockListener(int id) {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.listeners.erase(id);
}

// The reference is to the live list, which SetSystemTime extends and UseFakeClock empties; copy it
// to keep a result.
const std::vector<SYSTEMTIME>& SetSystemTimeCalls() {
    return State().setCalls;
}

void SetTimeZoneOffsetMinutes(int minutesEast) {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.zoneSet = true;
    s.zoneMinutes = minutesEast;
}

}  // namespace platform

DWORD GetTickCount() {
    platform::ClockState& s = platform::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    unsigned long long ms = s.fake ? s.fakeMilliseconds : platform::RealMonotonic();
    // The sum is made in 64 bits and then cut to 32: a base of 0xFFFFFF00 after 512 ms gives
    // 0x100.
    return static_cast<DWORD>(s.tickBase + ms);  // wraps after 49.7 days, as on the device
}

void GetSystemTime(LPSYSTEMTIME time) {
    if (time) *time = platform::FromMilliseconds(platform::UtcNowMs());
}

void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) return;
    // One reading serves both the zone lookup and the sum, so the two cannot fall on different
    // sides of a zone change.
    long long utc = platform::UtcNowMs();
    *time = platform::FromMilliseconds(utc + platform::ZoneMinutesAt(utc) * 60000LL);
}

BOOL SetSystemTime(const SYSTEMTIME* time) {
    long long wanted;
    if (!time || !platform::ToMilliseconds(*time, wanted)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        platform::ClockState& s = platform::State();
        std::lock_guard<std::mutex> lock(s.mutex);
        long long base = s.fake ? s.fakeUtcBaseMs + static_cast<long long>(s.fakeMilliseconds) : platform::RealUtcMs();
        // base leaves out the former offset, so the new one replaces it rather than adding to it.
        // With a base of 10:00 and a wanted time of 12:00 the offset is 7200000, and the clock
        // runs on from there.
        s.systemOffsetMs = wanted - base;
        s.setCalls.push_back(*time);
    }
    platform::Notify();
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime) {
    long long ms;
    if (!time || !fileTime || !platform::ToMilliseconds(*time, ms)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    unsigned long long ticks = static_cast<unsigned long long>(ms * 10000LL + platform::kEpochDifference);
    fileTime->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time) {
    if (!fileTime || !time) return FALSE;
    unsigned long long ticks = (static_cast<unsigned long long>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    // Values with the top bit set would turn negative in the signed arithmetic below.
    if (ticks >= 0x8000000000000000ull) return FALSE;
    long long ms = (static_cast<long long>(ticks) - platform::kEpochDifference) / 10000LL;
    *time = platform::FromMilliseconds(ms);
    return TRUE;
}

// Moves a file time by the zone offset, with sign 1 towards local time and -1 towards UTC. A
// minute is 600000000 ticks, so a zone of 120 minutes moves it by 72000000000.
static BOOL ShiftFileTime(const FILETIME* in, LPFILETIME out, int sign) {
    if (!in || !out) return FALSE;
    unsigned long long ticks = (static_cast<unsigned long long>(in->dwHighDateTime) << 32) | in->dwLowDateTime;
    long long ms = (static_cast<long long>(ticks) - platform::kEpochDifference) / 10000LL;
    long long shifted = static_cast<long long>(ticks) + sign * platform::ZoneMinutesAt(ms) * 600000000LL;
    out->dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(shifted) & 0xFFFFFFFFu);
    out->dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(shifted) >> 32);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    return ShiftFileTime(fileTime, localFileTime, 1);
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    return ShiftFileTime(localFileTime, fileTime, -1);
}

void Sleep(DWORD milliseconds) {
    platform::ClockState& s = platform::State();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.fake) {
        // Sleeping with the lock held would block every other clock call for the whole time.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    unsigned long long until = s.fakeMilliseconds + milliseconds;
    // The condition is tested again after each wake-up, so a short AdvanceClock does not end the
    // wait early. Switching to the real clock does end it, and a sleep of 0 returns at once.
    s.changed.wait(lock, [&] { return !s.fake || s.fakeMilliseconds >= until; });
}

void SystemIdleTimerReset() {}
