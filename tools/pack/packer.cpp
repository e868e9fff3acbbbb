/*
 * Turns a project folder into an application package. ParseArgs makes Options from the command
 * line, and Build carries them out in two phases. The first resolves the paths and checks the
 * scene, the manifest and the file names, throwing InputError while OUT is still untouched. The
 * second deletes and rebuilds the output folders: copied trees, bundles, "_build", the script
 * package and last "_list", which records the size and hash of the others. For Android the
 * finished folders are then zipped into an apk, so that step must follow the rest.
 */
#include "tools/pack/packer.h"
#include "tools/pack/progress_line.h"
#include "tools/pack/script_package.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "core/app_const.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/json.h"
#include "platform/base/md5.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/engine/bundle_file.h"
#include "tools/pack/zip_out.h"

namespace fs = std::filesystem;

namespace pack {

const char* const kUsage =
    "usage: qorv-pack PROJECT OUT [--platform linux|android] [--apk PATH]\n"
    "\n"
    "Builds an application package folder OUT from the project folder PROJECT:\n"
    "  PROJECT/data/      -> OUT/data/                       (first scene, built-in resources)\n"
    "  PROJECT/lua/       -> OUT/StreamingAssets/lua/        (scripts)\n"
    "  PROJECT/assets/ and PROJECT/bundles.json\n"
    "                     -> OUT/StreamingAssets/bundles/    (bundle files, \"_build\", \"_list\")\n"
    "These three output folders are rebuilt on every run; nothing else in OUT is touched.\n"
    "\n"
    "bundles.json lists the bundles:\n"
    "  {\"bundles\": [{\"name\": \"config.ab\",\n"
    "                \"assets\": [\"Assets/_Resource/Config/BuildConfig.txt\",\n"
    "                           {\"path\": \"Assets/UI/Icon.png\", \"type\": \"sprite\"}],\n"
    "                \"dependencies\": [\"common.ab\"]}]}\n"
    "A bundle name is a plain file name: no '/' or '\\'.\n"
    "An asset path \"Assets/X/Y\" is the file PROJECT/assets/X/Y. Its type comes from the\n"
    "extension (.prefab, .txt/.json/.bytes/.csv/.xml/.lua, .png/.jpg/.jpeg/.tga, .wav/.ogg/.mp3,\n"
    ".scene, .mesh, .mat) unless given: prefab, texture, sprite, audio, text, scene, mesh, material.\n"
    "\"_list\" holds one line per file of the bundles folder: name/size/md5, ended by CR LF.\n"
    "\n"
    "--platform android also writes the package zip (default OUT.apk, or --apk PATH): every file\n"
    "of OUT/StreamingAssets/ as a stored entry under \"assets/\", and OUT/data/ under \"assets/data/\".\n"
    "\n"
    "Exit status: 0 done, 2 bad input (the message says what), 1 any other failure.\n";

namespace {

// The path keeps the spelling of the manifest and names the asset in the bundle and in "_build".
// The file is where its bytes are read from.
struct AssetSpec {
    std::string path;  // "Assets/..."
    engine::AssetType type;
    std::string file;  // on disk
};

struct BundleSpec {
    std::string name;
    std::vector<AssetSpec> assets;
    std::vector<std::string> dependencies;
};

// Keys are lower case with the leading dot, so a caller must lower the extension before looking it
// up.
const std::map<std::string, engine::AssetType>& ExtensionTypes() {
    using T = engine::AssetType;
    static const std::map<std::string, T> m{
        {".prefab", T::Prefab}, {".txt", T::Text},     {".json", T::Text},      {".bytes", T::Text},
        {".csv", T::Text},      {".xml", T::Text},     {".lua", T::Text},       {".png", T::Texture},
        {".jpg", T::Texture},   {".jpeg", T::Texture}, {".tga", T::Texture},    {".wav", T::Audio},
        {".ogg", T::Audio},     {".mp3", T::Audio},    {".scene", T::Scene},    {".mesh", T::Mesh},
        {".mat", T::Material},
    };
    return m;
}

bool HasLineBreakOrNul(std::string_view s) {
    // The length 3 is given because the NUL would otherwise end the literal and not be searched
    // for.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Borrows SafeJoin's own rule for names: "r" is a placeholder root and the joined path is dropped.
// Only ArgumentException means a bad name, other exceptions pass through.
bool IsSafe(std::string_view name) {
    try {
        base::SafeJoin("r", name);
        return true;
    } catch (const base::ArgumentException&) {
        return false;
    }
}

// A bundle name must read back as the same header from "_build".
void CheckBundleName(const std::string& name) {
    if (name.empty()) throw InputError("bundles.json: a bundle has an empty name");
    // BuildCatalogue writes "name:dep,dep". A bundle called "a:b" would read back as bundle "a"
    // depending on "b".
    if (name.find_first_of(":,") != std::string::npos)
        throw InputError("bundles.json: bundle name \"" + name + "\" may not contain ':' or ','");
    // "_list" splits its lines at every '/': a bundle is a file of the bundles folder itself.
    if (name.find_first_of("/\\") != std::string::npos)
        throw InputError("bundles.json: bundle name \"" + name + "\" may not contain '/' or '\\'");
    if (!IsSafe(name) || HasLineBreakOrNul(name))
        throw InputError("bundles.json: bundle name \"" + name + "\" is not a plain relative file name");
    // Asset lines in "_build" begin with a space, so a bundle name starting with one would look
    // like an asset. Reading name[0] relies on the check for an empty name above.
    if (name[0] == ' ' || name[0] == '@' || base::text::StartsWith(name, "//") ||
        base::text::Trim(name) != name)
        throw InputError("bundles.json: bundle name \"" + name + "\" may not start with '@', \"//\" or white space");
    // Build writes these three files into the bundles folder itself, so a bundle of that name
    // would clash with them. Case is ignored, so "ZEL.ZIP" is refused too.
    for (const char* reserved : {"_build", "_list", "zel.zip"})
        if (base::text::EqualsIgnoreAsciiCase(name, reserved))
            throw InputError("bundles.json: bundle name \"" + name + "\" is reserved");
}

AssetSpec ReadAsset(const base::Json& j, const std::string& project, const std::string& bundle) {
    AssetSpec a;
    // Stays unset unless the manifest gives a type, and then the extension decides. A given type
    // wins: "Icon.png" with "sprite" becomes a sprite, not a texture.
    std::optional<std::string> typeName;
    if (j.is_string()) {
        a.path = j.get<std::string>();
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
        a.path = j["path"].get<std::string>();
        if (j.contains("type")) {
            if (!j["type"].is_string()) throw InputError("bundles.json: \"type\" of " + a.path + " must be a string");
            typeName = j["type"].get<std::string>();
        }
    } else {
        throw InputError("bundles.json: an asset of bundle \"" + bundle + "\" is neither a path nor {\"path\": ...}");
    }
    const std::string where = "bundles.json: asset \"" + a.path + "\" of bundle \"" + bundle + "\"";
    // "Assets/" is 7 characters long, so a size of 7 means that no file name follows it.
    if (!base::text::StartsWith(a.path, "Assets/") || a.path.size() == 7)
        throw InputError(where + ": the path must start with \"Assets/\"");
    // An asset takes up one line of "_build". A line break would split it in two, and white space
    // at the ends could not be told from the layout.
    if (HasLineBreakOrNul(a.path) || base::text::Trim(a.path) != a.path || a.path.find('\\') != std::string::npos)
        throw InputError(where + ": the path has line breaks, backslashes or surrounding white space");
    try {
        // Dropping the 7 characters of the prefix maps "Assets/UI/Icon.png" to assets/UI/Icon.png
        // in the project. SafeJoin throws for a path that would climb out of that folder.
        a.file = base::SafeJoin(base::path::Combine(project, "assets"), a.path.substr(7));
    } catch (const base::ArgumentException&) {
        throw InputError(where + ": the path leaves the assets folder");
    }
    if (!base::file::Exists(a.file)) throw InputError(where + ": no such file " + a.file);
    if (typeName) {
        auto t = engine::AssetTypeFromName(*typeName);
        if (!t) throw InputError(where + ": unknown type \"" + *typeName + "\"");
        a.type = *t;
    } else {
        // The extension is lowered first, so "Icon.PNG" is a texture as well.
        auto it = ExtensionTypes().find(base::text::AsciiLower(base::path::GetExtension(a.path)));
        if (it == ExtensionTypes().end())
            throw InputError(where + ": the type cannot be told from the extension; give \"type\"");
        a.type = it->second;
    }
    return a;
}

std::vector<BundleSpec> ReadManifest(const std::string& project) {
    const std::string path = base::path::Combine(project, "bundles.json");
    // The manifest is optional. Without it Build goes on with no bundles and writes an empty
    // "_build".
    if (!base::file::Exists(path)) return {};
    base::Json j;
    try {
        j = base::ParseJson(base::file::ReadAllText(path));
    } catch (const base::FormatException& e) {
        throw InputError("bundles.json: " + std::string(e.what()));
    }
    if (!j.is_object() || !j.contains("bundles") || !j["bundles"].is_array())
        throw InputError("bundles.json: expected {\"bundles\": [...]}");

    std::vector<BundleSpec> out;
    // The lowered key catches names that differ only in case, and the value keeps the spelling
    // that dependencies must match.
    std::map<std::string, std::string> names;   // lower -> as written
    std::map<std::string, std::string> assets;  // lower path -> bundle
    for (const auto& b : j["bundles"]) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
            throw InputError("bundles.json: every bundle needs a \"name\" string");
        BundleSpec spec;
        spec.name = b["name"].get<std::string>();
        CheckBundleName(spec.name);
        if (!names.emplace(base::text::AsciiLower(spec.name), spec.name).second)
            throw InputError("bundles.json: bundle \"" + spec.name + "\" is listed twice (ignoring case)");
        if (b.contains("assets")) {
            if (!b["assets"].is_array()) throw InputError("bundles.json: \"assets\" of " + spec.name + " must be a list");
            for (const auto& a : b["assets"]) {
                AssetSpec as = ReadAsset(a, project, spec.name);
                // The map spans the whole manifest, so an asset can belong to one bundle at most,
                // and listing it twice in the same bundle is refused too. When emplace finds the
                // key taken it inserts nothing, and it->second names the earlier bundle.
                auto [it, fresh] = assets.emplace(base::text::AsciiLower(as.path), spec.name);
                if (!fresh)
                    throw InputError("bundles.json: asset \"" + as.path + "\" is in bundle \"" + it->second +
                                     "\" and in bundle \"" + spec.name + "\"");
                spec.assets.push_back(std::move(as));
            }
        }
        if (b.contains("dependencies")) {
            if (!b["dependencies"].is_array())
                throw InputError("bundles.json: \"dependencies\" of " + spec.name + " must be a list");
            for (const auto& d : b["dependencies"]) {
                if (!d.is_string()) throw InputError("bundles.json: dependencies of " + spec.name + " must be names");
                spec.dependencies.push_back(d.get<std::string>());
            }
        }
        out.push_back(std::move(spec));
    }
    // Done after the loop, when every name is known, so a bundle may depend on one listed further
    // down.
    for (const auto& b : out)
        for (const auto& d : b.dependencies) {
            auto it = names.find(base::text::AsciiLower(d));
            // The spelling must agree exactly: "Common.ab" is refused when the bundle is listed as
            // "common.ab".
            if (it == names.end() || it->second != d)
                throw InputError("bundles.json: bundle \"" + b.name + "\" depends on \"" + d + "\", which is not listed");
            if (d == b.name) throw InputError("bundles.json: bundle \"" + b.name + "\" depends on itself");
        }
    return out;
}

// Files below `dir`, '/'-separated relative names, sorted.
std::vector<std::string> ListTree(const std::string& dir) {
    std::vector<std::string> out;
    // A missing folder counts as an empty one, so callers need not test for it first.
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Named by its place in the tree: a linked file keeps its own name (its content is the target's).
        if (e.is_regular_file()) out.push_back(e.path().lexically_relative(dir).generic_string());
    }
    // Directory iteration has no fixed order. Sorting gives "_list" and the apk the same order on
    // every run over the same files.
    std::sort(out.begin(), out.end());
    return out;
}

// Copies what ListTree returns, which is files, so an empty subfolder of the source does not
// appear in the target.
void CopyTree(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    for (const auto& rel : ListTree(from)) {
        // Throws on a name that cannot be joined. For the data tree CheckTreeNames has already
        // refused such names, so the copy does not stop halfway because of one.
        std::string target = base::SafeJoin(to, rel);
        fs::create_directories(fs::path(target).parent_path());
        fs::copy_file(fs::path(from) / rel, target, fs::copy_options::overwrite_existing);
    }
}

// A bundle becomes a header line, one line per asset with a space in front, and a blank line to
// close it. "config.ab" depending on "common.ab" gets the header "config.ab:common.ab".
std::string BuildCatalogue(const std::vector<BundleSpec>& bundles) {
    std::string out;
    for (const auto& b : bundles) {
        out += b.name;
        // No ':' without dependencies: "name:" would mean one dependency named "".
        if (!b.dependencies.empty()) out += ":" + base::text::Join(b.dependencies, ",");
        out += "\n";
        for (const auto& a : b.assets) out += " " + a.path + "\n";
        out += "\n";
    }
    return out;
}

std::string BuildFileList(const std::string& dir, const std::string& listName) {
    std::string out;
    for (const auto& rel : ListTree(dir)) {
        // The list cannot hold its own size and hash, since writing them would change both.
        if (rel == listName) continue;
        std::string full = base::path::Combine(dir, rel);
        out += rel + "/" + std::to_string(base::file::Length(full)) + "/" + base::Md5File(full) + "\r\n";
    }
    return out;
}

void WriteApk(const std::string& outDir, const std::string& apkPath) {
    // libzip writes to a new uniquely named file beside apkPath and renames it on close.
    zip_t* z = CreateZip(apkPath);
    // Reads the error text before zip_discard frees z, then throws. It does not return, so the
    // code after a call to it can rely on the step having worked.
    auto fail = [&](const std::string& what) {
        std::string msg = what + ": " + zip_strerror(z);
        zip_discard(z);
        throw base::IOException(msg);
    };
    auto add = [&](const std::string& entry, const std::string& file) {
        // The -1 means up to the end of the file. libzip reads the content during zip_close, so
        // the files must stay in place until then.
        zip_source_t* src = zip_source_file(z, file.c_str(), 0, -1);
        if (!src) fail("cannot read " + file);
        zip_int64_t idx = zip_file_add(z, entry.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // The archive takes over the source only when the add succeeds, so it is freed here
            // before fail discards the archive.
            zip_source_free(src);
            fail("cannot add " + entry);
        }
        // Entries are left uncompressed. The word filter's tests expect a compressed table inside
        // an apk to be reported as unreadable.
        if (zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0) != 0)
            fail("cannot store " + entry);
    };
    const std::string sa = base::path::Combine(outDir, "StreamingAssets");
    // StreamingAssets/bundles/_list becomes assets/bundles/_list, the StreamingAssets level itself
    // being dropped. The data tree below keeps its folder name.
    for (const auto& rel : ListTree(sa)) add("assets/" + rel, base::path::Combine(sa, rel));
    const std::string data = base::path::Combine(outDir, "data");
    for (const auto& rel : ListTree(data)) add("assets/data/" + rel, base::path::Combine(data, rel));
    if (zip_close(z) != 0) fail("cannot write " + apkPath);
}

// Compares whole path components, so /a/bc is not within /a/b, and equal paths count as within.
// Both paths must be resolved beforehand, since ".." and links are not handled here.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin(), o = outer.begin();
    for (; o != outer.end(); ++o, ++i) {
        // A trailing separator shows up as an empty last component, which inner need not have.
        if (o->empty()) continue;
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// The nearest part of `p` that exists must be a folder, so that the folders
// below it can be made (`p` itself too when `self`).
void CheckFolderPath(const fs::path& p, bool self, const std::string& what) {
    std::error_code ec;
    // Climbs until something exists. For /a/b/c where only /a exists it tries c, b and then a, and
    // throws if /a is a plain file. With the error_code, a missing path gives a status instead of
    // an exception.
    for (fs::path at = self ? p : p.parent_path();; at = at.parent_path()) {
        const fs::file_status st = fs::status(at, ec);
        if (fs::exists(st)) {
            if (!fs::is_directory(st)) throw InputError(what + ": " + at.string() + " is not a folder");
            return;
        }
        // The parent of the root is the root itself, so without this test the loop would not end
        // there.
        if (at == at.parent_path()) return;
    }
}

// Every name must be one the package can carry; checked before OUT is touched.
void CheckTreeNames(const fs::path& dir) {
    for (const auto& rel : ListTree(dir.string())) {
        try {
            // The joined path is not used. The call is made for the exception it throws on a bad
            // name.
            base::SafeJoin("", rel);
        } catch (const base::ArgumentException& bad) {
            throw InputError("file " + (dir / rel).string() + " cannot go into the package: " + bad.what());
        }
    }
}

// The first scene must be there and be JSON; the host's scene loader reports the finer faults.
void CheckFirstScene(const fs::path& project) {
    const fs::path scene = project / "data" / "scenes" / "Launch.scene.json";
    // A project without a data folder is refused here too.
    if (!fs::is_regular_file(scene)) throw InputError("the project has no first scene data/scenes/Launch.scene.json");
    try {
        (void)base::ParseJson(base::file::ReadAllText(scene.string()));
    } catch (const base::FormatException& e) {
        throw InputError(scene.string() + " is not valid JSON: " + e.what());
    }
}

// OUT's absolute, normalised form without a trailing separator.
fs::path NormalOut(const std::string& out) {
    fs::path p = fs::absolute(out).lexically_normal();
    // Normalising "/w/pkg/" keeps the final separator, which leaves the path without a file name.
    // Its parent is then "/w/pkg". The root is excluded because it has no name to uncover.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

}  // namespace

Options ParseArgs(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> positional;
    bool apkGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--platform" || a == "--apk") {
            if (i + 1 >= args.size()) throw InputError(a + " needs a value\n" + kUsage);
            // The value is consumed whatever it looks like, so "--apk -x" names the file "-x".
            // When an option is repeated, the last value stands.
            const std::string& v = args[++i];
            if (a == "--platform") {
                if (v != "linux" && v != "android") throw InputError("unknown platform \"" + v + "\" (linux or android)");
                o.platform = v;
            } else {
                if (v.empty()) throw InputError("--apk needs a path");
                o.apk = v;
                apkGiven = true;
            }
        } else if (!a.empty() && a[0] == '-') {
            throw InputError("unknown option " + a + "\n" + kUsage);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) throw InputError(std::string("expected PROJECT and OUT\n") + kUsage);
    o.project = positional[0];
    o.out = positional[1];
    if (o.project.empty()) throw InputError("PROJECT is empty");
    if (o.out.empty()) throw InputError("OUT is empty");
    while (o.out.size() > 1 && o.out.back() == '/') o.out.pop_back();
    // Checked after the loop because the two options may come in either order.
    if (apkGiven && o.platform != "android") throw InputError("--apk needs --platform android");
    if (o.platform == "android" && o.apk.empty()) {
        // Beside OUT, named after it: "pkg/." and "pkg/" give pkg.apk, not "pkg/..apk".
        const fs::path out = NormalOut(o.out);
        const std::string last = out.filename().string();
        if (last.empty() || last == "." || last == "..")
            throw InputError("OUT " + o.out + " has no name to call the package zip after; give --apk PATH");
        o.apk = (out.parent_path() / (last + ".apk")).string();
    }
    return o;
}

void Build(const Options& o) {
    if (o.project.empty() || !fs::is_directory(o.project)) throw InputError("project folder not found: " + o.project);
    if (o.out.empty()) throw InputError("OUT is empty");
    // Absolute first: a relative path that does not exist yet has no parent to create.
    const fs::path project = fs::weakly_canonical(fs::absolute(o.project));
    // Resolves links in the part that exists and normalises the rest, so IsWithin compares real
    // locations even when OUT has yet to be made.
    const fs::path out = fs::weakly_canonical(fs::absolute(o.out));
    const fs::path apk = o.apk.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(o.apk));
    // The output folders are rebuilt: they must not hold the project's sources,
    // wherever a linked source folder really lies.
    std::vector<fs::path> sources{project};
    // The subfolders are resolved one by one, because a linked data, lua or assets folder may lie
    // outside the project.
    for (const char* sub : {"data", "lua", "assets"}) sources.push_back(fs::weakly_canonical(project / sub));
    // Index 0 is the project itself. OUT may lie inside it, as in PROJECT/build, but may not equal
    // or contain it, hence the i > 0. For the three source folders both directions are refused.
    for (size_t i = 0; i < sources.size(); ++i)
        if (IsWithin(sources[i], out) || (i > 0 && IsWithin(out, sources[i])))
            throw InputError(
                "OUT must not contain the project or its data, lua or assets folder, nor lie inside one of them");
    CheckFolderPath(out, true, "OUT");
    // Checked apart from OUT, which may be a proper folder while OUT/data is a plain file.
    CheckFolderPath(out / "data", true, "OUT");
    CheckFolderPath(out / "StreamingAssets", true, "OUT");
    if (!apk.empty()) {
        if (IsWithin(apk, out / "StreamingAssets") || IsWithin(apk, out / "data"))
            throw InputError("the package zip must lie outside OUT/StreamingAssets, OUT/data and the project");
        // The sources include the project, so the zip may not lie in it. With OUT at PROJECT/build
        // the default PROJECT/build.apk is refused, and --apk has to name a place outside.
        for (const auto& src : sources)
            if (IsWithin(apk, src))
                throw InputError("the package zip must lie outside OUT/StreamingAssets, OUT/data and the project");
        if (IsWithin(out, apk)) throw InputError("the package zip " + apk.string() + " must not be OUT or hold it");
        if (fs::is_directory(apk)) throw InputError("the package zip " + apk.string() + " is a folder");
        // The zip need not exist and is not a folder, so the check starts at its parent.
        CheckFolderPath(apk, false, "--apk");
    }

    // Everything that can be refused is refused before OUT is touched.
    CheckFirstScene(project);
    const std::vector<BundleSpec> bundles = ReadManifest(project.string());
    CheckTreeNames(project / "data");
    (void)ScriptFiles((project / "lua").string());

    const fs::path data = out / "data", sa = out / "StreamingAssets";
    const fs::path bundleDir = sa / "bundles", luaDir = sa / "lua";
    // Removing the old folders drops files that have since left the project. Other content of
    // StreamingAssets stays, and WriteApk packs it along with the rest.
    for (const auto& d : {data, bundleDir, luaDir}) fs::remove_all(d);

    if (fs::is_directory(project / "data")) CopyTree((project / "data").string(), data.string());
    if (fs::is_directory(project / "lua")) CopyTree((project / "lua").string(), luaDir.string());

    // Needed even without bundles, since "_build" and "_list" are written here.
    fs::create_directories(bundleDir);
    ProgressLine progress(STDOUT_FILENO, bundles.size());
    for (const auto& b : bundles) {
        // A new writer for each bundle keeps the assets of one out of the next.
        engine::BundleWriter w;
        for (const auto& a : b.assets) w.Add(a.path, a.type, base::file::ReadAllBytes(a.file));
        w.Save(base::SafeJoin(bundleDir.string(), b.name));
        progress.Step();
    }
    progress.Finish();
    base::file::WriteAllText((bundleDir / "_build").string(), BuildCatalogue(bundles));
    // The script package, before the file list so that "_list" covers it. The
    // password is the same setting the host reads.
    WriteScriptPackage((project / "lua").string(), (bundleDir / "zel.zip").string(),
                       AppFramework::AppConst::LuaPackFixPassWorld());
    // Must come last in this folder: a file written or changed afterwards would be absent from the
    // list or disagree with its size and hash.
    base::file::WriteAllText((bundleDir / "_list").string(), BuildFileList(bundleDir.string(), "_list"));

    if (o.platform == "android") {
        // The folder for the zip may not exist yet. CheckFolderPath has already made sure that no
        // plain file stands in its way.
        fs::create_directories(apk.parent_path());
        WriteApk(out.string(), apk.string());
    }
}

}  // namespace pack
