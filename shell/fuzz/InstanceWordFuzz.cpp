// The word a later start sends over the single-instance socket: any bytes must be read without
// a fault, and only "wake" and "front" (the whole word) may ask the running program for
// anything.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/InstanceLink.h"
#include "shell/NaviApp.h"

namespace {

// True when the bytes are `word`, alone or ended by a NUL as C text is.
bool IsWord(const uint8_t* data, size_t size, const char* word) {
    const size_t length = std::strlen(word);
    return size >= length && std::memcmp(data, word, length) == 0 && (size == length || data[length] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    // A local stream socket buffers far more than this at once, so the send does not block.
    const size_t sent = std::min<size_t>(size, 4096);
    bool whole = sent == 0 || ::send(ends[1], data, sent, MSG_NOSIGNAL) == static_cast<ssize_t>(sent);
    ::shutdown(ends[1], SHUT_WR);
    const UINT message = InstanceLink::ReceiveWord(ends[0]);
    ::close(ends[0]);
    ::close(ends[1]);
    if (!whole) return 0;
    const UINT expected = IsWord(data, sent, "wake")    ? WM_RESUMED_AFTER_WAKEUP
                          : IsWord(data, sent, "front") ? WM_BRING_TO_FRONT
                                                        : 0;
    if (message != expected) std::abort();
    return 0;
}
