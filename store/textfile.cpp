#include "store/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

TextFileResult readTextFile(const std::string& path, std::string& bytes, long& size) {
    bytes.clear();
    size = -1;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return TextFileResult::OpenFailed;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return TextFileResult::NotReadable;
    }
    size = static_cast<long>(st.st_size);
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return TextFileResult::NotReadable;
    }
    const std::size_t want = static_cast<std::size_t>(st.st_size);
    // The file goes straight into bytes: read once, copied never.
    try {
        bytes.resize(want);
    } catch (const std::bad_alloc&) {
        ::close(fd);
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
    if (::close(fd) != 0) {
        bytes.clear();
        return TextFileResult::CloseFailed;
    }
    return TextFileResult::Read;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;  // most often written alike
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
