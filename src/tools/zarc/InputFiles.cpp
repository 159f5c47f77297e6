/*
 * Turns command-line arguments into the list of files to archive, each with a host path and an
 * entry name. A file argument is taken alone under its last path component. A directory argument
 * is walked recursively, and each regular file below it gets a name relative to the argument,
 * joined with backslashes. Windows lists directories with FindFirstFile/FindNextFile and POSIX
 * with opendir/readdir and lstat; both produce DirEntry kinds for Walk. Anything that is the same
 * file as `exclude` is skipped, and a missing argument or an unreadable directory throws
 * kelp::Exception prefixed with the argument.
 */
#include "tools/zarc/InputFiles.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "sys/Handle.h"
#include "sys/SystemError.h"
#else
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#endif

#include "archive/FileSystem.h"
#include "base/Exception.h"

// The walk is done with the system's own calls rather than std::filesystem,
// whose Windows build carries the wide-string and locale machinery (about
// 800 KB of zarc.exe).

namespace zarc {

namespace {

// Other covers what is neither a regular file nor a plain directory, such as devices, sockets and
// linked directories; Walk skips it silently.
enum class Kind { Missing, File, Directory, Other };

struct DirEntry {
    std::string name;
    Kind kind;  // of what the entry names, a link followed; a linked directory is Other (not descended)
};

#ifdef _WIN32
constexpr char kSeparator = '\\';

Kind KindOf(const std::string& path) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return Kind::Missing;
    // This Windows variant never returns Other, so anything present that is not a directory counts
    // as a File.
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::File;
}

// False (with `error` set) when the directory cannot be read.
bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries, std::string& error) {
    WIN32_FIND_DATAA data;
    const kelp::sys::FindHandle find(::FindFirstFileA((dir + "\\*").c_str(), &data));
    if (!find) {
        const DWORD code = ::GetLastError();
        // No match at all is treated as an empty listing rather than an error.
        if (code == ERROR_FILE_NOT_FOUND) return true;  // nothing at all, not even "."
        error = kelp::sys::SystemErrorText(code);
        return false;
    }
    do {
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
        const DWORD a = data.dwFileAttributes;
        Kind kind = Kind::File;
        // A directory that is a reparse point becomes Other and is not descended, so the walk
        // cannot loop through junctions.
        if (a & FILE_ATTRIBUTE_DIRECTORY) kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? Kind::Other : Kind::Directory;
        entries.push_back({data.cFileName, kind});
    } while (::FindNextFileA(find.Get(), &data));
    // The loop stops on the first FindNextFileA failure; only ERROR_NO_MORE_FILES means the
    // listing ended normally.
    const DWORD code = ::GetLastError();
    if (code != ERROR_NO_MORE_FILES) {
        error = kelp::sys::SystemErrorText(code);
        return false;
    }
    return true;
}

// Windows paths go to the file layer as they are: its check serves here too.
bool SameFile(const std::string& a, const std::string& b) { return kelp::fs::SameFile(a, b); }

bool EndsWithSeparator(const std::string& path) {
    // A trailing ':' also counts, so "C:" is joined as "C:x" and not "C:\x".
    return !path.empty() && (path.back() == '\\' || path.back() == '/' || path.back() == ':');
}

std::string LastComponent(const std::string& path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
#else
constexpr char kSeparator = '/';

Kind KindOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Kind::Missing;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    return Kind::Other;
}

bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries, std::string& error) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        error = std::strerror(errno);
        return false;
    }
    const std::string prefix = dir.back() == '/' ? dir : dir + '/';
    // errno is cleared before each readdir, so a nonzero value after the loop means readdir failed
    // rather than reached the end.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string path = prefix + e->d_name;
        struct stat st;
        Kind kind = Kind::Other;
        // lstat does not follow links, so a link to a directory stays Other. A link is counted as
        // a File only when stat (through KindOf) finds a regular file, and a failed lstat leaves
        // the entry Other.
        if (::lstat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) kind = Kind::Directory;
            else if (S_ISREG(st.st_mode)) kind = Kind::File;
            else if (S_ISLNK(st.st_mode) && KindOf(path) == Kind::File) kind = Kind::File;
        }
        entries.push_back({e->d_name, kind});
        errno = 0;
    }
    const int code = errno;
    ::closedir(d);
    if (code != 0) {
        error = std::strerror(code);
        return false;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat x, y;
    // Compares device and inode. If either stat fails the result is false, so a missing `exclude`
    // never matches anything.
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool EndsWithSeparator(const std::string& path) { return !path.empty() && path.back() == '/'; }

std::string LastComponent(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
#endif

// Every regular file below `dir`; entry names carry `prefix` (backslash-separated).
void Walk(const std::string& arg, const std::string& dir, const std::string& prefix, const std::string& exclude,
          std::vector<InputFile>& found) {
    std::vector<DirEntry> entries;
    std::string error;
    if (!ListDirectory(dir, entries, error)) throw kelp::Exception(arg + ": " + error);
    const std::string base = EndsWithSeparator(dir) ? dir : dir + kSeparator;
    for (const auto& e : entries) {
        const std::string path = base + e.name;
        // Entry names always use '\' whatever the host: "d/sub/a.txt" walked from argument "d" is
        // named "sub\a.txt".
        const std::string name = prefix.empty() ? e.name : prefix + '\\' + e.name;
        if (e.kind == Kind::Directory)
            Walk(arg, path, name, exclude, found);
        else if (e.kind == Kind::File && !SameFile(path, exclude))
            found.push_back({path, name});
    }
}

}  // namespace

// Arguments are handled in the order given. Only the files found below one directory are sorted
// among themselves, by byte order of their entry names.
std::vector<InputFile> CollectInputs(const std::vector<std::string>& arguments, const std::string& exclude) {
    std::vector<InputFile> files;
    for (const auto& arg : arguments) {
        const Kind kind = KindOf(arg);
        if (kind == Kind::Missing) throw kelp::Exception(arg + ": No such file or directory");
        if (kind == Kind::File) {
            // A file argument that is the archive itself is dropped without a message.
            if (SameFile(arg, exclude)) continue;
            files.push_back({arg, LastComponent(arg)});
            continue;
        }
        if (kind != Kind::Directory) throw kelp::Exception(arg + ": not a regular file or directory");
        std::vector<InputFile> found;
        Walk(arg, arg, "", exclude, found);
        // Sorting makes the result independent of the order in which the system lists entries.
        std::sort(found.begin(), found.end(),
                  [](const InputFile& a, const InputFile& b) { return a.entryName < b.entryName; });
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace zarc
