/*
 * Writes, flushes and closes a temporary file and then renames it to the target name. Each failing
 * step goes through one lambda that reports errno and removes the temporary file.
 */
#include "tools/mapwriter/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace mapwriter {

bool WriteHostFileAtomically(const std::string& hostPath, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string temporary = hostPath + ".part" + std::to_string(::getpid());
    auto fail = [&](const char* what) {
        if (error) {
            *error = std::string(what) + " " + temporary + ": " + std::strerror(errno);
        }
        std::remove(temporary.c_str());
        return false;
    };
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        return fail("cannot create");
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Data must leave the stdio buffer before fsync can push it to disk, and both must come before
    // the rename.
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // fclose stands first in the condition so that the file is closed even when an earlier step
    // failed.
    if (std::fclose(file) != 0 || !written || !flushed) {
        return fail("cannot write");
    }
    if (std::rename(temporary.c_str(), hostPath.c_str()) != 0) {
        return fail("cannot rename");
    }
    return true;
}

}  // namespace mapwriter
