// Buffers that a save keeps for the next one, so that saving the same
// profile again takes no fresh memory whatever its size.
#pragma once

#include <cstddef>

// Gives the buffer's memory back when it is far larger than the save that
// just used it needed (a large profile followed by small ones); keeps it
// otherwise.
template <typename Buffer>
void keepForNextSave(Buffer& buffer) {
    constexpr std::size_t slack = std::size_t{1} << 20;
    if (buffer.capacity() > 4 * buffer.size() + slack / sizeof(*buffer.data())) Buffer().swap(buffer);
}
