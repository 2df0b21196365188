#pragma once
// The program's own compiled resources, linked into the executable (library
// program_resources). main() hands them to platform::SetProgramResources.

#include <cstddef>

namespace resources {

const unsigned char* ProgramResourceImage(std::size_t& size);

}  // namespace resources
