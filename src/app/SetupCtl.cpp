/*
 * Loads the setup configuration from name=value text, or from the SETUPCONTROL data resource of a
 * module. Lines may end in CRLF or LF. Blank lines and lines starting with ';' are skipped; every
 * other line must hold an '=' and a known name, and flags accept only True or False, so anything
 * else throws. A name given twice takes its later value.
 */
#include "app/SetupCtl.h"

#include "base/Exception.h"

namespace kelp {

namespace {
bool ParseBool(const std::string& name, const std::string& v) {
    // The match is exact and case-sensitive: "true" throws.
    if (v == "True") return true;
    if (v == "False") return false;
    throw Exception("Bad setup value for " + name + ": " + v);
}
}  // namespace

void TSetupControl::LoadFromText(const std::string& text) {
    // Split by hand: a string stream would drag the whole locale machinery in.
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // A last line without a newline sets pos to size plus one, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) throw Exception("Bad setup line: " + line);
        // The split is at the first '=' with no trimming: "A=b=c" sets A to "b=c", while
        // "ProgramName = X" yields the unknown name "ProgramName " and throws.
        std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "ProgramName") ProgramName = value;
        else if (name == "CaptionName") CaptionName = value;
        else if (name == "TargetPath") TargetPath = value;
        else if (name == "ExeName") ExeName = value;
        else if (name == "HelpFile") HelpFile = value;
        else if (name == "Uninstaller") Uninstaller = value;
        else if (name == "Custom") Custom = ParseBool(name, value);
        else if (name == "ShortcutDesktop") ShortcutDesktop = ParseBool(name, value);
        else if (name == "ShortcutSendTo") ShortcutSendTo = ParseBool(name, value);
        else if (name == "ShortcutStartMenu") ShortcutStartMenu = ParseBool(name, value);
        else if (name == "RegisterExt") RegisterExt = ParseBool(name, value);
        else throw Exception("Unknown setup value: " + name);
    }
}

void TSetupControl::LoadFromResource(HMODULE module) {
    HRSRC res = ::FindResourceA(module, "SETUPCONTROL", MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL data = res ? ::LoadResource(module, res) : nullptr;
    const char* bytes = data ? static_cast<const char*>(::LockResource(data)) : nullptr;
    if (!bytes) throw EResNotFound("Resource SETUPCONTROL not found");
    // The length comes from SizeofResource, so the data needs no terminating zero byte.
    LoadFromText(std::string(bytes, ::SizeofResource(module, res)));
}

}  // namespace kelp
