#include "store/writer.h"

#include "store/editing.h"
#include "store/frontend.h"
#include "store/keys.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::function<void(const std::string&)>& beforeRenameHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// What the writer puts into the file, worked out from the profile.
struct KeyValue {
    std::string key;  // with its "=", e.g. "Memory="
    std::string value;
};
struct ObjectSection {
    std::string names;
    std::vector<KeyValue> keys;  // "Names=" first
};
struct ProfileKey {
    std::string section;  // "[Options]"
    KeyValue kv;
};
struct SavePlan {
    std::vector<ObjectSection> objects;
    std::vector<ProfileKey> settings;
};

bool isDriveName(const std::string& n) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (n.size() == 2) return letter(n[0]) && n[1] == ':';
    if (n.size() == 3) return letter(n[0]) && n[1] == ':' && n[2] == '\\';
    return false;
}

// The Names= value of a record: its names in chain order, drive names of
// kind 0 left out; every written name is followed by ";" when another name
// follows it in the chain, written or not (so a left-out last name leaves a
// ";" at the end, and a left-out name adds nothing of its own).
std::string namesTextOf(const ObjectRecord* r) {
    std::string text;
    for (const ObjectName* n = r->firstName; n; n = n->next) {
        std::uint8_t kind = n->kind & 0x7f;
        if (kind == 0 && isDriveName(n->name)) continue;
        if ((kind & 0x0f) == 1) text += '*';
        else if ((kind & 0x0f) == 2) text += '.';
        text += n->name;
        if (n->next) text += ';';
    }
    return text;
}

// Every byte setting that sameObjectSettings compares, as one key.
std::string byteSettings(const ObjectRecord* r) {
    const std::uint8_t bytes[] = {r->Memory,   r->Sectors,        r->Files,          r->Packed,     r->Archives,
                                  r->SelfExtArchives, r->Embedded, r->MailBases,     r->MailPlain,  r->FileMask,
                                  r->ExcludeFiles, r->actionCode,  r->BackupInfected, r->IfDisinfImpossible,
                                  r->Warnings, r->CodeAnalyser,    r->RedundantScan, r->linkFlags,  r->SubDirectories};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Merges records of equal settings into the first of them (borrowing the
// names of the later ones), notes every section's keys, and gives every
// record back exactly the names and kinds it had.
SavePlan planSave() {
    SavePlan plan;
    struct Saved {
        ObjectRecord* record;
        ObjectName* last;
        std::vector<std::uint8_t> kinds;
    };
    std::vector<Saved> saved;
    for (ObjectRecord* r = objectList; r; r = r->next) {
        Saved s{r, r->lastName, {}};
        for (ObjectName* n = r->firstName; n; n = n->next) s.kinds.push_back(n->kind);
        saved.push_back(std::move(s));
    }

    std::vector<const KeyDescriptor*> objectKeys, settingsKeys;
    for (const KeyDescriptor& k : profileKeys()) {
        if (k.dialect != Dialect::New) continue;
        (std::strcmp(k.section, "Object") == 0 ? objectKeys : settingsKeys).push_back(&k);
    }

    // Records that differ in a byte setting never have equal settings, so
    // each record is compared only with the later records of its bucket.
    std::vector<ObjectRecord*> records;
    std::unordered_map<std::string, std::vector<size_t>> buckets;
    std::vector<size_t> bucketOf;
    std::vector<std::vector<size_t>*> bucketLists;
    for (ObjectRecord* r = objectList; r; r = r->next) {
        std::vector<size_t>& b = buckets[byteSettings(r)];
        b.push_back(records.size());
        bucketLists.push_back(&b);
        records.push_back(r);
    }

    for (size_t i = 0; i < records.size(); ++i) {
        ObjectRecord* r = records[i];
        if (!r->firstName || (r->firstName->kind & nameKindBorrowed)) continue;
        const std::vector<size_t>& bucket = *bucketLists[i];
        for (auto at = std::upper_bound(bucket.begin(), bucket.end(), i); at != bucket.end(); ++at) {
            ObjectRecord* s = records[*at];
            if (!s->firstName || !sameObjectSettings(r, s)) continue;
            s->firstName->kind |= nameKindBorrowed;
            for (ObjectName* n = s->firstName; n; n = n->next) addPath(r, n->name, n->kind);
        }
        ObjectSection section;
        section.names = namesTextOf(r);
        KeyContext context;
        context.record = r;
        context.head = objectList;
        context.settings = &ProfileSettings;
        section.keys.reserve(objectKeys.size());
        for (const KeyDescriptor* kp : objectKeys) {
            const KeyDescriptor& k = *kp;
            std::string value;
            if (k.kind == KeyKind::Names) {
                value = section.names;
            } else if (!formatKeyValue(k, context, value)) {
                continue;
            }
            section.keys.push_back({std::string(k.key) + "=", std::move(value)});
        }
        plan.objects.push_back(std::move(section));
    }

    for (Saved& s : saved) {
        truncateNameChain(s.record, s.last);
        size_t i = 0;
        for (ObjectName* n = s.record->firstName; n && i < s.kinds.size(); n = n->next) n->kind = s.kinds[i++];
    }

    KeyContext context;
    context.head = objectList;
    context.settings = &ProfileSettings;
    for (const KeyDescriptor* kp : settingsKeys) {
        const KeyDescriptor& k = *kp;
        std::string value;
        if (!formatKeyValue(k, context, value)) continue;
        plan.settings.push_back({"[" + std::string(k.section) + "]", {std::string(k.key) + "=", std::move(value)}});
    }
    return plan;
}

void endWithLineEnd(std::string& text) {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
}

std::string applyKeyByKey(std::string_view oldBytes, const SavePlan& plan) {
    std::string text(oldBytes);
    for (const char* header : {"[Object]", "[Location]", "[Actions]"}) text = deleteSection(text, header);
    for (const ObjectSection& o : plan.objects)
        for (const KeyValue& kv : o.keys) text = setObjectKey(text, o.names, kv.key, kv.value);
    for (const ProfileKey& p : plan.settings) text = setKey(text, p.section, p.kv.key, p.kv.value);
    endWithLineEnd(text);
    return text;
}

// The same result in one pass over the text. The file is held as its lines,
// each with the line-end bytes that follow it; an edit that rewrites the
// text line by line up to some line gives every line before it the line end
// that rewriting writes, which depends only on whether the next line opens a
// section. So that is done once per line, keeping a mark of how far the
// lines already hold it.
class LineDocument {
public:
    // The lines of text; a section whose header line begins with one of
    // dropped is left out with all its lines (the line ends of what stays
    // are then not kept: appendObjectSections sets them all).
    explicit LineDocument(std::string_view text, const std::vector<std::string_view>& dropped = {}) {
        size_t pos = 0;
        while (pos < text.size() && isEnd(text[pos])) ++pos;
        lead_ = text.substr(0, pos);
        lines_.reserve(text.size() / 16 + 16);
        bool dropping = false;
        while (pos < text.size()) {
            size_t end = static_cast<size_t>(std::find_if(text.begin() + pos, text.end(), isEnd) - text.begin());
            size_t after = end;
            while (after < text.size() && isEnd(text[after])) ++after;
            std::string_view line = text.substr(pos, end - pos);
            if (line[0] == '[') {
                dropping = false;
                for (std::string_view header : dropped) dropping = dropping || prfedit::startsWithNoCase(line, header);
            }
            if (!dropping) lines_.push_back({line, text.substr(end, after - end)});
            pos = after;
        }
    }

    // The text as the object-section edits leave it: every line rewritten
    // with LF, an empty line before each section opener, the given sections
    // appended, and an empty line at the end.
    void appendObjectSections(const std::vector<ObjectSection>& objects) {
        lead_ = {};
        size_t count = 0, size = 0;
        for (const ObjectSection& o : objects) {
            count += 1 + o.keys.size();
            for (const KeyValue& kv : o.keys) size += kv.key.size() + kv.value.size();
        }
        lines_.reserve(lines_.size() + count + 80);
        store_.emplace_back();
        std::string& arena = store_.back();
        arena.reserve(size);  // never grows past this: the views below stay valid
        for (const ObjectSection& o : objects) {
            lines_.push_back({"[Object]", {}});
            for (const KeyValue& kv : o.keys) {
                size_t at = arena.size();
                arena += kv.key;
                arena += kv.value;
                lines_.push_back({std::string_view(arena).substr(at, arena.size() - at), {}});
            }
        }
        for (size_t i = 0; i + 1 < lines_.size(); ++i) lines_[i].sep = opensSection(i + 1) ? "\n\n" : "\n";
        lines_.back().sep = "\n\n";
    }

    void setKey(const std::string& section, const std::string& key, const std::string& value) {
        size_t h = headerOf(section);
        size_t n = lines_.size();
        if (h == npos) {
            normaliseUpTo(n);
            if (n > 0) {
                lines_[n - 1].sep = "\r\n\r\n";
                lead_ = {};
            } else {
                lead_ = lead_.empty() ? std::string_view() : std::string_view("\r\n");
            }
            lines_.push_back({keep(section), "\r\n"});
            lines_.push_back({keep(key + value), {}});
            for (auto& hd : headers_)
                if (hd.first == section) hd.second = n;
            mark_ = n + 1;
            return;
        }
        size_t j = h + 1;
        while (j < n && !prfedit::startsWithNoCase(lines_[j].text, key) && lines_[j].text[0] != '[') ++j;
        normaliseUpTo(j);
        lead_ = {};
        if (j == n) {  // the end of the file: the key line goes last, without a line end
            lines_[n - 1].sep = "\r\n";
            lines_.push_back({keep(key + value), {}});
            mark_ = n;
            return;
        }
        if (lines_[j].text[0] != '[') {  // the key's line: replaced, the rest kept
            std::string_view old = lines_[j].sep;
            lines_[j].text = keep(key + value);
            if (!old.empty()) {
                std::string_view rest = old.substr(lineEndLength(old));
                bool opener = rest.empty() && j + 1 < n && lines_[j + 1].text[0] == '[';
                lines_[j].sep = rest.empty() ? (opener ? std::string_view("\r\n\r\n") : std::string_view("\r\n"))
                                             : keep("\r\n" + std::string(rest));
            }
            if (!(mark_ > j && lines_[j].sep == normalSep(j))) mark_ = j;
            return;
        }
        // The next section's header: the key line goes before it, after the
        // section's last line (which ends in a plain CR LF).
        lines_[j - 1].sep = "\r\n";
        std::string_view rest = lines_[j].sep.empty() ? std::string_view() : lines_[j].sep.substr(lineEndLength(lines_[j].sep));
        lines_[j].sep = rest.empty() ? std::string_view("\r\n") : keep("\r\n" + std::string(rest));
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(j), Line{keep(key + value), "\r\n\r\n"});
        for (auto& hd : headers_)
            if (hd.second != npos && hd.second >= j) ++hd.second;
        bool openerNormal = lines_[j + 1].sep == normalSep(j + 1);
        if (mark_ > j)
            mark_ = openerNormal ? mark_ + 1 : j + 1;
        else
            mark_ = openerNormal ? j + 2 : j + 1;
    }

    std::string text() const {
        size_t size = lead_.size();
        for (const Line& l : lines_) size += l.text.size() + l.sep.size();
        std::string out;
        out.reserve(size + 2);
        out += lead_;
        for (const Line& l : lines_) {
            out += l.text;
            out += l.sep;
        }
        return out;
    }

private:
    struct Line {
        std::string_view text;
        std::string_view sep;
    };
    static constexpr size_t npos = static_cast<size_t>(-1);

    static bool isEnd(char c) { return c == '\r' || c == '\n'; }
    static size_t lineEndLength(std::string_view sep) { return sep.size() > 1 && sep[1] == '\n' ? 2 : 1; }

    bool opensSection(size_t i) const { return i < lines_.size() && lines_[i].text[0] == '['; }
    std::string_view normalSep(size_t i) const { return opensSection(i + 1) ? "\r\n\r\n" : "\r\n"; }

    void normaliseUpTo(size_t j) {
        for (size_t i = mark_; i < j; ++i) lines_[i].sep = normalSep(i);
        if (j > mark_) mark_ = j;
    }

    size_t headerOf(const std::string& section) {
        for (const auto& hd : headers_)
            if (hd.first == section) return hd.second;
        size_t found = npos;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (prfedit::startsWithNoCase(lines_[i].text, section)) {
                found = i;
                break;
            }
        }
        headers_.push_back({section, found});
        return found;
    }

    std::string_view keep(std::string s) {
        store_.push_back(std::move(s));
        return store_.back();
    }

    std::string_view lead_;
    std::vector<Line> lines_;
    std::vector<std::pair<std::string, size_t>> headers_;  // first header line of each section asked for
    size_t mark_ = 0;                                      // lines before it end as rewriting ends them
    std::deque<std::string> store_;
};

bool hasLineEndByte(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Whether the one-pass way applies: every section's names text is its own
// and reads back as written, and no value holds a line end.
bool onePassApplies(const SavePlan& plan) {
    std::unordered_set<std::string> seen;
    for (const ObjectSection& o : plan.objects) {
        if (o.names.empty() || o.names[0] == ' ' || hasLineEndByte(o.names)) return false;
        if (!seen.insert(o.names).second) return false;
        for (const KeyValue& kv : o.keys)
            if (hasLineEndByte(kv.value)) return false;
    }
    for (const ProfileKey& p : plan.settings)
        if (hasLineEndByte(p.kv.value)) return false;
    return true;
}

std::string applyOnePass(std::string_view oldBytes, const SavePlan& plan) {
    std::string text;
    std::vector<std::string_view> dropped;
    if (plan.objects.empty()) {  // the line ends the removals leave matter then
        text = oldBytes;
        for (const char* header : {"[Object]", "[Location]", "[Actions]"}) text = deleteSection(text, header);
        oldBytes = text;
    } else {
        dropped = {"[Object]", "[Location]", "[Actions]"};
    }
    LineDocument doc(oldBytes, dropped);
    if (!plan.objects.empty()) doc.appendObjectSections(plan.objects);
    for (const ProfileKey& p : plan.settings) doc.setKey(p.section, p.kv.key, p.kv.value);
    std::string out = doc.text();
    endWithLineEnd(out);
    return out;
}

}  // namespace

std::string profileFileText(std::string_view oldBytes) {
    SavePlan plan = planSave();
    return onePassApplies(plan) ? applyOnePass(oldBytes, plan) : applyKeyByKey(oldBytes, plan);
}

std::string profileFileTextKeyByKey(std::string_view oldBytes) { return applyKeyByKey(oldBytes, planSave()); }

void setSaveBeforeRenameHook(std::function<void(const std::string&)> hook) { beforeRenameHook() = std::move(hook); }

// Writing the file -----------------------------------------------------------

namespace {

std::function<bool(int)>& writeFaultHook() {
    static std::function<bool(int)> hook;
    return hook;
}
int writeCalls = 0;
bool namedTempOnly = false;

// The ending of the writer's temporary files: ".<name>.<6 hex digits>.saving".
constexpr const char tempEnding[] = ".saving";
constexpr int tempMaxAgeSeconds = 60;

std::string workingFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

int failed(int result, const std::string& name) {
    std::string cwd = workingFolder();
    if (result == 4)
        errorBox(1, "Cannot open or create file %s in %s", name.c_str(), cwd.c_str());
    else
        errorBox(1, "Cannot write file %s in %s", name.c_str(), cwd.c_str());
    return result;
}

// A file-size limit makes a write fail with EFBIG instead of killing the
// program while the writer runs.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        active_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (active_) ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
    bool active_ = false;
};

// Writes bytes at offset; done counts what reached the file. False (errno
// set) when a write fails.
bool putBytes(int fd, std::string_view bytes, off_t offset, size_t& done) {
    done = 0;
    if (writeFaultHook() && writeFaultHook()(writeCalls++)) {
        // An injected failure after part of the bytes went out.
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size() / 2, offset);
        if (n > 0) done = static_cast<size_t>(n);
        errno = EIO;
        return false;
    }
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a save writes: the name itself, or what its symbolic links lead
// to (a dangling link leads to the file it names, which is then created).
// Run as root, a link is followed only when root owns it or the owner of
// the file it leads to does, so that no user can point a save of root's at
// a file of someone else's. False (errno set) when the name cannot be used.
bool followLinks(const std::string& name, std::string& target) {
    target = name;
    bool root = ::geteuid() == 0;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link;
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
        if (root && link.st_uid != 0) {
            struct stat to;
            if (::stat(target.c_str(), &to) != 0 || to.st_uid != link.st_uid) {
                errno = EACCES;
                return false;
            }
        }
        char buffer[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return false;
        std::string next(buffer, static_cast<size_t>(n));
        if (next.empty() || next[0] != '/') next = folderOf(target) + "/" + next;
        target = next;
    }
    errno = ELOOP;
    return false;
}

// Reads the open file whole, in one buffer of its size.
bool readWhole(int fd, off_t size, std::string& bytes) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file grew since it was measured: look for more.
            char probe[4096];
            ssize_t n = ::pread(fd, probe, sizeof probe, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            bytes.append(probe, static_cast<size_t>(n));
            got += static_cast<size_t>(n);
            continue;
        }
        ssize_t n = ::pread(fd, &bytes[got], bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// Overwrites the open file with bytes in place. Space for a longer text is
// reserved first without changing the file's length; on any failure the old
// bytes and length are put back.
bool overwriteInPlace(int fd, std::string_view bytes, std::string_view oldBytes) {
    if (bytes.size() > oldBytes.size()) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP &&
            errno != ENOSYS && errno != EINVAL)
            return false;  // nothing has been written yet
    }
    size_t written = 0;
    if (putBytes(fd, bytes, 0, written) &&
        (bytes.size() >= oldBytes.size() || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0) &&
        ::fsync(fd) == 0)
        return true;
    int error = errno;
    size_t restored = 0;
    if (putBytes(fd, oldBytes.substr(0, std::min(written, oldBytes.size())), 0, restored)) {
        if (::ftruncate(fd, static_cast<off_t>(oldBytes.size())) == 0) ::fsync(fd);
    }
    errno = error;
    return false;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Whether entry is one of the writer's temporary files for base.
bool isTempFileOf(std::string_view entry, const std::string& base) {
    size_t lead = 1 + base.size() + 1, ending = sizeof tempEnding - 1;
    if (entry.size() != lead + 6 + ending || entry[0] != '.' || entry.substr(1, base.size()) != base ||
        entry[lead - 1] != '.' || entry.substr(lead + 6) != tempEnding)
        return false;
    for (size_t i = lead; i < lead + 6; ++i)
        if (!isHexDigit(entry[i])) return false;
    return true;
}

// Removes the temporary files that earlier saves of base left behind (cut
// off by a kill or a crash): the user's own, untouched for over a minute.
void removeLeftovers(int dirFd, const std::string& base) {
    int fd = ::dup(dirFd);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    ::rewinddir(dir);
    std::time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(dir)) {
        if (!isTempFileOf(e->d_name, base)) continue;
        struct stat st;
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && now - st.st_mtime > tempMaxAgeSeconds)
            ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

// The new text's file before it takes the target's place: unnamed where the
// file system offers it, so that a save cut off by a kill leaves nothing.
struct TempFile {
    int fd = -1;
    std::string name;  // empty while unnamed
};

bool openTemp(int dirFd, const std::string& base, mode_t mode, TempFile& temp) {
    temp = TempFile{};
#ifdef O_TMPFILE
    if (!namedTempOnly) {
        temp.fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (temp.fd >= 0) return true;
        if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
    }
#endif
    temp.fd = createTempAt(dirFd, base, mode, temp.name, tempEnding);
    return temp.fd >= 0;
}

// Gives an unnamed temporary file a name in the folder; false when the
// system allows neither way of doing so.
bool nameTemp(int dirFd, const std::string& base, TempFile& temp) {
    if (!temp.name.empty()) return true;
    std::string procPath = "/proc/self/fd/" + std::to_string(temp.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.name = tempNameFor(base, tempEnding);
        if (::linkat(temp.fd, "", dirFd, temp.name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST &&
            ::linkat(AT_FDCWD, procPath.c_str(), dirFd, temp.name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) break;
    }
    temp.name.clear();
    return false;
}

// Gives the temporary file the old file's mode and owner, or, when the
// user may not set its group, false: the file is then written in place.
bool takeOwnerAndMode(int fd, const struct stat& old) {
    if (::geteuid() == 0) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    } else {
        struct stat now;
        if (::fstat(fd, &now) != 0) return false;
        if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) return false;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes the whole text into the temporary file and flushes it.
bool fillTemp(const TempFile& temp, std::string_view bytes) {
    size_t done = 0;
    return putBytes(temp.fd, bytes, 0, done) && ::fsync(temp.fd) == 0;
}

int writeProfile(const char* name, bool fresh) {
    std::string completed = name ? name : "";
    size_t slash = completed.rfind('/');
    std::string last = slash == std::string::npos ? completed : completed.substr(slash + 1);
    if (last.find('.') == std::string::npos) completed += ".prf";
    if (completed.size() > 511 || completed.empty()) return failed(4, completed.substr(0, 511));

    std::string target;
    if (!followLinks(completed, target)) return failed(4, completed);

    // The old file: it must be a regular file that can be read and written.
    std::string oldBytes;
    struct stat old {};
    bool existed = false;
    int fileFd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fileFd >= 0) {
        existed = true;
        if (::fstat(fileFd, &old) != 0 || !S_ISREG(old.st_mode) || !readWhole(fileFd, old.st_size, oldBytes)) {
            ::close(fileFd);
            return failed(4, completed);
        }
    } else if (errno != ENOENT) {
        return failed(4, completed);
    }

    std::string base = baseNameOf(target);
    int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        if (fileFd >= 0) ::close(fileFd);
        return failed(4, completed);
    }
    auto finish = [&](int result) {
        if (fileFd >= 0) ::close(fileFd);
        ::close(dirFd);
        return result == 0 ? 0 : failed(result, completed);
    };

    // A file with several names is written in place, so that every name
    // sees the new profile; so is one whose owner or group a new file could
    // not keep.
    bool inPlace = existed && (old.st_nlink > 1 || (::geteuid() != 0 && old.st_uid != ::geteuid()));
    TempFile temp;
    if (!inPlace && !openTemp(dirFd, base, existed ? 0600 : 0644, temp)) {
        if (!existed || !(errno == EACCES || errno == EPERM || errno == EROFS)) return finish(existed ? 8 : 4);
        inPlace = true;  // the folder takes no new file, but the file may be written
    }
    auto dropTemp = [&] {
        if (temp.fd >= 0) ::close(temp.fd);
        if (!temp.name.empty()) ::unlinkat(dirFd, temp.name.c_str(), 0);
        temp = TempFile{};
    };
    if (temp.fd >= 0 && existed && !takeOwnerAndMode(temp.fd, old)) {
        dropTemp();
        inPlace = true;
    }

    getSettingsData();
    std::string bytes = profileFileText(fresh ? std::string_view() : std::string_view(oldBytes));
    FileSizeSignalIgnored sizeLimitReported;

    if (inPlace) return finish(overwriteInPlace(fileFd, bytes, oldBytes) ? 0 : 8);

    bool ok = fillTemp(temp, bytes);
    if (ok) {
        if (beforeRenameHook()) beforeRenameHook()(temp.name.empty() ? std::string() : folderOf(target) + "/" + temp.name);
        if (!nameTemp(dirFd, base, temp)) {
            // No way to name an unnamed file here: write a named one instead.
            dropTemp();
            temp.fd = createTempAt(dirFd, base, existed ? 0600 : 0644, temp.name, tempEnding);
            ok = temp.fd >= 0 && (!existed || takeOwnerAndMode(temp.fd, old)) && fillTemp(temp, bytes);
        }
    }
    if (temp.fd >= 0 && ::close(temp.fd) != 0) ok = false;
    temp.fd = -1;
    if (ok && ::renameat(dirFd, temp.name.c_str(), dirFd, base.c_str()) == 0) {
        temp.name.clear();
        ::fsync(dirFd);  // the rename itself; the file is complete either way
        removeLeftovers(dirFd, base);
        return finish(0);
    }
    // A folder that lets no one replace another's file (the sticky bit):
    // the file itself may still be written.
    bool sticky = ok && existed && (errno == EPERM || errno == EACCES);
    dropTemp();
    if (sticky) return finish(overwriteInPlace(fileFd, bytes, oldBytes) ? 0 : 8);
    return finish(8);
}

}  // namespace

int saveProfile(const char* name) { return writeProfile(name, false); }

int saveProfileFresh(const char* name) { return writeProfile(name, true); }

void setSaveWriteFaultHook(std::function<bool(int call)> hook) {
    writeFaultHook() = std::move(hook);
    writeCalls = 0;
}

void setSaveNamedTempOnly(bool named) { namedTempOnly = named; }
