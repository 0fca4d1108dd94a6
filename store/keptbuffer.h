// Buffers that a save or a load keeps for the next one, so that saving or
// loading the same profile again takes no fresh memory whatever its size.
#pragma once

#include <cstddef>

// Gives the buffer's memory back when it is far larger than the save or
// load that just used it needed (a large profile followed by small ones);
// keeps it otherwise.
template <typename Buffer>
void keepForNextUse(Buffer& buffer) {
    constexpr std::size_t slack = std::size_t{1} << 20;
    if (buffer.capacity() > 4 * buffer.size() + slack / sizeof(*buffer.data())) Buffer().swap(buffer);
}
