/*
 * Reads a regular file whole into the caller's string with one open, one fstat and a loop of
 * reads; every failure closes the descriptor, empties bytes and returns its own TextFileResult.
 */
#include "store/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

TextFileResult readTextFile(const std::string& path, std::string& bytes, long& size) {
    size = -1;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO with no writer; the regular-file
    // test below then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        bytes.clear();
        return TextFileResult::OpenFailed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        bytes.clear();
        return TextFileResult::NotReadable;
    }
    // size is set before the regular-file test, so a refused device still reports its size.
    size = static_cast<long>(st.st_size);
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        bytes.clear();
        return TextFileResult::NotReadable;
    }
    const std::size_t want = static_cast<std::size_t>(st.st_size);
    // The file goes straight into bytes: read once, copied never.
    try {
        bytes.resize(want);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        bytes.clear();
        return TextFileResult::NoMemory;
    }
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = ::read(fd, &bytes[got], want - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            bytes.clear();
            return TextFileResult::NotReadable;
        }
        if (n == 0) break;  // the file shrank meanwhile: take what is there
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    // A failed close discards even a complete read.
    if (::close(fd) != 0) {
        bytes.clear();
        return TextFileResult::CloseFailed;
    }
    return TextFileResult::Read;
}
