/*
 * Helpers every zarc command shares: a command-line splitter that sorts arguments into operands,
 * valued options and flags, parsing of the 32-bit --key, error printing, path separator conversion
 * and a progress bar on stderr. The bar counts bytes across items. BeginItem counts the previous
 * item as done and starts the next, while Handler's callback and ItemDone redraw the overall
 * percentage only when it changes.
 */
#include "tools/zarc/Cli.h"

#include "tools/zarc/ShowName.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace zarc {

std::optional<std::string> Options::Value(const std::string& name) const {
    std::optional<std::string> found;
    for (const auto& [k, v] : values)
        if (k == name) found = v;  // the last one given wins
    return found;
}

bool Options::Flag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

Options ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& withValue,
                     const std::vector<std::string>& flags) {
    auto in = [](const std::vector<std::string>& set, const std::string& s) {
        return std::find(set.begin(), set.end(), s) != set.end();
    };
    Options o;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" or anything not starting with '-' is an operand, as is everything after "--".
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            o.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        // Only long options split at "=": "--key=5" becomes name "--key" with value "5", while
        // "-C=x" stays whole and is rejected as unknown.
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        if (in(withValue, name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError{"option " + name + " needs a value"};
                value = args[++i];
            }
            o.values.emplace_back(name, value);
        } else if (in(flags, name) && !inlineValue) {
            o.flags.push_back(name);
        } else {
            // Also reached by a flag written with "=value", since flags never take one.
            throw UsageError{"unknown option " + a};
        }
    }
    return o;
}

int32_t KeyOption(const Options& options) {
    const auto text = options.Value("--key");
    if (!text) return 0;
    const auto key = ParseKey(*text);
    if (!key) throw UsageError{"invalid key '" + *text + "' (a 32-bit integer, decimal or 0x hex)"};
    return *key;
}

std::optional<int32_t> ParseKey(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    // Base 0 lets strtoll take decimal, 0x hex and, with a leading 0, octal. Trailing characters
    // or an out-of-range value reject the text.
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return std::nullopt;
    // Hex keys may name all 32 bits (0xFFFFFFFF is key -1).
    if (v > UINT32_MAX || v < INT32_MIN) return std::nullopt;
    // Values above INT32_MAX wrap through uint32_t: 0x80000000 becomes INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

void Error(const std::string& what, const std::string& message) {
    std::fprintf(stderr, "zarc: %s%s%s\n", what.c_str(), what.empty() ? "" : ": ", message.c_str());
}

std::string ToArchivePath(const std::string& hostPath) {
    std::string p = hostPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string ToHostPath(const std::string& path) {
    std::string p = path;
#ifdef _WIN32
    for (char& c : p)
        if (c == '/') c = '\\';
#endif
    return p;
}

// The bar is drawn only when stderr is a terminal and the total is at least 1 MiB (1 << 20 bytes).
ProgressBar::ProgressBar(int64_t totalBytes)
    : enabled_(isatty(fileno(stderr)) != 0 && totalBytes >= (1 << 20)), total_(totalBytes) {}

ProgressBar::~ProgressBar() {
    // Clears the bar's line so that later output starts on a clean line.
    if (drawn_) std::fprintf(stderr, "\r\033[K");
}

void ProgressBar::BeginItem(const std::string& label, int64_t bytes) {
    doneBefore_ += itemBytes_;
    label_ = ShowName(label);
    itemBytes_ = std::max<int64_t>(0, bytes);  // damaged sizes may be negative
    lastDrawn_ = -1;
}

kelp::TShowProgressEvent ProgressBar::Handler() {
    if (!enabled_) return nullptr;
    return [this](int32_t& percent) { Draw(percent); };
}

void ProgressBar::ItemDone(int64_t done) {
    if (enabled_) DrawBytes(std::clamp<int64_t>(done, 0, itemBytes_));
}

void ProgressBar::Draw(int32_t percent) {
    DrawBytes(itemBytes_ * std::clamp(percent, 0, 100) / 100);
}

void ProgressBar::DrawBytes(int64_t itemDone) {
    if (total_ <= 0) return;
    // Example: with a total of 200, 100 bytes done before and the item at 50 of its bytes, this
    // gives 150*100/200 = 75%, which fills 22 of the 30 cells (30*75/100 = 22).
    const int64_t done = std::min(total_, doneBefore_ + itemDone);
    const int overall = static_cast<int>(std::clamp<int64_t>(done * 100 / total_, 0, 100));
    // Redraws only when the whole-number percentage changes. BeginItem resets this memory, so a
    // new item's label is drawn even at the same percentage.
    if (overall == lastDrawn_) return;
    lastDrawn_ = overall;
    constexpr int kWidth = 30;
    std::string bar(static_cast<size_t>(kWidth * overall / 100), '#');
    bar.resize(kWidth, '.');
    // Long labels keep their last 37 characters behind "...", 40 characters in all.
    std::string label = label_.size() > 40 ? "..." + label_.substr(label_.size() - 37) : label_;
    std::fprintf(stderr, "\r\033[K[%s] %3d%% %s", bar.c_str(), overall, label.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace zarc
