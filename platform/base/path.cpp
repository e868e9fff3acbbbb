/*
 * Splits, joins and screens '/'-separated path strings as plain text, without touching the file
 * system. The lexical helpers work by finding the last slash or dot. SafeJoin lets
 * UnsafeNameReason judge a name, rebuilds it segment by segment and passes the result to Combine.
 * Both walk the segments with the same loop, so a change to how one splits belongs in the other
 * too.
 */
#include "platform/base/path.h"

#include "platform/base/errors.h"

namespace base::path {

std::string Combine(std::string_view a, std::string_view b) {
    if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

std::string GetFileName(std::string_view p) {
    const size_t slash = p.find_last_of('/');
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

std::string GetExtension(std::string_view p) {
    const std::string name = GetFileName(p);
    // Searching the bare file name keeps a dot in a folder from counting: "a.d/b" has no
    // extension. The last dot decides, so "a.tar.gz" gives ".gz", and a trailing dot as in "b."
    // gives none.
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    return name.substr(dot);
}

std::string GetFileNameWithoutExtension(std::string_view p) {
    const std::string name = GetFileName(p);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetDirectoryName(std::string_view p) {
    const size_t slash = p.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    // The slash is the root itself: "/b" gives "/", while "/" alone has no parent and gives "".
    if (slash == 0) return p.size() > 1 ? "/" : "";
    size_t end = slash;
    while (end > 1 && p[end - 1] == '/') --end;  // "a//b" -> "a"
    return std::string(p.substr(0, end));
}

std::string ToForwardSlashes(std::string_view p) {
    std::string out(p);
    for (auto& c : out)
        if (c == '\\') c = '/';
    return out;
}

}  // namespace base::path

namespace base {
namespace {

std::string Printable(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\0') {
            // A raw NUL would end the message early for a reader that takes it as a C string.
            out += "\\0";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

[[noreturn]] void Reject(std::string_view name, const char* why) {
    throw ArgumentException("Invalid path name '" + Printable(name) + "': " + why + ".");
}

}  // namespace

const char* UnsafeNameReason(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "NUL character";
    if (name.find('\\') != std::string_view::npos) return "backslash";
    if (name.front() == '/') return "absolute path";
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return "drive letter";
    bool anySegment = false;
    // The last pass sets pos to size + 1, which ends the loop. Segments are compared whole, so
    // "..a" passes, while "./" holds no real segment and counts as empty.
    for (size_t pos = 0; pos <= name.size();) {
        size_t slash = name.find('/', pos);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view seg = name.substr(pos, slash - pos);
        pos = slash + 1;
        if (seg == "..") return "parent folder";
        if (!seg.empty() && seg != ".") anySegment = true;
    }
    return anySegment ? nullptr : "empty name";
}

std::string SafeJoin(std::string_view root, std::string_view name) {
    if (const char* why = UnsafeNameReason(name)) Reject(name, why);
    std::string clean;
    clean.reserve(name.size());
    for (size_t pos = 0; pos <= name.size();) {
        size_t slash = name.find('/', pos);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view seg = name.substr(pos, slash - pos);
        pos = slash + 1;
        if (seg.empty() || seg == ".") continue;
        if (!clean.empty()) clean.push_back('/');
        clean.append(seg);
    }
    // clean is non-empty and starts with no slash here, so Combine cannot take its absolute-path
    // branch and drop root: "root" with "./a//b" gives "root/a/b".
    return path::Combine(root, clean);
}

}  // namespace base
