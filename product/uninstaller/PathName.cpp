/*
 * Normalises Windows path text and compares paths. NormalisePath splits off a drive or UNC share
 * root and checks every part for characters and endings Windows rejects or trims. It then resolves
 * "." and ".." against a stack of kept parts and rejoins them with backslashes. PathKey
 * upper-cases through the ANSI code page, and SamePath and IsInside compare those keys, so their
 * inputs must already be normalised, as must those of RootLength and ParentPath.
 */
#include "PathName.h"

#include <windows.h>

#include <cctype>
#include <vector>

#include "UninstallError.h"

namespace kelp {

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Empty parts are kept. For example, "a\\b" gives "a", "", "b"; a trailing separator gives a
// trailing empty part; an empty string gives one empty part.
std::vector<std::string> SplitParts(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (IsSep(c)) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

void CheckPart(const std::string& part, const std::string& path) {
    if (part == "." || part == "..") return;
    for (char c : part) {
        unsigned char u = static_cast<unsigned char>(c);
        // Rejecting ':' inside a part excludes stream names and drive letters past the root; bytes
        // below 32 are control characters.
        if (u < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            throw BadPathError("\"" + path + "\" is not a plain file path");
    }
    // Windows trims trailing dots and blanks, so "a." would open "a"; such names are refused
    // instead.
    if (!part.empty() && (part.back() == '.' || part.back() == ' '))
        throw BadPathError("\"" + path + "\" has a name ending in a dot or a blank");
}

}  // namespace

std::string NormalisePath(const std::string& path) {
    std::string root, rest;
    if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) {
        // \\?\ and \\.\ reach devices and skip Windows' own normalising: never ours.
        if (path.size() >= 3 && (path[2] == '?' || path[2] == '.'))
            throw BadPathError("\"" + path + "\" is a device path");
        auto parts = SplitParts(path.substr(2));
        if (parts.size() < 2 || parts[0].empty() || parts[1].empty())
            throw BadPathError("\"" + path + "\" names no share");
        CheckPart(parts[0], path);
        CheckPart(parts[1], path);
        if (parts[0] == "." || parts[0] == ".." || parts[1] == "." || parts[1] == "..")
            throw BadPathError("\"" + path + "\" names no share");
        root = "\\\\" + parts[0] + "\\" + parts[1];
        // Example: for "\\srv\share\x", skip is 2+3+1+5 = 11, leaving "\x" as rest.
        size_t skip = 2 + parts[0].size() + 1 + parts[1].size();
        rest = skip < path.size() ? path.substr(skip) : std::string();
    } else if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
               IsSep(path[2])) {
        root = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))) + ":";
        // The rest keeps its leading separator, whose empty first part is skipped below. "C:x"
        // never gets here, because the third character must be a separator.
        rest = path.substr(2);
    } else {
        throw BadPathError("\"" + path + "\" is not a full path");
    }

    std::vector<std::string> kept;
    for (const auto& part : SplitParts(rest)) {
        CheckPart(part, path);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." at the root is dropped, so "C:\..\a" becomes "C:\a".
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string out = root;
    // A drive root becomes "C:\"; a share root stays "\\srv\share" with no trailing backslash.
    if (kept.empty()) return root.size() == 2 ? root + "\\" : root;
    for (const auto& part : kept) out += "\\" + part;
    return out;
}

std::string PathKey(const std::string& normalisedPath) {
    std::string key = normalisedPath;
    // The ANSI code page's own upper case, as the file system compares names.
    if (!key.empty()) ::CharUpperBuffA(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

bool SamePath(const std::string& a, const std::string& b) { return PathKey(a) == PathKey(b); }

bool IsInside(const std::string& path, const std::string& dir) {
    std::string p = PathKey(path), d = PathKey(dir);
    // The path must be strictly longer than dir, so a path is never inside itself.
    if (d.empty() || p.size() <= d.size()) return false;
    // A drive root already ends in a backslash, so a prefix match is enough. Otherwise the next
    // character must be a backslash, so "C:\AB" is not inside "C:\A".
    if (d.back() == '\\') return p.compare(0, d.size(), d) == 0;
    return p.compare(0, d.size(), d) == 0 && p[d.size()] == '\\';
}

std::string FileNamePart(const std::string& path) {
    // A colon also cuts, so "C:x" gives "x".
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

size_t RootLength(const std::string& p) {
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        // The UNC root runs up to the backslash after the share name. For example, "\\srv\share\x"
        // gives 11, and "\\srv" with no share gives the whole length. A drive root is the three
        // characters "C:\".
        size_t server = p.find('\\', 2);
        if (server == std::string::npos) return p.size();
        size_t share = p.find('\\', server + 1);
        return share == std::string::npos ? p.size() : share;
    }
    return p.size() >= 3 ? 3 : p.size();
}

std::string ParentPath(const std::string& p) {
    size_t root = RootLength(p);
    if (p.size() <= root) return p;
    size_t cut = p.find_last_of('\\');
    if (cut == std::string::npos || cut < root) return p.substr(0, root);
    // Example: for "C:\x", root is 3 and cut is 2, so the parent keeps the backslash and is "C:\".
    if (cut + 1 == root) return p.substr(0, root);  // "C:\x" -> "C:\"
    return p.substr(0, cut);
}

}  // namespace kelp
