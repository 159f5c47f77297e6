/*
 * Splits archive entry names into path parts and judges whether they may be written.
 * SplitEntryName turns a name into parts plus a host root. UnsafeReason flags names that reach
 * outside the target directory. UnwritableReason flags names the host cannot hold, and on Windows
 * builds it asks WindowsPartReason about each part. An empty result always means no objection, and
 * kWindows fixes at compile time which host rules apply.
 */
#include "tools/zarc/EntryPath.h"

#include <algorithm>
#include <cctype>

#include "tools/zarc/ShowName.h"

namespace zarc {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits at every separator and keeps empty parts, so "a//b/" gives {"a","","b",""} and "" gives
// {""}. The result is never empty, which is why callers may take front() unchecked.
std::vector<std::string> SplitParts(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        parts.push_back(name.substr(start, end - start));
        if (end == name.size()) break;
        start = end + 1;
    }
    return parts;
}

// Matches exactly a letter and a colon: "C:" matches, while "C:x" and "1:" do not.
bool IsDrive(const std::string& part) {
    return part.size() == 2 && part[1] == ':' && std::isalpha(static_cast<unsigned char>(part[0]));
}

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

}  // namespace

EntryPath SplitEntryName(const std::string& name) {
    EntryPath path;
    path.parts = SplitParts(name);
    // A leading separator leaves an empty first part, which is dropped while the root becomes the
    // host separator: "/etc/x" gives parts {"etc","x"} and root "/".
    if (!name.empty() && IsSeparator(name[0])) {
        path.parts.erase(path.parts.begin());
        path.root.assign(1, kWindows ? '\\' : '/');
    } else if (kWindows && IsDrive(path.parts.front())) {
        path.root = path.parts.front();
        path.root += '\\';
        path.parts.erase(path.parts.begin());
    }
    return path;
}

std::string UnsafeReason(const std::string& name) {
    // An empty name is not called unsafe here; UnwritableReason refuses it instead.
    if (name.empty()) return {};
    if (IsSeparator(name[0])) return "rooted path";
    const auto parts = SplitParts(name);
    // Any colon in the first part counts, so "C:", "C:x" and "a:s" are all caught. Colons in later
    // parts are left to WindowsPartReason.
    if (kWindows && parts.front().find(':') != std::string::npos) return "path with a drive or stream name";
    // Only a part that is exactly ".." matches; "..." and "..x" do not.
    if (std::find(parts.begin(), parts.end(), "..") != parts.end()) return "path climbs out with '..'";
    return {};
}

std::string UnwritableReason(const std::string& name) {
    if (name.empty()) return "empty entry name";
    if (name.find('\0') != std::string::npos) return "the name holds a NUL byte";
    const EntryPath path = SplitEntryName(name);
    // Reached for a drive-only name such as "C:" on Windows, whose single part became the root.
    if (path.parts.empty()) return "the name has no file part";
    for (const auto& part : path.parts) {
        // Empty parts come from doubled or trailing separators ("a//b", "a/") or from a bare "/".
        if (part.empty() || part == ".") return "the name has an empty or '.' part";
        // ".." is left to UnsafeReason and its override; WindowsPartReason would otherwise refuse
        // it for its trailing dots.
        if (part == "..") continue;
        if (kWindows)
            if (std::string why = WindowsPartReason(part); !why.empty()) return why;
    }
    return {};
}

std::string WindowsPartReason(const std::string& part) {
    for (unsigned char c : part) {
        // The offending byte is shown escaped, for example "\x1b", so the message cannot drive the
        // terminal.
        if (c < 0x20) return "Windows allows no control byte (" + ShowName(std::string(1, static_cast<char>(c))) + ") in names";
        if (std::string("<>:\"|?*").find(static_cast<char>(c)) != std::string::npos)
            return std::string("Windows allows no '") + static_cast<char>(c) + "' in names";
    }
    // Checked before the device test, so "nul." is reported for its trailing dot.
    if (!part.empty() && (part.back() == '.' || part.back() == ' '))
        return "Windows drops the dots and blanks a name ends with";
    // A device name stays a device whatever extension follows it ("nul.txt", "COM1 .log").
    std::string base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // The base runs up to the first dot and loses its trailing blanks before being uppercased:
    // "com1 .log" becomes "COM1".
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    bool device = std::find_if(std::begin(kDevices), std::end(kDevices), [&](const char* d) { return base == d; }) !=
                  std::end(kDevices);
    // A single digit 0 to 9 after COM or LPT; "COM10" has five characters and is not matched.
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '0' &&
        base[3] <= '9')
        device = true;
    if (device) return "Windows reserves the name " + base + " for a device";
    return {};
}

}  // namespace zarc
