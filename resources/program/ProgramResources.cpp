/*
 * Hands out the linked resource image in place, uncopied; its size is the distance between the
 * begin and end symbols.
 */
#include "resources/ProgramResources.h"

extern "C" const unsigned char TarvomaProgramResourceBegin[];
extern "C" const unsigned char TarvomaProgramResourceEnd[];

namespace resources {

const unsigned char* ProgramResourceImage(std::size_t& size) {
    size = static_cast<std::size_t>(TarvomaProgramResourceEnd - TarvomaProgramResourceBegin);
    return TarvomaProgramResourceBegin;
}

}  // namespace resources
