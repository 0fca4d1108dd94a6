// A folder of n empty files made for a benchmark (some names with bytes
// above 127, "[", "*" and "?"), removed with the object.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

class Folder {
public:
    explicit Folder(int n) {
        char tmpl[] = "/tmp/vorel-bench-XXXXXX";
        if (::mkdtemp(tmpl) == nullptr)
            return;
        path = tmpl;
        for (int i = 0; i < n; ++i) {
            std::string name = path + "/" + std::to_string(i * 7919 % 1000003);
            name += i % 7 == 0 ? "[\xc1\xc2]*?.prf" : ".log";
            int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    ~Folder() {
        if (path.empty())
            return;
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    ::unlink((path + "/" + e->d_name).c_str());
            ::closedir(d);
        }
        ::rmdir(path.c_str());
    }
    std::string path;
};

