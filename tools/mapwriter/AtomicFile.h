#pragma once
// Writing a whole output file on the host so that a reader never sees half of it: the bytes go
// to a temporary file beside the target, which is renamed over the target only once complete.

#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

// True when `hostPath` holds exactly `bytes`; on failure the target is untouched, no temporary
// file is left behind and `error` says why.
bool WriteHostFileAtomically(const std::string& hostPath, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace mapwriter
